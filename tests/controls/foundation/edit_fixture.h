// A shown form with a data source over a small goods table for the masked
// edit tests, key and input-method input sent to a control's widget, a
// message-box recorder and a beep counter.
#pragma once

#include "controls/foundation/db_custom_edit.h"
#include "foundation_fixture.h"
#include "platform/data/data_source.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/beep.h"
#include "platform/ui/core/form.h"
#include "tests/support/key_input.h"

#include <QtCore/QString>
#include <gtest/gtest.h>
#include <memory>

class QWidget;
class TWinControl;

// An input method commits text (a Chinese phrase, full-width digits...).
void CommitInput(QWidget* widget, const QString& text);

class DcEditFixture : public ::testing::Test {
protected:
  DcEditFixture();
  ~DcEditFixture() override;

  // A control of the form, placed below the ones made before.
  template <class T>
  T* Make() {
    T* control = new T(form_.get());
    control->SetParent(form_.get());
    control->SetBounds(10, 10 + 30 * form_->ControlCount(), 160, 21);
    return control;
  }
  TdcDBEdit* BoundEdit(const QString& fieldName);
  // Shows the form and gives control the focus.
  void Focus(TWinControl* control);
  // Moves the focus to control as a click would; the refusal of the control
  // being left shows in the message boxes or keeps its focus.
  void MoveFocusTo(TWinControl* control);
  QWidget* WidgetOf(TWinControl* control);

  // The goods table (opened) and a data source on it, made on first use.
  TListTable* Table();
  TDataSource* Source();

  TTestDialogSink sink;
  int beeps = 0;
  std::unique_ptr<TForm> form_;

private:
  std::unique_ptr<TListTable> table_;
  std::unique_ptr<TDataSource> source_;
  TBeepHandler previousBeep_;
};
