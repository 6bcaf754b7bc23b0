#include "app/masterdata/record_uses.h"

#include "app/data_module/data_module.h"
#include "app/masterdata/masterdata_messages.h"
#include "platform/data/ado_connection.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"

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
};

}  // namespace

std::optional<QString> RecordInUse(TMasterRecord record, const TSqlParams& keys) {
  for (const TUse& use : kUses) {
    if (use.record != record) continue;
    SqliteStatement statement(dm->gdzccon->Database(), QLatin1String(use.sql));
    statement.Bind(keys);
    if (statement.Step()) return MasterDataMessage(use.message).arg(Trim(statement.ColumnValue(0).AsString()));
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
