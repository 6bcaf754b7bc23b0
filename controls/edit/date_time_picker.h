// TdcDBCustomDateTimePicker: the family's date/time edit. It shows one
// date-time value through a display format, is edited one date part at a
// time (day, month, year, hour, minute, second, AM/PM) with digits, letters,
// the arrows and the wheel, drops down a month calendar from its combo
// button, and paints its own text while unfocused. Bound to a date or time
// field it shows and writes the field of the current record; unbound it
// keeps its own value of the UnboundDataType kind. TdcDBDateTimePicker only
// publishes it.
//
// Rules the picker keeps:
// 1. The value counts days from 1899-12-30; 0 means no value.
// 2. The text is always FormatValue of a value within MinDate..MaxDate;
//    a value outside the limits is refused before anything changes.
// 3. The kind (date-only, time-only, date-time) is decided afresh at each use
//    from the bound field or UnboundDataType and the display format.
#pragma once

#include "controls/edit/calendar_options.h"
#include "controls/edit/combo_button_style.h"
#include "controls/edit/date_time_format.h"
#include "controls/foundation/custom_mask_edit.h"
#include "platform/data/alignment.h"
#include "platform/ui/controls/date_time_picker.h"
#include "platform/ui/db_controls/data_aware_control.h"

#include <memory>

class QObject;
class TBitmap;
class TCanvas;
class TdcButtonEffects;
class TdcComboButton;
class TdcDropDownButton;
class TdcMonthCalendar;
class TDropDown;
class TdcPopupCalendar;

enum TdcDTEditDataType { dcDTEdtDateTime, dcDTEdtDate, dcDTEdtTime };

// Minute stepping of the picker.
class TdcDTInterval : public TPersistent {
public:
  int MinutesInterval() const { return minutesInterval_; }
  void SetMinutesInterval(int value) { minutesInterval_ = value; }
  // Stepped minutes are rounded down to a multiple of MinutesInterval.
  bool RoundMinutes() const { return roundMinutes_; }
  void SetRoundMinutes(bool value) { roundMinutes_ = value; }
  void Assign(TPersistent* source) override;

private:
  int minutesInterval_ = 1;
  bool roundMinutes_ = false;
};

class TdcDBCustomDateTimePicker : public TDataAwareControl<TdcCustomMaskEdit> {
public:
  explicit TdcDBCustomDateTimePicker(TComponent* owner);
  ~TdcDBCustomDateTimePicker() override;

  // --- Value ---
  TDateTime DateTime() const { return value_; }
  // Keeps Modified; a value outside the limits raises EDateTimeError and
  // changes nothing.
  void SetDateTime(TDateTime value);
  // Reading commits a part being typed.
  TDateTime Date();
  void SetDate(TDateTime value);
  TDateTime Time();
  void SetTime(TDateTime value);
  // 0: no limit. Neither setter re-checks the current value.
  TDateTime MinDate() const { return minDate_; }
  void SetMinDate(TDateTime value);
  TDateTime MaxDate() const { return maxDate_; }
  void SetMaxDate(TDateTime value);
  // MinDate or 1899-12-31; MaxDate or 9999-12-31.
  TDateTime EffectiveMinDate() const;
  TDateTime EffectiveMaxDate() const;
  // Base of two-digit years.
  int Epoch() const { return epoch_; }
  void SetEpoch(int value) { epoch_ = value; }
  // Empties the picker: value 0, no text, blank, modified when it may edit.
  void Clear();

  // --- Binding ---
  // DataSource, DataField, Field, ReadOnly and DataLink come with the
  // binding; clearing DataSource or DataField makes the picker a date-time
  // picker again.
  // Sets Modified; True also tells the data link (not for a read-only field).
  void MarkModified(bool value);

  // --- Formats and kinds ---
  const QString& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& value);
  TDTDateFormat DateFormat() const { return dateFormat_; }
  void SetDateFormat(TDTDateFormat value);
  TdcDTEditDataType UnboundDataType() const { return unboundDataType_; }
  void SetUnboundDataType(TdcDTEditDataType value);
  // DisplayFormat, else the field's, else (useDefault) the locale's by kind.
  QString GetDisplayFormat(bool useDefault) const;
  QString GetExpandedFormat() const { return ExpandDateTimeFormat(GetDisplayFormat(true)); }
  bool IsTimeOnly() const;
  // Borderless, or right-to-left showing its button: the picker's window is
  // a multi-line edit.
  bool IsMultiLineEdit() const;
  bool IsDateOnly() const;
  bool IsDateTimeKind() const;
  bool HasNoTimeOfDay() const;
  // DataSource or DataField set but no field to show.
  bool BoundWithoutField() const;
  // The "c" format drops the time of a midnight value from the text.
  bool UsesDefaultFormat() const;
  QString FormatValue(TDateTime value) const;
  QString DisplayText(TDateTime value) const;
  void RefreshText();

  // --- Parts ---
  int PartCount() const;
  // Parts whose text shows (fewer when the "c" format drops the time).
  int VisiblePartCount() const;
  bool GetDatePart(int number, TDateTime value, TDatePartPlace& place) const;
  int CurrentPart() const { return currentPart_; }
  void SetCurrentPart(int value) { currentPart_ = value; }
  void SelectCurrentPart();
  // Finishes a part that has some but not all of its digits.
  void CommitTypedPart();
  bool Typing() const { return typing_; }
  bool Blank() const { return blank_; }
  // Builds the value from its parts when it lies within the limits, else
  // shows the old value again.
  void RebuildValue(int year, int month, int day, int hour, int minute, int second, int msec);
  bool CanEdit() const;
  bool IsFieldEditing() const;

  // --- Options ---
  bool AutoFillDateAndTime() const { return autoFillDateAndTime_; }
  void SetAutoFillDateAndTime(bool value) { autoFillDateAndTime_ = value; }
  TdcDTInterval* Interval() const { return interval_.get(); }
  TdcCalendarOptions* CalendarAttributes() const { return calendarAttributes_.get(); }
  bool DisableThemes() const { return disableThemes_; }
  void SetDisableThemes(bool value) { disableThemes_ = value; }

  // --- Button ---
  bool ShowButton() const { return showButton_; }
  void SetShowButton(bool value);
  TdcComboButtonStyle ButtonStyle() const;
  void SetButtonStyle(TdcComboButtonStyle value);
  // 0: the larger of the scroll bar width and 15.
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int value);
  TBitmap* ButtonGlyph() const;
  void SetButtonGlyph(TBitmap* value);
  TdcButtonEffects* ButtonEffects() const;
  TdcComboButton* Button() const;
  TWinControl* ButtonHost() const;

  // --- Drop-down calendar ---
  virtual void DropDown();
  virtual void CloseUp(bool accept);
  virtual bool IsDroppedDown() const;
  TdcMonthCalendar* Calendar() const;

  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;
  TCalcBoldDayEvent OnCalcBoldDay;

  void Dispatch(TMessage& message) override;
  // The window's own context menu with a 粘贴 that pastes as Ctrl+V does.
  void DefaultHandler(TMessage& message) override;
  void Invalidate() override;
  void SetEnabled(bool value) override;

protected:
  void DataSourceChanged() override;
  void DataFieldChanged() override;
  // Draws the button face; false leaves it to the combo button's glyph.
  virtual bool DrawButton(TCanvas* canvas, const TRect& rect);
  void SetEditRect() override;
  void Reset() override;
  void Change() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void CNKeyDown(TMessage& message) override;
  void CMEnter(TMessage& message) override;
  void CMExit(TMessage& message) override;
  void WMPaint(TMessage& message) override;
  void WMSize(TMessage& message) override;
  void WMLButtonDown(TMessage& message) override;
  void WMLButtonDblClk(TMessage& message) override;
  void WMCancelMode(TMessage& message) override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos) override;

private:
  friend class TdcPopupCalendar;
  struct Parts;
  enum class BaseKind { DateTime, Date, Time };

  // Kinds and text.
  BaseKind KindWithoutFormat() const;
  QString FieldDisplayFormat() const;
  // Sets the text keeping Modified.
  void ShowText(const QString& text);
  void CheckLimits(TDateTime value) const;
  // Puts a bound record into edit state when the picker may edit.
  void StartEdit();
  // Binding and focus.
  void DataChange();
  void UpdateData();
  void ApplyPendingValue();
  void SetFocusedFlag(bool value);
  void CutValue();
  // Ctrl+V, Shift+Insert, the menu's 粘贴 and a middle click's X selection
  // (pasted_date.h).
  void PasteValue(const QString& text);
  // Parts and digits (date_time_picker_parts.cpp).
  TDatePartFilter PartFilter() const;
  Parts DecodeParts(TDateTime value) const;
  void ApplyParts(const Parts& parts);
  bool WithinLimits(const Parts& parts) const;
  bool TokenBefore(TDateTokenKind a, TDateTokenKind b) const;
  bool CurrentPartIsTime() const;
  void MoveToPart(int part);
  void NextPart();
  // Keys, steps and letters (date_time_picker_keys.cpp, date_time_picker_steps.cpp).
  bool HandDropDownKey(Word& key, TShiftState shift);
  bool HandKeyToGrid(Word& key, TShiftState shift);
  bool FillEmptyForKey(Word key);
  void ClearByKey();
  TDateTime WeekStart(TDateTime date) const;
  void TakeDate(Parts& parts, TDateTime date) const;
  void StepPart(Parts& parts, TDateTokenKind kind, int direction);
  void HomeEndPart(Parts& parts, TDateTokenKind kind, bool end);
  bool LetterPart(Parts& parts, const QString& token, QChar letter);
  bool MonthSearch(Parts& parts, bool shortNames, QChar letter);
  bool WeekDaySearch(Parts& parts, bool shortNames, QChar letter);
  // Digits: false for a refused digit.
  bool TypeDigit(int digit, bool wasTyping);
  bool CompleteAfterOneDigit(TDateTokenKind kind, int digit) const;
  bool ValidPartValue(Parts& parts, TDateTokenKind kind, const QString& token, int value) const;
  int TwelveHourRule(const Parts& parts, int typed) const;
  void ShowTypedDigits(const TDatePartPlace& place, const QString& digits, int shownLength);
  void SetTypingValue(Parts parts, TDateTokenKind kind, const QString& token, int value);
  void PartCompleted(const Parts& parts);
  int PartAtX(int x, TDateTime value);
  // Button and painting (date_time_picker_paint.cpp).
  void CreateButton();
  TRect ButtonHostBounds() const;
  void LayoutButton();
  bool ButtonShowing() const;
  int BorderWidth() const;
  int DefaultButtonWidth() const;
  QString PaintedText() const;
  // The mouse entered or left: OnMouseEnter/OnMouseLeave and the hover frame.
  void Hover(bool inside);
  void PaintText(TCanvas* canvas);
  // Drop-down (date_time_picker_dropdown.cpp).
  void ButtonClicked();
  void PlaceCalendar();
  void CalendarChanged();
  void FreeCalendar();

  std::unique_ptr<TdcDTInterval> interval_;
  std::unique_ptr<TdcCalendarOptions> calendarAttributes_;
  std::unique_ptr<TdcDropDownButton> button_;
  std::unique_ptr<TDropDown> dropDown_;
  TdcPopupCalendar* calendar_ = nullptr;     // owned as a child component
  QString displayFormat_;
  TDateTime value_ = 0;
  TDateTime minDate_ = 0;
  TDateTime maxDate_ = 0;
  TDateTime valueOnEntry_ = 0;
  TDateTime valueBeforeDropDown_ = 0;
  TDateTime pendingValue_ = 0;
  int epoch_ = 1950;
  int currentPart_ = 1;
  int buttonWidth_ = 0;
  TDTDateFormat dateFormat_ = dfShort;
  TdcDTEditDataType unboundDataType_ = dcDTEdtDateTime;
  TAlignment fieldAlignment_ = taLeftJustify;
  bool typing_ = false;
  bool blank_ = true;
  bool focused_ = false;
  bool setByCalendar_ = false;
  bool escapeClosedDropDown_ = false;
  bool openingByButton_ = false;
  bool closingUp_ = false;
  bool savedShowHint_ = false;
  bool autoFillDateAndTime_ = false;
  bool disableThemes_ = false;
  bool showButton_ = true;
  bool hoverFrame_ = false;  // the mouse shows the focused frame
};

class TdcDBDateTimePicker : public TdcDBCustomDateTimePicker {
public:
  using TdcDBCustomDateTimePicker::TdcDBCustomDateTimePicker;
};
