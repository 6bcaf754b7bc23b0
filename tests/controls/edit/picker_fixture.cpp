// The picker tests' form, clock and key script.
#include "picker_fixture.h"

#include "platform/rtl/format.h"

// Supplies unbound pickers made on the fixture's form, and plays a script string as key presses
// sent in order to the control's widget. Keys that produce a character carry it as event text, the
// others carry a key code alone.
TdcDBDateTimePicker* PickerFixture::Picker(const QString& format) {
  auto* picker = Make<TdcDBDateTimePicker>();
  picker->SetDisplayFormat(format);
  return picker;
}

void PickerFixture::Keys(TWinControl* control, const QString& script) {
  QWidget* widget = WidgetOf(control);
  for (const QChar c : script) {
    if (c.isDigit()) {
      // Qt's digit key codes are consecutive, so '7' becomes Key_0 + 7 = Key_7.
      PressKey(widget, static_cast<Qt::Key>(Qt::Key_0 + c.digitValue()), Qt::NoModifier, QString(c));
      continue;
    }
    switch (c.unicode()) {
      case '>': PressKey(widget, Qt::Key_Right); break;
      case '<': PressKey(widget, Qt::Key_Left); break;
      case '^': PressKey(widget, Qt::Key_Up); break;
      case 'v': PressKey(widget, Qt::Key_Down); break;
      case 'H': PressKey(widget, Qt::Key_Home); break;
      case 'E': PressKey(widget, Qt::Key_End); break;
      case '_': PressKey(widget, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); break;
      case 'B': PressKey(widget, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")); break;
      case 'D': PressKey(widget, Qt::Key_Delete); break;
      case 'X': PressKey(widget, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); break;
      case 'F': PressKey(widget, Qt::Key_F4); break;
      case 'R': PressKey(widget, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); break;
      // Marks the test failed but does not stop it: the rest of the script is still typed.
      default: ADD_FAILURE() << "unknown key " << c.toLatin1();
    }
  }
}

// In this format mm is the month and nn the minutes; seconds are dropped.
QString PickerFixture::Shown(TDateTime value) { return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), value); }
