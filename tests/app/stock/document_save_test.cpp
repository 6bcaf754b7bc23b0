// Saving stock documents: the checks, the stock on hand, and a failed save.
#include "stock_fixture.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/database/schema.h"
#include "app/home/home_page.h"
#include "app/main_window/main_window.h"
#include "app/stock/document_save.h"
#include "app/stock/staged_lines.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/label.h"
#include "tests/support/qstring_printer.h"

#include <memory>
#include <sqlite3.h>

namespace {

using DocumentSave = StockFixture;

// Each case breaks one thing more deeply than the one before, and the answer names the check that
// stops the save.
TEST_F(DocumentSave, ChecksTheNumberThePartnerAndTheLinesInOrder) {
  const qint64 pencil = AddGoods({.name = QStringLiteral("铅笔")});
  // RK1 and CK1 have lines of their own kind, so cases under these numbers get past the check for
  // lines, while RK2 has none.
  Stage(TDocumentKind::StockIn, QStringLiteral("RK1"), {{pencil, 1}});
  Stage(TDocumentKind::StockOut, QStringLiteral("CK1"), {{pencil, 1}});
  // Department and operator default to names that are on record, so a case states them just where
  // they matter.
  struct Case {
    TDocumentKind kind;
    const char* number;
    const char* supplier;
    const char* person;
    TStockMessage answer;
    const char* department = "办公室";
    const char* operatorName = "admin";
  };
  // The first case lacks number, supplier and lines at once, and the number is answered first. In
  // the fourth, the supplier's name is of no account for a stock-out. In the last, the person and
  // the department pass despite their blanks, which leaves the operator as the cause.
  const Case cases[] = {
      {TDocumentKind::StockIn, "  ", "", "", TStockMessage::NumberMissing},
      {TDocumentKind::StockIn, "RK1", " ", "张三", TStockMessage::SupplierMissing},
      {TDocumentKind::StockIn, "RK2", "华北文具", "", TStockMessage::LinesMissing},
      {TDocumentKind::StockOut, "CK1", "华北", " ", TStockMessage::PersonMissing},
      {TDocumentKind::StockOut, "RK1", "", "张三", TStockMessage::LinesMissing},  // the other kind's lines
      // Typed names no stored record bears; stored ones match trimmed and case-blind.
      {TDocumentKind::StockIn, "RK1", "华北", "", TStockMessage::SupplierUnknown},
      {TDocumentKind::StockOut, "CK1", "", "张", TStockMessage::PersonUnknown},
      {TDocumentKind::StockOut, "CK1", "", "张三", TStockMessage::DepartmentUnknown, "仓库"},
      {TDocumentKind::StockIn, "RK1", "华北文具", "", TStockMessage::OperatorUnknown, "", "王五"},
      {TDocumentKind::StockOut, "CK1", "", " 张三 ", TStockMessage::OperatorUnknown, " 办公室 ", "ADMIN1"},
  };
  for (const Case& c : cases) {
    // Starts from a header that would pass; the case then overwrites the four names.
    TDocumentHeader header = Header(c.kind, QString::fromUtf8(c.number));
    header.gycs = QString::fromUtf8(c.supplier);
    header.lyry = QString::fromUtf8(c.person);
    header.lybm = QString::fromUtf8(c.department);
    header.zdry = QString::fromUtf8(c.operatorName);
    EXPECT_EQ(SaveDocument(header), c.answer) << c.number << " " << c.supplier << c.person;
  }
  // None of the refused saves wrote a header or a line.
  EXPECT_EQ(RowCount(QStringLiteral("select * from ywdj")), 0);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj")), 0);
  EXPECT_EQ(StockMessage(TStockMessage::SupplierMissing), QStringLiteral("请选择供应商"));
  EXPECT_EQ(StockMessage(TStockMessage::PersonMissing), QStringLiteral("请选择领用人"));
  EXPECT_EQ(StockMessage(TStockMessage::LinesMissing), QStringLiteral("请先添加货品"));
  EXPECT_EQ(StockMessage(TStockMessage::NumberMissing), QStringLiteral("单据编号不能为空"));
  EXPECT_EQ(StockMessage(TStockMessage::SupplierUnknown), QStringLiteral("该供应商不正确或不存在"));

  // An operator may be a staff name or number, or a user name; an empty one names nobody.
  for (const char* operatorName : {"张三", "z90", "Admin", ""}) {
    TDocumentHeader header = Header(TDocumentKind::StockOut, QStringLiteral("CK1"));
    header.zdry = QString::fromUtf8(operatorName);
    // CheckDocument runs the checks without saving, so all four names can be tried on the same
    // number.
    EXPECT_EQ(CheckDocument(header), std::nullopt) << operatorName;
  }
}

TEST_F(DocumentSave, StockInRaisesAndStockOutLowersTheStockOnHand) {
  const qint64 pencil = AddGoods({.name = QStringLiteral("铅笔"), .stock = 5});
  // Given no stock of its own, this item shows that a stock-in also counts up from zero.
  const qint64 paper = AddGoods({.name = QStringLiteral("纸"), .category = QStringLiteral("耗材")});
  EXPECT_EQ(Save(TDocumentKind::StockIn, QStringLiteral("RK20261212001"), {{pencil, 10}, {paper, 2}}),
            TStockMessage::DocumentSaved);
  // 5 on hand and 10 taken in.
  EXPECT_EQ(Stock(pencil), 15);
  EXPECT_EQ(Stock(paper), 2);

  // The lines are staged under the number without blanks, so the save has to trim the header's
  // number to find them, and the queries below look for the trimmed form.
  TDocumentHeader out = Header(TDocumentKind::StockOut, QStringLiteral(" CK20261212001 "));
  out.lybm = QString();  // a document without a department is saved with an empty one
  // The two amounts differ so that one stored in the place of the other would be noticed.
  out.yfzk = 28;
  out.sfzk = 20;
  Stage(TDocumentKind::StockOut, QStringLiteral("CK20261212001"), {{pencil, 4}, {paper, 7}});
  EXPECT_EQ(SaveDocument(out), TStockMessage::DocumentSaved);
  // 15 less the 4 given out; the paper below goes from 2 by 7 to -5.
  EXPECT_EQ(Stock(pencil), 11);
  EXPECT_EQ(Stock(paper), -5);  // never checked against zero

  // djlx marks the direction of a line, i for stock-in and e for stock-out; the crash check takes
  // the sign of a quantity from it.
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj where djbh='RK20261212001' and djlx='i'")), 2);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj where djbh='CK20261212001' and djlx='e'")), 2);
  EXPECT_EQ(Value(QStringLiteral("select lyry from ywdj where djbh='CK20261212001'")).AsString(),
            QStringLiteral("张三"));
  EXPECT_EQ(Value(QStringLiteral("select lybm from ywdj where djbh='CK20261212001'")).AsString(), QString());
  EXPECT_EQ(Value(QStringLiteral("select sfzk from ywdj where djbh='CK20261212001'")).AsDouble(), 20);
  EXPECT_EQ(Value(QStringLiteral("select gycs from ywdj where djbh='RK20261212001'")).AsString(),
            QStringLiteral("华北文具"));
  EXPECT_EQ(Value(QStringLiteral("select ywrq from ywdj where djbh='RK20261212001'")).AsDateTime(), today);
  // The staged lines stay until the window closes or starts a new document.
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj_tmp")), 4);
  EXPECT_FALSE(data->gdzccon->InTransaction());
}

TEST_F(DocumentSave, AFailedSaveLeavesNoTraceAndMaySucceedLater) {
  const qint64 pencil = AddGoods({.name = QStringLiteral("铅笔"), .stock = 5});
  // The trigger aborts the insert of the header, so the save fails inside the database after all
  // checks have passed.
  Exec(QStringLiteral("create trigger refuse before insert on ywdj begin select raise(abort, 'refused'); end"));
  EXPECT_EQ(Save(TDocumentKind::StockIn, QStringLiteral("RK20261212001"), {{pencil, 10}}), TStockMessage::SaveFailed);
  EXPECT_EQ(StockMessage(TStockMessage::SaveFailed), QStringLiteral("系统异常,数据保存错误"));
  // Stock, lines and header are looked at separately, because a partial rollback could leave one
  // of them behind.
  EXPECT_EQ(Stock(pencil), 5);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj")), 0);
  EXPECT_EQ(RowCount(QStringLiteral("select * from ywdj")), 0);
  EXPECT_FALSE(data->gdzccon->InTransaction());

  Exec(QStringLiteral("drop trigger refuse"));
  // Nothing is staged again here: the save succeeds because the failed one left the staged lines
  // in place.
  EXPECT_EQ(SaveDocument(Header(TDocumentKind::StockIn, QStringLiteral("RK20261212001"))), TStockMessage::DocumentSaved);
  EXPECT_EQ(Stock(pencil), 15);
  // Saving the same document again is refused whole, by its number.
  EXPECT_EQ(SaveDocument(Header(TDocumentKind::StockIn, QStringLiteral("RK20261212001"))), TStockMessage::NumberInUse);
  // Still 15; a second booking of the same lines would have made it 25.
  EXPECT_EQ(Stock(pencil), 15);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj")), 1);
}

// A save the database refuses at its commit (a program reading the file
// keeps it from being written) leaves the home page's figures as the file
// holds them; they count the document once a save commits it.
TEST_F(DocumentSave, TheHomePageCountsADocumentOnceItIsCommitted) {
  const std::unique_ptr<Tfrm_main> main(new Tfrm_main(nullptr));
  frm_main = main.get();
  // A shared_ptr runs its deleter even for a null pointer, here when the test ends, also by a
  // failed ASSERT. Declared after main, it goes first, so frm_main is cleared before the window is
  // destroyed.
  const std::shared_ptr<void> forget(nullptr, [](void*) { frm_main = nullptr; });
  const qint64 pencil = AddGoods({.name = QStringLiteral("铅笔")});
  Stage(TDocumentKind::StockIn, QStringLiteral("RK20261212001"), {{pencil, 40}});
  const TDocumentHeader header = Header(TDocumentKind::StockIn, QStringLiteral("RK20261212001"));
  // Fills the caption from the database, so that the comparisons below start from a known text.
  RefreshHomeStatistics();
  const QString none = QStringLiteral("今日入库货品：0  出库货品：0");
  ASSERT_EQ(main->kctj->Caption(), none);

  // Without a wait the commit fails at once on the reader's lock instead of trying again until a
  // timeout.
  sqlite3_busy_timeout(data->gdzccon->Database().Handle(), 0);
  SqliteDatabase reader;
  reader.Open(DatabasePath(), DatabasePassword());
  // The transaction stays open after the select, and with it the read lock that stands in the way
  // of the commit.
  reader.Execute(QStringLiteral("begin; select count(*) from hpzl"));
  QString cause;
  // The answer says just that the save failed; the callback receives the exception, from which the
  // cause is put into words.
  EXPECT_EQ(SaveDocument(header, [&](const Exception& e) { cause = DatabaseFailureText(e, DatabasePath()); }),
            TStockMessage::SaveFailed);
  EXPECT_EQ(cause, QStringLiteral("数据库正被其他程序使用，请稍后再试！"));
  EXPECT_EQ(main->kctj->Caption(), none);
  EXPECT_EQ(Stock(pencil), 0);
  // Closing ends the reader's transaction and frees the file for the second save.
  reader.Close();

  // The same header and the same staged lines are used again, so the reader was the sole obstacle.
  EXPECT_EQ(SaveDocument(header), TStockMessage::DocumentSaved);
  EXPECT_EQ(main->kctj->Caption(), QStringLiteral("今日入库货品：40  出库货品：0"));
}

// Nothing staged or saved holds a fraction of an item, a day no report
// finds, or a paid amount beyond what is stored; the stock on hand moves by
// the quantity each stored line holds.
TEST_F(DocumentSave, WhatNoReportOrCountCanHoldIsNeitherStagedNorSaved) {
  const qint64 pencil = AddGoods({.name = QStringLiteral("铅笔"), .stock = 5});
  // A fraction is refused whether positive or negative, and a date of 0 stands for no date.
  const struct {
    double quantity;
    TDateTime date;
    const char* message;
  } lines[] = {
      {2.5, today, "数量“2.5”不是整数，请重新输入"},
      {-1.25, today, "数量“-1.25”不是整数，请重新输入"},
      {1, 0, "单据日期不能为空，请选择日期"},
  };
  for (const auto& line : lines) {
    try {
      // The amount is kept at price times quantity, so that it gives no reason of its own for a
      // refusal.
      StageLine(TDocumentKind::StockIn, {.djbh = QStringLiteral("RK1"), .hpid = pencil, .sl = line.quantity,
                                         .dj = 2, .je = 2 * line.quantity, .ywrq = line.date});
      // Reached when StageLine accepts the line, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << line.message;
    } catch (const ERecordRefused& refused) {
      EXPECT_EQ(refused.Message(), QString::fromUtf8(line.message));
    }
  }
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj_tmp")), 0);

  // A valid line is staged, so that the headers below are refused for their date or amount and not
  // for want of lines.
  Stage(TDocumentKind::StockOut, QStringLiteral("CK1"), {{pencil, 1}});
  // 1e308 is still a finite number, close to the largest a double can hold, and so has to be
  // caught by the limit on the amount.
  const struct {
    TDateTime date;
    double paid;
    const char* message;
  } headers[] = {
      {0, 2, "单据日期不能为空，请选择日期"},
      {today, 1e308, "实收账款“1E308”不能超过9999999999999.99，请重新输入"},
  };
  for (const auto& h : headers) {
    TDocumentHeader header = Header(TDocumentKind::StockOut, QStringLiteral("CK1"));
    header.ywrq = h.date;
    header.sfzk = h.paid;
    const TStockMessage answer = SaveDocument(header);
    // The text is built from the answer and the header together, since the message quotes the
    // amount that was entered.
    EXPECT_EQ(SaveAnswerText(answer, header), QString::fromUtf8(h.message));
  }
  EXPECT_EQ(RowCount(QStringLiteral("select * from ywdj")), 0);
  EXPECT_EQ(Stock(pencil), 5);

  // A line another program left with a fraction moves the stock by it exactly.
  Exec(QStringLiteral("update hpcrkdj_tmp set sl=1.5"));
  EXPECT_EQ(SaveDocument(Header(TDocumentKind::StockOut, QStringLiteral("CK1"))), TStockMessage::DocumentSaved);
  // 5 less 1.5, without rounding.
  EXPECT_EQ(Stock(pencil), 3.5);
}

}  // namespace
