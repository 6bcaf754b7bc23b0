// Helpers of the core UI tests: a focusable probe control that logs what
// reaches it, showing a form until its window is active, and waiting
// (tests/support/progress_wait.h).
#pragma once

#include "platform/ui/core/custom_control.h"
#include "platform/ui/core/form.h"
#include "tests/support/progress_wait.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// A custom control that takes the focus on a click and logs its events as
// "<name>:<event>" into a shared log.
class TProbeControl : public TCustomControl {
public:
  TProbeControl(TComponent* owner, QStringList* log, const QString& name);

  unsigned DialogCode = 0;  // what WM_GETDLGCODE answers
  TColor Fill = clNone;     // painted over the client area when set

protected:
  void Paint() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void WMGetDlgCode(TMessage& message) override;

private:
  QStringList* log_;
};

// A form placed in code, with DoCreate called as every form does.
class TProbeForm : public TForm {
public:
  explicit TProbeForm(TComponent* owner);
};

class QWidget;

// Shows the form and waits until its window is the active one; false when
// the platform never activated it.
bool ShowActive(TCustomForm* form);
// Runs the pending events.
void Pump();

// Input as the window system would deliver it (the test program has no Qt
// test library): a press and release at a widget point, a key press and
// release to the focused widget, an input-method commit.
void Click(QWidget* widget, int x, int y, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClick(QWidget* widget, int x, int y);
void KeyClick(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = QString());
void ImeCommit(const QString& text);
// The focused widget's control, or null.
TWinControl* FocusedControl();
