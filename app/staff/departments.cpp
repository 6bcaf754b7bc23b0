/*
 * Reads, saves and deletes departments, and opens or closes the two data module queries behind the
 * department windows: bmxx for departments and zgxx for staff. The tree is read through cxtmp, so
 * reading it does not move bmxx's current row. Saving posts the row pending in bmxx, while
 * deleting runs its own statement past bmxx, whose rows the caller must then read again.
 */
#include "app/staff/departments.h"

#include "app/data_module/checked_deletes.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/data_module/transaction.h"
#include "app/masterdata/record_uses.h"
#include "app/staff/department_codes.h"
#include "app/stock/goods_lookup.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"

#include <QtCore/QHash>

#include <functional>

namespace {

// The index of the nearest department whose code begins code, -1 for none.
int NearestAncestor(const QHash<QString, int>& indexOfCode, const QString& code) {
  // Tries the longest prefix first: "010203" looks for "0102", then "01". A department whose
  // direct parent is missing thus hangs under the next ancestor that exists.
  for (int level = DepartmentLevel(code) - 1; level >= 1; --level) {
    const auto found = indexOfCode.constFind(code.left(level * 2));
    if (found != indexOfCode.constEnd()) return found.value();
  }
  return -1;
}

}  // namespace

std::vector<TDepartmentNode> ReadDepartmentTree() {
  TADOQuery* query = dm->cxtmp;
  SetQuerySql(query, QStringLiteral("Select bm_no,bm_mc From zd_bm order by bm_no"));
  query->Open();
  std::vector<TDepartmentNode> nodes;
  QHash<QString, int> indexOfCode;
  for (; !query->Eof(); query->Next()) {
    const QString code = Trim(query->FieldByName(QStringLiteral("bm_no"))->AsString());
    const int level = DepartmentLevel(code);
    // The level is a whole-number division, so a one-character code counts as level 0 and is left
    // out too.
    if (level < 1 || level > kDepartmentLevels) continue;
    // Ordering by bm_no puts a prefix before the codes it begins, so the ancestors are already in
    // indexOfCode when a code looks for them.
    nodes.push_back({code, Trim(query->FieldByName(QStringLiteral("bm_mc"))->AsString()),
                     NearestAncestor(indexOfCode, code)});
    indexOfCode.insert(code, static_cast<int>(nodes.size()) - 1);
  }
  query->Close();
  return nodes;
}

QString DepartmentCaption(const TDepartmentNode& node) { return node.code + u' ' + node.name; }

std::optional<TMasterDataMessage> SaveDepartment(const std::function<void(const Exception&)>& onFailure) {
  TADOQuery* departments = dm->bmxx;
  // Checked before the transaction starts, so a refusal leaves the pending row untouched.
  if (Trim(departments->FieldByName(QStringLiteral("bm_no"))->AsString()).isEmpty() ||
      Trim(departments->FieldByName(QStringLiteral("bm_mc"))->AsString()).isEmpty())
    return TMasterDataMessage::DepartmentDataMissing;
  try {
    RunInTransaction([departments] { departments->Post(); });
  } catch (const ERecordRefused&) {
    throw;  // the window shows its text
  } catch (const Exception& e) {
    if (onFailure) onFailure(e);
    return TMasterDataMessage::DepartmentSaveFailed;
  }
  // A rename is carried to the staff rows the staff list shows.
  if (dm->zgxx->Active()) dm->zgxx->Requery();
  return std::nullopt;
}

std::optional<QString> DeleteDepartment(const QString& code) {
  const QString prefix = Trim(code);
  if (prefix.isEmpty()) return std::nullopt;
  // One key serves the use check and the delete. The delete compares as many leading characters as
  // the key has: "01" takes "01", "0103" and "010305", but not "02".
  const TSqlParams keys{{QStringLiteral("bm_no"), Variant(prefix)}};
  std::optional<QString> refusal;
  RunCheckedDelete([&] {
    // Asked inside the delete's transaction, so check and delete belong together; a refusal skips
    // the delete.
    refusal = RecordInUse(TMasterRecord::Department, keys);
    if (!refusal)
      dm->gdzccon->Execute(QStringLiteral("delete from zd_bm where substr(bm_no,1,length(:bm_no))=:bm_no"), keys);
  });
  return refusal;
}

void OpenDepartmentsAndStaff() {
  if (!dm->bmxx->Active()) dm->bmxx->Open();
  // Must come before the statement is set, or returning to the window would replace a search
  // result.
  if (dm->zgxx->Active()) return;
  SetQuerySql(dm->zgxx, QStringLiteral("select * from zd_zg where sflz=0"));
  dm->zgxx->Open();
}

void CloseDepartmentsAndStaff() {
  if (dm->zgxx->Active()) SetQuerySql(dm->zgxx, QStringLiteral("select * from zd_zg"));
  if (!dm->bmxx->Active()) return;
  if (dm->bmxx->State() == dsInsert || dm->bmxx->State() == dsEdit) dm->bmxx->Cancel();
  dm->bmxx->Close();
}

void OpenDepartmentStaff(const QString& code, bool departed) {
  // sflz is 0 for staff in service and any other number for departed staff; a null matches neither
  // list.
  SetQuerySql(dm->zgxx, (departed ? QStringLiteral("select * from zd_zg where sflz<>0")
                                  : QStringLiteral("select * from zd_zg where sflz=0")) +
                            QStringLiteral(" and bm_no like :ppattern escape '\\'"));
  // The escape clause lets a pattern hold a literal % or _ after a backslash.
  dm->zgxx->ParamByName(QStringLiteral("ppattern"))->SetValue(PrefixPattern(Trim(code)));
  dm->zgxx->Open();
}
