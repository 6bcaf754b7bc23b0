// The stock tests' base: a fresh application database with goods added on
// demand, and the staging and saving of whole documents in one call.
#pragma once

#include "app_fixture.h"

#include "app/stock/document_kind.h"
#include "app/stock/stock_messages.h"
#include "platform/rtl/date_time.h"

#include <QtCore/QString>
#include <utility>
#include <vector>

struct TDocumentHeader;

class StockFixture : public AppFixture {
protected:
  struct TGoods {
    QString name{};
    QString category = QStringLiteral("文具");
    QString barCode{};
    QString pinyin{};
    double stock = 0;
    double lower = 0;  // kcxx
    double upper = 0;  // kcsx
  };
  // Adds the goods item; answers its hpid.
  qint64 AddGoods(const TGoods& goods);
  double Stock(qint64 hpid) const;
  void Exec(const QString& sql) const;

  // A header that passes the checks: its supplier, department and person
  // are added to the database when missing (the operator is the user admin).
  TDocumentHeader Header(TDocumentKind kind, const QString& number) const;
  // Stages one line per (goods, quantity) at unit price 2.
  void Stage(TDocumentKind kind, const QString& number, const std::vector<std::pair<qint64, double>>& lines);
  TStockMessage Save(TDocumentKind kind, const QString& number,
                     const std::vector<std::pair<qint64, double>>& lines);

  const TDateTime today = EncodeDate(2026, 12, 12);
  ScopedClock clock{today + EncodeTime(9, 0, 0, 0)};
};
