#include "pointer.h"

#include "platform/ui/core/win_control.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

bool WaitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(30000);
  while (!done() && !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

namespace {

// Marks that follow the input through the X server. Each xdotool run ends by
// writing a property of a window of the program's own (never shown); the X
// server sends the program the notice of that write after every event the
// input made, so the mark's arrival means the input has been read, and the
// events pumped with it have been handled. The icon name is a property
// neither Qt nor a window manager writes on a window that is never shown.
class TInputMarks : public QAbstractNativeEventFilter {
public:
  TInputMarks() {
    window_.create();
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  // Runs xdotool with the commands and a new mark after them; the mark's number.
  int Send(const QStringList& commands) {
    const QStringList mark{QStringLiteral("set_window"), QStringLiteral("--icon-name"), QStringLiteral("input-mark"),
                           QString::number(window_.winId())};
    const int status = QProcess::execute(QStringLiteral("xdotool"), commands + mark);
    EXPECT_EQ(status, 0) << "xdotool failed: " << commands.join(u' ').toStdString();
    return ++sent_;
  }
  // Pumps events until the mark has come back.
  void AwaitTaken(int mark) const {
    EXPECT_TRUE(WaitFor([this, mark] { return arrived_ >= mark; })) << "the program never took the input";
    // The events read along with the mark are handed on in the same pass
    // or the next one.
    QApplication::processEvents();
  }
  int Sent() const { return sent_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
    if (notice->window == window_.winId() && notice->atom == XCB_ATOM_WM_ICON_NAME) ++arrived_;
    return false;
  }

private:
  QWindow window_;
  int sent_ = 0;
  int arrived_ = 0;
};

// Made on first use, kept to the end of the program (the filter is not
// taken out while Qt may still call it).
TInputMarks& Marks() {
  static auto* marks = new TInputMarks;
  return *marks;
}

int busyDepth = 0;

// Sends input and, unless the program plays busy, waits until it is taken.
void SendInput(const QStringList& commands) {
  const int mark = Marks().Send(commands);
  if (busyDepth == 0) Marks().AwaitTaken(mark);
}

QStringList MoveTo(const QPoint& global) {
  return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

}  // namespace

void InputTaken() { Marks().AwaitTaken(Marks().Send({})); }

TInputWhileBusy::TInputWhileBusy() { ++busyDepth; }

TInputWhileBusy::~TInputWhileBusy() {
  if (--busyDepth == 0) Marks().AwaitTaken(Marks().Sent());
}

// The server takes the move and the click in order; waiting for the move
// (--sync) would wait for ever when the pointer is there already.
void PointerClick(const QPoint& global) { SendInput(MoveTo(global) + QStringList{QStringLiteral("click"), QStringLiteral("1")}); }

void PointerDoubleClick(const QPoint& global) {
  SendInput(MoveTo(global) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                         QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
}

void PointerRightClick(const QPoint& global) {
  SendInput(MoveTo(global) + QStringList{QStringLiteral("click"), QStringLiteral("3")});
}

void PointerMiddleClick(const QPoint& global) {
  SendInput(MoveTo(global) + QStringList{QStringLiteral("click"), QStringLiteral("2")});
}

void PointerMove(const QPoint& global) { SendInput(MoveTo(global)); }

void PointerPress(const QPoint& global) {
  SendInput(MoveTo(global) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")});
}

void PointerRelease() { SendInput({QStringLiteral("mouseup"), QStringLiteral("1")}); }

void PointerDrag(const QPoint& from, const QPoint& to) {
  PointerPress(from);
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) PointerMove(from + (to - from) * i / kSteps);
  PointerRelease();
}

void KeyboardKeys(const QStringList& keys) { SendInput(QStringList{QStringLiteral("key")} + keys); }

QPoint CentreOf(TControl* control, const TRect& rect) {
  const TPoint point = control->ClientToScreen({(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2});
  return {point.X, point.Y};
}

QPoint CentreOf(TWinControl* control) { return CentreOf(control, control->ClientRect()); }

QPoint WindowCentreOf(TWinControl* control, const TRect& rect) {
  return control->Handle()->mapToGlobal(QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2));
}

void SaveScreen(const QString& name) {
  QGuiApplication::primaryScreen()->grabWindow(0).save(
      QDir::temp().filePath(QStringLiteral("velmora-desktop-%1.png").arg(name)));
}
