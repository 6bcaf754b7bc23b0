#include "app/stock/goods_lookup.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/data/sql_quoting.h"
#include "platform/rtl/string_utils.h"

namespace {

std::optional<TGoodsItem> FindGoods(const QString& column, const QString& text) {
  const QString value = Trim(text);
  if (value.isEmpty()) return std::nullopt;
  TADOQuery* query = dm->cxtmp;
  SetQuerySql(query, QStringLiteral("select * from hpzl where %1=:pvalue order by hpid").arg(column));
  query->ParamByName(QStringLiteral("pvalue"))->SetValue(value);
  query->Open();
  std::optional<TGoodsItem> item;
  if (!query->IsEmpty()) {
    auto field = [query](const char* name) { return query->FieldByName(QLatin1String(name)); };
    item = TGoodsItem{field("hpid")->AsLargeInt(), field("hplbmc")->AsString(), field("hpgg")->AsString(),
                      field("pysm")->AsString(),   field("hptm")->AsString(),   field("jldw")->AsString(),
                      field("xkcl")->AsFloat(),    field("sjcbj")->AsFloat(),   field("ckrkj")->AsFloat()};
  }
  query->Close();
  return item;
}

void OpenGoods(const QString& sql, const QString& pattern) {
  SetQuerySql(dm->hpzl, sql);
  dm->hpzl->ParamByName(QStringLiteral("ppattern"))->SetValue(pattern);
  dm->hpzl->Open();
}

}  // namespace

QString PrefixPattern(const QString& text) { return LikeLiteral(text) + u'%'; }

std::optional<TGoodsItem> FindGoodsByBarCode(const QString& code) { return FindGoods(QStringLiteral("hptm"), code); }
std::optional<TGoodsItem> FindGoodsByPinyin(const QString& code) { return FindGoods(QStringLiteral("pysm"), code); }
std::optional<TGoodsItem> FindGoodsByName(const QString& name) { return FindGoods(QStringLiteral("hpgg"), name); }

void OpenGoodsOfCategory(const QString& category) {
  if (category.isEmpty()) {
    SetQuerySql(dm->hpzl, QStringLiteral("select * from hpzl"));
    dm->hpzl->Open();
    return;
  }
  OpenGoods(QStringLiteral("select * from hpzl where hplbmc like :ppattern escape '\\'"), PrefixPattern(category));
}

void OpenGoodsByPinyin(const QString& typed) {
  OpenGoods(QStringLiteral("select * from hpzl where pysm like :ppattern escape '\\'"), PrefixPattern(Trim(typed)));
}
