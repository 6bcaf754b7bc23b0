/*
 * Opens the designer's dialogs and carries values between them and the report, the page or the
 * settings. Most functions follow one path: make a form on the stack, fill its controls, run
 * ShowModal and write back after mrOk, so a cancelled dialog leaves the data as it was. The field
 * list differs: it is a window that stays open and is owned by the designer.
 * InstallDesignerWindows hands these functions to the designer and to the expression builder hook,
 * and has to run before they can be reached there.
 */
#include "report/designer/designer_windows.h"

#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/core/message_dialogs.h"
#include "report/designer/band_forms.h"
#include "report/designer/designer_component.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_page.h"
#include "report/designer/dictionary_form.h"
#include "report/designer/editor_settings.h"
#include "report/designer/expression_builder.h"
#include "report/designer/expression_hook.h"
#include "report/designer/field_windows.h"
#include "report/designer/options_forms.h"
#include "report/designer/small_forms.h"
#include "report/designer/template_forms.h"
#include "report/designer/workspace_state.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/printing/report_printer.h"
#include "report/windows/placement.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int kCustomPaper = 256;
constexpr int kFallbackPaper = 9;

// The -1 leaves a combo box with nothing chosen, and CodeAt turns that back into the old code, so
// a paper or bin the printer does not list survives the dialog.
int IndexOfCode(const std::vector<int>& codes, int code) {
  const auto found = std::find(codes.begin(), codes.end(), code);
  return found == codes.end() ? -1 : static_cast<int>(found - codes.begin());
}

// The code at the chosen index, or the old code when nothing is chosen.
int CodeAt(const std::vector<int>& codes, int index, int old) {
  return index >= 0 && index < static_cast<int>(codes.size()) ? codes[index] : old;
}

QString FourDigits(double value) { return QString::number(value, 'g', 4); }

// The box's number (either decimal separator); none when it holds no number.
std::optional<double> BoxNumber(const TEdit* box) {
  bool ok = false;
  // 12,5 reads as 12.5; an empty box gives none, not zero.
  const double value = QString(box->Text()).replace(u',', u'.').trimmed().toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

// Pixels are 18 to 5 millimetres; halves go to the even integer.
QString PixelsAsMillimetres(int pixels) { return FourDigits(pixels * 5.0 / 18.0); }
// A margin of 10 pixels is shown as 2.778, and 2.778 * 18 / 5 = 10.0008 gives 10 again. An exact
// half such as 4.5, from 1.25 millimetres, gives 4.
int MillimetresAsPixels(double millimetres) { return static_cast<int>(std::nearbyint(millimetres * 18.0 / 5.0)); }

// Says which box holds no value of its kind; the options stay as they were.
bool RefuseBox(const TEdit* box, const char* kind) {
  // The false is for the caller to return in turn, as the answer that the page was not changed.
  MessageDlg(u'\'' + box->Text() + QStringLiteral("' is not a valid %1 value").arg(QLatin1String(kind)), mtError,
             TMsgDlgButtons(mbOK));
  return false;
}

bool Restricted(std::uint16_t restriction) { return DesignerRestrictions() & restriction; }

bool ShowPageOptions(TbrDesignerForm& designer) {
  TbrPage& page = *designer.CurPage();
  const TbrPrinter& printer = ReportPrinter();
  TbrPgoptForm form(nullptr);
  form.CB1->SetChecked(page.PrintToPrevPage);
  form.CB5->SetChecked(!page.UseMargins);
  (page.Orientation ? form.RB2 : form.RB1)->SetChecked(true);
  form.ComB1->SetItemIndex(IndexOfCode(printer.PaperSizes(), page.PaperSize));
  // The page holds ten times what the boxes show: 2100 is shown as 210, and an entry of 210.5 is
  // stored as 2105.
  if (page.PaperSize == kCustomPaper) {
    form.E1->SetText(FourDigits(page.PaperWidth / 10.0));
    form.E2->SetText(FourDigits(page.PaperHeight / 10.0));
  }
  form.BinList->SetItemIndex(IndexOfCode(printer.Bins(), page.Bin));
  // The two arrays go by the same index, from E3 with the left margin to E7 with the column gap.
  // The pointers in values lead into the page itself, so writing through them changes the page at
  // once.
  TEdit* const margins[] = {form.E3, form.E4, form.E5, form.E6, form.E7};
  int* const values[] = {&page.MarginLeft, &page.MarginTop, &page.MarginRight, &page.MarginBottom, &page.ColumnGap};
  for (int i = 0; i < 5; ++i) margins[i]->SetText(PixelsAsMillimetres(*values[i]));
  form.Edit1->SetText(QString::number(page.Columns));
  // The restriction is tested after the dialog, so the options can be looked at but OK changes
  // nothing.
  if (form.ShowModal() != mrOk || Restricted(drPageOptions)) return false;

  // Every box is read before the page changes, so a bad one leaves it whole.
  std::optional<double> millimetres[5];
  for (int i = 0; i < 5; ++i) {
    millimetres[i] = BoxNumber(margins[i]);
    if (!millimetres[i]) return RefuseBox(margins[i], "floating point");
  }
  int columns = 0;
  // Zero columns are accepted; negative numbers and text are refused.
  if (!TryStrToInt(form.Edit1->Text(), columns) || columns < 0) return RefuseBox(form.Edit1, "integer");

  // No refusal comes after this line, so the page is changed as a whole.
  designer.SetModified(true);
  page.PrintToPrevPage = form.CB1->Checked();
  page.UseMargins = !form.CB5->Checked();
  int paper = CodeAt(printer.PaperSizes(), form.ComB1->ItemIndex(), page.PaperSize);
  int width = page.PaperWidth, height = page.PaperHeight;
  if (paper == kCustomPaper) {
    // A custom size needs both boxes. If either holds no number, the fallback paper is taken and
    // the page's old width and height are passed along with it.
    const std::optional<double> w = BoxNumber(form.E1), h = BoxNumber(form.E2);
    if (w && h) {
      width = static_cast<int>(std::nearbyint(*w * 10));
      height = static_cast<int>(std::nearbyint(*h * 10));
    } else {
      paper = kFallbackPaper;
    }
  }
  for (int i = 0; i < 5; ++i) *values[i] = MillimetresAsPixels(*millimetres[i]);
  page.Columns = columns;
  page.ChangePaper(paper, width, height, CodeAt(printer.Bins(), form.BinList->ItemIndex(), page.Bin),
                   form.RB2->Checked() ? 1 : 0);
  designer.SetCurPage(designer.CurPageIndex());
  return true;
}

void ShowReportOptions(TbrDesignerForm& designer) {
  TbrReportTemplate& report = designer.Report();
  TbrDocOptForm form(nullptr);
  form.CB1->SetChecked(!report.PrintToDefault);
  form.CB2->SetChecked(report.DoublePass);
  if (form.ShowModal() == mrOk) {
    report.PrintToDefault = !form.CB1->Checked();
    report.DoublePass = form.CB2->Checked();
    // The pages are left alone unless a printer is chosen that differs from the present one.
    if (form.LB1->ItemIndex() >= 0 && form.LB1->ItemIndex() != ReportPrinter().PrinterIndex()) {
      ReportPrinter().SetPrinterIndex(form.LB1->ItemIndex());
      // Each page takes its paper again from the new printer.
      for (int i = 0; i < report.Pages().Count(); ++i) {
        TbrPage& page = *report.Pages().GetPage(i);
        page.ChangePaper(page.PaperSize, page.PaperWidth, page.PaperHeight, page.Bin, page.Orientation);
      }
    }
    designer.SetModified(true);
  }
  designer.SetCurPage(designer.CurPageIndex());
}

// The window is owned by the designer, so the lookup by name finds it once ShowFieldList has made
// it. Null means there is no list to refresh or unroll.
TbrInsFieldsForm* FieldList(TbrDesignerForm& designer) {
  return dynamic_cast<TbrInsFieldsForm*>(designer.FindComponent(QStringLiteral("brInsFieldsForm")));
}

void ShowDataDictionary(TbrDesignerForm& designer) {
  auto* report = dynamic_cast<TbrReport*>(&designer.Report());
  if (!report) return;
  TbrDictForm form(nullptr);
  // Set before ShowModal, because the form copies the dictionary when it is shown.
  form.Report = report;
  if (form.ShowModal() != mrOk) return;
  if (TbrInsFieldsForm* fields = FieldList(designer)) fields->RefreshFieldLists();
  designer.SetModified(true);
}

void ShowDesignerOptions(TbrDesignerForm& designer) {
  // A copy: the designer's own settings stay as they are until ApplySettings below.
  TbrDesignerSettings settings = designer.Settings();
  TbrDesOptionsForm form(nullptr);
  form.CB1->SetChecked(settings.GridShow);
  form.CB2->SetChecked(settings.GridAlign);
  (settings.GridSize == 4 ? form.RB1 : settings.GridSize == 18 ? form.RB3 : form.RB2)->SetChecked(true);
  form.CB6->SetChecked(settings.Selection == 1);
  TRadioButton* const units[] = {form.RB6, form.RB7, form.RB8};
  // Units is used as an index, so its values have to be 0 to 2 in the order of the buttons:
  // pixels, millimetres, inches, as the code after OK reads them.
  units[settings.Units]->SetChecked(true);
  form.CB3->SetChecked(!settings.GrayButtons);
  form.CB4->SetChecked(settings.EditAfterInsert);
  form.CB5->SetChecked(settings.BandTitles);
  form.CB7->SetChecked(settings.LocalizedPropNames);
  (settings.PagePosition == 3 ? form.RB10 : settings.PagePosition == 4 ? form.RB11 : form.RB9)->SetChecked(true);
  if (form.ShowModal() != mrOk) return;
  settings.GridShow = form.CB1->Checked();
  settings.GridAlign = form.CB2->Checked();
  // Sizes other than 4 and 18 are shown as RB2 and come back as 8, so a stored size of 16 turns
  // into 8 on OK. The page position works alike, with 5 as the value for the rest.
  settings.GridSize = form.RB1->Checked() ? 4 : form.RB3->Checked() ? 18 : 8;
  settings.Selection = form.CB6->Checked() ? 1 : 0;
  settings.Units = form.RB7->Checked() ? unMillimetres : form.RB8->Checked() ? unInches : unPixels;
  settings.GrayButtons = !form.CB3->Checked();
  settings.EditAfterInsert = form.CB4->Checked();
  settings.BandTitles = form.CB5->Checked();
  settings.LocalizedPropNames = form.CB7->Checked();
  settings.PagePosition = form.RB10->Checked() ? 3 : form.RB11->Checked() ? 4 : 5;
  // Options that cannot be stored still hold for this designer.
  if (form.EditorFontsStored()) StoreSettings([&] { settings.Save(); });
  designer.ApplySettings(settings);
  designer.SetCurPage(designer.CurPageIndex());
}

// The folder chosen last, kept for the program run; the host's folder wins.
QString& TemplateFolder() {
  static QString folder;
  return folder;
}

void NewFromTemplate(TbrDesignerForm& designer) {
  if (const TbrDesigner* host = TheDesignerComponent()) TemplateFolder() = host->TemplateDir;
  if (Restricted(drNewReport)) return;
  TbrTemplForm form(nullptr);
  form.TemplateDir = TemplateFolder();
  form.Report = &designer.Report();
  if (form.ShowModal() == mrOk) designer.LoadFromTemplate(form.TemplateFileName);
}

// Into the template folder when one is set, whatever folder the file dialog showed.
bool SaveAsTemplate(TbrDesignerForm& designer, const QString& fileName) {
  if (const TbrDesigner* host = TheDesignerComponent()) TemplateFolder() = host->TemplateDir;
  // With the folder /templates, a chosen /home/docs/a.tpl becomes /templates/a.tpl: of the path,
  // just the file name is kept.
  const QString target =
      TemplateFolder().isEmpty() ? fileName : QDir(TemplateFolder()).filePath(QFileInfo(fileName).fileName());
  TbrTemplNewForm form(nullptr);
  if (form.ShowModal() != mrOk) return false;
  return form.SaveTemplate(designer.Report(), target);
}

// The field list: an open one is unrolled, else one is made and shown.
// Its window belongs to the designer's, so it takes input while the
// designer is modal.
void ShowFieldList(TbrDesignerForm& designer) {
  TbrInsFieldsForm* fields = FieldList(designer);
  if (fields) {
    fields->UnrollFieldWindow();
  } else {
    // The designer becomes the owner: it destroys the window with itself, and FieldList finds it
    // there next time.
    fields = new TbrInsFieldsForm(&designer);
    fields->Report = dynamic_cast<TbrReport*>(&designer.Report());
    fields->OnRollChanged = [&designer] { designer.StackToolWindows(); };
    QWidget* window = fields->Handle();
    // The present window flags are passed along, since setParent without them would make the list
    // a child inside the designer instead of a window. Reparenting also hides a widget, so Show
    // has to come after it.
    window->setParent(designer.Handle(), window->windowFlags());
  }
  fields->Show();
}

// Fields become text objects in bands: a dialog form has neither.
void InsertFields(TbrDesignerForm& designer) {
  if (designer.CurPage()->PageType == ptDialog) return;
  TbrInsertFieldsForm form(nullptr);
  form.Report = dynamic_cast<TbrReport*>(&designer.Report());
  // OK with no data set chosen inserts nothing.
  if (form.ShowModal() != mrOk || form.DatasetCB->ItemIndex() < 0) return;
  TbrInsertedFields chosen;
  chosen.DataSetEntry = form.DatasetCB->Items()->Get(form.DatasetCB->ItemIndex());
  chosen.DataSet = form.ChosenDataSet;
  for (int i = 0; i < form.FieldsL->Items()->Count(); ++i)
    if (form.FieldsL->Selected(i)) chosen.Fields << form.FieldsL->Items()->Get(i);
  chosen.Horizontal = form.HorzRB->Checked();
  chosen.WithHeaders = form.HeaderCB->Checked();
  chosen.WithBand = form.BandCB->Checked();
  designer.InsertFieldObjects(chosen);
}

void ShowAbout(TbrDesignerForm&) {
  TbrAboutForm form(nullptr);
  form.ShowModal();
}

// bandType is written after OK alone, so the caller's value survives Cancel.
bool ChooseBandType(int& bandType, bool subReportPage) {
  TbrBandTypesForm form(nullptr);
  form.Page = RunState().CurrentPage;
  form.InSubReportPage = subReportPage;
  if (form.ShowModal() != mrOk) return false;
  bandType = form.ChosenBandType;
  return true;
}

// The builder starts from the caller's text, which is replaced only on OK.
bool BuildExpression(QString& expression) {
  TbrExprForm builder(nullptr);
  builder.ExprMemo->SetText(expression);
  if (builder.ShowModal() != mrOk) return false;
  expression = builder.ExprMemo->GetText();
  return true;
}

}  // namespace

// The entries are plain functions that capture nothing and get the designer as an argument where
// they need it, so they stay valid for the whole program run.
void InstallDesignerWindows() {
  TbrDesignerWindows& windows = DesignerWindows();
  windows.ChooseBandType = ChooseBandType;
  windows.NewFromTemplate = NewFromTemplate;
  windows.PageOptions = ShowPageOptions;
  windows.ReportOptions = ShowReportOptions;
  windows.DataDictionary = ShowDataDictionary;
  windows.DesignerOptions = ShowDesignerOptions;
  windows.FieldList = ShowFieldList;
  windows.About = ShowAbout;
  windows.InsertFields = InsertFields;
  windows.SaveTemplate = SaveAsTemplate;
  ExpressionBuilderHook() = BuildExpression;
}
