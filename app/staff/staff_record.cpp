/*
 * Checks, fills and posts a staff row that the caller has already put in insert or edit state.
 * CheckStaffRecord returns the first refusal with the field to focus, the photo functions move
 * JPEG bytes between files and zgpic, and SaveStaffRecord posts the row in a transaction. The
 * number lookup runs on the shared query dm->cxtmp, so it replaces whatever that query held.
 */
#include "app/staff/staff_record.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/data_module/transaction.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/graphics/jpeg_image.h"

#include <functional>

namespace {

bool StaffNumberTaken(const QString& number) {
  TADOQuery* query = dm->cxtmp;
  SetQuerySql(query, QStringLiteral("select zg_no from zd_zg where zg_no=:pzg_no"));
  query->ParamByName(QStringLiteral("pzg_no"))->SetValue(number);
  query->Open();
  const bool taken = !query->IsEmpty();
  query->Close();
  return taken;
}

TBlobField* PhotoField(TDataSet* staff) {
  auto* field = dynamic_cast<TBlobField*>(staff->FieldByName(QStringLiteral("zgpic")));
  if (!field) throw EInvalidOperation(QStringLiteral("zgpic is not a picture field"));
  return field;
}

}  // namespace

void AppendStaffRow(TDataSet* staff) {
  staff->Append();
  staff->FieldByName(QStringLiteral("zg_xb"))->SetAsString(QStringLiteral("男"));
}

std::optional<TStaffRefusal> CheckStaffRecord(bool addMode, const QString& number, const QString& name,
                                              const QString& departmentName) {
  // An edited row is already stored, so StaffNumberTaken would find the row itself; the number is
  // therefore checked only when adding.
  if (addMode) {
    const QString trimmed = Trim(number);
    if (trimmed.isEmpty()) return TStaffRefusal{TMasterDataMessage::StaffNumberMissing, TStaffField::Number};
    if (StaffNumberTaken(trimmed)) return TStaffRefusal{TMasterDataMessage::StaffNumberTaken, TStaffField::Number};
  }
  if (Trim(name).isEmpty()) return TStaffRefusal{TMasterDataMessage::StaffNameMissing, TStaffField::Name};
  if (Trim(departmentName).isEmpty())
    return TStaffRefusal{TMasterDataMessage::StaffDepartmentMissing, TStaffField::Department};
  return std::nullopt;
}

QByteArray LoadStaffPhoto(const QString& fileName) {
  // The picture object only vets the file: loading raises an exception for unusable content, and
  // the bytes are returned without being encoded again.
  TJPEGImage picture;
  picture.LoadFromFile(fileName);
  return picture.Data();
}

QByteArray StaffPhoto(TDataSet* staff) { return PhotoField(staff)->AsBytes(); }

void SetStaffPhoto(TDataSet* staff, const QByteArray& jpeg) {
  if (jpeg.isEmpty()) PhotoField(staff)->Clear();
  else PhotoField(staff)->SetAsBytes(jpeg);
}

std::optional<TMasterDataMessage> SaveStaffRecord(TDataSet* staff,
                                                  const std::function<void(const Exception&)>& onFailure) {
  try {
    RunInTransaction([staff] { staff->Post(); });
  } catch (const ERecordRefused&) {
    // Rethrown without calling onFailure, so a refusal is not reported as a database failure.
    throw;  // the window shows its text
  } catch (const Exception& e) {
    if (onFailure) onFailure(e);
    return TMasterDataMessage::StaffSaveFailed;
  }
  return std::nullopt;
}
