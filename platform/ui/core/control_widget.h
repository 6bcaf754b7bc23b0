// The Qt widget of a windowed control. TControlWidget<W> is W (QWidget, or
// the Qt control class a standard control wraps) whose events go into the
// control's messages first; the Qt class's own handling runs only when a
// message handler hands on (DefaultHandler). Include it in .cpp files that
// make widgets in CreateWindowHandle:
//
//   QWidget* TEdit::CreateWindowHandle(const TCreateParams& params) {
//     return new TControlWidget<QLineEdit>(this, params.WndParent);
//   }
#pragma once

#include "platform/ui/core/win_control.h"

#include <QtWidgets/QWidget>
#include <functional>
#include <utility>

class QEvent;

// The Qt handling the message handlers may hand on to.
using TWidgetEventDefault = std::function<bool(QEvent* event)>;

// Turns a Qt event of control's widget into messages (with exceptions sent
// to Application->HandleException). Returns what Qt's event() should.
bool RouteControlEvent(TWinControl* control, QWidget* widget, QEvent* event,
                       const TWidgetEventDefault& callDefault);
// Registers the widget as control's handle widget (its Qt handling for
// messages sent by code, e.g. Perform(WM_CHAR)), and forgets it.
void AttachControlWidget(TWinControl* control, QWidget* widget, TWidgetEventDefault callDefault);
void DetachControlWidget(QWidget* widget);
// The control a widget (or its nearest ancestor) belongs to, or null.
TWinControl* ControlOfWidget(const QWidget* widget);

template <class W>
class TControlWidget : public W {
public:
  template <class... Args>
  explicit TControlWidget(TWinControl* control, Args&&... args)
      : W(std::forward<Args>(args)...), control_(control) {
    AttachControlWidget(control, this, [this](QEvent* e) { return W::event(e); });
  }
  ~TControlWidget() override { DetachControlWidget(this); }

  TWinControl* Control() const { return control_; }

protected:
  bool event(QEvent* e) override {
    return RouteControlEvent(control_, this, e, [this](QEvent* ev) { return W::event(ev); });
  }
  // Tab moves focus through the form's tab order, never Qt's focus chain.
  bool focusNextPrevChild(bool) override { return false; }

private:
  TWinControl* control_;
};
