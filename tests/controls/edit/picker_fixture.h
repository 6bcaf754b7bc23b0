// A shown form with date/time pickers on a fixed clock (2024-03-13 09:30,
// a Wednesday), keys typed by a small script, and the picker's value as text.
#pragma once

#include "controls/edit/date_time_picker.h"
#include "platform/rtl/date_time.h"
#include "tests/controls/foundation/edit_fixture.h"

#include <QtCore/QString>

class PickerFixture : public DcEditFixture {
protected:
  // An unbound picker with the display format.
  TdcDBDateTimePicker* Picker(const QString& format = QString());
  // Types script into the focused picker: digits, '>' Right, '<' Left,
  // '^' Up, 'v' Down, 'H' Home, 'E' End, '_' Space, 'B' Backspace,
  // 'D' Delete, 'X' Escape, 'F' F4, 'R' Enter.
  void Keys(TWinControl* control, const QString& script);
  // The value as "yyyy-mm-dd hh:nn".
  static QString Shown(TDateTime value);

  ScopedClock clock_{EncodeDateTime(2024, 3, 13, 9, 30, 0, 0)};
};
