// The answers of the .xls reading program: a sheet survives the trip, and a
// damaged or hostile answer raises the spreadsheet error without allocating
// what it claims.
#include "spreadsheet_test_support.h"

#include "platform/rtl/date_time.h"
#include "platform/spreadsheet/xls_transfer.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("in.xls");

TEST(XlsTransfer, SheetNamesAndCellsSurviveTheTrip) {
  const QStringList names = {QStringLiteral("员工记录"), QStringLiteral("O'Brien; --")};
  EXPECT_EQ(DecodeSheetNamesAnswer(kPath, EncodeSheetNamesAnswer(names)), names);

  const TSheet sheet{QStringLiteral("表"), 3,
                     {{Variant(QStringLiteral("张三")), Variant(12.5), Variant::FromDate(EncodeDate(1990, 3, 7))},
                      {Variant(), Variant(true), Variant(QString())}}};
  const TSheet back = DecodeSheetAnswer(kPath, EncodeSheetAnswer(sheet));
  EXPECT_EQ(back.name, sheet.name);
  ASSERT_EQ(back.columnCount, 3);
  ASSERT_EQ(back.rows.size(), 2u);
  for (size_t r = 0; r < 2; ++r)
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(Describe(back.rows[r][c]), Describe(sheet.rows[r][c])) << r << c;
}

TEST(XlsTransfer, TheProgramsOwnErrorComesThroughWhole) {
  try {
    DecodeSheetAnswer(kPath, EncodeErrorAnswer(QStringLiteral("in.xls: not a spreadsheet file")));
    FAIL();
  } catch (const ESpreadsheetError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("in.xls: not a spreadsheet file"));
  }
}

QByteArray SheetHeader(qint32 rows, qint32 columns) {
  QByteArray answer;
  QDataStream out(&answer, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << quint8('S') << QStringLiteral("表") << rows << columns;
  return answer;
}

TEST(XlsTransfer, DamagedAnswersRaise) {
  const QByteArray good = EncodeSheetAnswer({QStringLiteral("表"), 1, {{Variant(QStringLiteral("x"))}}});
  const QByteArray cases[] = {
      {},
      good.left(good.size() - 1),                    // cut inside the last cell
      good + 'x',                                    // trailing bytes
      EncodeSheetNamesAnswer({QStringLiteral("表")}),  // another kind of answer
      SheetHeader(-1, 1),
      SheetHeader(2000, 2000),  // more cells than any sheet may hold
      SheetHeader(1000, 1000),  // allowed, but the answer holds no cells
      SheetHeader(1, 1) + QByteArray(1, '\x09'),  // an unknown cell kind
  };
  for (const QByteArray& answer : cases)
    EXPECT_THROW(DecodeSheetAnswer(kPath, answer), ESpreadsheetError) << answer.toHex().toStdString();
}

}  // namespace
