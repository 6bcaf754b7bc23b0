// The print and printer setup dialogs. Both work on the program's printer
// and change it only when the user confirms.
#include "platform/ui/services/print_dialogs.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/application.h"
#include "platform/ui/services/dialog_texts.h"
#include "platform/ui/services/embedded_dialog.h"
#include "platform/ui/services/paper_sizes.h"
#include "platform/ui/services/printer.h"

#include <QtGui/QPageSize>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <climits>
#include <cmath>
#include <utility>

namespace {

bool HasPrinters() { return Printer()->Printers()->Count() > 0; }

// The installed printers with the program's printer selected; one disabled
// line when there is none.
QComboBox* CreatePrinterBox(QWidget* parent) {
  auto* box = MakeNamed<QComboBox>("printerBox", parent);
  TStrings* printers = Printer()->Printers();
  for (int i = 0; i < printers->Count(); ++i) box->addItem(printers->Get(i));
  if (printers->Count() == 0) {
    box->addItem(DialogTexts::NoPrinter.toString());
    box->setEnabled(false);
  }
  // A negative printer index, meaning no selection, falls back to the first row. With no printers
  // that row is the disabled placeholder.
  box->setCurrentIndex(std::max(Printer()->PrinterIndex(), 0));
  return box;
}

// A group with the printer list as its first row.
QGroupBox* CreatePrinterGroup(QWidget* parent, QComboBox*& box) {
  // The box is handed out through the reference for callers that need its selection; the group is
  // its parent and owns it.
  auto* group = new QGroupBox(DialogTexts::Printer.toString(), parent);
  auto* rows = new QFormLayout(group);
  box = CreatePrinterBox(group);
  rows->addRow(DialogTexts::PrinterName.toString(), box);
  return group;
}

// Without printers the box still has a current row, the placeholder at index 0, which is no index
// into the printer list. The check keeps it from being selected.
void SelectChosenPrinter(QComboBox* box) {
  if (HasPrinters() && box) Printer()->SetPrinterIndex(box->currentIndex());
}

// Tenths become millimetres without trailing zeros: 2159 gives 215.9 and 2100 gives 210.
QString MillimetreText(int tenths) { return QString::number(tenths / 10.0); }

QString PaperName(int code) {
  const std::optional<TPaperSize> paper = FindPaperSize(code);
  if (!paper) return DialogTexts::CustomPaper.toString();
  const QString size = DialogTexts::Millimetres.toString().arg(MillimetreText(paper->Width), MillimetreText(paper->Height));
  const QPageSize pageSize = PaperSizeToPageSize(code);
  // A paper that Qt matches to a named size shows that name before its measurements; one that Qt
  // knows only as custom shows the measurements alone.
  return pageSize.id() == QPageSize::Custom ? size : pageSize.name() + u' ' + size;
}

// Each item carries its paper code as data, so the selection is found by code and not by text. A
// code the printer does not offer selects the first row; an empty list leaves no current row,
// which CanAccept of the setup form checks for.
void FillPaperBox(QComboBox* papers, const QString& printerName, int selectedCode) {
  papers->clear();
  for (int code : PrinterPaperSizes(printerName)) papers->addItem(PaperName(code), code);
  const int index = papers->findData(selectedCode);
  papers->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace

// --- TPrintDialog ---

TPrintDialog::TPrintDialog(TComponent* owner) : TCommonDialog(owner) {}

// The form keeps a plain pointer to this dialog and lives only for this call. It reads its
// starting values from the dialog and writes the accepted ones back there.
bool TPrintDialog::Execute() {
  TPrintDialogForm form(this);
  form.SetCaption(DialogTexts::Print.toString());
  return RunForm(form);
}

TPrintDialogForm::TPrintDialogForm(TPrintDialog* dialog) : dialog_(dialog) {}

// The object names given here are the only link to CanAccept, which looks the entries up by name
// and uses most of them without a null check. A name must be changed in both places.
QDialog* TPrintDialogForm::CreateBody(QWidget* parent) {
  auto* body = new TEmbeddedDialog<QDialog>(this, parent);
  auto* layout = new QVBoxLayout(body);
  const TPrintDialogOptions options = dialog_->Options();

  QComboBox* printers = nullptr;
  QGroupBox* printerGroup = CreatePrinterGroup(body, printers);
  auto* toFile = MakeNamed<QCheckBox>("printToFile", DialogTexts::PrintToFile.toString(), printerGroup);
  toFile->setChecked(dialog_->PrintToFile());
  toFile->setVisible(options.testFlag(poPrintToFile));
  toFile->setEnabled(!options.testFlag(poDisablePrintToFile));
  static_cast<QFormLayout*>(printerGroup->layout())->addRow(toFile);
  layout->addWidget(printerGroup);

  auto* rangeGroup = new QGroupBox(DialogTexts::PrintRange.toString(), body);
  auto* ranges = new QVBoxLayout(rangeGroup);
  // The three radio buttons share rangeGroup as parent, which makes them exclusive even though one
  // of them sits in a nested row layout.
  auto* all = MakeNamed<QRadioButton>("allPages", DialogTexts::AllPages.toString(), rangeGroup);
  auto* pages = MakeNamed<QRadioButton>("pageNums", DialogTexts::Pages.toString(), rangeGroup);
  auto* selection = MakeNamed<QRadioButton>("selection", DialogTexts::Selection.toString(), rangeGroup);
  pages->setEnabled(options.testFlag(poPageNums));
  selection->setEnabled(options.testFlag(poSelection));
  // MinPage counts only when MaxPage is above 0; otherwise the pages run from 1 without a
  // practical upper limit. With MinPage 3 and MaxPage 20, the default FromPage of 0 is shown as 3.
  const int low = dialog_->MaxPage() > 0 ? dialog_->MinPage() : 1;
  const int high = dialog_->MaxPage() > 0 ? dialog_->MaxPage() : INT_MAX;
  auto* from = MakeNamed<QSpinBox>("fromPage", rangeGroup);
  auto* to = MakeNamed<QSpinBox>("toPage", rangeGroup);
  for (QSpinBox* spin : {from, to}) {
    // The range must be set before the values below, because a spin box clamps what it is given:
    // under its initial maximum of 99, page 150 would become 99.
    spin->setRange(low, high);
    spin->setEnabled(pages->isEnabled());
  }
  from->setValue(dialog_->FromPage());
  to->setValue(dialog_->ToPage());
  auto* pageRow = new QHBoxLayout;
  pageRow->addWidget(pages);
  for (const auto& [text, spin] : {std::pair(DialogTexts::FromPage, from), std::pair(DialogTexts::ToPage, to)}) {
    auto* label = new QLabel(text.toString(), rangeGroup);
    label->setBuddy(spin);
    pageRow->addWidget(label);
    pageRow->addWidget(spin);
  }
  ranges->addWidget(all);
  ranges->addLayout(pageRow);
  ranges->addWidget(selection);
  // A range asked for by the dialog but not enabled by its options falls back to all pages, so a
  // disabled button is never the one checked at the start.
  QRadioButton* chosen = dialog_->PrintRange() == prPageNums && pages->isEnabled()       ? pages
                         : dialog_->PrintRange() == prSelection && selection->isEnabled() ? selection
                                                                                          : all;
  chosen->setChecked(true);
  layout->addWidget(rangeGroup);

  auto* copiesGroup = new QGroupBox(DialogTexts::Copies.toString(), body);
  auto* copyRows = new QFormLayout(copiesGroup);
  auto* copies = MakeNamed<QSpinBox>("copies", copiesGroup);
  // Values outside 1 to 9999 are clamped, so a Copies of 0 is shown as 1 and stored as 1 after OK.
  copies->setRange(1, 9999);
  copies->setValue(dialog_->Copies());
  auto* collate = MakeNamed<QCheckBox>("collate", DialogTexts::Collate.toString(), copiesGroup);
  collate->setChecked(dialog_->Collate());
  copyRows->addRow(DialogTexts::NumberOfCopies.toString(), copies);
  copyRows->addRow(collate);
  layout->addWidget(copiesGroup);

  layout->addWidget(CreateOkCancelButtons(body));
  return body;
}

// Equal bounds pass and mean a single page: 5 to 5 is accepted, while 7 to 3 shows the warning and
// returns false.
bool TPrintDialogForm::CheckPages(int from, int to) {
  if (from <= to) return true;
  Application->MessageBox(DialogTexts::PageOrderError.toString(), DialogTexts::Print.toString(),
                          MB_OK | MB_ICONWARNING);
  return false;
}

// All checks come before the first write, so a refused OK leaves both the dialog's fields and the
// printer as they were.
bool TPrintDialogForm::CanAccept() {
  QWidget* body = Body();
  auto* toFile = Named<QCheckBox>(body, "printToFile");
  // A box hidden for lack of poPrintToFile may still be checked from the PrintToFile property.
  // Testing the option again makes the result false in that case.
  const bool printToFile = toFile && toFile->isChecked() && dialog_->Options().testFlag(poPrintToFile);
  // Printing to a file needs no installed printer, so it passes here even with poWarning set.
  // Without poWarning a missing printer is accepted too.
  if (!HasPrinters() && !printToFile && dialog_->Options().testFlag(poWarning)) {
    Application->MessageBox(DialogTexts::NoPrinterInstalled.toString(), DialogTexts::Print.toString(),
                            MB_OK | MB_ICONWARNING);
    return false;
  }
  const int from = Named<QSpinBox>(body, "fromPage")->value();
  const int to = Named<QSpinBox>(body, "toPage")->value();
  TPrintRange range = prAllPages;
  if (Named<QRadioButton>(body, "pageNums")->isChecked()) range = prPageNums;
  if (Named<QRadioButton>(body, "selection")->isChecked()) range = prSelection;
  // The page order matters only for a page range; with the other two choices the numbers are
  // stored below unchecked.
  if (range == prPageNums && !CheckPages(from, to)) return false;

  dialog_->printRange_ = range;
  dialog_->fromPage_ = from;
  dialog_->toPage_ = to;
  dialog_->copies_ = Named<QSpinBox>(body, "copies")->value();
  dialog_->collate_ = Named<QCheckBox>(body, "collate")->isChecked();
  dialog_->printToFile_ = printToFile;
  // The printer is switched first, so copies and collation are set while the chosen printer is
  // already the current one.
  SelectChosenPrinter(Named<QComboBox>(body, "printerBox"));
  Printer()->SetCopies(dialog_->copies_);
  Printer()->SetCollate(dialog_->collate_);
  return true;
}

// --- TPrinterSetupDialog ---

TPrinterSetupDialog::TPrinterSetupDialog(TComponent* owner) : TCommonDialog(owner) {}

// The form takes no dialog pointer, because this dialog has no settings of its own: everything is
// read from and written to Printer().
bool TPrinterSetupDialog::Execute() {
  TPrinterSetupForm form;
  form.SetCaption(DialogTexts::PrintSetup.toString());
  return RunForm(form);
}

TPrinterSetupForm::TPrinterSetupForm() = default;

QDialog* TPrinterSetupForm::CreateBody(QWidget* parent) {
  QDialog* body = CreateSetupBody(parent, true);
  body->layout()->addWidget(CreateOkCancelButtons(body));
  return body;
}

// Shared with TPageSetupForm. The buttons are left to the callers, so that the page setup can put
// its margins above them.
QDialog* TPrinterSetupForm::CreateSetupBody(QWidget* parent, bool paperEnabled) {
  auto* body = new TEmbeddedDialog<QDialog>(this, parent);
  auto* layout = new QVBoxLayout(body);
  QComboBox* printers = nullptr;
  layout->addWidget(CreatePrinterGroup(body, printers));

  auto* paperGroup = new QGroupBox(DialogTexts::Paper.toString(), body);
  auto* paperRows = new QFormLayout(paperGroup);
  auto* papers = MakeNamed<QComboBox>("paperBox", paperGroup);
  // Without printers the box shows only the placeholder text, so an empty name is passed on in its
  // place. The lambda copies the pointer, not a reference to the local variable, because the
  // connection below keeps using it after this function has returned.
  const auto printerName = [printers] { return HasPrinters() ? printers->currentText() : QString(); };
  FillPaperBox(papers, printerName(), Printer()->PaperSize());
  // Another printer offers other papers; the one chosen stays when it can.
  QObject::connect(printers, &QComboBox::currentIndexChanged, papers, [papers, printerName] {
    // The current code is read as an argument, before FillPaperBox clears the list. With paper 9
    // chosen, a printer offering 1 and 9 keeps 9; one offering only 1 moves to 1.
    FillPaperBox(papers, printerName(), papers->currentData().toInt());
  });
  paperRows->addRow(DialogTexts::PaperSize.toString(), papers);
  // Disabling the group only stops the user from choosing: the box still follows the printer, and
  // CanAccept still applies the paper it shows.
  paperGroup->setEnabled(paperEnabled);
  layout->addWidget(paperGroup);

  auto* orientationGroup = new QGroupBox(DialogTexts::Orientation.toString(), body);
  auto* orientations = new QVBoxLayout(orientationGroup);
  auto* portrait = MakeNamed<QRadioButton>("portrait", DialogTexts::Portrait.toString(), orientationGroup);
  auto* landscape = MakeNamed<QRadioButton>("landscape", DialogTexts::Landscape.toString(), orientationGroup);
  (Printer()->Orientation() == poLandscape ? landscape : portrait)->setChecked(true);
  orientations->addWidget(portrait);
  orientations->addWidget(landscape);
  layout->addWidget(orientationGroup);
  return body;
}

bool TPrinterSetupForm::CanAccept() {
  QWidget* body = Body();
  // The printer first: choosing it brings its default paper.
  SelectChosenPrinter(Named<QComboBox>(body, "printerBox"));
  auto* papers = Named<QComboBox>(body, "paperBox");
  // An empty box has index -1 and no data, which would convert to paper code 0; the printer then
  // keeps the paper it has.
  if (papers->currentIndex() >= 0) Printer()->SetPaperSize(papers->currentData().toInt());
  Printer()->SetOrientation(Named<QRadioButton>(body, "landscape")->isChecked() ? poLandscape : poPortrait);
  return true;
}

// --- TPageSetupDialog ---

TPageSetupDialog::TPageSetupDialog(TComponent* owner) : TCommonDialog(owner) {}

bool TPageSetupDialog::Execute() {
  TPageSetupForm form(this);
  form.SetCaption(DialogTexts::PageSetup.toString());
  return RunForm(form);
}

TPageSetupForm::TPageSetupForm(TPageSetupDialog* dialog) : dialog_(dialog) {}

// Dividing by this turns stored margins into the value shown, and multiplying turns it back: 1250
// is 1.25 inches, or 2540 is 25.4 mm with psoInHundredthsOfMillimeters.
double TPageSetupForm::Scale() const {
  return dialog_->Options().testFlag(psoInHundredthsOfMillimeters) ? 100.0 : 1000.0;
}

QDialog* TPageSetupForm::CreateBody(QWidget* parent) {
  QDialog* body = CreateSetupBody(parent, !dialog_->Options().testFlag(psoDisablePaper));
  const bool millimetres = dialog_->Options().testFlag(psoInHundredthsOfMillimeters);
  auto* group = new QGroupBox(
      (millimetres ? DialogTexts::MarginsMillimetres : DialogTexts::MarginsInches).toString(), body);
  auto* rows = new QFormLayout(group);
  const TRect margins = dialog_->Margins();
  // The names here must match those that CanAccept reads.
  const std::pair<const char*, std::pair<QStringView, int>> entries[] = {
      {"marginLeft", {DialogTexts::MarginLeft, margins.Left}},
      {"marginTop", {DialogTexts::MarginTop, margins.Top}},
      {"marginRight", {DialogTexts::MarginRight, margins.Right}},
      {"marginBottom", {DialogTexts::MarginBottom, margins.Bottom}}};
  for (const auto& [name, entry] : entries) {
    auto* spin = MakeNamed<QDoubleSpinBox>(name, group);
    // The decimals equal the stored precision, so an untouched margin within range comes back
    // unchanged. They and the range must precede setValue, which rounds and clamps: with the
    // initial two decimals, 0.333 inch would become 0.33.
    spin->setDecimals(millimetres ? 2 : 3);
    spin->setRange(0, millimetres ? 1000 : 40);
    spin->setValue(entry.second / Scale());
    rows->addRow(entry.first.toString(), spin);
  }
  body->layout()->addWidget(group);
  body->layout()->addWidget(CreateOkCancelButtons(body));
  return body;
}

bool TPageSetupForm::CanAccept() {
  // The base class applies printer, paper and orientation first; the margins are stored only if it
  // accepts.
  if (!TPrinterSetupForm::CanAccept()) return false;
  const auto value = [this](const char* name) {
    // Rounding is needed because the product can fall just short of a whole number: 0.29 * 100 is
    // slightly below 29 in floating point, and a plain cast would give 28.
    return static_cast<int>(std::lround(Named<QDoubleSpinBox>(Body(), name)->value() * Scale()));
  };
  dialog_->margins_ = TRect{value("marginLeft"), value("marginTop"), value("marginRight"), value("marginBottom")};
  return true;
}

// --- Published properties ---

namespace {

// The lambda runs once, during static initialization, and the constant exists only to trigger it.
// Both name lists follow the declaration order of their enums, which puts prSelection before
// prPageNums and makes an option's position its bit number. A new enumerator must be added at the
// same place in both.
const bool print_dialogs_registered = [] {
  const TTypeInfo* optionType = RegisterEnumType(
      QStringLiteral("TPrintDialogOption"),
      {QStringLiteral("poPrintToFile"), QStringLiteral("poPageNums"), QStringLiteral("poSelection"),
       QStringLiteral("poWarning"), QStringLiteral("poHelp"), QStringLiteral("poDisablePrintToFile")});
  const TTypeInfo* optionsType = RegisterSetType(QStringLiteral("TPrintDialogOptions"), optionType);
  const TTypeInfo* rangeType = RegisterEnumType(
      QStringLiteral("TPrintRange"),
      {QStringLiteral("prAllPages"), QStringLiteral("prSelection"), QStringLiteral("prPageNums")});
  // The last argument of each property equals the initial value of its field in the class; a
  // change to one needs the same change to the other.
  RegisterClassInfo<TPrintDialog, TCommonDialog>(QStringLiteral("TPrintDialog"))
      .Property(QStringLiteral("Collate"), &TPrintDialog::Collate, &TPrintDialog::SetCollate, false)
      .Property(QStringLiteral("Copies"), &TPrintDialog::Copies, &TPrintDialog::SetCopies, 1)
      .Property(QStringLiteral("FromPage"), &TPrintDialog::FromPage, &TPrintDialog::SetFromPage, 0)
      .Property(QStringLiteral("MinPage"), &TPrintDialog::MinPage, &TPrintDialog::SetMinPage, 0)
      .Property(QStringLiteral("MaxPage"), &TPrintDialog::MaxPage, &TPrintDialog::SetMaxPage, 0)
      .Property(QStringLiteral("Options"), optionsType, &TPrintDialog::Options, &TPrintDialog::SetOptions,
                TPrintDialogOptions())
      .Property(QStringLiteral("PrintToFile"), &TPrintDialog::PrintToFile, &TPrintDialog::SetPrintToFile, false)
      .Property(QStringLiteral("PrintRange"), rangeType, &TPrintDialog::PrintRange, &TPrintDialog::SetPrintRange,
                prAllPages)
      .Property(QStringLiteral("ToPage"), &TPrintDialog::ToPage, &TPrintDialog::SetToPage, 0);
  RegisterClassInfo<TPrinterSetupDialog, TCommonDialog>(QStringLiteral("TPrinterSetupDialog"));
  return true;
}();

}  // namespace
