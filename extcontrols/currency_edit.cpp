// TCustomNumEdit and TCurrencyEdit: the value and its two texts, the typing
// rules every change of the text keeps to, the range, and the display text
// painted while the edit is not being edited.
#include "extcontrols/currency_edit.h"

#include "extcontrols/calculator.h"
#include "extcontrols/number_text.h"
#include "extcontrols/popup_window.h"
#include "extcontrols/utilities.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/echoed_value.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/core/beep.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QPainter>

namespace {

// Keeps a number beside two texts: the edit text the user works on, and a display text formatted
// from the number whenever the control paints. A typed key is judged in KeyPress before it enters
// the text; Change judges whatever arrived, and either records it in acceptedText_ or puts the
// last accepted text back. The number follows the text only when ReadEditValue runs, on leaving
// the edit or when a caller asks for the value. SetValue works the other way: it clamps, then
// rewrites the text through ShowValue. regrouping_ silences Change while the code itself rewrites
// text, and holdsTypedText_ protects the user's own wording from being reformatted.
const QString RangeErrorText = QStringLiteral("Value must be between %d and %d");
const QString InvalidNumberText = QStringLiteral("'%1' is not a valid number");

// Ctrl+V reaches KeyPress as this control character. It lies below 0x20, so the AcceptsKey test
// there would not look at it.
constexpr QChar CtrlVKey = u'\x16';

// "CEDITBMP": a small calculator, enabled and disabled, 14 x 12 each.
TBitmap* CalculatorGlyph() {
  // Built on the first call and then shared by every edit. The static pointer owns the bitmap, so
  // a caller must not delete it.
  static const std::unique_ptr<TBitmap> glyph = [] {
    auto bitmap = std::make_unique<TBitmap>(28, 12);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(clOlive);
    canvas->FillRect(Rect(0, 0, 28, 12));
    // Each picture is 14 wide with a margin of 2 at each side: for left = 14 the frame spans 16 to
    // 26, the strip 18 to 24, and the keys stand at x 18, 20 and 22.
    const auto draw = [canvas](int left, TColor ink) {
      canvas->Brush()->SetColor(ink);
      canvas->FrameRect(Rect(left + 2, 0, left + 12, 12));
      canvas->FillRect(Rect(left + 4, 2, left + 10, 4));
      for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
          canvas->FillRect(Bounds(left + 4 + column * 2, 5 + row * 2, 1, 1));
    };
    draw(0, clBlack);
    draw(14, clGray);
    // Must name the same colour as the fill above, or the background would not be the part treated
    // as transparent.
    bitmap->SetTransparentColor(clOlive);
    return bitmap;
  }();
  return glyph.get();
}

// True when after is before with one run of characters taken out (Delete,
// Backspace, a cut): the start of a number left so is refused only when the
// edit is left, so that the user may go on typing.
bool RemovesCharacters(const QString& before, const QString& after) {
  // Also keeps the loop below inside before, which is longer than after from here on.
  if (after.size() >= before.size()) return false;
  qsizetype head = 0;
  while (head < after.size() && after[head] == before[head]) ++head;
  // What follows the common start must be the end of before. "12345" cut to "145" shares "1", and
  // "45" ends both: a removal. "12345" turned into "19" leaves "9" against "5", so it has to pass
  // AcceptsText.
  return QStringView(after).mid(head) == QStringView(before).right(after.size() - head);
}

// The keys a shown calculator takes instead of the edit.
bool IsCalculatorKey(QChar key) {
  const TFormatSettings& settings = FormatSettings();
  // The list below holds both "," and ".", so the thousands separator has to be ruled out first;
  // it stays with the edit.
  if (key == settings.ThousandSeparator && key != settings.DecimalSeparator) return false;
  const QChar upper = key.toUpper();
  return upper == QChar(VK_BACK) || upper == QChar(VK_RETURN) || upper == settings.DecimalSeparator ||
         QStringLiteral("%*+,-./0123456789=CQR_").contains(upper);
}

// The bool exists only so that the registration runs during static initialisation.
const bool currency_edit_registered = [] {
  RegisterClassInfo<TCustomNumEdit, TCustomComboEdit>(QStringLiteral("TCustomNumEdit"));
  using E = TCurrencyEdit;
  // The last argument, where there is one, is the property's default. It has to agree with the
  // field's initialiser in the header, such as 2 for decimalPlaces_.
  RegisterClassInfo<E, TCustomNumEdit>(QStringLiteral("TCurrencyEdit"))
      .Property(QStringLiteral("Alignment"), AlignmentType(), &E::Alignment, &E::SetAlignment, taRightJustify)
      .Property(QStringLiteral("BeepOnError"), &E::BeepOnError, &E::SetBeepOnError, true)
      .Property(QStringLiteral("CheckOnExit"), &E::CheckOnExit, &E::SetCheckOnExit, false)
      .Property(QStringLiteral("DecimalPlaces"), &E::DecimalPlaces, &E::SetDecimalPlaces, 2)
      .Property(QStringLiteral("DisplayFormat"), &E::DisplayFormat, &E::SetDisplayFormat)
      .Property(QStringLiteral("FormatOnEditing"), &E::FormatOnEditing, &E::SetFormatOnEditing, false)
      .Property(QStringLiteral("MaxValue"), &E::MaxValue, &E::SetMaxValue)
      .Property(QStringLiteral("MinValue"), &E::MinValue, &E::SetMinValue)
      .Property(QStringLiteral("ReadOnly"), &E::ReadOnly, &E::SetReadOnly, false)
      .Property(QStringLiteral("Value"), &E::GetValue, &E::SetValue)
      .Property(QStringLiteral("ZeroEmpty"), &E::ZeroEmpty, &E::SetZeroEmpty, true);
  return true;
}();

}  // namespace

// text_ keeps the text as it was, while the message carries what EchoedValue makes of it. The edit
// is not owned, so Edit() is usable only while that control lives.
EInvalidNumberText::EInvalidNumberText(const TCustomNumEdit* edit, const QString& text, bool tooLarge)
    : EConvertError(InvalidNumberText.arg(EchoedValue(text))), edit_(edit), text_(text), tooLarge_(tooLarge) {}

TCustomNumEdit::TCustomNumEdit(TComponent* owner) : TCustomComboEdit(owner) {
  // With csSetCaption a control takes its name as its text, and a name is not a number.
  SetControlStyle(ControlStyle() & ~TControlStyle(csSetCaption));
  // A virtual call from a constructor does not reach a descendant's override, so TCurrencyEdit
  // assigns its own format again in its constructor.
  displayFormat_ = TCustomNumEdit::DefaultDisplayFormat();
  WriteEditText(QString());
  ShowValue();
  SetButtonGlyphKind(bgkDefault);
  SetEditButtonWidth(20);
}

TCustomNumEdit::~TCustomNumEdit() = default;

QString TCustomNumEdit::DefaultDisplayFormat() const { return QStringLiteral(",0.##"); }

TBitmap* TCustomNumEdit::DefaultButtonGlyph() { return CalculatorGlyph(); }

bool TCustomNumEdit::PopupMayAccept(Variant& value) { return !VarIsNull(value); }

void TCustomNumEdit::WriteEditText(const QString& text) {
  // Recorded before the text is written, so that a Change set off by the write finds the two equal
  // and neither refuses the text nor marks it as typed. The base SetText is named outright because
  // this class's own converts the text and would come back here through ShowValue.
  acceptedText_ = text;
  TCustomMaskEdit::SetText(text);
}

// --- Properties ---

void TCustomNumEdit::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  // Without FormatOnEditing the text being edited stays left-justified, and alignment_ serves only
  // the painted display text.
  if (formatOnEditing_) SetEditAlignment(value);
  Invalidate();
}

void TCustomNumEdit::SetBeepOnError(bool value) {
  beepOnError_ = value;
  PassBeepToPopup();
}

void TCustomNumEdit::PassBeepToPopup() {
  TunePopupCalculator(Popup(), 15, beepOnError_);
}

void TCustomNumEdit::SetDecimalPlaces(int value) {
  decimalPlaces_ = std::max(value, 0);
  ShowValue();
  Invalidate();
}

void TCustomNumEdit::SetDisplayFormat(const QString& value) {
  if (value == displayFormat_) return;
  displayFormat_ = value;
  Invalidate();
  ShowValue();
}

void TCustomNumEdit::SetFormatOnEditing(bool value) {
  formatOnEditing_ = value;
  SetEditAlignment(value ? alignment_ : taLeftJustify);
  if (!inEditMode_) return;
  if (value) {
    RegroupEditText();
  } else {
    // Takes the typed number into value_ first; ShowValue writes from value_ and would otherwise
    // bring back the older number.
    ReadEditValue();
    ShowValue();
  }
}

void TCustomNumEdit::SetMinValue(double value) {
  if (value == minValue_) return;
  minValue_ = value;
  // Clamps the held value to the new bound at once: with MaxValue 0, setting MinValue to 10 turns
  // a value of 5 into 10.
  SetValue(value_);
}

void TCustomNumEdit::SetMaxValue(double value) {
  if (value == maxValue_) return;
  maxValue_ = value;
  SetValue(value_);
}

void TCustomNumEdit::SetZeroEmpty(bool value) {
  zeroEmpty_ = value;
  ShowValue();
}

// --- The value ---

double TCustomNumEdit::CheckValueRange(double value, bool raise) const {
  double result = value;
  // Examples: 1 to 100 turns 250 into 100; minimum 10 with maximum 0 is a lower bound only;
  // minimum 0 with maximum -5 is an upper bound only, so 3 becomes -5; minimum 5 with maximum 2
  // limits nothing.
  if (minValue_ < maxValue_) {
    result = std::clamp(value, minValue_, maxValue_);
  } else if (maxValue_ < minValue_) {
    if (maxValue_ == 0) result = std::max(value, minValue_);
    else if (minValue_ == 0) result = std::min(value, maxValue_);
  }
  // Each %d becomes %.*f, which takes two arguments, the places and the number; hence four in the
  // list. With 2 places, bounds of 0 and 100 read as 0.00 and 100.00.
  if (raise && result != value)
    throw ERangeError(Format(SubstituteAll(RangeErrorText, QStringLiteral("%d"), QStringLiteral("%.*f")),
                             {decimalPlaces_, minValue_, decimalPlaces_, maxValue_}));
  return result;
}

QString TCustomNumEdit::EditTextOf(double value) const {
  // "#" drops trailing zeros: with 2 places the format is "0.##", which writes 1.5 as "1.5" and
  // not "1.50".
  const QString format =
      decimalPlaces_ > 0 ? QStringLiteral("0.") + RepeatChar(u'#', decimalPlaces_) : QStringLiteral("0");
  return FormatFloat(format, value);
}

void TCustomNumEdit::ShowValue() {
  holdsTypedText_ = false;
  // The empty text is safe to read back as zero because NormalizeNumberText turns it into "0".
  WriteEditText(value_ == 0 && zeroEmpty_ ? QString() : EditTextOf(value_));
}

QString TCustomNumEdit::FormatDisplayText() const {
  // FormatFloat writes FloatToStr's text for the empty format.
  const QString shown = FormatFloat(displayFormat_, value_);
  const QString typed = TCustomComboEdit::GetText();
  // With 4 decimal places and the format ",0.##", a typed 1.2345 would show as 1.23, so the typed
  // text is returned. The same happens while a typed number has not yet been read into value_.
  if (holdsTypedText_ && !ShowsTypedNumber(shown, NormalizeNumberText(typed))) return typed;
  return shown;
}

double TCustomNumEdit::EditTextNumber() const {
  const QString text = TCustomComboEdit::GetText();
  // Normalising turns "-" into "-0", which would convert, so the lone minus is looked for in the
  // raw text below.
  const QString normalized = NormalizeNumberText(text);
  double number = 0;
  // A lone minus is where a typed number starts, not one.
  if (TrimBlanks(text) == QStringLiteral("-") || !TryStrToFloat(normalized, number))
    throw EInvalidNumberText(this, text, IsTooLargeFloatText(normalized));
  return number;
}

void TCustomNumEdit::ReadEditValue() {
  // Raises before value_ is assigned, so a text that is no number leaves the old value in place.
  const double number = EditTextNumber();
  value_ = CheckValueRange(number, false);
  // The text itself is not rewritten here. With a maximum of 100 and "250" typed, value_ becomes
  // 100, and clearing the flag lets SetEditMode write "100" when the edit is left.
  if (value_ != number) holdsTypedText_ = false;  // the range's bound shows instead
}

double TCustomNumEdit::GetValue() {
  if (IsDesigning()) return value_;
  try {
    ReadEditValue();
  } catch (const EConvertError&) {
    // The text is left as it is, so the next call tries to read it again.
    value_ = minValue_;
  }
  return value_;
}

double TCustomNumEdit::CheckedValue() {
  if (IsDesigning()) return value_;
  try {
    ReadEditValue();
  } catch (const EInvalidNumberText&) {
    KeepFocusOnRefusal();
    throw;
  }
  return value_;
}

void TCustomNumEdit::SetValue(double value) {
  // Stored clamped but not rounded; rounding comes from reading the text back. With 2 places 1.239
  // is stored whole, shows as "1.24", and GetValue then returns 1.24.
  value_ = CheckValueRange(value, false);
  ShowValue();
  Invalidate();
}

void TCustomNumEdit::SetText(const QString& value) {
  if (ComponentState() & csReading) return;
  // Converted before anything is changed, so a failure leaves both value and text alone. An empty
  // text gives 0, which Clear relies on.
  const double number = StrToFloat(NormalizeNumberText(value));
  SetValue(number);
}

void TCustomNumEdit::Clear() {
  SetText(QString());
}

void TCustomNumEdit::Reset() {
  // Goes back to value_ as last read or set. Once GetValue has read a typed number, that number is
  // what Reset shows.
  ShowValue();
  SelectAllIfTyping();
}

// --- Typing ---

bool TCustomNumEdit::FitsDecimalPlaces(const QString& number) const {
  const qsizetype point = number.indexOf(FormatSettings().DecimalSeparator);
  if (point < 0) return true;
  // An edit of whole numbers (a quantity) takes no decimal point at all.
  if (decimalPlaces_ == 0) return false;
  // An exponent letter after the point counts as one of the places.
  const qsizetype exponent = number.indexOf(u'E', point + 1, Qt::CaseInsensitive);
  // "1.25" has 4 - 1 - 1 = 2 places; in "12.5E3" the letter is at 4 and the point at 2, which also
  // gives 2.
  const qsizetype places = exponent > point ? exponent - point : number.size() - point - 1;
  return places <= decimalPlaces_;
}

bool TCustomNumEdit::AcceptsText(const QString& text) const {
  const QString candidate = NormalizeNumberText(text);
  if (!FitsDecimalPlaces(candidate)) return false;
  double number = 0;
  if (!TryParseFloat(candidate, number)) return false;
  // Only the sign is judged, not the bounds: with a minimum of 100, typing 150 has to pass through
  // "1". A lone "-" reads as -0, which is not below 0, and so passes too.
  return !(minValue_ >= 0 && maxValue_ > 0 && number < 0);
}

bool TCustomNumEdit::AcceptsKey(QChar key) {
  const QString text = TCustomComboEdit::GetText();
  const int start = SelStart();
  // The text as it would be with the key replacing the selection: "1234" with "23" selected and
  // "5" pressed gives "154".
  return AcceptsText(text.left(start) + key + text.mid(start + SelLength()));
}

void TCustomNumEdit::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_INSERT && shift == TShiftState(ssShift)) {
    Perform(WM_PASTE);
    key = 0;
    return;
  }
  TCustomComboEdit::KeyDown(key, shift);
}

void TCustomNumEdit::KeyPress(QChar& key) {
  if (PopupShown() && IsCalculatorKey(key)) {
    Popup()->Perform(WM_CHAR, key.unicode());
    key = QChar();
    return;
  }
  if (key == CtrlVKey) {
    Perform(WM_PASTE);
    key = QChar();
    return;
  }
  const TFormatSettings& settings = FormatSettings();
  // A "." or "," that does not separate thousands is taken as the decimal separator, so either key
  // works under a profile that uses the other.
  if ((key == u'.' || key == u',') && key != settings.ThousandSeparator) key = settings.DecimalSeparator;
  // Remembered before the base call, which may clear the key; Reset follows only if the base left
  // it.
  const bool escape = key == QChar(VK_ESCAPE);
  TCustomComboEdit::KeyPress(key);
  if (key.unicode() >= 0x20 && !AcceptsKey(key)) {
    key = QChar();
    if (beepOnError_) MessageBeep();
  } else if (escape && !key.isNull()) {
    Reset();
    key = QChar();
  }
}

void TCustomNumEdit::RegroupEditText() {
  // Restored at the end instead of being set to false, so that a call made under the guard does
  // not lift it.
  const bool wasRegrouping = regrouping_;
  regrouping_ = true;
  try {
    QString text = TCustomComboEdit::GetText();
    const qsizetype oldLength = text.size();
    const int selStart = SelStart();
    // Old separators go before new ones are placed: "1,2345" becomes "12345", then "12,345". The
    // empty text and "-" are spared, since normalising would make them "0" and "-0".
    if (!text.isEmpty() && text != QStringLiteral("-")) text = NormalizeNumberText(text);
    text = GroupThousands(text, displayFormat_.contains(u','));
    WriteEditText(text);
    // Moving the caret by the change in length keeps its distance from the end: caret 4 in "1234"
    // becomes 5 in "1,234".
    if (Focused() && !IsDesigning())
      SetSelStart(std::clamp(static_cast<int>(selStart + text.size() - oldLength), 0, static_cast<int>(text.size())));
  } catch (...) {
    regrouping_ = wasRegrouping;
    throw;
  }
  regrouping_ = wasRegrouping;
}

void TCustomNumEdit::Change() {
  if (regrouping_) return;
  // Keys are filtered before they change the text; a paste, the context
  // menu or a drop change it first and are undone here.
  const QString text = TCustomComboEdit::GetText();
  if (text != acceptedText_ && !RemovesCharacters(acceptedText_, text) && !AcceptsText(text)) {
    RefuseNewText();
    return;
  }
  // Has to come before the next line, which makes the two texts equal.
  if (text != acceptedText_) holdsTypedText_ = true;
  acceptedText_ = text;
  // Grouped before the base reports the change, so that handlers find the final text.
  if (formatOnEditing_ && inEditMode_) RegroupEditText();
  TCustomComboEdit::Change();
}

void TCustomNumEdit::KeepFocusOnRefusal() {
  if (AllowTyping()) SelectAll();
  if (CanFocus() && Showing()) SetFocus();
}

void TCustomNumEdit::RefuseNewText() {
  // Putting the old text back must not count as a change. The flag is lowered on both ways out, as
  // Change would ignore all later input while it stays set.
  regrouping_ = true;
  try {
    WriteEditText(acceptedText_);
  } catch (...) {
    regrouping_ = false;
    throw;
  }
  regrouping_ = false;
  SelectAll();
  if (CanFocus() && !Focused()) SetFocus();
  if (beepOnError_) MessageBeep();
}

void TCustomNumEdit::SetEditMode(bool value) {
  if (value == inEditMode_) return;
  inEditMode_ = value;
  // Stands before the early return because painting depends on the mode even when the typed text
  // is kept.
  Invalidate();
  if (holdsTypedText_) return;
  regrouping_ = true;
  try {
    ShowValue();
  } catch (...) {
    regrouping_ = false;
    throw;
  }
  regrouping_ = false;
}

// --- Focus and paste ---

void TCustomNumEdit::CMEnter(TMessage& message) {
  // Comes before grouping, since it may rewrite the text from the value without separators.
  SetEditMode(true);
  if (formatOnEditing_) RegroupEditText();
  TCustomComboEdit::CMEnter(message);
}

void TCustomNumEdit::CMExit(TMessage& message) {
  try {
    // Tests the number before clamping, and before ReadEditValue stores it, so a refused number
    // leaves value_ as it was.
    if (checkOnExit_ && !IsDesigning()) CheckValueRange(EditTextNumber(), true);
    ReadEditValue();
    // OnExit sees the text as it was left, and may refuse it as the range check does.
    TWinControl::CMExit(message);
  } catch (const Exception&) {
    KeepFocusOnRefusal();
    throw;
  }
  // Reached only when nothing raised; a refused exit stays in edit mode.
  SetEditMode(false);
  SetSelStart(0);
}

// Change refuses a pasted text as it refuses the context menu's.
void TCustomNumEdit::WMPaste(TMessage&) {
  if (AllowTyping() && !ReadOnly()) PasteFromClipboard();
}

void TCustomNumEdit::Dispatch(TMessage& message) {
  // Both Perform(WM_PASTE) calls above end here, and the base does not see the message.
  if (message.Msg == WM_PASTE) {
    WMPaste(message);
    return;
  }
  TCustomComboEdit::Dispatch(message);
}

// --- Painting ---

void TCustomNumEdit::WMPaint(TMessage& message) {
  // While the pop-up is shown, its text is painted in place of the edit's own.
  const QString text = PopupShown() ? Popup()->PopupDisplayText() : FormatDisplayText();
  auto* painter = reinterpret_cast<QPainter*>(message.WParam);
  if (!PaintInactiveText(this, text, alignment_, painter, inEditMode_ && !PopupShown()))
    TCustomComboEdit::WMPaint(message);
}

void TCustomNumEdit::CMEnabledChanged(TMessage& message) {
  TCustomComboEdit::CMEnabledChanged(message);
  if (!inEditMode_) Invalidate();
}

void TCustomNumEdit::CMFontChanged(TMessage& message) {
  TCustomComboEdit::CMFontChanged(message);
  Invalidate();
}

// --- The currency edit ---

TCurrencyEdit::TCurrencyEdit(TComponent* owner) : TCustomNumEdit(owner) {
  displayFormat_ = TCurrencyEdit::DefaultDisplayFormat();
  SetEditButtonWidth(0);
}

QString TCurrencyEdit::DefaultDisplayFormat() const { return DefaultCurrencyFormat(); }
