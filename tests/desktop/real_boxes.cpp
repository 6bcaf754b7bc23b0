/*
 * Shows a real message box in place of a scripted answer. The call that shows it blocks until the
 * box closes, so the answer comes from a 50 ms timer that runs meanwhile.
 */
#include "real_boxes.h"

#include "pointer.h"

#include "platform/ui/core/dialog_sink.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

TRealBoxes::TRealBoxes(TTestDialogSink& sink) : sink_(sink) {
  sink_.OnMessageBox = [this](const TMessageBoxCall& call) {
    Texts << call.Text;
    if (Texts.size() > kMostShown) return call.DefaultAnswer;
    const TDialogSinkScope programBoxes(nullptr);
    ++open_;
    const TModalResult answer = DialogSink().MessageBox(call);
    --open_;
    return answer;
  };
  QObject::connect(&watch_, &QTimer::timeout, [this] { LookIn(); });
  watch_.start(50);
}

TRealBoxes::~TRealBoxes() { sink_.OnMessageBox = nullptr; }

void TRealBoxes::LookIn() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  // A box still closing is not answered twice; the QPointer turns null once that box is destroyed,
  // so a later one at the same address counts as new.
  if (!box || box == answered_ || !box->isActiveWindow()) return;
  answered_ = box;
  if (!Answer.isEmpty()) {
    KeyboardKeys(Answer);
    return;
  }
  for (QAbstractButton* button : box->buttons())
    if (button->text() == QStringLiteral("确定")) PointerClick(button->mapToGlobal(button->rect().center()));
}
