/*
 * Cuts an inline format off the end of an expression and turns values into text by such a format.
 * SplitInlineFormat packs category, kind, decimals and decimal separator into one word and keeps a
 * custom pattern beside it. FormatValue takes that word apart again, so both must agree on its
 * layout. Preset kinds take their patterns from code or from the string table, while the custom
 * kind uses the stored pattern.
 */
#include "report/engine/display_format.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "report/engine/strings.h"

#include <algorithm>

namespace {

// These values are stored in the format word, so changing their order would change the meaning of
// words already made.
enum FormatCategory { fcText, fcNumber, fcDate, fcTime, fcBoolean };
constexpr int CustomKind = 4;

QString FormatNumber(double value, int kind, int decimals, const TFormatSettings& settings) {
  switch (kind) {
    // With 2 decimals the pattern is ##0.##, which drops trailing zeros; kind 1 keeps them.
    case 0: return FormatFloat(QStringLiteral("##0.") + QString(decimals, u'#'), value, settings);
    case 1: return FloatToStrF(value, ffFixed, 15, decimals, settings);
    case 2: return FormatFloat(QStringLiteral("#,##0.") + QString(decimals, u'#'), value, settings);
    default: return FloatToStrF(value, ffNumber, 15, decimals, settings);
  }
}

}  // namespace

QString SplitInlineFormat(const QString& expression, TbrDisplayFormat& format) {
  const int mark = expression.indexOf(QStringLiteral(" #"));
  if (mark < 0) return expression;
  QString f = expression.mid(mark + 2);
  const QString rest = expression.left(mark);
  if (f.isEmpty()) return rest;
  // A leading digit is short for a number: 10,2 is read as N10,2.
  if (f[0].isDigit()) f.prepend(u'N');
  const QChar head = f[0].toUpper();
  if (head == u'N') {
    const bool preset = f.size() > 1 && f[1].isDigit();
    int separator = '.';
    // Searching from the end takes only the last mark as the decimal separator. N10,2 becomes
    // N10.2 with a comma remembered, which gives 2 decimals, so 3.5 prints as 3,50. The pattern
    // itself needs a point there.
    for (int i = f.size() - 1; i >= 1; --i) {
      if (f[i] == u',' || f[i] == u'-' || f[i] == u'.') {
        separator = f[i].unicode();
        f[i] = u'.';
        break;
      }
    }
    if (preset) {
      const int point = f.indexOf(u'.', 1);
      const int decimals = point > 0 ? f.mid(point + 1).toInt() : 0;
      format = {MakeFormatWord(fcNumber, 1, decimals, separator), QString()};
    } else {
      format = {MakeFormatWord(fcNumber, CustomKind, 0, separator), f.mid(1)};
    }
  } else if (head == u'B') {
    format = {MakeFormatWord(fcBoolean, CustomKind, 0, 0), f.mid(1)};
  } else if (head == u'D' || head == u'T') {
    // Time patterns share the date category, since a custom pattern goes through the same
    // FormatDateTime call in both. A head letter not handled here leaves format untouched, though
    // the tail is still cut off.
    format = {MakeFormatWord(fcDate, CustomKind, 0, 0), f.mid(1)};
  }
  return rest;
}

QString FormatValue(const Variant& value, const TbrDisplayFormat& format) {
  if (VarIsEmpty(value) || VarIsNull(value) || (VarIsStr(value) && value.AsString().trimmed().isEmpty()))
    return QString();
  // Bits 24 to 27 hold the category, 16 to 23 the kind, 8 to 15 the decimals and the low byte the
  // separator.
  const int category = (format.word >> 24) & 0xF;
  const int kind = (format.word >> 16) & 0xFF;
  const bool custom = kind == CustomKind;
  try {
    switch (category) {
      case fcNumber: {
        // A local copy, so the separator changes for this value only.
        TFormatSettings settings = FormatSettings();
        settings.DecimalSeparator = QChar(format.word & 0xFF);
        const int decimals = (format.word >> 8) & 0xFF;
        return custom ? FormatFloat(format.pattern, value.AsDouble(), settings)
                      : FormatNumber(value.AsDouble(), kind, decimals, settings);
      }
      case fcDate:
        if (custom) return FormatDateTime(format.pattern, value.AsDateTime());
        if (kind == 3) return FormatDateTime(QStringLiteral("dddd, yyyy'年'm'月'd'日'"), value.AsDateTime());
        return FormatDateTime(LoadLocalizedString(brstr::FirstDatePreset + kind), value.AsDateTime());
      case fcTime:
        return FormatDateTime(custom ? format.pattern : LoadLocalizedString(brstr::FirstTimePreset + kind),
                              value.AsDateTime());
      case fcBoolean: {
        const QString pattern = custom ? format.pattern : LoadLocalizedString(brstr::FirstBooleanPreset + kind);
        // The text for false stands before the semicolon, the one for true after it. Without a
        // semicolon split is -1: true gives the whole pattern and false an empty text.
        const int split = pattern.indexOf(u';');
        return value.AsBoolean() ? pattern.mid(split + 1) : pattern.left(std::max(split, 0));
      }
      default:
        return VarToStr(value);
    }
  } catch (const Exception&) {
    // A value that does not convert to the format's type, such as a word under a number format,
    // prints as plain text and does not stop the report.
    return VarToStr(value);
  }
}
