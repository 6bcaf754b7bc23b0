/*
 * Finds goods in hpzl by category, pinyin or bar code. Lookups that return items run on the
 * scratch query and copy each row out, so the list shown from the data module's goods query is not
 * disturbed. The Open functions instead replace that query's statement, and with it the rows of
 * whatever shows it. Both paths share the statements for an exact code, so they match in the same
 * way.
 */
#include "app/stock/goods_lookup.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/data/sql_quoting.h"
#include "platform/rtl/string_utils.h"

namespace {

QString GoodsWithCodeSql(TGoodsCode code) {
  return code == TGoodsCode::BarCode ? QStringLiteral("select * from hpzl where hptm=:pvalue order by hpid")
                                     : QStringLiteral("select * from hpzl where pysm=:pvalue order by hpid");
}

void OpenWithValue(TADOQuery* query, const QString& sql, const QString& name, const QString& value) {
  SetQuerySql(query, sql);
  query->ParamByName(name)->SetValue(value);
  query->Open();
}

void OpenGoods(const QString& sql, const QString& pattern) {
  OpenWithValue(dm->hpzl, sql, QStringLiteral("ppattern"), pattern);
}

}  // namespace

// The escaped text matches literally and only the added % is a wildcard. A statement using the
// pattern must declare the backslash as its escape character.
QString PrefixPattern(const QString& text) { return LikeLiteral(text) + u'%'; }

std::vector<TGoodsItem> FindGoodsByCode(TGoodsCode code, const QString& text) {
  const QString value = Trim(text);
  // Returns before the query runs, since an empty value would match goods stored with an empty
  // code.
  if (value.isEmpty()) return {};
  TADOQuery* query = dm->cxtmp;
  OpenWithValue(query, GoodsWithCodeSql(code), QStringLiteral("pvalue"), value);
  std::vector<TGoodsItem> items;
  for (; !query->Eof(); query->Next()) items.push_back(GoodsItemOfRow(query));
  query->Close();
  return items;
}

TGoodsItem GoodsItemOfRow(TDataSet* goods) {
  auto field = [goods](const char* name) { return goods->FieldByName(QLatin1String(name)); };
  // The values fill TGoodsItem by position, so their order must follow the order of its members.
  return {field("hpid")->AsLargeInt(), field("hplbmc")->AsString(), field("hpgg")->AsString(),
          field("pysm")->AsString(),   field("hptm")->AsString(),   field("jldw")->AsString(),
          field("xkcl")->AsFloat(),    field("sjcbj")->AsFloat(),   field("ckrkj")->AsFloat()};
}

void OpenGoodsOfCategory(const QString& category) {
  // The plain statement also lists goods whose category is null, which a like '%' would drop.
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

void OpenGoodsWithCode(TGoodsCode code, const QString& text) {
  OpenWithValue(dm->hpzl, GoodsWithCodeSql(code), QStringLiteral("pvalue"), Trim(text));
}
