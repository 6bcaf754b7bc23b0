// The filter dialog's window, built in code: the field list, the value and
// range pages, and the checks a criterion passes before it is kept.
#include "controls/dialogs/filter_dlg.h"

#include "controls/dialogs/filter_dialog.h"
#include "controls/edit/combo_box.h"
#include "controls/edit/date_time_picker.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/foundation/db_picture.h"
#include "controls/foundation/dialog_base.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "controls/foundation/string_routines.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/message_dialogs.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Match type of each MatchTypeGroup item.
constexpr TdcFilterMatchType kMatchTypeOfItem[] = {fdMatchExact, fdMatchStart, fdMatchAny};

// ftTime is left out, so the bounds of a time field are typed into the plain edits and not into
// the date pickers.
bool IsTemporalDateType(TFieldType type) { return type == ftDate || type == ftDateTime || type == ftTimeStamp; }

// Types whose value pieces and bounds must read as their type.
bool IsValueCheckedType(TFieldType type, TdcFilterMethod method) {
  // The answer drives three things: the piece check in SaveAndLoadCriterion, the exact-only rule
  // in EnableMatchControls and the smart choice of page in ChooseCriterionPage. A type added here
  // changes all three.
  switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftCurrency: case ftBCD:
    case ftDate: case ftDateTime: case ftTimeStamp: case ftFMTBcd: case ftAutoInc:
      return true;
    case ftTime: return method == fdByQueryModify;
    default: return false;
  }
}

// Labels are compared in the form the list shows, so a catalogue label must pass through here
// before it is matched. "Last~Name" is listed and looked up as "Last Name".
QString ListLabel(const QString& label) { return QString(label).replace(u'~', u' '); }

// The sheet is owned by the owner of the page control, here the form, while SetPageControl makes
// it a page of that control.
TTabSheet* AddSheet(TPageControl* pages) {
  auto* sheet = new TTabSheet(pages->Owner());
  sheet->SetPageControl(pages);
  return sheet;
}


}  // namespace

// Builds every control at a fixed place and hooks up the handlers last. Nothing is loaded into the
// editors here; FormShow does that once the options have been applied.
TdcFilterDlg::TdcFilterDlg(TComponent* owner, TdcFilterDialog* dialog)
    : TForm(owner), dialog_(dialog), criteria_(dialog->FieldInfo()) {
  SetBorderStyle(dialog->Options() & fdSizeable ? bsSizeable : bsDialog);
  Constraints()->SetMinWidth(460);
  Constraints()->SetMinHeight(274);
  SetCaption(dialog->Caption().isEmpty() ? QStringLiteral("Super Search") : dialog->Caption());
  SetClientWidth(506);
  SetClientHeight(291);
  SetPosition(poScreenCenter);
  // The form has to see keys before the focused control does, or FormKeyDown could not move
  // through the field list while an editor has the focus.
  SetKeyPreview(true);

  FieldsLbl = PlaceDialogControl<TLabel>(this, this, 8, 6, 200, 13);
  FieldTabSet = PlaceDialogControl<TPageControl>(this, this, 8, 22, 193, 210);
  FieldTabSet->SetTabPosition(tpBottom);
  AllFieldsTab = AddSheet(FieldTabSet);
  SearchedFieldsTab = AddSheet(FieldTabSet);
  // One list box serves both tabs. It starts on the page of all fields, and FillFieldList moves it
  // to the other page when needed.
  FieldsListBox = PlaceDialogControl<TListBox>(this, AllFieldsTab, 0, 0, 185, 180);
  FieldsListBox->SetAlign(alClient);
  FieldOrder = PlaceDialogControl<TRadioGroup>(this, this, 8, 238, 193, 45);
  FieldOrder->SetColumns(2);

  FieldCriteriaPanel = PlaceDialogControl<TPanel>(this, this, 207, 0, 207, 291);
  FieldCriteriaPanel->SetBevelOuter(bvNone);
  FieldCriteriaPanel->SetCaption(QString());
  FieldCriteria = PlaceDialogControl<TLabel>(this, FieldCriteriaPanel, 4, 6, 199, 13);
  SelectNotebook = PlaceDialogControl<TPageControl>(this, FieldCriteriaPanel, 0, 22, 203, 232);
  SelectNotebook->SetTabPosition(tpBottom);
  TabSheet1 = AddSheet(SelectNotebook);
  TabSheet2 = AddSheet(SelectNotebook);
  ViewButton = PlaceDialogControl<TButton>(this, FieldCriteriaPanel, 4, 259, 95, 26);
  ClearSearchButton = PlaceDialogControl<TButton>(this, FieldCriteriaPanel, 104, 259, 95, 26);
  ClearSearchButton->SetEnabled(false);

  FieldValueLbl = PlaceDialogControl<TLabel>(this, TabSheet1, 6, 6, 180, 13);
  FilterValueEdit = PlaceDialogControl<TdcDBEdit>(this, TabSheet1, 6, 22, 130, 21);
  // The combo lies exactly over the edit. ChooseValueEditor shows one of the two, and ValueEditor
  // tells which by asking whether the combo is visible.
  FilterValueCombo = PlaceDialogControl<TdcDBComboBox>(this, TabSheet1, 6, 22, 130, 21);
  FilterValueCombo->SetShowButton(false);
  FilterValueCombo->SetStyle(csDropDown);
  FilterValueCombo->SetMapList(false);
  FilterValueCombo->SetVisible(false);
  FilterValueClearButton = PlaceDialogControl<TButton>(this, TabSheet1, 141, 21, 50, 23);
  FieldValueLbl->SetFocusControl(FilterValueEdit);
  MatchTypeGroup = PlaceDialogControl<TRadioGroup>(this, TabSheet1, 6, 50, 185, 88);
  CaseSensitive = PlaceDialogControl<TCheckBox>(this, TabSheet1, 6, 144, 185, 17);
  Nonmatching = PlaceDialogControl<TCheckBox>(this, TabSheet1, 6, 164, 185, 17);
  Nonmatching->SetVisible(dialog->Options() & fdShowNonMatching);

  StartingRangeLbl = PlaceDialogControl<TLabel>(this, TabSheet2, 6, 6, 180, 13);
  MinValueEdit = PlaceDialogControl<TEdit>(this, TabSheet2, 6, 22, 130, 21);
  // Each picker shares its place with the plain edit for the same bound. SaveAndLoadCriterion
  // shows one pair or the other to suit the type of the field.
  MinDateEdit = PlaceDialogControl<TdcDBDateTimePicker>(this, TabSheet2, 6, 22, 130, 21);
  MinValueClearButton = PlaceDialogControl<TButton>(this, TabSheet2, 141, 21, 50, 23);
  EndingRangeLbl = PlaceDialogControl<TLabel>(this, TabSheet2, 6, 52, 180, 13);
  MaxValueEdit = PlaceDialogControl<TEdit>(this, TabSheet2, 6, 68, 130, 21);
  MaxDateEdit = PlaceDialogControl<TdcDBDateTimePicker>(this, TabSheet2, 6, 68, 130, 21);
  MaxValueClearButton = PlaceDialogControl<TButton>(this, TabSheet2, 141, 67, 50, 23);
  for (TdcDBDateTimePicker* picker : {MinDateEdit, MaxDateEdit}) picker->SetEpoch(1950);

  OKButton = CreateDialogButton(this, bkOK);
  // The criteria panel ends at 207 + 207 = 414. With a gap of 7 the buttons start at 421 and end
  // at 496, which leaves 10 of the client width of 506.
  OKButton->SetBounds(414 + 7, 22, 75, 25);
  OKButton->SetEnabled(false);  // until something changes
  CancelButton = CreateDialogButton(this, bkCancel);
  CancelButton->SetBounds(414 + 7, 62, 75, 25);
  for (TButton* button : {OKButton, CancelButton}) button->SetVisible(true);
  ApplyIntlTexts();
  // This must follow ApplyIntlTexts, which clears and refills the radio items, and it comes before
  // OnClick is set, so that choosing the first order does not fill the list yet.
  FieldOrder->SetItemIndex(dialog->SortBy() == fdSortByFieldName ? 0 : 1);

  // Editors that share a place also share a clear button, so six editors are paired with three
  // buttons.
  const std::pair<TCustomEdit*, TButton*> clearable[] = {{FilterValueEdit, FilterValueClearButton},
                                                         {FilterValueCombo, FilterValueClearButton},
                                                         {MinValueEdit, MinValueClearButton},
                                                         {MaxValueEdit, MaxValueClearButton},
                                                         {MinDateEdit, MinValueClearButton},
                                                         {MaxDateEdit, MaxValueClearButton}};
  for (const auto& [edit, button] : clearable) {
    button->SetEnabled(false);
    edit->OnChange = [this](TObject*) { CriterionTextChanged(); };
  }
  // The editor is looked up at the time of the click, because the edit and the combo can change
  // places while the window is open.
  FilterValueClearButton->OnClick = [this](TObject*) { ValueEditor()->SetText(QString()); };
  // The third match type takes the edit in place of the combo and turns the mask off, so each
  // change of the radio group has to choose the editor again.
  MatchTypeGroup->OnClick = [this](TObject*) { ChooseValueEditor(); };
  MinValueClearButton->OnClick = [this](TObject*) {
    MinValueEdit->SetText(QString());
    MinDateEdit->SetText(QString());
  };
  MaxValueClearButton->OnClick = [this](TObject*) {
    MaxValueEdit->SetText(QString());
    MaxDateEdit->SetText(QString());
  };
  ClearSearchButton->OnClick = [this](TObject*) { ClearSearchButtonClick(); };
  ViewButton->OnClick = [this](TObject*) { ViewButtonClick(); };
  FieldsListBox->OnClick = [this](TObject*) { ShowSelectedField(); };
  FieldTabSet->OnChanging = [this](TObject*, bool& allowChange) { FieldTabSetChanging(allowChange); };
  // Only the order changes here. The label on show is kept, so FillFieldList can select the same
  // field at its new place.
  FieldOrder->OnClick = [this](TObject*) { FillFieldList(FieldTabSet->ActivePage() == AllFieldsTab); };
  OnShow = [this](TObject*) { FormShow(); };
  OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
  // Only OK saves the criterion on screen, and a refused text keeps the window open. Closing in
  // another way skips the check.
  OnCloseQuery = [this](TObject*, bool& canClose) {
    if (ModalResult() == mrOk) canClose = SaveAndLoadCriterion(false);
  };
}

void TdcFilterDlg::ApplyIntlTexts() {
  const TdcFilterDialogIntl* t = GlobalIntl()->FilterDialog();
  const std::pair<TControl*, QString> captions[] = {
      {FieldsLbl, t->FieldsLabel},          {AllFieldsTab, t->AllFieldsLabel},
      {SearchedFieldsTab, t->SearchedFieldsLabel}, {FieldOrder, t->FieldOrderLabel},
      {TabSheet1, t->ByValueLabel},         {TabSheet2, t->ByRangeLabel},
      {ViewButton, t->BtnViewSummary},      {ClearSearchButton, t->BtnNewSearch},
      {FieldValueLbl, t->FieldValueLabel},  {FilterValueClearButton, t->BtnClearFilterValue},
      {MatchTypeGroup, t->SearchTypeLabel}, {CaseSensitive, t->CaseSensitiveLabel},
      {Nonmatching, t->NonMatchingLabel},   {StartingRangeLbl, t->StartingRangeLabel},
      {MinValueClearButton, t->BtnClearMin}, {EndingRangeLbl, t->EndingRangeLabel},
      {MaxValueClearButton, t->BtnClearMax}};
  for (const auto& [control, caption] : captions) control->SetCaption(caption);
  const std::pair<TControl*, QString> hints[] = {
      {ViewButton, t->BtnViewSummaryHint},   {ClearSearchButton, t->BtnNewSearchHint},
      {FieldOrder, t->FieldOrderHint},       {FieldTabSet, t->AllSearchedTabHint},
      {FilterValueEdit, t->FieldValueHint},  {FilterValueCombo, t->FieldValueHint},
      {FilterValueClearButton, t->BtnClearFilterValueHint},
      {MatchTypeGroup, t->SearchTypeHint},   {CaseSensitive, t->CaseSensitiveHint},
      {Nonmatching, t->NonMatchingHint},     {MinValueEdit, t->StartingRangeHint},
      {MinDateEdit, t->StartingRangeHint},   {MaxValueEdit, t->EndingRangeHint},
      {MaxDateEdit, t->EndingRangeHint},     {MinValueClearButton, t->BtnClearMinHint},
      {MaxValueClearButton, t->BtnClearMaxHint}};
  for (const auto& [control, hint] : hints) control->SetHint(hint);
  // The order of the items is fixed by the code that reads their index: item 0 of FieldOrder is
  // what makes FillFieldList sort by label.
  FieldOrder->Items()->Clear();
  for (const QString& item : {t->AlphabeticLabel, t->LogicalLabel}) FieldOrder->Items()->Add(item);
  MatchTypeGroup->Items()->Clear();
  // These items must stay in the order of kMatchTypeOfItem. ApplyOptions and ChooseValueEditor
  // also count on the match anywhere being item 2.
  for (const QString& item : {t->MatchExactLabel, t->MatchStartLabel, t->MatchAnyLabel})
    MatchTypeGroup->Items()->Add(item);
}

// Expects a label as the list shows it, without tildes. Case is ignored, the first of several
// equal labels wins, and a label with no entry gives null.
const TdcDBFieldInfo* TdcFilterDlg::EntryOf(const QString& label) const {
  for (const TdcDBFieldInfo& entry : dialog_->FieldCatalog())
    if (EqualTextIgnoreCase(ListLabel(entry.DisplayLabel), label)) return &entry;
  return nullptr;
}

// Also matches by field name, so a criterion stored under another label for the same field is
// still found. The result points into criteria_, so look it up again after the list has changed.
TdcFieldInfo* TdcFilterDlg::CriterionOf(const QString& label) {
  const TdcDBFieldInfo* entry = EntryOf(label);
  for (TdcFieldInfo& criterion : criteria_)
    if (EqualTextIgnoreCase(ListLabel(criterion.DisplayLabel), label) ||
        (entry && EqualTextIgnoreCase(criterion.FieldName, entry->FieldName)))
      return &criterion;
  return nullptr;
}

// With no item selected the index is -1, and the dialog's default match type is used instead of
// reading outside the table.
TdcFilterMatchType TdcFilterDlg::RadioMatchType() const {
  const int item = MatchTypeGroup->ItemIndex();
  return item >= 0 && item < 3 ? kMatchTypeOfItem[item] : dialog_->DefaultMatchType();
}

// Lists the offered fields, or with all false only those that have a criterion, and moves the list
// box to the matching tab. It changes the selection but loads nothing; callers follow with
// ShowSelectedField when the editors must change too.
void TdcFilterDlg::FillFieldList(bool all) {
  const QString selected = shownLabel_;
  QList<const TdcDBFieldInfo*> offered;
  // Chosen fields keep the order in which they were chosen, and a name without a catalogue entry
  // is passed over. The test for a searchable type applies only when no fields were chosen and the
  // whole catalogue is offered.
  for (const QString& line : dialog_->SelectedFields())
    if (const TdcDBFieldInfo* entry = dialog_->CatalogEntry(SelectedFieldName(line))) offered << entry;
  if (dialog_->SelectedFields().isEmpty())
    for (const TdcDBFieldInfo& entry : dialog_->FieldCatalog())
      if (IsSearchableFieldType(entry.DataType)) offered << &entry;
  QStringList labels;
  for (const TdcDBFieldInfo* entry : offered) {
    const QString label = ListLabel(entry->DisplayLabel);
    // Fields are found again by label alone, so a second field with the same label, whatever its
    // case, is not listed.
    if (!labels.contains(label, Qt::CaseInsensitive) && (all || CriterionOf(label))) labels << label;
  }
  if (FieldOrder->ItemIndex() == 0) std::sort(labels.begin(), labels.end());
  FieldsListBox->SetParent(all ? AllFieldsTab : SearchedFieldsTab);
  FieldsListBox->Items()->Clear();
  for (const QString& label : labels) FieldsListBox->Items()->Add(label);
  const int index = FieldsListBox->Items()->IndexOf(selected);
  // If the field on show is not in the new list, the first line is selected instead; an empty list
  // has no selection.
  FieldsListBox->SetItemIndex(index >= 0 ? index : (labels.isEmpty() ? -1 : 0));
}

// What the dialog's options and filter method leave out of the window.
void TdcFilterDlg::ApplyOptions() {
  // The sizes below are changed relative to what the constructor set, and a radio item is deleted
  // by index, so this counts on running once for a window.
  const unsigned options = dialog_->Options();
  const TdcFilterPropertyOptions& filtering = dialog_->FilterPropertyOptions();
  if (!(options & fdShowOKCancel)) {
    // The buttons are moved far below the window and not hidden. The window then gives up their
    // width and a gap: 506 - 75 - 8 = 423.
    for (TButton* button : {OKButton, CancelButton}) button->SetTop(1000);
    SetClientWidth(ClientWidth() - OKButton->Width() - 8);
  }
  const bool filterTextOnly = dialog_->FilterMethod() == fdByFilter && !filtering.UseLikeOperator &&
                              filtering.DatasetFilterType == fdUseFilterProp;
  if ((options & fdHidePartialAnywhere) || filterTextOnly) {
    // Only the last item goes, so items 0 and 1 still agree with kMatchTypeOfItem.
    MatchTypeGroup->Items()->Delete(2);
    MatchTypeGroup->SetHeight(MatchTypeGroup->Height() - 20);
  }
  if (!(options & fdShowFieldOrder)) {
    FieldOrder->SetVisible(false);
    // The tabs take over the space of the order group: 210 + 45 + 6 = 261, and from a top of 22
    // that ends at 283, just where the group ended.
    FieldTabSet->SetHeight(FieldTabSet->Height() + FieldOrder->Height() + 6);
  }
  if (!(options & fdShowViewSummary)) {
    ViewButton->SetVisible(false);
    ClearSearchButton->SetLeft(ViewButton->Left());
  }
  // Without an upper-case function the Filter text compares letters exactly.
  const bool filterTextCompares = filtering.DatasetFilterType != fdUseOnFilter &&
                                  !(filtering.UseLikeOperator && filtering.LikeSupportsUpperKeyword);
  // Hiding the box does not clear it. SaveAndLoadCriterion still sets its state from the criterion
  // or the options, and UpdateCriterion still stores it.
  CaseSensitive->SetVisible((options & fdShowCaseSensitive) && !filterTextCompares);
}

// The order matters: options shape the window, the first field is loaded, the controls are
// anchored, and only then is the height set, so that they stretch with it. OnInitDialog comes last
// and finds the window complete.
void TdcFilterDlg::FormShow() {
  ApplyOptions();
  const TdcDBFieldInfo* defaultEntry = EntryOf(ListLabel(dialog_->DefaultField()));
  const bool searched = !criteria_.isEmpty();
  FieldTabSet->SetActivePage(searched ? SearchedFieldsTab : AllFieldsTab);
  FillFieldList(!searched);
  // The default field counts only when the window opens without criteria; otherwise the searched
  // fields are shown, starting with the first.
  if (!searched && defaultEntry) {
    const int index = FieldsListBox->Items()->IndexOf(ListLabel(defaultEntry->DisplayLabel));
    if (index >= 0) FieldsListBox->SetItemIndex(index);
  }
  ShowSelectedField();
  if (dialog_->Options() & fdTabsAtTop)
    for (TPageControl* tabs : {FieldTabSet, SelectNotebook}) tabs->SetTabPosition(tpTop);
  AnchorForSizing();
  // A height of 267 or less is ignored and the window keeps the one it has.
  if (dialog_->DlgHeight() > 267) SetHeight(dialog_->DlgHeight());
  if (dialog_->OnInitDialog) dialog_->OnInitDialog(this);
}

// Anchored once the options have shaped the window, so that sizing starts
// from the shape shown.
void TdcFilterDlg::AnchorForSizing() {
  // The criteria panel is held to the right edge and not the left, so added width goes to the
  // field tabs: 100 more makes them 293 wide, while the panel stays at 207 and moves.
  const TAnchors all = akLeft | akTop | akRight | akBottom;
  const std::pair<TControl*, TAnchors> anchors[] = {
      {FieldTabSet, all},         {FieldOrder, akLeft | akRight | akBottom},
      {FieldCriteriaPanel, akTop | akRight | akBottom},
      {SelectNotebook, all},      {ViewButton, akLeft | akBottom},
      {ClearSearchButton, akLeft | akBottom},
      {OKButton, akTop | akRight}, {CancelButton, akTop | akRight}};
  for (const auto& [control, anchor] : anchors) control->SetAnchors(anchor);
}

// When the text of the old field is refused, RefuseText has already put its page and selection
// back, so no page may be chosen here.
void TdcFilterDlg::ShowSelectedField() {
  if (SaveAndLoadCriterion(true)) ChooseCriterionPage();
}

void TdcFilterDlg::FormKeyDown(Word& key, TShiftState shift) {
  const int count = FieldsListBox->Items()->Count();
  const int index = FieldsListBox->ItemIndex();
  if (key == VK_DELETE && ActiveControl() == FieldsListBox && FieldTabSet->ActivePage() == SearchedFieldsTab) {
    if (index >= 0) {
      const TdcFieldInfo* criterion = CriterionOf(FieldsListBox->Items()->Get(index));
      // The comparison is by address, so just this one criterion goes, even if another has an
      // equal label. A null pointer matches nothing.
      criteria_.removeIf([criterion](const TdcFieldInfo& c) { return &c == criterion; });
      changed_ = true;
      // The editors still hold the deleted criterion. Without clearing the label, the save step in
      // ShowSelectedField would read them and put the criterion back.
      shownLabel_.clear();
      FillFieldList(false);
      FieldsListBox->SetItemIndex(FieldsListBox->Items()->Count() > 0 ? 0 : -1);
      ShowSelectedField();
    }
    key = 0;
    return;
  }
  const bool verticalArrow = key == VK_UP || key == VK_DOWN;
  // A picker that holds a date keeps the up and down arrows for itself. An empty one lets them
  // move through the fields.
  const bool pickerWithText = (ActiveControl() == MinDateEdit && !MinDateEdit->Text().trimmed().isEmpty()) ||
                              (ActiveControl() == MaxDateEdit && !MaxDateEdit->Text().trimmed().isEmpty());
  if (verticalArrow && ((shift & ssAlt) || pickerWithText)) return;
  // A page is the number of whole lines that fit: a height of 180 with lines of 15 gives 12. The
  // lower limit of 1 prevents a division by zero.
  const int page = FieldsListBox->Height() / qMax(1, FieldsListBox->ItemHeight());
  int target = index;
  switch (key) {
    case VK_NEXT: target = qMin(index + page, count - 1); break;
    case VK_PRIOR: target = qMax(index - page, 0); break;
    case VK_DOWN: target = qMin(index + 1, count - 1); break;
    case VK_UP: target = qMax(index - 1, 0); break;
    default: return;
  }
  // In an empty list the index is -1 and the up arrow gives a target of 0, so the count is tested
  // as well. At either end of a filled list nothing is loaded again.
  if (target != index && count > 0) {
    FieldsListBox->SetItemIndex(target);
    ShowSelectedField();
  }
  // The key is used up even if the selection did not move, so that the focused control does not
  // act on it a second time.
  key = 0;
}

// Saving comes first, so a value just typed already counts as a criterion when the searched tab
// asks whether there are any.
void TdcFilterDlg::FieldTabSetChanging(bool& allowChange) {
  if (!SaveAndLoadCriterion(false)) {
    allowChange = false;
    return;
  }
  // The old page is still active while the change is being asked about, so the active page tells
  // where the user comes from.
  const bool toSearched = FieldTabSet->ActivePage() == AllFieldsTab;
  if (toSearched && criteria_.isEmpty()) {
    MessageDlg(GlobalIntl()->UserMessages()->FilterDlgNoCriteria, mtInformation, mbOK);
    allowChange = false;
    return;
  }
  FillFieldList(!toSearched);
  // The label is cleared only after FillFieldList, which needs it to keep the selection. It must
  // be empty before ShowSelectedField, because that field has already been saved.
  shownLabel_.clear();
  ShowSelectedField();
}

// The answer follows shownLabel_, so it speaks of the field being saved until SaveAndLoadCriterion
// sets the label to the next one.
bool TdcFilterDlg::UsesDatePickers() const {
  const TdcDBFieldInfo* entry = EntryOf(shownLabel_);
  return entry && IsTemporalDateType(entry->DataType) && !(dialog_->Options() & fdDisableDateTimePicker);
}

// A picker's maximum with no time of day is a bare date, so that a
// date-time range admits the whole day.
QString TdcFilterDlg::RangeText(bool minimum) const {
  if (!UsesDatePickers()) return (minimum ? MinValueEdit : MaxValueEdit)->Text();
  TdcDBDateTimePicker* picker = minimum ? MinDateEdit : MaxDateEdit;
  if (picker->Text().trimmed().isEmpty()) return QString();
  const TDateTime value = picker->DateTime();
  const TFieldType type = EntryOf(shownLabel_)->DataType;
  // A date-time bound at noon has a fraction of 0.5 and keeps its time; one at midnight is written
  // as a date. For a pure date field the time is dropped in either case.
  if (type != ftDate && Frac(value) != 0) return DateTimeToStr(value);
  return DateToStr(value);
}

// The user may already have clicked another field, so the selection goes back to the one whose
// text was refused. The page is shown before the focus is set, since a control on a hidden page
// cannot take it.
void TdcFilterDlg::RefuseText(TTabSheet* page, TWinControl* control) {
  FieldsListBox->SetItemIndex(FieldsListBox->Items()->IndexOf(shownLabel_));
  SelectNotebook->SetActivePage(page);
  if (auto* edit = dynamic_cast<TCustomEdit*>(control)) edit->SelectAll();
  if (control->CanFocus()) control->SetFocus();
}

// Works in two steps: it checks and stores the criterion of the field on show, then, if load is
// set, shows the field selected in the list. False means a text was refused; in that case nothing
// has been stored or loaded.
bool TdcFilterDlg::SaveAndLoadCriterion(bool load) {
  if (const TdcDBFieldInfo* entry = shownLabel_.isEmpty() ? nullptr : EntryOf(shownLabel_)) {
    const TFieldType type = entry->DataType;
    const TdcFieldOperators& words = dialog_->FieldOperators();
    const QString value = ValueText();
    // A mapping combo yields the stored value behind its display text, so the type check is
    // skipped for it. Other values are tested piece by piece, because words that join pieces would
    // not read as a number or date.
    if (!ValueComboMaps() && IsValueCheckedType(type, dialog_->FilterMethod())) {
      for (const QString& piece : ParseFilterValue(value, words).Pieces)
        if (!IsNullPiece(piece, words) && !IsValidTextForDataType(type, piece.trimmed())) {
          RefuseText(TabSheet1, ValueEditor());
          return false;
        }
    }
    const QString min = RangeText(true), max = RangeText(false);
    // Both bounds are tested for every field type and whichever page is active, so a bad bound
    // left on the range page also stops a save made from the value page.
    for (const auto& [text, control] : {std::pair<QString, TWinControl*>{min, UsesDatePickers() ? static_cast<TWinControl*>(MinDateEdit) : MinValueEdit},
                                        {max, UsesDatePickers() ? static_cast<TWinControl*>(MaxDateEdit) : MaxValueEdit}})
      if (!text.isEmpty() && !IsValidTextForDataType(type, text)) {
        RefuseText(TabSheet2, control);
        return false;
      }
    // The active page decides the kind of criterion. What is typed on the other page is not kept,
    // and an empty active page removes the field's criterion.
    if (SelectNotebook->ActivePage() == TabSheet1) UpdateCriterion(RadioMatchType(), value, min, max);
    else UpdateCriterion(fdMatchRange, value, min, max);
  }
  if (!load) return true;

  const int index = FieldsListBox->ItemIndex();
  // From here on the label names the newly selected field, and the helpers called below read it,
  // so it must be set before them and after the save above.
  shownLabel_ = index >= 0 ? FieldsListBox->Items()->Get(index) : QString();
  const bool pickers = UsesDatePickers();
  MinValueEdit->SetVisible(!pickers);
  MaxValueEdit->SetVisible(!pickers);
  MinDateEdit->SetVisible(pickers);
  MaxDateEdit->SetVisible(pickers);
  FieldCriteria->SetCaption(shownLabel_);
  // The proposals have to be in the combo before ChooseValueEditor runs, since their number
  // decides which editor is shown.
  if (load) SelectFieldValues();
  const TdcFieldInfo* criterion = CriterionOf(shownLabel_);
  const TdcFilterMatchType type = criterion ? criterion->MatchType : fdMatchNone;
  // A range or a missing criterion has no radio item, so the default match type is selected for
  // it. A criterion of fdMatchAny selects item 2.
  const auto* item = std::find(std::begin(kMatchTypeOfItem), std::end(kMatchTypeOfItem),
                               type == fdMatchRange || type == fdMatchNone ? dialog_->DefaultMatchType() : type);
  MatchTypeGroup->SetItemIndex(int(item - std::begin(kMatchTypeOfItem)));
  CaseSensitive->SetChecked(criterion ? criterion->CaseSensitive : bool(dialog_->Options() & fdCaseSensitive));
  Nonmatching->SetChecked(criterion && criterion->NonMatching);
  const bool range = type == fdMatchRange;
  const QString min = range ? criterion->MinValue : QString(), max = range ? criterion->MaxValue : QString();
  MinValueEdit->SetText(min);
  MaxValueEdit->SetText(max);
  // RangeText writes a bound either with a time or as a bare date, so both forms are tried when it
  // is read back.
  for (const auto& [picker, text] : {std::pair{MinDateEdit, min}, std::pair{MaxDateEdit, max}}) {
    if (text.isEmpty()) picker->SetText(QString());
    else if (TDateTime value = 0; TryStrToDateTime(text, value) || TryStrToDate(text, value)) picker->SetDateTime(value);
  }
  // These three steps must keep their order: the first may force item 0, the second picks the
  // editor by that item, and the third writes the value into whichever editor is then visible.
  EnableMatchControls();
  ChooseValueEditor();
  SetValueText(criterion && !range ? criterion->FilterValue : QString());
  return true;
}

void TdcFilterDlg::SelectFieldValues() {
  FilterValueCombo->Items()->Clear();  // a field without proposals never shows another's
  FilterValueCombo->SetShowButton(false);
  QString mask;
  if (dialog_->OnSelectField) {
    const TdcDBFieldInfo* entry = EntryOf(shownLabel_);
    TStringList proposals;
    // The handler may fill in the mask and the proposals. It is given the field name, or the label
    // where the catalogue has no entry.
    dialog_->OnSelectField(dialog_, entry ? entry->FieldName : shownLabel_, mask, &proposals);
    if (proposals.Count() > 0) {
      // The proposals live only in this block, so their lines are copied into the combo.
      FilterValueCombo->Items()->Assign(&proposals);
      FilterValueCombo->SetShowButton(true);
      FilterValueCombo->SetShowMatchText(true);
    }
  }
  // Both editors get the mask, because a click on a match type can swap them without this method
  // running again.
  for (TdcDBCustomEdit* editor : std::initializer_list<TdcDBCustomEdit*>{FilterValueEdit, FilterValueCombo})
    editor->Picture()->SetPictureMask(mask);
}

void TdcFilterDlg::ChooseValueEditor() {
  const bool anywhere = MatchTypeGroup->ItemIndex() == 2;
  // The combo is used only for a field with proposals, and not for a match anywhere, where the
  // user types part of a value.
  TdcDBCustomEdit* shown = !anywhere && FilterValueCombo->Items()->Count() > 0
                               ? static_cast<TdcDBCustomEdit*>(FilterValueCombo)
                               : FilterValueEdit;
  TdcDBCustomEdit* hidden = shown == FilterValueEdit ? static_cast<TdcDBCustomEdit*>(FilterValueCombo)
                                                     : FilterValueEdit;
  // If the editor to be hidden is still visible, it held the text until now, so the text moves
  // across. If the same editor stays, nothing is moved and its text is untouched.
  if (hidden->Visible()) {
    shown->SetText(hidden->Text());
    hidden->SetText(QString());
  }
  hidden->SetVisible(false);
  shown->SetVisible(true);
  // A mask would refuse the part of a value a match anywhere looks for.
  for (TdcDBCustomEdit* editor : {shown, hidden}) editor->SetUsePictureMask(!anywhere);
  FieldValueLbl->SetFocusControl(shown);
}

TdcDBCustomEdit* TdcFilterDlg::ValueEditor() const {
  return FilterValueCombo->Visible() ? static_cast<TdcDBCustomEdit*>(FilterValueCombo) : FilterValueEdit;
}

// The constructor turns MapList off, so values pass through unchanged unless it has been turned on
// since.
bool TdcFilterDlg::ValueComboMaps() const {
  return ValueEditor() == FilterValueCombo && FilterValueCombo->MapList();
}

// Reverses SetValueText: criteria keep the stored value, while a mapping combo shows its display
// text.
QString TdcFilterDlg::ValueText() const {
  const QString text = ValueEditor()->Text();
  return ValueComboMaps() ? FilterValueCombo->DisplayToStored(text) : text;
}

void TdcFilterDlg::SetValueText(const QString& value) {
  ValueEditor()->SetText(ValueComboMaps() ? FilterValueCombo->StoredToDisplay(value) : value);
}

// Only the record test matches numbers and dates by their start or inside
// them; the two texts compare them whole and exactly.
void TdcFilterDlg::EnableMatchControls() {
  const TdcDBFieldInfo* entry = EntryOf(shownLabel_);
  if (!entry) return;
  const bool recordTest = dialog_->FilterMethod() == fdByFilter &&
                          dialog_->FilterPropertyOptions().DatasetFilterType == fdUseOnFilter;
  // An integer field filtered by a changed query is limited to an exact match, while under the
  // record test it keeps the choice. Types outside IsValueCheckedType keep it in both cases.
  const bool exactOnly = !recordTest && IsValueCheckedType(entry->DataType, dialog_->FilterMethod());
  if (exactOnly) MatchTypeGroup->SetItemIndex(0);
  MatchTypeGroup->SetEnabled(!exactOnly);
  const bool blob = dialog_->FilterMethod() == fdByQueryModify &&
                    (entry->DataType == ftBlob || entry->DataType == ftMemo || entry->DataType == ftOraBlob ||
                     entry->DataType == ftOraClob);
  // This overrides the state SaveAndLoadCriterion has just loaded, and with the box disabled
  // below, the user cannot change it back.
  if (blob) CaseSensitive->SetChecked(true);
  CaseSensitive->SetEnabled(!exactOnly && !blob);
}

// Brings the stored criterion into line with the editors: it is removed when the text is empty,
// added when there was none, and replaced when something differs.
void TdcFilterDlg::UpdateCriterion(TdcFilterMatchType matchType, const QString& value, const QString& min,
                                   const QString& max) {
  const bool range = matchType == fdMatchRange;
  // One bound is enough for a range; it counts as empty only when both are missing.
  const bool empty = range ? min.isEmpty() && max.isEmpty() : value.isEmpty();
  TdcFieldInfo* criterion = CriterionOf(shownLabel_);
  if (empty) {
    if (!criterion) return;
    criteria_.removeIf([criterion](const TdcFieldInfo& c) { return &c == criterion; });
    changed_ = true;
    return;
  }
  TdcFieldInfo updated;
  const TdcDBFieldInfo* entry = EntryOf(shownLabel_);
  updated.FieldName = entry ? entry->FieldName : QString();
  updated.DisplayLabel = shownLabel_;
  updated.MatchType = matchType;
  // A criterion holds either a value or bounds, so the fields of the other kind are emptied.
  updated.FilterValue = range ? QString() : value;
  updated.MinValue = range ? min : QString();
  updated.MaxValue = range ? max : QString();
  updated.CaseSensitive = CaseSensitive->Checked();
  updated.NonMatching = !range && Nonmatching->Checked();
  // changed_ is set only for a real difference, so stepping through the fields without editing
  // does not mark the criteria as changed.
  if (!criterion) {
    criteria_.append(updated);
    changed_ = true;
  } else if (std::tie(criterion->MatchType, criterion->FilterValue, criterion->MinValue, criterion->MaxValue,
                      criterion->CaseSensitive, criterion->NonMatching) !=
             std::tie(updated.MatchType, updated.FilterValue, updated.MinValue, updated.MaxValue,
                      updated.CaseSensitive, updated.NonMatching)) {
    *criterion = updated;
    changed_ = true;
  }
}

// Serves all six editors, so it reads every one again instead of asking which changed. Pickers are
// trimmed first, so blanks alone do not count as a date.
void TdcFilterDlg::CriterionTextChanged() {
  const std::pair<TButton*, bool> buttons[] = {
      {FilterValueClearButton, !ValueEditor()->Text().isEmpty()},
      {MinValueClearButton, !MinValueEdit->Text().isEmpty() || !MinDateEdit->Text().trimmed().isEmpty()},
      {MaxValueClearButton, !MaxValueEdit->Text().isEmpty() || !MaxDateEdit->Text().trimmed().isEmpty()}};
  bool anyText = false;
  for (const auto& [button, hasText] : buttons) {
    button->SetEnabled(hasText);
    anyText = anyText || hasText;
  }
  // Stored criteria of other fields can also be cleared, so the button stays on while there are
  // some, even with all the editors empty.
  ClearSearchButton->SetEnabled(anyText || !criteria_.isEmpty());
  OKButton->SetEnabled(true);
}

void TdcFilterDlg::ClearSearchButtonClick() {
  criteria_.clear();
  changed_ = true;
  for (TCustomEdit* edit : std::initializer_list<TCustomEdit*>{FilterValueEdit, FilterValueCombo, MinValueEdit,
                                                               MaxValueEdit, MinDateEdit, MaxDateEdit})
    edit->SetText(QString());
  // This follows the clearing loop because each emptied editor may run CriterionTextChanged, which
  // sets this button as well.
  ClearSearchButton->SetEnabled(false);
  MatchTypeGroup->SetItemIndex(1);
  FieldTabSet->SetActivePage(AllFieldsTab);
  FillFieldList(true);
  // With the label empty, ShowSelectedField only loads and saves nothing from the search just
  // cleared.
  shownLabel_.clear();
  ShowSelectedField();
}

void TdcFilterDlg::ViewButtonClick() {
  // The field on screen is stored first, so that the summary includes a value just typed. A
  // refused text stops here, with the focus on it.
  if (!SaveAndLoadCriterion(false)) return;
  if (criteria_.isEmpty()) {
    MessageDlg(GlobalIntl()->UserMessages()->FilterDlgNoCriteria, mtInformation, mbOK);
    return;
  }
  dialog_->ShowSummary(criteria_);
}

// A field with a criterion shows its page; one without takes the range page
// for numbers and dates and the value page otherwise.
void TdcFilterDlg::ChooseCriterionPage() {
  const TdcFieldInfo* criterion = CriterionOf(shownLabel_);
  const TdcDBFieldInfo* entry = EntryOf(shownLabel_);
  // A default of range applies even to text fields. With the smart setting an integer opens on the
  // range page and a string or Boolean on the value page; a time field gets the range page only
  // under fdByQueryModify.
  bool range = false;
  if (criterion) range = criterion->MatchType == fdMatchRange;
  else if (dialog_->DefaultFilterBy() == fdFilterByRange) range = true;
  else if (dialog_->DefaultFilterBy() == fdSmartFilter && entry)
    range = entry->DataType != ftBoolean && IsValueCheckedType(entry->DataType, dialog_->FilterMethod());
  SelectNotebook->SetActivePage(range ? TabSheet2 : TabSheet1);
}
