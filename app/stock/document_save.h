// Saving a stock document: its staged lines become document lines, each
// goods item's stock on hand moves by its line's quantity (up for stock-in,
// down for stock-out, never checked against zero) and the header is
// written, all in one transaction: a failure anywhere, the commit included,
// leaves the database as it was. The home statistics are read again once
// the document is committed. Only the lines this program holds are saved
// (staged_lines.h), and the header's payable is their stored sum.
#pragma once

#include "app/stock/document_kind.h"
#include "app/stock/stock_messages.h"
#include "platform/rtl/date_time.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

class Exception;

// The header as the window's controls give it; texts as typed (trimmed here).
struct TDocumentHeader {
  TDocumentKind kind = TDocumentKind::StockIn;
  QString djbh{};      // document number
  TDateTime ywrq = 0;  // business date
  QString zdry{};      // operator
  QString gycs{};      // supplier (stock-in)
  QString lybm{};      // receiving department (stock-out; may stay empty)
  QString lyry{};      // receiving person (stock-out)
  double yfzk = 0;     // payable (receivable) as shown; the save stores the lines' sum
  double sfzk = 0;     // paid (received); when equal to yfzk, stored as the lines' sum too
  bool sfjz = false;   // settled
  QString bz{};        // remark
};

// The checks before saving, in order: the number (CheckNumberFree); a
// date (a cleared one stores day 0, which no report finds); the paid amount
// within kLargestAmount (amount_limit.h); the supplier (stock-in)
// or the receiving person (stock-out), given and stored (zd_gys, zd_zg by
// name); a receiving department given must be stored (zd_bm), and so must an
// operator given (a staff name or number, or a user name); at least one
// staged line. A document never names a supplier, department or person the
// database does not hold: renames carry to documents by those texts.
std::optional<TStockMessage> CheckDocument(const TDocumentHeader& header);

// The text of an answer of CheckDocument or SaveDocument: a paid amount
// refused is named by its field and value.
QString SaveAnswerText(TStockMessage answer, const TDocumentHeader& header);

// Checks, then saves, in one transaction. Answers DocumentSaved, the message
// of the first check that fails, or SaveFailed (nothing written), after
// handing the database's error to onFailure when given.
TStockMessage SaveDocument(const TDocumentHeader& header,
                           const std::function<void(const Exception&)>& onFailure = {});

// The steps of the save; each raises on a database failure and expects the
// caller's transaction. The lines are stored with the header's date.
void CopyStagedLines(const TDocumentHeader& header);
void UpdateStockOnHand(TDocumentKind kind, const QString& number);
void InsertDocumentHeader(const TDocumentHeader& header);
