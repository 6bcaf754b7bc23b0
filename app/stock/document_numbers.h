// Document numbers: prefix ("RK" or "CK") + the business day as YYYYMMDD +
// a three-digit daily serial. Each kind keeps its last number in its column
// of the one flowid row. A number once drawn is used up, whether or not its
// document is saved.
#pragma once

#include "app/stock/document_kind.h"
#include "platform/rtl/date_time.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

class Exception;

// The number after last on day: serial 001 when last is empty or of another
// day, else last's serial + 1. None when last's serial cannot be read or the
// day's 999 numbers are used up.
std::optional<QString> FollowingDocumentNumber(TDocumentKind kind, TDateTime day, const QString& last);

// Draws the next number of day and stores it as the kind's last number, in
// one transaction. None on any failure (no counter row, a null or unreadable
// counter, the day's numbers used up, a database error), after handing the
// error to onFailure when given; the counter is then unchanged and the
// window says TStockMessage::NumberingFailed, with the cause the error names.
std::optional<QString> NextDocumentNumber(TDocumentKind kind, TDateTime day,
                                          const std::function<void(const Exception&)>& onFailure = {});
// The same inside the caller's transaction, which the caller rolls back
// when it raises (any of the failures above).
QString DrawDocumentNumber(TDocumentKind kind, TDateTime day);
