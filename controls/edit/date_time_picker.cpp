// TdcDBCustomDateTimePicker: kinds and display formats, the value with its
// limits, binding to a field, clipboard and focus. Part editing lives in
// date_time_picker_parts.cpp (parts and digits), date_time_picker_steps.cpp
// (stepping and letters) and date_time_picker_keys.cpp (keys and mouse); the
// button and painting in date_time_picker_paint.cpp, the drop-down calendar
// in date_time_picker_dropdown.cpp.
#include "controls/edit/date_time_picker.h"

#include "controls/edit/date_time_error.h"
#include "controls/edit/date_time_picker_private.h"
#include "controls/edit/drop_down_button.h"
#include "controls/edit/month_calendar.h"
#include "controls/foundation/control_routines.h"
#include "controls/foundation/controller.h"
#include "controls/foundation/edit_frame.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/intl_texts.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/pasted_date.h"
#include "platform/ui/controls/paste_menu.h"
#include "platform/ui/core/drop_down.h"
#include "platform/ui/core/messages.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <cmath>
#include <optional>

namespace {

// The grid and the record view bind pickers by these names.
const bool date_time_picker_registered = [] {
  // The initializer of this constant does the registration at program start. The two enum types
  // come first because the property entries below refer to them.
  const TTypeInfo* dataType =
      RegisterEnumType(QStringLiteral("TdcDTEditDataType"), {"dcDTEdtDateTime", "dcDTEdtDate", "dcDTEdtTime"});
  const TTypeInfo* dateFormat = RegisterEnumType(QStringLiteral("TDTDateFormat"), {"dfShort", "dfLong"});
  using P = TdcDBCustomDateTimePicker;
  // ReadOnly is the link's flag, as for the family's edits; the window of a
  // new picker is read-only until it is bound.
  RegisterClassInfo<P, TdcCustomMaskEdit>(QStringLiteral("TdcDBCustomDateTimePicker"))
      .Property(QStringLiteral("ReadOnly"), &P::ReadOnly, &P::SetReadOnly, false);
  RegisterClassInfo<TdcDBDateTimePicker, P>(QStringLiteral("TdcDBDateTimePicker"))
      .Property(QStringLiteral("AutoFillDateAndTime"), &P::AutoFillDateAndTime, &P::SetAutoFillDateAndTime, false)
      .Property(QStringLiteral("ButtonEffects"), &P::ButtonEffects, nullptr)
      .Property(QStringLiteral("ButtonWidth"), &P::ButtonWidth, &P::SetButtonWidth, 0)
      .Property(QStringLiteral("Controller"), &P::Controller, &P::SetController)
      .Property(QStringLiteral("DataField"), &P::DataField, &P::SetDataField)
      .Property(QStringLiteral("DataSource"), &P::DataSource, &P::SetDataSource)
      .Property(QStringLiteral("DateFormat"), dateFormat, &P::DateFormat, &P::SetDateFormat, dfShort)
      .Property(QStringLiteral("DisableThemes"), &P::DisableThemes, &P::SetDisableThemes, false)
      .Property(QStringLiteral("DisplayFormat"), &P::DisplayFormat, &P::SetDisplayFormat)
      .Property(QStringLiteral("Epoch"), &P::Epoch, &P::SetEpoch)
      .Property(QStringLiteral("Frame"), &P::Frame, &P::SetFrame)
      .Property(QStringLiteral("ShowButton"), &P::ShowButton, &P::SetShowButton)
      .Property(QStringLiteral("UnboundDataType"), dataType, &P::UnboundDataType, &P::SetUnboundDataType,
                dcDTEdtDateTime);
  return true;
}();

// Fields of these types hold a day and a time, so the display format decides which of the two the
// picker works on.
bool IsDateTimeType(TFieldType type) { return type == ftDateTime || type == ftTimeStamp; }

}  // namespace

// The cast also yields null for a null source; both cases are left to the base class.
void TdcDTInterval::Assign(TPersistent* source) {
  const auto* interval = dynamic_cast<const TdcDTInterval*>(source);
  if (!interval) return TPersistent::Assign(source);
  minutesInterval_ = interval->minutesInterval_;
  roundMinutes_ = interval->roundMinutes_;
}

// The two callbacks join the picker to its record: DataChange takes the field's value in,
// UpdateData writes the edited value back.
TdcDBCustomDateTimePicker::TdcDBCustomDateTimePicker(TComponent* owner)
    : TDataAwareControl(owner, {[this] { DataChange(); }, [this] { UpdateData(); }}),
      interval_(std::make_unique<TdcDTInterval>()),
      calendarAttributes_(std::make_unique<TdcCalendarOptions>()) {
  SetControlStyle(ControlStyle() | csReplicatable);
  epoch_ = GlobalIntl()->DefaultEpochYear();
  CreateButton();
  // Keys never reach the line edit as text: every change goes through the parts.
  TCustomEdit::SetReadOnly(true);
}

TdcDBCustomDateTimePicker::~TdcDBCustomDateTimePicker() = default;

// --- Kinds and formats ---

TdcDBCustomDateTimePicker::BaseKind TdcDBCustomDateTimePicker::KindWithoutFormat() const {
  // A field outweighs UnboundDataType. A field that is neither ftTime nor ftDate counts as date
  // and time, whatever its type.
  if (const TField* field = Field()) {
    if (field->DataType() == ftTime) return BaseKind::Time;
    if (field->DataType() == ftDate) return BaseKind::Date;
    return BaseKind::DateTime;
  }
  if (unboundDataType_ == dcDTEdtTime) return BaseKind::Time;
  return unboundDataType_ == dcDTEdtDate ? BaseKind::Date : BaseKind::DateTime;
}

// A date-time field shown as "hh:nn" is time only, because its format has no date part.
// GetDisplayFormat builds its default from KindWithoutFormat and not from this method, which keeps
// the two from calling each other endlessly.
bool TdcDBCustomDateTimePicker::IsTimeOnly() const {
  const TField* field = Field();
  if (field && IsDateTimeType(field->DataType())) return !FormatHasDatePart(GetDisplayFormat(true));
  return KindWithoutFormat() == BaseKind::Time;
}

// Judged by type alone: a date-time field shown as "dd/mm/yyyy" is not date only here, though
// HasNoTimeOfDay answers true for it.
bool TdcDBCustomDateTimePicker::IsDateOnly() const { return KindWithoutFormat() == BaseKind::Date; }

bool TdcDBCustomDateTimePicker::IsDateTimeKind() const { return KindWithoutFormat() == BaseKind::DateTime; }

// The counterpart of IsTimeOnly. UpdateData asks it to learn whether the field may hold a time the
// user does not see and which must be kept.
bool TdcDBCustomDateTimePicker::HasNoTimeOfDay() const {
  const TField* field = Field();
  if (field && IsDateTimeType(field->DataType())) return !FormatHasTimePart(GetDisplayFormat(true));
  return KindWithoutFormat() == BaseKind::Date;
}

bool TdcDBCustomDateTimePicker::BoundWithoutField() const {
  // A data source or a field name is set but no field is found; FormatValue and DisplayText then
  // give no text, whatever the value.
  return !Field() && (DataSource() || !DataField().isEmpty());
}

QString TdcDBCustomDateTimePicker::FieldDisplayFormat() const {
  const TField* field = Field();
  return field ? field->DisplayFormat() : QString();
}

// The picker's own format wins, then the field's, then one made from kind and DateFormat. With
// useDefault false an empty result tells the caller that no format was set explicitly.
QString TdcDBCustomDateTimePicker::GetDisplayFormat(bool useDefault) const {
  if (!displayFormat_.isEmpty()) return displayFormat_;
  if (const QString own = FieldDisplayFormat(); !own.isEmpty()) return own;
  if (!useDefault) return QString();
  const TFormatSettings& settings = FormatSettings();
  const bool longFormat = dateFormat_ == dfLong;
  switch (KindWithoutFormat()) {
    case BaseKind::Time: return longFormat ? settings.LongTimeFormat : settings.ShortTimeFormat;
    case BaseKind::Date: return longFormat ? settings.LongDateFormat : settings.ShortDateFormat;
    case BaseKind::DateTime: break;
  }
  // "c" expands to the short date and the long time, so even the short form of a date-time value
  // shows the long time format.
  return longFormat ? settings.LongDateFormat + u' ' + settings.LongTimeFormat : QStringLiteral("c");
}

bool TdcDBCustomDateTimePicker::UsesDefaultFormat() const {
  if (!IsDateTimeKind()) return false;
  const QString c = QStringLiteral("c");
  if (Field())
    return (displayFormat_.isEmpty() && FieldDisplayFormat().isEmpty()) || FieldDisplayFormat() == c;
  // Without a field, an empty DisplayFormat is the default only with dfShort, for which
  // GetDisplayFormat answers "c"; dfLong gives another format.
  return displayFormat_ == c || (displayFormat_.isEmpty() && dateFormat_ == dfShort);
}

void TdcDBCustomDateTimePicker::SetDisplayFormat(const QString& value) {
  if (value == displayFormat_) return;
  displayFormat_ = value;
  RefreshText();
}

void TdcDBCustomDateTimePicker::SetDateFormat(TDTDateFormat value) {
  if (value == dateFormat_) return;
  dateFormat_ = value;
  RefreshText();
}

void TdcDBCustomDateTimePicker::SetUnboundDataType(TdcDTEditDataType value) {
  if (value == unboundDataType_) return;
  unboundDataType_ = value;
  RefreshText();
}

// --- Text ---

QString TdcDBCustomDateTimePicker::FormatValue(TDateTime value) const {
  if (BoundWithoutField()) return QString();
  const bool timeOnly = IsTimeOnly();
  // Day 0 means there is no date: 0.5 gives no text in a picker with a date, but noon in a
  // time-only one, where 0 itself is midnight.
  if (std::trunc(value) == 0 && !timeOnly) return QString();
  // With no explicit format, the long form leaves out the time of a value at midnight and shows
  // just the date.
  if (!timeOnly && GetDisplayFormat(false).isEmpty() && dateFormat_ == dfLong && TimeOf(value) == 0)
    return FormatDateTime(FormatSettings().LongDateFormat, value);
  return FormatDateTime(GetDisplayFormat(true), value);
}

QString TdcDBCustomDateTimePicker::DisplayText(TDateTime value) const {
  if (BoundWithoutField()) return QString();
  const TField* field = Field();
  // A null field shows as empty, except while the calendar is open, when the picker's own value is
  // shown.
  if (field && field->IsNull() && !IsDroppedDown()) return QString();
  // Zero is ambiguous without a field; blank_ separates an emptied picker from one set to
  // midnight.
  if (!field && value == 0 && blank_) return QString();
  return FormatValue(value);
}

void TdcDBCustomDateTimePicker::ShowText(const QString& text) {
  if (text == Text()) return;
  // Showing a value is not an edit by the user, so Modified is put back to what it was before the
  // text was set.
  const bool modified = Modified();
  SetText(text);
  SetModified(modified);
}

void TdcDBCustomDateTimePicker::RefreshText() {
  // While an edit is unsaved the field may still be null, and DisplayText would then hide the new
  // value; FormatValue does not look at the null state.
  if (Modified())
    ShowText(FormatValue(value_));
  else if (Field() || (!DataSource() && DataField().isEmpty() && value_ != 0))
    ShowText(DisplayText(value_));
  else
    ShowText(QString());
  Invalidate();
}

// --- Value ---

TDateTime TdcDBCustomDateTimePicker::EffectiveMinDate() const { return std::trunc(minDate_) != 0 ? minDate_ : 1; }

// A limit without a day part counts as not set, and the last supported date takes its place.
TDateTime TdcDBCustomDateTimePicker::EffectiveMaxDate() const {
  return std::trunc(maxDate_) != 0 ? maxDate_ : kLastDate;
}

// Zero means no limit. The maximum is compared by day, so with a maximum of 45000 the value
// 45000.75 passes; the minimum is compared including its time. A breach throws EDateTimeError.
void TdcDBCustomDateTimePicker::CheckLimits(TDateTime value) const {
  if (maxDate_ != 0 && std::trunc(value) > std::trunc(maxDate_)) RaiseDateAboveMaximum(maxDate_);
  if (minDate_ != 0 && minDate_ > value) RaiseDateBelowMinimum(minDate_);
}

void TdcDBCustomDateTimePicker::SetDateTime(TDateTime value) {
  const TField* field = Field();
  // An unchanged value needs no work, but zero goes on, since the text and blank_ may still have
  // to change.
  if ((field || value != 0) && value == value_ && value_ != 0) return;
  // Setting zero without a field is a real value, midnight for a time-only picker. Clear therefore
  // sets blank_ again after calling this method.
  if (!field && value == 0) blank_ = false;
  // Where there is a date, zero is the empty value: it skips the limits, which would refuse it for
  // lying below a minimum.
  if (value == 0 && !IsTimeOnly()) {
    value_ = 0;
    ShowText(QString());
    return;
  }
  // Checked before anything changes, so the picker never holds a value
  // outside its own limits.
  if (value != 0 && (std::trunc(value) != 0 || !IsTimeOnly()) && (!field || !field->IsNull()))
    CheckLimits(value);
  value_ = value;
  ShowText(FormatValue(value));
  // The text was replaced, so the part being edited has to be selected anew.
  SelectCurrentPart();
}

TDateTime TdcDBCustomDateTimePicker::Date() {
  // Comes before value_ is read, so that a part still being typed is settled; this is why the
  // getter is not const.
  CommitTypedPart();
  return IsTimeOnly() ? 0 : std::trunc(value_);
}

void TdcDBCustomDateTimePicker::SetDate(TDateTime value) {
  if (IsTimeOnly()) return;
  if (!Field() && value == 0) {
    blank_ = false;
    SetDateTime(0);
    return;
  }
  // The same day leaves the value alone, whatever time of day the argument carries.
  if (std::trunc(value) == std::trunc(value_)) return;
  // The time of day stays: 45000 set on 44000.25 gives 45000.25.
  const TDateTime newValue = CombineDateTime(std::trunc(value), TimeOf(value_));
  if (newValue == 0) {
    SetDateTime(0);
    Invalidate();
    return;
  }
  // SetDateTime leaves the limits out while the field is null, so they are checked here, before
  // the value changes.
  CheckLimits(newValue);
  SetDateTime(newValue);
}

TDateTime TdcDBCustomDateTimePicker::Time() {
  CommitTypedPart();
  return IsDateOnly() ? 0 : TimeOf(value_);
}

// Takes the time of day from the argument and ignores its day; a date-only picker ignores the
// call.
void TdcDBCustomDateTimePicker::SetTime(TDateTime value) {
  if (IsDateOnly()) return;
  if (!Field() && value == 0) blank_ = false;
  // Midnight keeps the day: only a picker without one becomes empty.
  const TDateTime newValue = CombineDateTime(std::trunc(value_), TimeOf(value));
  if (newValue == value_ && value_ != 0) return;
  SetDateTime(newValue);
  if (newValue == 0) Invalidate();
}

void TdcDBCustomDateTimePicker::SetMinDate(TDateTime value) {
  // A minimum later than the maximum is refused before it is stored, and the message names the
  // maximum it collides with.
  if (maxDate_ != 0 && std::trunc(value) > std::trunc(maxDate_)) RaiseDateAboveMaximum(maxDate_);
  minDate_ = value;
}

void TdcDBCustomDateTimePicker::SetMaxDate(TDateTime value) {
  // Zero removes the maximum, so it must not be compared with the minimum, which it would fall
  // below.
  if (value != 0 && minDate_ != 0 && std::trunc(value) < std::trunc(minDate_)) RaiseDateBelowMinimum(minDate_);
  maxDate_ = value;
}

// Puts the value together from its edited parts. Parts that make no valid time or date, or a day
// outside the effective limits, bring the old text back through RefreshText instead of raising an
// error here.
void TdcDBCustomDateTimePicker::RebuildValue(int year, int month, int day, int hour, int minute, int second,
                                             int msec) {
  TDateTime time = 0;
  if (!TryEncodeTime(hour, minute, second, msec, time)) return RefreshText();
  if (IsTimeOnly()) {
    SetTime(time);
    return;
  }
  TDateTime date = 0;
  // The month is tested first because DaysInAMonth needs a valid one. The day is cut to the
  // month's length: 31 with February 2024 becomes 29.
  if (month < 1 || month > 12 || !TryEncodeDate(year, month, std::min(day, DaysInAMonth(year, month)), date))
    return RefreshText();
  // In a TDateTime before day 0 the fraction counts away from zero: day -2 at 6:00 is -2.25, not
  // -1.75.
  const TDateTime result = date >= 0 ? date + time : date - time;
  if (std::trunc(result) >= std::trunc(EffectiveMinDate()) && std::trunc(result) <= std::trunc(EffectiveMaxDate()))
    SetDateTime(result);
  else
    RefreshText();
}

void TdcDBCustomDateTimePicker::Clear() {
  // The record is put into edit first; CanEdit then decides whether anything is cleared.
  StartEdit();
  if (!CanEdit()) return;
  SetDateTime(0);
  // For a time-only picker SetDateTime(0) has just written midnight, so the text must be emptied
  // separately.
  ShowText(QString());
  currentPart_ = 1;
  // Must follow SetDateTime, which resets the flag when there is no field. UpdateData reads it to
  // clear the field instead of leaving it as it is.
  blank_ = true;
  typing_ = false;
  MarkModified(true);
}

// --- Binding ---

void TdcDBCustomDateTimePicker::DataSourceChanged() {
  // A picker that loses its data source, or its field name below, goes back to the date-time kind.
  if (!DataSource()) unboundDataType_ = dcDTEdtDateTime;
}

void TdcDBCustomDateTimePicker::DataFieldChanged() {
  if (DataField().isEmpty()) unboundDataType_ = dcDTEdtDateTime;
}

bool TdcDBCustomDateTimePicker::CanEdit() const {
  if (ReadOnly()) return false;
  if (const TField* field = Field()) {
    if (field->ReadOnly() || !field->DataSet() || !field->DataSet()->CanModify()) return false;
  }
  // With AutoEdit off the picker may not start an edit itself, so the data set must already be in
  // edit or insert state. Without a data source, and with ReadOnly off, the answer is true.
  if (const TDataSource* source = DataSource(); source && !source->AutoEdit()) {
    const TDataSet* dataSet = source->DataSet();
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
  }
  return true;
}

bool TdcDBCustomDateTimePicker::IsFieldEditing() const {
  const TField* field = Field();
  // Without a field there is no record state to wait for.
  if (!field) return true;
  const TDataSet* dataSet = field->DataSet();
  if (dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert)) return true;
  // Calculated and lookup fields may take a value while the data set is not in edit state,
  // provided nothing is read-only.
  return !ReadOnly() && IsCalcOrLookupField(field) && !field->ReadOnly() && dataSet && dataSet->CanModify();
}

void TdcDBCustomDateTimePicker::StartEdit() {
  // Does nothing without a field and reports no failure, so Clear and CutValue ask CanEdit
  // themselves afterwards.
  if (Field() && CanEdit()) DataLink()->Edit();
}

void TdcDBCustomDateTimePicker::MarkModified(bool value) {
  if (value) {
    const TField* field = Field();
    if (field && field->ReadOnly()) return;
    // The link must hear of the change too, or the record would not know there is something to
    // write. Passing false resets just the control's own flag.
    DataLink()->Modified();
  }
  SetModified(value);
}

void TdcDBCustomDateTimePicker::DataChange() {
  TField* field = Field();
  if (!field) {
    fieldAlignment_ = taLeftJustify;
    // A picker with neither source nor field name keeps its value and text.
    if (BoundWithoutField()) RefreshText();
    return;
  }
  if (field->Alignment() != fieldAlignment_) {
    // ShowText skips a text equal to the present one; emptying it first makes the text be set
    // again under the new alignment.
    ShowText(QString());
    fieldAlignment_ = field->Alignment();
  }
  const TDataSetState state = field->DataSet()->State();
  // What is loaded now is the record's own value, so nothing is left to write back.
  SetModified(false);
  if (field->IsNull()) {
    SetDateTime(0);
    // SetDateTime(0) shows midnight in a time-only picker, but a null field must look empty.
    ShowText(QString());
    if (state == dsBrowse || state == dsInsert) currentPart_ = 1;
  } else {
    // Assigned directly and not through SetDateTime: a stored value outside the limits must be
    // shown, not raise an error while records are browsed.
    value_ = field->AsDateTime();
    ShowText(DisplayText(value_));
    // In edit state the current part is kept, so a reload during editing does not move the user
    // back to the first part.
    if (state == dsBrowse) currentPart_ = 1;
  }
  if (focused_ && (state == dsBrowse || state == dsInsert)) SelectAll();
}

void TdcDBCustomDateTimePicker::ApplyPendingValue() {
  if (pendingValue_ == 0) return;
  const TDateTime pending = pendingValue_;
  // Taken out before SetDateTime, which can throw on a limit; the same value is then not applied a
  // second time.
  pendingValue_ = 0;
  typing_ = false;
  SetDateTime(pending);
}

void TdcDBCustomDateTimePicker::UpdateData() {
  TField* field = Field();
  if (!field || ReadOnly() || !Modified()) return;
  if (!DataLink()->Editing() && !IsCalcOrLookupField(field)) return;
  // A typed value still waiting has to reach value_ before it is read below.
  ApplyPendingValue();
  TDateTime value = value_;
  if (HasNoTimeOfDay()) {
    // The time the format hides is kept from the field: 45010 picked over a stored 45000.75 writes
    // 45010.75.
    value = CombineDateTime(std::trunc(value_), TimeOf(field->AsDateTime()));
    if (value == 0) blank_ = true;
  } else if (IsTimeOnly()) {
    // Here the hidden day is kept. If the outcome is zero, the text decides: empty clears the
    // field, otherwise midnight is stored.
    value = CombineDateTime(std::trunc(field->AsDateTime()), TimeOf(value_));
    if (value == 0 && Text().isEmpty())
      field->Clear();
    else
      field->SetAsDateTime(value);
    return;
  }
  if (value != 0)
    field->SetAsDateTime(value);
  else if (blank_)
    field->Clear();
}

void TdcDBCustomDateTimePicker::Reset() {
  if (Field())
    DataLink()->Reset();
  else
    SetDateTime(valueOnEntry_);
  SetModified(false);
  currentPart_ = 1;
}

void TdcDBCustomDateTimePicker::Change() {
  // Has to come before the Modified test below, so that a choice made in the calendar reaches the
  // data link as well.
  if (setByCalendar_) SetModified(true);
  TdcCustomMaskEdit::Change();
  if (Modified()) DataLink()->Modified();
  // An empty text removes the half the picker shows and keeps the other: 45000.5 becomes 45000 in
  // a time-only picker and 0.5 elsewhere.
  if (Text().isEmpty()) value_ = IsTimeOnly() ? std::trunc(value_) : TimeOf(value_);
}

// --- Clipboard ---

void TdcDBCustomDateTimePicker::CutValue() {
  StartEdit();
  // Tested before the clipboard is touched, so a picker that cannot be edited does not replace
  // what is on it.
  if (!CanEdit()) return;
  QGuiApplication::clipboard()->setText(Text());
  Clear();
}

void TdcDBCustomDateTimePicker::PasteValue(const QString& text) {
  // A picker that cannot be edited ignores the paste without a message.
  if (!CanEdit()) return;
  const TdcUserMessagesIntl* texts = GlobalIntl()->UserMessages();
  // Refused before the record is put into edit: the picker keeps its value
  // and text, and the text stays on the clipboard.
  const TDateTime value =
      PastedValue(text, IsTimeOnly(), minDate_, maxDate_,
                  {texts->PastedTextNotADate, texts->PastedTextNotATime, texts->PastedDateOutOfRange});
  StartEdit();
  SetDateTime(value);
  // Modified first: unmodified, a record's empty field shows no text, and
  // the value would go with the text.
  MarkModified(true);
  RefreshText();
  SelectCurrentPart();
}

// --- Focus ---

void TdcDBCustomDateTimePicker::SetFocusedFlag(bool value) {
  if (value == focused_) return;
  focused_ = value;
  if (fieldAlignment_ != taLeftJustify) Invalidate();
  // The link reloads the record, which would discard unsaved input; CMExit therefore calls this
  // after UpdateRecord.
  if (Field()) DataLink()->Reset();
}

void TdcDBCustomDateTimePicker::CMEnter(TMessage& message) {
  SetEditRect();
  SetFocusedFlag(true);
  // In a grid, editing starts at the first part on entry; elsewhere the part last used is kept.
  if (ParentIsGrid(this)) currentPart_ = 1;
  const TField* field = Field();
  if (field && field->IsNull()) {
    ShowText(QString());
  } else {
    // Kept for Reset, which returns to it when the picker has no field.
    valueOnEntry_ = value_;
    ShowText(DisplayText(value_));
    SelectCurrentPart();
  }
  TdcCustomMaskEdit::CMEnter(message);
  // Not when the button is opening the calendar: the current part stays selected then.
  if (value_ != 0 && !Text().isEmpty() && !openingByButton_) SelectAll();
  // With a field, the flag is left to DataChange, which resets it when a record is loaded.
  if (!field) SetModified(false);
  TdcEditFrame* frame = Frame();
  if (frame->Transparent() && frame->IsActive()) frame->SetUseTransparentWindowStyle(false);
  Invalidate();
}

void TdcDBCustomDateTimePicker::CMExit(TMessage& message) {
  // The typed part and the open calendar can still change the value, so both are finished before
  // Modified is tested and the record written.
  CommitTypedPart();
  if (IsDroppedDown()) CloseUp(true);
  if (Modified()) {
    const bool wasModified = Modified();
    try {
      DataLink()->UpdateRecord();
    } catch (...) {
      // The record refused the value: focus returns and Modified is restored, so the input stays
      // and leaving tries to write it again. The rethrow skips the rest of the exit.
      SelectCurrentPart();
      if (CanFocus()) SetFocus();
      SetModified(wasModified);
      throw;
    }
  }
  TdcCustomMaskEdit::CMExit(message);
  SetFocusedFlag(false);
  pendingValue_ = 0;
  TdcEditFrame* frame = Frame();
  if (frame->Transparent() && frame->IsActive()) frame->SetUseTransparentWindowStyle(true);
  Invalidate();
  // Posted instead of freeing the calendar here, so it goes after the current message is done;
  // Dispatch first checks that focus has not come back.
  PostMessage(this, kDestroyCalendarMessage);
}

void TdcDBCustomDateTimePicker::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_GETDATALINK:
      // Hands out the link's address as the message result; the picker goes on owning the binding.
      message.Result = reinterpret_cast<LRESULT>(DataLink());
      return;
    case kDestroyCalendarMessage:
      if (!focused_) FreeCalendar();
      return;
    case WM_CUT:
      // Handled here because the edit window is read-only and would not cut by itself.
      CutValue();
      return;
    default:
      // No value means the message is not a paste and takes the usual way. A paste with empty text
      // ends here and leaves the picker unchanged.
      if (const std::optional<QString> pasted = PastedTextOf(message)) {
        if (!pasted->isEmpty()) PasteValue(*pasted);
      } else
        TdcCustomMaskEdit::Dispatch(message);
  }
}

void TdcDBCustomDateTimePicker::DefaultHandler(TMessage& message) {
  // The window is read-only (the parts take every change): its own menu
  // would offer no 粘贴.
  if (message.Msg == WM_CONTEXTMENU && HandleAllocated()) {
    PopUpPastingMenu(this, Handle(), message.LParam, CanEdit());
    // Marks the menu request as handled; the return keeps the edit's own menu from opening as
    // well.
    message.Result = 1;
    return;
  }
  TdcCustomMaskEdit::DefaultHandler(message);
}
