// Measure conversions of the rich edit.
#include "controls/richedit/measure_units.h"

#include "controls/foundation/string_routines.h"
#include "platform/rtl/format.h"

#include <cmath>

namespace {

constexpr double kTwipsInInch = 1440.0;
constexpr double kCentimetresInInch = 2.537;

}  // namespace

int MeasureToTwips(const QString& text, TdcMeasurementUnits units) {
  QString number = text;
  TrimRightCharSet(number, QStringLiteral(" 'CMcm"));
  double twips = StrToFloat(number) * kTwipsInInch;
  if (units == muCentimeters) twips /= kCentimetresInInch;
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
  const double bias = 1 / (1.5 * steps);
  value += value >= 0 ? bias : -bias;
  long long thousandths = static_cast<long long>(std::trunc(value * 1000));
  thousandths -= thousandths % (1000 / steps);
  return FormatMeasure(thousandths / 1000.0, units);
}
