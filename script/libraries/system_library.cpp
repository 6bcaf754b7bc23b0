// The system library's routines. Each is registered from its declaration
// text; its call-back receives the arguments already converted to the
// declared kinds and writes var parameters back into the argument list.
#include "script/libraries/system_library.h"

#include "script/libraries/library_registration.h"
#include "script/items.h"
#include "script/scope.h"

#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/edit_mask.h"
#include "platform/ui/core/message_dialogs.h"

#include <QtCore/QRandomGenerator>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {


// Text, Real and Whole read argument i in the kind a routine needs. The index counts from 0 in
// declared order and is not range-checked, so it must match the routine's declaration.
QString Text(const TscArgs& args, std::size_t i) { return VarToStr(args[i]); }
double Real(const TscArgs& args, std::size_t i) { return args[i].AsDouble(); }
int Whole(const TscArgs& args, std::size_t i) { return args[i].AsInteger(); }

// Turns a parser that raises into a yes or no. ValidInt, ValidFloat and ValidDate run the very
// function that does the conversion, so the test follows the same rules as StrToInt, StrToFloat
// and StrToDate. The parsed value is dropped. Only Exception and its descendants count as no;
// anything else thrown passes through.
template <typename Parse>
bool Succeeds(Parse&& parse) {
  try {
    parse();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Script arrays hold variants; Format takes typed arguments. A 64-bit value
// that fits becomes a plain integer, so "%d" takes every integer literal.
std::vector<FormatArg> FormatArgsOf(const Variant& args) {
  std::vector<FormatArg> result;
  if (!VarIsArray(args)) {
    // A clear variant stands for no arguments and gives an empty list; any other value that is not
    // an array is an error.
    if (!VarIsClear(args)) throw EConvertError(QStringLiteral("Format arguments must be an array"));
    return result;
  }
  for (const Variant& v : args.AsArray()) {
    switch (v.Type()) {
      // These three share the double form, so a date reaches Format as its plain number and not as
      // date text.
      case varSingle:
      case varDouble:
      case varDate:
        result.emplace_back(v.AsDouble());
        break;
      case varCurrency:
        result.emplace_back(v.AsCurrency());
        break;
      // Booleans, Null and Empty go in as text, which makes them arguments for "%s" rather than
      // "%d".
      case varString:
      case varBoolean:
      case varNull:
      case varEmpty:
        result.emplace_back(VarToStr(v));
        break;
      default: {
        const std::int64_t n = v.AsInt64();
        // 2147483647 still goes in as int, while 2147483648 goes in as long long.
        if (n >= INT32_MIN && n <= INT32_MAX) result.emplace_back(static_cast<int>(n));
        else result.emplace_back(static_cast<long long>(n));
      }
    }
  }
  return result;
}

// Lowers the whole text, then raises the first character and each one that follows a space. Only a
// space starts a new word, so "hELLO big-world" becomes "Hello Big-world". An empty text comes
// back empty, as the loop never runs.
QString NameCase(const QString& s) {
  QString result = s.toLower();
  for (qsizetype i = 0; i < result.size(); ++i)
    if (i == 0 || result[i - 1] == u' ') result[i] = result[i].toUpper();
  return result;
}

// What every element of a new variant array of the element type starts as:
// the empty value of the type (0, '', False); elements of Variants and of
// objects start Unassigned. The codes are the scripts' variant type constants.
Variant EmptyElementOf(int type) {
  // These repeat the values of varOleStr, varVariant and varUnknown in kVariantTypeConstants, so
  // the two places must stay in step.
  constexpr int kOleString = 8, kVariant = 12, kUnknown = 13;
  // Refuses codes that carry a flag: varArray + varInteger is 8192 + 3 = 8195, above the mask of
  // 4095. The check also comes before the cast to TVarType below.
  if (type < 0 || type > varTypeMask) throw EVariantError(QStringLiteral("Invalid variant type (%1)").arg(type));
  switch (type) {
    case kVariant:
    case kUnknown:
    case varDispatch:
      return Variant();
    case kOleString:
      return QString();
    default:
      return VarAsType(Variant(), static_cast<TVarType>(type));  // raises for a type no element can have
  }
}

// Bounds taken in pairs (low, high); the array counts its elements from low.
// The count is computed wide: bounds near the ends of the Integer range must
// not wrap into a small or negative size.
Variant VarArrayCreate(const Variant& bounds, int type) {
  const std::vector<Variant>& pairs = bounds.AsArray();
  // One dimension means one pair, so [0, 9] is accepted and [0, 9, 0, 4] is refused.
  if (pairs.size() != 2) throw EVariantError(QStringLiteral("Only one-dimensional variant arrays are supported"));
  // Made before the bounds are read, so an invalid type is reported ahead of invalid bounds. The
  // one value is then copied into every element.
  const Variant element = EmptyElementOf(type);
  const int low = pairs[0].AsInteger();
  // Both bounds are included: [1, 10] gives 10 - 1 + 1 = 10 elements, and [0, -1] gives 0, an
  // empty array that is allowed. The full Integer range gives 4294967296, which an int could not
  // hold. The first operand is widened, and that makes the whole expression 64-bit.
  const std::int64_t count = std::int64_t{pairs[1].AsInteger()} - low + 1;
  if (count < 0 || count > kMaxScriptElements) throw EVariantError(QStringLiteral("Invalid variant array bounds"));
  return VarArrayOf(std::vector<Variant>(static_cast<std::size_t>(count), element), low);
}

// A string is cut or padded to length characters; an array (a dynamic one
// not yet given elements holds Null) keeps its low bound and gets length
// elements, the new ones Unassigned.
Variant Resized(const Variant& value, int length) {
  // Checked before anything is allocated, for strings and arrays alike. Zero is allowed and
  // empties the value; the limit itself is already refused.
  if (length < 0 || length >= kMaxScriptElements) throw ERangeError(QStringLiteral("Range check error"));
  if (VarIsStr(value)) {
    QString text = value.AsString();
    // "abc" set to 5 gains two spaces at its end; set to 2 it becomes "ab".
    text.resize(length, u' ');
    return text;
  }
  // Null counts as an array without elements, so AsArray is not asked of it.
  std::vector<Variant> elements = VarIsNull(value) ? std::vector<Variant>() : value.AsArray();
  elements.resize(static_cast<std::size_t>(length));
  // With the low bound kept, an array running from 1 to 3 that is set to 5 elements runs from 1 to
  // 5, and its old elements keep their indexes.
  return VarArrayOf(std::move(elements), value.ArrayLowBound());
}

// One row of the routine table. The declaration gives the scope the name, the parameters and their
// defaults, and the call-back does the work on the arguments in that order. Both texts are read as
// Latin-1 when registered.
struct Routine {
  const char* declaration;
  const char* category;
  TscMethodCallback call;
};

// All scripts share this one generator, which lives as long as the program, so a restart of the
// script engine does not reset it. It begins with Qt's fixed default seed: until Randomize is
// called, Random gives the same sequence in every run.
QRandomGenerator& ScriptRandom() {
  static QRandomGenerator generator;
  return generator;
}

// The table is built on the first call and kept, so a second start-up of the engine registers the
// same rows again. A function's result is the variant its lambda returns; a procedure returns
// NoResult and passes results out through its var parameters.
const std::vector<Routine>& Routines() {
  static const std::vector<Routine> routines = {
      {"function IntToStr(i: Integer): String", "ctConv", [](TscArgs& a) { return Variant(IntToStr(Whole(a, 0))); }},
      {"function FloatToStr(e: Extended): String", "ctConv", [](TscArgs& a) { return Variant(FloatToStr(Real(a, 0))); }},
      {"function DateToStr(e: Extended): String", "ctConv", [](TscArgs& a) { return Variant(DateToStr(Real(a, 0))); }},
      {"function TimeToStr(e: Extended): String", "ctConv", [](TscArgs& a) { return Variant(TimeToStr(Real(a, 0))); }},
      {"function DateTimeToStr(e: Extended): String", "ctConv",
       [](TscArgs& a) { return Variant(DateTimeToStr(Real(a, 0))); }},
      {"function VarToStr(v: Variant): String", "ctConv", [](TscArgs& a) { return Variant(VarToStr(a[0])); }},
      {"function StrToInt(s: String): Integer", "ctConv", [](TscArgs& a) { return Variant(StrToInt(Text(a, 0))); }},
      {"function StrToFloat(s: String): Extended", "ctConv", [](TscArgs& a) { return Variant(StrToFloat(Text(a, 0))); }},
      {"function StrToDate(s: String): Extended", "ctConv",
       [](TscArgs& a) { return Variant::FromDate(StrToDate(Text(a, 0))); }},
      {"function StrToTime(s: String): Extended", "ctConv",
       [](TscArgs& a) { return Variant::FromDate(StrToTime(Text(a, 0))); }},
      {"function StrToDateTime(s: String): Extended", "ctConv",
       [](TscArgs& a) { return Variant::FromDate(StrToDateTime(Text(a, 0))); }},
      {"function Format(Fmt: String; Args: array): String", "ctFormat",
       [](TscArgs& a) {
         // Format gets only a span over this vector, so the vector has to be a named local that
         // lives until Format returns.
         const std::vector<FormatArg> args = FormatArgsOf(a[1]);
         return Variant(Format(Text(a, 0), std::span<const FormatArg>(args)));
       }},
      {"function FormatFloat(Fmt: String; Value: Extended): String", "ctFormat",
       [](TscArgs& a) { return Variant(FormatFloat(Text(a, 0), Real(a, 1))); }},
      {"function FormatDateTime(Fmt: String; DateTime: TDateTime): String", "ctFormat",
       [](TscArgs& a) { return Variant(FormatDateTime(Text(a, 0), Real(a, 1))); }},
      {"function FormatMaskText(EditMask: string; Value: string): string", "ctFormat",
       [](TscArgs& a) { return Variant(FormatMaskText(Text(a, 0), Text(a, 1))); }},
      {"function EncodeDate(Year, Month, Day: Word): TDateTime", "ctDate",
       [](TscArgs& a) { return Variant::FromDate(EncodeDate(Whole(a, 0), Whole(a, 1), Whole(a, 2))); }},
      {"procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)", "ctDate",
       [](TscArgs& a) {
         // DecodeDate writes into int variables and cannot fill variants directly, so the parts
         // are collected here and then copied to a[1] to a[3], the var parameters. The date in
         // a[0] is left alone.
         int year = 0, month = 0, day = 0;
         DecodeDate(Real(a, 0), year, month, day);
         a[1] = year;
         a[2] = month;
         a[3] = day;
         return NoResult();
       }},
      {"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", "ctDate",
       [](TscArgs& a) { return Variant::FromDate(EncodeTime(Whole(a, 0), Whole(a, 1), Whole(a, 2), Whole(a, 3))); }},
      {"procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)", "ctDate",
       [](TscArgs& a) {
         // Works like DecodeDate, with four parts going to a[1] to a[4] in the declared order.
         int hour = 0, minute = 0, second = 0, msec = 0;
         DecodeTime(Real(a, 0), hour, minute, second, msec);
         a[1] = hour;
         a[2] = minute;
         a[3] = second;
         a[4] = msec;
         return NoResult();
       }},
      {"function Date: TDateTime", "ctDate", [](TscArgs&) { return Variant::FromDate(Date()); }},
      {"function Time: TDateTime", "ctDate", [](TscArgs&) { return Variant::FromDate(Time()); }},
      {"function Now: TDateTime", "ctDate", [](TscArgs&) { return Variant::FromDate(Now()); }},
      {"function DayOfWeek(aDate: TDateTime): Integer", "ctDate", [](TscArgs& a) { return Variant(DayOfWeek(Real(a, 0))); }},
      {"function IsLeapYear(Year: Word): Boolean", "ctDate", [](TscArgs& a) { return Variant(IsLeapYear(Whole(a, 0))); }},
      {"function DaysInMonth(nYear, nMonth: Integer): Integer", "ctDate",
       [](TscArgs& a) { return Variant(DaysInAMonth(Whole(a, 0), Whole(a, 1))); }},
      {"function Length(s: String): Integer", "ctString",
       [](TscArgs& a) { return Variant(static_cast<int>(Text(a, 0).size())); }},
      {"function Copy(s: String; from, count: Integer): String", "ctString",
       [](TscArgs& a) { return Variant(Copy(Text(a, 0), Whole(a, 1), Whole(a, 2))); }},
      {"function Pos(substr, s: String): Integer", "ctString", [](TscArgs& a) { return Variant(Pos(Text(a, 0), Text(a, 1))); }},
      {"procedure Delete(var s: String; from, count: Integer): String", "ctString",
       [](TscArgs& a) {
         // Delete edits a QString in place, so the text is taken out, changed and stored in a[0]
         // again. Without that last step the script's variable would keep its old text.
         QString s = Text(a, 0);
         Delete(s, Whole(a, 1), Whole(a, 2));
         a[0] = s;
         return NoResult();
       }},
      {"procedure Insert(s: String; var s2: String; pos: Integer): String", "ctString",
       [](TscArgs& a) {
         // Here the var parameter is the second one, so the changed text goes back to a[1], while
         // a[0] is only read.
         QString s2 = Text(a, 1);
         Insert(Text(a, 0), s2, Whole(a, 2));
         a[1] = s2;
         return NoResult();
       }},
      {"function Uppercase(s: String): String", "ctString", [](TscArgs& a) { return Variant(AnsiUpperCase(Text(a, 0))); }},
      {"function Lowercase(s: String): String", "ctString", [](TscArgs& a) { return Variant(AnsiLowerCase(Text(a, 0))); }},
      {"function Trim(s: String): String", "ctString", [](TscArgs& a) { return Variant(Trim(Text(a, 0))); }},
      {"function NameCase(s: String): String", "ctString", [](TscArgs& a) { return Variant(NameCase(Text(a, 0))); }},
      {"function CompareText(s, s1: String): Integer", "ctString",
       [](TscArgs& a) { return Variant(AnsiCompareText(Text(a, 0), Text(a, 1))); }},
      {"function Chr(i: Integer): Char", "ctString",
       [](TscArgs& a) { return Variant(QString(QChar(static_cast<char16_t>(Whole(a, 0))))); }},
      {"function Ord(ch: Char): Integer", "ctString",
       [](TscArgs& a) {
         const QString s = Text(a, 0);
         // An empty text has no first character to answer for, so this must come before s[0] is
         // read.
         if (s.isEmpty()) throw ERangeError(QStringLiteral("Ord of an empty string"));
         // Only the first UTF-16 unit counts, so Ord('AB') is 65, the same as Ord('A').
         return Variant(static_cast<int>(s[0].unicode()));
       }},
      {"procedure SetLength(var S: Variant; L: Integer)", "ctString",
       [](TscArgs& a) {
         // The parameter is a Variant so that one routine serves both strings and arrays. Resized
         // returns a new value, which has to be written back to reach the script's variable.
         a[0] = Resized(a[0], Whole(a, 1));
         return NoResult();
       }},
      {"function Round(e: Extended): Integer", "ctMath", [](TscArgs& a) { return Variant(Round(Real(a, 0))); }},
      {"function Trunc(e: Extended): Integer", "ctMath", [](TscArgs& a) { return Variant(Trunc(Real(a, 0))); }},
      {"function Int(e: Extended): Integer", "ctMath", [](TscArgs& a) { return Variant(Int(Real(a, 0))); }},
      {"function Frac(X: Extended): Extended", "ctMath", [](TscArgs& a) { return Variant(Frac(Real(a, 0))); }},
      {"function Sqrt(e: Extended): Extended", "ctMath", [](TscArgs& a) { return Variant(std::sqrt(Real(a, 0))); }},
      {"function Abs(e: Extended): Extended", "ctMath", [](TscArgs& a) { return Variant(std::fabs(Real(a, 0))); }},
      {"function Sin(e: Extended): Extended", "ctMath", [](TscArgs& a) { return Variant(std::sin(Real(a, 0))); }},
      {"function Cos(e: Extended): Extended", "ctMath", [](TscArgs& a) { return Variant(std::cos(Real(a, 0))); }},
      {"function ArcTan(X: Extended): Extended", "ctMath", [](TscArgs& a) { return Variant(std::atan(Real(a, 0))); }},
      {"function Tan(X: Extended): Extended", "ctMath", [](TscArgs& a) { return Variant(std::tan(Real(a, 0))); }},
      {"function Exp(X: Extended): Extended", "ctMath", [](TscArgs& a) { return Variant(std::exp(Real(a, 0))); }},
      {"function Ln(X: Extended): Extended", "ctMath", [](TscArgs& a) { return Variant(std::log(Real(a, 0))); }},
      {"function Pi: Extended", "ctMath", [](TscArgs&) { return Variant(std::numbers::pi); }},
      {"procedure Inc(var i: Integer; incr: Integer = 1)", "ctOther",
       [](TscArgs& a) {
         // Relies on a[1] holding the declared default of 1 when the script leaves the step out,
         // so Inc(i) adds 1. The sum is made on variants, without going through int first.
         a[0] = a[0] + a[1];
         return NoResult();
       }},
      {"procedure Dec(var i: Integer; decr: Integer = 1)", "ctOther",
       [](TscArgs& a) {
         // The mirror of Inc: Dec(i, 3) with i at 10 leaves 7.
         a[0] = a[0] - a[1];
         return NoResult();
       }},
      {"procedure RaiseException(Param: String)", "ctOther",
       [](TscArgs& a) -> Variant { throw Exception(Text(a, 0)); }},
      {"procedure ShowMessage(Msg: Variant)", "ctOther",
       [](TscArgs& a) {
         ShowMessage(VarToStr(a[0]));
         return NoResult();
       }},
      {"procedure Randomize", "ctOther",
       [](TscArgs&) {
         // One 32-bit number from the system's generator becomes the new seed, so the sequence
         // Random follows from here on differs between runs.
         ScriptRandom().seed(QRandomGenerator::system()->generate());
         return NoResult();
       }},
      {"function Random: Extended", "ctOther", [](TscArgs&) { return Variant(ScriptRandom().generateDouble()); }},
      {"function ValidInt(cInt: String): Boolean", "ctOther",
       [](TscArgs& a) { return Variant(Succeeds([&] { StrToInt(Text(a, 0)); })); }},
      {"function ValidFloat(cFlt: String): Boolean", "ctOther",
       [](TscArgs& a) { return Variant(Succeeds([&] { StrToFloat(Text(a, 0)); })); }},
      {"function ValidDate(cDate: String): Boolean", "ctOther",
       [](TscArgs& a) { return Variant(Succeeds([&] { StrToDate(Text(a, 0)); })); }},
      {"function CreateOleObject(ClassName: String): Variant", "ctOther",
       [](TscArgs& a) -> Variant {
         // The name stays declared, so scripts that mention it still find it; a call ends in this
         // exception, whatever class is asked for.
         throw Exception(QStringLiteral("Automation objects are not available on this system: '%1'").arg(Text(a, 0)));
       }},
      {"function VarArrayCreate(Bounds: Array; Typ: Integer): Variant", "ctOther",
       [](TscArgs& a) { return VarArrayCreate(a[0], Whole(a, 1)); }},
      {"function VarType(V: Variant): Integer", "ctOther", [](TscArgs& a) { return Variant(static_cast<int>(VarType(a[0]))); }},
  };
  return routines;
}

// Scripts pass these codes to VarArrayCreate and compare them with the answer of VarType, which is
// the platform's own type number cast to int. The values therefore have to agree with TVarType.
// varArray and varByRef are flags to be added to a type code, as in varArray + varVariant = 8192 +
// 12 = 8204.
const std::pair<const char*, int> kVariantTypeConstants[] = {
    {"varEmpty", 0},     {"varNull", 1},      {"varSmallint", 2},  {"varInteger", 3},   {"varSingle", 4},
    {"varDouble", 5},    {"varCurrency", 6},  {"varDate", 7},      {"varOleStr", 8},    {"varDispatch", 9},
    {"varError", 10},    {"varBoolean", 11},  {"varVariant", 12},  {"varUnknown", 13},  {"varShortInt", 16},
    {"varByte", 17},     {"varWord", 18},     {"varLongWord", 19}, {"varInt64", 20},    {"varStrArg", 72},
    {"varString", 256},  {"varAny", 257},     {"varTypeMask", 4095}, {"varArray", 8192}, {"varByRef", 16384},
};

}  // namespace

TscSystemLibrary::TscSystemLibrary() {
  TscScript* global = GlobalScript();
  // Has to come before the two loops: it puts this library's address on the items they add, and
  // the destructor finds them by it.
  TscAddedByScope addedBy(*global, this);
  // Routines go in by table order, each with its category as the last argument; the declaration
  // text is the only place where a routine's script name is given.
  for (const Routine& routine : Routines()) {
    global->AddMethod(QString::fromLatin1(routine.declaration), routine.call, QString::fromLatin1(routine.category));
  }
  for (const auto& [name, value] : kVariantTypeConstants)
    global->AddConst(QString::fromLatin1(name), QStringLiteral("Integer"), value);
}

// Passes the same address the constructor used as the mark. If the global scope is already gone,
// nothing is done.
TscSystemLibrary::~TscSystemLibrary() { RemoveLibraryItems(this); }
