/*
 * Checks the barcode editor both directly, through LoadFrom and StoreTo, and as the barcode object
 * opens it. The form reads the object's settings, test-encodes the entry when OK is clicked and
 * closes only if that succeeds; the object changes in a separate step. Each test has its own
 * dialog sink, whose recorded calls show whether an error box appeared.
 */
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/dialog_sink.h"
#include "report/engine/globals.h"
#include "report/objects/barcode.h"
#include "report/objects/barcode_view.h"
#include "report/windows/barcode_form.h"
#include "report/windows/combo_edit.h"
#include "report/windows/speed_button.h"

#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

TEST(BarcodeEditorTest, ShowsTheObjectAndStoresWhatWasChosen) {
  ResetRunState();
  TTestDialogSink sink;
  TbrBarCodeView view;
  TbrBarCodeForm form(nullptr);
  // A view straight from its constructor supplies the defaults checked next: Code 39, data
  // 12345678, check sum and text on.
  form.LoadFrom(view);
  EXPECT_EQ(form.Caption(), QStringLiteral("条码编辑器"));
  EXPECT_EQ(form.M1->Text(), QStringLiteral("12345678"));
  // The combo box index is compared with the type itself, so its items must stay in the order of
  // the barcode types.
  EXPECT_EQ(form.cbType->ItemIndex(), bcCode39);
  EXPECT_EQ(form.cbType->Items()->Count(), BarcodeTypeCount);
  EXPECT_TRUE(form.ckCheckSum->Checked());
  EXPECT_TRUE(form.ckViewText->Checked());
  EXPECT_TRUE(form.RB1->Checked());
  form.Handle()->grab().toImage().save(QDir::temp().filePath(QStringLiteral("barcode_editor.png")));

  form.cbType->SetItemIndex(bcCodeEAN13);
  form.M1->SetText(QStringLiteral("590123412345"));
  // RB1 was checked for the unturned default; RB3 stands for the 180 degrees expected in
  // Params.Angle.
  form.RB3->SetChecked(true);
  // The three clicks are judged together, by the Modul of 2 checked below.
  form.brSpeedButton1->Click();
  form.brSpeedButton1->Click();
  form.brSpeedButton2->Click();
  form.ckViewText->SetChecked(false);
  form.bOk->Click();
  EXPECT_EQ(form.ModalResult(), mrOk);
  // OK only sets the modal result; the view keeps its old values until StoreTo copies the form
  // into it.
  form.StoreTo(view);
  // The memo is a list of lines, hence the line end. The twelve digits are stored as typed,
  // without the check digit the encoder works out.
  EXPECT_EQ(view.Memo->Text(), QStringLiteral("590123412345\r\n"));
  EXPECT_EQ(view.Params.BarType, bcCodeEAN13);
  EXPECT_EQ(view.Params.Angle, 180.0);
  EXPECT_EQ(view.Params.Modul, 2);
  EXPECT_EQ(view.Params.ShowText, 0);
  EXPECT_TRUE(sink.Calls.empty());
}

// The entry is test-encoded before the dialog closes; an expression is not.
TEST(BarcodeEditorTest, RefusesToCloseOnDataTheTypeCannotCarryAndSaysWhy) {
  ResetRunState();
  TTestDialogSink sink;
  TbrBarCodeForm form(nullptr);
  form.cbType->SetItemIndex(bcCodeEAN13);
  form.M1->SetText(QStringLiteral("59012341234X"));
  form.bOk->Click();
  // mrNone means the dialog stays open, so the same form can be corrected and tried again below.
  EXPECT_EQ(form.ModalResult(), mrNone);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Caption, QStringLiteral("错误"));
  EXPECT_TRUE(sink.Calls[0].Text.startsWith(QStringLiteral("条码错误")));
  EXPECT_TRUE(sink.Calls[0].Text.contains(QStringLiteral("Barcode must be numeric"))) << sink.Calls[0].Text.toStdString();

  form.cbType->SetItemIndex(bcCode39);
  form.M1->SetText(QStringLiteral("abc"));
  form.bOk->Click();
  EXPECT_EQ(form.ModalResult(), mrNone);
  EXPECT_TRUE(sink.LastText().contains(QStringLiteral("cannot be encoded"))) << sink.LastText().toStdString();

  // The brackets mark an expression, whose value is unknown until the report is built. Its
  // lower-case letters and quotes would be refused as Code 39 data, yet it passes and the call
  // count stays at 2.
  form.M1->SetText(QStringLiteral("[Goods.\"code\"]"));
  form.bOk->Click();
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_EQ(sink.Calls.size(), 2u);
}

TEST(BarcodeEditorTest, OpenedFromTheObjectChangesItOnlyOnOk) {
  ResetRunState();
  TTestDialogSink sink;
  TbrBarCodeView view;
  // OpenEditor creates the form itself, so the handler can reach it only through its argument.
  sink.OnModal = [](TCustomForm* shown) {
    auto* form = static_cast<TbrBarCodeForm*>(shown);
    form->M1->SetText(QStringLiteral("VELMORA"));
    form->bCancel->Click();
  };
  EXPECT_FALSE(view.OpenEditor());
  EXPECT_EQ(view.Memo->Text(), QStringLiteral("12345678\r\n"));
  sink.OnModal = [](TCustomForm* shown) {
    auto* form = static_cast<TbrBarCodeForm*>(shown);
    form->M1->SetText(QStringLiteral("VELMORA"));
    form->bOk->Click();
  };
  EXPECT_TRUE(view.OpenEditor());
  EXPECT_EQ(view.Memo->Text(), QStringLiteral("VELMORA\r\n"));
}

}  // namespace
