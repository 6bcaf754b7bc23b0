// Support of the common dialogs' forms: a Qt dialog widget living inside a
// TCommonDialogForm instead of in a window of its own (its OK and Cancel,
// buttons, Enter and Escape, go to the form), and small widget helpers.
#pragma once

#include "platform/ui/services/common_dialog.h"

#include <QtWidgets/QDialog>

#include <utility>

template <class TQtDialog>
class TEmbeddedDialog : public TQtDialog {
public:
  TEmbeddedDialog(TCommonDialogForm* form, QWidget* parent) : TQtDialog(parent), form_(form) {
    this->setWindowFlags(Qt::Widget);
  }

  void accept() override { form_->Accept(); }
  void reject() override { form_->Cancel(); }

private:
  TCommonDialogForm* form_;
};

class QDialogButtonBox;

// 确定 and 取消 ending in body's accept and reject.
QDialogButtonBox* CreateOkCancelButtons(QDialog* body);

// A child widget of a dialog body found by its object name; null when absent.
template <class TWidget>
TWidget* Named(QWidget* body, const char* name) {
  return body ? body->findChild<TWidget*>(QLatin1String(name)) : nullptr;
}

// A new widget carrying an object name by which tests and the form find it.
template <class TWidget, class... Args>
TWidget* MakeNamed(const char* name, Args&&... args) {
  auto* widget = new TWidget(std::forward<Args>(args)...);
  widget->setObjectName(QLatin1String(name));
  return widget;
}
