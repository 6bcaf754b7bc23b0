/*
 * Saves one goods item through the shared query hpzl and supplies the values derived for it:
 * category defaults and pinyin code. A save runs check, transaction, field writes, post and then
 * the home statistics, and a failure leaves the pending row for the next attempt to reuse.
 * Category lookups use the shared query cxtmp, while the pinyin repair goes to the SQLite database
 * directly.
 */
#include "app/masterdata/goods_item.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/data_module/transaction.h"
#include "app/home/home_page.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// Expects goods to be in edit or insert state already. Texts are trimmed here, so a name typed as
// " Bolt M6 " is stored as "Bolt M6".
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
  // Both sides are trimmed and nocase folds ASCII letters, so " Tools" finds a stored "tools ". If
  // several rows match, the first one returned is used.
  SetQuerySql(query, QStringLiteral("select mrdw,mrsx,mrxx from zd_hplb where trim(mc)=:pmc collate nocase"));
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

// SQLite's text functions stop at a NUL: the codes are found as bytes and
// mended here. A partial index (schema.cpp) lists the damaged rows, so the
// condition stays word for word its own.
void DropNulFromPinyinCodes() {
  SqliteDatabase& database = dm->gdzccon->Database();
  SqliteStatement damaged(database,
                          QStringLiteral("select hpid,pysm from hpzl where instr(cast(pysm as blob),x'00')>0"));
  std::vector<std::pair<Variant, QString>> mended;  // goods item, code
  // The damaged rows are gathered before the first update, since an update takes its row out of
  // the condition this select is walking. A code of A, NUL, B becomes AB.
  while (damaged.Step())
    mended.emplace_back(damaged.ColumnValue(0), damaged.ColumnValue(1).AsString().remove(QChar(u'\0')));
  SqliteStatement update(database, QStringLiteral("update hpzl set pysm=:pcode where hpid=:phpid"));
  for (const auto& [hpid, code] : mended) {
    update.Bind(QStringLiteral("phpid"), hpid);
    update.Bind(QStringLiteral("pcode"), Variant(code));
    update.Execute();
  }
}

std::optional<TMasterDataMessage> CheckGoodsEntry(const TGoodsEntry& entry) {
  // A name of blanks would be stored as an empty name.
  if (Trim(entry.hpgg).isEmpty()) return TMasterDataMessage::GoodsNameMissing;
  return std::nullopt;
}

TMasterDataMessage SaveGoodsEntry(const TGoodsEntry& entry, bool addMode,
                                  const std::function<void(const Exception&)>& onFailure) {
  // Checked before the transaction, so a missing name leaves hpzl in the state it was in.
  if (const std::optional<TMasterDataMessage> refusal = CheckGoodsEntry(entry)) return *refusal;
  TADOQuery* goods = dm->hpzl;
  try {
    RunInTransaction([&] {
      // After a failed save the row is still pending; it is filled again instead of a second row
      // being appended.
      if (goods->State() != dsEdit && goods->State() != dsInsert) {
        if (addMode) goods->Append();
        else goods->Edit();
      }
      WriteEntry(goods, entry, addMode);
      goods->Post();
    });
  } catch (const ERecordRefused&) {
    throw;  // the window shows its text
  } catch (const Exception& e) {
    if (onFailure) onFailure(e);
    return TMasterDataMessage::GoodsSaveFailed;
  }
  // Runs after the transaction has returned, so a failed or refused save skips it.
  RefreshHomeStatistics();
  return TMasterDataMessage::DataSaved;
}
