// The picker's drop-down calendar: opening it under (or above) the picker,
// keeping the picker's date in step with it, closing it accepting or
// cancelling, and the outside click that closes it.
#include "controls/edit/date_time_picker.h"
#include "controls/edit/date_time_picker_private.h"

#include "controls/foundation/control_routines.h"
#include "platform/data/field.h"
#include "platform/ui/core/drop_down.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtWidgets/QWidget>
#include <cmath>

// --- The drop-down calendar ---

TdcPopupCalendar::TdcPopupCalendar(TdcDBCustomDateTimePicker* picker) : TdcMonthCalendar(picker), picker_(picker) {
  SetControlStyle(ControlStyle() | csReplicatable);
  // IsDroppedDown reads the window's visibility, so the calendar has to start hidden and appear
  // only once PlaceCalendar shows it.
  SetVisible(false);
}

void TdcPopupCalendar::CreateParams(TCreateParams& params) {
  TdcMonthCalendar::CreateParams(params);
  params.Style |= WS_BORDER;
  // ExStyle is assigned, not or-ed as Style is, so any extended style the base class set is
  // dropped.
  params.ExStyle = WS_EX_TOOLWINDOW;
}

void TdcPopupCalendar::Paint() {
  // The base paints first, because the frame lies on the client area's edge and would otherwise be
  // painted over.
  TdcMonthCalendar::Paint();
  TBrush* brush = Canvas()->Brush();
  brush->SetStyle(bsSolid);
  brush->SetColor(clWindowFrame);
  Canvas()->FrameRect(ClientRect());
}

// Each date change goes to the picker at once, while the calendar is still open; CloseUp(false)
// therefore has to undo it rather than merely discard a choice.
void TdcPopupCalendar::Change() {
  TdcMonthCalendar::Change();
  picker_->CalendarChanged();
}

void TdcPopupCalendar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TdcMonthCalendar::MouseUp(button, shift, x, y);
  if (button != mbLeft) return;
  TDateTime date = 0;
  const TCalendarHit hit = HitTest({x, y}, date);
  // Only these three hits accept and close. After any other hit the calendar stays open.
  if (hit == TCalendarHit::Day || hit == TCalendarHit::TrailingDay || hit == TCalendarHit::Background)
    picker_->CloseUp(true);
}

// --- Drop-down and close-up ---

TdcMonthCalendar* TdcDBCustomDateTimePicker::Calendar() const { return calendar_; }

bool TdcDBCustomDateTimePicker::IsDroppedDown() const {
  return calendar_ && calendar_->HandleAllocated() && calendar_->Handle()->isVisible();
}

void TdcDBCustomDateTimePicker::DropDown() {
  if (IsDroppedDown() || BoundWithoutField() || IsTimeOnly()) return;
  if (!CanEdit()) return;
  // Saved before the typed part is committed, so that cancelling also takes back what the commit
  // changes.
  valueBeforeDropDown_ = value_;
  CommitTypedPart();
  if (!calendar_) {
    calendar_ = new TdcPopupCalendar(this);
    // The calendar and its drop-down are made on the first opening and kept. The callback's
    // WM_CANCELMODE ends in WMCancelMode, which closes the calendar and accepts its date.
    dropDown_ = std::make_unique<TDropDown>(this, calendar_, [this] { Perform(WM_CANCELMODE); });
  }
  TdcCalendarOptions* attributes = calendarAttributes_.get();
  calendar_->SetCalColors(attributes->Colors());
  calendar_->OnCalcBoldDay = OnCalcBoldDay;
  calendar_->SetOptions(attributes->Options());
  // The calendar is reused, so the minimum of the last opening is set to 0 first; a new maximum
  // that lies before it then never meets it.
  calendar_->SetMinDate(0);
  calendar_->SetMaxDate(EffectiveMaxDate());
  calendar_->SetMinDate(EffectiveMinDate());
  calendar_->SetFont(attributes->Font());
  calendar_->SetPopupYearOptions(attributes->PopupYearOptions());
  calendar_->SetFirstDayOfWeek(attributes->FirstDayOfWeek());

  if (Text().isEmpty() || value_ == 0) {
    StartEdit();
    MarkModified(true);
    if (Text().isEmpty()) {
      const TDateTime today = std::trunc(::Date());
      TDateTime first = today;
      // Today beyond either limit starts at the minimum, even when it is past the maximum: with
      // MaxDate 2020-12-31 and no MinDate, a later today gives 1899-12-31.
      if (today > std::trunc(EffectiveMaxDate()) || today < std::trunc(EffectiveMinDate()))
        first = EffectiveMinDate();
      else if (autoFillDateAndTime_ && !HasNoTimeOfDay() && !UsesDefaultFormat())
        first = ::Now();
      blank_ = false;
      SetDateTime(first);
    }
  }
  ShowText(FormatValue(value_));
  SetSelLength(0);  // the calendar shows the value now
  calendar_->SetClampedDate(value_);
  calendar_->ClearSelection();
  if (OnDropDown) OnDropDown(this);
  // CloseUp puts the hint setting back once the calendar is closed.
  savedShowHint_ = ShowHint();
  SetShowHint(false);
  PlaceCalendar();
}

void TdcDBCustomDateTimePicker::PlaceCalendar() {
  const TSize minimum = calendar_->MinimumSize();
  const TdcCalendarOptions* attributes = calendarAttributes_.get();
  const int width = attributes->Width() >= minimum.cx ? attributes->Width() : minimum.cx;
  const int height = attributes->Height() >= minimum.cy ? attributes->Height() : minimum.cy;
  const TPoint corner = ClientToScreen({0, 0});
  const int buttonWidth = std::max(DefaultButtonWidth(), 15);
  int left = corner.X;
  // With a picker 200 wide, a calendar 180 wide and a button width of 17, right alignment gives
  // corner + 200 - 17 - 1 - 180 = corner + 2, and centring gives corner + (200 - 180 - 17 - 1) / 2
  // = corner + 1. ShowAt then gets one more.
  switch (attributes->Alignment()) {
    case dcdtaLeft: break;
    case dcdtaRight: left = corner.X + Width() - buttonWidth - 1 - width; break;
    case dcdtaCenter: left = corner.X + (Width() - width - buttonWidth - 1) / 2; break;
  }
  // A bordered picker's calendar covers its bottom border line.
  const TRect editor = Bounds(corner.X, corner.Y, Width(), Height() - (BorderStyle() == bsNone ? 0 : 1));
  dropDown_->ShowAt(editor, left + 1, Size(width, height));
}

void TdcDBCustomDateTimePicker::CalendarChanged() {
  if (!CanEdit()) return;
  StartEdit();
  // The flag covers just the SetDate call and must be cleared on an exception too, since a refused
  // date throws.
  setByCalendar_ = true;
  try {
    MarkModified(true);
    SetDate(calendar_->Date());
  } catch (...) {
    setByCalendar_ = false;
    throw;
  }
  setByCalendar_ = false;
}

void TdcDBCustomDateTimePicker::CloseUp(bool accept) {
  // Hiding the window or running OnCloseUp can lead back here; the flag makes such an inner call
  // return at once.
  if (closingUp_) return;
  closingUp_ = true;
  if (!IsDroppedDown()) {
    closingUp_ = false;
    return;
  }
  const TDateTime chosen = accept ? calendar_->Date() : 0;
  const QString chosenText = accept ? FormatValue(chosen) : QString();
  dropDown_->Hide();
  try {
    const TField* field = Field();
    // Cancelling restores the value saved by DropDown. Accepting compares display texts, not
    // values, so a difference that the format hides does not count as a change to the field.
    if (!accept) {
      SetDateTime(valueBeforeDropDown_);
    } else if (IsFieldEditing() && (!field || chosenText != DisplayText(field->AsDateTime()))) {
      if (chosenText.isEmpty()) {
        ShowText(QString());
      } else {
        setByCalendar_ = true;
        SetDate(chosen);
        setByCalendar_ = false;
      }
      MarkModified(true);
    }
    if (OnCloseUp) OnCloseUp(this);
  } catch (...) {
    setByCalendar_ = false;
    closingUp_ = false;
    throw;
  }
  SetShowHint(savedShowHint_);
  Invalidate();
  SelectCurrentPart();
  closingUp_ = false;
}

void TdcDBCustomDateTimePicker::FreeCalendar() {
  if (!calendar_) return;
  // The drop-down was built with a pointer to the calendar, so it goes first. The null pointer
  // makes the next DropDown create both again.
  dropDown_.reset();
  delete calendar_;
  calendar_ = nullptr;
}

void TdcDBCustomDateTimePicker::ButtonClicked() {
  if (IsDroppedDown()) {
    CloseUp(true);
    return;
  }
  openingByButton_ = true;
  if (CanFocus()) SetFocus();
  openingByButton_ = false;
  // If the picker could not take the focus, the calendar stays closed.
  if (Focused()) DropDown();
}

void TdcDBCustomDateTimePicker::WMCancelMode(TMessage& message) {
  TdcCustomMaskEdit::WMCancelMode(message);
  if (IsDroppedDown()) CloseUp(true);
}

bool TdcDBCustomDateTimePicker::IsMultiLineEdit() const {
  const bool rightToLeft = BiDiMode() == bdRightToLeft || BiDiMode() == bdRightToLeftNoAlign;
  return BorderStyle() == bsNone || (rightToLeft && ButtonHost()->Visible() && !IsTimeOnly());
}

void TdcDBCustomDateTimePicker::CNKeyDown(TMessage& message) {
  const Word key = static_cast<Word>(message.WParam);
  if (IsDroppedDown()) {
    // Tab accepts the date and then carries on as an ordinary key. Enter and Escape skip the base
    // handling, so that HandDropDownKey can close the calendar when they reach KeyDown.
    if (key == VK_TAB) CloseUp(true);
    if (key == VK_RETURN || key == VK_ESCAPE) {
      message.Result = 0;
      return;
    }
  }
  if (ParentIsGrid(this) && key == VK_RETURN) {
    Parent()->SetFocus();
    if (Parent()->Focused()) Parent()->Perform(WM_KEYDOWN, key, message.LParam);
    message.Result = 1;
    return;
  }
  // A multi-line picker's window would keep Enter and Escape: its parent has them first.
  const bool offered = key == VK_RETURN || (key == VK_ESCAPE && !Modified());
  // A modified picker does not offer Escape to its parent, because KeyPress uses that key to reset
  // the edit.
  if (offered && IsMultiLineEdit() && Parent() && Parent()->Perform(CN_KEYDOWN, key, message.LParam) != 0) {
    message.Result = 1;
    return;
  }
  TdcCustomMaskEdit::CNKeyDown(message);
}
