// The calculator: its keys and layouts, the key state machine, memory and
// clipboard, and the pop-up that hands its result to a combo edit.
#include "extcontrols/calculator.h"

#include "extcontrols/bitmap_helpers.h"
#include "extcontrols/utilities.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/beep.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/clipboard.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Runs a pocket calculator whose whole number state is the displayed text, one stored operand and
// one pending operator. Clicks arrive in CalcButtonClick, which handles memory, OK and Cancel
// itself and turns the other kinds into characters for CalculatorKey; typed keys go through
// CalcKeyPress to a matching button or straight to CalculatorKey. The state is fresh (the next
// digit starts a number), entering, or failed until cleared or restarted. TPopupCalculator wraps
// the same panel and closes with its result. The kind numbers index the tables below, so they and
// the tables change together.
constexpr int KindCount = 28;
constexpr int KindSign = 11;
constexpr int KindDecimal = 12;
constexpr int KindEquals = 20;
constexpr int KindBack = 21;
constexpr int KindClear = 22;
constexpr int KindMemoryPlus = 23;
constexpr int KindMemoryStore = 24;
constexpr int KindMemoryRecall = 25;
constexpr int KindMemoryClear = 26;
constexpr int KindOk = 27;
constexpr int KindCancel = 28;

constexpr QChar Backspace = u'\b';
constexpr QChar Enter = u'\r';
constexpr QChar Escape = u'\x1B';
constexpr QChar CtrlC = u'\x03';
constexpr QChar CtrlV = u'\x16';

// Captions of kinds 13..26; digits and the decimal key are built.
const std::array<const char*, 14> OperatorCaptions = {"/", "*", "-", "+", "sqrt", "%", "1/x",
                                                      "=", "<-", "C", "MP", "MS", "MR", "MC"};
// The typed characters of kinds 1..22, by Tag.
const QString KeyCharacters = QStringLiteral("0123456789_./*-+Q%R=") + Backspace + u'C';

// A place without a value means that layout has no such key; the panel's constructor skips it.
struct KeyPlace {
  std::optional<TPoint> panel;
  std::optional<TPoint> popup;
};

// Positions of kinds 1..28 in the two layouts.
const std::array<KeyPlace, KindCount> KeyPlaces = {{
    {TPoint{47, 104}, TPoint{6, 75}},   {TPoint{47, 80}, TPoint{6, 52}},
    {TPoint{85, 80}, TPoint{29, 52}},   {TPoint{123, 80}, TPoint{52, 52}},
    {TPoint{47, 56}, TPoint{6, 29}},    {TPoint{85, 56}, TPoint{29, 29}},
    {TPoint{123, 56}, TPoint{52, 29}},  {TPoint{47, 32}, TPoint{6, 6}},
    {TPoint{85, 32}, TPoint{29, 6}},    {TPoint{123, 32}, TPoint{52, 6}},
    {TPoint{85, 104}, TPoint{52, 75}},  {TPoint{123, 104}, TPoint{29, 75}},
    {TPoint{161, 32}, TPoint{75, 6}},   {TPoint{161, 56}, TPoint{75, 29}},
    {TPoint{161, 80}, TPoint{75, 52}},  {TPoint{161, 104}, TPoint{75, 75}},
    {TPoint{199, 32}, std::nullopt},    {TPoint{199, 56}, std::nullopt},
    {TPoint{199, 80}, std::nullopt},    {TPoint{199, 104}, TPoint{52, 98}},
    {TPoint{145, 6}, TPoint{29, 98}},   {TPoint{191, 6}, TPoint{6, 98}},
    {TPoint{5, 104}, std::nullopt},     {TPoint{5, 80}, std::nullopt},
    {TPoint{5, 56}, std::nullopt},      {TPoint{5, 32}, std::nullopt},
    {TPoint{47, 6}, std::nullopt},      {TPoint{85, 6}, std::nullopt},
}};

TColor KeyFontColor(int kind) {
  if (kind <= KindDecimal || kind >= KindOk) return clBtnText;
  // The order of these tests matters: after the first line this one takes the four operators, 13
  // to 16, and the equals key, and whatever is left after the next one, root, percent, reciprocal
  // and memory, falls through to navy.
  if (kind <= 16 || kind == KindEquals) return clPurple;
  if (kind == KindBack || kind == KindClear) return clMaroon;
  return clNavy;
}

// Kinds whose panel key shows a cell of "CALCBTNS" instead of a caption.
int PanelGlyphCell(int kind) {
  switch (kind) {
    // The numbers are positions in the strip drawn by CalculatorKeyGlyphs and must follow its
    // order.
    case KindSign: return 2;
    case 14: return 3;
    case 15: return 4;
    case 16: return 5;
    case KindOk: return 1;
    case KindCancel: return 0;
    default: return -1;
  }
}

// "CALCBTNS": six 14 x 13 cells: Cancel, OK, sign, times, minus, plus.
std::unique_ptr<TBitmap> CalculatorKeyGlyphs() {
  QImage image(84, 13, QImage::Format_RGB32);
  image.fill(QColor(0x80, 0x80, 0x00));  // olive: the transparent colour
  QPainter painter(&image);
  // Smoothed edges would blend strokes with the olive ground into colours that no longer match the
  // transparent one.
  painter.setRenderHint(QPainter::Antialiasing, false);
  const auto pen = [&painter](QColor color) { painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::FlatCap)); };
  // Each picture is drawn in strip coordinates, cell n starting at 14 * n: the sign of cell 2
  // begins at x 28, the plus of cell 5 at x 70.
  pen(Qt::red);
  painter.drawLine(3, 2, 10, 9);
  painter.drawLine(10, 2, 3, 9);
  pen(QColor(0, 128, 0));
  painter.drawLine(16, 6, 19, 9);
  painter.drawLine(19, 9, 24, 3);
  pen(Qt::black);
  painter.drawLine(31, 1, 31, 7);
  painter.drawLine(28, 4, 34, 4);
  painter.drawLine(28, 10, 34, 10);
  pen(QColor(0x80, 0x00, 0x80));
  painter.drawLine(45, 3, 51, 9);
  painter.drawLine(51, 3, 45, 9);
  painter.drawLine(58, 6, 66, 6);
  painter.drawLine(74, 2, 74, 10);
  painter.drawLine(70, 6, 78, 6);
  painter.end();
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(image);
  return bitmap;
}

}  // namespace

// --- Keys ---

TCalcButton::TCalcButton(TComponent* owner, int kind) : TExSpeedButton(owner), kind_(kind) {
  SetControlStyle(ControlStyle() | csReplicatable);
  // The tag is the key's position in KeyCharacters, so the digit 7, kind 8, has tag 7. Memory, OK
  // and Cancel have no typed character and get -1, which FindKeyButton never looks for.
  SetTag(kind <= KindClear ? kind - 1 : -1);
}

void TCalcButton::PaintFace(TCanvas* canvas, const TRect& rect, bool drawMark, SpeedButtonState state) {
  // The colour is set at each painting and not in the key's font, so the keys can go on sharing
  // the panel's font.
  canvas->Font()->SetColor(KeyFontColor(kind_));
  TExSpeedButton::PaintFace(canvas, rect, drawMark, state);
}

// --- The panel ---

TCalculatorPanel::TCalculatorPanel(TComponent* owner, TCalcPanelLayout layout) : TCustomPanel(owner) {
  SetParentColor(false);
  SetColor(clBtnFace);
  if (layout == clPopup) SetBounds(Left(), Top(), 98, 124);
  else SetBounds(Left(), Top(), 240, 129);
  SetCalculatorFont(Font());
  SetParentFont(false);
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  if (layout == clPopup) SetControlStyle(ControlStyle() | csReplicatable);
  std::unique_ptr<TBitmap> glyphs;
  if (layout == clPanel) glyphs = CalculatorKeyGlyphs();
  for (int kind = 1; kind <= KindCount; ++kind) {
    const KeyPlace& place = KeyPlaces[kind - 1];
    const std::optional<TPoint>& position = layout == clPanel ? place.panel : place.popup;
    if (!position) continue;
    AddKey(kind, *position, layout);
    // AddKey returns nothing, so the new key is fetched as the last child. That holds because
    // AddKey sets the parent and only keys are added during this loop; the memory panel comes
    // after it.
    auto* key = static_cast<TCalcButton*>(Controls(ControlCount() - 1));
    const int cell = layout == clPanel ? PanelGlyphCell(kind) : -1;
    if (cell >= 0) {
      key->SetCaption(QString());
      TBitmap glyph;
      CopyBitmapCell(glyphs.get(), &glyph, 6, 1, cell);
      key->SetGlyph(&glyph);
    }
  }
  // The pop-up layout has no memory mark, so memoryLabel_ has to be tested before use.
  if (layout == clPanel) {
    memoryPanel_ = new TPanel(this);
    memoryPanel_->SetBounds(6, 7, 34, 20);
    memoryPanel_->SetBevelInner(bvLowered);
    memoryPanel_->SetBevelOuter(bvNone);
    memoryPanel_->SetParentColor(true);
    memoryPanel_->SetParent(this);
    memoryLabel_ = new TLabel(this);
    memoryLabel_->SetBounds(3, 3, 26, 14);
    memoryLabel_->SetAlignment(taCenter);
    memoryLabel_->SetAutoSize(false);
    memoryLabel_->SetParent(memoryPanel_);
    TFont* font = memoryLabel_->Font();
    font->SetStyle(font->Style() & ~TFontStyles(fsBold));
  }
  SetParentColor(true);
  SetColor(clBtnFace);
}

TCalculatorPanel::~TCalculatorPanel() = default;

void TCalculatorPanel::AddKey(int kind, const TPoint& position, TCalcPanelLayout layout) {
  auto* key = new TCalcButton(this, kind);
  QString caption;
  if (kind <= 10) caption = QString::number(kind - 1);
  else if (kind == KindSign) caption = QStringLiteral("\u00B1");
  else if (kind == KindDecimal) caption = FormatSettings().DecimalSeparator;
  else if (kind <= KindMemoryClear) caption = QString::fromLatin1(OperatorCaptions[kind - 13]);
  key->SetCaption(caption);
  int width = layout == clPopup ? 21 : 36;
  const int height = layout == clPopup ? 21 : 22;
  // The wide equals key of the pop-up runs from 52 to 96, which is also where the fourth column
  // ends (75 + 21).
  if ((layout == clPanel && (kind == KindBack || kind == KindClear)) || (layout == clPopup && kind == KindEquals))
    width = 44;
  key->SetBounds(position.X, position.Y, width, height);
  key->SetStyle(bsNew);
  key->OnClick = [this](TObject* sender) { CalcButtonClick(sender); };
  key->SetParentFont(true);
  key->SetParent(this);
}

void TCalculatorPanel::Beep() const {
  if (beepOnCalcError_) MessageBeep();
}

void TCalculatorPanel::DisplayTextChanged() {
  if (displayControl_) displayControl_->SetText(displayText_);
  if (OnDisplayTextChange) OnDisplayTextChange(this);
}

void TCalculatorPanel::SetDisplayText(const QString& value) {
  // Listeners hear of real changes only; setting the same text again is silent.
  if (value == displayText_) return;
  displayText_ = value;
  DisplayTextChanged();
}

void TCalculatorPanel::ShowNumber(double value) {
  // At least two digits are shown. The calculation goes on from this text, not from the full
  // value: at precision 2, 1 / 3 shows 0.33, and times 3 gives 0.99. OnDisplayValueChange fires
  // only from here, so digits being typed raise just the text event.
  const QString text = FloatToStrF(value, ffGeneral, std::max(2, precision_), 0);
  if (text == displayText_) return;
  SetDisplayText(text);
  if (OnDisplayValueChange) OnDisplayValueChange(this);
}

double TCalculatorPanel::DisplayValue() const {
  // The display then reads "Error", which StrToFloat would reject with an exception.
  if (calcState_ == cstFailed) return 0;
  return StrToFloat(TrimBlanks(displayText_));
}

void TCalculatorPanel::StartEntry() {
  // Only the fresh state is left here. A number already being typed is kept, and a failed state
  // stays failed.
  if (calcState_ != cstFresh) return;
  calcState_ = cstEntering;
  SetDisplayText(QStringLiteral("0"));
}

void TCalculatorPanel::ShowError() {
  // The state changes before the text, so a listener that reads DisplayValue during the text
  // change gets 0 and not a conversion error.
  calcState_ = cstFailed;
  SetDisplayText(QStringLiteral("Error"));
  Beep();
  if (OnCalcError) OnCalcError(this);
}

void TCalculatorPanel::ClearCalc() {
  calcState_ = cstFresh;
  ShowNumber(0);
  // With "=" pending, the next operator just takes over the number entered, so the old operand
  // needs no reset. Memory is left alone.
  pendingOperator_ = u'=';
}

void TCalculatorPanel::Restart() {
  // Unlike ClearCalc this keeps the displayed text; the next digit replaces it.
  calcState_ = cstFresh;
  pendingOperator_ = u'=';
}

void TCalculatorPanel::UpdateMemoryMark() {
  if (memoryLabel_) memoryLabel_->SetCaption(memory_ != 0 ? QStringLiteral("M") : QString());
}

void TCalculatorPanel::CopyToClipboard() {
  Clipboard()->SetAsText(displayText_);
}

void TCalculatorPanel::PasteFromClipboard() {
  const QString text = Clipboard()->AsText();
  if (text.isEmpty()) return;
  double value = 0;
  // The currency sign and blanks are removed first, so "$ 12" is read as 12 where "$" is the
  // currency string. Text that is still no number counts as 0, while an empty clipboard leaves the
  // display as it was.
  if (!TryStrToFloat(TrimBlanks(SubstituteAll(text, FormatSettings().CurrencyString, QString())), value)) value = 0;
  ShowNumber(value);
}

void TCalculatorPanel::ApplyOperator(QChar key) {
  // The pending operator is applied only if a number was entered since the last one. In 8 - 3 =,
  // "-" stores 8 and "=" shows 5; pressing "+" and then "*" merely replaces the pending operator.
  if (calcState_ == cstEntering) {
    // Set before the calculation, so that a failed state from ShowError below is not overwritten.
    calcState_ = cstFresh;
    double x = DisplayValue();
    if (key == u'%') {
      // For times and divide the percentage is a plain fraction, for plus and minus a share of the
      // first operand: 200 * 10 % gives 20, but 200 + 10 % adds 200 * 10 / 100 and gives 220.
      if (pendingOperator_ == u'*' || pendingOperator_ == u'/') x /= 100;
      else if (pendingOperator_ == u'+' || pendingOperator_ == u'-') x = operand_ * x / 100;
    }
    switch (pendingOperator_.unicode()) {
      case u'*': ShowNumber(operand_ * x); break;
      case u'+': ShowNumber(operand_ + x); break;
      case u'-': ShowNumber(operand_ - x); break;
      case u'/':
        if (x == 0) ShowError();
        else ShowNumber(operand_ / x);
        break;
      default: break;
    }
  }
  pendingOperator_ = key;
  operand_ = DisplayValue();
  // This also fires after a division by zero, so a handler has to check CalcState first.
  if ((key == Enter || key == u'%' || key == u'=') && OnCalcResult) OnCalcResult(this);
}

void TCalculatorPanel::CalculatorKey(QChar key) {
  key = key.toUpper();
  // After an error only C gets through; any other key becomes a null character that matches no
  // branch below.
  if (calcState_ == cstFailed && key != u'C') key = QChar();
  if (OnCalcKey) OnCalcKey(this, key);
  const QChar decimal = FormatSettings().DecimalSeparator;
  // Comma, point and the locale's separator all enter the locale's separator. A second one in the
  // same number is ignored.
  if (key == u',' || key == u'.' || key == decimal) {
    StartEntry();
    if (!displayText_.contains(decimal)) SetDisplayText(displayText_ + decimal);
  } else if (key.isDigit()) {
    StartEntry();
    // The leading zero is dropped, so 0 followed by 7 reads 7. A number in exponent form takes no
    // more digits, as they would lengthen the exponent.
    const QString text = displayText_ == QStringLiteral("0") ? QString() : displayText_;
    if (text.contains(u'E')) return;
    // The limit counts characters, the decimal separator included, but grants one extra for a
    // minus sign.
    const int limit = std::max(2, precision_) + (text.contains(u'-') ? 1 : 0);
    if (text.size() < limit) SetDisplayText(text + key);
    else Beep();
  } else if (key == Backspace) {
    StartEntry();
    const qsizetype length = displayText_.size();
    // Removing the last digit leaves 0 and not an empty text or a bare minus, neither of which
    // DisplayValue could read: "-5" becomes "0", "12" becomes "1".
    if (length == 1 || (length == 2 && displayText_.startsWith(u'-'))) SetDisplayText(QStringLiteral("0"));
    else SetDisplayText(displayText_.left(length - 1));
  } else if (QStringLiteral("%*+-/=").contains(key) && !key.isNull()) {
    ApplyOperator(key);
  } else if (key == Enter) {
    ApplyOperator(key);
  } else if ((key == u'Q' || key == u'R') && calcState_ != cstFailed) {
    calcState_ = cstFresh;
    const double value = DisplayValue();
    // The root of a negative number and the reciprocal of zero are caught before they are
    // computed. Otherwise 9 with Q shows 3, and 4 with R shows 0.25.
    if ((key == u'Q' && value < 0) || (key == u'R' && value == 0)) ShowError();
    else ShowNumber(key == u'Q' ? std::sqrt(value) : 1 / value);
  } else if (key == u'_') {
    // The state stays as it is, so a number being typed can be continued: 5, sign, 3 gives -53.
    ShowNumber(-DisplayValue());
  } else if (key == u'C' || key == Escape) {
    ClearCalc();
  } else if (key == CtrlC) {
    CopyToClipboard();
  } else if (key == CtrlV) {
    PasteFromClipboard();
  }
}

void TCalculatorPanel::CalcButtonClick(TObject* sender) {
  const int kind = static_cast<TCalcButton*>(sender)->Kind();
  switch (kind) {
    case KindMemoryPlus:
    case KindMemoryStore:
    case KindMemoryRecall:
      if (calcState_ == cstFailed) return;
      calcState_ = cstFresh;
      if (kind == KindMemoryRecall) {
        // Going through fresh into entering makes the recalled number count as typed: with 7 in
        // memory, 5 + MR = gives 12. Without this step ApplyOperator would skip the addition.
        StartEntry();
        ShowNumber(memory_);
        return;
      }
      memory_ = kind == KindMemoryPlus ? memory_ + DisplayValue() : DisplayValue();
      UpdateMemoryMark();
      return;
    case KindMemoryClear:
      memory_ = 0;
      UpdateMemoryMark();
      return;
    case KindOk:
      // An error cannot be accepted: OK beeps and OnCalcOk is not raised.
      if (calcState_ == cstFailed) {
        Beep();
        return;
      }
      // Rewrites what was typed in its normal form before the handler reads it, so 5.0 becomes 5.
      ShowNumber(DisplayValue());
      if (OnCalcOk) OnCalcOk(this);
      return;
    case KindCancel:
      if (OnCalcCancel) OnCalcCancel(this);
      return;
    case KindDecimal: CalculatorKey(FormatSettings().DecimalSeparator); return;
    default: CalculatorKey(KeyCharacters[kind - 1]); return;
  }
}

TCalcButton* TCalculatorPanel::FindKeyButton(QChar key) const {
  const QChar decimal = FormatSettings().DecimalSeparator;
  // The separator is mapped first, because KeyCharacters holds just the point, whatever the locale
  // uses. Enter and Escape find the "=" and C keys in the same way.
  if (key == u',' || key == u'.' || key == decimal) key = u'.';
  else if (key == Enter) key = u'=';
  else if (key == Escape) key = u'C';
  key = key.toUpper();
  const qsizetype position = KeyCharacters.indexOf(key);
  // A null result is normal: in the pop-up "%" has position 17 but no key, and CalcKeyPress then
  // sends it straight to CalculatorKey.
  if (position < 0) return nullptr;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* button = dynamic_cast<TCalcButton*>(Controls(i)); button && button->Tag() == position)
      return button;
  return nullptr;
}

void TCalculatorPanel::CalcKeyPress(QChar key) {
  if (TCalcButton* button = FindKeyButton(key)) button->PressByCode();
  else CalculatorKey(key);
}

// --- The pop-up ---

TLocCalculator::TLocCalculator(TComponent* owner) : TCalculatorPanel(owner, clPopup) {
  SetControlStyle(ControlStyle() | csCaptureMouse | csClickEvents | csDoubleClicks | csReplicatable);
  SetTabStop(false);
}

TPopupCalculator::TPopupCalculator(TWinControl* ownerEdit) : TPopupWindow(ownerEdit) {
  SetBounds(Left(), Top(), 104, 127);
  SetColor(clBtnFace);
  SetCalculatorFont(Font());
  calculator_ = new TLocCalculator(this);
  calculator_->SetAlign(alClient);
  calculator_->SetBevelOuter(bvRaised);
  // A double holds 15 significant decimal digits reliably, so more would show rounding noise.
  calculator_->SetPrecision(15);
  calculator_->SetParent(this);
  calculator_->OnDisplayTextChange = [this](TObject*) { RepaintOwnerText(); };
  calculator_->OnCalcResult = [this](TObject*) {
    // After an error the window stays open and shows it. Otherwise Enter, "%" or "=" ends the
    // pop-up with the result accepted.
    if (calculator_->CalcState() == cstFailed) return;
    calculator_->ShowNumber(calculator_->DisplayValue());
    Finish(true);
  };
}

Variant TPopupCalculator::GetPopupWindowValue() {
  if (IsDesigning()) return 0.0;
  // A failed calculation has no value: the edit keeps its own.
  if (calculator_->CalcState() == cstFailed) {
    if (calculator_->BeepOnCalcError()) MessageBeep();
    return Variant::Null();
  }
  // The value is read back from the rewritten text, so the edit receives exactly the number shown,
  // rounded to the precision.
  calculator_->ShowNumber(calculator_->DisplayValue());
  return calculator_->DisplayValue();
}

void TPopupCalculator::SetPopupWindowValue(const Variant& value) {
  if (IsDesigning()) return;
  double number = 0;
  // Null, empty and unreadable values all start the calculator at 0.
  if (!VarIsNull(value) && !VarIsEmpty(value) && !TryStrToFloat(VarToStr(value), number)) number = 0;
  calculator_->ShowNumber(number);
  // Drops an operator or error left from an earlier use, and makes the first digit replace the
  // edit's value instead of extending it.
  calculator_->Restart();
}

QString TPopupCalculator::PopupDisplayText() const { return calculator_->DisplayText(); }

void TPopupCalculator::KeyPress(QChar& key) {
  // The calculator takes the key by value, so the base class still gets the key as it was typed.
  calculator_->CalcKeyPress(key);
  TPopupWindow::KeyPress(key);
}

void TunePopupCalculator(TPopupWindow* popup, int precision, bool beep) {
  auto* calculator = dynamic_cast<TPopupCalculator*>(popup);
  // Other kinds of pop-up are accepted and left unchanged.
  if (!calculator) return;
  calculator->Calculator()->SetPrecision(std::max(2, precision));
  calculator->Calculator()->SetBeepOnCalcError(beep);
}

void SetCalculatorFont(TFont* font) {
  const QFont system = QApplication::font("QMessageBox");
  font->SetName(DocumentFaceName(system.family()));  // a derived face goes by the name it stands for
  // Qt reports a point size of -1 for a font sized in pixels; 9 is used then.
  font->SetSize(system.pointSize() > 0 ? system.pointSize() : 9);
  font->SetStyle(font->Style() | fsBold);
}
