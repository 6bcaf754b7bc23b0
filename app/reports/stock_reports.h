// The stored documents of one kind as the stock-in and stock-out report
// windows list them: in the data module's shared ywdj, with the lines of the
// current one in hpcrkdj. Dates and the typed filter reach the statement as
// parameters.
#pragma once

#include "app/stock/document_kind.h"
#include "app/stock/document_list.h"
#include "platform/rtl/date_time.h"

#include <QtCore/QString>

// The documents of today's month of today's year.
TDocumentFooters OpenMonthDocuments(TDocumentKind kind, TDateTime today);

// The documents dated from first to last, whole days both; only those of
// party (the supplier of a stock-in, the receiving person of a stock-out)
// when its trimmed text is not empty.
TDocumentFooters OpenDocumentsBetween(TDocumentKind kind, TDateTime first, TDateTime last, const QString& party);
