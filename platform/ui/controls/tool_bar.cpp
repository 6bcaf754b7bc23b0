// TToolBar lays its TToolButtons out in rows; the buttons paint themselves
// in the flat or classic look with the bar's images.
#include "platform/ui/controls/tool_bar.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/image_list.h"

#include <algorithm>

namespace {

// Arranges buttons in rows and turns mouse input on them into clicks, toggles or drop-down menus.
// The bar collects its buttons from CM_CONTROLCHANGE messages in buttons_, whose order is the
// layout order. Changes that affect layout lead to ButtonsChanged, which places the buttons,
// adjusts the bar's size and repaints; the same arranging routine also measures the height for
// auto-sizing. A button finds its bar through its parent and reads images, captions and look from
// it while painting, so without a bar it paints flat and empty.
const bool tool_bar_registered = [] {
  RegisterClassInfo<TToolButton, TGraphicControl>(QStringLiteral("TToolButton"))
      .Property(QStringLiteral("AllowAllUp"), &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp, false)
      .Property(QStringLiteral("Caption"), &TToolButton::Caption, &TToolButton::SetCaption)
      .Property(QStringLiteral("Down"), &TToolButton::Down, &TToolButton::SetDown, false)
      .Property(QStringLiteral("Grouped"), &TToolButton::Grouped, &TToolButton::SetGrouped, false)
      .Property(QStringLiteral("ImageIndex"), &TToolButton::ImageIndex, &TToolButton::SetImageIndex, -1)
      .Property(QStringLiteral("Style"), ToolButtonStyleType(), &TToolButton::Style, &TToolButton::SetStyle, tbsButton)
      .Property(QStringLiteral("Wrap"), &TToolButton::Wrap, &TToolButton::SetWrap, false);
  RegisterClassInfo<TToolBar, TCustomControl>(QStringLiteral("TToolBar"))
      .Property(QStringLiteral("ButtonHeight"), &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight, 22)
      .Property(QStringLiteral("ButtonWidth"), &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth, 23)
      .Property(QStringLiteral("Flat"), &TToolBar::Flat, &TToolBar::SetFlat, false)
      .Property(QStringLiteral("Images"), &TToolBar::Images, &TToolBar::SetImages)
      .Property(QStringLiteral("Indent"), &TToolBar::Indent, &TToolBar::SetIndent, 0)
      .Property(QStringLiteral("List"), &TToolBar::List, &TToolBar::SetList, false)
      .Property(QStringLiteral("ShowCaptions"), &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions, false)
      .Property(QStringLiteral("Wrapable"), &TToolBar::Wrapable, &TToolBar::SetWrapable, true);
  return true;
}();

}  // namespace

namespace {

constexpr int kSeparatorWidth = 8;
constexpr int kDropDownArrowWidth = 12;
// Added above the first row and again below the last.
constexpr int kTopMargin = 2;

}  // namespace

// --- TToolButton ---

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
  SetControlStyle(TControlStyle(csCaptureMouse | csDoubleClicks));
  SetBounds(Left(), Top(), 23, 22);
}

TToolButton::~TToolButton() = default;

TToolBar* TToolButton::ToolBar() const {
  // Null when the parent is something other than a tool bar; callers have to test for it.
  return dynamic_cast<TToolBar*>(Parent());
}

int TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  if (!bar) return -1;
  const auto it = std::find(bar->buttons_.begin(), bar->buttons_.end(), this);
  return it == bar->buttons_.end() ? -1 : static_cast<int>(it - bar->buttons_.begin());
}

void TToolButton::SetStyle(TToolButtonStyle value) {
  if (value == style_) return;
  const bool separator = value == tbsSeparator || value == tbsDivider;
  style_ = value;
  // On a bar this width lasts, because ArrangeButtons keeps a separator's own width. Other styles
  // get their width from the bar, so switching back needs no reset here.
  if (separator) SetWidth(kSeparatorWidth);
  if (TToolBar* bar = ToolBar()) bar->ButtonsChanged();
  Invalidate();
}

void TToolButton::SetImageIndex(int value) {
  if (value == imageIndex_) return;
  imageIndex_ = value;
  Invalidate();
}

void TToolButton::SetDown(bool value) {
  if (value == down_) return;
  down_ = value;
  // Only going down affects the group. The SetDown(false) calls made by UpdateGroup skip this
  // branch, so they do not start another round.
  if (down_ && grouped_) UpdateGroup();
  Invalidate();
}

void TToolButton::UpdateGroup() {
  TToolBar* bar = ToolBar();
  if (!bar) return;
  // The group is the run of grouped check buttons around this one.
  const int index = Index();
  // Any other button ends the run. With grouped check buttons A and B, a separator, then C and D,
  // pressing A releases B and leaves C and D alone.
  auto inGroup = [](TToolButton* b) { return b->grouped_ && b->style_ == tbsCheck; };
  for (int i = index - 1; i >= 0 && inGroup(bar->buttons_[static_cast<size_t>(i)]); --i)
    bar->buttons_[static_cast<size_t>(i)]->SetDown(false);
  for (int i = index + 1; i < bar->ButtonCount() && inGroup(bar->buttons_[static_cast<size_t>(i)]); ++i)
    bar->buttons_[static_cast<size_t>(i)]->SetDown(false);
}

void TToolButton::SetDropdownMenu(TPopupMenu* value) {
  if (value == dropdownMenu_) return;
  // The menu is not owned. The free notification lets Notification clear the pointer when the menu
  // is destroyed, so the registration has to move along with the pointer.
  if (dropdownMenu_) dropdownMenu_->RemoveFreeNotification(this);
  dropdownMenu_ = value;
  if (dropdownMenu_) dropdownMenu_->FreeNotification(this);
}

void TToolButton::SetMenuItem(TMenuItem* value) {
  if (value == menuItem_) return;
  if (menuItem_) menuItem_->RemoveFreeNotification(this);
  menuItem_ = value;
  if (!menuItem_) return;
  menuItem_->FreeNotification(this);
  // The item's values are copied once, at assignment, through the setters so that their repaints
  // and layout updates happen. Assigning null returns earlier and keeps the values copied before.
  SetCaption(menuItem_->Caption());
  SetEnabled(menuItem_->Enabled());
  SetHint(menuItem_->Hint());
  SetImageIndex(menuItem_->ImageIndex());
  SetVisible(menuItem_->Visible());
}

void TToolButton::SetWrap(bool value) {
  if (value == wrap_) return;
  wrap_ = value;
  if (TToolBar* bar = ToolBar()) bar->ButtonsChanged();
}

void TToolButton::Click() {
  // Toggling comes before the handlers, so one that reads Down sees the new state.
  if (style_ == tbsCheck) {
    // A grouped button that is down stays down unless the group may be all up.
    if (!(grouped_ && down_ && !allowAllUp_)) SetDown(!down_);
  }
  // OnClick takes precedence over the action, and the action over the menu item. With none of
  // them, or with OnClick, the base class handles the click.
  if (!OnClick && Action()) {
    ExecuteAction(this);
    return;
  }
  if (!OnClick && menuItem_) {
    menuItem_->Click();
    return;
  }
  TGraphicControl::Click();
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == dropdownMenu_) dropdownMenu_ = nullptr;
  if (component == menuItem_) menuItem_ = nullptr;
}

void TToolButton::ActionChange(TBasicAction* sender) {
  ApplyActionToControl(this, sender);
  if (auto* action = dynamic_cast<TCustomAction*>(sender)) {
    SetImageIndex(action->ImageIndex());
    // SetDown rather than a plain assignment, so a checked action also releases the others in the
    // button's group.
    if (style_ == tbsCheck) SetDown(action->Checked());
  }
}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled() || style_ == tbsSeparator || style_ == tbsDivider) return;
  // Set just for a left press on an enabled button that is no separator or divider. MouseUp relies
  // on this flag and does not repeat those tests.
  pressed_ = true;
  Invalidate();
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!pressed_ || button != mbLeft) return;
  // Cleared before the bounds test: releasing outside the button cancels the click but must still
  // let the button up.
  pressed_ = false;
  Invalidate();
  if (x < 0 || x >= Width() || y < 0 || y >= Height()) return;
  // In a drop-down button 35 wide the arrow zone starts at x = 23. A release on the rest of the
  // face opens the menu too when there is neither OnClick nor an action to run.
  const bool onArrow = style_ == tbsDropDown && x >= Width() - kDropDownArrowWidth;
  if (dropdownMenu_ && (onArrow || (style_ == tbsDropDown && !OnClick && !Action()))) {
    // The lower left corner, so the menu opens directly beneath the button.
    const TPoint corner = ClientToScreen(TPoint{0, Height()});
    dropdownMenu_->SetPopupComponent(this);
    dropdownMenu_->Popup(corner.X, corner.Y);
    return;
  }
  Click();
}

void TToolButton::CMMouseEnter(TMessage& message) {
  TGraphicControl::CMMouseEnter(message);
  hot_ = true;
  Invalidate();
}

void TToolButton::CMMouseLeave(TMessage& message) {
  TGraphicControl::CMMouseLeave(message);
  hot_ = false;
  Invalidate();
}

void TToolButton::CMTextChanged(TMessage& message) {
  TGraphicControl::CMTextChanged(message);
  // Captions influence button widths only while the bar shows them; otherwise a repaint is enough.
  if (TToolBar* bar = ToolBar(); bar && bar->ShowCaptions()) bar->ButtonsChanged();
  Invalidate();
}

void TToolButton::CMEnabledChanged(TMessage& message) {
  TGraphicControl::CMEnabledChanged(message);
  Invalidate();
}

void TToolButton::CMVisibleChanged(TMessage& message) {
  TGraphicControl::CMVisibleChanged(message);
  // Layout skips hidden buttons, so the others must close up or make room.
  if (TToolBar* bar = ToolBar()) bar->ButtonsChanged();
}

void TToolButton::Paint() {
  TCanvas* canvas = Canvas();
  TToolBar* bar = ToolBar();
  TRect rect = ClientRect();
  if (style_ == tbsSeparator || style_ == tbsDivider) {
    // A divider draws its line on any bar, a separator only on a flat one. At width 8 the etched
    // line covers x = 3 and 4.
    if (style_ == tbsDivider || (bar && bar->Flat())) {
      TRect line = Rect(rect.Width() / 2 - 1, rect.Top + 1, rect.Width() / 2 + 1, rect.Bottom - 1);
      DrawEdge(canvas, line, EDGE_ETCHED, BF_LEFT);
    }
    return;
  }
  const bool flat = !bar || bar->Flat();
  const bool sunken = pressed_ || down_;
  if (down_ && !pressed_) {
    canvas->Brush()->SetColor(cl3DLight);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
  }
  if (!flat) {
    TRect face = rect;
    DrawFrameControl(canvas, face, DFC_BUTTON, DFCS_BUTTONPUSH | (sunken ? DFCS_PUSHED : 0));
  } else if (sunken || (hot_ && Enabled())) {
    TRect edge = rect;
    DrawEdge(canvas, edge, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  TRect content = rect;
  if (style_ == tbsDropDown) {
    // Image and caption are centred in what remains beside the arrow. For a button 35 wide and 22
    // high, content ends at 23 and the arrow runs from x = 26 to 32 with its tip at y = 13.
    content.Right -= kDropDownArrowWidth;
    canvas->Brush()->SetColor(Enabled() ? clBtnText : clBtnShadow);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetColor(Enabled() ? clBtnText : clBtnShadow);
    const int cx = content.Right + kDropDownArrowWidth / 2;
    const int cy = rect.Height() / 2;
    const TPoint arrow[] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
    canvas->Polygon(arrow);
  }
  // Moves image and caption by a pixel to look pressed; the arrow is already drawn and stays put.
  if (sunken) OffsetRect(content, 1, 1);
  TImageList* images = bar ? bar->Images() : nullptr;
  // Later choices override earlier ones: the hot list replaces the normal one, and the disabled
  // list replaces both, even with the mouse over the button.
  if (bar && hot_ && bar->HotImages()) images = bar->HotImages();
  const bool useDisabledList = !Enabled() && bar && bar->DisabledImages();
  if (useDisabledList) images = bar->DisabledImages();
  // The index is checked against the list just chosen, as the lists may differ in length. Without
  // an image its size counts as zero and the caption is centred alone.
  const bool hasImage = images && imageIndex_ >= 0 && imageIndex_ < images->Count();
  const bool showCaption = bar && bar->ShowCaptions() && !Caption().isEmpty();
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsClear);
  const int textHeight = showCaption ? canvas->TextHeight(Caption()) : 0;
  const int textWidth = showCaption ? canvas->TextWidth(Caption()) : 0;
  const int imageWidth = hasImage ? images->Width() : 0;
  const int imageHeight = hasImage ? images->Height() : 0;
  TPoint imagePos;
  TPoint textPos;
  if (bar && bar->List()) {
    // Image and caption side by side, centred as one block. In 80 pixels, an image of 16, the gap
    // of 4 and a text of 40 make 60, so the image starts at x = 10 and the text at 30.
    const int total = imageWidth + (showCaption && hasImage ? 4 : 0) + textWidth;
    imagePos = {content.Left + (content.Width() - total) / 2, content.Top + (content.Height() - imageHeight) / 2};
    textPos = {imagePos.X + imageWidth + (hasImage ? 4 : 0), content.Top + (content.Height() - textHeight) / 2};
  } else {
    // Image above caption, the block centred vertically. In 40 pixels, 16 + 2 + 13 make 31, so the
    // image starts at y = 4 and the text at 22.
    const int total = imageHeight + (showCaption && hasImage ? 2 : 0) + textHeight;
    imagePos = {content.Left + (content.Width() - imageWidth) / 2, content.Top + (content.Height() - total) / 2};
    textPos = {content.Left + (content.Width() - textWidth) / 2, imagePos.Y + imageHeight + (hasImage ? 2 : 0)};
  }
  // Pictures from the disabled list are drawn as enabled, since they already carry the disabled
  // look; a disabled button without that list asks for the disabled drawing of its ordinary
  // picture.
  if (hasImage) images->Draw(canvas, imagePos.X, imagePos.Y, imageIndex_, Enabled() || useDisabledList);
  if (!showCaption) return;
  if (!Enabled()) {
    // Disabled text looks engraved: a highlight copy one pixel down and right, then the
    // shadow-coloured text over it.
    canvas->Font()->SetColor(clBtnHighlight);
    canvas->TextOut(textPos.X + 1, textPos.Y + 1, Caption());
    canvas->Font()->SetColor(clBtnShadow);
  }
  canvas->TextOut(textPos.X, textPos.Y, Caption());
}

// --- TToolBar ---

TToolBar::TToolBar(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(TControlStyle(csAcceptsControls | csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque));
  SetBounds(Left(), Top(), 150, 29);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetAlign(alTop);
}

TToolBar::~TToolBar() = default;

TToolButton* TToolBar::Buttons(int index) const {
  CheckListIndex(index, ButtonCount() - 1);
  return buttons_[static_cast<size_t>(index)];
}

void TToolBar::SetButtonWidth(int value) {
  // Zero and negative sizes are ignored and the old value stays; SetButtonHeight does the same.
  if (value <= 0 || value == buttonWidth_) return;
  buttonWidth_ = value;
  ButtonsChanged();
}

void TToolBar::SetButtonHeight(int value) {
  if (value <= 0 || value == buttonHeight_) return;
  buttonHeight_ = value;
  ButtonsChanged();
}

// The three list setters pass their own field by reference, so the notification bookkeeping is the
// same for each.
void TToolBar::SetImageList(TImageList*& field, TImageList* value) {
  if (value == field) return;
  if (field) field->RemoveFreeNotification(this);
  field = value;
  if (field) field->FreeNotification(this);
  for (TToolButton* button : buttons_) button->Invalidate();
}

void TToolBar::SetImages(TImageList* value) {
  SetImageList(images_, value);
}

void TToolBar::SetDisabledImages(TImageList* value) {
  SetImageList(disabledImages_, value);
}

void TToolBar::SetHotImages(TImageList* value) {
  SetImageList(hotImages_, value);
}

void TToolBar::SetShowCaptions(bool value) {
  if (value == showCaptions_) return;
  showCaptions_ = value;
  ButtonsChanged();
}

void TToolBar::SetList(bool value) {
  if (value == list_) return;
  list_ = value;
  ButtonsChanged();
}

void TToolBar::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  for (TToolButton* button : buttons_) button->Invalidate();
}

void TToolBar::SetWrapable(bool value) {
  if (value == wrapable_) return;
  wrapable_ = value;
  ButtonsChanged();
}

void TToolBar::SetIndent(int value) {
  if (value == indent_) return;
  indent_ = value;
  ButtonsChanged();
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  // One image list may serve several roles, so each field is tested on its own. Going through the
  // setters also repaints the buttons.
  if (component == images_) SetImages(nullptr);
  if (component == disabledImages_) SetDisabledImages(nullptr);
  if (component == hotImages_) SetHotImages(nullptr);
}

void TToolBar::Dispatch(TMessage& message) {
  if (message.Msg == CM_CONTROLCHANGE) {
    // WParam carries the control, and LParam is nonzero when it is added and zero when it is
    // removed. The search keeps a button from being listed twice. Controls that are not tool
    // buttons are not arranged, but the message still reaches the base class.
    if (auto* button = dynamic_cast<TToolButton*>(reinterpret_cast<TControl*>(message.WParam))) {
      const auto it = std::find(buttons_.begin(), buttons_.end(), button);
      if (message.LParam && it == buttons_.end()) buttons_.push_back(button);
      if (!message.LParam && it != buttons_.end()) buttons_.erase(it);
      ButtonsChanged();
    }
  }
  TCustomControl::Dispatch(message);
}

// Returns the height the rows need; with apply false it only measures and moves nothing. At a
// client width of 100, four buttons of 23 fill 92 pixels and a fifth would reach 115, so it starts
// a second row and the result is 2 + 22 + 22 + 2 = 48.
int TToolBar::ArrangeButtons(bool apply) {
  int textHeight = 0;
  int buttonHeight = buttonHeight_;
  if (showCaptions_) {
    Canvas()->SetFont(Font());
    // A fixed letter gives all buttons the same row height, even those with an empty caption.
    textHeight = Canvas()->TextHeight(QStringLiteral("W"));
    const int imageHeight = images_ ? images_->Height() : 0;
    // With an image 16 high and text 13 high, a list layout needs 16 + 6 = 22 and a stacked one 16
    // + 13 + 8 = 37. The set button height remains the minimum.
    buttonHeight = std::max(buttonHeight, list_ ? std::max(imageHeight, textHeight) + 6
                                                : imageHeight + textHeight + 8);
  }
  int x = indent_;
  int y = kTopMargin;
  bool rowHasButtons = false;
  for (TToolButton* button : buttons_) {
    if (!button->Visible()) continue;
    const bool separator = button->Style() == tbsSeparator || button->Style() == tbsDivider;
    int width = separator ? button->Width() : buttonWidth_;
    // A caption of 40 pixels widens its button to 48, while short ones keep the common width. The
    // arrow's space comes on top of this.
    if (!separator && showCaptions_) width = std::max(width, Canvas()->TextWidth(button->Caption()) + 8);
    if (!separator && button->Style() == tbsDropDown) width += kDropDownArrowWidth;
    // The first button of a row never wraps, however wide it is; otherwise a narrow bar would
    // begin with an empty row.
    if (wrapable_ && rowHasButtons && x + width > ClientWidth()) {
      x = indent_;
      y += buttonHeight;
    }
    if (apply) button->SetBounds(x, y, width, buttonHeight);
    x += width;
    rowHasButtons = true;
    // An explicit break after this button, which applies even when the bar does not wrap by
    // itself. Clearing rowHasButtons keeps a break after the last button from adding an empty row
    // to the height.
    if (button->Wrap()) {
      x = indent_;
      y += buttonHeight;
      rowHasButtons = false;
    }
  }
  return y + (rowHasButtons ? buttonHeight : 0) + kTopMargin;
}

void TToolBar::ButtonsChanged() {
  // Moving buttons can lead back here; such nested calls are dropped while the loop is running.
  // The flag is cleared before AdjustSize, so that a resize it causes can arrange the rows for the
  // new size.
  if (arranging_) return;
  arranging_ = true;
  ArrangeButtons(true);
  arranging_ = false;
  AdjustSize();
  Invalidate();
}

void TToolBar::Resize() {
  TCustomControl::Resize();
  // Only wrapping depends on the bar's width, so a bar that does not wrap keeps its layout.
  if (wrapable_) ButtonsChanged();
}

bool TToolBar::CanAutoSize(int&, int& newHeight) {
  // Only the height is proposed; the width is left as it came in.
  newHeight = ArrangeButtons(false);
  return true;
}

void TToolBar::Paint() {
  TCanvas* canvas = Canvas();
  TRect rect = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(rect);
  // The etched line is two pixels thick and fits in the top margin, clear of the first row.
  DrawEdge(canvas, rect, EDGE_ETCHED, BF_TOP);
}
