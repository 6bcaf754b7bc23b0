// Part-by-part editing of the date/time picker, its keys and mouse: the
// drop-down keys, the keys handed to a grid, filling an empty picker,
// clearing, moving between parts, and the click that picks a part.
#include "controls/edit/date_time_picker.h"
#include "controls/edit/date_time_picker_private.h"

#include "controls/edit/month_calendar.h"
#include "platform/ui/core/beep.h"
#include "controls/foundation/control_routines.h"
#include "controls/foundation/key_helpers.h"
#include "controls/foundation/published_access.h"
#include "platform/data/field.h"
#include "platform/rtl/locale_profile.h"
#include "platform/ui/core/messages.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLineEdit>
#include <cmath>

namespace {

// Option bit of the family grid ("Options", read by name).
constexpr qint64 kGridAlwaysShowEditor = qint64(1) << 1;

bool IsDigitKey(Word key) {
  return (key >= '0' && key <= '9') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9);
}

// Valid only for keys IsDigitKey accepts. The numpad codes lie above those of '0' to '9', so one
// comparison tells them apart: VK_NUMPAD7 is 0x67, and 0x67 - 0x60 = 7.
int DigitOf(Word key) { return key >= VK_NUMPAD0 ? key - VK_NUMPAD0 : key - '0'; }

// Codes above 128 include punctuation keys such as VK_OEM_1, so a true result is no proof of a
// letter; LetterPart can still refuse the key.
bool IsLetterKey(Word key) { return (key >= 'A' && key <= 'Z') || key > 128; }

// The character a punctuation key types (with its Shift state).
QChar KeyCharacter(Word key, TShiftState shift) {
  // The mapping is fixed and does not ask the keyboard layout. Keys outside it give a null
  // character, which KeyDown tests before comparing it with the separators.
  const bool shifted = shift & ssShift;
  switch (key) {
    case VK_ADD: return u'+';
    case VK_OEM_PLUS: return shifted ? u'+' : u'=';
    case VK_SUBTRACT: case VK_OEM_MINUS: return u'-';
    case VK_DIVIDE: case VK_OEM_2: return u'/';
    case VK_OEM_1: return shifted ? u':' : u';';
    case VK_DECIMAL: case VK_OEM_PERIOD: return u'.';
    default: return {};
  }
}

}  // namespace

// --- Keys ---

bool TdcDBCustomDateTimePicker::HandDropDownKey(Word& key, TShiftState shift) {
  const bool alt = shift & ssAlt;
  // F4 with Alt is left alone, as that combination closes the window.
  const bool toggle = (key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP));
  if (toggle) {
    if (IsDroppedDown())
      CloseUp(true);
    else
      DropDown();
    key = 0;
    return true;
  }
  if ((key == VK_RETURN || key == VK_ESCAPE) && !alt && IsDroppedDown()) {
    // Escape also arrives in KeyPress as a character. The flag tells KeyPress that it has already
    // done its work here, so the edit is not reset as well.
    escapeClosedDropDown_ = key == VK_ESCAPE;
    CloseUp(key == VK_RETURN);
    key = 0;
    return true;
  }
  return false;
}

// Returns true when the key is used up, with key set to 0. The grid gets the focus before the key
// is sent on; if it does not take the focus, the key is dropped.
bool TdcDBCustomDateTimePicker::HandKeyToGrid(Word& key, TShiftState shift) {
  if (!ParentIsGrid(this)) return false;
  TWinControl* grid = Parent();
  const bool ctrl = shift & ssCtrl;
  const bool dropped = IsDroppedDown();
  const int length = static_cast<int>(Text().size());
  const bool whole = length > 0 && SelLength() == length;
  // In the text 12/31/2024 a selected year has start 6 and length 4, which makes 10, the text's
  // length, so it is at the end. An empty text is at both edges but never counts as whole.
  const bool atStart = SelStart() == 0;
  const bool atEnd = SelStart() + SelLength() == length;
  // The family grid that always shows its editor lets the edges leave it.
  const bool edgeRules = InheritsFromName(grid, QStringLiteral("TdcDBGrid")) &&
                         (GetOrdPropByName(grid, QStringLiteral("Options")) & kGridAlwaysShowEditor) && !dropped;
  const bool inspector = ParentIsDataInspector(this);
  const bool editable = CanEdit();
  bool toGrid = false;
  switch (key) {
    case VK_ESCAPE: toGrid = !Modified(); break;
    case VK_PRIOR: case VK_NEXT: toGrid = !dropped && !(shift & ssAlt); break;
    case VK_HOME: toGrid = !editable || (edgeRules && (ctrl || (atStart && whole))); break;
    case VK_END: toGrid = !editable || (edgeRules && (ctrl || (atEnd && whole))); break;
    case VK_LEFT:
    case VK_RIGHT: {
      const bool atEdge = ctrl || (key == VK_LEFT ? atStart : atEnd);
      if (inspector && !dropped && atEdge) {
        // The inspector moves between its rows itself; the focus stays.
        grid->Perform(WM_KEYDOWN, key, ShiftStateToKeyData(shift));
        key = 0;
        return true;
      }
      toGrid = !editable || (!inspector && edgeRules && atEdge);
      break;
    }
    // With a single part selected, Up and Down stay here and step that part; with the whole text
    // selected they move the grid.
    case VK_UP: case VK_DOWN: toGrid = ctrl || whole; break;
    // Shift+Insert stays with the picker, where KeyDown turns it into a paste.
    case VK_INSERT: toGrid = !(shift & ssShift); break;
    case VK_DELETE: toGrid = ctrl; break;
    case VK_F2:
      // The grid's handler sees F2 first and can set key to 0 to keep the first part from being
      // selected.
      if (grid->OnKeyDown) grid->OnKeyDown(grid, key, shift);
      if (key != 0) MoveToPart(1);
      key = 0;
      return true;
    default: break;
  }
  if (!toGrid) return false;
  grid->SetFocus();
  if (grid->Focused()) grid->Perform(WM_KEYDOWN, key, ShiftStateToKeyData(shift));
  key = 0;
  return true;
}

bool TdcDBCustomDateTimePicker::FillEmptyForKey(Word key) {
  // What counts as empty depends on the kind. In a picker that shows a date, 0.5 has a time but no
  // day, so it is unusable; in a time-only picker 45000.0 is unusable because its time is 0. The
  // text must be empty as well.
  const bool unusable = value_ == 0 || (!IsTimeOnly() && std::trunc(value_) == 0) || (IsTimeOnly() && TimeOf(value_) == 0);
  if (!Text().isEmpty() || !unusable) return false;
  StartEdit();
  TDateTime value = 0;
  if (IsTimeOnly()) {
    // A digit starts from zero, so that the typed number is not mixed with the current time; any
    // other key starts from the time now.
    value = IsDigitKey(key) ? 0 : TimeOf(::Now());
  } else {
    const TDateTime today = std::trunc(::Date());
    if (minDate_ != 0 && today < std::trunc(minDate_)) {
      value = minDate_;
    } else if (maxDate_ != 0 && today > std::trunc(maxDate_)) {
      value = maxDate_;
    } else if (autoFillDateAndTime_) {
      value = HasNoTimeOfDay() || UsesDefaultFormat() ? today : ::Now();
    } else {
      value = today;
      // A format that shows no day gets the first of the month instead of today's day: on
      // 2024-03-31 the value becomes 2024-03-01.
      if (!GetExpandedFormat().contains(u'd', Qt::CaseInsensitive)) value = EncodeDate(YearOf(today), MonthOf(today), 1);
    }
  }
  blank_ = false;
  value_ = value;
  ShowText(FormatValue(value));
  MarkModified(true);
  MoveToPart(1);
  return true;
}

void TdcDBCustomDateTimePicker::ClearByKey() {
  const TField* field = Field();
  // The time is only one half of such a field's value, so its date is kept: 45000.75 becomes 45000
  // while the text is emptied.
  if (IsTimeOnly() && field && field->DataType() != ftTime) {
    value_ = std::trunc(value_);
    ShowText(QString());
    blank_ = true;
    currentPart_ = 1;
  } else if (HasNoTimeOfDay()) {
    value_ = 0;
    ShowText(QString());
    blank_ = true;
    currentPart_ = 1;
  } else if (UsesDefaultFormat() && VisiblePartCount() == PartCount() && CurrentPartIsTime()) {
    // Only the time is removed here. The "c" format does not show midnight, so the text shrinks to
    // the date, and the last visible part is asked for after the value has changed.
    value_ = std::trunc(value_);
    ShowText(FormatValue(value_));
    MoveToPart(VisiblePartCount());
  } else {
    value_ = 0;
    ShowText(QString());
    blank_ = true;
    currentPart_ = 1;
  }
  MarkModified(true);
}

bool TdcDBCustomDateTimePicker::CurrentPartIsTime() const {
  TDatePartPlace place;
  return GetDatePart(currentPart_, value_, place) && IsTimeToken(TokenKindOfName(place.token));
}

void TdcDBCustomDateTimePicker::KeyDown(Word& key, TShiftState shift) {
  // The drop-down comes first, then the grid, then the key handlers; each can end the matter by
  // setting key to 0. While the calendar is open, Enter and Escape therefore close it and do not
  // reach the grid.
  if (HandDropDownKey(key, shift) || HandKeyToGrid(key, shift)) return;
  TWinControl::KeyDown(key, shift);
  if (key == 0) return;
  const bool alt = shift & ssAlt;
  const bool ctrl = shift & ssCtrl;
  const bool wholeSelected = !Text().isEmpty() && SelLength() == Text().size();
  // Backspace steps back one part unless the whole text is selected. This comes before the
  // Required test, so moving back still works in a required field.
  if (key == VK_BACK && !wholeSelected) key = VK_LEFT;
  if (BoundWithoutField()) return;
  const TField* field = Field();
  // A required field may not be emptied. The exception is Delete on a time part of the "c" format,
  // which leaves the date in place.
  if (field && field->Required() && (key == VK_BACK || key == VK_DELETE) &&
      !(!wholeSelected && UsesDefaultFormat() && VisiblePartCount() == PartCount() && CurrentPartIsTime())) {
    key = 0;
    return;
  }
  if (key == VK_RIGHT && (shift & ssShift) && currentPart_ == 1) {
    SelectAll();
    key = 0;
    return;
  }
  if (!CanEdit()) {
    key = 0;
    return;
  }
  if (key == VK_INSERT && shift == TShiftState(ssShift)) {
    Perform(WM_PASTE);
    key = 0;
    return;
  }
  if (ctrl) {
    if (key == 'C') QGuiApplication::clipboard()->setText(SelText());
    if (key == 'X') Perform(WM_CUT);
    if (key == 'V') Perform(WM_PASTE);
    if (key == 'C' || key == 'X' || key == 'V') key = 0;
    return;
  }
  if (IsDroppedDown()) {
    // Keys the drop-down leaves move the calendar's date.
    calendar_->Perform(WM_KEYDOWN, key, ShiftStateToKeyData(shift));
    key = 0;
    return;
  }
  const bool typingKey = key == VK_RIGHT || IsTextEditingKey(key);
  // FillEmptyForKey already selects the first part when it fills the picker. Otherwise a whole
  // selection is narrowed to the first part, so that typing begins there.
  if (typingKey && !alt && !FillEmptyForKey(key) && wholeSelected) MoveToPart(1);
  if (alt) return;

  const QChar typed = KeyCharacter(key, shift);
  const TFormatSettings& settings = FormatSettings();
  // A separator ends the part being typed, as Right does. This test must precede the one for
  // minus: with '-' as the date separator, the key moves on while digits are being typed and steps
  // down otherwise.
  if (typing_ && !typed.isNull() && (typed == settings.DateSeparator || typed == settings.TimeSeparator))
    key = VK_RIGHT;
  else if (typed == u'+' || typed == u'=')
    key = VK_UP;
  else if (typed == u'-')
    key = VK_DOWN;

  switch (key) {
    case VK_RIGHT: case VK_SPACE: NextPart(); key = 0; return;
    case VK_LEFT:
      // The commit works on the current part, so it has to come before the move.
      CommitTypedPart();
      MoveToPart(currentPart_ - 1);
      key = 0;
      return;
    case VK_F2: SelectCurrentPart(); key = 0; return;
    default: break;
  }
  const bool digit = IsDigitKey(key);
  const bool letter = !digit && IsLetterKey(key);
  const bool step = key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END;
  if (!(step || digit || letter || key == VK_DELETE || key == VK_BACK)) return;

  blank_ = false;
  if ((shift & ssShift) && (key == VK_HOME || key == VK_END)) {
    SelectAll();
    key = 0;
    return;
  }
  if (key == VK_DELETE && typing_) {
    key = 0;
    return;
  }
  // TypeDigit needs to know whether this digit continues a number, but typing_ is cleared below.
  // The saved state is passed on, and is put back if the digit or letter is refused.
  const bool wasTyping = typing_;
  if (digit || letter) typing_ = false;
  // A half-typed number is finished first, so the step starts from the completed value.
  if (step) CommitTypedPart();
  StartEdit();
  const TDateTime oldValue = value_;
  if (key == VK_DELETE || key == VK_BACK) {
    if (wasTyping) return;  // the edit deletes the typed digit
    ClearByKey();
    key = 0;
    return;
  }
  if (digit) {
    if (!TypeDigit(DigitOf(key), wasTyping)) {
      MessageBeep();
      typing_ = wasTyping;
    }
    key = 0;
    return;
  }
  // Stepping an empty value starts from today, while a letter works on the parts of value 0. The
  // part's place is looked up with today's date in both cases.
  Parts parts = DecodeParts(value_ != 0 || !step ? value_ : ::Date());
  TDatePartPlace place;
  GetDatePart(currentPart_, value_ != 0 ? value_ : ::Date(), place);
  const TDateTokenKind kind = TokenKindOfName(place.token);
  if (letter) {
    if (!LetterPart(parts, place.token, QChar(key))) {
      typing_ = wasTyping;
      key = 0;
      return;
    }
  } else if (key == VK_UP || key == VK_DOWN) {
    StepPart(parts, kind, key == VK_UP ? 1 : -1);
  } else {
    HomeEndPart(parts, kind, key == VK_END);
  }
  ApplyParts(parts);
  // Stepping 00:00:01 down to 00:00:00 makes the "c" format drop the time from the text. The
  // current part would then no longer be shown, so the last visible one takes over.
  if (IsDateTimeKind() && UsesDefaultFormat() && TimeOf(oldValue) != 0 && TimeOf(value_) == 0)
    currentPart_ = VisiblePartCount();
  SelectCurrentPart();
  pendingValue_ = 0;
  MarkModified(true);
  key = 0;
}

void TdcDBCustomDateTimePicker::KeyPress(QChar& key) {
  const bool printable = key.unicode() >= 32;
  if ((printable || key == u'\b') && !CanEdit()) {
    key = QChar();
    return;
  }
  TWinControl::KeyPress(key);
  if (key.isNull()) {
    MarkModified(true);
    return;
  }
  // Applies only if the text is still empty after KeyDown, which fills an empty picker for some
  // keys.
  if (key == u' ' && Text().isEmpty() && !BoundWithoutField()) {
    StartEdit();
    blank_ = false;
    SetDateTime(::Now());
    MarkModified(true);
    SelectCurrentPart();
    key = QChar();
    return;
  }
  const bool inGrid = ParentIsGrid(this);
  // KeyDown has already done the editing, so the characters must not reach the edit as text. The
  // codes 0x16 and 0x18 are Ctrl+V and Ctrl+X, which KeyDown has sent as WM_PASTE and WM_CUT.
  if (printable || key == u'\b' || key == u'\x16' || key == u'\x18' || (key == u'\t' && inGrid)) {
    key = QChar();
  } else if (key == u'\r') {
    if (inGrid) {
      key = QChar();
    } else {
      CommitTypedPart();
      SelectCurrentPart();
    }
  } else if (key == u'\x1b') {
    key = QChar();
    // Cleared on first use, so the next Escape resets the edit as usual.
    if (escapeClosedDropDown_) {
      escapeClosedDropDown_ = false;
      return;
    }
    Reset();
    ShowText(DisplayText(value_));
    typing_ = false;
    if (!Text().isEmpty()) blank_ = false;
    // In a grid other than the data inspector, Escape also gives the focus back; elsewhere the
    // picker keeps it with all its text selected.
    if (inGrid && !ParentIsDataInspector(this))
      Parent()->SetFocus();
    else
      SelectAll();
  }
}

bool TdcDBCustomDateTimePicker::DoMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos) {
  if (TdcCustomMaskEdit::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (!focused_ || wheelDelta == 0 || IsDroppedDown()) return false;
  // The wheel becomes an arrow key and so follows all of KeyDown's rules, including handing the
  // key to a grid when the whole text is selected. Only the sign counts: a delta of 360 makes one
  // step, just as 120 does.
  Word key = wheelDelta > 0 ? VK_UP : VK_DOWN;
  KeyDown(key, TShiftState());
  return true;
}

// --- Mouse ---

int TdcDBCustomDateTimePicker::PartAtX(int x, TDateTime value) {
  auto* line = qobject_cast<QLineEdit*>(Handle());
  // A multi-line window is no QLineEdit, so the position is 0 there and the first part is chosen.
  const int position = line ? line->cursorPositionAt(QPoint(x, line->height() / 2)) : 0;
  const int shown = static_cast<int>(Text().size());
  TDatePartPlace place;
  for (int number = 1; number <= PartCount(); ++number) {
    if (!GetDatePart(number, value, place)) break;
    // A part with start 3 and length 2 takes positions up to 5; position 6 goes to the next part.
    // The last part shown takes whatever lies behind it.
    if (place.start + place.length >= shown || position <= place.start + place.length ||
        (UsesDefaultFormat() && place.text.size() >= shown))
      return number;
  }
  return currentPart_;
}

void TdcDBCustomDateTimePicker::WMLButtonDown(TMessage& message) {
  if (Text().isEmpty()) return TdcCustomMaskEdit::WMLButtonDown(message);
  const TPoint point = PointFromLParam(message.LParam);
  // The base handler is skipped when there is text, so the mouse event is raised by hand.
  MouseDown(mbLeft, KeyDataToShiftState(static_cast<LPARAM>(message.WParam)), point.X, point.Y);
  if (!Focused() && CanFocus()) SetFocus();
  ApplyPendingValue();
  const TDateTime measured = IsDroppedDown() ? Calendar()->Date() : value_;
  // The typed digits belong to the old part, so they are committed before currentPart_ changes.
  CommitTypedPart();
  currentPart_ = PartAtX(point.X, measured);
  SelectCurrentPart();
}

void TdcDBCustomDateTimePicker::WMLButtonDblClk(TMessage& message) {
  DblClick();
  const TPoint point = PointFromLParam(message.LParam);
  MouseDown(mbLeft, KeyDataToShiftState(static_cast<LPARAM>(message.WParam)) | ssDouble, point.X, point.Y);
  // With everything selected, the next typing key starts at the first part.
  SelectAll();
}
