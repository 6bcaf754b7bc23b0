/*
 * Builds three option dialogs in code: for the page, the report and the designer. Their
 * constructors place the controls at fixed pixel positions, take captions from string ids, attach
 * the handlers and end with DoCreate. The page dialog fills its paper and bin lists while it is
 * being constructed, so a caller can preset it before showing; the report dialog fills its printer
 * list when it is shown. Both read ReportPrinter(). The designer dialog loads the editor fonts
 * from the settings store in its constructor and writes them back when it closes with mrOk.
 */
#include "report/designer/options_forms.h"

#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/paint_box.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/designer/dialog_layout.h"
#include "report/designer/editor_settings.h"
#include "report/engine/control_helpers.h"
#include "report/engine/strings.h"
#include "report/printing/report_printer.h"
#include "report/windows/placement.h"

namespace {

// A paper code, compared with an entry of PaperSizes(); it is not a position in the paper list.
constexpr int kUserDefinedPaper = 256;
const QString kSampleText = QStringLiteral("AaBb类?");



// The form becomes the sheet's owner and pages the control that shows it, so callers use the
// returned pointer as a parent and do not delete it. Tabs stand in the order of the calls.
TTabSheet* AddTab(TForm* form, TPageControl* pages, int captionId) {
  auto* sheet = new TTabSheet(form);
  sheet->SetPageControl(pages);
  sheet->SetCaption(LoadLocalizedString(captionId));
  return sheet;
}

// A check box or radio button: one row high.
template <class T>
T* Captioned(TForm* form, TWinControl* parent, const char* name, int captionId, int left, int top, int width) {
  return PlaceCaptioned<T>(form, parent, name, captionId, left, top, width, 17);
}

// A page outline in the proportions of A4, standing or lying.
void PaintPageOutline(TPaintBox* box, bool landscape) {
  TCanvas* canvas = box->Canvas();
  // The shorter side of the box limits the long side of the page, so the outline fits standing and
  // lying. For the 48 by 46 boxes of the page dialog longSide is 42 and shortSide 29: portrait is
  // drawn 29 by 42 from (9, 2), landscape 42 by 29 from (3, 8).
  const int longSide = std::min(box->Width(), box->Height()) - 4;
  // The multiplication has to come first: in integers 210 / 297 would be 0.
  const int shortSide = longSide * 210 / 297;
  const int width = landscape ? longSide : shortSide;
  const int height = landscape ? shortSide : longSide;
  const int left = (box->Width() - width) / 2;
  const int top = (box->Height() - height) / 2;
  canvas->Brush()->SetColor(clWhite);
  canvas->Pen()->SetColor(clBlack);
  canvas->Rectangle(left, top, left + width, top + height);
  // Text lines, 5 pixels apart and kept clear of the border. In the portrait outline above, y runs
  // 8, 13, 18, 23, 28, 33, which makes six lines; the landscape one gets four, from 14 to 29.
  for (int y = top + 6; y < top + height - 6; y += 5) {
    canvas->MoveTo(left + 5, y);
    canvas->LineTo(left + width - 5, y);
  }
}

void FillFontNames(TComboBox* combo) {
  // Assign replaces the list, so repeating the call does no harm, unlike FillFontSizes, which
  // appends.
  combo->Items()->Assign(Screen->Fonts());
}

void FillFontSizes(TComboBox* combo) {
  // Adds without clearing, so a second call on the same combo would list the sizes twice. The
  // sizes are suggestions: the constructor may set a stored size that is not among them.
  for (int size : {8, 9, 10, 11, 12, 14}) combo->Items()->Add(QString::number(size));
}

// A sample of the font; a size that is no number keeps the sample's size.
void ShowSample(TPanel* panel, const QString& name, const QString& size) {
  panel->Font()->SetName(name);
  panel->Font()->SetSize(StrToIntDef(size, panel->Font()->Size()));
  // The charset number is kept as a string resource, so it can differ with the language of the
  // strings. Text that is no number gives 0 here.
  panel->Font()->SetCharset(static_cast<TFontCharset>(LoadLocalizedString(brstr::DefaultCharset).toInt()));
  panel->SetCaption(kSampleText);
}

}  // namespace

// --- Page options ---

TbrPgoptForm::TbrPgoptForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brPgoptForm", 53390, 360, 290);
  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 8, 344, 242);
  TTabSheet* paper = AddTab(this, PageControl1, 53391);
  TTabSheet* source = AddTab(this, PageControl1, 53411);
  TTabSheet* margins = AddTab(this, PageControl1, 53398);
  TTabSheet* other = AddTab(this, PageControl1, 53405);

  TGroupBox* orientation = PlaceCaptioned<TGroupBox>(this, paper, "GroupBox1", 53392, 8, 4, 320, 64);
  RB1 = Captioned<TRadioButton>(this, orientation, "RB1", 53393, 10, 20, 100);
  RB2 = Captioned<TRadioButton>(this, orientation, "RB2", 53394, 10, 40, 100);
  // Both outlines take the same place in the group box; RBClick shows one and hides the other, so
  // a change to one rectangle belongs in the other too.
  imgPortrait = PlaceControl<TPaintBox>(this, orientation, "imgPortrait", 200, 14, 48, 46);
  imgLandScape = PlaceControl<TPaintBox>(this, orientation, "imgLandScape", 200, 14, 48, 46);
  imgPortrait->OnPaint = [this](TObject*) { PaintPageOutline(imgPortrait, false); };
  imgLandScape->OnPaint = [this](TObject*) { PaintPageOutline(imgLandScape, true); };
  TGroupBox* size = PlaceCaptioned<TGroupBox>(this, paper, "GroupBox2", 53395, 8, 72, 320, 110);
  ComB1 = PlaceControl<TComboBox>(this, size, "ComB1", 10, 20, 300, 21);
  ComB1->SetStyle(csDropDownList);
  Label1 = PlaceCaptioned<TLabel>(this, size, "Label1", 53396, 10, 54, 100, 14);
  E1 = PlaceControl<TEdit>(this, size, "E1", 10, 72, 100, 21);
  Label2 = PlaceCaptioned<TLabel>(this, size, "Label2", 53397, 160, 54, 100, 14);
  E2 = PlaceControl<TEdit>(this, size, "E2", 160, 72, 100, 21);
  CB2 = Captioned<TCheckBox>(this, paper, "CB2", 53413, 12, 190, 300);

  TGroupBox* bins = PlaceCaptioned<TGroupBox>(this, source, "GroupBox3", 53412, 8, 4, 320, 200);
  BinList = PlaceControl<TListBox>(this, bins, "BinList", 10, 20, 300, 170);

  TGroupBox* marginGroup = PlaceCaptioned<TGroupBox>(this, margins, "GroupBox4", 53399, 8, 4, 320, 120);
  // Holds the addresses of the member pointers, so that the loop below can set E3 to E6
  // themselves. Its length has to match the loop's 4 and the size of MarginLabels.
  TEdit** marginEdits[] = {&E3, &E4, &E5, &E6};
  for (int i = 0; i < 4; ++i) {
    // Two columns and two rows, filled row by row. For i = 2 left is 10 and top is 66, the names
    // are MarginLabel3 and E5, and the caption id is 53402; the edit stands 16 pixels below its
    // label.
    const int left = i % 2 == 0 ? 10 : 164;
    const int top = i < 2 ? 20 : 66;
    // The names are kept in local variables because constData() points into them and must stay
    // valid during the PlaceControl calls.
    const QByteArray labelName = "MarginLabel" + QByteArray::number(i + 1);
    const QByteArray editName = "E" + QByteArray::number(i + 3);
    MarginLabels[i] = PlaceControl<TLabel>(this, marginGroup, labelName.constData(), left, top, 140, 14);
    MarginLabels[i]->SetCaption(LoadLocalizedString(53400 + i));
    *marginEdits[i] = PlaceControl<TEdit>(this, marginGroup, editName.constData(), left, top + 16, 140, 21);
  }
  CB5 = Captioned<TCheckBox>(this, margins, "CB5", 53404, 12, 132, 300);

  TGroupBox* options = PlaceCaptioned<TGroupBox>(this, other, "GroupBox5", 53406, 8, 4, 320, 50);
  CB1 = Captioned<TCheckBox>(this, options, "CB1", 53407, 10, 22, 300);
  TGroupBox* columns = PlaceCaptioned<TGroupBox>(this, other, "GroupBox6", 53408, 8, 60, 320, 100);
  Label7 = PlaceCaptioned<TLabel>(this, columns, "Label7", 53409, 10, 22, 140, 14);
  Edit1 = PlaceControl<TEdit>(this, columns, "Edit1", 10, 40, 60, 21);
  ColumnUpBtn = PlaceControl<TSpeedButton>(this, columns, "ColumnUpBtn", 72, 40, 18, 10);
  ColumnUpBtn->SetCaption(QStringLiteral("+"));
  ColumnDownBtn = PlaceControl<TSpeedButton>(this, columns, "ColumnDownBtn", 72, 51, 18, 10);
  ColumnDownBtn->SetCaption(QStringLiteral("-"));
  Label8 = PlaceCaptioned<TLabel>(this, columns, "Label8", 53410, 164, 22, 140, 14);
  E7 = PlaceControl<TEdit>(this, columns, "E7", 164, 40, 100, 21);
  AddOkCancelButtons(this, OkBtn, CancelBtn, 196, 258);

  RB1->OnClick = [this](TObject*) { RBClick(); };
  RB2->OnClick = [this](TObject*) { RBClick(); };
  ComB1->OnChange = [this](TObject*) { ComB1Click(); };
  ColumnUpBtn->OnClick = [this](TObject*) { StepColumns(1); };
  ColumnDownBtn->OnClick = [this](TObject*) { StepColumns(-1); };
  OnShow = [this](TObject* sender) { FormShow(sender); };
  // Filled here and not in FormShow: the lists are cleared first, which would drop a paper or bin
  // the caller has selected before showing the dialog.
  FillPrinterLists();
  DoCreate();
}

void TbrPgoptForm::FillPrinterLists() {
  const TbrPrinter& printer = ReportPrinter();
  ComB1->Items()->Clear();
  // The names go in unsorted, in the printer's order, because ComB1Click uses the position in this
  // list as an index into PaperSizes(). Sorting the combo would pair papers with the wrong codes.
  for (const QString& name : printer.PaperNames()) ComB1->Items()->Add(name);
  BinList->Items()->Clear();
  for (const QString& name : printer.BinNames()) BinList->Items()->Add(name);
}

void TbrPgoptForm::FormShow(TObject*) {
  // Brings the outline and the size fields in line with what the caller has preset, whether or not
  // those presets fired an event.
  RBClick();
  ComB1Click();
}

void TbrPgoptForm::RBClick() {
  // RB2 alone decides, so exactly one outline is visible even while neither radio button is
  // checked; it is then the portrait one.
  imgPortrait->SetVisible(!RB2->Checked());
  imgLandScape->SetVisible(RB2->Checked());
}

void TbrPgoptForm::ComB1Click() {
  const std::vector<int>& codes = ReportPrinter().PaperSizes();
  const int index = ComB1->ItemIndex();
  // The range check covers an empty selection (index -1) and a name without a code; both count as
  // not custom. With the codes {9, 11, 256}, index 2 enables the size fields while -1, 0 and 1
  // disable them.
  const bool custom = index >= 0 && index < static_cast<int>(codes.size()) && codes[index] == kUserDefinedPaper;
  TControl* const controls[] = {Label1, E1, Label2, E2};
  SetControlsEnabled(controls, custom);
}

void TbrPgoptForm::StepColumns(int delta) {
  // StrToInt runs before SetText, so when it raises, the edit keeps its text. A count of 1 stepped
  // by -1 becomes 0 and stays 0 on further steps down.
  Edit1->SetText(QString::number(std::max(StrToInt(Edit1->Text()) + delta, 0)));
}

// --- Report options ---

TbrDocOptForm::TbrDocOptForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brDocOptForm", 53370, 300, 262);
  GroupBox1 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox1", 53371, 8, 4, 284, 170);
  LB1 = PlaceControl<TListBox>(this, GroupBox1, "LB1", 10, 20, 264, 120);
  CB1 = Captioned<TCheckBox>(this, GroupBox1, "CB1", 53372, 10, 146, 264);
  GroupBox2 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox2", 53373, 8, 180, 284, 44);
  CB2 = Captioned<TCheckBox>(this, GroupBox2, "CB2", 53374, 10, 20, 264);
  AddOkCancelButtons(this, OkBtn, CancelBtn, 136, 230);
  OnShow = [this](TObject* sender) { FormShow(sender); };
  DoCreate();
}

void TbrDocOptForm::FormShow(TObject*) {
  const TbrPrinter& printer = ReportPrinter();
  // Rebuilt at each showing, so printers and selection are those of the report's printer at that
  // moment, and a selection made in LB1 beforehand is replaced. The check boxes are left alone and
  // keep the caller's presets.
  LB1->Items()->Clear();
  for (const QString& name : printer.Printers()) LB1->Items()->Add(name);
  // Fits because the names were added in the order of Printers(); a sorted list box would select
  // the wrong printer.
  LB1->SetItemIndex(printer.PrinterIndex());
}

// --- Designer options ---

TbrDesOptionsForm::TbrDesOptionsForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brDesOptionsForm", 53280, 480, 336);
  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 8, 464, 288);
  TTabSheet* designer = AddTab(this, PageControl1, 53281);
  TTabSheet* editor = AddTab(this, PageControl1, 53304);

  TGroupBox* grid = PlaceCaptioned<TGroupBox>(this, designer, "GroupBox1", 53282, 8, 4, 216, 60);
  CB1 = Captioned<TCheckBox>(this, grid, "CB1", 53286, 10, 18, 160);
  CB2 = Captioned<TCheckBox>(this, grid, "CB2", 53287, 10, 38, 160);
  // Radio buttons under one parent form one choice, so grid size, units and page position need a
  // group box each. Moving a button to another box would change which buttons it switches off.
  TGroupBox* gridSize = PlaceCaptioned<TGroupBox>(this, designer, "GroupBox2", 53285, 8, 68, 216, 80);
  RB1 = Captioned<TRadioButton>(this, gridSize, "RB1", 53289, 10, 18, 160);
  RB2 = Captioned<TRadioButton>(this, gridSize, "RB2", 53290, 10, 38, 160);
  RB3 = Captioned<TRadioButton>(this, gridSize, "RB3", 53291, 10, 58, 160);
  TGroupBox* drawing = PlaceCaptioned<TGroupBox>(this, designer, "GroupBox3", 53283, 8, 152, 216, 56);
  // The box itself has no caption. Label1 beside it carries the text because it can wrap over two
  // lines, and its click handler below makes the text act as part of the check box.
  CB6 = PlaceControl<TCheckBox>(this, drawing, "CB6", 10, 20, 17, 17);
  Label1 = PlaceCaptioned<TLabel>(this, drawing, "Label1", 53293, 30, 18, 184, 32);
  Label1->SetWordWrap(true);
  TGroupBox* units = PlaceCaptioned<TGroupBox>(this, designer, "GroupBox4", 53284, 232, 4, 216, 80);
  RB6 = Captioned<TRadioButton>(this, units, "RB6", 53294, 10, 18, 160);
  RB7 = Captioned<TRadioButton>(this, units, "RB7", 53295, 10, 38, 160);
  RB8 = Captioned<TRadioButton>(this, units, "RB8", 53296, 10, 58, 160);
  TGroupBox* others = PlaceCaptioned<TGroupBox>(this, designer, "GroupBox5", 53297, 232, 88, 216, 100);
  CB3 = Captioned<TCheckBox>(this, others, "CB3", 53288, 10, 18, 200);
  CB4 = Captioned<TCheckBox>(this, others, "CB4", 53298, 10, 38, 200);
  CB5 = Captioned<TCheckBox>(this, others, "CB5", 53299, 10, 58, 200);
  CB7 = Captioned<TCheckBox>(this, others, "CB7", 53311, 10, 78, 200);
  TGroupBox* position = PlaceCaptioned<TGroupBox>(this, designer, "GroupBox6", 53300, 8, 212, 440, 42);
  RB9 = Captioned<TRadioButton>(this, position, "RB9", 53301, 10, 18, 100);
  RB10 = Captioned<TRadioButton>(this, position, "RB10", 53302, 150, 18, 100);
  RB11 = Captioned<TRadioButton>(this, position, "RB11", 53303, 290, 18, 100);

  TGroupBox* text = PlaceCaptioned<TGroupBox>(this, editor, "GroupBox7", 53305, 8, 4, 440, 130);
  ERB1 = Captioned<TRadioButton>(this, text, "ERB1", 53306, 10, 18, 300);
  ERB2 = Captioned<TRadioButton>(this, text, "ERB2", 53307, 10, 38, 300);
  TextNameLabel = PlaceCaptioned<TLabel>(this, text, "TextNameLabel", 53308, 28, 60, 100, 14);
  TextFontNameCB = PlaceControl<TComboBox>(this, text, "TextFontNameCB", 28, 76, 150, 21);
  TextSizeLabel = PlaceCaptioned<TLabel>(this, text, "TextSizeLabel", 53309, 186, 60, 60, 14);
  TextFontSizeCB = PlaceControl<TComboBox>(this, text, "TextFontSizeCB", 186, 76, 50, 21);
  SampleTextPanel = PlaceControl<TPanel>(this, text, "SampleTextPanel", 264, 60, 166, 60);
  TGroupBox* script = PlaceCaptioned<TGroupBox>(this, editor, "GroupBox8", 53310, 8, 140, 440, 90);
  // The two script labels are not kept in members: ERBClick never disables the script font, so
  // nothing needs them later.
  PlaceCaptioned<TLabel>(this, script, "ScriptNameLabel", 53308, 28, 20, 100, 14);
  ScriptFontNameCB = PlaceControl<TComboBox>(this, script, "ScriptFontNameCB", 28, 36, 150, 21);
  PlaceCaptioned<TLabel>(this, script, "ScriptSizeLabel", 53309, 186, 20, 60, 14);
  ScriptFontSizeCB = PlaceControl<TComboBox>(this, script, "ScriptFontSizeCB", 186, 36, 50, 21);
  SampleScriptPanel = PlaceControl<TPanel>(this, script, "SampleScriptPanel", 264, 20, 166, 60);
  for (TComboBox* names : {TextFontNameCB, ScriptFontNameCB}) FillFontNames(names);
  for (TComboBox* sizes : {TextFontSizeCB, ScriptFontSizeCB}) FillFontSizes(sizes);
  PageControl1->SetActivePageIndex(0);
  AddOkCancelButtons(this, OkBtn, CancelBtn, 316, 304);

  // The stored fonts are set before the handlers are attached, so these presets do not run
  // ERBClick or UpdateSamples halfway through. The two calls after them bring the enabled state
  // and the samples up to date once, when all values are in place.
  const TbrEditorSettings settings = TbrEditorSettings::Load();
  TextFontNameCB->SetText(settings.TextFontName);
  TextFontSizeCB->SetText(QString::number(settings.TextFontSize));
  ScriptFontNameCB->SetText(settings.ScriptFontName);
  ScriptFontSizeCB->SetText(QString::number(settings.ScriptFontSize));
  ERB1->SetChecked(settings.UseDefaultFont);
  ERB2->SetChecked(!settings.UseDefaultFont);
  ERBClick();
  UpdateSamples();

  Label1->OnClick = [this](TObject*) { CB6->SetChecked(!CB6->Checked()); };
  // A quick second press arrives as a double click, so it needs the same handler for the box to
  // flip back.
  Label1->OnDblClick = Label1->OnClick;
  ERB1->OnClick = [this](TObject*) { ERBClick(); };
  ERB2->OnClick = [this](TObject*) { ERBClick(); };
  for (TComboBox* combo : {TextFontNameCB, TextFontSizeCB, ScriptFontNameCB, ScriptFontSizeCB})
    combo->OnChange = [this](TObject*) { UpdateSamples(); };
  // Runs for OK and Cancel alike; FormHide tells them apart by ModalResult.
  OnClose = [this](TObject*, TCloseAction&) { FormHide(); };
  DoCreate();
}

void TbrDesOptionsForm::ERBClick() {
  // Just the text font follows the radio buttons. The script font stays editable in both cases,
  // and the text sample goes on showing the fixed font while its controls are disabled.
  TControl* const controls[] = {TextNameLabel, TextFontNameCB, TextSizeLabel, TextFontSizeCB};
  SetControlsEnabled(controls, ERB2->Checked());
}

void TbrDesOptionsForm::UpdateSamples() {
  // Both samples are redrawn whichever combo changed, so one handler serves all four.
  ShowSample(SampleTextPanel, TextFontNameCB->Text(), TextFontSizeCB->Text());
  ShowSample(SampleScriptPanel, ScriptFontNameCB->Text(), ScriptFontSizeCB->Text());
}

// The fixed text font is written even while the object's font is in use.
void TbrDesOptionsForm::FormHide() {
  // Any other result leaves the store untouched, and editorFontsStored_ keeps its value, which is
  // true in a new form.
  if (ModalResult() != mrOk) return;
  // Starts from a default-constructed object and not from Load(). A size text that is no number
  // therefore stores the size this object begins with, not the one that was loaded when the dialog
  // opened.
  TbrEditorSettings settings;
  settings.TextFontName = TextFontNameCB->Text();
  settings.TextFontSize = StrToIntDef(TextFontSizeCB->Text(), settings.TextFontSize);
  settings.ScriptFontName = ScriptFontNameCB->Text();
  settings.ScriptFontSize = StrToIntDef(ScriptFontSizeCB->Text(), settings.ScriptFontSize);
  settings.UseDefaultFont = ERB1->Checked();
  // The result is kept in the form because the caller can ask for it through EditorFontsStored()
  // only after the dialog has closed.
  editorFontsStored_ = StoreSettings([&] { settings.Save(); });
}
