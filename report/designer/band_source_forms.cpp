/*
 * Lets the user choose data sources for bands and keeps the choice as text in the edited object's
 * FormatString. TbrBandEditorForm edits one value; TbrVBandEditorForm edits a "name=value;" list
 * with one value for each suitable band of the current page. Shared helpers turn a value into a
 * list entry plus a count edit and back again, with report aliases shown and real names stored.
 * Both forms compare the result with what an untouched dialog would give, and write the text only
 * when the two differ.
 */
#include "report/designer/band_source_forms.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "report/designer/dialog_layout.h"
#include "report/engine/control_helpers.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "report/objects/band_view.h"

namespace {

// These two positions must match the order in which FillSourceList adds its first entries.
constexpr int kNoneEntry = 0;
constexpr int kVirtualEntry = 1;
constexpr int kNoneText = 55076;
constexpr int kVirtualText = 55333;

TbrReport* DictionaryReport(TbrReport* report) {
  // The result can still be null when no report is current; the helpers then show and store names
  // without translating them.
  return report ? report : dynamic_cast<TbrReport*>(RunState().CurrentReport);
}

// None, the virtual data set, then the band data sources by alias.
void FillSourceList(TStrings& items, TbrReport* report) {
  items.Clear();
  items.Add(LoadLocalizedString(kNoneText));
  items.Add(LoadLocalizedString(kVirtualText));
  if (report)
    for (const QString& name : report->DataDictionary().GetBandDataSourceList()) items.Add(name);
}

bool IsRecordCount(const QString& value) {
  // The first character decides: "12" is a count, while "0" and an empty text are looked up as
  // names.
  return !value.isEmpty() && value.at(0) >= u'1' && value.at(0) <= u'9';
}

// A name selects its alias, or none.
int NamedEntryOf(const QString& value, const TStrings& items, TbrReport* report) {
  const QString alias = report ? report->DataDictionary().GetAliasName(value) : value;
  const int index = items.IndexOf(alias);
  // The comparison turns away both -1 for an unknown alias and an alias that happens to read like
  // one of the two fixed entries.
  return index > kVirtualEntry ? index : kNoneEntry;
}

// A record count selects the virtual entry.
int SourceEntryOf(const QString& value, const TStrings& items, TbrReport* report, TEdit* countEdit) {
  if (IsRecordCount(value)) {
    countEdit->SetText(value);
    return kVirtualEntry;
  }
  // The edit is emptied so that the count of a band shown earlier does not linger beside a named
  // source.
  countEdit->Clear();
  return NamedEntryOf(value, items, report);
}

QString SourceValueOf(int entry, const TStrings& items, TbrReport* report, TEdit* countEdit) {
  if (entry == kVirtualEntry) return countEdit->Text();
  // No selection (-1) is treated as the none entry.
  const QString text = items.Get(std::max(entry, 0));
  return report ? report->DataDictionary().RealBandDataSourceName(text) : text;
}

// What the dialog gives back for a value it showed and nobody touched. An OK
// that touched nothing keeps the band's text: a stored "0", an empty text or
// a data set gone from the dictionary would otherwise turn into the none entry.
QString UntouchedValueOf(const QString& value, const TStrings& items, TbrReport* report) {
  // The null edit is never touched: NamedEntryOf does not return the virtual entry, the one case
  // in which SourceValueOf reads it.
  return IsRecordCount(value) ? value : SourceValueOf(NamedEntryOf(value, items, report), items, report, nullptr);
}

void EnableCount(TLabel* label, TEdit* edit, bool enabled) {
  TControl* const controls[] = {label, edit};
  SetControlsEnabled(controls, enabled);
}

// Bands of these types take no data source of a cross band.
bool TakesCrossSource(int type) {
  // Both comparisons depend on the numeric order of the bt constants.
  return !(type <= btPageFooter || type == btOverlay || (type >= btCrossHeader && type <= btCrossFooter));
}


}  // namespace

TbrBandEditorForm::TbrBandEditorForm(TComponent* owner) : TbrObjEditorForm(owner) {
  StartDialogWindow(this, "brBandEditorForm", 53480, 236, 262);
  LB1 = PlaceControl<TListBox>(this, this, "LB1", 8, 8, 220, 180);
  Label1 = PlaceCaptioned<TLabel>(this, this, "Label1", 53482, 8, 200, 100, 14);
  E1 = PlaceControl<TEdit>(this, this, "E1", 116, 196, 112, 21);
  AddOkCancelButtons(this, OkBtn, CancelBtn, 72, 230);
  LB1->OnClick = [this](TObject*) { LB1Click(); };
  // A double click ends the dialog with the same result as OK, so the choice is stored along the
  // same path.
  LB1->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
  DoCreate();
}

TModalResult TbrBandEditorForm::ShowEditor(TbrView* object) {
  TbrReport* report = DictionaryReport(Report);
  FillSourceList(*LB1->Items(), report);
  LB1->SetItemIndex(SourceEntryOf(object->FormatString, *LB1->Items(), report, E1));
  // Called directly so that the count controls match the entry just selected, whether or not
  // setting the index raises a click.
  LB1Click();
  const TModalResult result = ShowModal();
  if (result != mrOk) return result;
  if (TbrReportDesigner* designer = CurrentDesigner()) designer->BeforeChange();
  const QString chosen = SourceValueOf(LB1->ItemIndex(), *LB1->Items(), report, E1);
  // For a stored "0" the none entry is shown; OK without a change yields that entry's value on
  // both sides, and "0" stays.
  if (chosen != UntouchedValueOf(object->FormatString, *LB1->Items(), report)) object->FormatString = chosen;
  return result;
}

void TbrBandEditorForm::LB1Click() { EnableCount(Label1, E1, LB1->ItemIndex() == kVirtualEntry); }

TbrVBandEditorForm::TbrVBandEditorForm(TComponent* owner) : TbrObjEditorForm(owner) {
  StartDialogWindow(this, "brVBandEditorForm", 53485, 400, 226);
  BandsGroup = PlaceCaptioned<TGroupBox>(this, this, "BandsGroup", 53486, 8, 4, 190, 180);
  LB1 = PlaceControl<TListBox>(this, BandsGroup, "LB1", 8, 18, 174, 154);
  SourceGroup = PlaceCaptioned<TGroupBox>(this, this, "SourceGroup", 53487, 204, 4, 188, 180);
  CB1 = PlaceControl<TComboBox>(this, SourceGroup, "CB1", 8, 20, 172, 21);
  CB1->SetStyle(csDropDownList);
  Label1 = PlaceCaptioned<TLabel>(this, SourceGroup, "Label1", 53488, 8, 56, 100, 14);
  E1 = PlaceControl<TEdit>(this, SourceGroup, "E1", 8, 72, 172, 21);
  AddOkCancelButtons(this, OkBtn, CancelBtn, 236, 194);
  LB1->OnClick = [this](TObject*) { LB1Click(); };
  CB1->OnChange = [this](TObject*) { CB1Change(); };
  CB1->OnExit = [this](TObject*) { StoreCurrentValue(); };
  E1->OnExit = [this](TObject*) { StoreCurrentValue(); };
  DoCreate();
}

QString TbrVBandEditorForm::BandValue(const QString& text, const QString& bandName) {
  // Names are matched without regard to case. In "Band1=Orders;Band2=5;" the key BAND2= is found
  // at 13, the value starts at 19 and the semicolon stands at 20, which gives "5".
  const QString key = bandName.toUpper() + u'=';
  const int at = text.toUpper().indexOf(key);
  if (at >= 0) {
    const int start = at + key.size();
    const int end = text.indexOf(u';', start);
    // A last value without a semicolon runs to the end of the text, as a length of -1 takes the
    // rest.
    return text.mid(start, end < 0 ? -1 : end - start);
  }
  // A text without any semicolon is a single value shared by all bands; a list that lacks this
  // band gives "0".
  return text.contains(u';') ? QStringLiteral("0") : text;
}

TModalResult TbrVBandEditorForm::ShowEditor(TbrView* object) {
  bands_.clear();
  values_.clear();
  LB1->Items()->Clear();
  if (TbrPage* page = RunState().CurrentPage)
    for (int i = 0; i < page->Count(); ++i) {
      auto* band = dynamic_cast<TbrBandView*>(page->Object(i));
      if (!band || !TakesCrossSource(band->GetBandType())) continue;
      // bands_, values_ and the rows of LB1 grow together, so one index means the same band in all
      // three.
      bands_.push_back(band);
      values_ << BandValue(object->FormatString, band->Name);
      LB1->Items()->Add(band->Name + QStringLiteral(": ") +
                        LoadLocalizedString(brstr::FirstBandTypeName + band->GetBandType()));
    }
  // With no suitable band there is nothing to choose, so the dialog is not shown and the object
  // stays as it is.
  if (bands_.empty()) return mrCancel;
  FillSourceList(*CB1->Items(), DictionaryReport(Report));
  // No band is loaded yet. Without this reset, the LB1Click below would store what the controls
  // still hold over a freshly read value.
  current_ = -1;
  LB1->SetItemIndex(0);
  LB1Click();
  const TModalResult result = ShowModal();
  if (result != mrOk) return result;
  // The band on show may have edits that no exit or list click has stored yet.
  StoreCurrentValue();
  if (TbrReportDesigner* designer = CurrentDesigner()) designer->BeforeChange();
  TbrReport* report = DictionaryReport(Report);
  QString text;
  bool touched = false;
  // Merely viewing a band can rewrite its value, for example "0" into the none entry's value. Both
  // sides therefore pass through UntouchedValueOf, so that such a rewrite does not count as a
  // change.
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    const QString& value = values_[int(i)];
    text += bands_[i]->Name + u'=' + value + u';';
    // A band never chosen in the list still holds its value as read.
    touched = touched || UntouchedValueOf(value, *CB1->Items(), report) !=
                             UntouchedValueOf(BandValue(object->FormatString, bands_[i]->Name), *CB1->Items(), report);
  }
  // One changed band replaces the whole text, which is built from the bands listed here.
  if (touched) object->FormatString = text;
  return result;
}

void TbrVBandEditorForm::LB1Click() {
  // Must come before current_ moves: the controls still show the band being left.
  StoreCurrentValue();
  current_ = LB1->ItemIndex();
  if (current_ < 0) return;
  // Besides giving the entry, SourceEntryOf fills or clears the count edit for this band.
  CB1->SetItemIndex(SourceEntryOf(values_[current_], *CB1->Items(), DictionaryReport(Report), E1));
  CB1Change();
}

void TbrVBandEditorForm::CB1Change() { EnableCount(Label1, E1, CB1->ItemIndex() == kVirtualEntry); }

void TbrVBandEditorForm::StoreCurrentValue() {
  // The exit events of the controls can call this too, so it must do nothing while no band is
  // loaded.
  if (current_ < 0 || current_ >= values_.size()) return;
  values_[current_] = SourceValueOf(CB1->ItemIndex(), *CB1->Items(), DictionaryReport(Report), E1);
}
