/*
 * Runs the print dialog modally against two printers and checks its texts, the printer it selects
 * and the file name it stores. Run installs a handler in the dialog sink that plays the user: it
 * answers the print dialog through the test's callback, and the file dialog, when one opens, with
 * a given name or a cancel. The results are read from the modal result and from the shared
 * GetPrinters(), which SetUp fills and TearDown clears.
 */
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/services/file_dialogs.h"
#include "tests/support/picture_output.h"
#include "tests/support/qstring_printer.h"
#include "xmlreport/printing/print_dialog.h"
#include "xmlreport/printing/printers.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PrintDialogTest : public ::testing::Test {
protected:
  void SetUp() override { SetPrinters(std::make_unique<TxrPrinters>(QStringList{"Office", "Label"}, "Office")); }
  void TearDown() override { SetPrinters(nullptr); }
  // Runs the dialog; drive answers the dialog and file is the name the file dialog accepts ("" cancels it).
  TModalResult Run(TxrPrintDialog& dialog, const std::function<void()>& drive, const QString& file = QString()) {
    // The sink calls this for the print dialog and again for a file dialog opened from it, so the
    // form decides the answer. The handler refers to Run's own arguments and is therefore usable
    // just while ShowModal runs.
    sink_.OnModal = [&](TCustomForm* form) {
      if (form == &dialog) return drive();
      auto* files = dynamic_cast<TFileDialogForm*>(form);
      ASSERT_NE(nullptr, files);
      if (file.isEmpty()) return files->Cancel();
      files->FileDialog()->selectFile(file);
      files->Accept();
    };
    return dialog.ShowModal();
  }
  TTestDialogSink sink_;
};

TEST_F(PrintDialogTest, TextsComeFromTheTextTable) {
  TxrPrintDialog dialog(nullptr);
  EXPECT_EQ("Print", dialog.Caption());
  EXPECT_EQ("All", dialog.AllRB->Caption());
  EXPECT_EQ("Properties...", dialog.PropButton->Caption());
  EXPECT_EQ("All pages\r\nOdd pages\r\nEven pages\r\n", dialog.PrintPagesCB->Items()->Text());
  Run(dialog, [&] {
    EXPECT_EQ(0, dialog.PrintersCB->ItemIndex());
    EXPECT_EQ("Office", dialog.TypeL1->Caption());
    EXPECT_EQ(0, dialog.PrintPagesCB->ItemIndex());
    EXPECT_TRUE(SavePictureToLookAt(dialog.Handle()->grab().toImage(), "xmlreport_print_dialog.png"));
    dialog.SetModalResult(mrOk);
  });
}

TEST_F(PrintDialogTest, CancellingRestoresThePrinterChosenBefore) {
  for (const TModalResult result : {mrCancel, mrOk}) {
    // The printer set outlives the dialog, so both passes have to start from "Office".
    GetPrinters().SetPrinterIndex(0);
    TxrPrintDialog dialog(nullptr);
    Run(dialog, [&] {
      dialog.PrintersCB->SetItemIndex(1);
      // Calling OnChange stands for the user's choice. It switches the shared printer at once,
      // while the dialog is still open, which is why cancelling has something to undo.
      dialog.PrintersCB->OnChange(dialog.PrintersCB);
      EXPECT_EQ("Label", dialog.TypeL1->Caption());
      EXPECT_EQ(1, GetPrinters().PrinterIndex());
      dialog.SetModalResult(result);
    });
    EXPECT_EQ(result == mrOk ? 1 : 0, GetPrinters().PrinterIndex());
  }
}

TEST_F(PrintDialogTest, PrintingToAFileAsksForItAndStoresItWithThePrinterExtension) {
  QTemporaryDir folder;
  TxrPrintDialog cancelled(nullptr);
  // Run gets no file name here and so cancels the file dialog. That turns the mrOk set by the
  // callback into mrCancel for the whole print dialog.
  EXPECT_EQ(mrCancel, Run(cancelled, [&] {
              cancelled.FileCB->SetChecked(true);
              cancelled.SetModalResult(mrOk);
            }));
  TxrPrintDialog confirmed(nullptr);
  const QString chosen = QDir(folder.path()).filePath("pages.txt");
  EXPECT_EQ(mrOk, Run(
                      confirmed,
                      [&] {
                        confirmed.FileCB->SetChecked(true);
                        confirmed.SetModalResult(mrOk);
                      },
                      chosen));
  // The extension typed by the user is replaced: "pages.txt" is stored as "pages.prn" in the same
  // folder.
  EXPECT_EQ(QDir(folder.path()).filePath("pages.prn"), GetPrinters().Printer()->FileName);
}

}  // namespace
