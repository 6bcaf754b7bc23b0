// The home page's statistics and reminder line, the reminders dialog, the
// postal code lookup and the about box, over a fresh application database.
#include "app_fixture.h"

#include "app/data_module/data_module.h"
#include "app/home/about_form.h"
#include "app/home/home_page.h"
#include "app/home/postal_code_form.h"
#include "app/home/reminders_form.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/timer.h"
#include "tests/support/qstring_printer.h"

namespace {

// Checks the texts of the home page and the small windows around it against rows the tests store
// themselves. The helpers write straight to the database by SQL, and the tests then read through
// the application's functions and dialogs. Since such writes bypass the open datasets, a test that
// has already read a table closes its dataset before reading again. The clock is set to one moment
// for the fixture's lifetime, so what counts as today does not depend on the day of the run. The
// reminder cut and the about box are tested without the fixture.
class HomePage : public AppFixture {
protected:
  void Exec(const QString& sql) { data->gdzccon->Execute(sql); }
  // Goods with limits 10..20; sftx decides whether it takes part in alerts.
  void AddGoods(double stock, bool sftx) {
    Exec(QStringLiteral("insert into hpzl(hpgg, kcxx, kcsx, xkcl, sftx) values('g', 10, 20, %1, %2)")
             .arg(stock)
             .arg(sftx ? 1 : 0));
  }
  void AddLine(const char* djlx, double quantity, TDateTime day) {
    Exec(QStringLiteral("insert into hpcrkdj(djbh, djlx, sl, ywrq) values('x', '%1', %2, %3)")
             .arg(QLatin1String(djlx))
             .arg(quantity)
             .arg(day));
  }
  void AddDocument(const char* djbh, const char* djlx, bool settled) {
    Exec(QStringLiteral("insert into ywdj(djbh, djlx, sfjz) values('%1', '%2', %3)")
             .arg(QLatin1String(djbh), QLatin1String(djlx))
             .arg(settled ? 1 : 0));
  }
  // The text goes into the SQL literal as it is, so it must hold no apostrophe, nor a mark such as
  // %2, which the second arg would fill.
  void AddReminder(const QString& text, TDateTime when) {
    Exec(QStringLiteral("insert into reminder(remind, rmdate) values('%1', %2)").arg(text).arg(when));
  }

  // Midnight of the day; a TDateTime counts in days, so today - 1 is yesterday. It must stay
  // declared before clock, whose initialiser uses it.
  const TDateTime today = EncodeDate(2026, 3, 10);
  ScopedClock clock{today + EncodeTime(10, 30, 0, 0)};
};

TEST_F(HomePage, StatisticsCountAlertsTodaysMovementsAndUnsettledDocuments) {
  AddGoods(5, true);    // under
  AddGoods(25, true);   // over
  AddGoods(15, true);   // within
  AddGoods(1, false);   // no alerts for this one
  AddGoods(99, false);
  // Were yesterday's line counted too, the sum would be 3.5 and show as 4 instead of 2.
  AddLine("i", 2.5, today);
  AddLine("i", 1.0, today - 1);  // yesterday
  AddLine("e", 3.5, today);
  // RK3 is settled and drops out, which leaves two stock-in documents and one stock-out document.
  AddDocument("RK1", "i", false);
  AddDocument("RK2", "i", false);
  AddDocument("RK3", "i", true);
  AddDocument("CK1", "e", false);

  const THomeStatistics texts = ReadHomeStatistics();

  EXPECT_EQ(texts.kcyj, QStringLiteral("当前库存不足货品：1  库存量超上限货品：1"));
  // Halves round to the even neighbour: 2.5 -> 2, 3.5 -> 4.
  EXPECT_EQ(texts.kctj, QStringLiteral("今日入库货品：2  出库货品：4"));
  EXPECT_EQ(texts.wjzdj, QStringLiteral("累计未结账入库单据：2  未结账出库单据：1"));
}

TEST_F(HomePage, EmptyStockShowsZeros) {
  // With no rows to add up, the texts must still show 0 and not an empty place.
  const THomeStatistics texts = ReadHomeStatistics();
  EXPECT_EQ(texts.kctj, QStringLiteral("今日入库货品：0  出库货品：0"));
  EXPECT_EQ(texts.kcyj, QStringLiteral("当前库存不足货品：0  库存量超上限货品：0"));
}

TEST(ReminderCut, KeepsUpTo38GbkBytesAndNeverSplitsACharacter) {
  // In GBK a Chinese character takes two bytes and an ASCII letter one, so 19 characters fill the
  // 38 bytes exactly. The dots are added on top of that limit.
  const QString nineteen = QString(19, QChar(u'纸'));  // 38 bytes
  const struct {
    QString remind;
    QString shown;
  } cases[] = {
      {nineteen, nineteen},
      {QStringLiteral("  ") + nineteen + QStringLiteral(" "), nineteen},           // trimmed first
      {nineteen + u'a', nineteen + QStringLiteral("......")},                    // 39 bytes
      {u'a' + nineteen, u'a' + QString(18, QChar(u'纸')) + QStringLiteral("......")},  // 37, not 39
      {QString(38, QChar(u'x')), QString(38, QChar(u'x'))},
      {QStringLiteral("   "), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(CutReminder(c.remind), c.shown) << c.remind.toStdString();
}

TEST_F(HomePage, ReminderLineShowsTheNewestReminderUnlessSwitchedOff) {
  EXPECT_EQ(LatestReminderLine(), QStringLiteral("温馨提醒：无"));
  AddReminder(QStringLiteral("旧的提醒"), today - 2);
  AddReminder(QStringLiteral("领用打印纸"), today - 1);
  // The rows were added after the first reading, so the dataset is closed to make the next call
  // read them.
  data->reminder->Close();
  EXPECT_EQ(LatestReminderLine(), QStringLiteral("温馨提醒：领用打印纸"));

  Exec(QStringLiteral("update sys_info set disptips=0"));
  data->sysinfo->Close();
  EXPECT_EQ(LatestReminderLine(), QString());
}

TEST_F(HomePage, ASavedNewReminderBecomesTheHomeLine) {
  // New rows take the database's own insertion time, later than this one.
  AddReminder(QStringLiteral("旧的提醒"), EncodeDate(2001, 1, 1));
  Tfrm_daytips dialog(nullptr);
  EXPECT_EQ(dialog.Memo1->Text(), QStringLiteral("旧的提醒"));
  EXPECT_EQ(dialog.xh->Caption(), QStringLiteral("1/1"));

  // This button starts a new reminder, which is counted at once: the second of two, though nothing
  // is stored yet.
  dialog.SpeedButton5->Click();
  EXPECT_EQ(dialog.xh->Caption(), QStringLiteral("2/2"));
  dialog.Memo1->SetText(QStringLiteral("盘点文具柜"));
  dialog.SpeedButton6->Click();

  // Two rows mean that saving added exactly one and left the old reminder in place.
  EXPECT_EQ(RowCount(QStringLiteral("select * from reminder")), 2);
  EXPECT_EQ(LatestReminderLine(), QStringLiteral("温馨提醒：盘点文具柜"));
}

TEST_F(HomePage, TheDialogOpensOnTheNewestReminderEveryTime) {
  AddReminder(QStringLiteral("旧的提醒"), EncodeDate(2001, 1, 1));
  {
    // The inner block destroys the first dialog, so the second one has to find its reminder in the
    // database.
    Tfrm_daytips dialog(nullptr);
    dialog.SpeedButton5->Click();
    dialog.Memo1->SetText(QStringLiteral("盘点文具柜"));
    dialog.SpeedButton6->Click();
  }
  Tfrm_daytips reopened(nullptr);
  EXPECT_EQ(reopened.Memo1->Text(), QStringLiteral("盘点文具柜"));
  // The saved reminder now stands first of two, while it was 2/2 when it was added: reopening
  // sorts the newest to the front.
  EXPECT_EQ(reopened.xh->Caption(), QStringLiteral("1/2"));
  EXPECT_EQ(LatestReminderLine(), QStringLiteral("温馨提醒：盘点文具柜"));
}

TEST_F(HomePage, UncheckingTheDisplayBoxEmptiesTheReminderLine) {
  AddReminder(QStringLiteral("领用打印纸"), today);
  {
    Tfrm_daytips dialog(nullptr);
    EXPECT_TRUE(dialog.CheckBox1->Checked());
    // No save button follows; unticking the box and leaving the dialog must be enough to store the
    // setting.
    dialog.CheckBox1->SetChecked(false);
  }
  EXPECT_EQ(Value(QStringLiteral("select disptips from sys_info")).AsInteger(), 0);
  EXPECT_EQ(LatestReminderLine(), QString());
}

TEST_F(HomePage, PostalLookupSearchesTypedTextAsTextAndKeepsTheLastSearch) {
  {
    Tfrm_yzbm lookup(nullptr);
    lookup.sel->SetItemIndex(0);
    // The apostrophes would end an SQL literal and make the condition true for every row if the
    // text were pasted into the statement. Taken as plain text it matches nothing.
    lookup.edit1->SetText(QStringLiteral("x' or 'a'='a"));
    lookup.ok->Click();
    EXPECT_TRUE(data->yzbm->IsEmpty());
    EXPECT_EQ(sink.LastText(), QStringLiteral("无相关记录"));

    // The spaces around the word must be dropped, as the count is compared with a search for the
    // bare word.
    lookup.edit1->SetText(QStringLiteral(" 河北 "));
    lookup.ok->Click();
    EXPECT_EQ(data->yzbm->RecordCount(),
              RowCount(QStringLiteral("select * from yzbm where province like '%河北%'")));
    // Without this, two equal counts of zero would pass the comparison above.
    EXPECT_GT(data->yzbm->RecordCount(), 0);
    lookup.Close();
  }
  // The number of boxes so far; opening the window again must repeat the last search without
  // showing another.
  const int calls = static_cast<int>(sink.Calls.size());
  Tfrm_yzbm reopened(nullptr);
  EXPECT_EQ(data->yzbm->RecordCount(),
            RowCount(QStringLiteral("select * from yzbm where province like '%河北%'")));
  EXPECT_EQ(static_cast<int>(sink.Calls.size()), calls);
}

TEST(AboutBox, TextScrollsUpAndEntersAgainFromTheBottom) {
  Tfrm_about about(nullptr);
  about.gdxx->SetTop(1);
  // The handler is called directly, so the test need not wait for the timer. One call moves the
  // text up by one, from 1 to 0.
  about.Timer1Timer();
  EXPECT_EQ(about.gdxx->Top(), 0);
  // At minus its own height the text has just left at the top, so the next step must put it at
  // kj's height, from where it rises again.
  about.gdxx->SetTop(-about.gdxx->Height());
  about.Timer1Timer();
  EXPECT_EQ(about.gdxx->Top(), about.kj->Height());

  about.kjClick();
  EXPECT_FALSE(about.Timer1->Enabled());
  about.gdxxClick();
  EXPECT_TRUE(about.Timer1->Enabled());
}

}  // namespace
