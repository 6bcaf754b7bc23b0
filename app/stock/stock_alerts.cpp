/*
 * Compares stock on hand with its limits in two places: in C++ for the colour of a row and in SQL
 * for the rows of the alert list. Both use the same strict comparisons and must change together,
 * or the list would show goods that the colouring does not mark.
 */
#include "app/stock/stock_alerts.h"

#include "app/data_module/data_module.h"
#include "app/stock/goods_lookup.h"
#include "platform/data/ado_query.h"
#include "platform/data/parameters.h"
#include "platform/rtl/variant.h"

namespace {

bool Comparable(const Variant& value) { return !VarIsNull(value) && !VarIsEmpty(value); }

QString AlertCondition(TAlertChoice choice) {
  switch (choice) {
    case TAlertChoice::Under: return QStringLiteral("xkcl<kcxx");
    case TAlertChoice::Over: return QStringLiteral("xkcl>kcsx");
    case TAlertChoice::All: break;
  }
  // The parentheses are needed because OpenStockAlerts appends "and hplbmc like ...". Since and
  // binds tighter than or, the category would otherwise narrow only the second comparison.
  return QStringLiteral("(xkcl>kcsx or xkcl<kcxx)");
}

}  // namespace

TStockLevel StockLevel(const Variant& xkcl, const Variant& kcsx, const Variant& kcxx) {
  if (!Comparable(xkcl)) return TStockLevel::AtLimit;
  const double stock = xkcl.AsDouble();
  // A missing limit never raises an alert; the other limit is still tested.
  const bool under = Comparable(kcxx) && stock < kcxx.AsDouble();
  const bool over = Comparable(kcsx) && stock > kcsx.AsDouble();
  if (under) return TStockLevel::Under;
  if (over) return TStockLevel::Over;
  // With limits 10 and 50, a stock of 9 is Under, 10 is AtLimit, 30 is Inside and 51 is Over. With
  // either limit missing, 30 is AtLimit.
  const bool inside = Comparable(kcxx) && Comparable(kcsx) && stock > kcxx.AsDouble() && stock < kcsx.AsDouble();
  return inside ? TStockLevel::Inside : TStockLevel::AtLimit;
}

TColor StockLevelColor(TStockLevel level, TColor fallback) {
  switch (level) {
    case TStockLevel::Under: return clRed;
    case TStockLevel::Over: return clBlue;
    default: return fallback;
  }
}

void OpenStockAlerts(TAlertChoice choice, const QString& category) {
  // An empty category adds no condition at all, since even a pattern matching every text would
  // drop goods whose hplbmc is null. The parameter exists only together with this condition, hence
  // the same test before it is bound.
  const QString categoryCondition =
      category.isEmpty() ? QString() : QStringLiteral(" and hplbmc like :ppattern escape '\\'");
  SetQuerySql(dm->hpzl, QStringLiteral("select * from hpzl where ") + AlertCondition(choice) + categoryCondition +
                            QStringLiteral(" order by hplbmc"));
  if (!category.isEmpty()) dm->hpzl->ParamByName(QStringLiteral("ppattern"))->SetValue(PrefixPattern(category));
  dm->hpzl->Open();
}
