// Builders of the rich edit's dialogs.
#include "controls/richedit/dialog_layout.h"

#include "controls/foundation/dialog_base.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/form.h"

QString TextOrDefault(const QString& text, const char* fallback) {
  // The fallback is read as Latin-1, so it cannot hold other characters.
  return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

TLabel* AddLabel(TWinControl* parent, const QString& caption, int left, int top) {
  // The label goes to the parent's owner, or to the parent itself when it has none, so one of them
  // frees it.
  auto* label = new TLabel(parent->Owner() ? parent->Owner() : parent);
  label->SetParent(parent);
  label->SetCaption(caption);
  label->SetLeft(left);
  label->SetTop(top);
  return label;
}

TEdit* AddLabelledEdit(TWinControl* parent, const QString& caption, int left, int editLeft, int top,
                       int editWidth) {
  auto* edit = new TEdit(parent->Owner() ? parent->Owner() : parent);
  edit->SetParent(parent);
  edit->SetBounds(editLeft, top, editWidth, 21);
  // The offset of 4 centres the caption roughly on the 21-pixel edit. Binding the two lets the
  // caption's accelerator key focus the edit.
  AddLabel(parent, caption, left, top + 4)->SetFocusControl(edit);
  return edit;
}

namespace {

TButton* PlaceButton(TButton* button, int left, int top, int width) {
  button->SetBounds(left, top, width, 25);
  button->SetVisible(true);
  return button;
}

}  // namespace

TButton* AddOKButton(TCustomForm* form, int left, int top, int width) {
  TButton* button = PlaceButton(CreateDialogButton(form, bkOK), left, top, width);
  // Set after creation, to override any result the button kind brought along; the dialog's click
  // handler must close the form itself. As the default button it also answers Enter.
  button->SetModalResult(mrNone);
  button->SetDefault(true);
  return button;
}

TButton* AddCancelButton(TCustomForm* form, int left, int top, int width) {
  // Unlike OK, it keeps the modal result it was created with.
  return PlaceButton(CreateDialogButton(form, bkCancel), left, top, width);
}
