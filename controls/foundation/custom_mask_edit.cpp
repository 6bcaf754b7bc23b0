// TdcCustomMaskEdit: the picture check of each key, the check on leaving,
// the frame and controller, and the text rectangle of the edit window.
#include "controls/foundation/custom_mask_edit.h"

#include "platform/ui/core/beep.h"
#include "controls/foundation/control_routines.h"
#include "controls/foundation/controller.h"
#include "controls/foundation/db_picture.h"
#include "controls/foundation/edit_frame.h"
#include "controls/foundation/picture_validator.h"

#include "platform/ui/core/control_widget.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace {

constexpr QChar kBackspace = u'\b';
constexpr QChar kReturn = u'\r';

}  // namespace

TdcCustomMaskEdit::TdcCustomMaskEdit(TComponent* owner)
    : TCustomMaskEdit(owner),
      picture_(std::make_unique<TdcDBPicture>(this)),
      frame_(std::make_unique<TdcEditFrame>(this)) {}

TdcCustomMaskEdit::~TdcCustomMaskEdit() {
  if (controller_) controller_->ControlList()->Remove(this);
}

// Each call first refreshes the picture from the data set, so the methods below go through
// Picture() and not picture_ to see the current mask.
TdcDBPicture* TdcCustomMaskEdit::Picture() {
  picture_->RefreshFromDataSet();
  return picture_.get();
}

void TdcCustomMaskEdit::SetPicture(TdcDBPicture* value) {
  picture_->Assign(value);
}

void TdcCustomMaskEdit::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  // The widget's class and scroll bars are chosen in CreateWindowHandle, so a window already made
  // must be created again.
  if (HandleAllocated()) RecreateWnd();
}

void TdcCustomMaskEdit::SetShowVertScrollBar(bool value) {
  if (value == showVertScrollBar_) return;
  showVertScrollBar_ = value;
  if (HandleAllocated()) RecreateWnd();
}

bool TdcCustomMaskEdit::MultiLine() const {
  // One text line plus the borders (RectHoldsOneTextLine) keeps a single line.
  constexpr int kBorders = 2 * 1 + 3;
  // With a font 16 pixels high the limit is 16 + 5 = 21: a control 21 high stays single-line, one
  // 22 high wraps.
  return wordWrap_ && QFontMetrics(Font()->ToQFont()).height() + kBorders < Height();
}

void TdcCustomMaskEdit::SetFrame(TdcEditFrame* value) {
  frame_->Assign(value);
}

void TdcCustomMaskEdit::SetController(TdcController* value) {
  ::SetController(controller_, value, this);
  // Without a controller the frame keeps the settings last copied. With one they are copied by
  // Assign, and the text margins are set again because they depend on the frame.
  if (!value) return;
  frame_->Assign(value->Frame());
  SetEditRect();
  Invalidate();
}

void TdcCustomMaskEdit::Notification(TComponent* component, TOperation operation) {
  TCustomMaskEdit::Notification(component, operation);
  if (operation == opRemove && component == controller_) controller_ = nullptr;
}

bool TdcCustomMaskEdit::PictureMaskInUse() {
  return usePictureMask_ && !Picture()->PictureMask().isEmpty();
}

// An empty text or mask passes; otherwise picComplete alone does, so an incomplete text fails. The
// validator gets a copy since it may change its argument, and OnCheckValue hears either result.
bool TdcCustomMaskEdit::PassesPicture(const QString& text) {
  const QString mask = Picture()->PictureMask();
  bool passes = text.isEmpty() || mask.isEmpty();
  if (!passes) {
    TdcPictureValidator validator(mask, Picture()->AutoFill());
    QString copy = text;
    passes = validator.Picture(copy, false) == picComplete;
  }
  DoCheckValue(passes);
  return passes;
}

void TdcCustomMaskEdit::DoCheckValue(bool passesPictureTest) {
  if (OnCheckValue) OnCheckValue(this, passesPictureTest);
}

void TdcCustomMaskEdit::SetPictureText(const QString& text) {
  textSetByPicture_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{textSetByPicture_};
  SetText(text);
}

void TdcCustomMaskEdit::ApplyPictureToText() {
  if (!PictureMaskInUse()) return;
  QString text = Text();
  TdcPictureValidator validator(Picture()->PictureMask(), Picture()->AutoFill());
  validator.Picture(text, Picture()->AutoFill());
  if (text != Text()) SetPictureText(text);
}

void TdcCustomMaskEdit::KeyPress(QChar& key) {
  TCustomMaskEdit::KeyPress(key);
  keyConsumed_ = false;
  if (!key.isNull() && PictureMaskInUse()) PictureKeyPress(key);
  if (key == kReturn && !wantReturns_) key = QChar();
}

void TdcCustomMaskEdit::PictureKeyPress(QChar& key) {
  const QString text = Text();
  const int start = SelStart();
  const int length = SelLength();
  if (key == kBackspace) {
    EnterEditMode();
    // The key itself is left to the edit; this works out the text it will leave, to report on it:
    // in "1234" with the caret at 4, "123" is checked.
    if (OnCheckValue && !ReadOnly() && start > 0) {
      QString shorter = text;
      shorter.remove(length > 0 ? start : start - 1, length > 0 ? length : 1);
      PassesPicture(shorter);
    }
    return;
  }
  if (key.unicode() < 32) return;
  const QString before = text.left(start);
  const QString after = text.mid(start + length);
  QString would = before + key + after;
  // With MaxLength 5 and "12345", a further key would make 6 characters and is left to the edit
  // unchecked. A key that replaces a selection does not lengthen the text and goes on to the
  // picture.
  if (MaxLength() > 0 && would.size() > MaxLength() && would.size() > text.size()) return;
  const bool autoFill = Picture()->AutoFill();
  TdcPictureValidator validator(Picture()->PictureMask(), autoFill);
  TdcPictureResult result = validator.Picture(would, autoFill);
  if (autoFill && !stateFlags_[0] && result == picError) {
    // A blank typed instead may bring in the literal the key should follow.
    would = before + u' ' + after;
    result = validator.Picture(would, autoFill);
    if (result != picError) {
      would += key;
      result = validator.Picture(would, autoFill);
    }
  }
  // True for an empty text too, 0 being equal to 0, so the first key typed also puts the caret
  // after whatever the picture filled in.
  const bool allSelected = length == text.size();
  const int growth = static_cast<int>(would.size() - text.size());
  bool passes = true;
  bool beeped = false;
  switch (result) {
    case picComplete:
    case picIncomplete: {
      EnterEditMode();
      if (!ReadOnly()) {
        SetPictureText(would);
        // One past the start unless a case below applies. If typing 3 at the end of "12" gives
        // "123-", growth is 2 and the caret goes to 4, past the literal.
        int caret = start + 1;
        if (allSelected)
          caret = static_cast<int>(would.size());
        else if (result == picComplete ? growth > 0 : length == 0)
          caret = start + growth;
        SetSelStart(caret);
        SetSelLength(0);
      }
      // SetPictureText has already put the key into the text; left as it is, it would be inserted
      // a second time.
      key = QChar();
      keyConsumed_ = true;
      passes = result == picComplete;
      break;
    }
    case picError:
      passes = false;
      // Typed inside the text, the key goes on; at the end it is refused.
      if (start + length >= text.size()) {
        key = QChar();
        MessageBeep();
        beeped = true;
      }
      break;
    default:
      break;
  }
  if (!beeped && !ReadOnly()) DoCheckValue(passes);
}

void TdcCustomMaskEdit::KeyUp(Word& key, TShiftState shift) {
  TCustomMaskEdit::KeyUp(key, shift);
  // Delete brings no character to KeyPress, so its effect is checked here, on the text it left.
  if (key == VK_DELETE && OnCheckValue) PassesPicture(Text());
}

void TdcCustomMaskEdit::DoExit() {
  TCustomMaskEdit::DoExit();
  exitRefused_ = false;
  // The order counts: PassesPicture also raises OnCheckValue, so it runs just for a changed text
  // with a mask, and before AllowInvalidExit, which may let a failing text go.
  if (!PictureMaskInUse() || !Modified() || PassesPicture(Text()) || Picture()->AllowInvalidExit()) return;
  SelectAll();
  SetFocus();
  // Keeps the next exit from skipping the check, which needs Modified.
  SetModified(true);
  MessageBeep();
  exitRefused_ = true;
}

void TdcCustomMaskEdit::SetEditRect() {
  if (!HandleAllocated()) return;
  TRect rect = Rect(0, 0, ClientWidth() - 1, ClientHeight() + 1);
  const bool noBorder = BorderStyle() == bsNone;
  if (noBorder && ParentIsDataInspector(this)) {
    rect.Left = rect.Top = 1;
  } else if (noBorder && ParentIsGrid(this)) {
    rect.Left = rect.Top = 2;
    if (IsRowLinesFamilyGrid(Parent())) rect.Top = 1;
  } else if (frame_->Enabled()) {
    frame_->GetEditMargins(rect);
  } else if (noBorder) {
    rect.Left = rect.Top = 1;
  }
  // The right margin is what the frame took: in a client area 100 wide, Right at 99 gives 0 and
  // Right at 96 gives 3. The multi-line widget is no QLineEdit and gets no margins here.
  if (auto* line = qobject_cast<QLineEdit*>(Handle()))
    line->setTextMargins(rect.Left, rect.Top, ClientWidth() - 1 - rect.Right, 0);
}

bool TdcCustomMaskEdit::CentresTextVertically() const {
  return BorderStyle() != bsNone && !frame_->Enabled() && !ParentIsGrid(this);
}

int TdcCustomMaskEdit::PaintedTextY(TCanvas* canvas, const TRect& rect, const QString& text, int topAligned) {
  auto* line = HandleAllocated() ? qobject_cast<QLineEdit*>(Handle()) : nullptr;
  if (!line || !CentresTextVertically()) return topAligned;
  // Turns the baseline into the text's top relative to rect: a baseline of 18, an ascent of 12 and
  // rect.Top 2 give 4.
  return LineEditBaseline(line, text) - canvas->Font()->Cell().ascent - rect.Top;
}

QWidget* TdcCustomMaskEdit::CreateWindowHandle(const TCreateParams& params) {
  if (!MultiLine()) return TCustomMaskEdit::CreateWindowHandle(params);
  auto* widget = new TControlWidget<QPlainTextEdit>(this, params.WndParent);
  widget->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  widget->setVerticalScrollBarPolicy(showVertScrollBar_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  return widget;
}

void TdcCustomMaskEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // The height is settled before the margins are computed, as they use the client size.
  if (BorderStyle() == bsNone && AutoSize() && !ParentIsGrid(this)) frame_->AdjustHeight();
  SetEditRect();
}

bool TdcCustomMaskEdit::CanAutoSize(int& /*newWidth*/, int& newHeight) {
  newHeight = frame_->AutoHeight();
  return true;
}

void TdcCustomMaskEdit::WMSize(TMessage& message) {
  TCustomMaskEdit::WMSize(message);
  SetEditRect();
}

void TdcCustomMaskEdit::CMFontChanged(TMessage& message) {
  TCustomMaskEdit::CMFontChanged(message);
  // The margins are left alone while the owner is still loading; CreateWnd sets them when the
  // window is made.
  if (!Owner() || !Owner()->IsLoading()) SetEditRect();
}
