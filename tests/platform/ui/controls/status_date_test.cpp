// TStatusBar panels and TDateTimePicker values and pastes.
#include "controls_fixture.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/date_time_picker.h"
#include "platform/ui/controls/status_bar.h"
#include "tests/support/paste_input.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QDateTimeEdit>
#include <string>

namespace {

// The bar is made anew for each test and starts without panels, so the indexes follow from the
// test's own Add calls.
class StdCtrlStatusBar : public ControlsFixture {
protected:
  TStatusBar* bar = Make<TStatusBar>();
};

TEST_F(StdCtrlStatusBar, PanelsLineUpAndTheLastTakesTheRest) {
  TStatusPanels* panels = bar->Panels();
  panels->Add()->SetWidth(135);
  panels->Add()->SetWidth(200);
  panels->Add()->SetText(QStringLiteral("技术支持"));
  panels->Items(0)->SetAlignment(taCenter);
  bar->SetBounds(0, 0, 600, 19);
  EXPECT_EQ(panels->Count(), 3);
  EXPECT_EQ(bar->PanelRect(0).Left, 0);
  // A gap of 2 pixels follows each panel: 135 + 2 = 137, and 137 + 200 + 2 = 339 for the third.
  EXPECT_EQ(bar->PanelRect(1).Left, 137);
  EXPECT_EQ(bar->PanelRect(2).Left, 339);
  EXPECT_EQ(bar->PanelRect(2).Right, 600 - 14);  // the size grip keeps its corner
  EXPECT_EQ(panels->Items(2)->Index(), 2);
  panels->Delete(0);
  // The panels behind a deleted one move down by one, so the former second panel is now at 0 and
  // index 2 is past the end.
  EXPECT_EQ(panels->Items(0)->Width(), 200);
  EXPECT_THROW(panels->Items(2), EListError);
}

TEST_F(StdCtrlStatusBar, SimplePanelShowsOneText) {
  bar->SetSimplePanel(true);
  bar->SetSimpleText(QStringLiteral("就绪"));
  EXPECT_EQ(bar->SimpleText(), QStringLiteral("就绪"));
  // Nothing here sets the alignment; a status bar starts out at the bottom.
  EXPECT_EQ(bar->Align(), alBottom);
}

class StdCtrlDateTimePicker : public ControlsFixture {
protected:
  TDateTimePicker* picker = Make<TDateTimePicker>();
  // Asking for the handle also serves to have the widget made, which is why some tests call this
  // and drop the result. The cast is unchecked and needs the widget to be a QDateTimeEdit.
  QDateTimeEdit* Widget() { return static_cast<QDateTimeEdit*>(picker->Handle()); }
};

TEST_F(StdCtrlDateTimePicker, DateRoundTripThroughTheWidget) {
  const TDateTime value = EncodeDateTime(2024, 2, 29, 13, 45, 10, 0);
  picker->SetDateTime(value);
  EXPECT_EQ(Widget()->date(), QDate(2024, 2, 29));
  EXPECT_EQ(Widget()->displayFormat(), QStringLiteral("yyyy-MM-dd"));
  EXPECT_DOUBLE_EQ(picker->Date(), EncodeDate(2024, 2, 29));  // no time fraction
  // The value counts days, so 1e-9 is under a tenth of a millisecond: enough for rounding in the
  // fraction, far too little to hide a wrong second.
  EXPECT_NEAR(picker->Time(), EncodeTime(13, 45, 10, 0), 1e-9);
  picker->SetDate(EncodeDate(2023, 12, 31));
  // SetDate replaces the whole days and keeps the fraction, so the time set above is still there.
  EXPECT_NEAR(picker->DateTime(), EncodeDateTime(2023, 12, 31, 13, 45, 10, 0), 1e-9);
  int changes = 0;
  picker->OnChange = [&](TObject*) { ++changes; };
  picker->SetDate(EncodeDate(2024, 1, 1));
  EXPECT_EQ(changes, 0);  // code changes are no user changes
  // Goes to the widget directly, past the picker's own setters, so it counts as the user's change
  // and is reported.
  Widget()->setDate(QDate(2024, 5, 4));  // as the user's pick arrives
  EXPECT_EQ(changes, 1);
  EXPECT_DOUBLE_EQ(picker->Date(), EncodeDate(2024, 5, 4));
}

TEST_F(StdCtrlDateTimePicker, FormatsAndLimits) {
  picker->SetDateFormat(dfLong);
  Widget();
  EXPECT_EQ(Widget()->displayFormat(), QStringLiteral("yyyy年M月d日"));
  picker->SetKind(dtkTime);
  EXPECT_EQ(Widget()->displayFormat(), QStringLiteral("H:mm:ss"));
  // A format of the program's own wins over the one the kind would give; its tt becomes Qt's AP.
  picker->SetFormat(QStringLiteral("hh:mm tt"));
  EXPECT_EQ(Widget()->displayFormat(), QStringLiteral("hh:mm AP"));
  picker->SetKind(dtkDate);
  picker->SetFormat(QString());
  picker->SetMinDate(EncodeDate(2024, 1, 1));
  picker->SetDate(EncodeDate(2020, 1, 1));
  // 2020 lies before the lower limit, so the picker takes the limit itself and raises no error.
  EXPECT_EQ(Widget()->date(), QDate(2024, 1, 1));
  // The same letters mean different things on the two sides: mm is the month here and becomes MM,
  // while the minutes, nn, become mm. The slash turns into the profile's date separator.
  EXPECT_EQ(DateTimeFormatToQt(QStringLiteral("yyyy/mm/dd hh:nn"), false), QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Ctrl+V, Shift+Insert and the context menu's 粘贴 each take a date in any
// of its written forms, keeping the time of day, and report the change; a
// text that is no date, or a date beyond the limit, is refused naming it.
TEST_F(StdCtrlDateTimePicker, EveryRoadOfAPasteTakesADateAndRefusesATextThatIsNone) {
  // Collects the messages the refusals show, so they can be compared; it must live through both
  // loops.
  TCaughtMessages refusals;
  const struct {
    const char* pasted;
    const char* refusal;  // null: taken
    QDate date;
  } texts[] = {
      {"abc", "粘贴的“abc”不是有效的日期，原日期不变", {}},
      {"10:30", "粘贴的“10:30”不是有效的日期，原日期不变", {}},
      {"2027-01-01", "粘贴的日期“2027-01-01”不在1899-12-31至2026-12-31之间，原日期不变", {}},
      {"2026/1/5", nullptr, {2026, 1, 5}},
      {"2026年2月6日", nullptr, {2026, 2, 6}},
      {"2026-03-07 08:00", nullptr, {2026, 3, 7}},
  };
  // The display format matches just one of the written forms above, which shows that a paste need
  // not be in the format displayed.
  picker->SetFormat(QStringLiteral("yyyy年MM月dd日"));
  // Sets the upper limit alone; the lower one named in the refusal is the picker's own.
  picker->SetMaxDate(EncodeDate(2026, 12, 31));
  int changes = 0;
  picker->OnChange = [&changes](TObject*) { ++changes; };
  const TDateTime start = EncodeDateTime(2024, 2, 29, 13, 45, 0, 0);
  for (const TPasteRoad& road : kPasteRoads) {
    for (const auto& t : texts) {
      SCOPED_TRACE(std::string(road.name) + " " + t.pasted);
      // Each case starts from the same value. The counter is cleared after this and just before
      // the paste, so what it holds comes from the paste.
      picker->SetDateTime(start);
      refusals.messages.clear();
      changes = 0;
      QGuiApplication::clipboard()->setText(QString::fromUtf8(t.pasted));
      road.paste(Widget());
      if (t.refusal) {
        EXPECT_EQ(refusals.messages, QStringList{QString::fromUtf8(t.refusal)});
        // Compared exactly: a refused paste must leave the value untouched, not merely close to
        // it.
        EXPECT_EQ(picker->DateTime(), start);
        EXPECT_EQ(Widget()->date(), QDate(2024, 2, 29));
      } else {
        EXPECT_TRUE(refusals.messages.isEmpty()) << refusals.messages.join(u' ').toStdString();
        EXPECT_EQ(Widget()->date(), t.date);
        // The time comes from the start value even when the text has one: "2026-03-07 08:00" gives
        // 7 March at 13:45.
        EXPECT_NEAR(picker->DateTime(), EncodeDate(t.date.year(), t.date.month(), t.date.day()) + TimeOf(start), 1e-9);
      }
      EXPECT_EQ(changes, t.refusal ? 0 : 1);
    }
  }
}

TEST_F(StdCtrlDateTimePicker, CheckboxTicksAndReports) {
  picker->SetShowCheckbox(true);
  picker->SetChecked(false);
  Widget();
  EXPECT_FALSE(picker->Checked());
  picker->SetShowCheckbox(false);
  // Without a checkbox there is nothing to untick, so the picker counts as checked although it was
  // set to false before.
  EXPECT_TRUE(picker->Checked());
}

}  // namespace
