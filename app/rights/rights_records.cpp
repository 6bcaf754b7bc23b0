/*
 * Guards the group and user rows against bad posts and deletes. The post checks hang on a data
 * set's BeforePost event: they trim the typed text in the record, then cancel the row and raise
 * EAccountRefused if it may not be stored. The delete functions return the refusal's text instead,
 * and an empty result means nothing was refused. Each delete refusal is a function of the group
 * number alone, so the dialog can ask it before its question and DeleteCheckedRow can ask it again
 * inside the transaction.
 */
#include "app/rights/rights_records.h"

#include "app/data_module/checked_deletes.h"
#include "app/data_module/data_module.h"
#include "app/masterdata/record_uses.h"
#include "app/rights/rights.h"
#include "platform/data/ado_connection.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/echoed_value.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"

#include <functional>

namespace {

QString GroupOfRow(const TDataSet* rows) { return Trim(rows->FieldByName(QStringLiteral("zh"))->AsString()); }

TSqlParams GroupParams(const QString& group) { return {{QStringLiteral("pzh"), Variant(group)}}; }

// Deletes the current row of rows after refusalOf(its group) found nothing,
// doing alsoDelete(group) first, all in one checked transaction.
std::optional<QString> DeleteCheckedRow(TDataSet* rows,
                                        const std::function<std::optional<QString>(const QString&)>& refusalOf,
                                        const std::function<void(const QString&)>& alsoDelete) {
  // Without a current row nothing is deleted, yet the result is the same as after a delete.
  if (!rows->Active() || rows->IsEmpty()) return std::nullopt;
  std::optional<QString> refusal;
  RunCheckedDelete([&] {
    const QString group = GroupOfRow(rows);
    refusal = refusalOf(group);
    // This leaves only the lambda: no row is touched, and the refusal reaches the caller through
    // the captured variable.
    if (refusal) return;
    alsoDelete(group);
    rows->Delete();
  });
  return refusal;
}

// Uses the data module's connection, so within SaveUser's transaction it already counts the row as
// just posted.
int AdministratorCount() {
  SqliteStatement administrators(dm->gdzccon->Database(),
                                 QStringLiteral("select count(*) from qx_yh where trim(zh)=:pzh"));
  administrators.Bind(GroupParams(AdministratorGroup()));
  return administrators.Step() ? administrators.ColumnValue(0).AsInteger() : 0;
}

// The row's field, its text trimmed in the record: the login and the rights
// find groups and users by their trimmed text.
TField* TrimmedField(TDataSet* rows, const char* name) {
  TField* field = rows->FieldByName(QLatin1String(name));
  field->SetAsString(Trim(field->AsString()));
  return field;
}

// A new row's text, or one changed beyond blanks and letter case.
bool NewText(const TDataSet* rows, const TField* field) {
  // Stored "ab " retyped as "AB" is not new. Without this test an unchanged row would find itself
  // in the table and be refused as a duplicate.
  return rows->State() == dsInsert || !SameText(Trim(VarToStr(field->OldValue())), field->AsString());
}

// The field's text as a row of the table stores it (trimmed), when one bears it.
std::optional<QString> Bearer(const QString& table, const TField* field) {
  return StoredName(dm->gdzccon, table, field->FieldName(), field->AsString());
}

// The reason must be complete before the call, because Cancel discards the typed text it may
// quote.
[[noreturn]] void RefusePost(TDataSet* rows, const QString& reason) {
  rows->Cancel();
  throw EAccountRefused(reason);
}

// Refuses a blank text, and a new one another row bears.
void CheckOwnText(TDataSet* rows, const TField* field, const QString& table, const QString& empty,
                  const QString& taken) {
  if (field->AsString().isEmpty()) RefusePost(rows, empty);
  if (!NewText(rows, field)) return;
  if (const std::optional<QString> bearer = Bearer(table, field)) RefusePost(rows, taken.arg(EchoedValue(*bearer)));
}

}  // namespace

void CheckGroupPosts(TDataSet* groups) {
  groups->BeforePost = [](TDataSet* rows) {
    const QString empty = QStringLiteral("组号和组名称不能为空，请输入！");
    if (TrimmedField(rows, "mc")->AsString().isEmpty()) RefusePost(rows, empty);
    CheckOwnText(rows, TrimmedField(rows, "zh"), QStringLiteral("qx_zhms"), empty, QStringLiteral("已有组号“%1”"));
  };
}

void CheckUserPosts(TDataSet* users) {
  users->BeforePost = [](TDataSet* rows) {
    const QString empty = QStringLiteral("用户名和隶属组号不能为空，请输入！");
    const TField* group = TrimmedField(rows, "zh");
    if (group->AsString().isEmpty()) RefusePost(rows, empty);
    // Only a changed group has to exist, so a user whose stored group is gone can still be saved
    // with it.
    if (NewText(rows, group) && !Bearer(QStringLiteral("qx_zhms"), group))
      RefusePost(rows, QStringLiteral("隶属组号“%1”不存在").arg(EchoedValue(group->AsString())));
    CheckOwnText(rows, TrimmedField(rows, "yhname"), QStringLiteral("qx_yh"), empty, QStringLiteral("已有用户“%1”"));
  };
}

std::optional<QString> GroupDeleteRefusal(const QString& group) {
  if (Trim(group) == AdministratorGroup()) return QStringLiteral("此组号为系统保留，不得删除！");
  return std::nullopt;
}

std::optional<QString> UserDeleteRefusal(const QString& group) {
  // Asked before the delete, so the row itself still counts: with two administrators one may go,
  // with one the delete is refused.
  if (Trim(group) != AdministratorGroup() || AdministratorCount() > 1) return std::nullopt;
  return QStringLiteral("至少保留一位系统管理员，不得删除！");
}

std::optional<QString> AdministratorsLeftRefusal() {
  // Asked after the post, so one remaining administrator is enough; moving the only one to another
  // group gives 0 and is refused.
  if (AdministratorCount() > 0) return std::nullopt;
  return QStringLiteral("至少保留一位系统管理员，不得修改其组号！");
}

std::optional<QString> DeleteCurrentGroup(TDataSet* groups) {
  return DeleteCheckedRow(groups, GroupDeleteRefusal, [](const QString& group) {
    dm->gdzccon->Execute(QStringLiteral("delete from qx_yh where trim(zh)=:pzh"), GroupParams(group));
  });
}

std::optional<QString> DeleteCurrentUser(TDataSet* users) {
  return DeleteCheckedRow(users, UserDeleteRefusal, [](const QString&) {});
}
