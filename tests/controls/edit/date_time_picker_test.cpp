// The picker's value, limits and texts: Date and Time keep the other half,
// a value outside the limits is refused before anything changes, display
// formats by kind, and a pasted text that is no date.
#include "controls/edit/date_time_error.h"
#include "controls/edit/date_time_picker.h"
#include "controls/foundation/intl.h"
#include "platform/rtl/exceptions.h"
#include "picker_fixture.h"
#include "platform/rtl/format.h"
#include "platform/rtl/pasted_date.h"
#include "platform/ui/core/messages.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLineEdit>

namespace {

// Drives the picker through its setters, the clipboard and key presses, then reads back its value,
// text and modified flag. Most tests take fresh pickers from the fixture, so settings do not carry
// over between cases. Values combine a day and a time of day, and the data kind decides which half
// counts. Setters that refuse a value throw, and the tests then check that the earlier value and
// text are still there. Paste and key tests focus the picker first.
class PickerValue : public PickerFixture {};

const TDateTime kToday = EncodeDate(2024, 3, 13);

TEST_F(PickerValue, DateKeepsTheTimeOfDayAndTimeKeepsTheDay) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetDateTime(EncodeDateTime(2024, 3, 1, 10, 0, 0, 0));
  picker->SetMaxDate(kToday);
  picker->SetDate(kToday);
  // The limit is midnight of 13 March, yet 10:00 on that day is accepted: the upper limit covers
  // the whole day, not just its first instant.
  EXPECT_EQ(Shown(picker->DateTime()), QStringLiteral("2024-03-13 10:00"));
  picker->SetTime(0);
  EXPECT_EQ(Shown(picker->DateTime()), QStringLiteral("2024-03-13 00:00"));
  // With the time at zero the default format leaves out the time half, so the text is the bare
  // date.
  EXPECT_EQ(picker->Text(), QStringLiteral("2024-03-13"));
}

TEST_F(PickerValue, KindsAnswerZeroForTheHalfTheyLack) {
  TdcDBDateTimePicker* timeOnly = Picker();
  timeOnly->SetUnboundDataType(dcDTEdtTime);
  timeOnly->SetTime(EncodeTime(8, 15, 0, 0));
  timeOnly->SetDate(kToday);
  EXPECT_EQ(timeOnly->Date(), 0);
  // SetDate had no effect on the time-only picker. Its day stays 0, which as a TDateTime is
  // 1899-12-30.
  EXPECT_EQ(Shown(timeOnly->DateTime()), QStringLiteral("1899-12-30 08:15"));
  TdcDBDateTimePicker* dateOnly = Picker();
  dateOnly->SetUnboundDataType(dcDTEdtDate);
  dateOnly->SetDate(kToday);
  EXPECT_EQ(dateOnly->Time(), 0);
}

TEST_F(PickerValue, ZeroDateEmptiesAnUnboundPicker) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetDate(kToday);
  picker->SetDate(0);
  EXPECT_TRUE(picker->Text().isEmpty());
  EXPECT_EQ(picker->Date(), 0);
}

TEST_F(PickerValue, AValueOutsideTheLimitsIsRefusedBeforeAnythingChanges) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetDate(kToday);
  picker->SetMinDate(EncodeDate(2024, 1, 1));
  picker->SetMaxDate(EncodeDate(2024, 12, 31));
  // One day past either limit is enough to be refused, through SetDateTime and SetDate alike. The
  // picker must still hold 13 March after each attempt.
  for (const TDateTime outside : {EncodeDate(2025, 1, 1), EncodeDate(2023, 12, 31)}) {
    EXPECT_THROW(picker->SetDateTime(outside), EDateTimeError);
    EXPECT_THROW(picker->SetDate(outside), EDateTimeError);
    EXPECT_EQ(picker->DateTime(), kToday);
    EXPECT_EQ(picker->Text(), QStringLiteral("2024-03-13"));
  }
  // The loop above has already shown that this value throws; here the message is read, which names
  // the limit in the picker's date form.
  try {
    picker->SetDateTime(EncodeDate(2025, 1, 1));
  } catch (const EDateTimeError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Date exceeds maximum of 2024-12-31"));
  }
}

TEST_F(PickerValue, LimitsThatCrossAreRefused) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetMaxDate(EncodeDate(2024, 6, 30));
  // The refused minimum of 1 July must leave no trace, since the next call sets 1 June under the
  // same maximum of 30 June and has to succeed.
  EXPECT_THROW(picker->SetMinDate(EncodeDate(2024, 7, 1)), EDateTimeError);
  picker->SetMinDate(EncodeDate(2024, 6, 1));
  try {
    picker->SetMaxDate(EncodeDate(2024, 5, 1));
    ADD_FAILURE() << "no error";
  } catch (const EDateTimeError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Date is less than minimum of 2024-06-01"));
  }
}

TEST_F(PickerValue, DisplayTextsFollowKindDateFormatAndDisplayFormat) {
  const TDateTime midnight = EncodeDate(2024, 3, 5);
  const TDateTime afternoon = EncodeDateTime(2024, 3, 5, 14, 30, 15, 0);
  // An empty display format lets kind and date format decide: a date and time value at midnight
  // shows the date alone, and for times dfShort gives 14:30 where dfLong gives 14:30:15. A display
  // format of its own overrides this, as the last two rows show.
  const struct {
    TdcDTEditDataType kind;
    TDTDateFormat dateFormat;
    const char16_t* displayFormat;
    TDateTime value;
    const char16_t* text;
  } cases[] = {
      {dcDTEdtDateTime, dfShort, u"", midnight, u"2024-03-05"},
      {dcDTEdtDateTime, dfShort, u"", afternoon, u"2024-03-05 14:30:15"},
      {dcDTEdtDateTime, dfLong, u"", midnight, u"2024年3月5日"},
      {dcDTEdtDateTime, dfLong, u"", afternoon, u"2024年3月5日 14:30:15"},
      {dcDTEdtDate, dfShort, u"", afternoon, u"2024-03-05"},
      {dcDTEdtTime, dfShort, u"", afternoon, u"14:30"},
      {dcDTEdtTime, dfLong, u"", afternoon, u"14:30:15"},
      {dcDTEdtDateTime, dfShort, u"dd mmmm yyyy", afternoon, u"05 三月 2024"},
      {dcDTEdtDateTime, dfShort, u"yyyy-mm-dd dddd", afternoon, u"2024-03-05 星期二"},
  };
  for (const auto& c : cases) {
    TdcDBDateTimePicker* picker = Picker(QString::fromUtf16(c.displayFormat));
    picker->SetUnboundDataType(c.kind);
    picker->SetDateFormat(c.dateFormat);
    picker->SetDateTime(c.value);
    EXPECT_EQ(picker->Text(), QString::fromUtf16(c.text));
  }
}

TEST_F(PickerValue, MidnightWithTheDefaultFormatShowsOnlyTheDateParts) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetDate(kToday);
  // PartCount goes by the format, year to second, whatever the value. VisiblePartCount goes by
  // what is shown, so midnight leaves three and 09:00 brings back all six.
  EXPECT_EQ(picker->PartCount(), 6);
  EXPECT_EQ(picker->VisiblePartCount(), 3);
  picker->SetTime(EncodeTime(9, 0, 0, 0));
  EXPECT_EQ(picker->VisiblePartCount(), 6);
}

// A pasted text that is no date of the picker is refused naming it, the
// value and text kept; a date written in another common form is taken.
TEST_F(PickerValue, APastedTextThatIsNoDateIsRefusedNamingItAndADateInAnotherFormIsTaken) {
  // Rows with a refusal cover text that is no date, impossible dates such as 30 February, a real
  // date outside the permitted range, which has its own message, and a bad time. Accepted rows
  // cover surrounding spaces, other separators and unpadded numbers.
  const struct {
    TdcDTEditDataType kind;
    const char16_t* pasted;
    const char16_t* refusal;  // null: taken
    const char16_t* value = nullptr;  // as Shown gives it, when taken
  } cases[] = {
      {dcDTEdtDate, u"abc", u"粘贴的“abc”不是有效的日期，原日期不变"},
      {dcDTEdtDate, u"2026-13-01", u"粘贴的“2026-13-01”不是有效的日期，原日期不变"},
      {dcDTEdtDate, u"2026-02-30", u"粘贴的“2026-02-30”不是有效的日期，原日期不变"},
      {dcDTEdtDate, u"明天", u"粘贴的“明天”不是有效的日期，原日期不变"},
      {dcDTEdtDate, u"1800-01-01", u"粘贴的日期“1800-01-01”不在1899-12-31至9999-12-31之间，原日期不变"},
      {dcDTEdtDateTime, u"abc 10:00", u"粘贴的“abc 10:00”不是有效的日期，原日期不变"},
      {dcDTEdtTime, u"25:00", u"粘贴的“25:00”不是有效的时间，原时间不变"},
      {dcDTEdtDate, u" 2024-05-06 ", nullptr, u"2024-05-06 00:00"},
      {dcDTEdtDate, u"2026/1/5", nullptr, u"2026-01-05 00:00"},
      {dcDTEdtDate, u"2026.1.6", nullptr, u"2026-01-06 00:00"},
      {dcDTEdtDate, u"2026年1月7日", nullptr, u"2026-01-07 00:00"},
      {dcDTEdtDateTime, u"2026/1/8 10:30", nullptr, u"2026-01-08 10:30"},
      {dcDTEdtTime, u"00:00", nullptr, u"1899-12-30 00:00"},
  };
  for (const auto& c : cases) {
    const QString pasted = QString::fromUtf16(c.pasted);
    SCOPED_TRACE(pasted.toStdString());
    TdcDBDateTimePicker* picker = Picker();
    picker->SetUnboundDataType(c.kind);
    // Starting at 09:15 on a known day makes leftovers visible: a date pasted into a date-only
    // picker must read 00:00, and a pasted time must carry day 0.
    const TDateTime before = kToday + EncodeTime(9, 15, 0, 0);
    picker->SetDateTime(before);
    Focus(picker);
    // Taken after focusing, so that a change of text caused by the focus itself is not mistaken
    // for an effect of the paste.
    const QString shownBefore = picker->Text();
    QGuiApplication::clipboard()->setText(pasted);
    if (c.refusal) {
      try {
        picker->Perform(WM_PASTE);
        // Reached when the paste returns without throwing, which for a row with a refusal is a
        // failure.
        ADD_FAILURE() << "taken";
      } catch (const EPastedTextRefused& refused) {
        EXPECT_EQ(refused.Message(), QString::fromUtf16(c.refusal));
      }
      EXPECT_EQ(picker->DateTime(), before);
      EXPECT_EQ(picker->Text(), shownBefore);
      EXPECT_FALSE(picker->Modified());
      EXPECT_EQ(QGuiApplication::clipboard()->text(), pasted);
    } else {
      picker->Perform(WM_PASTE);
      EXPECT_EQ(Shown(picker->DateTime()), QString::fromUtf16(c.value));
      EXPECT_TRUE(picker->Modified());
    }
  }
}

TEST_F(PickerValue, WithoutItsButtonTheTextReachesTheRightEdge) {
  TdcDBDateTimePicker* picker = Picker();
  form_->Show();
  auto* line = qobject_cast<QLineEdit*>(WidgetOf(picker));
  ASSERT_NE(line, nullptr);
  // The right text margin must be at least as wide as the button host, or typed text would run
  // underneath the button.
  EXPECT_GT(line->textMargins().right(), picker->ButtonHost()->Width() - 1);
  picker->SetShowButton(false);
  EXPECT_EQ(line->textMargins().right(), 0);
  EXPECT_FALSE(picker->ButtonHost()->Visible());
}

TEST_F(PickerValue, AReadOnlyPickerTakesNoKeysAndDropsNothingDown) {
  TdcDBDateTimePicker* picker = Picker(QStringLiteral("yyyy-mm-dd"));
  picker->SetDate(kToday);
  picker->SetReadOnly(true);
  Focus(picker);
  Keys(picker, QStringLiteral("^2D"));
  picker->DropDown();
  EXPECT_FALSE(picker->IsDroppedDown());
  EXPECT_EQ(picker->DateTime(), kToday);
  // Clear is ignored while the picker is read-only. The same call after SetReadOnly(false) empties
  // it and marks it modified, so the flag alone makes the difference.
  picker->Clear();
  EXPECT_EQ(picker->DateTime(), kToday);
  picker->SetReadOnly(false);
  picker->Clear();
  EXPECT_TRUE(picker->Text().isEmpty());
  EXPECT_TRUE(picker->Blank());
  EXPECT_TRUE(picker->Modified());
}

TEST_F(PickerValue, NewPickersTakeTheirEpochFromTheTextsObject) {
  // The texts object is global, so its default is put back at the end for later tests. EXPECT_EQ
  // does not leave the function on a mismatch, which lets the restoring line run even then.
  const int saved = GlobalIntl()->DefaultEpochYear();
  GlobalIntl()->SetDefaultEpochYear(1930);
  EXPECT_EQ(Picker()->Epoch(), 1930);
  GlobalIntl()->SetDefaultEpochYear(saved);
}

TEST_F(PickerValue, OnChangeFiresWhenTheValueChanges) {
  TdcDBDateTimePicker* picker = Picker(QStringLiteral("yyyy-mm-dd"));
  picker->SetDate(kToday);
  int changes = 0;
  // Attached after SetDate, so the initial value is not counted. Three keys are sent and a single
  // call is expected: the handler follows changes of value, not key presses.
  picker->OnChange = [&](TObject*) { ++changes; };
  Focus(picker);
  Keys(picker, QStringLiteral(">>^"));
  EXPECT_EQ(changes, 1);
}

}  // namespace
