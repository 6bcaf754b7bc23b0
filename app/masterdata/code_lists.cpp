/*
 * Turns a Tag into a table with its captions and columns, and drives the editor's rows on the
 * shared table object simplejczl. OpenCodeList comes first, as it decides which table a pending
 * row belongs to; the row functions then work on whatever dataset they are handed. A refused row
 * comes back as false after its message, so a caller can stay open, while other database failures
 * leave as exceptions.
 */
#include "app/masterdata/code_lists.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/data_module/transaction.h"
#include "app/masterdata/record_uses.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/sql_quoting.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"

namespace {

constexpr int kNameOnlyWidth = 200;
constexpr int kColumnWidth = 120;

TCodeListColumn Column(const char* field, const char* title, int width = kColumnWidth) {
  return {QLatin1String(field), QString::fromUtf8(title), width};
}

}  // namespace

TCodeList CodeListOfTag(int tag) {
  switch (tag) {
    case 0:
      return {QStringLiteral("zd_jldw"),
              QStringLiteral("基础资料-计量单位"),
              {Column("mc", "项目名称", kNameOnlyWidth)},
              TMasterRecord::Unit};
    case 1:
      return {QStringLiteral("zd_hplb"),
              QStringLiteral("基础资料-货品类别"),
              {Column("mc", "类别名称"), Column("mrdw", "默认单位"), Column("mrsx", "默认上限"), Column("mrxx", "默认下限")},
              TMasterRecord::Category};
    case 3:
      return {QStringLiteral("zd_zgzw"),
              QStringLiteral("基础资料-职工职位"),
              {Column("mc", "项目名称", kNameOnlyWidth)},
              TMasterRecord::Position};
    case 4:
      return {QStringLiteral("zd_gys"),
              QStringLiteral("基础资料-供应商"),
              {Column("mc", "名称"), Column("add", "地址"), Column("lxr", "联系人"), Column("tel", "电话"),
               Column("fax", "传真")},
              TMasterRecord::Supplier};
    default: throw EInvalidArgument(QStringLiteral("No code list %1").arg(tag));
  }
}

// The names are copied out before the query closes, because cxtmp is shared with other code such
// as CategoryDefaults. A table name cannot be bound as a parameter, so it is quoted into the text.
QStringList CodeListNames(const QString& table) {
  TADOQuery* query = dm->cxtmp;
  SetQuerySql(query, QStringLiteral("select mc from %1").arg(QuoteSqlIdentifier(table)));
  query->Open();
  QStringList names;
  for (query->First(); !query->Eof(); query->Next()) names << Trim(query->FieldByName(QStringLiteral("mc"))->AsString());
  query->Close();
  return names;
}

void OpenCodeList(int tag) {
  // An unknown Tag raises on the next line, after this close, so simplejczl is then left closed.
  dm->simplejczl->Close();
  const QString table = CodeListOfTag(tag).table;
  dm->simplejczl->SetTableName(table);
  dm->simplejczl->Open();
  CheckCappedNumbersAsTyped(dm->simplejczl, table);  // a category's default limits
}

void AppendCodeRow(TDataSet* list) { list->Append(); }

void CodeListEnter(TDataSet* list) {
  // A row typed into an empty list is inserted, not appended, so it is not
  // at Eof; staying on it would let the next name typed rename it.
  if (list->Eof() || list->State() == dsInsert) AppendCodeRow(list);
  else list->Next();
}

bool PostCodeRow(TDataSet* list) {
  // Nothing pending counts as success, so SaveCodeList still goes on to its refresh for an
  // unchanged list.
  if (list->State() != dsEdit && list->State() != dsInsert) return true;
  try {
    RunInTransaction([list] { list->Post(); });
  } catch (const EAbort&) {
    return false;  // the data module has said why
  } catch (const ERecordRefused& refused) {
    dm->ShowMessageText(mkInformation, refused.Message());
    return false;
  }
  return true;
}

bool SaveCodeList(TDataSet* list) {
  if (!PostCodeRow(list)) return false;
  // Reached only once the pending row is posted, so re-reading cannot discard typed text.
  list->Refresh();
  return true;
}
