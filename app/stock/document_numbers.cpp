// Numbering runs on the data module's scratch query inside its own
// transaction: two windows drawing at once are kept apart by the counter's
// write lock alone.
#include "app/stock/document_numbers.h"

#include "app/data_module/data_module.h"
#include "app/data_module/transaction.h"
#include "platform/data/ado_query.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_utils.h"

#include <functional>

namespace {

// Positions count from 0. In "RK20250131007" the prefix takes 0 and 1, the day 2 to 9 and the
// serial 10 to 12.
constexpr int kDayStart = 2;     // after the prefix
constexpr int kDayLength = 8;    // YYYYMMDD
constexpr int kSerialStart = 10;
constexpr int kSerialLength = 3;
constexpr int kLastSerial = 999;

// The stored last number of the kind; raises when the row or value is missing.
QString ReadCounter(TDocumentKind kind) {
  TADOQuery* query = dm->cxtmp;
  // A parameter cannot stand for a column, so the name goes into the text; it is one of two fixed
  // names.
  SetQuerySql(query, QStringLiteral("select %1 from flowid").arg(CounterColumn(kind)));
  query->Open();
  const bool missing = query->IsEmpty() || query->FieldByName(CounterColumn(kind))->IsNull();
  const QString last = missing ? QString() : Trim(query->FieldByName(CounterColumn(kind))->AsString());
  // Closed before the raise below, so that a missing counter does not leave the scratch query
  // open.
  query->Close();
  if (missing) throw EDatabaseError(QStringLiteral("The document-number counter is missing"));
  return last;
}

void WriteCounter(TDocumentKind kind, const QString& number) {
  // Without a where clause this writes every row, which fits because flowid holds one.
  SetQuerySql(dm->cxtmp, QStringLiteral("update flowid set %1=:pmaxno").arg(CounterColumn(kind)));
  dm->cxtmp->ParamByName(QStringLiteral("pmaxno"))->SetValue(number);
  dm->cxtmp->ExecSQL();
}

}  // namespace

// With last "RK20250131007", the same day gives "RK20250131008" and the next day "RK20250201001".
std::optional<QString> FollowingDocumentNumber(TDocumentKind kind, TDateTime day, const QString& last) {
  const QString dayText = FormatDateTime(QStringLiteral("yyyymmdd"), day);
  int serial = 1;
  if (!last.isEmpty() && last.mid(kDayStart, kDayLength) == dayText) {
    bool read = false;
    // A failed toInt gives 0, which would pass for serial 1 after the addition; read tells the two
    // apart. After 999 the sum is 1000 and no number is given.
    serial = last.mid(kSerialStart, kSerialLength).toInt(&read) + 1;
    if (!read || serial > kLastSerial) return std::nullopt;
  }
  return NumberPrefix(kind) + dayText + QStringLiteral("%1").arg(serial, kSerialLength, 10, QChar(u'0'));
}

std::optional<QString> NextDocumentNumber(TDocumentKind kind, TDateTime day,
                                          const std::function<void(const Exception&)>& onFailure) {
  std::optional<QString> number;
  try {
    // The number is set before the commit. If the commit fails, the catch returns none, so a
    // number that was not stored never reaches the caller.
    RunInTransaction([&] { number = DrawDocumentNumber(kind, day); });
  } catch (const Exception& e) {
    if (onFailure) onFailure(e);
    return std::nullopt;
  }
  return number;
}

QString DrawDocumentNumber(TDocumentKind kind, TDateTime day) {
  const std::optional<QString> number = FollowingDocumentNumber(kind, day, ReadCounter(kind));
  // Raising, rather than returning none, is what makes the surrounding transaction roll back; the
  // counter has not been written yet.
  if (!number) throw EDatabaseError(QStringLiteral("No document number is left for the day"));
  WriteCounter(kind, *number);
  return *number;
}
