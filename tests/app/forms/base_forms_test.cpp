// The base forms: Enter moves the focus and is consumed (unless switched
// off), and the modal dialog's two buttons.
#include "app/forms/base_forms.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A form with three edits is the ground for the Enter tests: Type sends a key message to one
// control, and the tests then read ActiveControl to see where the focus went. The edits are owned
// by the form, so deleting the form is enough. The modal tests use Tmymodalform with a
// TTestDialogSink, whose OnModal hook acts while ShowModal runs.
class TThreeEdits : public TG_form {
public:
  explicit TThreeEdits(TComponent* owner) : TG_form(owner) {
    for (int i = 0; i < 3; ++i) {
      edits[i] = new TEdit(this);
      edits[i]->SetParent(this);
      edits[i]->SetTop(i * 30);
    }
    DoCreate();
  }
  TEdit* edits[3];
};

// Types a character into the focused control as the keyboard would.
QChar Type(TWinControl* control, QChar key) {
  // The message is handled before Perform returns, so the focus can be checked at once. The 1 is
  // the repeat count that WM_CHAR carries.
  return QChar(static_cast<char16_t>(control->Perform(WM_CHAR, key.unicode(), 1)));
}

TEST(BaseForms, EnterMovesTheFocusInTabOrderAndIsConsumed) {
  std::unique_ptr<TThreeEdits> form(new TThreeEdits(nullptr));
  EXPECT_EQ(form->Font()->Name(), QStringLiteral("宋体"));
  EXPECT_EQ(form->Font()->Size(), 9);
  EXPECT_EQ(form->Position(), poDesktopCenter);
  form->Show();
  form->edits[0]->SetFocus();
  Type(form->edits[0], u'\r');
  EXPECT_EQ(form->ActiveControl(), form->edits[1]);
  Type(form->edits[1], u'\r');
  Type(form->edits[2], u'\r');
  EXPECT_EQ(form->ActiveControl(), form->edits[0]);  // wraps round
  // This edit received an Enter, so its empty text shows that the key was not typed into it.
  EXPECT_EQ(form->edits[1]->Text(), QString());
}

TEST(BaseForms, FormHandlerSeesEnterFirstAndTheSwitchTurnsMovingOff) {
  std::unique_ptr<TThreeEdits> form(new TThreeEdits(nullptr));
  form->Show();
  form->edits[0]->SetFocus();
  int seen = 0;
  form->OnKeyPress = [&](TObject*, QChar& key) {
    if (key == u'\r') ++seen;
  };
  // With the switch off the focus stays, yet the form's handler still sees the key and seen
  // becomes 1.
  form->SetEnterMovesFocus(false);
  Type(form->edits[0], u'\r');
  EXPECT_EQ(form->ActiveControl(), form->edits[0]);
  form->SetEnterMovesFocus(true);
  // Replaces the counting handler, so seen stays 1. Clearing the key here keeps the focus in place
  // although moving is switched on again.
  form->OnKeyPress = [&](TObject*, QChar& key) {
    if (key == u'\r') key = QChar();  // a form that keeps Enter for itself
  };
  Type(form->edits[0], u'\r');
  EXPECT_EQ(form->ActiveControl(), form->edits[0]);
  EXPECT_EQ(seen, 1);
}

TEST(BaseForms, ModalDialogClosesWithItsButtons) {
  TTestDialogSink sink;
  for (const bool ok : {true, false}) {
    std::unique_ptr<Tmymodalform> dialog(new Tmymodalform(nullptr));
    dialog->DoCreate();
    EXPECT_EQ(dialog->btnok->Caption(), QStringLiteral("确定"));
    EXPECT_EQ(dialog->btncancel->Caption(), QStringLiteral("取消"));
    EXPECT_EQ(dialog->btnok->Parent(), static_cast<TWinControl*>(dialog->Panel1));
    // The click is made from inside ShowModal, and the button chosen decides its result. The
    // lambda holds references, so ok and dialog must outlive the call.
    sink.OnModal = [&](TCustomForm*) { (ok ? dialog->btnok : dialog->btncancel)->Click(); };
    EXPECT_EQ(dialog->ShowModal(), ok ? mrOk : mrCancel);
  }
}

TEST(BaseForms, AModalDialogOpensOnItsOwnControlsBeforeItsButtons) {
  TTestDialogSink sink;
  std::unique_ptr<Tmymodalform> dialog(new Tmymodalform(nullptr));
  auto* edit = new TEdit(dialog.get());
  edit->SetParent(dialog->Panel2);
  dialog->DoCreate();
  TWinControl* focused = nullptr;
  sink.OnModal = [&](TCustomForm*) {
    // Focus changes may wait in the event queue, so the window is activated and the events are
    // processed before ActiveControl is read, while the dialog is still showing.
    dialog->Handle()->activateWindow();
    QApplication::processEvents();
    focused = dialog->ActiveControl();
  };
  dialog->ShowModal();
  EXPECT_EQ(focused, edit) << "typing goes to the dialog's first field, Enter does not press 确定";
}

}  // namespace
