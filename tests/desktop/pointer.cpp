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
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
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
//
// The window manager binds the pointer's buttons on every window it manages:
// a press waits, and the pointer's events after it with it, until the window
// manager has read the press and passes it on. Its mark may come back
// meanwhile (on a busy machine the window manager runs late), so a mark is
// taken once the window manager has also answered a request sent after it:
// it reads its events in order, so by then it has passed on what it held.
// The request asks the frame a window would get (the window manager writes
// it on the mark's window), which changes nothing on the screen.
class TInputMarks : public QAbstractNativeEventFilter {
public:
  TInputMarks()
      : connection_(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection()),
        askFrame_(Atom("_NET_REQUEST_FRAME_EXTENTS")),
        frame_(Atom("_NET_FRAME_EXTENTS")) {
    window_.create();
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, MarkWindow()), nullptr), &std::free);
    root_ = geometry ? geometry->root : XCB_WINDOW_NONE;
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
  // Pumps events until the mark has come back and the window manager has
  // passed on what it held.
  void AwaitTaken(int mark) {
    EXPECT_TRUE(WaitFor([this, mark] { return arrived_ >= mark; })) << "the program never took the input";
    const int asked = AskWindowManager();
    EXPECT_TRUE(WaitFor([this, asked] { return answered_ >= asked; })) << "the window manager never answered";
    // The events read along with the answer are handed on in the same pass
    // or the next one.
    QApplication::processEvents();
  }
  int Sent() const { return sent_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
    if (notice->window != MarkWindow()) return false;
    if (notice->atom == XCB_ATOM_WM_ICON_NAME) ++arrived_;
    if (notice->atom == frame_) ++answered_;
    return false;
  }

private:
  xcb_window_t MarkWindow() const { return static_cast<xcb_window_t>(window_.winId()); }
  xcb_atom_t Atom(const char* name) const {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, false, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
  }
  // Sends the window manager its request; the number of its answer.
  int AskWindowManager() {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = MarkWindow();
    request.type = askFrame_;
    xcb_send_event(connection_, false, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection_);
    return ++asked_;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t askFrame_;
  xcb_atom_t frame_;
  QWindow window_;
  int sent_ = 0;
  int arrived_ = 0;
  int asked_ = 0;
  int answered_ = 0;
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
