#include "app/masterdata/goods_item.h"

#include "app/data_module/data_module.h"
#include "app/data_module/transaction.h"
#include "app/home/home_page.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"

namespace {

void WriteEntry(TDataSet* goods, const TGoodsEntry& entry, bool addMode) {
  auto text = [goods](const char* column, const QString& value) {
    goods->FieldByName(QLatin1String(column))->SetAsString(Trim(value));
  };
  auto number = [goods](const char* column, double value) {
    goods->FieldByName(QLatin1String(column))->SetAsFloat(value);
  };
  text("hpbm", entry.hpbm);
  text("hplbmc", entry.hplbmc);
  text("hpgg", entry.hpgg);
  text("pysm", entry.pysm);
  text("hptm", entry.hptm);
  text("jldw", entry.jldw);
  text("bz", entry.bz);
  number("ckrkj", entry.ckrkj);
  number("ckckj", entry.ckckj);
  number("kcsx", entry.kcsx);
  number("kcxx", entry.kcxx);
  number("sjcbj", entry.sjcbj);
  // Stock on hand moves with the stock documents once the item exists.
  if (addMode) number("xkcl", entry.xkcl);
  goods->FieldByName(QStringLiteral("sftx"))->SetAsBoolean(entry.sftx);
}

}  // namespace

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

void DeleteCurrentGoods() {
  TADOQuery* goods = dm->hpzl;
  if (!goods->Active() || goods->IsEmpty()) return;
  RunInTransaction([goods] { goods->Delete(); });
  goods->Close();
  goods->Open();
}
