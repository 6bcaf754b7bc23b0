#include "app/masterdata/record_uses.h"

#include "app/data_module/amount_limit.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/data_module/typed_number.h"
#include "app/masterdata/masterdata_messages.h"
#include "platform/data/ado_connection.h"
#include "platform/data/data_set.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/sql_quoting.h"
#include "platform/rtl/echoed_value.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"

#include <QtCore/QStringList>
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
    // Names compare as the name rule compares them: a padded or differently
    // cased stored name still names the record.
    {TMasterRecord::Supplier, "select djbh from ywdj where trim(gycs)=:mc collate nocase",
     TMasterDataMessage::SupplierInStockIn},
    {TMasterRecord::Staff, "select djbh from ywdj where trim(lyry)=:zg_xm collate nocase",
     TMasterDataMessage::StaffReceivesGoods},
    {TMasterRecord::Staff, "select djbh from ywdj where trim(zdry)=:zg_xm collate nocase or trim(zdry)=:zg_no",
     TMasterDataMessage::StaffMadeDocument},
    {TMasterRecord::Staff, "select yhname from qx_yh where yhname=:zg_no", TMasterDataMessage::StaffIsUser},
    {TMasterRecord::Department, "select zg_xm from zd_zg where substr(bm_no,1,length(:bm_no))=:bm_no",
     TMasterDataMessage::DepartmentHasStaff},
    // A name another department keeps still names an existing department (a
    // null name would make "not in" unknown, hiding every use).
    {TMasterRecord::Department,
     "select djbh from ywdj where djlx='e' and trim(lybm) collate nocase in "
     "(select trim(bm_mc) from zd_bm where substr(bm_no,1,length(:bm_no))=:bm_no) and trim(lybm) collate nocase not in "
     "(select trim(bm_mc) from zd_bm where substr(bm_no,1,length(:bm_no))<>:bm_no and bm_mc is not null)",
     TMasterDataMessage::DepartmentReceivesGoods},
    {TMasterRecord::Category, "select hpgg from hpzl where trim(hplbmc)=:mc collate nocase",
     TMasterDataMessage::CategoryHasGoods},
    {TMasterRecord::Category, "select djbh from hpcrkdj where trim(hplbmc)=:mc collate nocase",
     TMasterDataMessage::CategoryInDocument},
    // Stock on hand would vanish with its item (counted in by stocktaking,
    // it need not show in any document line). Quantities show with four
    // decimals: what sums of them leave below that is no stock.
    {TMasterRecord::Goods,
     "select round(xkcl,4), ifnull(trim(jldw),'') from hpzl where hpid=:hpid and abs(xkcl)>=0.00005",
     TMasterDataMessage::GoodsInStock},
    {TMasterRecord::Unit, "select hpgg from hpzl where trim(jldw)=:mc collate nocase", TMasterDataMessage::UnitOfGoods},
    {TMasterRecord::Unit, "select djbh from hpcrkdj where trim(jldw)=:mc collate nocase",
     TMasterDataMessage::UnitInDocument},
    {TMasterRecord::Unit, "select djbh from hpcrkdj_tmp where trim(jldw)=:mc collate nocase",
     TMasterDataMessage::UnitBeingEntered},
    {TMasterRecord::Unit, "select mc from zd_hplb where trim(mrdw)=:mc collate nocase",
     TMasterDataMessage::UnitOfCategory},
    {TMasterRecord::Position, "select zg_xm from zd_zg where trim(zg_zw)=:mc collate nocase",
     TMasterDataMessage::PositionHasStaff},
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
    for (int c = 0; c < statement.ColumnCount(); ++c) place += Trim(VarToStr(statement.ColumnValue(c)));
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
      {"zd_gys",
       "mc",
       nullptr,
       TMasterDataMessage::SupplierNameTaken,
       {{"update ywdj set gycs=:new where trim(gycs)=:old collate nocase"}}},
      {"zd_hplb",
       "mc",
       nullptr,
       TMasterDataMessage::CategoryNameTaken,
       {{"update hpzl set hplbmc=:new where trim(hplbmc)=:old collate nocase"},
        {"update hpcrkdj set hplbmc=:new where trim(hplbmc)=:old collate nocase"},
        {"update hpcrkdj_tmp set hplbmc=:new where trim(hplbmc)=:old collate nocase"}}},
      {"zd_jldw",
       "mc",
       nullptr,
       TMasterDataMessage::UnitNameTaken,
       {{"update hpzl set jldw=:new where trim(jldw)=:old collate nocase"},
        {"update hpcrkdj set jldw=:new where trim(jldw)=:old collate nocase"},
        {"update hpcrkdj_tmp set jldw=:new where trim(jldw)=:old collate nocase"},
        {"update zd_hplb set mrdw=:new where trim(mrdw)=:old collate nocase"}}},
      {"zd_zgzw",
       "mc",
       nullptr,
       TMasterDataMessage::PositionNameTaken,
       {{"update zd_zg set zg_zw=:new where trim(zg_zw)=:old collate nocase"}}},
      {"zd_bm",
       "bm_mc",
       "bm_no",
       TMasterDataMessage::DepartmentNameTaken,
       {{"update zd_zg set bm_mc=:new where bm_no=:bm_no", false},
        {"update ywdj set lybm=:new where trim(lybm)=:old collate nocase"}}},
      {"zd_zg",
       "zg_xm",
       "zg_no",
       TMasterDataMessage::StaffNameTaken,
       {{"update ywdj set lyry=:new where trim(lyry)=:old collate nocase"},
        {"update ywdj set zdry=:new where trim(zdry)=:old collate nocase"}}},
  };
  return records;
}

Variant ColumnValue(const TSqlParams& values, const char* column) {
  for (const auto& [name, value] : values)
    if (name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return value;
  return Variant();
}

QString TrimmedText(const TSqlParams& values, const char* column) {
  return Trim(VarToStr(ColumnValue(values, column)));  // a cleared name is null
}

// The write gives the column a text it did not hold (a new row: any text).
bool TextWritten(const TRowWrite& write, const char* column) {
  return write.kind == ukInsert ||
         VarToStr(ColumnValue(write.newValues, column)) != VarToStr(ColumnValue(write.oldValues, column));
}

// The stored names (trimmed) of at most limit rows of the table bearing the
// name in the column, compared trimmed and letter case ignored: written as
// the schema's name indexes are (schema.cpp), so that one serves.
QStringList NameBearers(TADOConnection* connection, const QString& table, const QString& column, const QString& name,
                        int limit) {
  SqliteStatement statement(connection->Database(),
                            QStringLiteral("select trim(%2) from %1 where trim(%2)=:name collate nocase limit %3")
                                .arg(QuoteSqlIdentifier(table), QuoteSqlIdentifier(column))
                                .arg(limit));
  statement.Bind(QStringLiteral("name"), Variant(Trim(name)));
  QStringList names;
  while (statement.Step()) names << VarToStr(statement.ColumnValue(0));
  return names;
}

// Writes value into the column of the written row itself.
void StoreInRow(TADOConnection* connection, const TRowWrite& write, const char* column, const QString& value) {
  if (VarIsEmpty(write.rowId)) return;  // a data set without rowids: the row keeps the text as written
  connection->Execute(QStringLiteral("update %1 set %2=:value where rowid=:rowid")
                          .arg(QuoteSqlIdentifier(write.table), QuoteSqlIdentifier(QLatin1String(column))),
                      {{QStringLiteral("value"), Variant(value)}, {QStringLiteral("rowid"), write.rowId}});
}

// A column that names a record of a list: goods name their category and
// unit, a category its default unit, staff their position and department.
struct TNameReference {
  const char* table;
  const char* column;
  const char* listTable;
  const char* listColumn;
  const char* field;  // as the refusal names it
};

const TNameReference kNameReferences[] = {
    {"hpzl", "hplbmc", "zd_hplb", "mc", "货品类别"}, {"hpzl", "jldw", "zd_jldw", "mc", "计量单位"},
    {"zd_hplb", "mrdw", "zd_jldw", "mc", "默认单位"}, {"zd_zg", "zg_zw", "zd_zgzw", "mc", "职务"},
    {"zd_zg", "bm_mc", "zd_bm", "bm_mc", "部门"},
};

// A name written into such a column is one the list holds, stored as the
// list spells it; an empty one stays allowed, and a row whose name did not
// change is left as it is (an older database may hold names no list has).
void StoreNamesAsListed(TADOConnection* connection, const TRowWrite& write) {
  for (const TNameReference& reference : kNameReferences) {
    if (write.table.compare(QLatin1String(reference.table), Qt::CaseInsensitive) != 0) continue;
    const QString written = VarToStr(ColumnValue(write.newValues, reference.column));
    if (!TextWritten(write, reference.column) || Trim(written).isEmpty()) continue;
    const QStringList listed = NameBearers(connection, QLatin1String(reference.listTable),
                                           QLatin1String(reference.listColumn), written, 1);
    if (listed.isEmpty())
      throw ERecordRefused(MasterDataMessage(TMasterDataMessage::NameUnknown)
                               .arg(QString::fromUtf8(reference.field), EchoedValue(Trim(written))));
    if (listed.front() != written) StoreInRow(connection, write, reference.column, listed.front());
  }
}

// A number a goods item or category stores, as a refusal names it; limits
// and stock count pieces.
struct TCappedNumber {
  const char* table;
  const char* column;
  const char* field;
  bool pieces = false;
};

const TCappedNumber kCappedNumbers[] = {
    {"hpzl", "ckrkj", "参考入库价"},       {"hpzl", "ckckj", "参考出库价"},
    {"hpzl", "kcsx", "库存上限", true},    {"hpzl", "kcxx", "库存下限", true},
    {"hpzl", "xkcl", "现库存量", true},    {"hpzl", "sjcbj", "实际成本价"},
    {"zd_hplb", "mrsx", "默认上限", true}, {"zd_hplb", "mrxx", "默认下限", true},
};

bool IsTableOf(const TCappedNumber& capped, const QString& table) {
  return table.compare(QLatin1String(capped.table), Qt::CaseInsensitive) == 0;
}

// A number written into such a column keeps to kLargestAmount, and a count
// is whole, whichever window wrote it; a value the row held before stays as
// it is (an older version stored fractions).
void CheckCappedNumbers(const TRowWrite& write) {
  for (const TCappedNumber& capped : kCappedNumbers) {
    if (!IsTableOf(capped, write.table)) continue;
    const Variant value = ColumnValue(write.newValues, capped.column);
    if (!TextWritten(write, capped.column) || VarIsNull(value) || VarIsEmpty(value)) continue;
    const double number = value.AsDouble();
    if (const std::optional<TMasterDataMessage> refusal = CappedNumberRefusal(number, capped.pieces))
      throw ERecordRefused(MasterDataMessage(*refusal).arg(QString::fromUtf8(capped.field), TypedValueText(number)));
  }
}

// A new or changed name of the record itself is stored trimmed and borne by
// no other record; a rename is carried to the rows that name the record.
void CheckOwnName(TADOConnection* connection, const TRowWrite& write, const TNamedRecord& record) {
  if (write.kind == ukModify && record.codeColumn &&
      TrimmedText(write.oldValues, record.codeColumn) != TrimmedText(write.newValues, record.codeColumn))
    throw EDatabaseError(QStringLiteral("The code %1 of a stored row of %2 cannot change")
                             .arg(QLatin1String(record.codeColumn), write.table));
  const QString oldName = TrimmedText(write.oldValues, record.nameColumn);
  const QString newName = TrimmedText(write.newValues, record.nameColumn);
  if (TextWritten(write, record.nameColumn) && VarToStr(ColumnValue(write.newValues, record.nameColumn)) != newName)
    StoreInRow(connection, write, record.nameColumn, newName);
  if (oldName == newName) return;
  const QString table = QLatin1String(record.table);
  const QString column = QLatin1String(record.nameColumn);
  // The row is written already: one bearer is the row itself; the refusal
  // names the other as it is stored.
  if (!newName.isEmpty()) {
    const QStringList bearers = NameBearers(connection, table, column, newName, 2);
    if (bearers.size() > 1)
      throw ERecordRefused(MasterDataMessage(record.nameTaken).arg(bearers[0] != newName ? bearers[0] : bearers[1]));
  }
  if (write.kind != ukModify) return;
  // A change of letter case alone leaves the name borne by this very row.
  const bool nameFreed = SameText(oldName, newName) || !NameBorne(connection, table, column, oldName);
  TSqlParams params = write.newValues;
  params.emplace_back(QStringLiteral("new"), Variant(newName));
  params.emplace_back(QStringLiteral("old"), Variant(oldName));
  for (const TNameUse& use : record.uses)
    if (nameFreed || !use.byNameAlone) connection->Execute(QLatin1String(use.sql), params);
}

}  // namespace

std::optional<TMasterDataMessage> CappedNumberRefusal(double number, bool pieces, bool typedFraction) {
  if (!WithinAmountLimit(number)) return TMasterDataMessage::AmountTooLarge;
  if (pieces && (typedFraction || !IsWholeNumber(number))) return TMasterDataMessage::CountNotWhole;
  return std::nullopt;
}

void CheckCappedNumbersAsTyped(TDataSet* rows, const QString& table) {
  for (const TCappedNumber& capped : kCappedNumbers) {
    TField* field = IsTableOf(capped, table) ? rows->FindField(QLatin1String(capped.column)) : nullptr;
    if (!field) continue;
    const auto refusal = [&capped](double number, bool fraction, const QString& named) -> std::optional<QString> {
      const std::optional<TMasterDataMessage> refused = CappedNumberRefusal(number, capped.pieces, fraction);
      if (!refused) return std::nullopt;
      return MasterDataMessage(*refused).arg(QString::fromUtf8(capped.field), named);
    };
    field->OnSetText = [refusal](TField* typedInto, const QString& text) {
      SetCheckedNumberText(typedInto, text, refusal);
    };
  }
}

std::optional<QString> StoredName(TADOConnection* connection, const QString& table, const QString& column,
                                  const QString& name) {
  const QStringList bearers = NameBearers(connection, table, column, name, 1);
  return bearers.isEmpty() ? std::nullopt : std::optional<QString>(bearers.front());
}

bool NameBorne(TADOConnection* connection, const QString& table, const QString& column, const QString& name) {
  return StoredName(connection, table, column, name).has_value();
}

void AfterRecordWrite(TADOConnection* connection, const TRowWrite& write) {
  if (write.kind == ukDelete) return;
  CheckCappedNumbers(write);
  StoreNamesAsListed(connection, write);
  for (const TNamedRecord& record : NamedRecords())
    if (write.table.compare(QLatin1String(record.table), Qt::CaseInsensitive) == 0)
      CheckOwnName(connection, write, record);
}
