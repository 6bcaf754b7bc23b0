// What the program writes to its log (Qt's message output, the program's
// standard error) while an object of this class lives, kept for the test;
// the handler before it is put back when it goes.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

class TCapturedLog {
public:
  TCapturedLog() : previous_(qInstallMessageHandler(Capture)) { current_ = this; }
  ~TCapturedLog() {
    current_ = nullptr;
    qInstallMessageHandler(previous_);
  }
  TCapturedLog(const TCapturedLog&) = delete;
  TCapturedLog& operator=(const TCapturedLog&) = delete;

  // The messages logged so far, one a line.
  QString Text() const { return lines_.join(u'\n'); }

private:
  static void Capture(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (current_) current_->lines_ << message;
  }

  static inline TCapturedLog* current_ = nullptr;
  QtMessageHandler previous_;
  QStringList lines_;
};
