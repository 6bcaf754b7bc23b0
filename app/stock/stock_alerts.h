// Stock levels of goods against their limits, and the stock-alert list in
// the data module's goods query. A goods item is over when its stock on hand
// xkcl exceeds its upper limit kcsx (drawn blue) and under when xkcl is below
// its lower limit kcxx (drawn red); under wins when both hold.
#pragma once

#include "platform/ui/graphics/color.h"

#include <QtCore/QString>

class Variant;

enum class TStockLevel {
  Under,
  Over,
  Inside,  // strictly between the limits
  AtLimit, // on a limit, or a value missing: no comparison holds
};

TStockLevel StockLevel(const Variant& xkcl, const Variant& kcsx, const Variant& kcxx);

// The font colour of a goods row: red under, blue over, else fallback.
TColor StockLevelColor(TStockLevel level, TColor fallback);

// The radio buttons of the alert list.
enum class TAlertChoice { All, Under, Over };

// Opens hpzl on the goods in alert under choice, of the categories starting
// with category (every goods item, with or without a category, when empty),
// ordered by category.
void OpenStockAlerts(TAlertChoice choice, const QString& category);
