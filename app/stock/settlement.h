// The unsettled stock documents (ywdj.sfjz false) in the data module's
// shared queries: ywdj lists the headers, hpcrkdj the lines of the current
// header (kept in step by the data module). Settling a document is one
// update that cannot be undone.
#pragma once

#include "app/stock/document_list.h"

#include <QtCore/QString>

enum class TUnsettledFilter { All, StockIn, StockOut };

// Opens ywdj on the unsettled documents: all of them by date, or one kind,
// newest number first. With no document the lines query shows none.
void OpenUnsettledDocuments(TUnsettledFilter filter);

// Footer texts of the header grid listing the filter's documents.
TDocumentFooters UnsettledFooters(TUnsettledFilter filter);

// The contact line of ywdj's current document: its supplier (stock-in) or
// receiving person (stock-out) as the tables know them, or the hint to add
// the record; "无未结账单据记录" when there is no document.
QString CurrentDocumentContact();

// Marks the document settled and refreshes the home statistics.
void SettleDocument(const QString& number);
