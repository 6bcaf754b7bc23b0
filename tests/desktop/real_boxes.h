// Message boxes on the X server as the program shows them, answered as a
// user answers them: a window test of a box that comes back sees what the
// window manager and the program's focus do around a real box.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

class QMessageBox;
class TTestDialogSink;

// While it lives, the boxes that reach sink show as the program's own
// windows, and each one, once active, is answered by the keys of Answer
// ("Return", "Escape", "alt+F4") or, when they are empty, by a pointer click
// on its 确定. Past kMostShown boxes the sink answers them unseen, so that a
// box that keeps coming back fails its test instead of holding it for ever.
class TRealBoxes {
public:
  static constexpr int kMostShown = 6;

  explicit TRealBoxes(TTestDialogSink& sink);
  ~TRealBoxes();
  TRealBoxes(const TRealBoxes&) = delete;
  TRealBoxes& operator=(const TRealBoxes&) = delete;

  QStringList Answer;  // keys; empty: a click on 确定
  QStringList Texts;   // every box asked for, in order
  int Open() const { return open_; }  // boxes showing now

private:
  void LookIn();

  TTestDialogSink& sink_;
  QTimer watch_;
  QPointer<QMessageBox> answered_;
  int open_ = 0;
};
