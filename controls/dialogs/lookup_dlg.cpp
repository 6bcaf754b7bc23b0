// The lookup form: its controls, what happens when it shows and first
// activates, the search order, the keys and mouse, and the status line.
// The placing of the controls is in lookup_dlg_layout.cpp.
#include "controls/dialogs/lookup_dlg.h"

#include "controls/dialogs/incremental_search.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "controls/foundation/published_access.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/ini_attributes.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/table.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QStringList>
#include <memory>

namespace {

// The form's grid, answering what the form's double-click and key rules ask.
class TdcLookupDlgGrid : public TdcDBGrid {
public:
  using TdcDBGrid::TdcDBGrid;
  using TdcCustomDBGrid::IsEditable;
  // X and Y are mouse positions in the grid; MouseCoord turns them into the column and row that
  // IsMemoCell expects.
  bool IsMemoCellAt(int X, int Y) {
    const TGridCoord cell = MouseCoord(X, Y);
    return IsMemoCell(cell.X, cell.Y);
  }
  // The grid's own key handling, without the form's key preview.
  void HandleKey(Word key) { KeyDown(key, TShiftState()); }
};

// The cast is unchecked. It holds because the form's constructor creates dcDBGrid1 as a
// TdcLookupDlgGrid, so a grid made elsewhere must not be passed in.
TdcLookupDlgGrid* LookupGrid(TdcDBGrid* grid) { return static_cast<TdcLookupDlgGrid*>(grid); }

// The data set's controls stay quiet while the columns are reordered.
class ControlsDisabledScope {
public:
  // The data set must not be null. The destructor enables the controls again on every way out of
  // the scope, exceptions included.
  explicit ControlsDisabledScope(TDataSet* dataSet) : dataSet_(dataSet) { dataSet_->DisableControls(); }
  ~ControlsDisabledScope() { dataSet_->EnableControls(); }
  // A copy would call EnableControls a second time for a single DisableControls, so copying is
  // ruled out.
  ControlsDisabledScope(const ControlsDisabledScope&) = delete;
  ControlsDisabledScope& operator=(const ControlsDisabledScope&) = delete;

private:
  TDataSet* dataSet_;
};

}  // namespace

// A plain Down key opens the closed list. Alt+Down, and Down in an open list, keep the inherited
// handling.
void TdcTempKeyCombo::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_DOWN && !(shift & ssAlt) && !IsDroppedDown()) {
    SetFocus();
    DropDown();
    // A zero key tells the callers that the key has been used up.
    key = 0;
    return;
  }
  TdcKeyCombo::KeyDown(key, shift);
}

// Builds the controls with default texts and hooks up their events. The data set, options and
// handlers come later from ExecuteLookupDialog, and DoShow binds the data set and puts in the
// current texts.
TdcLookupDlg::TdcLookupDlg(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetCaption(QStringLiteral("Lookup"));
  SetClientWidth(344);
  SetClientHeight(343);
  Font()->SetName(QStringLiteral("MS Sans Serif"));
  Font()->SetHeight(-11);
  Font()->SetStyle(TFontStyles(fsBold));
  // With key preview the form's OnKeyDown and OnKeyUp see keys before the focused control does,
  // which FormKeyDown and FormKeyUp depend on.
  SetKeyPreview(true);

  // Created first because the search edit, the grid and the sort combo are all bound to it below.
  DataSource1 = new TdcDataSource(this);
  SearchCharacterLabel = PlaceDialogControl<TLabel>(this, this, 8, 8, 120, 13);
  SearchCharacterLabel->SetCaption(QStringLiteral("&Search Characters"));
  dcIncrementalSearch1 = PlaceDialogControl<TdcIncrementalSearch>(this, this, 8, 24, 328, 21);
  dcIncrementalSearch1->SetAutoSize(false);
  dcIncrementalSearch1->SetDataSource(DataSource1);
  dcIncrementalSearch1->SetHint(QStringLiteral("Enter characters for incremental search"));
  SearchCharacterLabel->SetFocusControl(dcIncrementalSearch1);
  SortByLabel = PlaceDialogControl<TLabel>(this, this, 8, 0, 60, 13);
  SortByLabel->SetCaption(QStringLiteral("Search &By"));
  SortByLabel->SetVisible(false);

  dcDBGrid1 = PlaceDialogControl<TdcLookupDlgGrid>(this, this, 8, 53, 328, 209);
  dcDBGrid1->SetDataSource(DataSource1);
  dcDBGrid1->IniAttributes()->SetSectionName(QStringLiteral("dcLookupDlgwwDBGrid1"));
  dcDBGrid1->IniAttributes()->SetDelimiter(QStringLiteral(";;"));
  dcDBGrid1->SetTitleColor(clBtnFace);
  dcDBGrid1->SetFixedCols(0);
  dcDBGrid1->SetShowHorzScrollBar(true);
  dcDBGrid1->SetTitleAlignment(taLeftJustify);
  dcDBGrid1->SetTitleLines(1);
  dcDBGrid1->SetTitleButtons(false);
  dcDBGrid1->OnDblClick = [this](TObject*) { dcDBGrid1DblClick(); };
  dcDBGrid1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { dcDBGrid1MouseDown(X, Y); };
  // Moving a column can put another field first, and the search edit then has to follow it.
  dcDBGrid1->OnColumnMoved = [this](TObject*, int, int) { SyncSearchField(); };

  StatusHeader = PlaceDialogControl<TStatusBar>(this, this, 8, 0, 328, 19);
  StatusHeader->SetAlign(alNone);
  StatusHeader->SetSizeGrip(false);
  // UpdateStatus addresses the two panels by position: 0 holds the table name, 1 the record
  // position.
  StatusHeader->Panels()->Add()->SetWidth(164);
  StatusHeader->Panels()->Add();
  StatusHeader->SetVisible(false);
  StatusHeader->SetHint(QStringLiteral("Table Name and current record position"));

  UserButtonPanel = PlaceDialogControl<TPanel>(this, this, 8, 0, 328, 25);
  UserButtonPanel->SetBevelOuter(bvNone);
  UserButtonPanel->SetVisible(false);
  UserButton1 = PlaceDialogControl<TButton>(this, UserButtonPanel, 10, 0, 75, 25);
  UserButton2 = PlaceDialogControl<TButton>(this, UserButtonPanel, 100, 0, 75, 25);
  for (TButton* button : {UserButton1, UserButton2}) button->SetVisible(false);
  // The handler is looked up at the click, not here, because it is assigned after the form has
  // been constructed.
  UserButton1->OnClick = [this](TObject*) {
    if (OnUserButton1Click) OnUserButton1Click(this, DataSet);
  };
  UserButton2->OnClick = [this](TObject*) {
    if (OnUserButton2Click) OnUserButton2Click(this, DataSet);
  };

  OKBtn = CreateDialogButton(this, bkOK);
  OKBtn->SetTabOrder(4);
  OKBtn->SetDefault(true);
  OKBtn->SetTop(600);
  CancelBtn = CreateDialogButton(this, bkCancel);
  CancelBtn->SetTabOrder(5);
  CancelBtn->SetTop(600);

  dcKeyCombo1 = PlaceDialogControl<TdcTempKeyCombo>(this, this, 8, 0, 328, 21);
  dcKeyCombo1->SetVisible(false);
  dcKeyCombo1->SetDataSource(DataSource1);
  dcKeyCombo1->SetShowHint(true);
  dcKeyCombo1->OnChange = [this](TObject*) { dcKeyCombo1Change(); };
  SortByLabel->SetFocusControl(dcKeyCombo1);

  // Fires as the user moves through the records, so the status line is worked out just while it is
  // showing.
  DataSource1->OnDataChange = [this](TObject*, TField*) {
    if (StatusHeader->Visible()) UpdateStatus();
  };
  OnKeyDown = [this](TObject*, Word& key, TShiftState) { FormKeyDown(key); };
  OnKeyUp = [this](TObject*, Word& key, TShiftState) { FormKeyUp(key); };
  OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
  DoCreate();
}

TdcLookupDlg::~TdcLookupDlg() = default;

// Any one of these is enough: a table, a client data set, a published IndexDefs property, or a
// data set the sort combo can order by field names.
bool TdcLookupDlg::DataSetHasOrder() const {
  return InheritsFromName(DataSet, QStringLiteral("TTable")) ||
         InheritsFromName(DataSet, QStringLiteral("TClientDataSet")) ||
         FindPublishedProp(DataSet, QStringLiteral("IndexDefs"), TdcPropKind::Any) ||
         dcKeyCombo1->IsVirtualDataSet(DataSet);
}

// The order of steps matters: OnInitDialog may still change the form, then the data set is bound,
// then texts, search order and layout follow from it, and the sort combo is filled last.
void TdcLookupDlg::DoShow() {
  // While this is set, a change of the sort combo does not clear the search edit.
  showing_ = true;
  // Without an order to choose, the sort combo's option is dropped here, and the steps below see
  // it as switched off.
  if (!DataSetHasOrder()) Options &= ~TdcDBLookupDlgOptions(opShowSearchBy);
  LimitToScreen();
  SetTop(CenteredTop());
  SetLeft(CenteredLeft());
  if (auto* combo = dynamic_cast<TdcDBCustomLookupCombo*>(Component))
    dcIncrementalSearch1->SetSearchDelay(combo->SearchDelay());
  // Runs until the form has been activated once, so showing the same form again does not
  // initialize it a second time.
  if (!activated_ && OnInitDialog) {
    const int left = Left();
    const int top = Top();
    const int maxWidth = MaxWidth;
    const int maxHeight = MaxHeight;
    OnInitDialog(this);
    // A position set by the handler wins over centring. If it changes MaxWidth and leaves Left
    // alone, the form is centred anew; if it also sets Left, that value stays and is remembered.
    const bool moved = Left() != left;
    if (MaxWidth != maxWidth && !moved) SetLeft(CenteredLeft());
    if (MaxHeight != maxHeight && Top() == top) SetTop(CenteredTop());
    if (moved) rememberedLeft_ = Left();
  }
  // The sort combo warns about data sets it cannot order, so an unused one must let go of the data
  // source before the data set arrives on the next line.
  if (!(Options & opShowSearchBy)) dcKeyCombo1->SetDataSource(nullptr);
  DataSource1->SetDataSet(DataSet);
  ApplyTexts();
  ApplySearchOrder();
  dcIncrementalSearch1->SetPictureMaskFromField(PictureMaskFromField);
  ArrangeControls(false);
  if (Options & opShowSearchBy) dcKeyCombo1->RefreshItems(dcDBGrid1);
  showing_ = false;
  TForm::DoShow();
}

// Called at each show, so the current international texts and font style replace the constructor's
// defaults.
void TdcLookupDlg::ApplyTexts() {
  const TdcSearchDialogIntl* texts = GlobalIntl()->SearchDialog();
  Font()->SetStyle(GlobalIntl()->DialogFontStyle());
  SearchCharacterLabel->SetCaption(texts->SearchCharLabel);
  SortByLabel->SetCaption(texts->SearchByLabel);
  dcIncrementalSearch1->SetHint(texts->SearchCharHint);
  dcKeyCombo1->SetHint(texts->SearchByHint);
}

// The focus, the status line and the initial text are set on the first activation alone. Coming
// back from another window must not overwrite what the user has typed since.
void TdcLookupDlg::Activate() {
  if (!activated_) {
    activated_ = true;
    if (dcIncrementalSearch1->CanFocus()) dcIncrementalSearch1->SetFocus();
    UpdateStatus();
    dcIncrementalSearch1->SetText(InitialText);
    if (!InitialText.isEmpty() && dcIncrementalSearch1->ShowMatchText())
      dcIncrementalSearch1->DoSearch();
    else
      dcIncrementalSearch1->SetSelStart(InitialText.size());
  }
  TForm::Activate();
}

// --- Search order ---

void TdcLookupDlg::SyncSearchField() {
  // In these two cases the first column does not decide what is searched, so the search field is
  // left as it is.
  if (dcDBGrid1->UseTFields() || IsIndexedTwwTable(DataSet)) return;
  // IndicatorOffset is the number of the first data column: 1 with an indicator column in front, 0
  // without. The count check covers a grid that has no data column.
  if (dcDBGrid1->ColCount() > dcDBGrid1->IndicatorOffset())
    dcIncrementalSearch1->SetSearchField(dcDBGrid1->FieldNameOfColumn(dcDBGrid1->IndicatorOffset()));
}

// A table is ordered by its current index's fields (the sort combo shows a
// descending one with a suffix); another data set by the one field the sort
// combo shows.
QStringList TdcLookupDlg::OrderFields() const {
  // The index may have several fields, and their order is kept. For other data sets a combo text
  // that matches no label gives an empty list.
  if (const auto* table = dynamic_cast<const TTable*>(DataSet)) return table->IndexFieldList();
  const QString ordered = FieldByDisplayLabel(DataSet, dcKeyCombo1->Text());
  return ordered.isEmpty() ? QStringList() : QStringList{ordered};
}

// Moves the columns of the current order to the front, unless opDisableReorderColumns is set, and
// searches the first of them that is shown. It runs at show and after each change of the sort
// combo.
void TdcLookupDlg::ApplySearchOrder() {
  SyncSearchField();
  // A data set without an order keeps the search field that SyncSearchField has just chosen from
  // the first column.
  if (!DataSet || !DataSetHasOrder()) return;
  dcIncrementalSearch1->SetSearchField(QString());
  const QStringList orderFields = OrderFields();
  const bool reorder = !(Options & opDisableReorderColumns);

  // Must come after the null check above, as the scope uses the data set at once.
  const ControlsDisabledScope quiet(DataSet);
  if (!orderFields.isEmpty() && dcDBGrid1->UseTFields()) ApplySelectedToFields(DataSet, dcDBGrid1->Selected());
  QString searchField;
  if (dcDBGrid1->UseTFields()) {
    // Counts just the fields that are placed. With order fields A, B and C and B hidden, A goes to
    // index 0 and C to 1.
    int position = 0;
    for (const QString& name : orderFields) {
      TField* field = DataSet->FindField(name);
      if (!field || !field->Visible()) continue;
      if (reorder) field->SetIndex(position++);
      if (searchField.isEmpty()) searchField = name;
    }
  } else {
    TStringList lines;
    // The lines are edited in a copy and handed back to the grid as a whole below.
    lines.Assign(dcDBGrid1->Selected());
    for (int position = 0; position < orderFields.size(); ++position) {
      int index = 0;
      if (!FindSelectedEntry(&lines, orderFields[position], index)) continue;
      // The target is held within the list: with a single line, the second order field has
      // position 1 and is moved to min(1, 0) = 0.
      if (reorder) lines.Move(index, std::min(position, lines.Count() - 1));
      if (searchField.isEmpty()) searchField = orderFields[position];
    }
    dcDBGrid1->SetSelected(&lines);
    dcDBGrid1->ApplyColumnList();
  }
  // Empty when none of the order fields is shown.
  dcIncrementalSearch1->SetSearchField(searchField);
}

// --- Status line ---

void TdcLookupDlg::UpdateStatus() {
  if (!DataSet || !StatusHeader->Visible()) return;
  // Paints what is pending before the record numbers are fetched.
  if (Visible()) Update();
  // Record numbers mean something just for sequenced data sets. For others the panels keep their
  // former text.
  if (!DataSet->Active() || !DataSet->IsSequenced()) return;
  const int number = DataSet->RecNo();
  const int count = DataSet->RecordCount();
  // A number below 1 means there is no current record to report.
  if (number < 1) return;
  const TdcSearchDialogIntl* texts = GlobalIntl()->SearchDialog();
  StatusHeader->Panels()->Items(0)->SetText(GetDataSetTableName(DataSet).trimmed());
  // With the labels "Rec" and "of", the third of 20 records reads "Rec 3 of 20".
  StatusHeader->Panels()->Items(1)->SetText(texts->StatusRecLabel + u' ' + QString::number(number) + u' ' +
                                            texts->StatusOfLabel + u' ' + QString::number(count));
}

// --- Keys and mouse ---

void TdcLookupDlg::FormKeyDown(Word& key) {
  // In the sort combo, Return and the arrow keys belong to its list; FormKeyUp deals with leaving
  // it.
  if (ActiveControl() == dcKeyCombo1) return;
  if (key == VK_RETURN) {
    if (OKBtn->CanFocus()) OKBtn->SetFocus();
    // Setting the result closes the modal form through FormCloseQuery, which can still refuse.
    SetModalResult(mrOk);
    key = 0;
  } else if (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) {
    // The grid moves; typing goes on in the search edit.
    const bool typing = ActiveControl() == dcIncrementalSearch1;
    LookupGrid(dcDBGrid1)->HandleKey(key);
    // The grid may take the focus while it handles the key, so the search edit gets it back if the
    // user was typing there.
    if (typing && ActiveControl() != dcIncrementalSearch1) dcIncrementalSearch1->SetFocus();
    // Keeps the focused control from acting on the same key as well.
    key = 0;
  }
}

void TdcLookupDlg::FormKeyUp(Word& key) {
  // Return or Escape in the sort combo ends the choice of an order, not the dialog: the list
  // closes and the focus returns to the search edit.
  if (ActiveControl() != dcKeyCombo1 || (key != VK_RETURN && key != VK_ESCAPE)) return;
  dcKeyCombo1->SetDroppedDown(false);
  if (dcIncrementalSearch1->CanFocus()) dcIncrementalSearch1->SetFocus();
}

void TdcLookupDlg::FormCloseQuery(bool& canClose) {
  // An open sort list blocks closing, whichever button or key asked for it.
  if (dcKeyCombo1->IsDroppedDown()) {
    canClose = false;
    return;
  }
  // Runs for OK and Cancel alike, and before OnCloseDialog, so the handler is called after the
  // search edit has had its turn.
  dcIncrementalSearch1->SearchTimer();  // rule 3
  if (OnCloseDialog) OnCloseDialog(this);
}

void TdcLookupDlg::dcDBGrid1DblClick() {
  // In an editable grid a double-click belongs to the editing and does not accept the record.
  if (LookupGrid(dcDBGrid1)->IsEditable()) return;
  // A memo cell accepts the record just when the memo dialog is disabled; otherwise the
  // double-click is left to that dialog.
  if (!memoCell_ || (dcDBGrid1->MemoAttributes() & mDisableDialog)) SetModalResult(mrOk);
}

// The double-click event carries no position, so the mouse press that comes before it records
// whether it hit a memo cell.
void TdcLookupDlg::dcDBGrid1MouseDown(int X, int Y) { memoCell_ = LookupGrid(dcDBGrid1)->IsMemoCellAt(X, Y); }

void TdcLookupDlg::dcKeyCombo1Change() {
  // Text typed for the former order does not fit the new one. During DoShow it is kept.
  if (!showing_) dcIncrementalSearch1->Clear();
  ApplySearchOrder();
  ArrangeControls(true);
  // While the list is open the focus stays in the combo, so the user can go on through the items.
  if (!dcKeyCombo1->IsDroppedDown() && dcIncrementalSearch1->CanFocus()) dcIncrementalSearch1->SetFocus();
  if (OnSortChange) OnSortChange(this);
}

// --- Running the form ---

void BuildDefaultSelected(TStrings* lines, TDataSet* dataSet) {
  lines->Clear();
  if (!dataSet->Active()) {
    MessageDlg(QStringLiteral("DataSet for this component must be active."), mtInformation, mbOK);
    return;
  }
  for (const TField* field : *dataSet->Fields()) {
    if (!field->Visible()) continue;
    lines->Add(QStringList{field->FieldName(), QString::number(field->DisplayWidth()), field->DisplayLabel(),
                           QStringLiteral("F")}
                   .join(u'\t'));
  }
}

// Copies the settings and handlers into a new form, shows it modally and returns true for OK
// alone. The data set must not be null, and it stays on the record the user reached, so callers
// that need the old position must restore it themselves.
bool ExecuteLookupDialog(TComponent* component, const TdcLookupDlgSettings& settings, TStrings* selected,
                         const QString& initialText, TDataSet* dataSet) {
  const auto form = std::make_unique<TdcLookupDlg>(nullptr);
  form->SetCaption(settings.Caption());
  // Over a stay-on-top window an ordinary form could open behind it, so the style is taken over.
  if (Screen->ActiveForm() && Screen->ActiveForm()->FormStyle() == fsStayOnTop) form->SetFormStyle(fsStayOnTop);
  TdcDBGrid* grid = form->dcDBGrid1;
  // An empty list counts as none: the columns come from the visible fields, and the fields
  // themselves are not rearranged further down.
  if (selected && selected->Count() == 0) selected = nullptr;
  TStringList columns;
  if (selected)
    columns.Assign(selected);
  else
    BuildDefaultSelected(&columns, dataSet);
  grid->SetSelected(&columns);

  form->PictureMaskFromField = settings.PictureMaskFromField();
  form->Component = component;
  if (TStrings* masks = GetPictureMasksList(PictureMaskSource(component, dataSet)); masks && masks->Count() > 0)
    grid->SetPictureMasks(masks);
  if (TStrings* types = GetControlTypeList(ControlTypeSource(component, dataSet)); types && types->Count() > 0)
    grid->SetControlType(types);
  grid->SetUseTFields(settings.UseTFields());
  grid->SetOptions(settings.GridOptions());
  if (settings.GridOptions() & dgMultiSelect)
    grid->SetMultiSelectOptions(TdcMultiSelectOptions(msoAutoUnselect) | msoShiftSelect);
  grid->SetColor(settings.GridColor());
  grid->SetTitleAlignment(settings.GridTitleAlignment());
  // This only stores the pointer. The controls get the data set in DoShow, after OnInitDialog has
  // run.
  form->DataSet = dataSet;
  if (selected && settings.UseTFields()) ApplySelectedToFields(dataSet, selected);

  form->Options = settings.Options();
  form->MaxWidth = settings.MaxWidth();
  form->MaxHeight = settings.MaxHeight();
  form->InitialText = initialText;
  form->dcIncrementalSearch1->SetCharCase(settings.CharCase());
  form->dcIncrementalSearch1->OnPerformCustomSearch = settings.OnPerformCustomSearch;
  grid->SetFixedCols(settings.Options() & opFixFirstColumn ? 1 : 0);
  form->OnUserButton1Click = settings.OnUserButton1Click;
  form->OnUserButton2Click = settings.OnUserButton2Click;
  form->OnInitDialog = settings.OnInitDialog;
  form->OnCloseDialog = settings.OnCloseDialog;
  form->OnSortChange = settings.OnSortChange;
  form->UserButton1->SetCaption(settings.UserButton1Caption());
  form->UserButton2->SetCaption(settings.UserButton2Caption());

  struct DetachOnExit {
    TdcLookupDlg* form;
    // The guard is declared after the form and so is destroyed before it: the controls are
    // detached from the caller's data set while the form still exists, also when ShowModal throws.
    ~DetachOnExit() { form->DataSource1->SetDataSet(nullptr); }
  } detach{form.get()};
  return form->ShowModal() == mrOk;
}
