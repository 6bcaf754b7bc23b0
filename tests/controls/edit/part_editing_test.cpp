// Part-by-part editing: typed key scripts and the value they leave, with
// two-digit years through the epoch, February 29, limits, stepping and
// minute intervals; the beep of refused digits; clearing and filling.
#include "controls/edit/date_time_picker.h"
#include "picker_fixture.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/grids/string_grid.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <vector>

namespace {

// Drives a date and time picker through its keyboard, mouse and wheel input and compares the value
// left behind. A key script is a string with one character per key: > goes to the next part, ^ and
// v step up and down, H and E are Home and End, and _ B D X R stand for Space, Backspace, Delete,
// Escape and Enter. Digits are typed as they are. Typed digits may stay pending in a part until it
// is full, is left, or the date is read, so the order of keys and reads matters. Parts count from
// 1, in the order of the display format.
class PartEditing : public PickerFixture {};

// Rows are filled by position, so a new field belongs at the end, with a default, or the existing
// rows shift.
struct KeyCase {
  const char* name;
  const char16_t* format;
  TDateTime start;
  const char* keys;
  const char* expected;  // "yyyy-mm-dd hh:nn"
  // Compared exactly: a row that leaves this out also demands silence.
  int beeps = 0;
  // 0 means no limit, for the maximum as well.
  TDateTime minDate = 0;
  TDateTime maxDate = 0;
};

// A digit that cannot begin a longer number completes its part at once: in 202454 the 5 fills the
// month and the 4 the day. A 1 in the month has to wait, since 10 to 12 are possible. With 15 the
// 5 is refused with a beep, and leaving the part commits the pending 1 as January.
TEST_F(PartEditing, KeyScriptsGiveTheseValues) {
  const TDateTime jun15 = EncodeDate(2023, 6, 15);
  // A day that does not fit is resolved by what is still to be typed. With the year after it, 29
  // in February 2023 moves on to 2024; with the month after it, 31 in April falls back to January;
  // with year and month already given, day 29 is cut to 28. Steps wrap inside their part without
  // carrying, and a wrap that would break a limit leaves the value alone without a beep. Home on
  // the year gives 1899 for 31 December because that date is day 1 of TDateTime, while 0 is how an
  // empty picker reads.
  const KeyCase cases[] = {
      {"four-digit year then one-digit month and day", u"yyyy-M-d", jun15, "202454", "2024-05-04 00:00"},
      {"month 1 waits for its second digit", u"yyyy-M-d", jun15, ">10", "2023-10-15 00:00"},
      {"month 15 is refused and leaving takes the first digit", u"yyyy-M-d", jun15, ">15", "2023-01-15 00:00", 1},
      {"day 00 is refused and leaving keeps the day", u"yyyy-M-d", jun15, ">>00>", "2023-06-15 00:00", 1},
      {"epoch 1950: 49 is 2049", u"yy-mm-dd", jun15, "49", "2049-06-15 00:00"},
      {"epoch 1950: 50 is 1950", u"yy-mm-dd", jun15, "50", "1950-06-15 00:00"},
      {"29 before the year moves to a leap year", u"M-d-yyyy", EncodeDate(2023, 2, 10), ">29", "2024-02-29 00:00"},
      {"31 before a short month takes January", u"d-M-yyyy", EncodeDate(2023, 4, 10), "31", "2023-01-31 00:00"},
      {"February cuts day 29 when the year comes first", u"yyyy-M-d", EncodeDate(2023, 1, 29), ">2",
       "2023-02-28 00:00"},
      {"up on the last day wraps to the first", u"yyyy-mm-dd", EncodeDate(2024, 1, 31), ">>^", "2024-01-01 00:00"},
      {"down on the first day wraps to the last", u"yyyy-mm-dd", EncodeDate(2024, 1, 1), ">>v", "2024-01-31 00:00"},
      {"up on December keeps the year", u"yyyy-mm-dd", EncodeDate(2024, 12, 10), ">^", "2024-01-10 00:00"},
      {"a wrap below the minimum is refused", u"yyyy-mm-dd", EncodeDate(2024, 3, 31), ">>^", "2024-03-31 00:00",
       0, EncodeDate(2024, 3, 10)},
      {"down from the minimum stays", u"yyyy-mm-dd", EncodeDate(2024, 3, 10), ">>v", "2024-03-10 00:00", 0,
       EncodeDate(2024, 3, 10)},
      {"end of the year part without limits", u"yyyy-mm-dd", EncodeDate(2024, 5, 6), "E", "9999-05-06 00:00"},
      {"home of the year part without limits", u"yyyy-mm-dd", EncodeDate(2024, 5, 6), "H", "1900-05-06 00:00"},
      {"home on 31 December", u"yyyy-mm-dd", EncodeDate(2024, 12, 31), "H", "1899-12-31 00:00"},
      {"end of the year part with a maximum", u"yyyy-mm-dd", EncodeDate(2024, 5, 6), "E", "2030-05-06 00:00", 0,
       0, EncodeDate(2030, 12, 31)},
      {"a year after the maximum is refused", u"yyyy-mm-dd", EncodeDate(2024, 5, 6), "2031", "2024-05-06 00:00",
       1, 0, EncodeDate(2030, 12, 31)},
      {"home of a weekday part is Monday", u"yyyy-mm-dd dddd", EncodeDate(2024, 3, 13), ">>>H",
       "2024-03-11 00:00"},
      {"end of a weekday part is Sunday", u"yyyy-mm-dd dddd", EncodeDate(2024, 3, 13), ">>>E",
       "2024-03-17 00:00"},
      {"12-hour typing keeps the afternoon", u"yyyy-mm-dd h:nn am/pm", EncodeDateTime(2024, 3, 5, 15, 30, 0, 0),
       ">>>11", "2024-03-05 23:30"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TdcDBDateTimePicker* picker = Picker(QString::fromUtf16(c.format));
    picker->SetMinDate(c.minDate);
    picker->SetMaxDate(c.maxDate);
    picker->SetDateTime(c.start);
    Focus(picker);
    // Scripts count their moves from the first part, and selecting it makes the first digit
    // replace the part's text.
    picker->SetCurrentPart(1);
    picker->SelectCurrentPart();
    // The counter belongs to the fixture and is shared by the rows, so sounds from the last row or
    // from this setup must not count.
    beeps = 0;
    Keys(picker, QString::fromLatin1(c.keys));
    Keys(picker, QStringLiteral(">"));  // leaving the part commits what was typed
    EXPECT_EQ(Shown(picker->DateTime()), QString::fromLatin1(c.expected));
    EXPECT_EQ(beeps, c.beeps);
    // After the commit the text must be the formatted value, with no half-typed digits left in it.
    EXPECT_EQ(picker->Text(), picker->FormatValue(picker->DateTime()));
    // Removed so that the next row starts with a fresh picker on the form, without this one's
    // focus or pending digits.
    delete picker;
  }
}

// A letter goes to the next month beginning with it that also has the current day, here the 31st,
// so the day is never cut. The search starts after the current month and wraps round the year.
TEST_F(PartEditing, LettersPickMonthsAndTheHalfOfTheDay) {
  TFormatSettings english = FormatSettings();
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The letters are matched against month names, so English ones are put in force to keep the test
  // independent of the machine's locale.
  for (int i = 0; i < 12; ++i) english.ShortMonthNames[i] = QString::fromLatin1(months[i]);
  const ScopedFormatSettings profile(english);
  TdcDBDateTimePicker* picker = Picker(QStringLiteral("dd mmm yyyy h:nn am/pm"));
  picker->SetDateTime(EncodeDateTime(2024, 1, 31, 9, 0, 0, 0));
  Focus(picker);
  QWidget* widget = WidgetOf(picker);
  Keys(picker, QStringLiteral(">"));
  // March is the first month after January with a 31st.
  PressKey(widget, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
  EXPECT_EQ(Shown(picker->DateTime()), QStringLiteral("2024-03-31 09:00"));
  // June has no 31st: July is the first J-month after March that has it.
  PressKey(widget, Qt::Key_J, Qt::NoModifier, QStringLiteral("j"));
  EXPECT_EQ(Shown(picker->DateTime()), QStringLiteral("2024-07-31 09:00"));
  // After July none: the search goes on from January.
  PressKey(widget, Qt::Key_J, Qt::NoModifier, QStringLiteral("j"));
  EXPECT_EQ(Shown(picker->DateTime()), QStringLiteral("2024-01-31 09:00"));
  // From the month, part 2, four moves lead over year, hour and minute to the am/pm part.
  Keys(picker, QStringLiteral(">>>>"));
  PressKey(widget, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
  EXPECT_EQ(Shown(picker->DateTime()), QStringLiteral("2024-01-31 21:00"));
  // Plus swaps the halves: 21:00 goes back to 09:00 on the same day.
  PressKey(widget, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
  EXPECT_EQ(Shown(picker->DateTime()), QStringLiteral("2024-01-31 09:00"));
}

// A minute between two multiples of 15 goes to the neighbour in the direction of the key: 7
// becomes 15 or 0. At the ends it wraps within the hour, so 50 up gives 0 and 0 down gives 45, and
// the hour stays 7.
TEST_F(PartEditing, MinutesStepByTheIntervalAndRoundDown) {
  TdcDBDateTimePicker* picker = Picker(QStringLiteral("hh:nn"));
  picker->SetUnboundDataType(dcDTEdtTime);
  picker->Interval()->SetMinutesInterval(15);
  picker->Interval()->SetRoundMinutes(true);
  Focus(picker);
  const struct {
    int minute;
    const char* keys;
    int expected;
  } cases[] = {{7, ">^", 15}, {7, ">v", 0}, {0, ">v", 45}, {50, ">^", 0}};
  for (const auto& c : cases) {
    picker->SetTime(EncodeTime(7, c.minute, 0, 0));
    // The previous case ended on the minutes, so the script's > needs the hour part as its start
    // again.
    picker->SetCurrentPart(1);
    Keys(picker, QString::fromLatin1(c.keys));
    EXPECT_EQ(MinuteOf(picker->Time()), c.expected) << c.minute << c.keys;
    EXPECT_EQ(HourOf(picker->Time()), 7);
  }
}

TEST_F(PartEditing, ReadingDateCommitsAPartBeingTyped) {
  TdcDBDateTimePicker* picker = Picker(QStringLiteral("yyyy-mm-dd"));
  picker->SetDate(EncodeDate(2024, 3, 13));
  Focus(picker);
  Keys(picker, QStringLiteral(">>2"));
  // A 2 may still become 20 to 29, so it is pending. This must be checked before Date() is read,
  // because that read ends the typing.
  EXPECT_TRUE(picker->Typing());
  EXPECT_EQ(picker->Date(), EncodeDate(2024, 3, 2));
  EXPECT_FALSE(picker->Typing());
}

// Today is expected to be 13 March 2024, so the test relies on a fixed clock. Besides filling in
// the date, Space moves from the year to the month and marks the picker modified.
TEST_F(PartEditing, SpaceFillsABlankPickerWithTodayAndMovesOn) {
  TdcDBDateTimePicker* picker = Picker(QStringLiteral("yyyy-mm-dd"));
  Focus(picker);
  ASSERT_TRUE(picker->Text().isEmpty());
  Keys(picker, QStringLiteral("_"));
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 3, 13));
  EXPECT_EQ(picker->CurrentPart(), 2);
  EXPECT_TRUE(picker->Modified());
}

// Backspace on a selected part is a move, from day to month, and leaves the value as it was.
// Delete empties the whole picker and not just the part; the date then reads as 0.
TEST_F(PartEditing, BackspaceOnAPartMovesLeftAndDeleteClears) {
  TdcDBDateTimePicker* picker = Picker(QStringLiteral("yyyy-mm-dd"));
  picker->SetDate(EncodeDate(2024, 3, 13));
  Focus(picker);
  Keys(picker, QStringLiteral(">>B"));
  EXPECT_EQ(picker->CurrentPart(), 2);
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 3, 13));
  Keys(picker, QStringLiteral("D"));
  EXPECT_TRUE(picker->Text().isEmpty());
  EXPECT_EQ(picker->Date(), 0);
  EXPECT_TRUE(picker->Blank());
}

// The date is set before the focus arrives, which makes it the value Escape returns to. Two steps
// up take the month from March to May before that.
TEST_F(PartEditing, EscapeRestoresTheValueOnEntry) {
  TdcDBDateTimePicker* picker = Picker(QStringLiteral("yyyy-mm-dd"));
  picker->SetDate(EncodeDate(2024, 3, 13));
  Focus(picker);
  Keys(picker, QStringLiteral(">^^X"));
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 3, 13));
}

TEST_F(PartEditing, AClickSelectsThePartUnderTheMouse) {
  TdcDBDateTimePicker* picker = Picker(QStringLiteral("yyyy-mm-dd"));
  picker->SetDate(EncodeDate(2024, 3, 13));
  Focus(picker);
  auto* line = qobject_cast<QLineEdit*>(WidgetOf(picker));
  ASSERT_NE(line, nullptr);
  // The text has ten characters, so 10 puts the cursor at its end. The cursor rectangle gives the
  // pixel position there, and six pixels to the left lie inside the last digit. The year's point
  // is found the same way from position 0, six pixels to the right.
  line->setCursorPosition(10);
  const QPoint day(line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() - 6, line->height() / 2);  // inside "13"
  line->setCursorPosition(0);
  const QPoint year(line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() + 6, line->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(day), QPointF(line->mapToGlobal(day)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers at once, and no release follows: the press alone has to select the part.
  QApplication::sendEvent(line, &press);
  EXPECT_EQ(picker->CurrentPart(), 3);
  EXPECT_EQ(picker->SelText(), QStringLiteral("13"));
  QMouseEvent pressYear(QEvent::MouseButtonPress, QPointF(year), QPointF(line->mapToGlobal(year)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(line, &pressYear);
  EXPECT_EQ(picker->CurrentPart(), 1);
  EXPECT_EQ(picker->SelText(), QStringLiteral("2024"));
}

TEST_F(PartEditing, InAGridKeysThatLeaveTheEditorGoToTheGrid) {
  auto* grid = Make<TStringGrid>();
  grid->SetBounds(10, 100, 300, 200);
  // The form owns the picker while the grid is its parent; it is the parent that makes it behave
  // as a grid editor.
  auto* picker = new TdcDBDateTimePicker(form_.get());
  picker->SetParent(grid);
  picker->SetBounds(5, 5, 150, 21);
  picker->SetDisplayFormat(QStringLiteral("yyyy-mm-dd"));
  picker->SetDate(EncodeDate(2024, 3, 13));
  Focus(picker);
  Keys(picker, QStringLiteral(">^"));  // Up on a part stays with the picker
  EXPECT_TRUE(picker->Focused());
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 4, 13));
  // Page Down goes to the grid and takes the focus with it. The value stepped to before, 13 April,
  // must survive the loss of focus.
  PressKey(WidgetOf(picker), Qt::Key_PageDown);
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 4, 13));
}

TEST_F(PartEditing, TheWheelStepsTheCurrentPart) {
  TdcDBDateTimePicker* picker = Picker(QStringLiteral("yyyy-mm-dd"));
  picker->SetDate(EncodeDate(2024, 3, 13));
  Focus(picker);
  Keys(picker, QStringLiteral(">>"));
  // An angle delta of 120 is one notch of a wheel, upwards when positive, so the day goes up by
  // one.
  QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(WidgetOf(picker), &up);
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 3, 14));
}

// A parent that takes every dialog key offered to it.
class KeyTakingPanel : public TPanel {
public:
  using TPanel::TPanel;
  // Virtual key codes in the order they were offered.
  std::vector<WPARAM> offered;

protected:
  void CNKeyDown(TMessage& message) override {
    offered.push_back(message.WParam);
    // A result of 1 reports the key as handled, so the picker does not act on it as well.
    message.Result = 1;
  }
};

TEST_F(PartEditing, ABorderlessPickerOffersEnterAndAnUnmodifiedEscapeToItsParent) {
  auto* panel = new KeyTakingPanel(form_.get());
  panel->SetParent(form_.get());
  panel->SetBounds(200, 10, 200, 100);
  struct Case {
    TBorderStyle border;
    const char* script;
    std::vector<WPARAM> offered;
  };
  // The empty lists matter as much as the others: a step up makes the picker modified, so the
  // Escape after it stays there, and a picker with a border offers neither key. The step itself is
  // not offered either.
  const Case cases[] = {
      {bsNone, "R", {VK_RETURN}},
      {bsNone, "X", {VK_ESCAPE}},
      {bsNone, "^X", {}},  // a modified picker keeps its Escape
      {bsSingle, "RX", {}},
  };
  for (const Case& c : cases) {
    TdcDBDateTimePicker* picker = Picker();
    picker->SetParent(panel);
    picker->SetBorderStyle(c.border);
    picker->SetDate(EncodeDate(2024, 3, 13));
    Focus(picker);
    // One panel serves all the cases, so keys recorded earlier, including during this setup, are
    // dropped before the script runs.
    panel->offered.clear();
    Keys(picker, QString::fromLatin1(c.script));
    EXPECT_EQ(panel->offered, c.offered) << c.script << " border " << c.border;
    delete picker;
  }
}

}  // namespace
