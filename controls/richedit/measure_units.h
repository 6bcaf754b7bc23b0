// Conversions between twips and the inches or centimetres users see in the
// rich edit's dialogs and ruler. One inch is 1440 twips; one centimetre is
// taken as 1/2.537 inch, the factor stored documents and dialog values were
// made with. Only TwipsToMeasure rounds; the others cut toward zero.
#pragma once

#include <QtCore/QString>

enum TdcMeasurementUnits { muInches, muCentimeters };

// Trailing blanks, apostrophes and "cm" letters are ignored; an empty or
// malformed number raises EConvertError.
int MeasureToTwips(const QString& text, TdcMeasurementUnits units);
// Rounded to two decimals.
double TwipsToMeasure(int twips, TdcMeasurementUnits units);
// "0.5''" in inches, "1.27 cm" in centimetres.
QString FormatMeasure(double value, TdcMeasurementUnits units);
// The value cut to 1/steps of a unit after adding a bias of 1/(1.5 steps)
// away from zero; steps 0 means 8 in inches and 20 in centimetres.
QString FormatMeasureRounded(int steps, double value, TdcMeasurementUnits units);

// Distances typed in the rich edit's dialogs lie within 22 inches either way.
inline constexpr int kMaxDialogTwips = 31680;
// The text without its trailing blanks, apostrophes and "cm" letters.
QString StripMeasureUnits(const QString& text);
// A number (or an empty text) whose twips lie within minTwips..kMaxDialogTwips.
bool IsValidDistance(const QString& text, TdcMeasurementUnits units, int minTwips = -kMaxDialogTwips);
// MeasureToTwips, with an empty text taken as 0.
int DistanceToTwips(const QString& text, TdcMeasurementUnits units);
