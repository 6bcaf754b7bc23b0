// The staff record dialog's data side: the checks of "确定", the photo (a
// JPEG kept as is in zgpic) and the save of the staff row the departments
// window prepared on the data module's zgxx (insert state in add mode, edit
// state in edit mode).
#pragma once

#include "app/masterdata/masterdata_messages.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

class Exception;
class TDataSet;

// "新建" of the staff list: a new staff row, its sex preset to "男".
void AppendStaffRow(TDataSet* staff);

// The control a refused check puts the focus on.
enum class TStaffField { Number, Name, Department };

struct TStaffRefusal {
  TMasterDataMessage message;
  TStaffField focus;
};

// In order: add mode only, the trimmed number must be given
// (StaffNumberMissing) and not be held by another staff row
// (StaffNumberTaken); the trimmed name (StaffNameMissing) and department
// name (StaffDepartmentMissing) must be given.
std::optional<TStaffRefusal> CheckStaffRecord(bool addMode, const QString& number, const QString& name,
                                              const QString& departmentName);

// The bytes of a chosen picture file, as stored, checked to be a JPEG image.
// Raises EInvalidGraphic, whose fault tells a file that cannot be opened
// from one that is no JPEG image.
QByteArray LoadStaffPhoto(const QString& fileName);

// zgpic of the current row: the JPEG bytes, empty when there is no photo.
QByteArray StaffPhoto(TDataSet* staff);
// Puts the JPEG bytes into zgpic of the row in edit or insert state;
// empty bytes clear it.
void SetStaffPhoto(TDataSet* staff, const QByteArray& jpeg);

// Posts the row in one transaction: nullopt, or StaffSaveFailed (the row is
// in edit again with what was typed) after handing the database's error to
// onFailure when given. A name another staff member bears raises
// ERecordRefused, the row staying in edit.
std::optional<TMasterDataMessage> SaveStaffRecord(TDataSet* staff,
                                                  const std::function<void(const Exception&)>& onFailure = {});
