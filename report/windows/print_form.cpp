// The print dialog: its controls built in code, the printer switch with its
// undo on Cancel, the copies buttons, the collation picture and the check of
// the page list before OK closes it.
#include "report/windows/print_form.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/paint_box.h"
#include "platform/ui/core/place_control.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/graphics/print_pictures.h"
#include "platform/ui/services/printer.h"
#include "platform/ui/services/print_dialogs.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "report/printing/report_printer.h"
#include "report/windows/glyphs.h"
#include "report/windows/page_list.h"
#include "report/windows/speed_button.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <memory>
#include <utility>

// The order of the steps matters: the three groups must exist before Localize gives them captions
// and before the printer list is filled, and CB2 has no items to select until Localize adds them.
TbrPrintForm::TbrPrintForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(485);
  SetClientHeight(226);
  BuildPrinterGroup();
  BuildPagesGroup();
  BuildCopiesGroup();
  Label5 = PlaceControl<TLabel>(this, this, 8, 196, 40, 13);
  CB2 = PlaceControl<TComboBox>(this, this, 0, 192, 100, 21);
  CB2->SetStyle(csDropDownList);
  Button1 = PlaceControl<TButton>(this, this, 318, 192, 75, 25);
  Button1->SetDefault(true);
  Button1->SetModalResult(mrOk);
  Button2 = PlaceControl<TButton>(this, this, 402, 192, 75, 25);
  Button2->SetCancel(true);
  Button2->SetModalResult(mrCancel);
  Localize();
  CB2->SetItemIndex(0);
  // The box follows the label's translated width: a label at 8 that is 50 wide puts it at 69.
  CB2->SetLeft(Label5->Left() + Label5->Width() + 11);

  // This may already switch the report's printer, after storing the old one for OnClose to
  // restore.
  ListInstalledPrinters();
  OnCloseQuery = [this](TObject*, bool& canClose) { CheckBeforeClose(canClose); };
  // A dialog that does not end with OK leaves the printer as it was.
  OnClose = [this](TObject*, TCloseAction&) {
    if (ModalResult() != mrOk) ReportPrinter().SetPrinterIndex(OldPrinterIndex);
  };
  DoCreate();
}

void TbrPrintForm::BuildPrinterGroup() {
  GroupBox1 = PlaceControl<TGroupBox>(this, this, 8, 4, 469, 53);
  Label4 = PlaceControl<TLabel>(this, GroupBox1, 12, 24, 40, 13);
  // The image is never shown; it only stores the glyph that DrawPrinterItem copies for each row.
  Image1 = PlaceControl<TImage>(this, GroupBox1, 0, 0, 18, 16);
  Image1->SetVisible(false);
  Image1->Picture()->SetBitmap(PrinterGlyph().get());
  CB1 = PlaceControl<TComboBox>(this, GroupBox1, 60, 20, 306, 22);
  CB1->SetStyle(csOwnerDrawFixed);
  CB1->SetItemHeight(16);
  CB1->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState) { DrawPrinterItem(index, rect); };
  CB1->OnChange = [this](TObject*) { PrinterSelected(); };
  PropButton = PlaceControl<TButton>(this, GroupBox1, 376, 19, 81, 25);
  PropButton->OnClick = [this](TObject*) { PropertiesClick(); };
}

void TbrPrintForm::BuildPagesGroup() {
  GroupBox2 = PlaceControl<TGroupBox>(this, this, 8, 62, 261, 122);
  RB1 = PlaceControl<TRadioButton>(this, GroupBox2, 12, 18, 150, 17);
  RB1->SetChecked(true);
  RB2 = PlaceControl<TRadioButton>(this, GroupBox2, 12, 38, 150, 17);
  RB3 = PlaceControl<TRadioButton>(this, GroupBox2, 12, 60, 60, 17);
  E2 = PlaceControl<TEdit>(this, GroupBox2, 76, 58, 173, 21);
  // The button and the field select each other: entering the field checks RB3, and clicking RB3
  // moves the focus to the field.
  E2->OnEnter = [this](TObject*) { RB3->SetChecked(true); };
  RB3->OnClick = [this](TObject*) {
    if (RB3->Checked() && E2->CanFocus()) E2->SetFocus();
  };
  Label2 = PlaceControl<TLabel>(this, GroupBox2, 12, 84, 237, 32);
  Label2->SetAutoSize(false);
  Label2->SetWordWrap(true);
  Label2->SetBounds(12, 84, 237, 32);  // the size an automatic label had shrunk
}

void TbrPrintForm::BuildCopiesGroup() {
  GroupBox3 = PlaceControl<TGroupBox>(this, this, 276, 62, 201, 122);
  Label1 = PlaceControl<TLabel>(this, GroupBox3, 12, 22, 60, 13);
  E1 = PlaceControl<TEdit>(this, GroupBox3, 80, 18, 49, 21);
  E1->SetText(QStringLiteral("1"));
  // The panel touches the edit field's right edge (80 + 49 = 129) and has its height; the two
  // 10-pixel buttons with one pixel between them fill its 21.
  Panel1 = PlaceControl<TPanel>(this, GroupBox3, 129, 18, 15, 21);
  Panel1->SetBevelOuter(bvNone);
  brSpeedButton1 = PlaceControl<TbrSpeedButton>(this, Panel1, 0, 0, 15, 10);
  brSpeedButton1->SetGlyph(ArrowGlyph(true).get());
  brSpeedButton1->OnClick = [this](TObject*) { StepCopies(1); };
  brSpeedButton2 = PlaceControl<TbrSpeedButton>(this, Panel1, 0, 11, 15, 10);
  brSpeedButton2->SetGlyph(ArrowGlyph(false).get());
  brSpeedButton2->OnClick = [this](TObject*) { StepCopies(-1); };
  PB1 = PlaceControl<TPaintBox>(this, GroupBox3, 12, 50, 92, 53);
  PB1->OnPaint = [this](TObject*) { PaintCollation(); };
  CollateCB = PlaceControl<TCheckBox>(this, GroupBox3, 112, 68, 17, 17);
  CollateCB->SetChecked(true);
  // The picture shows the check box's state, so a click must repaint it.
  CollateCB->OnClick = [this](TObject*) { PB1->Invalidate(); };
  Label3 = PlaceControl<TLabel>(this, GroupBox3, 130, 70, 64, 13);
  // The check box has no caption of its own and this label stands beside it, so a click on the
  // label toggles the box.
  Label3->OnClick = [this](TObject*) { CollateCB->SetChecked(!CollateCB->Checked()); };
  // The second of two quick clicks arrives as a double click; without this it would not toggle.
  Label3->OnDblClick = Label3->OnClick;
}

void TbrPrintForm::Localize() {
  SetCaption(LoadLocalizedString(brstr::PrintFormCaption));
  const std::pair<TControl*, int> captions[] = {
      {GroupBox1, 53041}, {PropButton, 53042}, {GroupBox3, 53043}, {GroupBox2, 53044}, {RB1, 53045},
      {RB2, 53046},       {RB3, 53047},        {Label2, 53048},    {Label4, 53049},    {Label1, 53050},
      {Label3, 53051},    {Label5, 53052},     {Button1, brstr::Ok},            {Button2, brstr::Cancel}};
  for (const auto& [control, id] : captions) control->SetText(LoadLocalizedString(id));
  // The three names have consecutive string numbers, and the item's index is what Choice returns
  // as Parity, so their order must not change.
  for (int i = 0; i < 3; ++i) CB2->Items()->Add(LoadLocalizedString(brstr::FirstParityName + i));
}

// The list holds the installed printers only: the engine's virtual printer
// (the last entry) prints nowhere. While the engine is on it, the dialog
// opens on the system's current printer, which then prints.
void TbrPrintForm::ListInstalledPrinters() {
  TbrPrinter& printer = ReportPrinter();
  const QStringList& names = printer.Printers();
  // Names are added in printer order from 0, so an item's index is also the printer's index;
  // sorting or filtering this list would make PrinterSelected choose the wrong printer.
  for (int i = 0; i < printer.VirtualPrinterIndex(); ++i) CB1->Items()->Add(names.at(i));
  // The index must be saved before PrinterSelected below changes it, or Cancel would restore the
  // new printer.
  OldPrinterIndex = printer.PrinterIndex();
  const int systemIndex = printer.Printer() ? printer.Printer()->PrinterIndex() : -1;
  CB1->SetItemIndex(printer.IsVirtual() ? systemIndex : OldPrinterIndex);
  // Setting the item index in code does not raise OnChange, so the switch is made by hand.
  PrinterSelected();
}

void TbrPrintForm::PrinterSelected() {
  // Index -1, as when the system has no current printer, selects nothing and leaves the report's
  // printer alone.
  if (CB1->ItemIndex() >= 0) ReportPrinter().SetPrinterIndex(CB1->ItemIndex());
}

void TbrPrintForm::PropertiesClick() {
  TbrPrinter& printer = ReportPrinter();
  if (printer.IsVirtual()) return;  // the virtual printer has no settings of its own
  TPrinterSetupDialog dialog(this);
  // The device is read again only after OK, so that the report's printer takes over the settings
  // changed in the dialog.
  if (dialog.Execute()) printer.ReadDevice();
}

void TbrPrintForm::StepCopies(int step) {
  const int copies = StrToInt(E1->Text());
  // Stepping down stops at 1: 3 becomes 2, while 1 or 0 becomes 1. Text that is not a number makes
  // StrToInt raise before the field is changed.
  E1->SetText(QString::number(step < 0 && copies < 2 ? 1 : copies + step));
}

void TbrPrintForm::PaintCollation() {
  TCanvas* canvas = PB1->Canvas();
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(Rect(0, 0, PB1->Width(), PB1->Height()));
  DrawCopiesPicture(canvas, 0, 0, CollateCB->Checked());
}

void TbrPrintForm::DrawPrinterItem(int index, const TRect& rect) {
  TCanvas* canvas = CB1->Canvas();
  canvas->FillRect(rect);
  auto glyph = std::make_unique<TBitmap>();
  // The transparent colour is set on a copy, so the stored glyph stays as it was; olive pixels are
  // left out and the row's background shows through.
  glyph->Assign(Image1->Picture()->Bitmap());
  glyph->SetTransparentColor(clOlive);
  glyph->SetTransparent(true);
  canvas->Draw(rect.Left + 2, rect.Top, glyph.get());
  // The glyph is 18 wide and starts at 2, so text at 24 leaves a gap of 4 pixels.
  canvas->TextOut(rect.Left + 24, rect.Top + 1, CB1->Items()->Get(index));
}

TbrPrintChoice TbrPrintForm::Choice() const {
  // With RB1 checked neither branch below applies, and PageList keeps its default.
  TbrPrintChoice choice;
  if (RB2->Checked()) choice.PageList = QString::number(CurrentPage);
  else if (RB3->Checked()) choice.PageList = E2->Text();
  // This raises when the text is not a number, which is why CheckBeforeClose calls Choice inside
  // its try block.
  choice.Copies = StrToInt(E1->Text());
  choice.Collate = CollateCB->Checked();
  // A box without a selection answers -1, which becomes 0, the first entry.
  choice.Parity = std::max(CB2->ItemIndex(), 0);
  return choice;
}

void TbrPrintForm::CheckBeforeClose(bool& canClose) {
  // Only OK is checked, so Cancel closes the dialog even with unusable text in the fields.
  if (ModalResult() != mrOk) return;
  try {
    const TbrPrintChoice choice = Choice();
    if (choice.Copies < 1) throw EConvertError(QStringLiteral("The number of copies must be at least 1"));
    // The call is made for its exception alone: a list it rejects is reported below like a bad
    // number of copies.
    ParsePageList(choice.PageList, PageCount);
  } catch (const Exception& e) {
    // The dialog stays open with the entries as typed, so the user can correct them.
    canClose = false;
    Application->MessageBox(e.Message(), LoadLocalizedString(brstr::Error), MB_OK | MB_ICONERROR);
  }
}

bool PrintWithDialog(TbrReport& report, int currentPage) {
  auto form = std::make_unique<TbrPrintForm>(nullptr);
  form->E1->SetText(QString::number(report.DefaultCopies));
  form->CollateCB->SetChecked(report.DefaultCollate);
  // The page count and the current page must be set before the dialog runs, because the check on
  // OK and Choice read them.
  form->PageCount = report.EMFPages.Count();
  form->CurrentPage = currentPage;
  // With ShowPrintDialog off the form is still built but not shown: its constructor has already
  // chosen the printer, and the choice below comes from the preset fields.
  if (report.ShowPrintDialog && form->ShowModal() != mrOk) return false;
  const TbrPrintChoice choice = form->Choice();
  // The choice was copied out first, so the form can be destroyed before the printing starts.
  form.reset();
  return report.PrintPreparedReport(choice.PageList, choice.Copies, choice.Collate, choice.Parity);
}
