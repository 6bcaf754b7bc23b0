// TdcDBGrid's cell texts, control copies, check-box cells, memo cells and
// the export events: what a cell shows and exports (memo, rich text, URL
// caption, controls that translate stored values), which control paints its
// copy in a cell, toggling check-box cells with Space or a click, and the
// memo pop-up on memo cells.
#include "controls/edit/date_time_picker.h"
#include "controls/edit/memo_dialog.h"
#include "controls/edit/month_calendar.h"
#include "controls/edit/radio_group.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/foundation/field_lists.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/grid_column.h"
#include "controls/grid/grid_data_link.h"
#include "controls/richedit/db_rich_edit.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/keys.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <optional>

namespace {

// Also stands in for the text when mGridShow is on but reading the memo throws.
const QString kMemoCellText = QStringLiteral("(Memo)");

// Dereferences the field unchecked, so a missing one has to be ruled out first, as GetCellText
// does.
bool IsMemoField(const TField* field) { return field->DataType() == ftMemo || field->DataType() == ftOraClob; }

}  // namespace

// The handler gets accept by reference; with no handler, the value the caller put in stands.
void TdcDBGrid::DoExportField(TField* field, bool& accept) {
  if (OnExportField) OnExportField(this, field, accept);
}

void TdcDBGrid::DoExportSYLKFormat(TField* field, QString& format) {
  if (OnExportSYLKFormat) OnExportSYLKFormat(this, field, format);
}

// A plain name is looked up on the owner or the parent form, depending on ecoSearchOwnerForm. For
// "Frame1.Edit1", Edit1 is looked up inside Frame1 if that is a frame on the root. A found
// component that is no TWinControl gives null, as does a name ending in its dot.
TWinControl* TdcDBGrid::FindCustomControl(const QString& name) const {
  const TComponent* root = (EditControlOptions() & ecoSearchOwnerForm) ? Owner() : GetParentForm(this);
  if (!root || name.isEmpty()) return nullptr;
  const qsizetype dot = name.indexOf(u'.');
  if (dot < 0) return dynamic_cast<TWinControl*>(root->FindComponent(name));
  const QString inner = name.mid(dot + 1);
  if (inner.isEmpty()) return nullptr;
  const TComponent* prefix = root->FindComponent(name.left(dot));
  if (prefix && prefix->InheritsFrom(QStringLiteral("TCustomFrame")))
    return dynamic_cast<TWinControl*>(prefix->FindComponent(inner));
  // A prefix that names no frame on the root is not compared with anything: "Data1.Edit1" then
  // looks for Edit1 in whatever owns the grid's data set.
  const TDataSet* dataSet = DataLink()->DataSet();
  const TComponent* dataOwner = dataSet ? dataSet->Owner() : nullptr;
  return dataOwner ? dynamic_cast<TWinControl*>(dataOwner->FindComponent(inner)) : nullptr;
}

// The first matching case wins, so their order matters: a memo field that is a blob under a
// RichEdit control must reach RichTextCellText before the memo test can catch it.
QString TdcDBGrid::GetCellText(int dataCol) {
  TField* field = Fields(dataCol);
  if (!field) return {};
  const int col = dataCol + IndicatorOffset();
  QString type, parameters;
  GetControlInfo(col, type, parameters);
  const TDataSet* dataSet = field->DataSet();
  if (field->IsBlob() && AnsiSameText(type, QStringLiteral("RichEdit"))) return RichTextCellText(field);
  if (IsMemoField(field)) {
    // Bof and Eof together mean there are no records, so the cell stays blank instead of showing
    // the placeholder. During an insert both may hold although a row exists.
    if (dataSet->Bof() && dataSet->Eof() && dataSet->State() != dsInsert) return {};
    if (!(memoAttributes_ & mGridShow)) return kMemoCellText;
    try {
      return field->AsString();
    } catch (const std::exception&) {
      return kMemoCellText;
    }
  }
  if (AnsiSameText(type, QStringLiteral("URL-Link"))) {
    QString caption, address;
    SplitURLLink(field->AsString(), caption, address);
    return caption;
  }
  // The first parameter names the control. Both casts yield null for a missing control, so such a
  // cell, like an edit without a mapping for the value, ends at the plain DisplayText.
  if (ControlTypeFromName(type) && !(EditControlOptions() & ecoDisableCustomControls)) {
    TWinControl* control = FindCustomControl(parameters.section(u';', 0, 0));
    QString text;
    if (const auto* edit = dynamic_cast<const TdcDBCustomEdit*>(control);
        edit && edit->GetMappedDisplayText(field->AsString(), text))
      return text;
    if (const auto* radio = dynamic_cast<const TdcRadioGroup*>(control))
      return radio->GetCaptionForValue(field->AsString());
  }
  return field->DisplayText();
}

// --- Copies of cell controls ---

TWinControl* TdcDBGrid::CellControlToCopy(int ACol, int ARow) {
  TWinControl* control = GetCellControl(ACol, ARow);
  // Compared after the call, because GetCellControl may only just have created the picker.
  if (!control || control == dateTimePicker_) return nullptr;
  // A rich edit is copied only for a blob field; over other fields the cell gets no control copy.
  if (dynamic_cast<TdcDBRichEdit*>(control)) {
    const TField* field = Fields(ACol - IndicatorOffset());
    if (!field || !field->IsBlob()) return nullptr;
  }
  return control;
}

// A month calendar has no field: its copy shows the row's date.
void TdcDBGrid::PaintCellControlCopy(TWinControl* control, TField* field, const TRect& rect) {
  if (auto* richEdit = dynamic_cast<TdcDBRichEdit*>(control)) return PaintRichTextCopy(richEdit, field, rect);
  auto* calendar = dynamic_cast<TdcMonthCalendar*>(control);
  if (!calendar) return TdcCustomDBGrid::PaintCellControlCopy(control, field, rect);
  const bool dated = dynamic_cast<const TDateTimeField*>(field) && !field->IsNull();
  calendar->SetCopyDate(dated ? std::optional<TDateTime>(field->AsDateTime()) : std::nullopt);
  // The destructor clears the copy date once the base class has painted, even if painting throws,
  // so one row's date doesn't stay in the shared calendar.
  struct CopyDateCleared {
    TdcMonthCalendar* calendar;
    ~CopyDateCleared() { calendar->SetCopyDate(std::nullopt); }
  } cleared{calendar};
  TdcCustomDBGrid::PaintCellControlCopy(control, field, rect);
}

// --- Check-box cells ---

bool TdcDBGrid::ToggleCheckBoxCell(int ACol) {
  // Returns true only if something was toggled, which is KeyDown's signal to swallow the key. The
  // data source and data set are used unchecked further down, so the data link must be active, as
  // KeyDown and ClickCheckBoxCell ensure.
  QString type, parameters;
  GetControlInfo(ACol, type, parameters);
  const int dataCol = ACol - IndicatorOffset();
  TField* field = Fields(dataCol);
  if (!AnsiSameText(type, QStringLiteral("CheckBox")) || !field || field->ReadOnly() ||
      ColumnByIndex(dataCol)->GetReadOnly())
    return false;
  // A calculated field called "selected", in whatever case, stands for the record's selection.
  // Nothing is stored in the data set, so the edit-state checks below don't apply.
  if (field->Calculated() && field->FieldName().toLower() == QStringLiteral("selected")) {
    if (IsCurrentRecordSelected())
      UnselectRecord();
    else
      SelectRecord();
    return true;
  }
  TDataSource* source = DataSource();
  TDataSet* dataSet = source->DataSet();
  const bool editing = dataSet->State() == dsEdit || dataSet->State() == dsInsert;
  // Without AutoEdit the click may not start an edit by itself; the record must already be in edit
  // or insert state.
  if ((!source->AutoEdit() && !editing) || !dataSet->CanModify()) return false;
  if (dataSet->Bof() && dataSet->Eof() && dataSet->State() == dsBrowse && !(KeyOptions() & dgAllowInsert))
    return false;
  if (!editing) dataSet->Edit();
  const QString checkedText = parameters.section(u';', 0, 0);
  // The comparison uses the shown text and ignores case, and whatever differs from the checked
  // text counts as unchecked. With parameters "Yes;No", a cell showing "yes" is set to "No", and
  // an empty one to "Yes".
  const bool checked = AnsiSameText(GetCellText(dataCol), checkedText);
  field->SetText(checked ? parameters.section(u';', 1, 1) : checkedText);
  InvalidateCell(ACol, Row());
  return true;
}

// A writable column is enough even without dgEditing, whereas ReadOnly() blocks both ways. The
// first way doesn't look at the column's own read-only flag; ToggleCheckBoxCell tests that again.
bool TdcDBGrid::CellIsEditable() const {
  const bool gridEditable = (Options() & dgEditing) && !ReadOnly();
  const TdcColumn* column = ColumnByIndex(Col() - IndicatorOffset());
  return gridEditable || (column && !column->IsEmptyColumn() && !column->GetReadOnly() && !ReadOnly());
}

// --- Memo cells ---

void TdcDBGrid::OpenMemoDialog() {
  TField* field = SelectedField();
  if ((memoAttributes_ & mDisableDialog) || !field) return;
  // Declared before the dialog and so destroyed after it: the cell is redrawn and the editor
  // closed on every way out, exceptions included.
  struct CellRedrawn {
    TdcDBGrid* grid;
    ~CellRedrawn() {
      grid->InvalidateCell(grid->Col(), grid->Row());
      grid->SetEditorMode(false);
    }
  } redrawn{this};
  TdcMemoDialog dialog(this);
  dialog.SetDataSource(DataSource());
  dialog.SetDataField(field->FieldName());
  const bool editable = (Options() & dgEditing) && !ReadOnly() && !field->ReadOnly();
  // mViewOnly is added only to what the dialog receives; memoAttributes_ keeps its value for the
  // next cell.
  dialog.SetMemoAttributes(editable ? memoAttributes_ : memoAttributes_ | mViewOnly);
  dialog.SetCaption(field->DisplayLabel().replace(u'~', u' '));
  dialog.SetFont(Font());
  dialog.DlgLeft = -1;
  // Called after the properties are set, so the handler can override them. OnMemoClose later gets
  // true when the dialog was not confirmed.
  if (OnMemoOpen) OnMemoOpen(this, &dialog);
  const bool confirmed = dialog.Execute();
  if (OnMemoClose) OnMemoClose(this, !confirmed);
}

// --- Keys and clicks ---

void TdcDBGrid::KeyDown(Word& key, TShiftState shift) {
  // Alt+Down drops down the showing control of the cell.
  if (key == VK_DOWN && shift == TShiftState(ssAlt) && FocusCellControl()) {
    key = 0;
    // FocusCellControl in the condition has already moved the focus, so the repeated key press
    // reaches the cell's control and not the grid.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
    return;
  }
  // The base handler takes key by reference and may change it; the tests below need the key as it
  // was pressed.
  const Word pressed = key;
  TdcCustomDBGrid::KeyDown(key, shift);
  EraseCellOnDelete(key, shift);
  if (!DataLink()->Active() || shift) return;
  const bool memo = IsMemoCell(Col(), Row());
  if (pressed == VK_SPACE && (memo || CellIsEditable())) {
    if (ToggleCheckBoxCell(Col())) key = 0;
  } else if (pressed == VK_F2 && memo) {
    key = 0;
    OpenMemoDialog();
  } else if (pressed == VK_F2 && FocusCellControl()) {
    key = 0;
  }
}

void TdcDBGrid::DblClick() {
  TdcCustomDBGrid::DblClick();
  if (DataLink()->Active() && IsMemoCell(Col(), Row())) OpenMemoDialog();
}

void TdcDBGrid::ClickCheckBoxCell(TMouseButton button, TShiftState shift, int X, int Y) {
  const TGridCoord cell = MouseCoord(X, Y);
  if (button != mbLeft || cell.Y < TitleRows() || cell.X < IndicatorOffset() || !DataLink()->Active()) return;
  const bool singleClick = EditControlOptions() & ecoCheckboxSingleClick;
  // With ecoCheckboxSingleClick only plain clicks toggle, without it only double clicks. The
  // second press of a double click therefore can't undo the first. The click must also hit the
  // current cell.
  if (singleClick == bool(shift & ssDouble) || cell.X != Col() || cell.Y != Row()) return;
  if (CellIsEditable()) ToggleCheckBoxCell(cell.X);
}
