// The lines of the document being entered, staged in hpcrkdj_tmp until the
// document is saved. The data module's query hpcrkdj_tmp shows the staged
// lines of one document (the window's grid); the routines below keep it on
// that document. A goods item is staged at most once per document.
#pragma once

#include "app/stock/document_kind.h"
#include "app/stock/stock_messages.h"
#include "platform/rtl/date_time.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <optional>
#include <vector>

struct TStagedLine {
  QString djbh{};    // document number
  qint64 hpid = 0;   // goods item
  QString hplbmc{};  // its category
  QString hpgg{};    // its name
  QString jldw{};    // its unit
  double sl = 0;     // quantity
  double dj = 0;     // unit price
  double je = 0;     // amount
  TDateTime ywrq = 0;
};

// Opens hpcrkdj_tmp on the staged lines of the document (none for a number
// not staged yet).
void OpenStagedLines(TDocumentKind kind, const QString& number);

// The checks of adding a line, in order: a document number not used by a
// saved document, a goods item.
std::optional<TStockMessage> CheckLineEntry(TDocumentKind kind, const QString& number, const QString& goodsName);

// Quantities, prices and amounts are stored as binary floating numbers and
// shown with two decimals: beyond 13 whole digits the cents are lost and a
// quantity no longer fits the stock count the save adds it to.
inline constexpr double kLargestLineValue = 9999999999999.99;

// LineValueTooLarge when the line's quantity, price or amount (in magnitude)
// is beyond kLargestLineValue, or not a number.
std::optional<TStockMessage> CheckLineValues(const TStagedLine& line);

// True when the goods item already has a line in the document; adding it
// again replaces that line once the user agrees (TStockMessage::UpdateStagedLine).
bool GoodsStaged(TDocumentKind kind, const QString& number, qint64 hpid);

// Stages the line: a new line, or the new quantity, price and amount of the
// goods item's line. hpcrkdj_tmp is re-opened on the document and stands on
// the line. Answers the change of the payable total.
double StageLine(TDocumentKind kind, const TStagedLine& line);

// Deletes the line hpcrkdj_tmp stands on; answers the change of the payable
// total, none when there is no line.
std::optional<double> UnstageCurrentLine();

// Removes every staged line of the document (closing the window, a new document).
void DeleteStagedLines(TDocumentKind kind, const QString& number);

// A document whose lines a window holds staged.
struct TStagedDocument {
  TDocumentKind kind;
  QString number;
};

// Removes the staged lines of every document but the held ones: lines left
// by a window that ended without closing (a crash, a kill) would otherwise
// stay for ever and join the next document drawn under their number.
void DeleteStagedLinesExcept(const std::vector<TStagedDocument>& held);
