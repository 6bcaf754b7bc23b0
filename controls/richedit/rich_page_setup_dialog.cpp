// The rich edit's page setup through the platform's dialog.
#include "controls/richedit/rich_page_setup_dialog.h"

#include "controls/richedit/custom_rich_edit.h"
#include "platform/ui/services/print_dialogs.h"
#include "platform/ui/services/printer.h"

#include <cmath>

// Passes a rich edit's margins and paper through the platform's page setup dialog. Execute loads
// the dialog from the control, shows it, and writes back only when it is confirmed. The paper
// travels through the shared Printer() object, so it must be set there before the dialog opens and
// read from there afterwards.
TdcPageSetupDialog::TdcPageSetupDialog(TComponent* owner, TdcCustomRichEdit* richEdit)
    : TCommonDialog(owner), richEdit_(richEdit) {}

bool TdcPageSetupDialog::Execute() {
  if (!richEdit_) return false;
  TPageSetupDialog dialog(nullptr);
  const bool printerWidth = richEdit_->EditWidth() == rewPrinterSize;
  TPageSetupDialogOptions options;
  if (!printerWidth) options |= psoDisablePaper;
  if (richEdit_->MeasurementUnits() == muCentimeters) options |= psoInHundredthsOfMillimeters;
  dialog.SetOptions(options);
  TdcPrintMargins& margins = richEdit_->PrintMargins();
  // A margin of 1.25 goes in as 1250 and comes back as 1.25; digits beyond the thousandth are cut
  // toward zero.
  const auto thousandths = [](double value) { return static_cast<int>(std::trunc(value * 1000)); };
  dialog.SetMargins(TRect{thousandths(margins.Left), thousandths(margins.Top), thousandths(margins.Right),
                          thousandths(margins.Bottom)});
  // The dialog starts from the control's paper; Cancel puts the printer's back.
  const int printerPaper = Printer()->PaperSize();
  if (printerWidth) Printer()->SetPaperSize(richEdit_->PrintPageSize());
  if (!dialog.Execute()) {
    if (printerWidth) Printer()->SetPaperSize(printerPaper);
    return false;
  }
  const TRect chosen = dialog.Margins();
  // TdcPrintMargins is filled as top, bottom, left, right, unlike the TRect above. The reference
  // writes straight into the control.
  margins = TdcPrintMargins{chosen.Top / 1000.0, chosen.Bottom / 1000.0, chosen.Left / 1000.0, chosen.Right / 1000.0};
  richEdit_->SetPrintPageSize(Printer()->PaperSize());
  richEdit_->ApplyPaperSize();
  return true;
}
