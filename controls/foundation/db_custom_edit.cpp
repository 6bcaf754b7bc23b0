// TdcDBCustomEdit: binding to a field, the typing rules, date auto-fill,
// clipboard, focus and commit. Painting and hover live in
// db_custom_edit_paint.cpp.
#include "controls/foundation/db_custom_edit.h"

#include "platform/ui/core/beep.h"
#include "controls/foundation/control_routines.h"
#include "controls/foundation/controller.h"
#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/db_picture.h"
#include "controls/foundation/edit_frame.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/published_access.h"
#include "controls/foundation/string_routines.h"
#include "controls/foundation/text_scan.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/ui/controls/edit_mask.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/grids/custom_grid.h"

#include <QtWidgets/QWidget>

namespace {

// Option bit of the family grid ("Options", read by name).
constexpr qint64 kGridAlwaysShowEditor = qint64(1) << 1;

// Control characters as KeyPress receives them. Ctrl with a letter gives the letter's place in the
// alphabet: V is the 22nd, 0x16, and X the 24th, 0x18.
constexpr QChar kBackspaceKey = u'\b';
constexpr QChar kTab = u'\t';
constexpr QChar kReturnKey = u'\r';
constexpr QChar kEscape = u'\x1b';
constexpr QChar kCtrlV = u'\x16';
constexpr QChar kCtrlX = u'\x18';

// For these types UpdateData rounds the value read through a display format, and typing excludes
// the decimal separator and the exponent.
bool IsIntegerType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}

bool IsFloatType(TFieldType type) {
  return type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}

// The characters a number field takes from the keyboard.
QString NumberChars(TFieldType type) {
  // Characters are judged one by one, not by position, so "1-2" can be typed and is left for the
  // field to judge on commit. The decimal separator is the locale's.
  QString chars = QStringLiteral("+-0123456789");
  if (IsFloatType(type)) chars += QStringLiteral("Ee") + FormatSettings().DecimalSeparator;
  return chars;
}

// Everything from the space (32) up. Backspace, Enter, Escape and the Ctrl letters lie below and
// are named one by one where they matter; a cleared key (0) is not printable either.
bool IsPrintable(QChar key) { return key.unicode() >= 32; }

bool IsDataSetEditing(const TDataSource* source) {
  const TDataSet* dataSet = source ? source->DataSet() : nullptr;
  return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

// Pads to at least two digits: 7 gives "07", 12 stays "12".
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

TdcDBCustomEdit::TdcDBCustomEdit(TComponent* owner)
    : TdcCustomMaskEdit(owner), dataLink_(std::make_unique<TFieldDataLink>()) {
  SetControlStyle(ControlStyle() | csReplicatable);
  // The handlers capture this without owning it, so the destructor has to detach the link before
  // the edit is gone.
  dataLink_->SetControl(this);
  dataLink_->OnDataChange = [this](TObject*) { DataChange(); };
  dataLink_->OnEditingChange = [this](TObject*) { EditingChange(); };
  dataLink_->OnUpdateData = [this](TObject*) { UpdateData(); };
  dataLink_->OnFocusControl = [this](TObject*) {
    // A hidden or disabled edit cannot take the focus, so the request is dropped.
    if (CanFocus()) SetFocus();
  };
  StateFlags() = {false, false, true, false};
}

TdcDBCustomEdit::~TdcDBCustomEdit() {
  // The handlers go before the source does: detaching makes the link report a change, and
  // DataChange would then set text on an edit that is being destroyed.
  dataLink_->OnDataChange = nullptr;
  dataLink_->OnEditingChange = nullptr;
  dataLink_->OnUpdateData = nullptr;
  dataLink_->SetDataSource(nullptr);
}

// --- Binding ---

TDataSource* TdcDBCustomEdit::DataSource() const { return dataLink_->DataSource(); }

void TdcDBCustomEdit::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  if (DataSource()) DataSource()->RemoveFreeNotification(this);
  dataLink_->SetDataSource(value);
  // The source may be freed before the edit. The notification asked for here is what lets
  // Notification drop the pointer in time.
  if (value) value->FreeNotification(this);
  UpdateWindowReadOnly();
}

QString TdcDBCustomEdit::DataField() const { return dataLink_->FieldName(); }

void TdcDBCustomEdit::SetDataField(const QString& value) {
  // Must run before the field name changes, because it compares the limit with the size of the
  // field still bound. Afterwards DataChange can take the limit from the new field.
  if (!IsDesigning()) ResetMaxLength();
  dataLink_->SetFieldName(value);
}

TField* TdcDBCustomEdit::Field() const { return dataLink_->Field(); }

// A field the link may not modify (read-only field or link) never edits.
bool TdcDBCustomEdit::LinkEditing() const {
  return dataLink_->Editing() && dataLink_->CanModify();
}

bool TdcDBCustomEdit::EditLink() {
  // The link is asked to edit only if it may modify, and the state is read again afterwards, so
  // true means that the record really is being edited.
  return dataLink_->CanModify() && dataLink_->Edit() && LinkEditing();
}

void TdcDBCustomEdit::SetTextIfChanged(const QString& text) {
  // Setting the same text again would lose the caret and selection.
  if (text != Text()) SetText(text);
}

bool TdcDBCustomEdit::ReadOnly() const { return dataLink_->ReadOnly(); }

// ReadOnly is kept in the link, while the window has a flag of its own that follows the editing
// state. Switching ReadOnly on with a data set present leaves the window's flag alone here, and
// during loading it is left to Loaded.
void TdcDBCustomEdit::SetReadOnly(bool value) {
  dataLink_->SetReadOnly(value);
  if (!(value && dataLink_->DataSet()) && !IsLoading()) SetWindowReadOnly(value);
}

void TdcDBCustomEdit::SetPicture(TdcDBPicture* value) {
  TdcCustomMaskEdit::SetPicture(value);
  TField* field = Field();
  // The base has taken the new picture by now, so PictureMaskInUse answers for it. A picture in
  // use displaces the field's standard edit mask, so that the two do not both act on the same
  // keys.
  SetEditMask(PictureMaskInUse() || !field ? QString() : field->EditMask());
  TdcDBPicture* picture = Picture();
  // When the mask comes from the data set, a non-empty mask is set there explicitly; an empty one
  // does not wipe out the mask already in place.
  if (picture->PictureMaskFromDataSetActive() && !value->PictureMask().isEmpty())
    picture->SetPictureMask(value->PictureMask());
}

// Forms are built in code, without a loading step: the window is editable
// while unbound and not ReadOnly, and follows the link's editing state once bound.
void TdcDBCustomEdit::UpdateWindowReadOnly() {
  SetWindowReadOnly(DataSource() ? !LinkEditing() : ReadOnly());
}

// Qt turns the input method off in a read-only window, but a bound edit's
// window is read-only while the record is browsed and only the first key
// puts the record into edit mode. So the input method stays on while typing
// could edit: a committed Chinese phrase then reaches KeyPress like typed keys.
void TdcDBCustomEdit::SetWindowReadOnly(bool value) {
  // Qualified on purpose: this class's own SetReadOnly changes the link's flag, not the window's.
  TCustomEdit::SetReadOnly(value);
  UpdateInputMethod();
}

void TdcDBCustomEdit::UpdateInputMethod() {
  // Without a window there is no widget to set the attribute on. CMEnter calls again when the edit
  // gets the focus.
  if (!HandleAllocated()) return;
  const TField* field = Field();
  // Judged by the ReadOnly settings of link and field, not by the window's flag, which is also on
  // while a record is merely browsed.
  const bool canType = IsTextEditable() && !ReadOnly() && !(field && field->ReadOnly());
  Handle()->setAttribute(Qt::WA_InputMethodEnabled, canType);
}

void TdcDBCustomEdit::Loaded() {
  TdcCustomMaskEdit::Loaded();
  ResetMaxLength();
  // SetReadOnly skips the window during loading, so an unbound editable edit becomes writable
  // here.
  if (!DataSource() && !ReadOnly()) SetWindowReadOnly(false);
}

// A limit equal to the string field's Size is taken as one that DataChange copied, and is dropped.
// With a field of size 20, a MaxLength of 20 becomes 0 while a limit of 10, set by hand, stays.
void TdcDBCustomEdit::ResetMaxLength() {
  const TField* field = Field();
  if (MaxLength() > 0 && field && field->DataType() == ftString && field->Size() == MaxLength())
    SetMaxLength(0);
}

void TdcDBCustomEdit::Notification(TComponent* component, TOperation operation) {
  TdcCustomMaskEdit::Notification(component, operation);
  // The source is being freed. Going through SetDataSource also puts the window back under the
  // rule for unbound edits.
  if (operation == opRemove && dataLink_ && component == DataSource()) SetDataSource(nullptr);
}

// A data inspector forces left alignment whatever the field says; the unbound setting counts only
// when there is no field.
TAlignment TdcDBCustomEdit::EffectiveAlignment() const {
  if (ParentIsDataInspector(this)) return taLeftJustify;
  if (const TField* field = Field()) return field->Alignment();
  return unboundAlignment_;
}

void TdcDBCustomEdit::SetUnboundAlignment(TAlignment value) {
  unboundAlignment_ = value;
  Invalidate();
}

void TdcDBCustomEdit::SetEditAlignment(TdcEditAlignment value) {
  editAlignment_ = value;
  SetEditRect();
}

// A bound field's type overrides UnboundDataType. A date-and-time field is not a date edit, which
// is what lets AutoFillDateTime go on to the time after the date.
bool TdcDBCustomEdit::IsDateEdit() const {
  const TField* field = Field();
  return field ? field->DataType() == ftDate : unboundDataType_ == dcEdtDate;
}

bool TdcDBCustomEdit::IsTimeEdit() const {
  const TField* field = Field();
  return field ? field->DataType() == ftTime : unboundDataType_ == dcEdtTime;
}

bool TdcDBCustomEdit::IsDateTimeEdit() const {
  if (const TField* field = Field()) {
    const TFieldType type = field->DataType();
    return type == ftDate || type == ftTime || type == ftDateTime;
  }
  return unboundDataType_ != dcDefault;
}

// --- Link notifications ---

void TdcDBCustomEdit::DataChange() {
  // Brings the field's state into the edit: alignment first, then mask and length limit, and the
  // text last. The link calls it when the record or field changes, and also on the Reset calls
  // made by Reset and SetFocusedFlag.
  TField* field = Field();
  if (!field) {
    fieldAlignment_ = taLeftJustify;
    SetEditMask(QString());
    SetTextIfChanged(IsDesigning() ? Name() : QString());
    return;
  }
  if (field->Alignment() != fieldAlignment_) {
    // Emptying the text makes the assignment at the end a real one: SetTextIfChanged would skip an
    // equal text, and the new alignment would not be applied to it.
    SetTextIfChanged(QString());
    fieldAlignment_ = field->Alignment();
  }
  if (!PictureMaskInUse()) SetEditMask(field->EditMask());
  // A MaxLength of 0 means no limit has been set, so the field's size is used; a limit already
  // there is kept.
  if (!IsDesigning() && (field->DataType() == ftString || field->DataType() == ftWideString) && MaxLength() == 0)
    SetMaxLength(field->Size());
  // With the focus and a modifiable field the edit shows the text meant for editing, otherwise the
  // formatted display text. Memos show their full string in both cases.
  const bool editing = (focused_ || IsMemoField()) && dataLink_->CanModify();
  if (IsMemoField())
    SetTextIfChanged(field->AsString());
  else
    SetTextIfChanged(editing ? field->Text() : field->DisplayText());
}

void TdcDBCustomEdit::EditingChange() {
  // EditLink comes here through the link, so the window is already writable when KeyPress makes
  // its last read-only check and lets the typed character through.
  SetWindowReadOnly(!LinkEditing());
}

// Writes the text to the field when the link asks for it, as CommitEdit makes it do. The mask is
// checked first, even for unmodified text, and a refusal leaves by exception. Only modified text
// is then stored, by the first conversion that fits: memo, empty, date, blank mask, formatted
// number, plain text.
void TdcDBCustomEdit::UpdateData() {
  if (TCustomEdit::ReadOnly()) return;
  TField* field = Field();
  if (!Picture()->PictureMask().isEmpty()) {
    if (!PassesPicture(Text())) {
      // A data set with its own handler decides about the text (raising
      // refuses it); otherwise the mask error is reported.
      if (const TdcInvalidValueEvent handler = GetOnInvalidValue(field->DataSet()))
        handler(field->DataSet(), field);
      else
        ReportMaskError(field);
    }
  } else if (!IsMaskedTextEmpty()) {
    // Runs only when something was typed into the mask, so an untouched masked edit can be left
    // without an error.
    ValidateEdit();
  }
  if (!Modified()) return;
  const QString stored = GetStoredText();
  if (IsMemoField()) {
    field->SetAsString(stored);
    return;
  }
  // Calculated and lookup fields do not bring the link into edit mode, so they are let through
  // without it.
  if (!LinkEditing() && !IsCalcOrLookupField(field)) return;
  if (stored.isEmpty()) {
    field->SetText(QString());  // a field that is not a string becomes null
    return;
  }
  const TFieldType type = field->DataType();
  TDateTime date = 0;
  if ((type == ftDate || type == ftTime || type == ftDateTime) && IsValidDateText(Text()) &&
      ScanLeadingDate(Text(), date)) {
    field->SetAsDateTime(date);  // wholly a date: no time of day
    return;
  }
  // Without this a masked edit left blank would store the mask's literals, such as the brackets of
  // a phone number, instead of null.
  if (IsMaskedTextEmpty()) {
    field->Clear();
    return;
  }
  double value = 0;
  // Reads the number back through its display format, so that a text with the format's own
  // decoration is understood. With no format the plain text goes to the field.
  if ((IsIntegerType(type) || IsFloatType(type)) && !GetDisplayFormat().isEmpty() &&
      DisplayTextToFloat(Text(), value, GetDisplayFormat())) {
    if (IsFloatType(type))
      field->SetAsFloat(value);
    else
      field->SetAsInteger(static_cast<int>(Round(value)));
    return;
  }
  // A text the display format cannot read back goes to the field, which
  // reports it, rather than being dropped.
  field->SetText(stored);
}

// A standard edit mask holding nothing but its literals and blanks.
bool TdcDBCustomEdit::IsMaskedTextEmpty() {
  // A picture in use replaces the standard mask, and a stored literal template counts as content,
  // so neither case is treated as blank.
  if (MaskStoreLiteralTemplate() || PictureMaskInUse() || !IsMasked()) return false;
  QString input = TEditMask(EditMask()).StripEditText(EditText());
  TrimRightCharSet(input, QStringLiteral(" "));
  return input.isEmpty();
}

// --- Hooks ---

QString TdcDBCustomEdit::GetDisplayFormat() const {
  // The edit's own format wins over the field's. Other field types get an empty format, which
  // makes UpdateData skip the formatted-number step.
  if (!displayFormat_.isEmpty()) return displayFormat_;
  const TField* field = Field();
  if (field && (IsIntegerType(field->DataType()) || IsFloatType(field->DataType())))
    return field->DisplayFormat();
  return QString();
}

void TdcDBCustomEdit::SetDisplayFormat(const QString& format) { displayFormat_ = format; }

// With AutoEdit off, typing must not start an edit by itself. Once the data set is in edit or
// insert state nothing is blocked, and an unbound edit is not blocked either.
bool TdcDBCustomEdit::DataSourceBlocksEditing() const {
  const TDataSource* source = DataSource();
  return source && !source->AutoEdit() && !IsDataSetEditing(source);
}

// These blobs hold text: they are loaded and stored as strings, and they keep the navigation keys
// inside a grid cell until the whole text is selected.
bool TdcDBCustomEdit::IsMemoField() const {
  const TField* field = Field();
  if (!field || !field->IsBlob()) return false;
  const TFieldType type = field->DataType();
  return type == ftMemo || type == ftOraBlob || type == ftOraClob;
}

void TdcDBCustomEdit::GetEditRect(TRect& rect) const {
  rect = ClientRect();
  // The button's width comes off the right, and one more pixel when the frame is on: a client area
  // 100 wide with a button of 17 leaves 83, or 82 with a frame.
  if (GetButtonWidth() > 0 && GetShowButton())
    rect.Right -= GetButtonWidth() + (Frame()->Enabled() ? 1 : 0);
}

QString TdcDBCustomEdit::GetStoredText() const { return Text(); }

void TdcDBCustomEdit::ReportMaskError(TField* field) {
  GlobalIntl()->DoValidationErrorUsingMask(this, field);
}

// False means the text has no mapping, so KeyPress applies its check for number fields.
bool TdcDBCustomEdit::GetMappedDisplayText(const QString& /*value*/, QString& /*text*/) const { return false; }

void TdcDBCustomEdit::EnterEditMode() {
  if (!DataSourceBlocksEditing()) EditLink();
}

// --- Editing state ---

bool TdcDBCustomEdit::EditCanModify() {
  TField* field = Field();
  if (!field) return true;
  if (EditLink()) return true;
  // The link refuses calculated and lookup fields, yet they may be changed when the field, the
  // data set and the edit all allow it.
  return IsCalcOrLookupField(field) && !field->ReadOnly() && field->DataSet()->CanModify() && !ReadOnly();
}

// Undoes the typing: a bound edit is reloaded through the link, an unbound one gets back the text
// that SetFocusedFlag saved on entry.
void TdcDBCustomEdit::Reset() {
  if (Field())
    dataLink_->Reset();
  else
    SetText(savedText_);
  SelectAll();
  // Has to follow the text assignment, because Change marks an unbound edit as modified each time
  // its text is set.
  MarkModified(false);
  if (OnCheckValue) PassesPicture(Text());
}

// There are two flags: the edit's own, and the link's, which makes a later UpdateRecord write the
// text. The link is told only outside browse state, so callers start the edit first. Setting the
// flag is ignored for a read-only field or link; clearing touches the edit's own flag alone.
void TdcDBCustomEdit::MarkModified(bool value) {
  if (value) {
    const TField* field = Field();
    if ((field && field->ReadOnly()) || dataLink_->ReadOnly()) return;
    const TDataSet* dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
    if (dataSet && dataSet->State() != dsBrowse) dataLink_->Modified();
  }
  SetModified(value);
}

// Separates typing from loading. A bound edit also gets its text from DataChange while the record
// is browsed, and that must not count as a modification. Text set by the picture logic sets the
// edit's flag without telling the link.
void TdcDBCustomEdit::Change() {
  if (!IsLoading()) {
    if (!Field())
      MarkModified(true);
    else if (TextSetByPicture())
      SetModified(true);
    else if (IsDataSetEditing(DataSource()))
      MarkModified(true);
  }
  TdcCustomMaskEdit::Change();
}

void TdcDBCustomEdit::CommitEdit() {
  const bool wasModified = Modified();
  try {
    dataLink_->UpdateRecord();
  } catch (...) {
    SelectAll();
    if (CanFocus()) SetFocus();
    // Restored last, since the steps above may have changed it. With the flag lost, the next
    // commit would stop at UpdateData's Modified test and drop the text.
    SetModified(wasModified);
    throw;
  }
}

// --- Focus ---

void TdcDBCustomEdit::SetFocusedFlag(bool value) {
  // Repeated calls must do nothing: the reset below reloads the text from the field and would
  // discard what has been typed. For the same reason CMExit commits before it clears the flag.
  if (value == focused_) return;
  focused_ = value;
  if (EffectiveAlignment() != taLeftJustify && !IsMasked()) Invalidate();
  if (Field())
    dataLink_->Reset();  // edit text while focused, display text otherwise
  else if (value)
    savedText_ = Text();
}

void TdcDBCustomEdit::DoEnter() {
  TdcCustomMaskEdit::DoEnter();
  // Called for its effect: it refreshes the picture settings from the data set before any key is
  // checked against them.
  Picture();
  if (InheritsFromName(Parent(), QStringLiteral("TdcDBGrid"))) SelectAll();
  // From here on the flag of an unbound edit tells whether it was changed during this visit.
  if (!Field()) SetModified(false);
}

void TdcDBCustomEdit::CMEnter(TMessage& message) {
  SetEditRect();
  SetFocusedFlag(true);
  // After a mouse click the caret stays where the user clicked.
  if (AutoSelect() && !(ControlState() & csLButtonDown)) SelectAll();
  TdcCustomMaskEdit::CMEnter(message);
  UpdateInputMethod();
  TdcEditFrame* frame = Frame();
  // A transparent edit becomes opaque while it has the focus; CMExit switches the transparency on
  // again.
  if (frame->Transparent() && frame->IsActive()) frame->SetUseTransparentWindowStyle(false);
  if (!IsTextEditable() || frame->Enabled()) Invalidate();
}

void TdcDBCustomEdit::CMExit(TMessage&) {
  // Comes first and may throw. Then neither DoExit nor the switch to display text runs, and
  // CommitEdit has already taken the focus back.
  CommitEdit();
  DoExit();
  // A refused exit leaves the flag on, so the edit keeps its editing text and is not reloaded.
  if (!ExitRefused()) {
    SetFocusedFlag(false);
    SetSelStart(0);
  }
  TdcEditFrame* frame = Frame();
  if (frame->Transparent() && frame->IsActive()) frame->SetUseTransparentWindowStyle(true);
  if (!IsTextEditable() || frame->Enabled()) {
    Invalidate();
    RefreshTransparentControl(this);
  }
}

// --- Keys ---

bool TdcDBCustomEdit::HandKeyToGrid(Word& key, TShiftState shift) {
  TWinControl* grid = Parent();
  // A memo needs the arrow keys for its own lines, so it gives them up only while its whole text
  // is selected.
  if (IsMemoField() && SelLength() != Text().size()) return false;
  const bool familyGrid = InheritsFromName(grid, QStringLiteral("TdcDBGrid")) &&
                          (GetOrdPropByName(grid, QStringLiteral("Options")) & kGridAlwaysShowEditor);
  const bool inspector = ParentIsDataInspector(this);
  const bool ctrl = shift & ssCtrl;
  const int length = static_cast<int>(Text().size());
  const bool whole = SelLength() == length;
  // A masked edit keeps one character selected as its caret, so a selection of one at position 0
  // still counts as the start.
  const bool atStart = SelStart() == 0 && (SelLength() == 0 || whole || (IsMasked() && SelLength() == 1));
  // For "abc" a caret after the c (3 + 0 = 3) is at the end, and a caret at 2 is not. A fully
  // selected text is at both start and end, so either arrow key leaves the cell.
  const bool atEnd = SelStart() + SelLength() == length && (SelLength() == 0 || whole);
  const bool editable = IsTextEditable();
  bool toGrid = false;
  switch (key) {
    // The first Escape on a changed text stays here and undoes it through Reset; with the text
    // unmodified, the next one goes to the grid.
    case VK_ESCAPE: toGrid = !Modified(); break;
    case VK_PRIOR: case VK_NEXT: case VK_UP: case VK_DOWN: toGrid = !(shift & ssAlt); break;
    case VK_HOME: case VK_LEFT:
      // A cell that cannot be typed in gives the key up at once. In a data inspector Left stays in
      // the edit while Home may still go.
      toGrid = !editable || ((key == VK_HOME || !inspector) && familyGrid && (ctrl || atStart));
      break;
    case VK_END: case VK_RIGHT:
      toGrid = !editable || ((key == VK_END || !inspector) && familyGrid && (ctrl || atEnd));
      break;
    // Shift+Insert is a paste and stays in the edit; a plain Insert is the grid's.
    case VK_INSERT: toGrid = !(shift & ssShift); break;
    case VK_DELETE: toGrid = ctrl; break;
    case VK_F2:
      // The handler may take the key by clearing it. Otherwise F2 moves the caret behind the
      // selection, ending the select-all state so that the arrow keys work within the text.
      if (grid->OnKeyDown) grid->OnKeyDown(grid, key, shift);
      if (key == VK_F2 && editable) SetSelStart(SelStart() + SelLength());
      key = 0;
      return true;
    default: break;
  }
  if (toGrid) {
    // The grid gets the focus before the key, so that it handles the key as its own. The key is
    // cleared only after it has been passed on.
    grid->SetFocus();
    grid->Perform(WM_KEYDOWN, key, ShiftStateToKeyData(shift));
    key = 0;
    return true;
  }
  const bool offered = (key != VK_RETURN && key != VK_TAB) || Screen->ActiveControl() == this;
  if (grid->OnKeyDown && offered) grid->OnKeyDown(grid, key, shift);
  return key == 0;
}

void TdcDBCustomEdit::KeyDown(Word& key, TShiftState shift) {
  if (ParentIsGrid(this) && HandKeyToGrid(key, shift)) return;
  TdcCustomMaskEdit::KeyDown(key, shift);
  // Delete and Shift+Insert change the text without going through the typing rules of KeyPress, so
  // the record or window is made writable here.
  if (key == VK_DELETE || (key == VK_INSERT && (shift & ssShift))) {
    if (DataSource()) {
      if (DataSourceBlocksEditing()) {
        key = 0;
        return;
      }
      // The edit starts before the mark, because MarkModified tells the link only when the data
      // set has left browse state.
      EditLink();
      MarkModified(true);
    } else if (!ReadOnly()) {
      SetWindowReadOnly(false);
    }
  }
  // The clipboard keys take the family's paste and cut (picture, edit mode).
  if (shift == TShiftState(ssShift) && (key == VK_INSERT || key == VK_DELETE)) {
    // Dispatch turns these messages into Paste and Cut. Clearing the key keeps the platform from
    // doing the same a second time.
    Perform(key == VK_INSERT ? WM_PASTE : WM_CUT);
    key = 0;
  }
}

// Typing rule 3: the record (or the window) is made writable for the key;
// false drops the key.
bool TdcDBCustomEdit::MakeWritableForKey() {
  if (DataSourceBlocksEditing()) return false;
  TField* field = Field();
  if (!DataSource()) {
    if (!ReadOnly()) SetWindowReadOnly(false);
  } else if (field && IsCalcOrLookupField(field) && !ReadOnly()) {
    // True without making anything writable: the key still reaches the handlers, and KeyPress
    // drops a printable one at its end because the window is read-only.
    if (field->ReadOnly() || !field->DataSet()->CanModify()) return true;
    // The data set is put into edit mode directly, since the link does not edit such a field.
    field->DataSet()->Edit();
    SetWindowReadOnly(false);
  }
  return true;
}

// Number fields take only the characters of a number.
bool TdcDBCustomEdit::NumericKeyRefused(QChar key) const {
  const TField* field = Field();
  // Control characters pass, so Backspace and the clipboard keys keep working in number fields.
  if (!field || !IsPrintable(key)) return false;
  const TFieldType type = field->DataType();
  return (IsIntegerType(type) || IsFloatType(type)) && !NumberChars(type).contains(key);
}

// Takes a typed character through the rules in a fixed order: the grid's handler, making the
// record writable, date auto-fill, picture or edit mask, the number check, then edit mode and the
// special keys. A step refuses or uses up a key by clearing it. What is left in key at the end is
// what the window inserts.
void TdcDBCustomEdit::KeyPress(QChar& key) {
  if (ParentIsGrid(this)) {
    TWinControl* grid = Parent();
    if (grid->OnKeyPress) grid->OnKeyPress(grid, key);
    if (key.isNull()) return;
  }
  if (key == kTab) {
    key = QChar();
    return;
  }
  if (IsPrintable(key) || key == kBackspaceKey || (key == kReturnKey && WantReturns())) {
    if (!MakeWritableForKey()) {
      key = QChar();
      return;
    }
  }
  // With a picture that fills in by itself, Space belongs to the picture and the date is not
  // filled here.
  if (key == u' ' && autoFillDate_ && !(PictureMaskInUse() && Picture()->AutoFill())) {
    EnterEditMode();
    // A negative key state means that Ctrl is held down, and Ctrl+Space is then typed as a plain
    // space. The edit mode entered above is needed because AutoFillDateTime declines a read-only
    // window.
    if (GetKeyState(VK_CONTROL) >= 0 && AutoFillDateTime()) {
      if (OnCheckValue) PassesPicture(Text());
      key = QChar();
      return;
    }
  }
  const QChar typed = key;
  const bool masked = IsMasked();
  TdcCustomMaskEdit::KeyPress(key);
  if (KeyConsumed()) MarkModified(true);
  bool dropAtEnd = false;
  // The base has put the character in and cleared the key. Without restoring it the edit would
  // skip EditLink and MarkModified below; dropAtEnd clears it again so that it is not inserted
  // twice.
  if (masked && key.isNull() && !KeyConsumed()) {
    key = typed;  // the standard mask took it; the rules below still see it
    dropAtEnd = true;
  }
  if (key.isNull()) return;
  QString mapped;
  // A control that shows mapped text may need letters in a number field, so the number check
  // applies only to unmapped text.
  if (!GetMappedDisplayText(Text(), mapped) && NumericKeyRefused(key)) {
    MessageBeep();
    key = QChar();
    return;
  }
  const bool familyGrid = InheritsFromName(Parent(), QStringLiteral("TdcCustomDBGrid"));
  if (IsPrintable(key) || key == kBackspaceKey || key == kCtrlV || key == kCtrlX) {
    EditLink();
    MarkModified(true);
    if (!IsTextEditable()) key = QChar();
  } else if (key == kReturnKey) {
    if (WantReturns()) {
      EditLink();
      MarkModified(true);
    } else if (familyGrid) {
      key = QChar();
    }
  } else if (key == kEscape) {
    Reset();
    Invalidate();
    key = QChar();
    if (familyGrid) Parent()->SetFocus();
  }
  if (key == kCtrlV || key == kCtrlX) {
    // Sent as messages so that keyboard and menu share one path through Dispatch. The key is
    // cleared to prevent a second paste or cut.
    Perform(key == kCtrlV ? WM_PASTE : WM_CUT);
    key = QChar();
  }
  // What the window would refuse is dropped here: an input method's text
  // reaches a read-only window all the same.
  if (IsPrintable(key) && TCustomEdit::ReadOnly()) key = QChar();
  if (dropAtEnd) key = QChar();
}

void TdcDBCustomEdit::CNKeyDown(TMessage& message) {
  if (IsDesigning()) return TdcCustomMaskEdit::CNKeyDown(message);
  const Word key = static_cast<Word>(message.WParam);
  const TShiftState shift = KeyDataToShiftState(message.LParam);
  // Returning without the base call keeps Enter from going to the form, and a result of 0 lets it
  // continue to the edit as an ordinary key. Ctrl+Enter is not kept.
  if (key == VK_RETURN && WantReturns() && !(shift & ssCtrl)) {
    message.Result = 0;
    return;
  }
  if (ParentIsGrid(this)) {
    auto* grid = dynamic_cast<TCustomGrid*>(Parent());
    const bool gridTabs = grid && (grid->Options() & goTabs);
    if (key == VK_RETURN || (key == VK_TAB && gridTabs)) {
      Parent()->SetFocus();
      // The grid may refuse the focus, for instance when leaving the edit fails; then the key is
      // not sent on. It counts as handled in both cases.
      if (Parent()->Focused()) Parent()->Perform(WM_KEYDOWN, key, message.LParam);
      message.Result = 1;
      return;
    }
  }
  TdcCustomMaskEdit::CNKeyDown(message);
}

// Space in a date or time edit fills in the next part of now.
bool TdcDBCustomEdit::AutoFillDateTime() {
  const QString text = Text();
  // An empty text also counts as fully selected (0 = 0), so filling starts with the first part of
  // the date. Otherwise the caret must be at the very end.
  const bool allSelected = SelLength() == text.size();
  if (TCustomEdit::ReadOnly() || !IsDateTimeEdit() || !(SelStart() == text.size() || allSelected))
    return false;
  if (ReadOnly()) {
    MessageBeep();
    return true;
  }
  if (DataSourceBlocksEditing()) return true;
  EditLink();
  const TFormatSettings& settings = FormatSettings();
  const QChar dateSep = settings.DateSeparator;
  const QChar timeSep = settings.TimeSeparator;
  QString t = allSelected ? QString() : text;
  const auto finish = [this, &t] {
    SetText(t);
    SetSelStart(static_cast<int>(t.size()));
    MarkModified(true);
    return true;
  };
  const int dateSeps = CountChar(t, dateSep);
  // Complete means two separators with something after them, not a valid date: "05/03/" is not
  // complete, "05/03/2" is.
  const bool dateComplete = dateSeps >= 2 && !t.endsWith(dateSep);
  TdcDateTimePart part;
  if (IsTimeEdit()) {
    part = TimePartAtCaret(SelStart(), t);
  } else if (allSelected) {
    const TdcDateOrder order = GetDateOrder(settings.ShortDateFormat);
    part = order == doDMY ? dtpDay : order == doYMD ? dtpYear : dtpMonth;
  } else if (!dateComplete && !t.endsWith(dateSep)) {
    // A part typed by hand without its separator gets just the separator on this press: "05"
    // becomes "05/".
    t += dateSep;
    return finish();
  } else {
    part = DateTimePartAtCaret(SelStart(), t, false);
  }
  // Relies on the date parts coming before the time parts in TdcDateTimePart: once the date is
  // complete, a date part turns into the hour.
  if ((dateComplete || IsTimeEdit()) && part <= dtpYear) part = dtpHour;

  int year, month, day, hour, minute, second, msec;
  DecodeDateTime(Now(), year, month, day, hour, minute, second, msec);
  const QString format = settings.ShortDateFormat.toLower();
  if (part <= dtpYear) {
    // The short date format decides on the leading zero: day 5 gives "05" for dd and "5" for d.
    if (part == dtpDay) t += format.contains(QStringLiteral("dd")) ? TwoDigits(day) : QString::number(day);
    if (part == dtpMonth) t += format.contains(QStringLiteral("mm")) ? TwoDigits(month) : QString::number(month);
    if (part == dtpYear)
      t += settings.ShortDateFormat.contains(QStringLiteral("yyyy")) ? QString::number(year)
                                                                     : TwoDigits(year % 100);
    // Stops at two separators, so the third part ends the date without one.
    if (!t.endsWith(dateSep) && CountChar(t, dateSep) < 2) t += dateSep;
    return finish();
  }
  if (IsDateEdit()) return finish();
  const QString am = settings.TimeAMString;
  const QString pm = settings.TimePMString;
  const auto containsMark = [&t](const QString& mark) {
    // The first letter is enough, in either case, so a time typed as "2:07p" already counts as
    // marked.
    return !mark.isEmpty() && t.contains(mark[0], Qt::CaseInsensitive);
  };
  const bool timeComplete = CountChar(t, timeSep) >= 2 && !t.endsWith(timeSep);
  // With AM/PM marks in the locale, a time is finished once it carries a mark; otherwise once
  // something follows the second separator. A finished text is not extended.
  const bool marked = am.isEmpty() ? timeComplete : containsMark(am) || containsMark(pm);
  if (marked) return finish();
  if (timeComplete && part == dtpSecond) part = dtpAMPM;
  switch (part) {
    case dtpHour:
      // The press after a complete date adds just the space; the hour comes with the next one.
      if (!IsTimeEdit() && !t.endsWith(u' ')) {
        t += u' ';
        break;
      }
      // On a twelve-hour clock 0 and 12 both give 12, and 14 gives 2.
      t += QString::number(am.isEmpty() ? hour : (hour % 12 == 0 ? 12 : hour % 12)) + timeSep;
      break;
    case dtpMinute:
      if (!t.endsWith(timeSep)) {
        t += timeSep;
        break;
      }
      t += TwoDigits(minute) + timeSep;
      break;
    case dtpSecond:
      t += TwoDigits(second);
      break;
    default:
      if (!t.endsWith(u' ')) t += u' ';
      t += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
      break;
  }
  return finish();
}

// --- Clipboard and messages ---

void TdcDBCustomEdit::Paste() {
  if (!DataSource()) {
    if (ReadOnly()) return;
    SetWindowReadOnly(false);
  }
  if (DataSourceBlocksEditing()) return;
  EnterEditMode();
  // Caret and length are taken before the paste, for restoring the caret if the picture's new text
  // sends it to 0. Pasting two characters at position 2 of a text of 4 gives 2 + 6 - 4 = 4, just
  // behind them.
  const int caret = SelStart();
  const int length = static_cast<int>(Text().size());
  PasteFromClipboard();
  MarkModified(true);
  // Pasted characters bypass KeyPress, so the picture is run over the whole text afterwards.
  ApplyPictureToText();
  if (SelStart() == 0) SetSelStart(caret + static_cast<int>(Text().size()) - length);
  if (OnCheckValue) PassesPicture(Text());
}

void TdcDBCustomEdit::Cut() {
  if (DataSourceBlocksEditing()) return;
  // Comes before the text changes, so that MarkModified finds the data set editing and marks the
  // link as well.
  EnterEditMode();
  CutToClipboard();
  MarkModified(true);
  if (OnCheckValue) PassesPicture(Text());
}

void TdcDBCustomEdit::ClearSelection() {
  if (DataSourceBlocksEditing()) return;
  EnterEditMode();
  TCustomEdit::ClearSelection();
  MarkModified(true);
}

void TdcDBCustomEdit::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_PASTE: Paste(); break;
    case WM_CUT: Cut(); break;
    case WM_CLEAR: ClearSelection(); break;
    // Hands out the link's bare pointer; the edit still owns it, so it is valid only as long as
    // the edit lives.
    case CM_GETDATALINK: message.Result = reinterpret_cast<LRESULT>(dataLink_.get()); break;
    default: TdcCustomMaskEdit::Dispatch(message); break;
  }
}

TdcDBEdit::TdcDBEdit(TComponent* owner) : TdcDBCustomEdit(owner) {}

namespace {

// Initialising this constant registers the classes at program start. The published names are what
// access by name looks up: GetComponentDataSource, for example, finds an edit's source under
// "DataSource", so renaming one here breaks such readers without a compile error.
const bool db_custom_edit_registered = [] {
  const TTypeInfo* dataType = RegisterEnumType(QStringLiteral("TdcEditDataType"),
                                               {"dcDefault", "dcEdtDate", "dcEdtTime", "dcEdtDateTime"});
  const TTypeInfo* editAlignment =
      RegisterEnumType(QStringLiteral("TdcEditAlignment"), {"eaLeftAlignEditing", "eaRightAlignEditing"});
  const TTypeInfo* alignment =
      RegisterEnumType(QStringLiteral("TAlignment"), {"taLeftJustify", "taRightJustify", "taCenter"});
  const TTypeInfo* charCase = RegisterEnumType(QStringLiteral("TEditCharCase"), {"ecNormal", "ecUpperCase", "ecLowerCase"});
  const TTypeInfo* borderStyle = RegisterEnumType(
      QStringLiteral("TFormBorderStyle"),
      {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
  const TTypeInfo* color = RegisterAliasType(QStringLiteral("TColor"), tkInteger);
  using M = TdcCustomMaskEdit;
  RegisterClassInfo<M, TCustomMaskEdit>(QStringLiteral("TdcCustomMaskEdit"));
  PublishEvent(ClassInfoOf<M>(), QStringLiteral("OnCheckValue"), &M::OnCheckValue);
  // What every edit of the family publishes.
  using D = TdcDBCustomEdit;
  RegisterClassInfo<D, M>(QStringLiteral("TdcDBCustomEdit"))
      .Property(QStringLiteral("Controller"), &D::Controller, &D::SetController)
      .Property(QStringLiteral("DataField"), &D::DataField, &D::SetDataField)
      .Property(QStringLiteral("DataSource"), &D::DataSource, &D::SetDataSource)
      .Property(QStringLiteral("Frame"), &D::Frame, &D::SetFrame)
      .Property(QStringLiteral("Picture"), [](D* e) { return e->Picture(); },
                [](D* e, TdcDBPicture* p) { e->SetPicture(p); })
      .Property(QStringLiteral("ReadOnly"), &D::ReadOnly, &D::SetReadOnly, false);
  using E = TdcDBEdit;
  RegisterClassInfo<E, D>(QStringLiteral("TdcDBEdit"))
      .Property(QStringLiteral("AutoFillDate"), &E::AutoFillDate, &E::SetAutoFillDate, true)
      .Property(QStringLiteral("AutoSelect"), &E::AutoSelect, &E::SetAutoSelect, true)
      .Property(QStringLiteral("AutoSize"), &E::AutoSize, &E::SetAutoSize, true)
      .Property(QStringLiteral("BorderStyle"), borderStyle, &E::BorderStyle,
                [](E* e, TBorderStyle v) { e->TCustomEdit::SetBorderStyle(v); }, bsSingle)
      .Property(QStringLiteral("CharCase"), charCase, &E::CharCase, &E::SetCharCase, ecNormal)
      .Property(QStringLiteral("Color"), color, &E::Color, &E::SetColor, clWindow)
      .Property(QStringLiteral("DisableThemes"), &E::DisableThemes, &E::SetDisableThemes, false)
      .Property(QStringLiteral("EditAlignment"), editAlignment, &E::EditAlignment, &E::SetEditAlignment,
                eaLeftAlignEditing)
      .Property(QStringLiteral("MaskStoreLiteralTemplate"), &E::MaskStoreLiteralTemplate,
                &E::SetMaskStoreLiteralTemplate, false)
      .Property(QStringLiteral("MaxLength"), &E::MaxLength, &E::SetMaxLength, 0)
      .Property(QStringLiteral("ShowVertScrollBar"), &E::ShowVertScrollBar, &E::SetShowVertScrollBar, false)
      .Property(QStringLiteral("UnboundAlignment"), alignment, &E::UnboundAlignment, &E::SetUnboundAlignment,
                taLeftJustify)
      .Property(QStringLiteral("UnboundDataType"), dataType, &E::UnboundDataType, &E::SetUnboundDataType)
      .Property(QStringLiteral("UsePictureMask"), &E::UsePictureMask, &E::SetUsePictureMask, true)
      .Property(QStringLiteral("WantReturns"), &E::WantReturns, &E::SetWantReturns)
      .Property(QStringLiteral("WordWrap"), &E::WordWrap, &E::SetWordWrap)
      .Property(QStringLiteral("Enabled"), &E::Enabled, &E::SetEnabled, true)
      .Property(QStringLiteral("Font"), &E::Font, &E::SetFont)
      .Property(QStringLiteral("TabOrder"), &E::TabOrder, &E::SetTabOrder)
      .Property(QStringLiteral("TabStop"), &E::TabStop, &E::SetTabStop, true)
      .Property(QStringLiteral("Visible"), &E::Visible, &E::SetVisible, true);
  return true;
}();

}  // namespace
