// The radio button, the radio group that makes and arranges its buttons, and
// the group's field binding.
#include "controls/edit/radio_group.h"

#include "controls/foundation/control_routines.h"
#include "controls/foundation/published_access.h"
#include "platform/data/data_link.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

#include <algorithm>
#include <array>

namespace {

// Width and height of the mark when no image list supplies one. Halved to 6 in GetCheckRect, it
// gives 6 + 6 + 1 = 13 pixels again.
constexpr int kMarkSize = 13;
// Posted on entering: the group passes the focus to a button.
constexpr unsigned kPassFocusMessage = WM_USER + 0x2D2;

}  // namespace

// --- TdcCustomRadioButton ---

TdcCustomRadioButton::TdcCustomRadioButton(TComponent* owner) : TdcOwnerDrawnButton(owner) {
  SetBounds(Left(), Top(), 113, 17);
}

TdcCustomRadioButton::~TdcCustomRadioButton() = default;

// Checking a button unchecks its sibling radio buttons under the same parent. The recursion ends
// at once: siblings are called with false, which skips the loop, and a button already in the
// wanted state returns on the first line. Neither Click nor Pressed is called, so setting the
// state from code raises no click.
void TdcCustomRadioButton::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  if (value && Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* sibling = dynamic_cast<TdcCustomRadioButton*>(Parent()->Controls(i)); sibling && sibling != this)
        sibling->SetChecked(false);
  }
  // The tab stop follows the check, so Tab lands on the checked button of a set and passes over
  // those that were unchecked.
  SetTabStop(value);
  Invalidate();
}

void TdcCustomRadioButton::SetWordWrap(bool value) {
  wordWrap_ = value;
  Invalidate();
}

void TdcCustomRadioButton::SetGlyphImages(TImageList* value) {
  ReferToImageList(this, glyphImages_, value);
  Invalidate();
}

void TdcCustomRadioButton::Notification(TComponent* component, TOperation operation) {
  TdcOwnerDrawnButton::Notification(component, operation);
  if (operation == opRemove && component == glyphImages_) glyphImages_ = nullptr;
}

bool TdcCustomRadioButton::HasGlyph() const { return glyphImages_ && GlyphIndex() < glyphImages_->Count(); }

// The mark's box in client coordinates, centred vertically and shifted by ButtonY. Without images,
// with ButtonX and ButtonY 0, no frame and a height of 17, the centre is x = 6, y = 8 and the box
// is {0, 2, 13, 15}. An enabled frame with a left focus border moves it to x = 1, clear of that
// border. With the other alignment it is measured from the right edge, less 2 pixels.
TRect TdcCustomRadioButton::GetCheckRect() const {
  const TImageList* images = Images();
  const bool imaged = images && images->Count() > 0;
  const int halfWidth = (imaged ? images->Width() : kMarkSize) / 2;
  const int halfHeight = (imaged ? images->Height() : kMarkSize) / 2;
  const int x = AtLeastForFrame(Indents()->ButtonX(), 1);
  const int centre = Alignment() == taRightJustify ? x + halfWidth : ClientWidth() - x - halfWidth - 2;
  const int middle = Height() / 2 + Indents()->ButtonY();
  return TRect{centre - halfWidth, middle - halfHeight, centre + halfWidth + 1, middle + halfHeight + 1};
}

// The box that fits the caption, used for the text, the focus rectangle and the glyph's place. It
// starts 2 pixels past the mark plus TextX: a mark ending at 13 with TextX 0 puts the text at 15.
TRect TdcCustomRadioButton::GetTextRect(TCanvas* canvas) const {
  const TRect mark = GetCheckRect();
  const int offset = Indents()->TextX();
  TRect rect = Alignment() == taRightJustify ? TRect{mark.Right + offset + 2, 0, Width(), Height()}
                                             : TRect{offset + 2, 0, mark.Left, Height()};
  // Room for the glyph is kept whenever a glyph list is set, even if GlyphIndex lies past its end,
  // so captions stay aligned between buttons with and without a glyph.
  if (glyphImages_) rect.Left += glyphImages_->Width() + 2;
  TRect measured = rect;
  // DT_CALCRECT draws nothing and resizes measured to the text. With word wrap the width available
  // in rect decides where lines break, which is why measuring starts from a copy of rect.
  canvas->DrawText(Text(), measured, DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE));
  const int height = measured.Height();
  rect.Top = (ClientHeight() - height) / 2 + Indents()->TextY();
  rect.Bottom = rect.Top + height + 2;
  // Narrowed to the text so the focus rectangle hugs it, but never widened past the space
  // available.
  rect.Right = std::min(rect.Right, rect.Left + measured.Width());
  return rect;
}

// Takes the gap that GetTextRect reserved. With a glyph 16 wide and a mark ending at 13, the text
// starts at 15 + 18 = 33 and the glyph at 33 - 16 - 2 = 15. The two methods must keep the same 2
// pixel spacing.
TRect TdcCustomRadioButton::GetGlyphRect(TCanvas* canvas) const {
  if (!glyphImages_) return TRect{};
  const int width = glyphImages_->Width(), height = glyphImages_->Height();
  const int left = GetTextRect(canvas).Left - width - 2;
  const int top = (ClientHeight() - height) / 2;
  return TRect{left, top, left + width, top + height};
}

void TdcCustomRadioButton::Paint() {
  TCanvas* canvas = Canvas();
  // A paint copy is drawn for another place, such as a grid cell, so it leaves out the background
  // fill, the pushed look and the focus rectangle, which belong to the live control.
  const bool copy = ControlState() & csPaintCopy;
  TBrush* brush = canvas->Brush();
  brush->SetStyle(bsSolid);
  brush->SetColor(BackgroundColor());
  const TColor background = brush->Color();
  if (!PaintsTransparently() && !copy) canvas->FillRect(ClientRect());
  unsigned flags = DFCS_BUTTONRADIO;
  const bool checked = IsCheckedForPaint();
  if (checked) flags |= DFCS_CHECKED;
  if (!copy && PushedLook()) flags |= DFCS_PUSHED;
  if (!Enabled()) flags |= DFCS_INACTIVE;
  TRect mark = GetCheckRect();
  const int image = checked ? 1 : 0;
  // Image 0 is the unchecked mark and image 1 the checked one. A list with a single image
  // therefore serves the unchecked state, and the checked state falls back to the system mark.
  if (TImageList* images = Images(); images && image < images->Count())
    images->Draw(canvas, mark.Left, mark.Top, image, Enabled());
  else
    DrawFrameControl(canvas, mark, DFC_BUTTON, flags);
  const TRect glyph = GetGlyphRect(canvas);
  if (HasGlyph()) glyphImages_->Draw(canvas, glyph.Left, glyph.Top, GlyphIndex(), Enabled());
  const bool text = ShowsText() && !Text().isEmpty();
  const TRect textRect = GetTextRect(canvas);
  if (Focused() && ShowFocusRect() && !copy && (text || glyphImages_)) {
    // Two pixels wider than the text on each side, which just fits the gap between mark and text.
    // Without a caption the rectangle goes round the glyph.
    const TRect around = text ? TRect{textRect.Left - 2, textRect.Top - 2, textRect.Right + 2, textRect.Bottom + 2}
                              : glyph;
    DrawButtonFocusRect(canvas, around, background);
  }
  if (text) {
    // A disabled parent greys the caption too, even when the button itself is still enabled.
    const bool enabled = Enabled() && (!Parent() || Parent()->Enabled());
    DrawButtonCaption(canvas, textRect, Text(), wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE, CaptionColor(), enabled);
  }
  PaintFrame(canvas);
}

void TdcCustomRadioButton::Pressed() {
  // Checked before the click, so a click handler already sees the new state.
  SetChecked(true);
  Click();
}

// --- TGroupButton ---

TGroupButton::TGroupButton(TdcCustomRadioGroup* group, int index)
    : TdcRadioButton(group), group_(group), index_(index) {
  // Hidden until ArrangeButtons has given the button its bounds; otherwise it would show briefly
  // at its default place and size.
  SetVisible(false);
  SetEnabled(group->Enabled());
  SetParentShowHint(false);
  SetParent(group);
}

bool TGroupButton::ShowsText() const { return group_->ShowText(); }

bool TGroupButton::IsCheckedForPaint() const { return group_->IsItemCheckedForPaint(index_, Checked()); }

TColor TGroupButton::TextColor() const { return group_->copyTextColor_; }

// Does not call the base version: the group decides. ButtonChosen sets the check through
// SetItemIndex, so when CanModify refuses, the button stays as it was.
void TGroupButton::Pressed() {
  if (!group_->CanModify()) return;
  group_->ButtonChosen(index_);
}

// The arrows walk the group's buttons and check the one they reach.
void TGroupButton::KeyDown(Word& key, TShiftState shift) {
  const int step = key == VK_DOWN || key == VK_RIGHT ? 1 : key == VK_UP || key == VK_LEFT ? -1 : 0;
  const int next = index_ + step;
  // There is no wrapping: Up on the first button gives next = -1, and the key then goes to the
  // base class like any other.
  if (step != 0 && next >= 0 && next < group_->ButtonCount()) {
    TdcRadioButton* target = group_->Buttons(next);
    target->SetFocus();
    // The focus moves even if the group may not be modified; only the choice depends on CanModify.
    if (group_->CanModify()) group_->ButtonChosen(next);
    // A key of 0 marks the arrow as handled.
    key = 0;
    return;
  }
  TdcRadioButton::KeyDown(key, shift);
}

// The arrows stay with the group instead of walking the form's controls.
void TGroupButton::WMGetDlgCode(TMessage& message) { message.Result = DLGC_WANTARROWS; }

void TGroupButton::KeyPress(QChar& key) {
  // The group sees the key first, so a data-aware group can begin editing, or reset on Escape,
  // before the button handles it.
  group_->KeyPress(key);
  if ((key == u'\b' || key == u' ') && !group_->CanModify()) key = QChar();
  TdcRadioButton::KeyPress(key);
}

// --- TdcCustomRadioGroup ---

TdcRGEditFrame::TdcRGEditFrame(TComponent* owner) : TdcEditFrame(owner) {
  SetFocusBorders({});
  SetNonFocusBorders({});
}

TdcCustomRadioGroup::TdcCustomRadioGroup(TComponent* owner)
    : TCustomControl(owner),
      items_(std::make_unique<TStringList>()),
      indents_(std::make_unique<TdcWinButtonIndents>([this] { ArrangeButtons(); })),
      frame_(std::make_unique<TdcEditFrame>(this)),
      buttonFrame_(std::make_unique<TdcRGEditFrame>(this)) {
  // Paint fills the background itself, or leaves it out to show the parent.
  SetControlStyle(ControlStyle() | csOpaque);
  SetBounds(Left(), Top(), 185, 105);
  SetTabStop(true);
  // Any edit of the list, also one made through the pointer that Items returns, rebuilds the
  // buttons.
  items_->SetOnChange([this](TObject*) { UpdateButtons(); });
}

// Detached first, so that a change reported while the members are being destroyed cannot run
// UpdateButtons on a group that is half gone.
TdcCustomRadioGroup::~TdcCustomRadioGroup() { items_->SetOnChange(nullptr); }

TStrings* TdcCustomRadioGroup::Items() const { return items_.get(); }
void TdcCustomRadioGroup::SetItems(TStrings* value) { items_->Assign(value); }
// An index out of range, negative ones included, makes at() throw std::out_of_range.
TdcRadioButton* TdcCustomRadioGroup::Buttons(int index) const { return buttons_.at(static_cast<size_t>(index)); }

bool TdcCustomRadioGroup::HasBorder() const { return showBorder_ && !ParentIsGrid(this); }

void TdcCustomRadioGroup::SetItemIndex(int value) {
  // With three buttons, 7 becomes 2 and -5 becomes -1, which means none checked. Without buttons
  // both bounds are -1, so an index set before the items exist is not remembered.
  value = std::clamp(value, -1, ButtonCount() - 1);
  if (value == itemIndex_) return;
  itemIndex_ = value;
  // Marks the checks below as set by code, so that a Click arriving meanwhile is not taken by
  // TdcRadioGroup as the user's choice. Changed and Click are left to the callers.
  settingValue_ = true;
  for (int i = 0; i < ButtonCount(); ++i) buttons_[static_cast<size_t>(i)]->SetChecked(i == value);
  settingValue_ = false;
}

void TdcCustomRadioGroup::SetColumns(int value) {
  // The lower bound of 1 also protects ArrangeButtons, which divides by columns_.
  columns_ = std::clamp(value, 1, 16);
  ArrangeButtons();
}

#define DC_GROUP_SETTER(Name, field)            \
  void TdcCustomRadioGroup::Set##Name(bool value) { \
    field = value;                              \
    ArrangeButtons();                           \
    Invalidate();                               \
  }
// ArrangeButtons hands the new setting on to the buttons but returns early when there are none, so
// the group is repainted separately.
DC_GROUP_SETTER(ShowBorder, showBorder_)
DC_GROUP_SETTER(ShowGroupCaption, showGroupCaption_)
DC_GROUP_SETTER(ShowText, showText_)
DC_GROUP_SETTER(ShowFocusRect, showFocusRect_)
DC_GROUP_SETTER(NoSpacing, noSpacing_)
DC_GROUP_SETTER(WordWrap, wordWrap_)
#undef DC_GROUP_SETTER

void TdcCustomRadioGroup::SetImages(TImageList* value) {
  ReferToImageList(this, images_, value);
  ArrangeButtons();
}

void TdcCustomRadioGroup::SetGlyphImages(TImageList* value) {
  ReferToImageList(this, glyphImages_, value);
  ArrangeButtons();
}

void TdcCustomRadioGroup::SetTransparent(bool value) {
  transparent_ = value;
  ArrangeButtons();
  Invalidate();
}

void TdcCustomRadioGroup::SetTransparentActiveItem(bool value) {
  transparentActiveItem_ = value;
  ArrangeButtons();
}

bool TdcCustomRadioGroup::FocusInside() const {
  // The buttons take the focus themselves, so the group alone would look unfocused while the user
  // works in it.
  return Focused() || std::any_of(buttons_.begin(), buttons_.end(), [](TGroupButton* b) { return b->Focused(); });
}

bool TdcCustomRadioGroup::IsTransparent() const {
  // Two separate ways to be transparent: the group's own setting, which holds with or without
  // focus but not in a grid or at design time, and a transparent frame, which counts only while
  // the focus is elsewhere.
  const bool transparentBox =
      transparent_ && !InheritsFromName(Parent(), QStringLiteral("TCustomGrid")) && !::IsDesigning(this);
  return transparentBox || (frame_->Enabled() && frame_->Transparent() && !FocusInside());
}

void TdcCustomRadioGroup::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == images_) images_ = nullptr;
  if (component == glyphImages_) glyphImages_ = nullptr;
}

void TdcCustomRadioGroup::SetAlignment(TLeftRight value) {
  alignment_ = value;
  ArrangeButtons();
}

// As many buttons as lines, captioned by them; the ItemIndex one checked.
void TdcCustomRadioGroup::UpdateButtons() {
  const int count = items_->Count();
  // Done before any button goes, so itemIndex_ never points past the new end: index 4 with three
  // lines left becomes 2, and with no lines it becomes -1.
  if (itemIndex_ >= count) itemIndex_ = count - 1;
  while (ButtonCount() > count) {
    // Buttons are removed and added at the end only, so the index_ held by each remaining button
    // still matches its place.
    delete buttons_.back();
    buttons_.pop_back();
  }
  while (ButtonCount() < count) buttons_.push_back(new TGroupButton(this, ButtonCount()));
  settingValue_ = true;
  for (int i = 0; i < count; ++i) {
    TGroupButton* button = buttons_[static_cast<size_t>(i)];
    button->SetText(items_->Get(i));
    button->SetChecked(i == itemIndex_);
  }
  settingValue_ = false;
  // New buttons are still hidden and unplaced at this point. ItemsChanged comes last because it
  // may look up the field's value again and needs the finished buttons.
  ArrangeButtons();
  Invalidate();
  ItemsChanged();
}

// A transparent group, or one in a grid, gives its buttons an enabled
// frame, transparent unless they sit in a grid.
void TdcCustomRadioGroup::ApplyButtonLook(TdcRadioButton* button) const {
  TdcEditFrame* frame = button->Frame();
  // Copied first, so that the enabled and transparent settings below have the last word.
  frame->AssignFrame(buttonFrame_.get(), true);
  if (ParentIsGrid(this) || transparent_) {
    frame->SetEnabled(true);
    frame->SetTransparent(!ParentIsGrid(button));
  }
  button->SetAlwaysTransparent(transparentActiveItem_ && transparent_);
  button->SetWordWrap(wordWrap_);
  button->SetAlignment(alignment_);
  button->SetShowFocusRect(showFocusRect_);
  button->Indents()->Assign(indents_.get());
  button->SetImages(images_);
  button->SetGlyphImages(glyphImages_);
  button->SetColor(Color());
  button->SetFont(Font());
}

// Places the buttons column by column and hands each the group's look, which is why most setters
// end here. Five items in two columns give (5 + 1) / 2 = 3 rows: items 0 to 2 in the first column,
// 3 and 4 in the second.
void TdcCustomRadioGroup::ArrangeButtons() {
  const int count = ButtonCount();
  if (count == 0) return;
  const bool border = HasBorder();
  const bool framed = frame_->Enabled();
  const bool buttonsFramed = buttonFrame_->Enabled();
  const int rows = (count + columns_ - 1) / columns_;
  // For a width of 185 with a border and unframed buttons, usable is 185 - 7 - 4 = 174. Two
  // columns then get 173 / 2 - 1 = 85 each, or 87 with noSpacing_, both without an enabled group
  // frame.
  const int usable = Width() - (border ? 7 : 0) - (buttonsFramed ? 0 : 4);
  const int columnWidth =
      noSpacing_ ? (usable - (framed ? 2 : 0)) / columns_ : (usable - 1) / columns_ - 1 - (framed ? 2 : 0);
  const int textHeight = Canvas()->TextHeight(QStringLiteral("0"));
  int height = 0, topMargin = 2;
  if (border) {
    height = Height() - 5 - (showGroupCaption_ ? textHeight : 0);
    // Half the height left over by the division goes above the first row. At a height of 105, with
    // a caption 13 high and four rows, 87 pixels remain, rows are 21 high with 3 over, and the
    // margin is 1 + 14 = 15.
    topMargin = (height % rows) / 2 + (showGroupCaption_ ? textHeight + 1 : 2);
  } else {
    height = Height() - (noSpacing_ ? 0 : 3) - (framed ? 2 : 0);
  }
  const int rowHeight = height / rows;
  for (int i = 0; i < count; ++i) {
    TGroupButton* button = buttons_[static_cast<size_t>(i)];
    ApplyButtonLook(button);
    const int column = i / rows, row = i % rows;
    int left = column * columnWidth + 9 - (border ? 0 : 4) - (buttonsFramed ? 4 : 0);
    if (!border && button->Frame()->Enabled()) ++left;
    // Without spacing the last column and the last row take the pixels lost in rounding, so the
    // buttons fill the area: 174 over four columns gives 43, 43, 43 and 45.
    const int width = noSpacing_ && column == columns_ - 1 ? usable - (columns_ - 1) * columnWidth : columnWidth;
    const int buttonHeight = noSpacing_ && row == rows - 1 ? height - (rows - 1) * rowHeight : rowHeight;
    button->SetBounds(left, row * rowHeight + topMargin, width, buttonHeight);
    button->SetVisible(true);
  }
}

// The index is set first because TdcRadioGroup's Click reads the chosen value from it. OnChange
// runs in between, before that class has updated value_.
void TdcCustomRadioGroup::ButtonChosen(int index) {
  SetItemIndex(index);
  Changed();
  Click();
}

void TdcCustomRadioGroup::Changed() {
  if (OnChange) OnChange(this);
}

// The frame is one line from the caption round the group and back to it.
// A copy inside a grid leaves the cell's background and gives its buttons
// the cell's text colour.
void TdcCustomRadioGroup::Paint() {
  TCanvas* canvas = Canvas();
  // Stored before anything else is drawn, because the buttons ask for it through TextColor when
  // they paint.
  copyTextColor_ = PaintCopyTextColor(this, canvas);
  TBrush* brush = canvas->Brush();
  const bool focused = FocusInside();
  const bool opaqueFrame = frame_->Enabled() && !frame_->Transparent();
  brush->SetColor(opaqueFrame && !focused && frame_->NonFocusColor() != clNone ? frame_->NonFocusColor() : Color());
  if (!IsTransparent() && !IsPaintCopyInGrid(this)) canvas->FillRect(ClientRect());
  if (!HasBorder()) {
    if (frame_->Enabled()) DrawEditFrameEdges(this, frame_.get(), canvas, focused);
    return;
  }
  if (Text().isEmpty()) return;
  canvas->SetFont(Font());
  // With a caption 13 high the line runs at y = 5, through the middle of the text, and is open
  // from x = 8 to the end of the text. Without one, top and both caption ends are 0 and the line
  // closes into a full rectangle.
  const int captionHeight = showGroupCaption_ ? canvas->TextHeight(QStringLiteral("0")) : 2;
  const int top = captionHeight / 2 - 1;
  const int captionLeft = showGroupCaption_ ? 8 : 0;
  const int captionRight = showGroupCaption_ ? captionLeft + canvas->TextWidth(Text()) : 0;
  // One pixel short of the last column and row, so the copy shifted by 1 still fits.
  const int right = Width() - 2, bottom = Height() - 2;
  const auto frame = [&](int dx, TColor color) {
    const std::array<TPoint, 6> points{TPoint{captionLeft + dx, top + dx}, TPoint{dx, top + dx},
                                       TPoint{dx, bottom + dx},           TPoint{right + dx, bottom + dx},
                                       TPoint{right + dx, top + dx},      TPoint{captionRight + dx, top + dx}};
    canvas->Pen()->SetColor(color);
    canvas->Polyline(points);
  };
  // The light line goes first, one pixel right and down, and the dark one over it, which gives an
  // etched look.
  frame(1, clBtnHighlight);
  frame(0, clBtnShadow);
  if (!showGroupCaption_) return;
  brush->SetStyle(bsClear);
  TRect captionRect{captionLeft, 0, captionRight, captionHeight};
  canvas->DrawText(Text(), captionRect, DT_SINGLELINE | DT_LEFT);
  // Paint sets the brush's colour but not its style at the start, so the background fill depends
  // on the brush being solid again.
  brush->SetStyle(bsSolid);
}

void TdcCustomRadioGroup::Resize() {
  TCustomControl::Resize();
  ArrangeButtons();
}

// Focused itself, the group passes the focus on to the checked button, or
// the first, once the focus change that reached it has ended.
void TdcCustomRadioGroup::DoEnter() {
  TCustomControl::DoEnter();
  PostMessage(this, kPassFocusMessage);
}

void TdcCustomRadioGroup::Dispatch(TMessage& message) {
  if (message.Msg != kPassFocusMessage) return TCustomControl::Dispatch(message);
  TCustomForm* form = GetParentForm(this);
  // The message arrives later, when the buttons may be gone or the focus may have moved on; then
  // it must not pull the focus back.
  if (ButtonCount() == 0 || !form || form->ActiveControl() != this) return;
  TdcRadioButton* target = Buttons(std::max(itemIndex_, 0));
  if (target->CanFocus()) target->SetFocus();
}

void TdcCustomRadioGroup::CMFontChanged(TMessage& message) {
  TCustomControl::CMFontChanged(message);
  // Row heights and the top margin depend on the text height, and the buttons get their font from
  // here as well.
  ArrangeButtons();
}

void TdcCustomRadioGroup::CMTextChanged(TMessage& message) {
  TCustomControl::CMTextChanged(message);
  Invalidate();
}

void TdcCustomRadioGroup::CMEnabledChanged(TMessage& message) {
  TCustomControl::CMEnabledChanged(message);
  for (TGroupButton* button : buttons_) button->SetEnabled(Enabled());
}

// --- TdcRadioGroup ---

TdcRadioGroup::TdcRadioGroup(TComponent* owner)
    : TDataAwareControl(owner, {[this] { DataChange(); },
                                [this] {
                                  // Writes the value kept in value_, not the chosen caption, to
                                  // the field.
                                  if (TField* field = Field()) field->SetText(value_);
                                }}),
      values_(std::make_unique<TStringList>()) {}

TdcRadioGroup::~TdcRadioGroup() = default;

TStrings* TdcRadioGroup::Values() const { return values_.get(); }

void TdcRadioGroup::SetValues(TStrings* value) {
  values_->Assign(value);
  ItemsChanged();
}

void TdcRadioGroup::ItemsChanged() {
  // With value_ cleared, ShowValue no longer takes a non-empty field text as already shown and
  // searches the new items for it.
  value_.clear();
  DataChange();
}

// A line of Values stands for the item with the same index; a missing or empty line lets the
// caption stand for itself. With Items Yes, No and Values Y, the item values are "Y" and "No".
QString TdcRadioGroup::GetItemValue(int index) const {
  if (index >= 0 && index < values_->Count() && !values_->Get(index).isEmpty()) return values_->Get(index);
  if (index >= 0 && index < Items()->Count()) return Items()->Get(index);
  return QString();
}

bool TdcRadioGroup::IsItemCheckedForPaint(int index, bool checked) const {
  const TField* field = Field();
  // A copy in a grid may show another record than the one the buttons are set to, so its check is
  // worked out from the field's text of the moment.
  if (!(ControlState() & csPaintCopy) || !field || !field->DataSet()->Active()) return checked;
  return GetItemValue(index) == field->Text();
}

QString TdcRadioGroup::GetCaptionForValue(const QString& value) const {
  for (int i = 0; i < Items()->Count(); ++i)
    if (GetItemValue(i) == value) return Items()->Get(i);
  return QString();
}

// More than a question: with a dataset it tries to put the link into edit mode and reports whether
// that worked. Call it just before a change, not to look up a state. A group without a dataset can
// be modified unless it is read-only.
bool TdcRadioGroup::CanModify() {
  if (ReadOnly()) return false;
  if (!DataLink()->DataSet()) return true;
  return DataLink()->Edit() && DataLink()->Editing();
}

void TdcRadioGroup::DataChange() {
  const TField* field = Field();
  ShowValue(field ? field->Text() : QString());
}

void TdcRadioGroup::ShowValue(const QString& value) {
  // A non-empty value that no item matched last time is looked up again, since the items may hold
  // it by now.
  if (value == value_ && (value.isEmpty() || ItemIndex() >= 0)) return;
  int index = -1;
  // The first match wins when several items share a value. Without a match the index stays -1 and
  // no button is checked.
  for (int i = 0; i < Items()->Count() && index < 0; ++i)
    if (GetItemValue(i) == value) index = i;
  settingValue_ = true;
  SetItemIndex(index);
  settingValue_ = false;
  // Kept even when no item matches, so a value unknown to the group is not lost. It is set before
  // Changed, so it is current when OnChange runs.
  value_ = value;
  Changed();
}

void TdcRadioGroup::Click() {
  if (settingValue_) return;
  TdcCustomRadioGroup::Click();
  // Read after the inherited Click, so value_ follows whatever ItemIndex is once that has
  // finished. The link is marked modified only while it is editing.
  value_ = GetItemValue(ItemIndex());
  if (DataLink()->Editing()) DataLink()->Modified();
}

void TdcRadioGroup::KeyPress(QChar& key) {
  TdcCustomRadioGroup::KeyPress(key);
  if (!DataSource()) return;
  if (key == u'\b' || key == u' ') {
    DataLink()->Edit();
  } else if (key == QChar(0x1B)) {
    // Escape drops the edit through the binding instead of starting one.
    binding_.Reset();
  }
}

// Leaving writes the record; a refusal keeps the focus in the group.
void TdcRadioGroup::CMExit(TMessage& message) {
  // The control passed here is where the focus stays on a refusal: the checked button, else the
  // first, or the group itself when it has no buttons. The commit runs before the inherited exit
  // handling.
  binding_.CommitOnExit(ButtonCount() > 0 ? static_cast<TWinControl*>(Buttons(std::max(ItemIndex(), 0))) : this);
  TdcCustomRadioGroup::CMExit(message);
}

namespace {

// A grid binds its cell controls through these, by name.
const bool radio_group_registered = [] {
  // Runs while the program's static objects are initialised. Each class names its ancestor and
  // follows it in the list.
  RegisterClassInfo<TdcCustomRadioButton, TCustomControl>(QStringLiteral("TdcCustomRadioButton"));
  RegisterClassInfo<TdcRadioButton, TdcCustomRadioButton>(QStringLiteral("TdcRadioButton"));
  RegisterClassInfo<TGroupButton, TdcRadioButton>(QStringLiteral("TGroupButton"));
  RegisterClassInfo<TdcCustomRadioGroup, TCustomControl>(QStringLiteral("TdcCustomRadioGroup"));
  RegisterDataAwareClass<TdcRadioGroup, TdcCustomRadioGroup>(QStringLiteral("TdcRadioGroup"));
  return true;
}();

}  // namespace
