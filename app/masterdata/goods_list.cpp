/*
 * Points the shared query hpzl at all goods or at one category prefix and opens it. CloseGoodsList
 * restores the unfiltered statement without reopening, so the next user of the query does not
 * inherit the filter.
 */
#include "app/masterdata/goods_list.h"

#include "app/data_module/data_module.h"
#include "app/stock/goods_lookup.h"
#include "platform/data/ado_query.h"
#include "platform/data/parameters.h"

namespace {

const QString kAllGoods = QStringLiteral("select * from hpzl order by hplbmc");

}  // namespace

void OpenGoodsList(const QString& category) {
  if (category.isEmpty()) {
    SetQuerySql(dm->hpzl, kAllGoods);
  } else {
    SetQuerySql(dm->hpzl, QStringLiteral("select * from hpzl where hplbmc like :ppattern escape '\\' order by hplbmc"));
    dm->hpzl->ParamByName(QStringLiteral("ppattern"))->SetValue(PrefixPattern(category));
  }
  dm->hpzl->Open();
}

void CloseGoodsList() { SetQuerySql(dm->hpzl, kAllGoods); }
