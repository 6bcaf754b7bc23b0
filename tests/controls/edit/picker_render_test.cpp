// The picker with its calendar dropped down, rendered offscreen: the
// calendar opens under the picker, shows the picker's month with the chosen
// day marked, and the picture is kept as a PNG to look at.
#include "controls/edit/date_time_picker.h"
#include "controls/edit/month_calendar.h"
#include "picker_fixture.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

class PickerRender : public PickerFixture {};

TEST_F(PickerRender, TheDroppedDownCalendarShowsThePickersMonth) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetBounds(10, 10, 160, 24);
  picker->SetDate(EncodeDate(2024, 3, 13));
  Focus(picker);
  Keys(picker, QStringLiteral("F"));
  ASSERT_TRUE(picker->IsDroppedDown());
  TdcMonthCalendar* calendar = picker->Calendar();
  QApplication::processEvents();

  const QPoint formOrigin = form_->Handle()->mapToGlobal(QPoint(0, 0));
  const QPoint calendarOrigin = calendar->Handle()->mapToGlobal(QPoint(0, 0)) - formOrigin;
  const QPoint pickerBottom = WidgetOf(picker)->mapTo(form_->Handle(), QPoint(0, picker->Height()));
  EXPECT_EQ(calendarOrigin.y(), pickerBottom.y() - 1);

  QImage image(form_->Width(), calendarOrigin.y() + calendar->Height() + 10, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  form_->Handle()->render(&painter);
  calendar->Handle()->render(&painter, calendarOrigin);
  painter.end();
  image.save(QDir::temp().filePath(QStringLiteral("velmora-picker-dropdown.png")));

  // The title bar in its colour, and the chosen day filled with it.
  const QRgb title = ColorToQColor(calendar->CalColors()->TitleBackColor()).rgb();
  EXPECT_EQ(image.pixel(calendarOrigin + QPoint(calendar->Width() / 2, 3)) & 0xFFFFFF, title & 0xFFFFFF);
  const TRect day = calendar->DayRect(EncodeDate(2024, 3, 13));
  EXPECT_EQ(image.pixel(calendarOrigin + QPoint(day.Left + 1, day.Top + 1)) & 0xFFFFFF, title & 0xFFFFFF);

  // Escape closes it and keeps the value it had.
  Keys(picker, QStringLiteral("vX"));
  EXPECT_FALSE(picker->IsDroppedDown());
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 3, 13));
}

TEST_F(PickerRender, AClickOnADayClosesTheDropDownWithThatDay) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetDate(EncodeDate(2024, 3, 13));
  Focus(picker);
  picker->DropDown();
  TdcMonthCalendar* calendar = picker->Calendar();
  const TRect day = calendar->DayRect(EncodeDate(2024, 3, 20));
  calendar->Perform(WM_LBUTTONDOWN, 0, MakeLParam(day.Left + 3, day.Top + 3));
  calendar->Perform(WM_LBUTTONUP, 0, MakeLParam(day.Left + 3, day.Top + 3));
  EXPECT_FALSE(picker->IsDroppedDown());
  EXPECT_EQ(picker->DateTime(), EncodeDate(2024, 3, 20));
  EXPECT_TRUE(picker->Modified());
}

TEST_F(PickerRender, ATimeOnlyPickerHasNoButton) {
  TdcDBDateTimePicker* picker = Picker();
  picker->SetUnboundDataType(dcDTEdtTime);
  form_->Show();
  QApplication::processEvents();
  EXPECT_FALSE(picker->ButtonHost()->Visible());
  picker->DropDown();
  EXPECT_FALSE(picker->IsDroppedDown());
}

}  // namespace
