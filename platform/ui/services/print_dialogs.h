// TPrintDialog (printer, page range, copies) and TPrinterSetupDialog
// (printer, paper, orientation): small dialogs of our own over the program's
// printer (Printer()), usable with or without installed printers.
#pragma once

#include "platform/ui/graphics/geometry.h"
#include "platform/ui/services/common_dialog.h"

#include <QtCore/QFlags>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

enum TPrintRange { prAllPages, prSelection, prPageNums };

enum TPrintDialogOption : unsigned {
  poPrintToFile = 1u << 0,
  poPageNums = 1u << 1,
  poSelection = 1u << 2,
  poWarning = 1u << 3,
  poHelp = 1u << 4,
  poDisablePrintToFile = 1u << 5,
};
Q_DECLARE_FLAGS(TPrintDialogOptions, TPrintDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPrintDialogOptions)

class TPrintDialog : public TCommonDialog {
public:
  explicit TPrintDialog(TComponent* owner);

  bool Collate() const { return collate_; }
  void SetCollate(bool value) { collate_ = value; }
  int Copies() const { return copies_; }
  void SetCopies(int value) { copies_ = value; }
  int FromPage() const { return fromPage_; }
  void SetFromPage(int value) { fromPage_ = value; }
  int ToPage() const { return toPage_; }
  void SetToPage(int value) { toPage_ = value; }
  int MinPage() const { return minPage_; }
  void SetMinPage(int value) { minPage_ = value; }
  int MaxPage() const { return maxPage_; }
  void SetMaxPage(int value) { maxPage_ = value; }
  // poPageNums and poSelection enable those ranges; poPrintToFile shows the
  // print-to-file box; poWarning refuses OK when there is no printer.
  TPrintDialogOptions Options() const { return options_; }
  void SetOptions(TPrintDialogOptions value) { options_ = value; }
  bool PrintToFile() const { return printToFile_; }
  void SetPrintToFile(bool value) { printToFile_ = value; }
  TPrintRange PrintRange() const { return printRange_; }
  void SetPrintRange(TPrintRange value) { printRange_ = value; }

  // After OK the printer chosen is the program's printer, with the copies
  // and collation chosen.
  bool Execute() override;

private:
  friend class TPrintDialogForm;
  bool collate_ = false;
  int copies_ = 1;
  int fromPage_ = 0;
  int toPage_ = 0;
  int minPage_ = 0;
  int maxPage_ = 0;
  TPrintDialogOptions options_;
  bool printToFile_ = false;
  TPrintRange printRange_ = prAllPages;
};

class TPrinterSetupDialog : public TCommonDialog {
public:
  explicit TPrinterSetupDialog(TComponent* owner);

  // After OK the program's printer has the printer, paper and orientation chosen.
  bool Execute() override;
};

// TPageSetupDialog: paper, orientation and page margins. Margins are in
// thousandths of an inch, or with psoInHundredthsOfMillimeters in hundredths
// of a millimetre; they go in and come back through Margins.
enum TPageSetupDialogOption : unsigned {
  psoDisablePaper = 1u << 0,
  psoInHundredthsOfMillimeters = 1u << 1,
};
Q_DECLARE_FLAGS(TPageSetupDialogOptions, TPageSetupDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPageSetupDialogOptions)

class TPageSetupDialog : public TCommonDialog {
public:
  explicit TPageSetupDialog(TComponent* owner);

  TPageSetupDialogOptions Options() const { return options_; }
  void SetOptions(TPageSetupDialogOptions value) { options_ = value; }
  // Left, top, right and bottom margins.
  TRect Margins() const { return margins_; }
  void SetMargins(const TRect& value) { margins_ = value; }

  // After OK the program's printer has the paper and orientation chosen,
  // and Margins the margins.
  bool Execute() override;

private:
  friend class TPageSetupForm;
  TPageSetupDialogOptions options_;
  TRect margins_{};
};

// The print dialog's window. Its entries are named for tests: printerBox,
// printToFile, allPages, selection, pageNums, fromPage, toPage, copies, collate.
class TPrintDialogForm : public TCommonDialogForm {
public:
  explicit TPrintDialogForm(TPrintDialog* dialog);

protected:
  QDialog* CreateBody(QWidget* parent) override;
  bool CanAccept() override;

private:
  bool CheckPages(int from, int to);
  TPrintDialog* dialog_;
};

// The printer setup dialog's window: printerBox, paperBox, portrait, landscape.
class TPrinterSetupForm : public TCommonDialogForm {
public:
  TPrinterSetupForm();

protected:
  QDialog* CreateBody(QWidget* parent) override;
  bool CanAccept() override;
  // The printer, paper and orientation groups, without the buttons.
  QDialog* CreateSetupBody(QWidget* parent, bool paperEnabled);
};

// The page setup window: the printer setup's entries, then marginLeft,
// marginTop, marginRight and marginBottom (in inches or millimetres).
class TPageSetupForm : public TPrinterSetupForm {
public:
  explicit TPageSetupForm(TPageSetupDialog* dialog);

protected:
  QDialog* CreateBody(QWidget* parent) override;
  bool CanAccept() override;

private:
  // Margin units in one inch or one millimetre.
  double Scale() const;
  TPageSetupDialog* dialog_;
};
