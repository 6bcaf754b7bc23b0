// TCustomComboEdit and its button: the button holder at the right edge, the
// pop-up's placement and closing, and the face painted while not editing.
#include "extcontrols/combo_edit.h"

#include "extcontrols/popup_window.h"
#include "extcontrols/utilities.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/drop_down.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <algorithm>
#include <optional>

namespace {

constexpr int HolderWidth = 21;
// Matches the constructor's default height of 21 less the 2 pixels of border above and below that
// LayoutEditButton leaves free: 21 - 4 = 17.
constexpr int HolderHeight = 17;
// QLineEdit keeps this many pixels between its frame and its text.
constexpr int LineEditTextMargin = 2;

QLineEdit* LineEditOf(TCustomComboEdit* edit) {
  // Edit() needs a created window, so callers get null before CreateWnd and skip the work or use
  // defaults.
  return edit->HandleAllocated() ? qobject_cast<QLineEdit*>(edit->Handle()) : nullptr;
}

int FrameWidth(QWidget* widget) {
  QStyleOptionFrame option;
  option.initFrom(widget);
  return widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, widget);
}

// Three 2 x 2 dots, for the ellipsis button.
void MakeEllipsisGlyph(TBitmap* glyph, int buttonWidth) {
  // The glyph is 6 pixels narrower than the button, and at least 1 wide so that a hidden or tiny
  // button still gives a valid bitmap.
  const int width = std::max(1, buttonWidth - 6);
  glyph->SetSize(width, 4);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, width, 4));
  // The gap between dots shrinks with the button but stays within 1 to 3. For a 21-pixel button
  // the width is 15, so (15 - 6) / 2 = 4 is cut to 3, x0 is (15 - 6 - 6) / 2 = 1, and the dots
  // start at 1, 6 and 11.
  const int gap = std::clamp((width - 6) / 2, 1, 3);
  const int x0 = (width - 6 - 2 * gap) / 2;
  canvas->Brush()->SetColor(clBlack);
  for (int i = 0; i < 3; ++i) canvas->FillRect(Bounds(x0 + i * (gap + 2), 1, 2, 2));
  glyph->SetTransparentColor(clWhite);
}

// A 7 x 4 arrow pointing down, for the drop-down button.
void MakeDropDownGlyph(TBitmap* glyph) {
  glyph->SetSize(9, 6);
  TCanvas* canvas = glyph->Canvas();
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(Rect(0, 0, 9, 6));
  canvas->Pen()->SetColor(clBlack);
  // LineTo leaves out its end pixel, so the rows are 7, 5, 3 and 1 pixels wide: row 0 covers x 1
  // to 7, row 3 just x 4. The rest is a one-pixel transparent border.
  for (int row = 0; row < 4; ++row) {
    canvas->MoveTo(1 + row, 1 + row);
    canvas->LineTo(8 - row, 1 + row);
  }
  glyph->SetTransparentColor(clWhite);
}

// Initialising this constant registers the class at program start; its value is not used
// otherwise.
const bool combo_edit_registered = [] {
  RegisterClassInfo<TCustomComboEdit, TCustomMaskEdit>(QStringLiteral("TCustomComboEdit"));
  return true;
}();

}  // namespace

// --- The button ---

TEditButton::TEditButton(TComponent* owner) : TExSpeedButton(owner) {
  SetControlStyle(ControlStyle() | csReplicatable);
  SetParentShowHint(true);
}

TCustomComboEdit* TEditButton::Edit() const {
  // The edit is the button's owner, not its parent, which is the holder. Null when the owner is of
  // another class.
  return Owner() ? dynamic_cast<TCustomComboEdit*>(Owner()) : nullptr;
}

// A press while the pop-up is down accepts its value at once. The click that follows the same
// press would then find the pop-up closed and open it again, so it is marked to be swallowed by
// Click.
void TEditButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    if (TCustomComboEdit* edit = Edit()) {
      // Must be read before FinishPopup, which clears the shown state. Each left press sets the
      // flag anew, so one left over from a press that ended without a click does not last.
      skipNextClick_ = edit->PopupShown();
      if (edit->PopupShown()) edit->FinishPopup(true);
      else if (edit->TabStop() && edit->CanFocus() && !edit->Focused()) edit->SetFocus();
    }
  }
  TExSpeedButton::MouseDown(button, shift, x, y);
}

void TEditButton::Click() {
  if (skipNextClick_) {
    skipNextClick_ = false;
    return;
  }
  TExSpeedButton::Click();
}

void TEditButton::Paint() {
  TExSpeedButton::Paint();
  // The separator along the left edge belongs to the raised face, so a pressed button goes without
  // it.
  if (PressState() == sbsDown || PressState() == sbsExclusive) return;
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(clBtnFace);
  canvas->MoveTo(0, 0);
  canvas->LineTo(0, Height());
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->MoveTo(1, 1);
  canvas->LineTo(1, Height() - 2);
}

// --- The edit ---

TCustomComboEdit::TCustomComboEdit(TComponent* owner) : TCustomMaskEdit(owner) {
  RegisterExtCursors();
  SetControlStyle(ControlStyle() | csCaptureMouse);
  SetAutoSize(false);
  holder_ = new TWinControl(this);
  holder_->SetBounds(0, 0, HolderWidth, HolderHeight);
  holder_->SetControlStyle(holder_->ControlStyle() | csReplicatable);
  holder_->SetParent(this);
  // Owned by the edit, so that TEditButton::Edit finds it, but placed inside the holder, whose
  // bounds and visibility it follows.
  button_ = new TEditButton(this);
  button_->SetBounds(0, 0, HolderWidth, HolderHeight);
  button_->SetParent(holder_);
  button_->OnClick = [this](TObject*) { ButtonPressed(); };
  // Comes after the children are made, because the layout run by Resize uses holder_ and button_
  // without checking them.
  SetHeight(21);
}

TCustomComboEdit::~TCustomComboEdit() {
  // Detaches the pop-up while this object is still whole: it closes an open one, clears the
  // OnFinish handler that captures this, and destroys the TDropDown whose callback does the same.
  SetPopup(nullptr);
  button_->OnClick = nullptr;
}

void TCustomComboEdit::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  ApplyWindowReadOnly();
}

void TCustomComboEdit::SetAllowTyping(bool value) {
  if (value == allowTyping_) return;
  allowTyping_ = value;
  ApplyWindowReadOnly();
}

void TCustomComboEdit::ApplyWindowReadOnly() {
  // The base call changes the edit window's state and leaves readOnly_ alone. With typing
  // disallowed but readOnly_ false, the window refuses keys while EditCanModify still lets a
  // pop-up value in.
  TCustomMaskEdit::SetReadOnly(readOnly_ || !allowTyping_);
}

void TCustomComboEdit::SetEditAlignment(TAlignment value) {
  if (value == editAlignment_) return;
  editAlignment_ = value;
  if (QLineEdit* line = LineEditOf(this)) {
    const Qt::Alignment horizontal = value == taRightJustify ? Qt::AlignRight
                                     : value == taCenter     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
    line->setAlignment(horizontal | Qt::AlignVCenter);
  }
}

int TCustomComboEdit::EditButtonWidth() const { return button_->Width(); }

void TCustomComboEdit::SetEditButtonWidth(int value) {
  if (value == button_->Width()) return;
  // A button as wide as the client area would leave no room for text, so such a width is ignored,
  // except during creation, when the client width may not be final.
  if (value >= ClientWidth() && !(ControlState() & csCreating)) return;
  holder_->SetWidth(value);
  button_->SetWidth(value);
  // Widths 0 and 1 hide the holder, and ApplyEditRect then gives the text the full width.
  holder_->SetVisible(value > 1);
  LayoutEditButton();
  // The ellipsis is drawn to fit the button, so it has to be redrawn after the width is set.
  RebuildButtonGlyph();
}

TBitmap* TCustomComboEdit::ButtonGlyph() const { return button_->Glyph(); }

void TCustomComboEdit::SetButtonGlyph(TBitmap* value) {
  button_->SetGlyph(value);
  // Marks the glyph as the caller's own, so that later width changes, which call
  // RebuildButtonGlyph, do not overwrite it.
  buttonGlyphKind_ = bgkCustom;
}

void TCustomComboEdit::SetButtonGlyphKind(TButtonGlyphKind value) {
  if (value == buttonGlyphKind_) return;
  buttonGlyphKind_ = value;
  // Comes before the width is chosen, since the default kind is measured from the new glyph. A
  // 32-pixel bitmap holding 2 images needs 32 / 2 + 6 = 22 pixels; a button that is already wider
  // keeps its width.
  RebuildButtonGlyph();
  if (value == bgkDefault && !button_->Glyph()->Empty())
    SetEditButtonWidth(std::max(button_->Glyph()->Width() / button_->NumGlyphs() + 6, EditButtonWidth()));
  else if (value == bgkDropDown)
    SetEditButtonWidth(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void TCustomComboEdit::RebuildButtonGlyph() {
  TBitmap glyph;
  switch (buttonGlyphKind_) {
    case bgkCustom: return;
    case bgkDefault:
      // Without a default bitmap the empty glyph is assigned, which removes the previous picture.
      if (TBitmap* bitmap = DefaultButtonGlyph()) glyph.Assign(bitmap);
      button_->SetGlyph(&glyph);
      button_->SetNumGlyphs(DefaultNumGlyphs());
      return;
    case bgkDropDown: MakeDropDownGlyph(&glyph); break;
    case bgkEllipsis: MakeEllipsisGlyph(&glyph, EditButtonWidth()); break;
  }
  button_->SetGlyph(&glyph);
  button_->SetNumGlyphs(1);
}

TBitmap* TCustomComboEdit::DefaultButtonGlyph() { return nullptr; }

void TCustomComboEdit::SetPopup(TPopupWindow* value) {
  if (value == popup_) return;
  // Has to run while popup_ and dropDown_ still refer to the old window, because FinishPopup reads
  // its value and hides it.
  if (popupShown_) FinishPopup(false);
  if (popup_) popup_->OnFinish = nullptr;
  popup_ = value;
  dropDown_.reset();
  if (!popup_) return;
  popup_->OnFinish = [this](TObject*, bool accept) { FinishPopup(accept); };
  // A press elsewhere closes the pop-up without taking its value.
  dropDown_ = std::make_unique<TDropDown>(this, popup_, [this] { FinishPopup(false); });
}

void TCustomComboEdit::Notification(TComponent* component, TOperation operation) {
  TCustomMaskEdit::Notification(component, operation);
  // The pop-up is being destroyed, so the references are simply dropped. FinishPopup would ask the
  // dying window for its value and try to hide it.
  if (operation != opRemove || component != popup_) return;
  dropDown_.reset();
  popup_ = nullptr;
  popupShown_ = false;
}

int TCustomComboEdit::MinEditHeight() const {
  // Adds 5 pixels to the text line for the border and spacing: a 13-pixel line gives a minimum
  // height of 18.
  return TextLineHeight(const_cast<TCustomComboEdit*>(this)) + 4 * 1 + 1;
}

// --- Layout ---

void TCustomComboEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  const TAlignment alignment = editAlignment_;
  // SetEditAlignment returns early when the value is unchanged, so the field is reset first to
  // make it reach the new window. A left-aligned edit still returns early, which is why vertical
  // centring is added separately below.
  editAlignment_ = taLeftJustify;
  SetEditAlignment(alignment);
  if (QLineEdit* line = LineEditOf(this)) line->setAlignment(line->alignment() | Qt::AlignVCenter);
  ApplyWindowReadOnly();
  LayoutEditButton();
}

void TCustomComboEdit::LayoutEditButton() {
  const int width = EditButtonWidth();
  // With a border, the holder stays 2 pixels inside the top, right and bottom edges. An edit 120
  // wide and 21 high with a 21-pixel button puts it at x 97, y 2, 17 high. Without a border it
  // fills the full height.
  if (BorderStyle() == bsNone)
    holder_->SetBounds(Width() - width, 0, width, Height());
  else
    holder_->SetBounds(Width() - width - 2, 2, width, std::max(0, Height() - 4));
  button_->SetHeight(holder_->Height());
  ApplyEditRect();
}

void TCustomComboEdit::ApplyEditRect() {
  QLineEdit* line = LineEditOf(this);
  if (!line) return;
  // The 2 pixels cover the border inset of the holder, so a 21-pixel button reserves 23 and text
  // does not run beneath it.
  const int right = holder_->Visible() ? holder_->Width() + 2 : 0;
  line->setTextMargins(0, 0, right, 0);
}

bool TCustomComboEdit::CanResize(int& newWidth, int& newHeight) {
  // During loading the stored height is passed on as it is; the minimum applies to later changes.
  if (!(ComponentState() & csLoading)) newHeight = std::max(newHeight, MinEditHeight());
  return TCustomMaskEdit::CanResize(newWidth, newHeight);
}

void TCustomComboEdit::Resize() {
  TCustomMaskEdit::Resize();
  LayoutEditButton();
}

void TCustomComboEdit::CMFontChanged(TMessage& message) {
  TCustomMaskEdit::CMFontChanged(message);
  ApplyEditRect();
}

void TCustomComboEdit::CMEnabledChanged(TMessage& message) {
  TCustomMaskEdit::CMEnabledChanged(message);
  button_->SetEnabled(Enabled());
}

// --- The pop-up ---

void TCustomComboEdit::ButtonPressed() {
  // Both a mouse click and the shortcut arrive here, so the read-only rule holds for either.
  if (!readOnly_ || buttonActiveWhenReadOnly_) EditButtonClick();
}

void TCustomComboEdit::EditButtonClick() {
  // The handler runs first and popup_ is tested afterwards, so a handler may install or remove the
  // pop-up for this very press.
  if (OnEditButtonClick) OnEditButtonClick(this);
  if (!popup_) return;
  if (popupShown_) FinishPopup(true);
  else OpenPopup(true);
}

void TCustomComboEdit::OpenPopup(bool disableTyping) {
  // Opening an open pop-up again would overwrite the value being edited with the edit's text, so a
  // repeated call does nothing.
  if (!popup_ || IsReadOnly() || popupShown_) return;
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  const TSize size = Size(popup_->Width(), popup_->Height());
  // ddaRight lines up the right edges: an edit at x 100, 120 wide, with a 200-pixel pop-up gives
  // 100 + 120 - 200 = 20. PlaceDropDown receives this as the wished position along with the work
  // area.
  const int left = dropDownAlign_ == ddaRight ? origin.X + Width() - size.cx : origin.X;
  const TRect place = PlaceDropDown(Bounds(origin.X, origin.Y, Width(), Height()), left, size, dropDown_->WorkArea());
  const QString text = GetText();
  // The pop-up gets its value before it is shown; an empty edit is passed as null, not as an empty
  // string.
  PutPopupValue(text.isEmpty() ? Variant::Null() : Variant(text));
  if (CanFocus() && !Focused()) SetFocus();
  PlacePopup(place.TopLeft());
  popupShown_ = true;
  if (disableTyping) {
    // Goes to the base class so that readOnly_ keeps the property's value; FinishPopup restores
    // the window's state through ApplyWindowReadOnly.
    TCustomMaskEdit::SetReadOnly(true);
  }
}

void TCustomComboEdit::FinishPopup(bool accept) {
  // Closing can be asked for from several places for one action, such as a key, a press elsewhere
  // and the loss of focus. Once popupShown_ is false, further calls have no effect.
  if (!popup_ || !popupShown_) return;
  // Ends a mouse drag still in progress, for example inside the pop-up, before its window is
  // hidden.
  if (TControl* captured = GetCaptureControl()) captured->Perform(WM_CANCELMODE);
  // Read before the window closes, even when the value will be discarded.
  Variant value = ReadPopupValue();
  ClosePopupWindow();
  // Taking the value fires the edit's own change event, not PopupEdited.
  popupShown_ = false;
  try {
    if (CanFocus() && !Focused()) SetFocus();
  } catch (const Exception&) {
    // The edit may have gone out of reach meanwhile; the value still counts.
  }
  // Lifts the read-only state that OpenPopup may have set, before the new text is taken.
  ApplyWindowReadOnly();
  Invalidate();
  // PopupMayAccept gets the value by reference, so an override can alter it as well as refuse it.
  if (accept && PopupMayAccept(value) && EditCanModify()) {
    TakePopupValue(value);
    if (Focused()) SelectAll();
  }
}

void TCustomComboEdit::PlacePopup(const TPoint& screenPoint) {
  dropDown_->Show(Bounds(screenPoint.X, screenPoint.Y, popup_->Width(), popup_->Height()));
}

void TCustomComboEdit::ClosePopupWindow() {
  dropDown_->Hide();
}

bool TCustomComboEdit::PopupMayAccept(Variant&) { return true; }

void TCustomComboEdit::TakePopupValue(const Variant& value) {
  const QString text = VarToStr(value);
  // Accepting an unchanged value neither sets the modified flag nor fires a change event.
  if (text == GetText()) return;
  SetText(text);
  SetModified(true);
}

void TCustomComboEdit::PutPopupValue(const Variant& value) {
  if (popup_) popup_->SetPopupWindowValue(value);
}

Variant TCustomComboEdit::ReadPopupValue() {
  return popup_ ? popup_->GetPopupWindowValue() : Variant(QString());
}

void TCustomComboEdit::PopupEdited() {}

// --- Typing, keys, mouse and focus ---

bool TCustomComboEdit::EditCanModify() { return !readOnly_; }

void TCustomComboEdit::SelectAllIfTyping() {
  if (allowTyping_) SelectAll();
}

void TCustomComboEdit::Change() {
  // While the pop-up is down, text changes go to PopupEdited instead of the normal change event,
  // so a descendant can pass typed text on to the pop-up.
  if (popupShown_) PopupEdited();
  else TCustomMaskEdit::Change();
}

void TCustomComboEdit::KeyDown(Word& key, TShiftState shift) {
  TCustomMaskEdit::KeyDown(key, shift);
  // The base class and its handlers see the key first and can cancel the shortcut by setting it to
  // 0. The key is cleared below in turn, so that it is not handled twice.
  if (key != 0 && ShortCut(key, shift) == editButtonShortCut_ && EditButtonWidth() > 0) {
    ButtonPressed();
    key = 0;
  }
}

void TCustomComboEdit::KeyPress(QChar& key) {
  // Remembered now because the base class may change key before the last test.
  const bool enter = key == QChar(VK_RETURN);
  if ((enter || key == QChar(VK_ESCAPE)) && popupShown_) {
    FinishPopup(enter);
    key = QChar();
    return;
  }
  TCustomMaskEdit::KeyPress(key);
  // Enter has reached the form's default button already: no beep from the edit.
  if (enter) key = QChar();
}

void TCustomComboEdit::WMGetDlgCode(TMessage& message) {
  TCustomMaskEdit::WMGetDlgCode(message);
  // While the pop-up is down, Enter and Escape close it instead of the form.
  if (popupShown_) message.Result |= DLGC_WANTALLKEYS;
}

void TCustomComboEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && popup_) {
    if (CanFocus() && !Focused()) SetFocus();
    // If the focus was refused, the press is dropped and the pop-up stays as it is.
    if (!Focused()) return;
    if (popupShown_) FinishPopup(false);
  }
  TCustomMaskEdit::MouseDown(button, shift, x, y);
}

void TCustomComboEdit::WMKillFocus(TMessage& message) {
  TCustomMaskEdit::WMKillFocus(message);
  hasFocus_ = false;
  // Losing the focus discards the pop-up's value, so a pop-up control meant to be clicked has to
  // leave the focus in the edit.
  FinishPopup(false);
}

void TCustomComboEdit::WMSetFocus(TMessage& message) {
  TCustomMaskEdit::WMSetFocus(message);
  hasFocus_ = true;
}

void TCustomComboEdit::CMEnter(TMessage& message) {
  // Entering by a mouse press does not select everything, since the click itself places the caret.
  if (AutoSelect() && !(ControlState() & csLButtonDown)) SelectAllIfTyping();
  TWinControl::CMEnter(message);
}

void TCustomComboEdit::CMCancelMode(TMessage& message) {
  auto* sender = reinterpret_cast<TControl*>(message.LParam);
  // The button is exempt because its own MouseDown accepts the value. Closing here first would
  // lose that value and let the following click open the pop-up again.
  if (sender == this || sender == button_ || !popup_) return;
  if (sender == popup_ || (sender && popup_->ContainsControl(sender))) return;
  FinishPopup(false);
}

void TCustomComboEdit::Dispatch(TMessage& message) {
  if (message.Msg == CM_CANCELMODE) {
    CMCancelMode(message);
    return;
  }
  TCustomMaskEdit::Dispatch(message);
}

// --- Free routines ---

int TextLineHeight(TControl* control) {
  const int system = QFontMetrics(QApplication::font()).height();
  const int own = QFontMetrics(control->Font()->ToQFont()).height();
  return std::min(system, own);
}

TPoint TextMargins(TCustomComboEdit* edit) {
  QLineEdit* line = LineEditOf(edit);
  if (!line) return {LineEditTextMargin, 0};
  // With a 2-pixel frame and no left text margin, the text starts at x 2 + 0 + 2 = 4 and the area
  // at y 2. Without a window yet, the frame counts as 0.
  const int frame = line->hasFrame() ? FrameWidth(line) : 0;
  return {frame + line->textMargins().left() + LineEditTextMargin, frame};
}

bool PaintInactiveText(TCustomComboEdit* edit, const QString& text, TAlignment alignment,
                       QPainter* painter, bool editActive) {
  // A copy is painted even while the edit is active, because the live window cannot draw itself
  // there.
  if (editActive && !(edit->ControlState() & csPaintCopy)) return false;
  QWidget* widget = edit->Handle();
  // Holds the painter made when the caller passes none. It is declared before the canvas and its
  // attachment, so it is destroyed after them.
  std::optional<QPainter> own;
  if (!painter) painter = &own.emplace(widget);
  TCanvas canvas;
  TCanvasAttachment attachment(&canvas, painter);
  const TRect client = edit->ClientRect();
  const TColor fill = edit->Enabled() ? edit->Color() : QColorToColor(DisabledEditBackground(widget, edit->Color()));
  canvas.Brush()->SetColor(fill);
  canvas.Brush()->SetStyle(bsSolid);
  canvas.FillRect(client);
  if (edit->BorderStyle() != bsNone) {
    QStyleOptionFrame option;
    option.initFrom(widget);
    option.rect = client.ToQRect();
    // The frame is drawn without the focus look, as this face stands for an edit not in use.
    option.state &= ~QStyle::State_HasFocus;
    option.lineWidth = FrameWidth(widget);
    widget->style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, painter, widget);
  }
  canvas.SetFont(edit->Font());
  // Gray text on a background of the same gray would be invisible, so in that case the font keeps
  // its colour.
  const bool grayed = !edit->Enabled() && ColorToRGB(edit->Color()) != ColorToRGB(clGrayText);
  if (grayed) canvas.Font()->SetColor(clGrayText);
  const TPoint margins = TextMargins(edit);
  const int buttonWidth = edit->ButtonHolder()->Visible() ? edit->EditButtonWidth() + 2 : 0;
  const int textWidth = canvas.TextWidth(text) + (buttonWidth > 0 ? 1 : 0);
  int left = margins.X;
  // While the pop-up is shown the text stays at the left margin whatever the alignment. Otherwise,
  // with a client width of 120, a 21-pixel button, 40-pixel text and margin 4, right alignment
  // gives 120 - 23 - 41 - 4 = 52 and centring (120 - 23 - 41) / 2 = 28.
  if (!edit->PopupShown()) {
    if (alignment == taRightJustify) left = edit->ClientWidth() - buttonWidth - textWidth - margins.X;
    else if (alignment == taCenter) left = (edit->ClientWidth() - buttonWidth - textWidth) / 2;
  }
  TRect area = Rect(margins.X, margins.Y, client.Right - margins.X - buttonWidth, client.Bottom - margins.Y);
  canvas.Brush()->SetStyle(bsClear);
  // Text too long for the area would get a left position before the margin; the limit keeps its
  // beginning visible and lets the end be cut off.
  TRect textRect = Rect(std::max(left, area.Left), area.Top, area.Right, area.Bottom);
  canvas.DrawText(text, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  return true;
}
