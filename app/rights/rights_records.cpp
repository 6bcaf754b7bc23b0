#include "app/rights/rights_records.h"

#include "app/data_module/checked_deletes.h"
#include "app/data_module/data_module.h"
#include "app/masterdata/record_uses.h"
#include "app/rights/rights.h"
#include "platform/data/ado_connection.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_statement.h"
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
  if (!rows->Active() || rows->IsEmpty()) return std::nullopt;
  std::optional<QString> refusal;
  RunCheckedDelete([&] {
    const QString group = GroupOfRow(rows);
    refusal = refusalOf(group);
    if (refusal) return;
    alsoDelete(group);
    rows->Delete();
  });
  return refusal;
}

int AdministratorCount() {
  SqliteStatement administrators(dm->gdzccon->Database(),
                                 QStringLiteral("select count(*) from qx_yh where trim(zh)=:pzh"));
  administrators.Bind(GroupParams(AdministratorGroup()));
  return administrators.Step() ? administrators.ColumnValue(0).AsInteger() : 0;
}

// The number or name as another row of the table stores it, when one bears it.
std::optional<QString> Bearer(const char* table, const char* column, const QString& name) {
  return StoredName(dm->gdzccon, QLatin1String(table), QLatin1String(column), name);
}

}  // namespace

std::optional<QString> NewGroupRefusal(const QString& group) {
  if (const std::optional<QString> taken = Bearer("qx_zhms", "zh", group))
    return QStringLiteral("已有组号“%1”").arg(*taken);
  return std::nullopt;
}

std::optional<QString> UserSaveRefusal(const QString& user, const QString& group, bool newUser) {
  if (!Bearer("qx_zhms", "zh", group)) return QStringLiteral("隶属组号“%1”不存在").arg(Trim(group));
  if (!newUser) return std::nullopt;
  if (const std::optional<QString> taken = Bearer("qx_yh", "yhname", user))
    return QStringLiteral("已有用户“%1”").arg(*taken);
  return std::nullopt;
}

std::optional<QString> GroupDeleteRefusal(const QString& group) {
  if (Trim(group) == AdministratorGroup()) return QStringLiteral("此组号为系统保留，不得删除！");
  return std::nullopt;
}

std::optional<QString> UserDeleteRefusal(const QString& group) {
  if (Trim(group) != AdministratorGroup() || AdministratorCount() > 1) return std::nullopt;
  return QStringLiteral("至少保留一位系统管理员，不得删除！");
}

std::optional<QString> AdministratorsLeftRefusal() {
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
