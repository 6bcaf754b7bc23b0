// The dialog lookup combo over a real SQLite file: its ellipsis opens the
// lookup dialog on the record of the bound key; OK writes the chosen
// supplier's key into the stock-in record and shows its name, Cancel keeps
// the value; typing opens the dialog searching the typed text; a missing
// lookup table is reported and a read-only combo opens nothing.
#include "controls/dialogs/incremental_search.h"
#include "controls/dialogs/lookup_combo_dlg.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/messages.h"
#include "tests/controls/lookup/lookup_fixture.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class LookupComboDlg : public StockInDatabase {
protected:
  LookupComboDlg() {
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(100, 100, 320, 120);
    combo_ = new TdcDBLookupComboDlg(form_.get());
    combo_->SetParent(form_.get());
    combo_->SetBounds(10, 10, 200, 21);
    combo_->SetLookupTable(&Query());
    TStringList columns;
    columns.Add(QStringLiteral("gysmc\t20\t供应商名称"));
    columns.Add(QStringLiteral("gysbm\t6\t编码"));
    combo_->SetSelected(&columns);
    combo_->SetLookupField(QStringLiteral("gysbm"));
    combo_->SetDataSource(&StockInSource());
    combo_->SetDataField(QStringLiteral("gysbm"));
    form_->Show();
    combo_->SetFocus();
    QApplication::processEvents();
  }

  QString BufferedSupplier() { return StockIn().FieldByName(QStringLiteral("gysbm"))->AsString(); }

  TTestDialogSink sink_;
  std::unique_ptr<TForm> form_;
  TdcDBLookupComboDlg* combo_ = nullptr;
};

TEST_F(LookupComboDlg, OkWritesTheChosenKeyAndCancelKeepsTheValue) {
  EXPECT_EQ(combo_->Text(), "Beta paper");
  Query().First();
  for (const TModalResult answer : {mrCancel, mrOk}) {
    QString openedOn;
    sink_.OnModal = [&](TCustomForm* form) {
      openedOn = Current();
      auto* dialog = dynamic_cast<TdcLookupDlg*>(form);
      TypeText(dialog->dcIncrementalSearch1->Handle(), QStringLiteral("gam"));
      form->SetModalResult(answer);
    };
    bool confirmed = answer != mrOk;
    combo_->OnCloseUp = [&](TObject*, bool ok) { confirmed = ok; };
    combo_->DropDown();
    EXPECT_EQ(openedOn, "G02") << "the dialog opens on the bound key's record";
    EXPECT_EQ(confirmed, answer == mrOk);
    EXPECT_EQ(BufferedSupplier(), answer == mrOk ? "G03" : "G02");
    EXPECT_EQ(combo_->Text(), answer == mrOk ? QStringLiteral("Gamma Pens") : QStringLiteral("Beta paper"));
  }
  StockIn().Post();
  EXPECT_EQ(StoredSupplier(), "G03");
}

TEST_F(LookupComboDlg, TypingOpensTheDialogSearchingTheTypedText) {
  combo_->SetAutoDropDown(true);
  QString initial;
  sink_.OnModal = [&](TCustomForm* form) {
    form->Perform(WM_ACTIVATE, WA_ACTIVE);  // no window manager activates it here
    initial = dynamic_cast<TdcLookupDlg*>(form)->dcIncrementalSearch1->Text();
    form->SetModalResult(mrOk);
  };
  combo_->SelectAll();
  TypeText(combo_->Handle(), QStringLiteral("Del"));
  combo_->PerformSearch();
  EXPECT_EQ(initial, "Del");
  EXPECT_EQ(BufferedSupplier(), "G04");
}

TEST_F(LookupComboDlg, MissingTableIsReportedAndReadOnlyOpensNothing) {
  combo_->SetReadOnly(true);
  combo_->DropDown();
  EXPECT_EQ(sink_.ModalCount, 0);
  combo_->SetReadOnly(false);
  combo_->SetLookupTable(nullptr);
  combo_->DropDown();
  EXPECT_EQ(sink_.LastText(), "No lookup table specified!");
  EXPECT_EQ(sink_.ModalCount, 0);
}

}  // namespace
