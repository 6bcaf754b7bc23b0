#include "app/masterdata/goods_item.h"

#include "app/data_module/data_module.h"
#include "app/data_module/transaction.h"
#include "app/home/home_page.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"

#include <utility>
#include <vector>

namespace {

void WriteEntry(TDataSet* goods, const TGoodsEntry& entry, bool addMode) {
  const std::pair<const char*, QString> texts[] = {
      {"hpbm", entry.hpbm}, {"hplbmc", entry.hplbmc}, {"hpgg", entry.hpgg}, {"pysm", entry.pysm},
      {"hptm", entry.hptm}, {"jldw", entry.jldw},     {"bz", entry.bz}};
  for (const auto& [column, value] : texts) goods->FieldByName(QLatin1String(column))->SetAsString(Trim(value));
  std::vector<std::pair<const char*, double>> numbers = {
      {"ckrkj", entry.ckrkj}, {"ckckj", entry.ckckj}, {"kcsx", entry.kcsx}, {"kcxx", entry.kcxx}, {"sjcbj", entry.sjcbj}};
  // Stock on hand moves with the stock documents once the item exists.
  if (addMode) numbers.emplace_back("xkcl", entry.xkcl);
  for (const auto& [column, value] : numbers) goods->FieldByName(QLatin1String(column))->SetAsFloat(value);
  goods->FieldByName(QStringLiteral("sftx"))->SetAsBoolean(entry.sftx);
}

}  // namespace

std::optional<TCategoryDefaults> CategoryDefaults(const QString& category) {
  const QString name = Trim(category);
  if (name.isEmpty()) return std::nullopt;
  TADOQuery* query = dm->cxtmp;
  SetQuerySql(query, QStringLiteral("select mrdw,mrsx,mrxx from zd_hplb where mc=:pmc"));
  query->ParamByName(QStringLiteral("pmc"))->SetValue(name);
  query->Open();
  std::optional<TCategoryDefaults> defaults;
  if (!query->IsEmpty())
    defaults = TCategoryDefaults{query->FieldByName(QStringLiteral("mrdw"))->AsString(),
                                 query->FieldByName(QStringLiteral("mrsx"))->AsFloat(),
                                 query->FieldByName(QStringLiteral("mrxx"))->AsFloat()};
  query->Close();
  return defaults;
}

QString GoodsPinyin(const QString& name) { return Tdm::PinyinInitials(Trim(name)); }

std::optional<TMasterDataMessage> CheckGoodsEntry(const TGoodsEntry& entry) {
  // A name of blanks would be stored as an empty name.
  if (Trim(entry.hpgg).isEmpty()) return TMasterDataMessage::GoodsNameMissing;
  return std::nullopt;
}

TMasterDataMessage SaveGoodsEntry(const TGoodsEntry& entry, bool addMode) {
  if (const std::optional<TMasterDataMessage> refusal = CheckGoodsEntry(entry)) return *refusal;
  TADOQuery* goods = dm->hpzl;
  try {
    RunInTransaction([&] {
      if (goods->State() != dsEdit && goods->State() != dsInsert) {
        if (addMode) goods->Append();
        else goods->Edit();
      }
      WriteEntry(goods, entry, addMode);
      goods->Post();
      RefreshHomeStatistics();
    });
  } catch (const Exception&) {
    return TMasterDataMessage::GoodsSaveFailed;
  }
  return TMasterDataMessage::DataSaved;
}
