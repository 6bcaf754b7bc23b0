// Pieces of the date/time picker shared by its source files: the working
// parts of a value, the drop-down calendar and the picker's own messages.
#pragma once

#include "controls/edit/combo_button.h"
#include "controls/edit/date_time_picker.h"
#include "controls/edit/month_calendar.h"
#include "controls/foundation/edit_frame.h"
#include "platform/ui/core/custom_control.h"
#include "platform/ui/core/messages.h"


// Posted on leaving; a picker still unfocused when it arrives frees its
// drop-down calendar.
constexpr unsigned kDestroyCalendarMessage = WM_USER + 0x2D0;
// 9999-12-31.
constexpr TDateTime kLastDate = 2958465;

struct TdcDBCustomDateTimePicker::Parts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

// The month calendar dropped down from a picker: a drop-down window that draws
// as focused without taking the focus; a release on the day area closes it
// accepting, and its changes go to the picker.
class TdcPopupCalendar : public TdcMonthCalendar {
public:
  explicit TdcPopupCalendar(TdcDBCustomDateTimePicker* picker);

  // The picker keeps the focus.
  void SetFocus() override {}

protected:
  void CreateParams(TCreateParams& params) override;
  // The calendar and a one-pixel border round it.
  void Paint() override;
  void Change() override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  TdcDBCustomDateTimePicker* picker_;
};
