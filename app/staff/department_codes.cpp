/*
 * Works out the code for a new department. The sibling and child entry points trim the selected
 * code, settle which code is the parent and read the largest piece used under it from zd_bm. The
 * counting up and the refusals are left to NextDepartmentCode, which needs no database. The read
 * runs on the data module's cxtmp and replaces the statement it held.
 */
#include "app/staff/department_codes.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_utils.h"

namespace {

constexpr int kPieceLength = 2;

// The largest piece right after parentCode among the codes under it.
std::optional<int> LargestChildPiece(const QString& parentCode) {
  TADOQuery* query = dm->cxtmp;
  // Positions in substr start at 1. With parent "01" and codes "0101", "0103" and "010301", pstart
  // is 3 and the answer "03": deeper codes only repeat their ancestor's piece, and the length test
  // drops the parent itself.
  SetQuerySql(query, QStringLiteral("select max(substr(bm_no,:pstart,2)) as maxbm from zd_bm "
                                    "where substr(bm_no,1,:plength)=:pprefix and length(bm_no)>:plength"));
  query->ParamByName(QStringLiteral("pstart"))->SetValue(static_cast<int>(parentCode.size()) + 1);
  query->ParamByName(QStringLiteral("plength"))->SetValue(static_cast<int>(parentCode.size()));
  query->ParamByName(QStringLiteral("pprefix"))->SetValue(parentCode);
  query->Open();
  const Variant largest = query->FieldByName(QStringLiteral("maxbm"))->Value();
  query->Close();
  // max over no rows still returns one row, holding null: the parent has no children yet.
  if (VarIsNull(largest) || VarIsEmpty(largest)) return std::nullopt;
  return Trim(largest.AsString()).toInt();
}

}  // namespace

int DepartmentLevel(const QString& code) { return static_cast<int>(code.size()) / kPieceLength; }

TNewDepartmentCode NextDepartmentCode(const QString& parentCode, std::optional<int> largestChildPiece) {
  if (DepartmentLevel(parentCode) >= kDepartmentLevels) return {QString(), TMasterDataMessage::DepartmentTooDeep};
  const int piece = largestChildPiece.value_or(0) + 1;
  if (piece > kDepartmentPieceMax) return {QString(), TMasterDataMessage::DepartmentFull};
  // Zero-padded to two digits: parent "01" with largest piece 7 gives "0108".
  return {parentCode + QStringLiteral("%1").arg(piece, kPieceLength, 10, QLatin1Char('0')), std::nullopt};
}

TNewDepartmentCode NewSiblingDepartmentCode(const QString& selectedCode) {
  const QString code = Trim(selectedCode);
  // "0102" has level 2, so its parent is "01"; "01" has the root's empty code as its parent.
  const QString parent = code.left(qMax(0, DepartmentLevel(code) - 1) * kPieceLength);
  return NextDepartmentCode(parent, LargestChildPiece(parent));
}

TNewDepartmentCode NewChildDepartmentCode(const QString& selectedCode) {
  const QString code = Trim(selectedCode);
  // The refusal is already certain from the level, so the query is spared.
  if (DepartmentLevel(code) >= kDepartmentLevels) return NextDepartmentCode(code, std::nullopt);
  return NextDepartmentCode(code, LargestChildPiece(code));
}
