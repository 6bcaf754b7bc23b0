// The date of a stock document in the stock-in and stock-out windows: its
// lines are saved with the date the document is saved with, however the
// date was changed after they were added, and a pasted text that is no date
// is refused naming it, the date kept.
#include "stock_fixture.h"
#include "window_input.h"

#include "app/data_module/failure_report.h"
#include "app/home/home_page.h"
#include "app/login/current_session.h"
#include "app/stock/document_save.h"
#include "app/stock/stock_in_form.h"
#include "app/stock/stock_out_form.h"
#include "controls/edit/date_time_picker.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/lookup/lookup_combo.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/core/application.h"
#include "platform/ui/services/clipboard.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>
#include <functional>
#include <memory>

namespace {

// Drives real windows by keys and clicks. The fixture's today is 2026-12-12, the date a window
// opens with and the one from which the expected dates follow.
class DocumentDate : public StockFixture {
protected:
  DocumentDate() {
    CurrentSession.yhname = QStringLiteral("admin");
    // The bar code is what WindowWithALine types to find this item.
    pencil = AddGoods({.name = QStringLiteral("铅笔"), .barCode = QStringLiteral("6901"), .stock = 10});
    Header(TDocumentKind::StockIn, QString());  // adds the supplier and the receiving person
  }
  // A shown window of the kind with its supplier or receiving person and
  // one line of 铅笔 added with the date it opened with.
  std::unique_ptr<TStockDocumentForm> WindowWithALine(TDocumentKind kind) {
    std::unique_ptr<TStockDocumentForm> form;
    if (kind == TDocumentKind::StockIn) {
      // Held by its own type first, since the supplier box is reached through Tfrm_hprk; the
      // stock-out branch does the same for the receiving person.
      auto stockIn = std::make_unique<Tfrm_hprk>(nullptr);
      stockIn->gystxt->SetText(QStringLiteral("华北文具"));
      form = std::move(stockIn);
    } else {
      auto stockOut = std::make_unique<Tfrm_hpck>(nullptr);
      stockOut->lyr->SetText(QStringLiteral("张三"));
      form = std::move(stockOut);
    }
    form->Show();
    // Lets the pending show events run, so that the focus and the keys below meet a finished
    // window.
    QApplication::processEvents();
    form->hptm->SetFocus();
    TypeText(form->hptm->Handle(), QStringLiteral("6901"));
    PressKey(form->hptm->Handle(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ClickControl(form->fsadd);
    // Finding the line under today's date shows that it was staged before a test changes the date.
    // This is EXPECT because the ASSERT macros return without a value, which a function returning
    // a form cannot do.
    EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj_tmp where ywrq=%1").arg(today)), 1);
    return form;
  }
  // Goes through the shared clipboard, whose content it replaces; \x16 is the character that
  // Ctrl+V produces.
  static void Paste(TWinControl* control, const QString& text) {
    Clipboard()->SetAsText(text);
    PressKey(control->Handle(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  }
  // The dates the document's header and lines are stored with.
  QString StoredDates(const QString& number) const {
    // Reads "d/d" when all lines bear the header's date d. Lines of two dates would read "d/d1,d2"
    // and fail the comparison, and a missing header or missing lines make the whole text null.
    return Value(QStringLiteral("select (select ywrq from ywdj where djbh='%1')||'/'||"
                                "(select group_concat(distinct ywrq) from hpcrkdj where djbh='%1')")
                     .arg(number))
        .AsString();
  }

  qint64 pencil = 0;
};

TEST_F(DocumentDate, TheLinesAreSavedWithTheDateTheDocumentIsSavedWith) {
  // Each case alters the date in another way and names the date expected from 2026-12-12. Typing
  // 2025 reaches the year, the part in hand when the picker gets the focus, and leaves month and
  // day at 12.
  const struct {
    const char* road;
    TDocumentKind kind;
    std::function<void(TdcDBDateTimePicker*)> change;
    TDateTime date;
  } cases[] = {
      {"a year typed", TDocumentKind::StockIn,
       [](TdcDBDateTimePicker* picker) { TypeText(picker->Handle(), QStringLiteral("2025")); },
       EncodeDate(2025, 12, 12)},
      {"End in the day", TDocumentKind::StockOut,
       [](TdcDBDateTimePicker* picker) {
         // Two steps right lead from the year over the month to the day, where End takes the
         // highest value: 31 in December.
         PressKey(picker->Handle(), Qt::Key_Right);
         PressKey(picker->Handle(), Qt::Key_Right);
         PressKey(picker->Handle(), Qt::Key_End);
       },
       EncodeDate(2026, 12, 31)},
      {"Home in the month", TDocumentKind::StockIn,
       [](TdcDBDateTimePicker* picker) {
         // One step right leads to the month, where Home takes the lowest value: 12 becomes 1 and
         // the day stays 12.
         PressKey(picker->Handle(), Qt::Key_Right);
         PressKey(picker->Handle(), Qt::Key_Home);
       },
       EncodeDate(2026, 1, 12)},
      {"a date pasted", TDocumentKind::StockOut,
       [](TdcDBDateTimePicker* picker) { Paste(picker, QStringLiteral("2026/2/3")); }, EncodeDate(2026, 2, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    std::unique_ptr<TStockDocumentForm> form = WindowWithALine(c.kind);
    form->rkrqtxt->SetFocus();
    c.change(form->rkrqtxt);
    // Stops here if the picker did not take the change, so that a fault of the input is not laid
    // on the save.
    ASSERT_EQ(form->rkrqtxt->Date(), c.date);
    sink.Calls.clear();
    ClickControl(form->btnok);
    EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
    // The line was staged with today's date, so equal dates here mean that the save gave it the
    // document's date.
    EXPECT_EQ(StoredDates(form->djbhtxt->Text()), QStringLiteral("%1/%1").arg(c.date));
    // Staged lines are kept until the window closes, and the next case counts on finding just its
    // own.
    form->Close();
  }
  // Four cases with one line each.
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj")), 4);
  EXPECT_EQ(ReadHomeStatistics().kctj, QStringLiteral("今日入库货品：0  出库货品：0")) << "no document is dated today";
}

TEST_F(DocumentDate, APastedTextThatIsNoDateIsRefusedNamingItAndTheDateStays) {
  // The handler belongs to the whole application and is put back at the end for the tests that
  // follow.
  const auto handler = Application->OnException;
  Application->OnException = ReportUnhandledException;  // as the program runs
  std::unique_ptr<TStockDocumentForm> form = WindowWithALine(TDocumentKind::StockIn);
  form->rkrqtxt->SetFocus();
  // A text with no date in it, a month beyond 12, and a day that February 2026, with its 28 days,
  // does not have.
  for (const QString& text : {QStringLiteral("abc"), QStringLiteral("2026-13-01"), QStringLiteral("2026-02-30")}) {
    SCOPED_TRACE(text.toStdString());
    sink.Calls.clear();
    Paste(form->rkrqtxt, text);
    // One paste gives one message, not a series; LastText below also needs at least one call.
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.LastText(), QStringLiteral("粘贴的“%1”不是有效的日期，原日期不变").arg(text));
    // The value and the shown text are checked apart, since either could change without the other.
    EXPECT_EQ(form->rkrqtxt->Date(), today);
    EXPECT_EQ(form->rkrqtxt->Text(), QStringLiteral("2026-12-12"));
  }
  sink.Calls.clear();
  // Slashes and single digits are accepted and shown in the padded form; this also proves that the
  // picker still takes a paste after three refusals.
  Paste(form->rkrqtxt, QStringLiteral("2026/1/5"));
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(form->rkrqtxt->Text(), QStringLiteral("2026-01-05"));
  ClickControl(form->btnok);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
  EXPECT_EQ(StoredDates(form->djbhtxt->Text()), QStringLiteral("%1/%1").arg(EncodeDate(2026, 1, 5)));
  Application->OnException = handler;
}

}  // namespace
