// Measure conversions of the rich edit.
#include "controls/richedit/measure_units.h"

#include "controls/foundation/string_routines.h"
#include "controls/foundation/text_scan.h"
#include "platform/rtl/format.h"

#include <cmath>

namespace {

// Turns typed measures into twips and twips into display text, with the inch as the common base
// and centimetres reached through one factor. Parsing first strips the unit, so text made by
// FormatMeasure can be read back. IsValidDistance tells callers beforehand whether a text will
// convert.
constexpr double kTwipsInInch = 1440.0;
constexpr double kCentimetresInInch = 2.537;

}  // namespace

QString StripMeasureUnits(const QString& text) {
  QString number = text;
  TrimRightCharSet(number, QStringLiteral(" 'CMcm"));
  return number;
}

int MeasureToTwips(const QString& text, TdcMeasurementUnits units) {
  double twips = StrToFloat(StripMeasureUnits(text)) * kTwipsInInch;
  if (units == muCentimeters) twips /= kCentimetresInInch;
  // 0.5 inch gives 720; 1.27 cm gives 720.85 and is cut to 720.
  return static_cast<int>(std::trunc(twips));
}

double TwipsToMeasure(int twips, TdcMeasurementUnits units) {
  double value = twips / kTwipsInInch;
  if (units == muCentimeters) value *= kCentimetresInInch;
  return std::nearbyint(value * 100) / 100;
}

QString FormatMeasure(double value, TdcMeasurementUnits units) {
  return FloatToStr(value) + (units == muInches ? QStringLiteral("''") : QStringLiteral(" cm"));
}

QString FormatMeasureRounded(int steps, double value, TdcMeasurementUnits units) {
  if (steps == 0) steps = units == muInches ? 8 : 20;
  // In eighths, 0.35 plus 0.0833 is 433 thousandths; less the remainder 58 this gives 0.375. steps
  // must stay within 1 to 1000, or 1000 / steps divides by zero or becomes zero itself.
  const double bias = 1 / (1.5 * steps);
  value += value >= 0 ? bias : -bias;
  long long thousandths = static_cast<long long>(std::trunc(value * 1000));
  thousandths -= thousandths % (1000 / steps);
  return FormatMeasure(thousandths / 1000.0, units);
}

bool IsValidDistance(const QString& text, TdcMeasurementUnits units, int minTwips) {
  const QString number = StripMeasureUnits(text);
  // Tested before converting, because StrToFloat raises on malformed text.
  if (!IsFloatText(number)) return false;
  if (number.trimmed().isEmpty()) return true;
  const int twips = MeasureToTwips(number, units);
  return twips >= minTwips && twips <= kMaxDialogTwips;
}

int DistanceToTwips(const QString& text, TdcMeasurementUnits units) {
  if (StripMeasureUnits(text).trimmed().isEmpty()) return 0;
  return MeasureToTwips(text, units);
}
