// TbrPrintForm: the print dialog. The caller (the preview's print command)
// creates it, fills the copies and collation, shows it and reads the choice
// back: the printer (one of the installed ones: the engine's virtual printer
// prints nowhere; the engine's printer switches as the user picks one and
// returns to the old one unless the dialog ends with OK), all pages, the
// current page or a page list, copies, collation and odd or even pages. A
// page list that does not parse or names no page keeps the dialog open with
// a message.
#pragma once

#include "platform/ui/core/form.h"

#include <QtCore/QString>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TPaintBox;
class TPanel;
class TRadioButton;
class TbrReport;
class TbrSpeedButton;

// What the dialog's entries say; parity 0 all, 1 odd, 2 even pages.
struct TbrPrintChoice {
  QString PageList;  // empty for all pages
  int Copies = 1;
  bool Collate = true;
  int Parity = 0;
};

class TbrPrintForm : public TForm {
public:
  explicit TbrPrintForm(TComponent* owner);

  TGroupBox* GroupBox1;
  TLabel* Label4;
  TImage* Image1;
  TComboBox* CB1;
  TButton* PropButton;
  TGroupBox* GroupBox2;
  TRadioButton* RB1;
  TRadioButton* RB2;
  TRadioButton* RB3;
  TEdit* E2;
  TLabel* Label2;
  TGroupBox* GroupBox3;
  TLabel* Label1;
  TEdit* E1;
  TPanel* Panel1;
  TbrSpeedButton* brSpeedButton1;
  TbrSpeedButton* brSpeedButton2;
  TCheckBox* CollateCB;
  TLabel* Label3;
  TPaintBox* PB1;
  TLabel* Label5;
  TComboBox* CB2;
  TButton* Button1;
  TButton* Button2;

  // The engine's printer index when the dialog was made.
  int OldPrinterIndex = 0;
  // The prepared pages a page list is checked against, and the page shown
  // when the dialog opened (1-based).
  int PageCount = 0;
  int CurrentPage = 1;

  // The choice the entries make; Copies raises EConvertError for a copies
  // text that is not a number.
  TbrPrintChoice Choice() const;

private:
  void BuildPrinterGroup();
  void BuildPagesGroup();
  void BuildCopiesGroup();
  void Localize();
  void ListInstalledPrinters();
  void PrinterSelected();
  void PropertiesClick();
  void StepCopies(int step);
  void PaintCollation();
  void DrawPrinterItem(int index, const struct TRect& rect);
  // OK with a page list or copies that cannot print keeps the dialog open.
  void CheckBeforeClose(bool& canClose);
};

// The preview's print command: the dialog starts with the report's
// DefaultCopies and DefaultCollate; without ShowPrintDialog those print at
// once, all pages. True when the pages went to the printer; false when the
// dialog or the progress window was cancelled.
bool PrintWithDialog(TbrReport& report, int currentPage);
