/*
 * Implements the built-in functions of report expressions and fills the catalogue that describes
 * them. Arguments arrive as expression text, and each case evaluates those it needs through the
 * shared parser before computing its result. Aggregates differ: they work in two phases that share
 * the data band's list of registrations. During the prescan a call registers itself with the data
 * band it sums over, and when the report is printed the same call reads the value back through the
 * showing band. The prescan must therefore come first.
 */
#include "report/engine/standard_functions.h"

#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/edit_mask.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"
#include "report/engine/band.h"
#include "report/engine/globals.h"
#include "report/engine/strings.h"
#include "report/expression/parser.h"
#include "report/objects/band_view.h"

namespace {

// In the order of the function numbers DoFunction receives.
enum Function {
  // These numbers must match the positions in the name table below: POS is entry 16 in both. A new
  // function needs its place in both lists, or calls after it would run the wrong case.
  fnAvg, fnCount, fnDayOf, fnFormatDateTime, fnFormatFloat, fnFormatText, fnInput, fnLength, fnLowerCase, fnMax,
  fnMaxNum, fnMessageBox, fnMin, fnMinNum, fnMonthOf, fnNameCase, fnPos, fnSum, fnTrim, fnUpperCase, fnYearOf
};
constexpr const char* kNames[] = {"AVG",     "COUNT",    "DAYOF",  "FORMATDATETIME", "FORMATFLOAT", "FORMATTEXT",
                                  "INPUT",   "LENGTH",   "LOWERCASE", "MAX",       "MAXNUM",      "MESSAGEBOX",
                                  "MIN",     "MINNUM",   "MONTHOF", "NAMECASE",    "POS",         "SUM",
                                  "TRIM",    "UPPERCASE", "YEAROF"};

// The catalogue, in the order the expression builder lists it: name,
// category and description string identifiers.
struct CatalogueEntry {
  const char* name;
  int category;
  int description;
};
constexpr int kAggregates = 55349, kDateTime = 55350, kText = 55351, kOther = 55352, kMath = 55353,
              kLogic = 55354, kInterpreter = 55355;
// This list is wider than the name table: entries such as IF, COPY and MOD are described here but
// have no case in DoFunction. Its order is independent of the function numbers.
constexpr CatalogueEntry kCatalogue[] = {
    {"AVG", kAggregates, 55360},      {"COUNT", kAggregates, 55361},     {"DAYOF", kDateTime, 55362},
    {"FORMATDATETIME", kText, 55363}, {"FORMATFLOAT", kText, 55364},     {"FORMATTEXT", kText, 55416},
    {"INPUT", kOther, 55365},         {"LENGTH", kText, 55366},          {"LOWERCASE", kText, 55367},
    {"MAX", kAggregates, 55368},      {"MIN", kAggregates, 55369},       {"MONTHOF", kDateTime, 55370},
    {"NAMECASE", kText, 55371},       {"STRTODATE", kDateTime, 55372},   {"STRTOTIME", kDateTime, 55373},
    {"SUM", kAggregates, 55374},      {"TRIM", kText, 55375},            {"UPPERCASE", kText, 55376},
    {"YEAROF", kDateTime, 55377},     {"MAXNUM", kMath, 55412},          {"MINNUM", kMath, 55413},
    {"POS", kText, 55414},            {"MESSAGEBOX", kOther, 55415},     {"IF", kOther, 55378},
    {"COPY", kText, 55379},           {"MOD", kMath, 55380},             {"STR", kText, 55381},
    {"NOT", kLogic, 55382},           {"AND", kLogic, 55383},            {"OR", kLogic, 55384},
    {"ROUND", kMath, 55385},          {"FRAC", kMath, 55386},            {"INT", kMath, 55387},
    {"TRUE", kLogic, 55388},          {"FALSE", kLogic, 55389},          {"PAGE#", kOther, 55390},
    {"DATE", kDateTime, 55391},       {"TIME", kDateTime, 55392},        {"LINE#", kOther, 55393},
    {"LINETHROUGH#", kOther, 55394},  {"COLUMN#", kOther, 55395},        {"TOTALPAGES", kOther, 55396},
    {"MROK", kInterpreter, 55397},    {"MRCANCEL", kInterpreter, 55398}, {"CURY", kInterpreter, 55399},
    {"FREESPACE", kInterpreter, 55400}, {"FINALPASS", kInterpreter, 55401}, {"PAGEHEIGHT", kInterpreter, 55402},
    {"PAGEWIDTH", kInterpreter, 55403}, {"PROGRESS", kInterpreter, 55404}, {"MODALRESULT", kInterpreter, 55405},
    {"STOPREPORT", kInterpreter, 55406}, {"NEWPAGE", kInterpreter, 55407}, {"NEWCOLUMN", kInterpreter, 55408},
    {"SHOWBAND", kInterpreter, 55409}, {"INC", kInterpreter, 55410},     {"DEC", kInterpreter, 55411},
};

// Evaluating the argument text here is what lets calls nest, as in a LENGTH around a TRIM.
Variant Value(const QString& text) { return ExpressionParser().Evaluate(text); }
QString Text(const QString& text) { return Value(text).AsString(); }

// The data band an aggregate without a band name sums over, by the type of the band showing it.
int DefaultAggregateDataType(int showingType) {
  switch (showingType) {
    case btReportSummary: case btPageFooter: case btMasterFooter: case btGroupFooter: return btMasterData;
    case btDetailFooter: return btDetailData;
    case btSubDetailFooter: return btSubDetailData;
    case btCrossFooter: return btCrossData;
    // Other band types have no default, so an aggregate shown there has to name its data band.
    default: return btNone;
  }
}

TbrAggregateKind KindOf(int function) {
  switch (function) {
    case fnSum: return akSum;
    case fnMin: return akMin;
    case fnMax: return akMax;
    case fnAvg: return akAvg;
    default: return akCount;
  }
}

// Registers the aggregate in the data band being pre-scanned when the call
// sums over it; the showing band then reads its values from that band.
void RegisterAggregate(TbrBand& shown, TbrAggregateKind kind, const QString& expression, const QString& bandName,
                       bool includeInvisible) {
  TbrBand* data = RunState().PrescanDataBand;
  if (!data) return;
  // A given band name decides alone, without regard to case or band type. Without one the types
  // must match: a SUM in a group footer registers only while a master data band is being
  // prescanned.
  if (bandName.isEmpty() ? DefaultAggregateDataType(shown.Type) != data->Type
                         : bandName.compare(data->Name, Qt::CaseInsensitive) != 0)
    return;
  // Set before the duplicate check, so the link is made even when the aggregate is already
  // registered. The printing phase reads nothing without it.
  shown.AggregateOwner = data;
  // A band of cross-tab rows keeps one value per cross column, copied from this registration.
  const int column = shown.HoldsCrossCells() && shown.Type != btCrossFooter ? 0 : TbrAggregate::NoColumn;
  // The same call may be evaluated many times, or appear twice in a band; one registration serves
  // them all. A difference in kind, expression, visibility flag or column makes a separate entry.
  for (const TbrAggregate& aggregate : data->Aggregates)
    if (aggregate.Is(shown.Name, kind, expression, includeInvisible, column)) return;
  // COUNT has no expression to convert; the others are converted once here and stored with the
  // registration.
  const QString postfix = kind == akCount ? QString() : ExpressionParser().ExpressionToPostfix(expression);
  // A minimum starts at 1e300 so that ordinary values lie below it; starting at 0 would hide a
  // smallest value of 12.
  data->Aggregates.push_back({shown.Name, kind, expression, postfix, includeInvisible,
                              kind == akMin ? Variant(1e300) : Variant(0), 0, column});
}

void Aggregate(int function, const QString& p1, const QString& p2, const QString& p3, Variant& value) {
  TbrBand* shown = RunState().CurrentBand;
  // Outside a band there is nothing to show the aggregate, and the result is left untouched.
  if (!shown) return;
  const TbrAggregateKind kind = KindOf(function);
  // COUNT names its band first; the others sum their first argument.
  const QString expression = kind == akCount ? QString() : p1;
  // COUNT's arguments sit one place to the left of the others': COUNT(Band, 1) against
  // SUM(expression, Band, 1). Both the band name and the flag are taken as written, not evaluated,
  // so only a literal 1 includes invisible bands.
  const QString bandName = (kind == akCount ? p1 : p2).trimmed();
  const bool includeInvisible = (kind == akCount ? p2 : p3).trimmed() == u"1";
  // The prescan leaves the result unset, since totals are not known yet. Afterwards a band that
  // never registered has no owner, and its result also stays as it was.
  if (RunState().PrescanMode)
    RegisterAggregate(*shown, kind, expression, bandName, includeInvisible);
  else if (shown->AggregateOwner)
    value = shown->GetAggregate(kind, expression, includeInvisible);
}

QString NameCase(const QString& text) {
  // Indexing the first character below needs a non-empty text.
  if (text.isEmpty()) return text;
  QString result = text.toLower();
  // Only the first letter of the whole text is raised, not that of each word: "JOHN SMITH" becomes
  // "John smith".
  result[0] = result[0].toUpper();
  return result;
}

}  // namespace

TbrStdFunctionLibrary::TbrStdFunctionLibrary() {
  // Added in table order, because DoFunction's cases rely on these positions.
  for (const char* name : kNames) List().Add(QString::fromLatin1(name));
  for (const CatalogueEntry& entry : kCatalogue)
    AddFunctionDesc(QString::fromLatin1(entry.name), LoadLocalizedString(entry.category),
                    LoadLocalizedString(entry.description));
}

void TbrStdFunctionLibrary::DoFunction(int index, const QString& p1, const QString& p2, const QString& p3,
                                       Variant& value) {
  switch (index) {
    case fnAvg: case fnCount: case fnMax: case fnMin: case fnSum: Aggregate(index, p1, p2, p3, value); break;
    case fnDayOf: value = Variant(DayOf(Value(p1).AsDateTime())); break;
    case fnMonthOf: value = Variant(MonthOf(Value(p1).AsDateTime())); break;
    case fnYearOf: value = Variant(YearOf(Value(p1).AsDateTime())); break;
    case fnFormatDateTime: value = FormatDateTime(Text(p1), Value(p2).AsDateTime()); break;
    case fnFormatFloat: value = FormatFloat(Text(p1), Value(p2).AsDouble()); break;
    // The appended mask fields say that literals are not part of the data and that blanks are
    // spaces. The second argument therefore holds only the data characters: mask "000-00" with
    // "12345" gives "123-45".
    case fnFormatText: value = FormatMaskText(Text(p1) + QStringLiteral(";0; "), Text(p2)); break;
    // An omitted default is passed as an empty string without asking the parser to evaluate empty
    // text.
    case fnInput: value = InputBox(QString(), Text(p1), p2.isEmpty() ? QString() : Text(p2)); break;
    case fnLength: value = Variant(int(Text(p1).size())); break;
    case fnLowerCase: value = Text(p1).toLower(); break;
    case fnUpperCase: value = Text(p1).toUpper(); break;
    case fnNameCase: value = NameCase(Text(p1)); break;
    case fnTrim: value = Trim(Text(p1)); break;
    // The text sought comes first and the text searched second. The zero-based index is raised by
    // one, so "b" in "abc" gives 2 and a missing text gives -1 + 1 = 0.
    case fnPos: value = Variant(int(Text(p2).indexOf(Text(p1))) + 1); break;
    case fnMaxNum: case fnMinNum: {
      const Variant a = Value(p1), b = Value(p2);
      const TVariantRelationship order = VarCompareValue(a, b);
      // The winning variant is returned with its own type. For 3 and 7 the order is less-than, so
      // MAXNUM takes b, 7, and MINNUM takes a, 3; equal values give b in both.
      value = (index == fnMaxNum ? order == vrGreaterThan : order == vrLessThan) ? a : b;
      break;
    }
    case fnMessageBox:
      // The third argument is evaluated to a number and passed on as the box's flags; the result
      // is the box's return code, which a script can compare.
      value = Variant(Application->MessageBox(Text(p1), Text(p2), static_cast<unsigned>(Value(p3).AsInteger())));
      break;
  }
}

void RegisterStandardFunctions() { RegisterFunctionLibrary<TbrStdFunctionLibrary>(); }
