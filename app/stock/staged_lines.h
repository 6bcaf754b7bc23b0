// The lines of the document being entered, staged in hpcrkdj_tmp until the
// document is saved. The data module's query hpcrkdj_tmp shows the staged
// lines of one document (the window's grid); the routines below keep it on
// that document. A goods item is staged at most once per document.
//
// Two programs may have the database open (database_claim.h). A document's
// lines belong to the running program that staged them: hpcrkdj_tmp_holder
// names its holder, written with the first line in the same transaction. A
// program reads, changes, saves and deletes only the lines it holds, and
// refuses a number another running program is entering; lines whose holder
// is gone (a crash, a kill) are cleaned, and so are lines with no holder
// named (left by a program without holders).
#pragma once

#include "app/stock/document_kind.h"
#include "app/stock/stock_messages.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <optional>
#include <utility>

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

// The checks of a document number: given, not used by a saved document, not
// entered by another running program.
std::optional<TStockMessage> CheckNumberFree(TDocumentKind kind, const QString& number);

// The checks of adding a line, in order: the number (CheckNumberFree), a goods item.
std::optional<TStockMessage> CheckLineEntry(TDocumentKind kind, const QString& number, const QString& goodsName);

// The values of a line a refusal names, by their titles in the lines grid
// (LineValueName): "数量", "单价", "金额".
enum class TLineValue { Quantity, Price, Amount };
QString LineValueName(TLineValue which);

// The checks of a line's values, in order: DateMissing for a cleared date
// (no report finds a document of day 0); LineValueTooLarge for the first of
// the quantity, price and amount beyond kLargestAmount (amount_limit.h) or
// not a number; QuantityNotWhole for a quantity that is not a whole number
// (the stock on hand counts items).
std::optional<TStockMessage> CheckLineValues(const TStagedLine& line);
// The refusal's text, naming the value that is the cause:
// "数量“1E308”不能超过9999999999999.99，请重新输入".
QString LineRefusalText(TStockMessage refusal, const TStagedLine& line);

// True when the goods item already has a line in the document; adding it
// again replaces that line once the user agrees (TStockMessage::UpdateStagedLine).
bool GoodsStaged(TDocumentKind kind, const QString& number, qint64 hpid);

// Stages the line in one transaction: a new line, or the new quantity, price
// and amount of the goods item's line; the first line makes this program the
// document's holder, dropping lines a gone holder left under the number.
// hpcrkdj_tmp is re-opened on the document and stands on the line. Raises
// ERecordRefused when another running program enters the number, and with
// LineRefusalText for a line CheckLineValues refuses (nothing written).
void StageLine(TDocumentKind kind, const TStagedLine& line);

// The payable total of the document: the sum of the amounts of its lines
// this program holds, as stored.
double StagedPayable(TDocumentKind kind, const QString& number);

// Deletes the line hpcrkdj_tmp stands on; false when there is no line.
bool UnstageCurrentLine();

// Removes every staged line of the document this program holds, and its
// hold (closing the window, a new document); another program's stay.
void DeleteStagedLines(TDocumentKind kind, const QString& number);

// 新开单据: removes the document's staged lines (as DeleteStagedLines) and
// draws the next number of day (DrawDocumentNumber) in one transaction, so
// that a failure of either raises with nothing changed and the window keeps
// the document it shows. Answers the number drawn.
QString StartNextDocument(TDocumentKind kind, const QString& number, TDateTime day);

// Removes the staged lines whose holder is gone or not named: lines left by a
// program that ended without closing its window would otherwise stay for
// ever and join the next document drawn under their number.
void DeleteAbandonedStagedLines();

// The condition keeping a statement on hpcrkdj_tmp to the lines this program
// holds; its parameter is the holder (HolderParameter).
QString HeldByThisProgram();
std::pair<QString, Variant> HolderParameter();
