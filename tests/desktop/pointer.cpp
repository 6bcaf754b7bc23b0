#include "pointer.h"

#include "platform/ui/core/win_control.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

bool WaitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

void PumpFor(int milliseconds) {
  QDeadlineTimer pause(milliseconds);
  while (!pause.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void PointerClick(const QPoint& global) {
  // The server takes the move and the click in order; waiting for the move
  // (--sync) would wait for ever when the pointer is there already.
  const int status = QProcess::execute(QStringLiteral("xdotool"),
                                       {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                                        QStringLiteral("click"), QStringLiteral("1")});
  EXPECT_EQ(status, 0) << "xdotool failed";
}

namespace {

void RunXdotool(const QStringList& arguments) {
  const int status = QProcess::execute(QStringLiteral("xdotool"), arguments);
  EXPECT_EQ(status, 0) << "xdotool failed";
}

QStringList MoveTo(const QPoint& global) {
  return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

}  // namespace

void PointerDoubleClick(const QPoint& global) {
  RunXdotool(MoveTo(global) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                          QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
}

void PointerRightClick(const QPoint& global) {
  RunXdotool(MoveTo(global) + QStringList{QStringLiteral("click"), QStringLiteral("3")});
}

void PointerMove(const QPoint& global) { RunXdotool(MoveTo(global)); }

void PointerPress(const QPoint& global) {
  RunXdotool(MoveTo(global) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")});
}

void PointerRelease() { RunXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}); }

// Each step is handled before the next, as a hand moves: events pumped for a while.
void PointerDrag(const QPoint& from, const QPoint& to) {
  constexpr int kStepPause = 60;
  PointerPress(from);
  PumpFor(kStepPause);
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    RunXdotool(MoveTo(from + (to - from) * i / kSteps));
    PumpFor(kStepPause);
  }
  PointerRelease();
  PumpFor(kStepPause);
}

void KeyboardKeys(const QStringList& keys) {
  const int status = QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
  EXPECT_EQ(status, 0) << "xdotool failed";
}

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
