// The two kinds of stock document. Stored rows name the kind by one letter
// (djlx "i" stock-in, "e" stock-out); numbers start with "RK" or "CK"; each
// kind draws its numbers from its own column of flowid.
#pragma once

#include <QtCore/QString>

enum class TDocumentKind { StockIn, StockOut };

inline QString DocumentType(TDocumentKind kind) {
  return kind == TDocumentKind::StockIn ? QStringLiteral("i") : QStringLiteral("e");
}

inline QString NumberPrefix(TDocumentKind kind) {
  return kind == TDocumentKind::StockIn ? QStringLiteral("RK") : QStringLiteral("CK");
}

inline QString CounterColumn(TDocumentKind kind) {
  return kind == TDocumentKind::StockIn ? QStringLiteral("rkmaxno") : QStringLiteral("ckmaxno");
}

// The paid (received) amount as the window's label and the refusals name it.
inline QString PaidAmountName(TDocumentKind kind) {
  return kind == TDocumentKind::StockIn ? QStringLiteral("实付账款") : QStringLiteral("实收账款");
}
