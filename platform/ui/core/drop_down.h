// TDropDown: a control's window shown as the drop-down of an editor (a list,
// a calendar, a calculator). The window is a pop-up of the editor's top-level
// window: a modal dialog holding the editor leaves it its input, and a window
// manager neither frames nor activates it. While it shows, the editor keeps
// the focus and gets the keys, and a press outside the drop-down and the
// editor calls the editor's outside-press handler (which closes it; the press
// then goes on to where it was aimed). A press on the editor goes to the
// editor, which decides what it means.
#pragma once

#include "platform/ui/graphics/geometry.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <functional>

class QEvent;
class QMouseEvent;
class QWheelEvent;
class QPoint;
class QWidget;
class TWinControl;

// Where a drop-down of the given size opens for an editor whose screen
// rectangle is editor: under it at left, above it only when it does not fit
// below but fits above, and always inside workArea.
TRect PlaceDropDown(const TRect& editor, int left, const TSize& size, const TRect& workArea);

class TDropDown : public QObject {
public:
  TDropDown(TWinControl* editor, TWinControl* window, std::function<void()> outsidePress);
  ~TDropDown() override;
  TDropDown(const TDropDown&) = delete;
  TDropDown& operator=(const TDropDown&) = delete;

  TWinControl* Window() const { return window_; }
  // The screen's available area where the editor is.
  TRect WorkArea() const;
  // Shows the window at bounds (screen coordinates), on top, unfocused.
  void Show(const TRect& bounds);
  // Shows it at PlaceDropDown(editor, left, size, WorkArea()).
  void ShowAt(const TRect& editor, int left, const TSize& size);
  void Hide();
  bool Showing() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* WindowWidget() const;
  QWidget* EditorWidget() const;
  bool InWindow(const QObject* object) const;
  bool InEditor(const QPoint& global) const;
  void ForwardMouse(QWidget* target, QMouseEvent* mouse);
  static void GiveClickFocus(QWidget* pressed);
  bool FilterMouse(QObject* watched, QMouseEvent* mouse);
  bool ForwardWheel(QWheelEvent* wheel);
  // The release of a press sent on to the control under the pointer follows it.
  bool SendReleaseOn(QEvent* event);

  TWinControl* editor_;
  TWinControl* window_;
  std::function<void()> outsidePress_;
  QPointer<QWidget> pressTarget_;  // the editor widget a press through the pop-up went to
  QPointer<QWidget> replayTarget_;  // the control a closing press was sent on to, until its release
  bool pressInside_ = false;  // the button went down in the drop-down
  bool filtering_ = false;
};
