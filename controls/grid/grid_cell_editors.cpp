// TdcDBGrid's embedded cell controls: the controls a ControlType entry
// names ("field;CustomEdit|Combo|LookupCombo|RichEdit;name;T|F") are
// attached to the grid once, bound to its data source and the entry's
// field, and shown over the current cell while the grid has the focus; a
// date-time column gets the grid's own date picker. F2 or a typed
// character moves the focus into the showing control; leaving the cell
// hides it again, the focus coming back to the grid.
#include "controls/edit/date_time_picker.h"
#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/field_lists.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/expand_button.h"
#include "controls/grid/grid_column.h"
#include "controls/grid/grid_data_link.h"
#include "controls/richedit/db_rich_edit.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/keys.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {


// Cell types the grid paints itself, which the in-place editor never edits.
bool IsPaintedControlType(const QString& type) {
  return AnsiSameText(type, QStringLiteral("CheckBox")) || AnsiSameText(type, QStringLiteral("Bitmap")) ||
         AnsiSameText(type, QStringLiteral("ImageIndex"));
}

void SetIfPublished(TObject* control, const QString& name, TObject* value) {
  if (IsPublishedProp(control, name)) SetObjectProp(control, name, value);
}
void SetIfPublished(TObject* control, const QString& name, const QString& value) {
  if (IsPublishedProp(control, name)) SetStrProp(control, name, value);
}

// A cell control takes the grid's font and loses its border; it takes the
// cell's height rather than one of its own.
void FitIntoGrid(TWinControl* control, TdcDBGrid* grid) {
  if (control->Parent() != grid) control->SetParent(grid);
  control->FreeNotification(grid);
  control->SetFont(grid->Font());
  control->SetAutoSize(false);
  if (control->InheritsFrom(QStringLiteral("TdcDataInspector"))) return;
  if (IsPublishedProp(control, QStringLiteral("BorderStyle")))
    SetEnumProp(control, QStringLiteral("BorderStyle"), QStringLiteral("bsNone"));
}

}  // namespace

// An embedded-editor entry's control; the grid's date picker for a
// date-time column.
TWinControl* TdcDBGrid::GetCellControl(int ACol, int ARow) {
  if ((EditControlOptions() & ecoDisableCustomControls) || ARow < TitleRows() || ACol < IndicatorOffset())
    return nullptr;
  TField* field = Fields(ACol - IndicatorOffset());
  if (!field) return nullptr;
  QString type, parameters;
  GetControlInfo(ACol, type, parameters);
  if (ControlTypeFromName(type)) {
    TWinControl* control = FindCustomControl(parameters.section(u';', 0, 0));
    const TCustomForm* form = control ? GetParentForm(control) : nullptr;
    if (control && !(form && form->InheritsFrom(QStringLiteral("TdcRecordViewForm")))) return control;
  }
  if (!dynamic_cast<TDateTimeField*>(field) || (EditControlOptions() & ecoDisableDateTimePicker)) return nullptr;
  if (!dateTimePicker_) {
    dateTimePicker_ = new TdcDBDateTimePicker(this);
    dateTimePicker_->SetVisible(false);
    if (OnCreateDateTimePicker) OnCreateDateTimePicker(this, dateTimePicker_);
  }
  return dateTimePicker_;
}

bool TdcDBGrid::CellHasCustomControl(int ACol, int ARow) {
  if (ARow < TitleRows() || ACol < IndicatorOffset()) return false;
  QString type, parameters;
  GetControlInfo(ACol, type, parameters);
  return IsPaintedControlType(type) || GetCellControl(ACol, ARow);
}

bool TdcDBGrid::CanShowCellControl() {
  const TdcColumn* column = ColumnByIndex(Col() - IndicatorOffset());
  QString type, parameters;
  GetControlInfo(Col(), type, parameters);
  const bool editable = (Options() & dgEditing) && !ReadOnly();
  return !(EditControlOptions() & ecoDisableCustomControls) && !(Options() & dgRowSelect) && !IsDesigning() &&
         (editable || (column && parameters.section(u';', 1, 1) == QStringLiteral("T")));
}

void TdcDBGrid::AttachCellControls() {
  TDataSet* dataSet = DataLink()->DataSet();
  if (controlsAttached_ || !dataSet || (EditControlOptions() & ecoDisableCustomControls)) return;
  controlsAttached_ = true;
  const TStrings* list = GetControlTypeList(ControlTypeSource(this, dataSet));
  for (int i = 0; list && i < list->Count(); ++i) {
    const QStringList pieces = list->Get(i).split(u';');
    if (pieces.size() < 3 || !ControlTypeFromName(pieces[1])) continue;
    TWinControl* control = FindCustomControl(pieces[2]);
    if (!control) continue;
    control->SetVisible(false);
    FitIntoGrid(control, this);
    SetIfPublished(control, QStringLiteral("DataSource"), DataSource());
    SetIfPublished(control, QStringLiteral("DataField"), pieces[0]);
  }
}

void TdcDBGrid::Notification(TComponent* component, TOperation operation) {
  TdcCustomDBGrid::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == activeCellControl_) activeCellControl_ = nullptr;
  if (component == dateTimePicker_) dateTimePicker_ = nullptr;
  if (component == richTextRenderer_) richTextRenderer_ = nullptr;
}

void TdcDBGrid::RebuildControlInfoCache() {
  TdcCustomDBGrid::RebuildControlInfoCache();
  controlsAttached_ = false;
}

TdcExpandButton* TdcDBGrid::GetActiveExpandButton() const {
  return dynamic_cast<TdcExpandButton*>(activeCellControl_);
}

bool TdcDBGrid::IsExpandButtonExpanded() const {
  const TdcExpandButton* button = GetActiveExpandButton();
  return button && button->Grid() && button->Grid()->Visible();
}

bool TdcDBGrid::IsCellControlFocused() const {
  if (!activeCellControl_) return false;
  if (activeCellControl_->Focused()) return true;
  const TdcExpandButton* button = GetActiveExpandButton();
  return IsExpandButtonExpanded() && OpenExpandButtonHolding(ControlOfWidget(QApplication::focusWidget())) == button;
}

// An expand button shows even in a grid that may not be edited.
void TdcDBGrid::PositionCellControl() {
  TWinControl* control = GetCellControl(Col(), Row());
  if (!control || !(CanShowCellControl() || dynamic_cast<TdcExpandButton*>(control))) return;
  activeCellControl_ = control;
  if (control->Parent() == this) PlaceOverCell(control);
}

void TdcDBGrid::PlaceOverCell(TWinControl* control) {
  const TRect cell = CellRect(Col(), Row());
  if (control->BoundsRect() != cell) control->SetBounds(cell.Left, cell.Top, cell.Width(), cell.Height());
}

// Binds the control of the current cell and places it over the cell; an
// open expand button keeps its place above its child.
void TdcDBGrid::ShowCellControl() {
  showPending_ = false;
  const bool focusInside = Focused() || IsCellControlFocused();
  const TRect cell = CellRect(Col(), Row());
  const bool cellInView = cell.Width() > 0 && cell.Height() > 0;
  TWinControl* control = DataLink()->Active() && focusInside && cellInView ? GetCellControl(Col(), Row()) : nullptr;
  if (control && !CanShowCellControl() && !dynamic_cast<TdcExpandButton*>(control)) control = nullptr;
  if (control != activeCellControl_) HideCellControl();
  activeCellControl_ = control;
  if (!control) return;
  if (control == dateTimePicker_) {
    TField* field = SelectedField();
    dateTimePicker_->SetReadOnly(field->ReadOnly() || ColumnByIndex(Col() - IndicatorOffset())->GetReadOnly());
    dateTimePicker_->SetDataSource(DataSource());
    if (!AnsiSameText(dateTimePicker_->DataField(), field->FieldName()))
      dateTimePicker_->SetDataField(field->FieldName());
  }
  FitIntoGrid(control, this);
  if (!IsExpandButtonExpanded()) PlaceOverCell(control);
  control->SetVisible(true);
  if (EditorMode()) HideEditor();
}

// An open expand button closes its child first.
void TdcDBGrid::HideCellControl() {
  if (TdcExpandButton* button = GetActiveExpandButton(); button && !button->Busy()) button->SetExpanded(false);
  TWinControl* control = activeCellControl_;
  activeCellControl_ = nullptr;
  if (!control || !control->Visible()) return;
  if (control->Focused() && CanFocus()) SetFocus();
  control->SetVisible(false);
}

void TdcDBGrid::Paint() {
  TdcCustomDBGrid::Paint();
  AttachCellControls();
  // Placing a child while the grid paints would paint again from inside.
  if (showPending_) return;
  showPending_ = true;
  QTimer::singleShot(0, Handle(), [this] { ShowCellControl(); });
}

// Focuses the showing control of the current cell; false when none shows.
bool TdcDBGrid::FocusCellControl() {
  TWinControl* control = activeCellControl_;
  if (!control || !control->Visible() || !control->CanFocus()) return false;
  control->SetFocus();
  return true;
}

// Characters typed in a memo cell or a cell with a control go to the
// showing control; without one they are dropped.
void TdcDBGrid::WMChar(TMessage& message) {
  const QChar typed(static_cast<char16_t>(message.WParam));
  const bool typing = typed == QChar(u'\b') || typed >= QChar(u' ');
  const bool editable = (Options() & dgEditing) && !ReadOnly();
  if (!typing || !editable || !DataLink()->Active() ||
      !(IsMemoCell(Col(), Row()) || CellHasCustomControl(Col(), Row()))) {
    TdcCustomDBGrid::WMChar(message);
    return;
  }
  if (!FocusCellControl()) return;
  QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
  QApplication::sendEvent(QApplication::focusWidget(), &event);
}
