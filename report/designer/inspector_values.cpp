/*
 * Converts between a property's value and the text of its inspector row, in both directions and by
 * the property's kind bits. FormatRowValue and ParseRowValue pick the conversion by testing the
 * bits one after another, so the first match decides when several are set, and hand the work to
 * the helpers. No state is kept between calls. Booleans are read more strictly than they are
 * shown: a stored "yes" shows as True, while a typed "yes" raises EConvertError.
 */
#include "report/designer/inspector_values.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_utils.h"
#include "report/engine/globals.h"
#include "report/engine/utilities.h"
#include "report/objects/report_object.h"

#include <cmath>
#include <limits>
#include <vector>

double CheckedLength(double value, const QString& text) {
  // The comparison is negated so that NaN, which compares false with everything, is refused along
  // with infinities and values that are too large.
  if (!(std::fabs(value) <= std::numeric_limits<int>::max()))
    throw EConvertError(QStringLiteral("'%1' is out of the range of a length").arg(text));
  return value;
}

QString FormatBooleanText(const QString& text) {
  if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return QStringLiteral("True");
  if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return QStringLiteral("False");
  // Any other text formats as it parses ("yes" is true) rather than failing.
  int number = 0;
  // A text that reads as an integer is judged by its number, so "-1" gives True and "00" gives
  // False; ParseBooleanText alone would take "00" for true.
  const bool value = TryStrToInt(text, number) ? number != 0 : ParseBooleanText(text);
  return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString FormatColorText(const QString& text) {
  const auto value = static_cast<TColor>(StrToInt(text));
  for (const TbrNamedColor& color : ColorTable())
    if (color.value == value) return color.name;
  // The unsigned cast keeps a minus sign out of the digits. Without a name in the table, 255
  // becomes "$0000FF".
  return u'$' + QString::number(static_cast<std::uint32_t>(value), 16).toUpper().rightJustified(6, u'0');
}

QString CodeToValueName(const QString& text, const QStringList& names, const Variant& codes) {
  const int value = StrToInt(text);
  QString result = text;
  // The loop ends with the shorter list and runs on after a match: codes 0, 1, 1 with names A, B,
  // C turn "1" into "C".
  const std::vector<Variant>& list = codes.AsArray();
  for (int i = 0; i < static_cast<int>(list.size()) && i < names.size(); ++i)
    if (list[i].AsInteger() == value) result = names[i];
  return result;
}

QString FormatRowValue(const Variant& value, std::uint16_t kind, const QStringList& names, const Variant& codes) {
  const QString text = VarIsNull(value) ? QString() : value.AsString();
  // Null and empty values leave here, before the numeric conversions, which would find no number
  // to read.
  if (text.isEmpty()) return text;
  if (kind & brprop::Float) return FloatToStrF(StrToFloatAnySeparator(text), ffFixed, 4, 2);
  if (kind & brprop::Boolean) return FormatBooleanText(text);
  if (kind & brprop::Colour) return FormatColorText(text);
  if ((kind & brprop::Enumeration) && VarIsArray(codes)) return CodeToValueName(text, names, codes);
  return text;
}

bool ParseBooleanText(const QString& text) {
  const QString upper = text.toUpper();
  if (upper == u"TRUE") return true;
  return !(upper == u"FALSE" || upper.isEmpty() || upper == u"0");
}

bool ParseTypedBooleanText(const QString& text) {
  const QString word = text.trimmed();
  if (word.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
  if (word.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
  throw EConvertError(QStringLiteral("'%1' is neither True nor False").arg(text));
}

int ParseColorText(const QString& text) {
  for (const TbrNamedColor& color : ColorTable())
    if (color.name.compare(text, Qt::CaseInsensitive) == 0) return color.value;
  return StrToInt(text);
}

Variant ParseRowValue(const QString& text, std::uint16_t kind, const QStringList& names, const Variant& codes) {
  const bool coded = VarIsArray(codes);
  if ((kind & brprop::Text) || ((kind & brprop::Enumeration) && !coded)) return Variant(text);
  if (kind & brprop::Integer) return Variant(StrToInt(text));
  if (kind & brprop::Float) return Variant(CheckedLength(StrToFloatAnySeparator(text), text));
  if (kind & brprop::Boolean) return Variant(ParseTypedBooleanText(text));
  if (kind & brprop::Colour) return Variant(ParseColorText(text));
  if (kind & brprop::Enumeration) {
    // The name must match exactly, case included. A text that is no name is read as the code
    // itself, so "2" gives the integer 2.
    const int at = names.indexOf(text);
    return at >= 0 ? codes.AsArray().at(at) : Variant(StrToInt(text));
  }
  return Variant::Null();
}
