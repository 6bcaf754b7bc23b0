// The messages of the stock windows, in one place. The stock routines answer
// with these codes; the windows show the text in an information box
// (ShowMessageText kind 0) or, for the update question, an OK/Cancel box.
#pragma once

#include <QtCore/QString>

enum class TStockMessage {
  NumberingFailed,      // the document-number counter could not be advanced (opening, 新开单据)
  BarCodeNotFound,
  PinyinNotFound,
  NumberMissing,        // add and save without a document number
  NumberInUse,          // add under the number of a saved document
  NumberBeingEntered,   // add or save under a number another running program enters
  StockInGoodsMissing,  // add without a goods item
  StockOutGoodsMissing,
  DateMissing,          // add and save with the document date cleared
  QuantityNotWhole,     // add a quantity that is not a whole number (%1: the quantity)
  LineValueTooLarge,    // a quantity, price or amount beyond what a line stores (%1: its name, %2: the value)
  PaidAmountTooLarge,   // save a paid (received) amount beyond the limit (%1: the field, %2: the amount)
  UpdateStagedLine,     // question: the goods item is already staged
  SupplierMissing,      // stock-in save
  PersonMissing,        // stock-out save
  // Typed names of the save that no stored record bears
  SupplierUnknown,
  PersonUnknown,
  DepartmentUnknown,
  OperatorUnknown,
  LinesMissing,
  DocumentSaved,
  SaveFailed,
  SaveBeforePrinting,   // printing a document not saved yet
  DocumentSettled,
  CountsWritten,        // stocktaking write-back
  StockMovedWhileCounting,  // stocktaking write-back after another program moved a shown item's stock
  DataLoadFailed,       // filling a category or department tree
};

QString StockMessage(TStockMessage message);
