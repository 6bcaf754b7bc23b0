// The common dialogs' base and the form that hosts their Qt widgets.
#include "platform/ui/services/common_dialog.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/services/dialog_texts.h"
#include "platform/ui/services/embedded_dialog.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// --- TCommonDialog ---

TCommonDialog::TCommonDialog(TComponent* owner) : TComponent(owner) {}
TCommonDialog::~TCommonDialog() = default;

bool TCommonDialog::RunForm(TCommonDialogForm& form) {
  form.OnShow = [this](TObject*) {
    if (OnShow) OnShow(this);
  };
  const TModalResult result = form.ShowModal();
  if (OnClose) OnClose(this);
  return result == mrOk;
}

// --- TCommonDialogForm ---

TCommonDialogForm::TCommonDialogForm(TComponent* owner) : TForm(owner) {
  InstallDialogTranslator();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
}

TCommonDialogForm::~TCommonDialogForm() = default;

bool TCommonDialogForm::Accept() {
  if (!CanAccept()) return false;
  SetModalResult(mrOk);
  return true;
}

void TCommonDialogForm::Cancel() {
  // A modeless dialog (find, replace) just closes.
  if (IsModal())
    SetModalResult(mrCancel);
  else
    Close();
}

QDialog* TCommonDialogForm::Body() const { return body_; }

bool TCommonDialogForm::CanAccept() { return true; }

void TCommonDialogForm::CreateWnd() {
  TForm::CreateWnd();
  QWidget* client = ContainerWidget();
  QDialog* body = CreateBody(client);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(body);
  body->show();
  body_ = body;
  const QSize size = body->sizeHint();
  SetClientWidth(size.width());
  SetClientHeight(size.height());
}

namespace {

// The first widget of the body that Tab would reach.
QWidget* FirstEntry(QWidget* body) {
  for (QWidget* w = body->nextInFocusChain(); w && w != body; w = w->nextInFocusChain()) {
    if (body->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(body))
      return w;
  }
  return nullptr;
}

}  // namespace

void TCommonDialogForm::DoShow() {
  TForm::DoShow();
  // The first entry of the body, not the empty client area, takes the keys.
  if (QWidget* first = body_ ? FirstEntry(body_) : nullptr) first->setFocus();
}

QDialogButtonBox* CreateOkCancelButtons(QDialog* body) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, body);
  buttons->button(QDialogButtonBox::Ok)->setText(DialogTexts::Ok.toString());
  buttons->button(QDialogButtonBox::Cancel)->setText(DialogTexts::Cancel.toString());
  QObject::connect(buttons, &QDialogButtonBox::accepted, body, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, body, &QDialog::reject);
  return buttons;
}

// --- Published properties ---

namespace {

const bool common_dialog_registered = [] {
  RegisterClassInfo<TCommonDialog, TComponent>(QStringLiteral("TCommonDialog"))
      .Property(QStringLiteral("HelpContext"), &TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext, 0);
  return true;
}();

}  // namespace
