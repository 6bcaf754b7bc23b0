/*
 * Puts up the hourglass for the length of a wait and adds a modal window with a cancel button once
 * 400 ms have passed. The constructor saves the cursor and starts the clock. Each KeepWaiting call
 * then handles events and tells the caller whether to go on, and the destructor removes the window
 * and restores the cursor.
 */
#include "platform/ui/services/busy_wait.h"

#include "platform/ui/core/application.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/services/dialog_texts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressDialog>
#include <QtWidgets/QWidget>

namespace {

// A wait shorter than this shows only the hourglass.
constexpr qint64 kWindowAfterMs = 400;

bool HasWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

TBusyWait::TBusyWait(const QString& text) : text_(text), cursor_(Screen->Cursor()) {
  Screen->SetCursor(crHourGlass);
  waited_.start();
}

TBusyWait::~TBusyWait() {
  delete window_.data();
  Screen->SetCursor(cursor_);
}

bool TBusyWait::KeepWaiting() {
  if (!QCoreApplication::instance()) return true;
  if (!window_ && HasWindows() && waited_.elapsed() >= kWindowAfterMs) {
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    window_ = new QProgressDialog(text_, DialogTexts::Cancel.toString(), 0, 0, owner);
    window_->setWindowTitle(Application->Title());
    window_->setWindowModality(Qt::ApplicationModal);
    window_->setMinimumDuration(0);
    window_->setAutoClose(false);
    window_->setAutoReset(false);
    window_->show();
  }
  QCoreApplication::processEvents(window_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  // A window destroyed along with its owner leaves window_ null, which counts as not cancelled.
  return !window_ || !window_->wasCanceled();
}
