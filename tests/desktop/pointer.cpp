#include "pointer.h"

#include "platform/ui/core/win_control.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

// Marks that follow the input through the X server.
//
// Each xdotool run ends by writing the icon name of a window of the program's
// own (never shown: neither Qt nor a window manager writes that property
// there); once the helpers' own connection hears of the write, the X server
// has made every event of the input. The window manager binds the pointer's
// buttons on the windows it manages: a press waits, with the pointer's events
// after it, until the window manager has read it (late, on a busy machine),
// and the held events then all get the pointer's latest place. So the helpers
// ask the window manager the frame a window would get, which it writes on the
// mark's window: it reads in order, so by its answer it has passed the press
// on, before any further input is made. Last they write the program's mark:
// its notice reaches the program after every event of the input, so its
// arrival means the input has been read and the events pumped with it
// handled. The helpers' connection waits without pumping the program's
// events: input sent while the program plays busy stays unread.
class TInputMarks : public QAbstractNativeEventFilter {
public:
  TInputMarks()
      : own_(xcb_connect(nullptr, nullptr)),
        askFrame_(Atom("_NET_REQUEST_FRAME_EXTENTS")),
        frame_(Atom("_NET_FRAME_EXTENTS")),
        taken_(Atom("VELMORA_INPUT_MARK")) {
    window_.create();
    const uint32_t notices = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(own_, MarkWindow(), XCB_CW_EVENT_MASK, &notices);
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(own_, xcb_get_geometry(own_, MarkWindow()), nullptr), &std::free);
    root_ = geometry ? geometry->root : xcb_window_t{XCB_WINDOW_NONE};
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  // Runs xdotool with the commands, has the window manager pass on what it
  // holds of them, and marks their end for the program; the mark's number.
  int Send(const QStringList& commands) {
    const QStringList sent{QStringLiteral("set_window"), QStringLiteral("--icon-name"), QStringLiteral("input-sent"),
                           QString::number(MarkWindow())};
    const int status = QProcess::execute(QStringLiteral("xdotool"), commands + sent);
    EXPECT_EQ(status, 0) << "xdotool failed: " << commands.join(u' ').toStdString();
    if (status == 0) {
      EXPECT_TRUE(AwaitOwnNotice(XCB_ATOM_WM_ICON_NAME)) << "the X server never took the input";
      AskWindowManager();
      EXPECT_TRUE(AwaitOwnNotice(frame_)) << "the window manager never passed the input on";
    }
    xcb_change_property(own_, XCB_PROP_MODE_REPLACE, MarkWindow(), taken_, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(own_);
    return ++sent_;
  }
  // Pumps events until the mark has come back.
  void AwaitTaken(int mark) const {
    EXPECT_TRUE(WaitFor([this, mark] { return arrived_ >= mark; }, TWait("the program to take the input")))
        << "the program never took the input";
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
    if (notice->window == MarkWindow() && notice->atom == taken_) ++arrived_;
    return false;
  }

private:
  xcb_window_t MarkWindow() const { return static_cast<xcb_window_t>(window_.winId()); }
  xcb_atom_t Atom(const char* name) const {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(own_, xcb_intern_atom(own_, false, std::strlen(name), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  void AskWindowManager() {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = MarkWindow();
    request.type = askFrame_;
    xcb_send_event(own_, false, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(own_);
  }
  // Waits, without pumping the program's events, until the helpers' own
  // connection hears of a write of the property on the mark's window.
  bool AwaitOwnNotice(xcb_atom_t property) const {
    const auto heard = [this, property] {
      if (HeardOwnNotice(property)) return true;
      pollfd readable{xcb_get_file_descriptor(own_), POLLIN, 0};
      poll(&readable, 1, 20);
      return HeardOwnNotice(property);
    };
    return WaitFor(heard, TWait("the X server's notice of a mark").WithoutEvents());
  }
  bool HeardOwnNotice(xcb_atom_t property) const {
    while (xcb_generic_event_t* event = xcb_poll_for_event(own_)) {
      const bool heard = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                         reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == property;
      std::free(event);
      if (heard) return true;
    }
    return false;
  }

  xcb_connection_t* own_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t askFrame_;
  xcb_atom_t frame_;
  xcb_atom_t taken_;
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
