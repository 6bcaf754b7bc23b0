// The messages of the master-data windows (goods, code lists, departments
// and staff, spreadsheet import and export), in one place. The routines of
// app/masterdata, app/staff, app/import and app/export answer with these
// codes; the windows show the text in an information box (ShowMessageText
// kind 0) or, for the questions, an OK/Cancel box.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <vector>

enum class TMasterDataMessage {
  DataLoadFailed,           // filling a category or department tree
  // Goods list and goods item
  DeleteGoodsQuestion,
  GoodsNameMissing,
  DataSaved,
  GoodsSaveFailed,
  // Code-list editor
  DeleteCodeQuestion,
  // Departments
  DepartmentTooDeep,
  DepartmentFull,           // a parent already holds 99 children
  DepartmentDataMissing,
  DepartmentSaveFailed,
  DeleteDepartmentQuestion,
  DeleteStaffQuestion,
  // Deletes refused while other records name the record (%1: where)
  GoodsInStockIn,
  GoodsInStockOut,
  GoodsBeingEntered,
  SupplierInStockIn,
  StaffReceivesGoods,
  StaffMadeDocument,
  StaffIsUser,
  DepartmentHasStaff,
  DepartmentReceivesGoods,
  CategoryHasGoods,
  CategoryInDocument,
  GoodsInStock,             // %1: the quantity on hand and its unit
  UnitOfGoods,
  UnitInDocument,
  UnitBeingEntered,
  UnitOfCategory,
  PositionHasStaff,
  // Saves refused while another record of the kind bears the name (%1: the name)
  SupplierNameTaken,
  CategoryNameTaken,
  UnitNameTaken,
  PositionNameTaken,
  DepartmentNameTaken,
  StaffNameTaken,
  // A record naming a unit, category, position or department its list lacks (%1: the field, %2: the text)
  NameUnknown,
  // A price, limit or stock beyond the largest amount stored (%1: the field, %2: the value)
  AmountTooLarge,
  // A limit or stock with a fraction: they count pieces (%1: the field, %2: the value)
  CountNotWhole,
  // Staff record
  StaffNumberMissing,
  StaffNumberTaken,
  StaffNameMissing,
  StaffDepartmentMissing,
  StaffSaveFailed,
  // Import wizards
  ImportFileUnreadable,
  ImportFileMissing,
  StaffSheetMissing,
  GoodsSheetMissing,
  StaffMappingMissing,
  GoodsMappingMissing,
  ImportNothingToImport,
  ImportStagingFailed,
  StaffAlreadySaved,
  GoodsAlreadySaved,
  ImportDepartmentMissing,
  ImportCategoryMissing,
  ImportWriteFailed,
  ImportSaved,
  // Export of list grids
  ExportQuestion,
  ExportDone,               // followed by the file's path
  ExportFailed,
  ExportNotWritten,         // followed on the next line by the file and why it was not written
};

QString MasterDataMessage(TMasterDataMessage message);

// A message with the places of refused values: "第 n 行“列名”：" + reason,
// each on a line of its own after the message's own text.
struct TImportProblem {
  int sheetRow = 0;     // 1-based, as the spreadsheet numbers its rows
  QString column{};     // the column's name in the sheet's first row
  QString reason{};
};
QString MasterDataMessage(TMasterDataMessage message, const std::vector<TImportProblem>& problems);

// Reasons a sheet value is refused.
QString ValueMissingReason();
QString DuplicateKeyReason();
// The value repeats in the other rows of the sheet (their numbers).
QString RepeatedInSheetReason(const QList<int>& otherRows);
QString NotANumberReason();
QString NotADateReason();
// The number is beyond the largest amount stored (amount_limit.h).
QString AmountTooLargeReason(double value);
// The number counts pieces and has a fraction.
QString NotWholeReason(double value);
