// The base forms: shared look and the Enter-moves-focus key handling.
#include "app/forms/base_forms.h"

#include "app/forms/form_building.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/graphics/graphics_objects.h"

TG_form::TG_form(TComponent* owner) : TForm(owner) {
  Font()->SetName(QStringLiteral("宋体"));
  Font()->SetSize(9);
  Font()->SetCharset(GB2312_CHARSET);
  SetShowHint(true);
  SetPosition(poDesktopCenter);
  // Lets the form see keys before the focused control does; KeyPress below depends on it to catch
  // Enter.
  SetKeyPreview(true);
}

void MoveFocusOnEnter(TCustomForm* form, QChar& key) {
  if (key != QChar(u'\r')) return;
  form->SelectNext(form->ActiveControl(), true, true);
  // A null character marks the key as handled, so the focused control does not receive the Enter
  // as well.
  key = QChar();
}

// An OnKeyPress handler that clears the key in the inherited call also prevents the focus move,
// since the key is then no longer Enter.
void TG_form::KeyPress(QChar& key) {
  TForm::KeyPress(key);
  if (enterMovesFocus_) MoveFocusOnEnter(this, key);
}

Tmymodalform::Tmymodalform(TComponent* owner) : TG_form(owner) {
  SetBorderStyle(bsDialog);
  // The button panel is created first with a fixed height of 41, and Panel2 then fills whatever
  // remains above it.
  Panel1 = PlaceControl<TPanel>(this, this, "Panel1", 0, 0, 0, 41);
  Panel1->SetAlign(alBottom);
  Panel1->SetCaption(QString());
  Panel2 = PlaceControl<TPanel>(this, this, "Panel2", 0, 0, 0, 0);
  Panel2->SetAlign(alClient);
  Panel2->SetCaption(QString());
  // The dialog opens on its own first field, not on 确定.
  Panel2->SetTabOrder(0);
  btnok = PlaceControl<TButton>(this, Panel1, "btnok", 8, 8, 75, 25, QStringLiteral("确定"));
  btnok->OnClick = [this](TObject*) { SetModalResult(mrOk); };
  btncancel = PlaceControl<TButton>(this, Panel1, "btncancel", 96, 8, 75, 25, QStringLiteral("取消"));
  // Makes Esc act as a click on this button.
  btncancel->SetCancel(true);
  btncancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}
