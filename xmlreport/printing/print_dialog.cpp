// The print dialog, built in code with its texts from the engine's text table.
#include "xmlreport/printing/print_dialog.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/bevel.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/up_down.h"
#include "platform/ui/core/paint_box.h"
#include "platform/ui/core/place_control.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/print_pictures.h"
#include "platform/ui/services/file_dialogs.h"
#include "xmlreport/common/pictures.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/printing/printers.h"

namespace {

// The initialiser runs before main, so the class is known by name without any explicit call. The
// constant exists to give the registration a place to run.
const bool print_dialog_registered = [] {
  RegisterClassInfo<TxrPrintDialog, TForm>(QStringLiteral("TxrPrintDialog"));
  return true;
}();

template <class Control>
Control* Named(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
  auto* control = PlaceControl<Control>(owner, parent, left, top, width, height);
  control->SetName(QString::fromLatin1(name));
  return control;
}

// A group's caption with a line running on to the right edge of the group.
TLabel* GroupCaption(TxrPrintDialog* form, const char* name, int left, int top, int width) {
  // The line starts at the caption's left edge, 7 pixels down and so about the middle of its
  // 13-pixel height. It is placed before the label so that the caption lies over its beginning.
  auto* line = PlaceControl<TBevel>(form, form, left, top + 7, width, 2);
  line->SetShape(bsTopLine);
  return Named<TLabel>(form, form, name, left, top, 60, 13);
}

// Olive serves as the see-through colour: the whole bitmap is filled with it before the picture is
// drawn, so untouched areas show the background. The size matches the CopiesPB paint box; change
// both together.
std::unique_ptr<TBitmap> CopiesImage(bool collated) {
  auto image = std::make_unique<TBitmap>();
  image->SetSize(92, 53);
  image->Canvas()->Brush()->SetColor(clOlive);
  image->Canvas()->FillRect(Rect(0, 0, 92, 53));
  DrawCopiesPicture(image->Canvas(), 0, 0, collated);
  image->SetTransparentColor(clOlive);
  return image;
}

}  // namespace

// The images are made in the initialiser list, before any control whose handlers draw them.
// Printer data is left to FormShow, so that it is read afresh whenever the dialog appears.
TxrPrintDialog::TxrPrintDialog(TComponent* owner)
    : TForm(owner),
      printerImg_(PrinterGlyph()),
      collateImg_(CopiesImage(true)),
      nonCollateImg_(CopiesImage(false)) {
  printerImg_->SetTransparentColor(clOlive);
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetWidth(477);
  SetHeight(263);
  BuildPrinterGroup();
  BuildPagesGroup();
  BuildCopiesGroup();
  PrintL = Named<TLabel>(this, this, "PrintL", 8, 217, 40, 13);
  PrintPagesCB = Named<TComboBox>(this, this, "PrintPagesCB", 60, 213, 120, 21);
  PrintPagesCB->SetStyle(csDropDownList);
  OkB = Named<TButton>(this, this, "OkB", 304, 210, 75, 25);
  OkB->SetDefault(true);
  // FormHide compares the result with mrOk to decide between keeping the chosen printer and
  // restoring the old one.
  OkB->SetModalResult(mrOk);
  CancelB = Named<TButton>(this, this, "CancelB", 386, 210, 75, 25);
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  FileDlg = new TSaveDialog(this);
  FileDlg->SetName(QStringLiteral("FileDlg"));
  FileDlg->SetTitle(QStringLiteral("Print To File"));
  FileDlg->SetFilter(QStringLiteral("Printer files (*.prn)|*.prn"));

  const TxrResources& texts = GetReportResources();
  // Runs after the controls have been created, because a control added further down would not
  // exist yet when the form is localised.
  texts.LocalizeForm(this);
  // The order gives the entries their meaning by index: 0 all, 1 odd, 2 even. FormShow preselects
  // index 0.
  for (const char* key : {"ppAll", "ppOdd", "ppEven"}) PrintPagesCB->Items()->Add(texts.Get(QString::fromLatin1(key)));
  OnShow = [this](TObject*) { FormShow(); };
  OnHide = [this](TObject*) { FormHide(); };
}

TxrPrintDialog::~TxrPrintDialog() = default;

void TxrPrintDialog::BuildPrinterGroup() {
  Label12 = GroupCaption(this, "Label12", 8, 4, 453);
  PrintersCB = Named<TComboBox>(this, this, "PrintersCB", 16, 24, 322, 22);
  PrintersCB->SetStyle(csOwnerDrawFixed);
  PrintersCB->SetItemHeight(16);
  // The items are owner-drawn to show the printer picture beside the name; the fixed item height
  // above leaves 16 pixels for it.
  PrintersCB->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState) { DrawPrinterItem(index, rect); };
  PrintersCB->OnChange = [this](TObject*) { PrinterSelected(); };
  PropButton = Named<TButton>(this, this, "PropButton", 350, 23, 111, 25);
  PropButton->OnClick = [](TObject*) {
    // The printer is looked up at the moment of the click, so the properties shown belong to the
    // one PrinterSelected last made current. Without a current printer the button does nothing.
    if (TxrCustomPrinter* printer = GetPrinters().Printer()) printer->ShowPropertiesDialog();
  };
  TypeL = Named<TLabel>(this, this, "TypeL", 16, 54, 50, 13);
  TypeL1 = Named<TLabel>(this, this, "TypeL1", 70, 54, 268, 13);
  WhereL = Named<TLabel>(this, this, "WhereL", 16, 72, 50, 13);
  WhereL1 = Named<TLabel>(this, this, "WhereL1", 70, 72, 268, 13);
  FileCB = Named<TCheckBox>(this, this, "FileCB", 350, 52, 111, 17);
  ReverseCB = Named<TCheckBox>(this, this, "ReverseCB", 350, 70, 111, 17);
}

void TxrPrintDialog::BuildPagesGroup() {
  Label1 = GroupCaption(this, "Label1", 8, 92, 240);
  AllRB = Named<TRadioButton>(this, this, "AllRB", 16, 110, 150, 17);
  AllRB->SetChecked(true);
  CurPageRB = Named<TRadioButton>(this, this, "CurPageRB", 16, 129, 150, 17);
  PageNumbersRB = Named<TRadioButton>(this, this, "PageNumbersRB", 16, 150, 62, 17);
  PageNumbersE = Named<TEdit>(this, this, "PageNumbersE", 80, 148, 168, 21);
  // The edit and its radio button select each other: entering the edit checks the button, and
  // clicking the button moves the focus into the edit. The CanFocus test keeps the second step
  // from focusing an edit that cannot take it.
  PageNumbersE->OnEnter = [this](TObject*) { PageNumbersRB->SetChecked(true); };
  PageNumbersRB->OnClick = [this](TObject*) {
    if (PageNumbersE->CanFocus()) PageNumbersE->SetFocus();
  };
  DescrL = Named<TLabel>(this, this, "DescrL", 16, 170, 232, 40);
  DescrL->SetAutoSize(false);
  DescrL->SetWordWrap(true);
  DescrL->SetBounds(16, 170, 232, 40);  // the size the automatic label had shrunk
}

void TxrPrintDialog::BuildCopiesGroup() {
  Label2 = GroupCaption(this, "Label2", 260, 92, 201);
  CopiesL = Named<TLabel>(this, this, "CopiesL", 268, 113, 100, 13);
  CopiesE = Named<TEdit>(this, this, "CopiesE", 380, 109, 44, 21);
  CopiesE->SetText(QStringLiteral("1"));
  CopiesUD = Named<TUpDown>(this, this, "CopiesUD", 424, 109, 15, 21);
  CopiesUD->SetMin(1);
  CopiesUD->SetAssociate(CopiesE);
  CopiesPB = Named<TPaintBox>(this, this, "CopiesPB", 268, 136, 92, 53);
  CopiesPB->OnPaint = [this](TObject*) { PaintCopies(); };
  CollateCB = Named<TCheckBox>(this, this, "CollateCB", 372, 156, 17, 17);
  CollateCB->SetChecked(true);
  // The picture depends on the check box, so a change has to request a repaint; PaintCopies reads
  // the new state.
  CollateCB->OnClick = [this](TObject*) { CopiesPB->Invalidate(); };
  CollateL = Named<TLabel>(this, this, "CollateL", 392, 158, 64, 13);
  // The check box is just 17 pixels wide and its text is a separate label, so the label has to
  // pass clicks on. Changing the box here leaves the repaint to its own handler.
  CollateL->OnClick = [this](TObject*) { CollateCB->SetChecked(!CollateCB->Checked()); };
  // The second of two quick clicks arrives as a double click; with the same handler it toggles
  // again instead of being lost. The assignment has to follow that of OnClick.
  CollateL->OnDblClick = CollateL->OnClick;
}

// The list is filled in the order of the printer list, so an item index can be used directly as a
// printer index.
void TxrPrintDialog::FormShow() {
  TxrPrinters& printers = GetPrinters();
  PrintersCB->Items()->Clear();
  for (const QString& name : printers.Printers()) PrintersCB->Items()->Add(name);
  PrintersCB->SetItemIndex(printers.PrinterIndex());
  // Called directly to fill the type and port labels for the preselected printer, without relying
  // on a change event from the combo box.
  PrinterSelected();
  // Remembered for FormHide, because choosing an entry changes the shared printer list at once.
  // PrinterSelected has just set the index already in force, so this is still the original.
  oldPrinterIndex_ = printers.PrinterIndex();
  CopiesPB->Invalidate();
  PrintPagesCB->SetItemIndex(0);
  // The label's width depends on its localised text, so the box is placed 11 pixels behind it: a
  // label at 8 that is 40 wide puts the box at 59.
  PrintPagesCB->SetLeft(PrintL->Left() + PrintL->Width() + 11);
}

// Applies the choice to the shared printer list immediately, not on confirmation. With nothing
// selected the current printer stays, and without a printer both labels are emptied.
void TxrPrintDialog::PrinterSelected() {
  TxrPrinters& printers = GetPrinters();
  if (PrintersCB->ItemIndex() >= 0) printers.SetPrinterIndex(PrintersCB->ItemIndex());
  const TxrCustomPrinter* printer = printers.Printer();
  TypeL1->SetCaption(printer ? printer->Name : QString());
  WhereL1->SetCaption(printer ? printer->Port : QString());
}

// Finishes the dialog after a button has set the modal result. Any result other than mrOk puts
// back the printer that was current when the dialog opened.
void TxrPrintDialog::FormHide() {
  TxrPrinters& printers = GetPrinters();
  if (ModalResult() != mrOk) {
    printers.SetPrinterIndex(oldPrinterIndex_);
    return;
  }
  TxrCustomPrinter* printer = printers.Printer();
  // Removes a file name left from an earlier print to file; it is set again further down if a file
  // is chosen this time.
  if (printer) printer->FileName.clear();
  if (!FileCB->Checked()) return;
  if (!FileDlg->Execute()) {
    // Giving up the file choice counts as cancelling the whole dialog, so the confirmed result is
    // replaced.
    SetModalResult(mrCancel);
    return;
  }
  // The extension is forced whatever was typed: report.txt becomes report.prn.
  if (printer) printer->FileName = ChangeFileExt(FileDlg->FileName(), QStringLiteral(".prn"));
}

void TxrPrintDialog::DrawPrinterItem(int index, const TRect& rect) {
  TCanvas* canvas = PrintersCB->Canvas();
  // The background is painted first, since both the see-through picture and the text go on top of
  // it. The text starts 24 pixels in to clear the picture at 2.
  canvas->FillRect(rect);
  DrawTransparentBitmap(canvas, rect.Left + 2, rect.Top, printerImg_.get());
  canvas->TextOut(rect.Left + 24, rect.Top + 1, PrintersCB->Items()->Get(index));
}

void TxrPrintDialog::PaintCopies() {
  TCanvas* canvas = CopiesPB->Canvas();
  // The form's own colour fills the box first and shows through the olive parts of the picture,
  // and it also wipes the picture drawn before.
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(Rect(0, 0, CopiesPB->Width(), CopiesPB->Height()));
  DrawTransparentBitmap(canvas, 0, 0, CollateCB->Checked() ? collateImg_.get() : nonCollateImg_.get());
}
