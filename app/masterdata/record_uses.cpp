#include "app/masterdata/record_uses.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/masterdata/masterdata_messages.h"
#include "platform/data/ado_connection.h"
#include "platform/data/data_set.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/sql_quoting.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"

#include <vector>

namespace {

// One place a record is used: a statement whose first row names the use,
// with parameters named after the record's columns.
struct TUse {
  TMasterRecord record;
  const char* sql;
  TMasterDataMessage message;
};

const TUse kUses[] = {
    {TMasterRecord::Goods, "select djbh from hpcrkdj where djlx='i' and hpid=:hpid", TMasterDataMessage::GoodsInStockIn},
    {TMasterRecord::Goods, "select djbh from hpcrkdj where djlx='e' and hpid=:hpid", TMasterDataMessage::GoodsInStockOut},
    {TMasterRecord::Goods, "select djbh from hpcrkdj_tmp where hpid=:hpid", TMasterDataMessage::GoodsBeingEntered},
    {TMasterRecord::Supplier, "select djbh from ywdj where gycs=:mc", TMasterDataMessage::SupplierInStockIn},
    {TMasterRecord::Staff, "select djbh from ywdj where lyry=:zg_xm", TMasterDataMessage::StaffReceivesGoods},
    {TMasterRecord::Staff, "select djbh from ywdj where zdry=:zg_xm or zdry=:zg_no", TMasterDataMessage::StaffMadeDocument},
    {TMasterRecord::Staff, "select yhname from qx_yh where yhname=:zg_no", TMasterDataMessage::StaffIsUser},
    {TMasterRecord::Department, "select zg_xm from zd_zg where substr(bm_no,1,length(:bm_no))=:bm_no",
     TMasterDataMessage::DepartmentHasStaff},
    // A name another department keeps still names an existing department (a
    // null name would make "not in" unknown, hiding every use).
    {TMasterRecord::Department,
     "select djbh from ywdj where djlx='e' and lybm in "
     "(select trim(bm_mc) from zd_bm where substr(bm_no,1,length(:bm_no))=:bm_no) and lybm not in "
     "(select trim(bm_mc) from zd_bm where substr(bm_no,1,length(:bm_no))<>:bm_no and bm_mc is not null)",
     TMasterDataMessage::DepartmentReceivesGoods},
    {TMasterRecord::Category, "select hpgg from hpzl where hplbmc=:mc", TMasterDataMessage::CategoryHasGoods},
    {TMasterRecord::Category, "select djbh from hpcrkdj where hplbmc=:mc", TMasterDataMessage::CategoryInDocument},
    // Stock on hand would vanish with its item (counted in by stocktaking,
    // it need not show in any document line). Quantities show with four
    // decimals: what sums of them leave below that is no stock.
    {TMasterRecord::Goods,
     "select round(xkcl,4), ifnull(trim(jldw),'') from hpzl where hpid=:hpid and abs(xkcl)>=0.00005",
     TMasterDataMessage::GoodsInStock},
    {TMasterRecord::Unit, "select hpgg from hpzl where jldw=:mc", TMasterDataMessage::UnitOfGoods},
    {TMasterRecord::Unit, "select djbh from hpcrkdj where jldw=:mc", TMasterDataMessage::UnitInDocument},
    {TMasterRecord::Unit, "select djbh from hpcrkdj_tmp where jldw=:mc", TMasterDataMessage::UnitBeingEntered},
    {TMasterRecord::Unit, "select mc from zd_hplb where mrdw=:mc", TMasterDataMessage::UnitOfCategory},
    {TMasterRecord::Position, "select zg_xm from zd_zg where zg_zw=:mc", TMasterDataMessage::PositionHasStaff},
};

}  // namespace

std::optional<QString> RecordInUse(TMasterRecord record, const TSqlParams& keys) {
  for (const TUse& use : kUses) {
    if (use.record != record) continue;
    SqliteStatement statement(dm->gdzccon->Database(), QLatin1String(use.sql));
    statement.Bind(keys);
    if (!statement.Step()) continue;
    // The row's values together make the one place named (a quantity and its unit).
    QString place;
    for (int c = 0; c < statement.ColumnCount(); ++c) place += Trim(statement.ColumnValue(c).AsString());
    return MasterDataMessage(use.message).arg(place);
  }
  return std::nullopt;
}

TSqlParams RowKeys(TDataSet* rows) {
  TSqlParams keys;
  for (const TField* field : *rows->Fields()) {
    if (field->IsBlob()) continue;
    const Variant value = field->Value();
    keys.emplace_back(field->FieldName(), VarIsStr(value) ? Variant(Trim(value.AsString())) : value);
  }
  return keys;
}

namespace {

// One place a record's name is stored: an update statement with the
// parameters new and old (the trimmed names) and the record's own values by
// column name. A use by name alone is skipped while another record keeps
// the old name.
struct TNameUse {
  const char* sql;
  bool byNameAlone = true;
};

struct TNamedRecord {
  const char* table;
  const char* nameColumn;
  const char* codeColumn;  // never changed once stored; none for the code lists
  TMasterDataMessage nameTaken;
  std::vector<TNameUse> uses;
};

const std::vector<TNamedRecord>& NamedRecords() {
  static const std::vector<TNamedRecord> records = {
      {"zd_gys", "mc", nullptr, TMasterDataMessage::SupplierNameTaken, {{"update ywdj set gycs=:new where gycs=:old"}}},
      {"zd_hplb",
       "mc",
       nullptr,
       TMasterDataMessage::CategoryNameTaken,
       {{"update hpzl set hplbmc=:new where hplbmc=:old"},
        {"update hpcrkdj set hplbmc=:new where hplbmc=:old"},
        {"update hpcrkdj_tmp set hplbmc=:new where hplbmc=:old"}}},
      {"zd_jldw",
       "mc",
       nullptr,
       TMasterDataMessage::UnitNameTaken,
       {{"update hpzl set jldw=:new where jldw=:old"},
        {"update hpcrkdj set jldw=:new where jldw=:old"},
        {"update hpcrkdj_tmp set jldw=:new where jldw=:old"},
        {"update zd_hplb set mrdw=:new where mrdw=:old"}}},
      {"zd_zgzw", "mc", nullptr, TMasterDataMessage::PositionNameTaken, {{"update zd_zg set zg_zw=:new where zg_zw=:old"}}},
      {"zd_bm",
       "bm_mc",
       "bm_no",
       TMasterDataMessage::DepartmentNameTaken,
       {{"update zd_zg set bm_mc=:new where bm_no=:bm_no", false}, {"update ywdj set lybm=:new where lybm=:old"}}},
      {"zd_zg",
       "zg_xm",
       "zg_no",
       TMasterDataMessage::StaffNameTaken,
       {{"update ywdj set lyry=:new where lyry=:old"}, {"update ywdj set zdry=:new where zdry=:old"}}},
  };
  return records;
}

Variant ColumnValue(const TSqlParams& values, const char* column) {
  for (const auto& [name, value] : values)
    if (name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return value;
  return Variant();
}

QString TrimmedText(const TSqlParams& values, const char* column) {
  return Trim(ColumnValue(values, column).AsString());
}

}  // namespace

namespace {

// How many rows of the table bear the name in the column, compared trimmed
// and as the database compares text.
int NameBearers(TADOConnection* connection, const QString& table, const QString& column, const QString& name) {
  SqliteStatement statement(connection->Database(),
                            QStringLiteral("select count(*) from %1 where trim(%2)=:name collate nocase")
                                .arg(QuoteSqlIdentifier(table), QuoteSqlIdentifier(column)));
  statement.Bind(QStringLiteral("name"), Variant(Trim(name)));
  statement.Step();
  return static_cast<int>(statement.ColumnValue(0).AsInteger());
}

}  // namespace

bool NameBorne(TADOConnection* connection, const QString& table, const QString& column, const QString& name) {
  return NameBearers(connection, table, column, name) > 0;
}

void AfterRecordWrite(TADOConnection* connection, const TRowWrite& write) {
  if (write.kind == ukDelete) return;
  for (const TNamedRecord& record : NamedRecords()) {
    if (write.table.compare(QLatin1String(record.table), Qt::CaseInsensitive) != 0) continue;
    if (write.kind == ukModify && record.codeColumn &&
        TrimmedText(write.oldValues, record.codeColumn) != TrimmedText(write.newValues, record.codeColumn))
      throw EDatabaseError(QStringLiteral("The code %1 of a stored row of %2 cannot change")
                               .arg(QLatin1String(record.codeColumn), write.table));
    const QString oldName = TrimmedText(write.oldValues, record.nameColumn);
    const QString newName = TrimmedText(write.newValues, record.nameColumn);
    if (oldName == newName) return;
    const QString table = QLatin1String(record.table);
    const QString column = QLatin1String(record.nameColumn);
    // The row is written already: one bearer is the row itself.
    if (!newName.isEmpty() && NameBearers(connection, table, column, newName) > 1)
      throw ERecordRefused(MasterDataMessage(record.nameTaken).arg(newName));
    if (write.kind != ukModify) return;
    // A change of letter case alone leaves the name borne by this very row.
    const bool nameFreed = SameText(oldName, newName) || !NameBorne(connection, table, column, oldName);
    TSqlParams params = write.newValues;
    params.emplace_back(QStringLiteral("new"), Variant(newName));
    params.emplace_back(QStringLiteral("old"), Variant(oldName));
    for (const TNameUse& use : record.uses)
      if (nameFreed || !use.byNameAlone) connection->Execute(QLatin1String(use.sql), params);
    return;
  }
}
