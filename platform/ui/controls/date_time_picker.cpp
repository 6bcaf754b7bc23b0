// TDateTimePicker: the value lives in the control as a TDateTime; the
// QDateTimeEdit shows it and reports the user's changes.
#include "platform/ui/controls/date_time_picker.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/format.h"
#include "platform/rtl/pasted_date.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/rtl/locale_profile.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/controls/paste_menu.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLineEdit>
#include <cmath>
#include <optional>

namespace {

// Shows and edits a date or a time in a Qt date-time edit while the control keeps the value
// itself, so a value set before the widget exists is not lost. Setters store first and touch the
// widget only when there is one; CreateWnd replays format, limits, value and check box into a new
// widget. Changes made in code run under syncing_, which silences the widget's signals, so
// OnChange fires for typing, picks, ticks and pastes alone. Pastes arrive as messages in Dispatch,
// whichever key or menu caused them. Display formats are first translated into Qt's letters.
const bool date_time_picker_registered = [] {
  RegisterClassInfo<TDateTimePicker, TWinControl>(QStringLiteral("TDateTimePicker"))
      .Property(QStringLiteral("Checked"), &TDateTimePicker::Checked, &TDateTimePicker::SetChecked, true)
      .Property(QStringLiteral("DateFormat"), DateFormatType(), &TDateTimePicker::DateFormat, &TDateTimePicker::SetDateFormat, dfShort)
      .Property(QStringLiteral("DateTime"), TypeInfoByName(QStringLiteral("TDateTime")), &TDateTimePicker::DateTime, &TDateTimePicker::SetDateTime)
      .Property(QStringLiteral("Format"), &TDateTimePicker::Format, &TDateTimePicker::SetFormat)
      .Property(QStringLiteral("Kind"), DateTimeKindType(), &TDateTimePicker::Kind, &TDateTimePicker::SetKind, dtkDate)
      .Property(QStringLiteral("MaxDate"), TypeInfoByName(QStringLiteral("TDateTime")), &TDateTimePicker::MaxDate, &TDateTimePicker::SetMaxDate)
      .Property(QStringLiteral("MinDate"), TypeInfoByName(QStringLiteral("TDateTime")), &TDateTimePicker::MinDate, &TDateTimePicker::SetMinDate)
      .Property(QStringLiteral("ShowCheckbox"), &TDateTimePicker::ShowCheckbox, &TDateTimePicker::SetShowCheckbox, false);
  return true;
}();

}  // namespace

namespace {

// Left text margin that keeps the text clear of the check box laid over the line edit.
constexpr int kCheckboxWidth = 18;

// The run of equal letters starting at i.
int RunLength(const QString& text, int i) {
  // Case is ignored, so "Mm" is one run of 2. The result is at least 1, and callers skip n - 1
  // characters because their loop adds the last step; i must lie inside text.
  int n = 1;
  while (i + n < text.size() && text[i + n].toLower() == text[i].toLower()) ++n;
  return n;
}

QString QuotedLiteral(const QString& text) {
  // Qt shows quoted text as it stands and reads a doubled quote inside it as one quote: o'clock
  // becomes 'o''clock'.
  QString result = QStringLiteral("'");
  result += QString(text).replace(QLatin1String("'"), QLatin1String("''"));
  return result + u'\'';
}

// Windows picker formats use Qt's letters except t for AM/PM.
QString PickerFormatToQt(const QString& format) {
  QString result;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'\'') {
      const int end = static_cast<int>(format.indexOf(u'\'', i + 1));
      // Without a closing quote the rest of the format is literal. stop is then the size, which
      // also ends the loop; otherwise i lands on the closing quote and the loop steps past it.
      const int stop = end < 0 ? static_cast<int>(format.size()) : end;
      result += QuotedLiteral(format.mid(i + 1, stop - i - 1));
      i = stop;
    } else if (c == u't') {
      const int n = RunLength(format, i);
      // "hh:mm tt" becomes "hh:mm AP", and a single t becomes "A".
      result += n >= 2 ? QStringLiteral("AP") : QStringLiteral("A");
      i += n - 1;
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

QString DateTimeFormatToQt(const QString& format, bool time) {
  const QString lower = format.toLower();
  // The whole format is searched beforehand because the marker usually follows the hour, whose
  // letter depends on it: "h:mm am/pm" gives a 12-hour h, while "h:mm" gives Qt's 24-hour H.
  const bool twelveHour = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p")) ||
                          lower.contains(QLatin1String("ampm"));
  QString result;
  bool afterHour = false;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    const QChar l = c.toLower();
    if (c == u'"' || c == u'\'') {
      // A literal ends at the same kind of quote that opened it, so the other kind may stand
      // inside.
      const int end = static_cast<int>(format.indexOf(c, i + 1));
      const int stop = end < 0 ? static_cast<int>(format.size()) : end;
      result += QuotedLiteral(format.mid(i + 1, stop - i - 1));
      i = stop;
      continue;
    }
    // The markers must be tested before single letters, or their a, p and m would be taken for
    // literals and months. The skip is one less than the marker's length, 4 for "am/pm" and 3 for
    // "ampm", since the loop adds one.
    if (lower.mid(i, 5) == QLatin1String("am/pm") || lower.mid(i, 4) == QLatin1String("ampm")) {
      result += QStringLiteral("AP");
      i += lower.mid(i, 5) == QLatin1String("am/pm") ? 4 : 3;
      continue;
    }
    if (lower.mid(i, 3) == QLatin1String("a/p")) {
      result += QStringLiteral("A");
      i += 2;
      continue;
    }
    const int n = RunLength(format, i);
    if (l == u'y' || l == u'd' || l == u's') {
      result += QString(n, l);
    } else if (l == u'm') {
      // One or two m's are minutes in a time format and months in a date format: with time set
      // "h:mm:ss" gives "H:mm:ss", without it "yyyy-mm-dd" gives "yyyy-MM-dd". Three or more are a
      // month in either, as Qt's M means month and m minute.
      const bool minute = (time || afterHour) && n <= 2;
      result += QString(n, minute ? QChar(u'm') : QChar(u'M'));
    } else if (l == u'n') {
      // n is a minute wherever it stands; Qt has no minute form longer than two letters, hence the
      // cap.
      result += QString(std::min(n, 2), QChar(u'm'));
    } else if (l == u'h') {
      result += QString(std::min(n, 2), twelveHour ? QChar(u'h') : QChar(u'H'));
    } else if (l == u'z') {
      result += QStringLiteral("zzz");
    } else if (c == u'/') {
      result += FormatSettings().DateSeparator;
    } else if (c == u':') {
      result += FormatSettings().TimeSeparator;
    } else if (c.isLetter() && c.unicode() < 0x80) {
      // Other ASCII letters are quoted so that Qt cannot read them as fields. Letters beyond ASCII
      // have no meaning to Qt and pass as they are, so "yyyy年m月d日" becomes "yyyy年M月d日".
      result += QuotedLiteral(QString(n, c));
    } else {
      result += QString(n, c);
    }
    afterHour = l == u'h';
    i += n - 1;
  }
  return result;
}

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner), dateTime_(Now()) {
  SetControlStyle(TControlStyle(csCaptureMouse | csDoubleClicks | csFixedHeight));
  SetBounds(Left(), Top(), 186, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetAutoSize(true);
}

TDateTimePicker::~TDateTimePicker() = default;

void TDateTimePicker::SetKind(TDateTimeKind value) {
  if (value == kind_) return;
  // Without a widget storing is enough, since CreateWnd calls ApplyFormat; the other format
  // setters rely on this too.
  kind_ = value;
  if (HandleAllocated()) ApplyFormat();
}

void TDateTimePicker::SetDateTime(TDateTime value) {
  // Stored before ShowValue, which reads the field. OnChange does not fire for a value set in
  // code.
  dateTime_ = value;
  ShowValue();
}

TDateTime TDateTimePicker::Date() const {
  return DateOf(dateTime_);
}

void TDateTimePicker::SetDate(TDateTime value) {
  // With day 45000 and time 0.75 held, setting day 45001 gives 45001.75; a time fraction in the
  // argument is dropped.
  SetDateTime(CombineDateTime(DateOf(value), TimeOf(dateTime_)));
}

TDateTime TDateTimePicker::Time() const {
  return TimeOf(dateTime_);
}

void TDateTimePicker::SetTime(TDateTime value) {
  SetDateTime(CombineDateTime(DateOf(dateTime_), TimeOf(value)));
}

void TDateTimePicker::SetDateFormat(TDTDateFormat value) {
  dateFormat_ = value;
  if (HandleAllocated()) ApplyFormat();
}

void TDateTimePicker::SetFormat(const QString& value) {
  format_ = value;
  if (HandleAllocated()) ApplyFormat();
}

void TDateTimePicker::SetDateMode(TDTDateMode value) {
  dateMode_ = value;
  if (HandleAllocated()) ApplyFormat();
}

void TDateTimePicker::SetMinDate(TDateTime value) {
  minDate_ = value;
  ApplyLimits();
}

void TDateTimePicker::SetMaxDate(TDateTime value) {
  maxDate_ = value;
  ApplyLimits();
}

void TDateTimePicker::SetShowCheckbox(bool value) {
  showCheckbox_ = value;
  // Keeps the rule that a picker without a check box counts as checked, even if it was unticked
  // when the box was taken away.
  if (!value) checked_ = true;
  if (HandleAllocated()) LayoutCheckbox();
}

void TDateTimePicker::SetChecked(bool value) {
  // Unticking is ignored while there is no check box.
  checked_ = value || !showCheckbox_;
  if (HandleAllocated()) LayoutCheckbox();
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::ApplyFormat() {
  auto* edit = static_cast<QDateTimeEdit*>(Handle());
  QString format;
  // A Format of its own wins over Kind and DateFormat. It is written in picker letters and the
  // locale's formats in the runtime's, so each has its own translation.
  if (!format_.isEmpty()) format = PickerFormatToQt(format_);
  else if (kind_ == dtkTime) format = DateTimeFormatToQt(FormatSettings().LongTimeFormat, true);
  else format = DateTimeFormatToQt(dateFormat_ == dfShort ? FormatSettings().ShortDateFormat
                                                          : FormatSettings().LongDateFormat,
                                   false);
  // Changing the display format can make the edit adjust its value and signal it. The flag keeps
  // that from overwriting dateTime_, from which ShowValue then restores the display.
  syncing_ = true;
  edit->setDisplayFormat(format);
  edit->setCalendarPopup(kind_ == dtkDate && dateMode_ == dmComboBox);
  syncing_ = false;
  ShowValue();
}

void TDateTimePicker::ShowValue() {
  if (!HandleAllocated()) return;
  auto* edit = static_cast<QDateTimeEdit*>(Handle());
  // The flag is a plain bool, not a counter: this method clears it on return, so it must not be
  // called in the middle of another syncing_ stretch.
  syncing_ = true;
  edit->setDateTime(DateTimeToQDateTime(dateTime_));
  syncing_ = false;
}

void TDateTimePicker::ApplyLimits() {
  if (!HandleAllocated()) return;
  auto* edit = static_cast<QDateTimeEdit*>(Handle());
  syncing_ = true;
  // 0 stands for no limit, so an earlier limit has to be cleared rather than set to day 0.
  if (minDate_ != 0) edit->setMinimumDate(DateTimeToQDate(minDate_));
  else edit->clearMinimumDate();
  if (maxDate_ != 0) edit->setMaximumDate(DateTimeToQDate(maxDate_));
  else edit->clearMaximumDate();
  syncing_ = false;
  // The limits may have moved the value.
  dateTime_ = QDateTimeToDateTime(edit->dateTime());
}

void TDateTimePicker::LayoutCheckbox() {
  auto* edit = static_cast<QDateTimeEdit*>(Handle());
  auto* line = edit->findChild<QLineEdit*>();
  // The margin and the enabled state set for the box are undone here, or the text would stay
  // indented and possibly disabled after the box is gone.
  if (!showCheckbox_) {
    if (checkBox_) checkBox_->hide();
    if (line) line->setTextMargins(0, 0, 0, 0);
    if (line) line->setEnabled(true);
    return;
  }
  if (!checkBox_) {
    // Made once per widget, on first need, and owned by the edit. The connection uses signals_ as
    // its context, so that object must exist before the first call with a check box.
    checkBox_ = new QCheckBox(edit);
    checkBox_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(checkBox_, &QCheckBox::toggled, signals_.get(), [this](bool on) {
      // Only a tick by the user passes this point; setChecked below runs with syncing_ set. The
      // new layout comes before Change, so a handler sees the text already enabled or disabled.
      if (syncing_) return;
      checked_ = on;
      LayoutCheckbox();
      CallGuarded(this, [this] { Change(); });
    });
  }
  syncing_ = true;
  checkBox_->setChecked(checked_);
  syncing_ = false;
  // Centred vertically: at the default height of 21 the box starts at (21 - 16) / 2 = 2.
  checkBox_->setGeometry(3, (Height() - 16) / 2, 16, 16);
  checkBox_->show();
  if (line) {
    line->setTextMargins(kCheckboxWidth, 0, 0, 0);
    // Only the line edit is disabled. Disabling the whole edit would disable the check box inside
    // it too, and the user could not tick it again.
    line->setEnabled(checked_);
  }
}

QWidget* TDateTimePicker::CreateWindowHandle(const TCreateParams& params) {
  // The casts of Handle() to QDateTimeEdit throughout this class rest on the type made here.
  return new TControlWidget<QDateTimeEdit>(this, params.WndParent);
}

void TDateTimePicker::CreateWnd() {
  TWinControl::CreateWnd();
  auto* edit = static_cast<QDateTimeEdit*>(Handle());
  // Context object of the connections: deleting it cuts them all at once. It comes before
  // LayoutCheckbox, which may connect the check box to it.
  signals_ = std::make_unique<QObject>();
  // Day and month names of the Chinese desktop.
  edit->setLocale(QLocale(QLocale::Chinese, QLocale::China));
  ApplyFormat();
  ApplyLimits();
  ShowValue();
  LayoutCheckbox();
  // Clicks and the middle button's paste in the text reach the control.
  if (auto* line = edit->findChild<QLineEdit*>()) AddInputWidget(line);
  // Connected after the set-up above, so that building the widget does not count as a change by
  // the user.
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, signals_.get(), [this](const QDateTime& value) {
    if (syncing_) return;
    dateTime_ = QDateTimeToDateTime(value);
    CallGuarded(this, [this] { Change(); });
  });
}

void TDateTimePicker::DestroyWnd() {
  // The connections go first, so that nothing the widget signals while it is torn down reaches the
  // control. The check box is a child of the edit and goes with it; dateTime_ is already current
  // and needs no saving.
  signals_.reset();
  checkBox_ = nullptr;
  TWinControl::DestroyWnd();
}

void TDateTimePicker::Resize() {
  TWinControl::Resize();
  // The box is placed from Height(), so a new height needs a new layout.
  if (HandleAllocated() && showCheckbox_) LayoutCheckbox();
}

bool TDateTimePicker::CanAutoSize(int&, int& newHeight) {
  const int pixelHeight = std::abs(Font()->Height());
  const int lineHeight = QFontMetrics(Font()->ToQFont()).height();
  // The larger of two needs wins: a font height of -12 asks for 12 + 8 = 20, a line height of 17
  // for 17 + 4 = 21, so the picker becomes 21 high. The width is left alone.
  newHeight = std::max(pixelHeight + 8, lineHeight + 4);
  return true;
}

void TDateTimePicker::WMGetDlgCode(TMessage& message) {
  // Claims arrows and characters for the picker, which a dialog would otherwise use to move
  // between controls.
  message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void TDateTimePicker::KeyDown(Word& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // The shift state must match exactly, so Ctrl+Shift+V is no paste. WM_PASTE goes through
  // Dispatch like the other pastes, and zeroing key marks the stroke as used.
  if ((key == 'V' && shift == TShiftState(ssCtrl)) || (key == VK_INSERT && shift == TShiftState(ssShift))) {
    Perform(WM_PASTE);
    key = 0;
  }
}

// Ctrl+V's character: KeyDown has pasted.
void TDateTimePicker::KeyPress(QChar& key) {
  TWinControl::KeyPress(key);
  if (key == u'\x16') key = QChar();
}

// The spin box types a digit only into a selected part: a click selects the
// part under it, as the arrow keys do (a part the user selected by dragging
// stays). The part follows the caret once the click is over.
void TDateTimePicker::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || !HandleAllocated()) return;
  auto* edit = static_cast<QDateTimeEdit*>(Handle());
  const auto* line = edit->findChild<QLineEdit*>();
  // Clicks outside the text, such as on the arrows, leave the section alone.
  if (line && !line->hasSelectedText() && line->geometry().contains(x, y))
    edit->setSelectedSection(edit->currentSection());
}

void TDateTimePicker::PasteValue(const QString& text) {
  const bool time = kind_ == dtkTime;
  const TDateTime value = PastedValue(text, time, minDate_, maxDate_);
  if (time)
    SetTime(value);
  else
    SetDate(value);
  // SetTime and SetDate silence the widget's signal, so the user's paste has to be reported here.
  Change();
}

void TDateTimePicker::Dispatch(TMessage& message) {
  if (const std::optional<QString> pasted = PastedTextOf(message)) {
    // An empty paste is consumed without changing the value or firing OnChange.
    if (!pasted->isEmpty()) PasteValue(*pasted);
    return;
  }
  TWinControl::Dispatch(message);
}

// The line edit's own menu in place of the spin box's, whose 粘贴 drops
// without a word a text the display format does not match.
void TDateTimePicker::DefaultHandler(TMessage& message) {
  if (message.Msg == WM_CONTEXTMENU && HandleAllocated()) {
    if (auto* line = Handle()->findChild<QLineEdit*>()) {
      PopUpPastingMenu(this, line, message.LParam, true);
      message.Result = 1;
      return;
    }
  }
  TWinControl::DefaultHandler(message);
}
