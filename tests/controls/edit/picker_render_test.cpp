// The picker with its calendar dropped down, rendered offscreen: the
// calendar opens under the picker, shows the picker's month with the chosen
// day marked, and the picture is kept as a PNG to look at.
#include "controls/edit/date_time_picker.h"
#include "controls/edit/month_calendar.h"
#include "controls/foundation/edit_frame.h"
#include "picker_fixture.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// Drives pickers on the shown form by keys, calendar messages and a mouse press, then checks their
// state or samples pixels of an offscreen image. The calendar is not part of the form's own
// rendering, so the first test paints it separately at its place relative to the form. Popup tests
// follow one order: set a date, focus the picker, open the calendar, act on it, then compare the
// picker's value. The pixel checks depend on pending events having been processed before anything
// is measured or painted.
class PickerRender : public PickerFixture {};

TEST_F(PickerRender, TheDroppedDownCalendarShowsThePickersMonth) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetBounds(10, 10, 160, 24);
  picker->SetDate(EncodeDate(2024, 3, 13));
  Focus(picker);
  Keys(picker, QStringLiteral("F"));
  // An assertion that ends the test, because everything below works on the open calendar.
  ASSERT_TRUE(picker->IsDroppedDown());
  TdcMonthCalendar* calendar = picker->Calendar();
  QApplication::processEvents();

  const QPoint formOrigin = form_->Handle()->mapToGlobal(QPoint(0, 0));
  // Going through global coordinates and subtracting the form's origin gives the calendar's place
  // in form coordinates, which are also the image's coordinates.
  const QPoint calendarOrigin = calendar->Handle()->mapToGlobal(QPoint(0, 0)) - formOrigin;
  const QPoint pickerBottom = WidgetOf(picker)->mapTo(form_->Handle(), QPoint(0, picker->Height()));
  // The calendar overlaps the picker's last pixel row: a picker ending at 34 expects the calendar
  // at 33.
  EXPECT_EQ(calendarOrigin.y(), pickerBottom.y() - 1);

  // The height is taken from the calendar's bottom plus a margin of 10, so the calendar fits even
  // where it reaches below the form.
  QImage image(form_->Width(), calendarOrigin.y() + calendar->Height() + 10, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  form_->Handle()->render(&painter);
  calendar->Handle()->render(&painter, calendarOrigin);
  // Painting ends before the image is saved and sampled.
  painter.end();
  image.save(QDir::temp().filePath(QStringLiteral("velmora-picker-dropdown.png")));

  // The title bar in its colour, and the chosen day filled with it.
  const QRgb title = ColorToQColor(calendar->CalColors()->TitleBackColor()).rgb();
  // The mask drops the alpha byte, so just red, green and blue are compared.
  EXPECT_EQ(image.pixel(calendarOrigin + QPoint(calendar->Width() / 2, 3)) & 0xFFFFFF, title & 0xFFFFFF);
  const TRect day = calendar->DayRect(EncodeDate(2024, 3, 13));
  // DayRect is relative to the calendar, hence the added origin. One pixel in from the cell's
  // corner is fill colour, where the middle could hit a digit.
  EXPECT_EQ(image.pixel(calendarOrigin + QPoint(day.Left + 1, day.Top + 1)) & 0xFFFFFF, title & 0xFFFFFF);

  // Escape closes it and keeps the value it had.
  Keys(picker, QStringLiteral("vX"));
  EXPECT_FALSE(picker->IsDroppedDown());
  // Down was pressed before Escape, so a browsed day that was kept would show here.
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 3, 13));
}

TEST_F(PickerRender, UnfocusedPickersPaintTheirTextAndButton) {
  TdcDBDateTimePicker* plain = Picker();
  plain->SetDateTime(EncodeDateTime(2024, 3, 13, 14, 5, 0, 0));
  TdcDBDateTimePicker* flat = Picker(QStringLiteral("yyyy年m月d日"));
  flat->ButtonEffects()->SetFlat(true);
  flat->SetDate(EncodeDate(2024, 3, 13));
  TdcDBDateTimePicker* borderless = Picker();
  // This picker and the time-only one below have no checks of their own; they appear in the saved
  // picture.
  borderless->Frame()->SetEnabled(true);
  borderless->SetDate(EncodeDate(2024, 3, 13));
  TdcDBDateTimePicker* timeOnly = Picker();
  timeOnly->SetUnboundDataType(dcDTEdtTime);
  timeOnly->SetTime(EncodeTime(8, 30, 0, 0));
  form_->Show();
  QApplication::processEvents();
  QImage image(200, 140, QImage::Format_ARGB32);
  image.fill(Qt::white);
  form_->Handle()->render(&image);
  image.save(QDir::temp().filePath(QStringLiteral("velmora-picker-unfocused.png")));

  EXPECT_EQ(plain->Text(), QStringLiteral("2024-03-13 14:05:00"));
  EXPECT_EQ(flat->Text(), QStringLiteral("2024年3月13日"));
  // The flat button shows the black drop-down triangle on the face.
  const QRect host(flat->ButtonHost()->Handle()->mapTo(form_->Handle(), QPoint(0, 0)), flat->ButtonHost()->Handle()->size());
  bool black = false;
  // QRect's bottom and right are the last row and column inside it, so <= covers the whole button
  // and no more.
  for (int y = host.top(); y <= host.bottom(); ++y)
    for (int x = host.left(); x <= host.right(); ++x) black = black || (image.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_TRUE(black);
  // Some dark text pixels lie left of the button.
  bool text = false;
  // One row through the middle of the picker is enough to cross the text; starting 2 pixels in
  // keeps the left edge from counting as text.
  const int row = flat->Top() + flat->Height() / 2;
  for (int x = flat->Left() + 2; x < host.left(); ++x) text = text || qGray(image.pixel(x, row)) < 100;
  EXPECT_TRUE(text);
}

TEST_F(PickerRender, AClickOnADayClosesTheDropDownWithThatDay) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetDate(EncodeDate(2024, 3, 13));
  Focus(picker);
  picker->DropDown();
  TdcMonthCalendar* calendar = picker->Calendar();
  const TRect day = calendar->DayRect(EncodeDate(2024, 3, 20));
  // Press and release go straight to the calendar in its own coordinates, 3 pixels inside the same
  // cell, so no mapping to the form is needed.
  calendar->Perform(WM_LBUTTONDOWN, 0, MakeLParam(day.Left + 3, day.Top + 3));
  calendar->Perform(WM_LBUTTONUP, 0, MakeLParam(day.Left + 3, day.Top + 3));
  EXPECT_FALSE(picker->IsDroppedDown());
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 3, 20));
  EXPECT_TRUE(picker->Modified());
}

TEST_F(PickerRender, APressOutsideClosesTheDropDownKeepingTheBrowsedDay) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetDate(EncodeDate(2024, 3, 13));
  Focus(picker);
  picker->DropDown();
  // The picker follows the browsed day while the calendar is still open: 13 becomes 14.
  picker->Calendar()->Perform(WM_KEYDOWN, VK_RIGHT);
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 3, 14));
  QWidget* form = form_->Handle();
  const QPoint outside(form->width() - 5, form->height() - 5);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(outside), QPointF(form->mapToGlobal(outside)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers the press at once; the processEvents after it runs whatever was queued in
  // response.
  QApplication::sendEvent(form, &press);
  QApplication::processEvents();
  EXPECT_FALSE(picker->IsDroppedDown());
  // Unlike Escape, which restores the old date, closing by a press outside keeps the 14th.
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 3, 14));
}

TEST_F(PickerRender, ATimeOnlyPickerHasNoButton) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetUnboundDataType(dcDTEdtTime);
  form_->Show();
  QApplication::processEvents();
  // The button's host control still exists for a time-only picker, but is hidden.
  EXPECT_FALSE(picker->ButtonHost()->Visible());
  // Opening by code is ignored as well, not just the button removed.
  picker->DropDown();
  EXPECT_FALSE(picker->IsDroppedDown());
}

}  // namespace
