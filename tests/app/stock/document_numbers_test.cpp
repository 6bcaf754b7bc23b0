// Document numbers: the daily serial, the counter row, both kinds apart.
#include "stock_fixture.h"

#include "app/data_module/data_module.h"
#include "app/stock/document_numbers.h"
#include "platform/data/ado_connection.h"
#include "platform/rtl/variant.h"
#include "tests/support/qstring_printer.h"

namespace {

using DocumentNumbers = StockFixture;

// Needs no database, as the next number is worked out from the kind, the day and the last number:
// a two-letter prefix, the date as yyyymmdd and a serial of three digits.
TEST(FollowingDocumentNumber, CountsTheDailySerialAndStartsEachDayAtOne) {
  const TDateTime day = EncodeDate(2026, 12, 12);
  struct Case {
    TDocumentKind kind;
    const char* last;
    std::optional<QString> next;
  };
  // An earlier day's serial is dropped, so 007 of the 11th leads to 001 on the 12th. Within the
  // day 099 leads to 100, which shows the serial counted as a number and padded to three digits.
  // An answer of nullopt means that no number is given.
  const Case cases[] = {
      {TDocumentKind::StockIn, "", QStringLiteral("RK20261212001")},
      {TDocumentKind::StockIn, "RK20261211007", QStringLiteral("RK20261212001")},  // yesterday's
      {TDocumentKind::StockIn, "RK20261212011", QStringLiteral("RK20261212012")},
      {TDocumentKind::StockIn, "RK20261212099", QStringLiteral("RK20261212100")},
      {TDocumentKind::StockOut, "CK20261212001", QStringLiteral("CK20261212002")},
      {TDocumentKind::StockIn, "RK20261212998", QStringLiteral("RK20261212999")},
      {TDocumentKind::StockIn, "RK20261212999", std::nullopt},  // the day's numbers are used up
      {TDocumentKind::StockIn, "RK20261212x1", std::nullopt},   // unreadable serial
      {TDocumentKind::StockIn, "RK20261212", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FollowingDocumentNumber(c.kind, day, QLatin1String(c.last)), c.next) << c.last;
}

TEST_F(DocumentNumbers, DrawsAcrossDaysAndStoresEachKindsLastNumber) {
  EXPECT_EQ(NextDocumentNumber(TDocumentKind::StockIn, today), QStringLiteral("RK20261212001"));
  EXPECT_EQ(NextDocumentNumber(TDocumentKind::StockIn, today), QStringLiteral("RK20261212002"));
  EXPECT_EQ(NextDocumentNumber(TDocumentKind::StockOut, today), QStringLiteral("CK20261212001"));
  // A new day restarts the serial of the kind drawn; the stock-out counter keeps its number of the
  // day before.
  EXPECT_EQ(NextDocumentNumber(TDocumentKind::StockIn, today + 1), QStringLiteral("RK20261213001"));
  EXPECT_EQ(Value(QStringLiteral("select rkmaxno from flowid")).AsString(), QStringLiteral("RK20261213001"));
  EXPECT_EQ(Value(QStringLiteral("select ckmaxno from flowid")).AsString(), QStringLiteral("CK20261212001"));
  EXPECT_FALSE(data->gdzccon->InTransaction());
}

TEST_F(DocumentNumbers, AnEmptyCounterStartsAtOneAndAPaddedOneIsTrimmed) {
  // Blanks alone count as an empty counter, which is a valid start, unlike the null in the next
  // test.
  Exec(QStringLiteral("update flowid set rkmaxno='   '"));
  EXPECT_EQ(NextDocumentNumber(TDocumentKind::StockIn, today), QStringLiteral("RK20261212001"));
  // The blanks around the number must appear neither in the serial read, 041, nor in the number
  // drawn from it.
  Exec(QStringLiteral("update flowid set rkmaxno=' RK20261212041 '"));
  EXPECT_EQ(NextDocumentNumber(TDocumentKind::StockIn, today), QStringLiteral("RK20261212042"));
}

TEST_F(DocumentNumbers, AMissingOrUnreadableCounterFailsAndChangesNothing) {
  // One update sets up both refusals: no value for stock-in, and a serial that is not a number for
  // stock-out.
  Exec(QStringLiteral("update flowid set rkmaxno=null, ckmaxno='CK20261212abc'"));
  EXPECT_EQ(NextDocumentNumber(TDocumentKind::StockIn, today), std::nullopt);
  EXPECT_EQ(NextDocumentNumber(TDocumentKind::StockOut, today), std::nullopt);
  // The null has to stay null; turned into an empty text, it would pass as a fresh counter and
  // start at 001 on the next call.
  EXPECT_TRUE(Value(QStringLiteral("select rkmaxno from flowid")).Type() == varNull);
  EXPECT_EQ(Value(QStringLiteral("select ckmaxno from flowid")).AsString(), QStringLiteral("CK20261212abc"));

  Exec(QStringLiteral("delete from flowid"));
  EXPECT_EQ(NextDocumentNumber(TDocumentKind::StockIn, today), std::nullopt);
  // A missing counter row is not created on the way.
  EXPECT_EQ(RowCount(QStringLiteral("select * from flowid")), 0);
  // The refusals must end their transaction too, or the next one on this connection would find it
  // open.
  EXPECT_FALSE(data->gdzccon->InTransaction());
}

TEST_F(DocumentNumbers, TheDaysLastNumberIsRefusedWithoutWidening) {
  Exec(QStringLiteral("update flowid set rkmaxno='RK20261212999'"));
  EXPECT_EQ(NextDocumentNumber(TDocumentKind::StockIn, today), std::nullopt);
  // The stored number stays at 999 and does not grow to a fourth digit, so the next day can still
  // start from it.
  EXPECT_EQ(Value(QStringLiteral("select rkmaxno from flowid")).AsString(), QStringLiteral("RK20261212999"));
  EXPECT_EQ(NextDocumentNumber(TDocumentKind::StockIn, today + 1), QStringLiteral("RK20261213001"));
}

}  // namespace
