// The common dialogs' base and the form that hosts their Qt widgets.
#include "platform/ui/services/common_dialog.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/services/dialog_texts.h"
#include "platform/ui/services/embedded_dialog.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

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
  InstallChineseTranslators();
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

namespace {

// "&" before a character other than "&".
bool HasMnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return true;
    ++i;
  }
  return false;
}

// The first widget of a layout item that takes the focus.
QWidget* EntryOf(QLayoutItem* item) {
  if (!item) return nullptr;
  if (QWidget* widget = item->widget()) return widget->focusPolicy() != Qt::NoFocus ? widget : nullptr;
  if (QLayout* layout = item->layout())
    for (int i = 0; i < layout->count(); ++i)
      if (QWidget* entry = EntryOf(layout->itemAt(i))) return entry;
  return nullptr;
}

// The entry beside the label in the layout that holds it: the next cell of
// its grid row, or the next item of its box; null when there is none.
QWidget* EntryBeside(QLayout* layout, QLabel* label) {
  if (!layout) return nullptr;
  const int index = layout->indexOf(label);
  if (index >= 0) {
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(index, &row, &column, &rows, &columns);
      return EntryOf(grid->itemAtPosition(row, column + columns));
    }
    return EntryOf(layout->itemAt(index + 1));
  }
  for (int i = 0; i < layout->count(); ++i)
    if (QWidget* entry = EntryBeside(layout->itemAt(i)->layout(), label)) return entry;
  return nullptr;
}

// Qt's labels underline their accelerator only when they have a buddy, and
// show a bare "(&T)" otherwise: each label of the body that names an
// accelerator takes the entry beside it.
void UnderlineAccelerators(QWidget* body) {
  for (QLabel* label : body->findChildren<QLabel*>()) {
    if (label->buddy() || !HasMnemonic(label->text())) continue;
    if (QWidget* entry = EntryBeside(label->parentWidget() ? label->parentWidget()->layout() : nullptr, label))
      label->setBuddy(entry);
  }
}

}  // namespace

void TCommonDialogForm::CreateWnd() {
  TForm::CreateWnd();
  QWidget* client = ContainerWidget();
  QDialog* body = CreateBody(client);
  UnderlineAccelerators(body);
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

// The window manager activates the window once it shows, and a form gives
// its focus to its active control or else to its client area, which holds
// none here: the entry the body focused last (the first, as the window
// opens) takes the keys again.
void TCommonDialogForm::WMActivate(TMessage& message) {
  TForm::WMActivate(message);
  if (message.WParam == WA_INACTIVE || !body_) return;
  if (QWidget* entry = body_->focusWidget()) entry->setFocus(Qt::ActiveWindowFocusReason);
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
