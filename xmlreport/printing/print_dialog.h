// TxrPrintDialog: the dialog shown before prepared pages are printed. The
// caller fills the copies, collation, page numbers and odd/even choice, shows
// it modally and reads them back; the dialog itself selects the printer (the
// previous one comes back unless it ends with OK) and, for "Print to file",
// asks for the file, whose name it stores with the extension ".prn".
#pragma once

#include "platform/ui/core/form.h"

#include <memory>

class TBevel;
class TBitmap;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TPaintBox;
class TRadioButton;
class TSaveDialog;
class TUpDown;

class TxrPrintDialog : public TForm {
public:
  explicit TxrPrintDialog(TComponent* owner);
  ~TxrPrintDialog() override;

  TLabel* Label12;
  TComboBox* PrintersCB;
  TButton* PropButton;
  TLabel *TypeL, *WhereL, *TypeL1, *WhereL1;
  TCheckBox *FileCB, *ReverseCB;
  TLabel* Label1;
  TRadioButton *AllRB, *CurPageRB, *PageNumbersRB;
  TEdit* PageNumbersE;
  TLabel* DescrL;
  TLabel* Label2;
  TLabel* CopiesL;
  TEdit* CopiesE;
  TUpDown* CopiesUD;
  TCheckBox* CollateCB;
  TLabel* CollateL;
  TPaintBox* CopiesPB;
  TLabel* PrintL;
  TComboBox* PrintPagesCB;
  TButton *OkB, *CancelB;
  TSaveDialog* FileDlg;

private:
  void BuildPrinterGroup();
  void BuildPagesGroup();
  void BuildCopiesGroup();
  void FormShow();
  void FormHide();
  void PrinterSelected();
  void DrawPrinterItem(int index, const TRect& rect);
  void PaintCopies();

  std::unique_ptr<TBitmap> printerImg_, collateImg_, nonCollateImg_;
  int oldPrinterIndex_ = -1;
};
