// What the family's owner-drawn check box and radio button share: the pixel
// offsets of their mark and text, the frame with its transparency and hover
// look, pressing by mouse and Space, and the drawing of their caption and
// focus rectangle.
#pragma once

#include "platform/data/alignment.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/core/custom_control.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>
#include <functional>
#include <memory>

class TCanvas;
class TComponent;
class TImageList;
class TdcEditFrame;

// The side the text takes: taRightJustify puts the mark at the left.
using TLeftRight = TAlignment;

// Offsets of the mark (ButtonX, ButtonY) and of the text (TextX, TextY).
class TdcWinButtonIndents : public TPersistent {
public:
  // changed runs after every setter (the owning control repaints).
  explicit TdcWinButtonIndents(std::function<void()> changed = {}) : changed_(std::move(changed)) {}

  int ButtonX() const { return buttonX_; }
  void SetButtonX(int value) { Set(buttonX_, value); }
  int ButtonY() const { return buttonY_; }
  void SetButtonY(int value) { Set(buttonY_, value); }
  int TextX() const { return textX_; }
  void SetTextX(int value) { Set(textX_, value); }
  int TextY() const { return textY_; }
  void SetTextY(int value) { Set(textY_, value); }

  void Assign(TPersistent* source) override;

private:
  void Set(int& field, int value);

  std::function<void()> changed_;
  int buttonX_ = 0, buttonY_ = 0, textX_ = 0, textY_ = 0;
};

// The base of the check box and the radio button. Rules they keep:
// 1. With an enabled, transparent frame the button shows its parent through
//    while unfocused, or always with AlwaysTransparent.
// 2. An enabled frame is drawn after each paint, in the focused look while
//    focused or while the mouse is over it with MouseEnterSameAsFocus.
// 3. A left-button release over the button, or Space going up after it went
//    down on the focused button, presses it.
class TdcOwnerDrawnButton : public TCustomControl {
public:
  explicit TdcOwnerDrawnButton(TComponent* owner);
  ~TdcOwnerDrawnButton() override;

  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value);
  TdcWinButtonIndents* Indents() const { return indents_.get(); }
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* value);
  bool ShowFocusRect() const { return showFocusRect_; }
  void SetShowFocusRect(bool value);
  TdcEditFrame* Frame() const { return frame_.get(); }
  // Rule 1 without the focus condition.
  bool AlwaysTransparent() const { return alwaysTransparent_; }
  void SetAlwaysTransparent(bool value);

  void Notification(TComponent* component, TOperation operation) override;

protected:
  // Rule 3.
  virtual void Pressed() = 0;
  // Whether a release at point (client coordinates) presses the button.
  virtual bool PressesAt(const TPoint& point) const { return PtInRect(ClientRect(), point); }
  // The mark looks pushed: the left button is down on the focused button,
  // or Space is held after going down on it.
  bool PushedLook();
  // Rule 1.
  bool PaintsTransparently();
  // Color, or the frame's NonFocusColor while unfocused (enabled, opaque frame).
  TColor BackgroundColor();
  // The font's colour (TextColor instead when set), or while unfocused the
  // frame's colour for transparent text (when set), else its
  // NonFocusFontColor (enabled frame, when set).
  TColor CaptionColor();
  // The text colour of a copy a grid paints (the cell's), else clNone.
  virtual TColor TextColor() const { return clNone; }
  // value, but at least minimum with an enabled frame that has a left focus border.
  int AtLeastForFrame(int value, int minimum) const;
  // Rule 2.
  void PaintFrame(TCanvas* canvas);
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyUp(Word& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  void CMTextChanged(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;

private:
  void Hover(bool inside);

  std::unique_ptr<TdcWinButtonIndents> indents_;
  std::unique_ptr<TdcEditFrame> frame_;
  TImageList* images_ = nullptr;
  TLeftRight alignment_ = taRightJustify;
  bool showFocusRect_ = true;
  bool alwaysTransparent_ = false;
  bool spaceDown_ = false;
  bool mouseDown_ = false;
  bool hoverFrame_ = false;
};

// Draws text transparently in rect with flags: in color, or embossed (first
// one pixel right and down in clBtnHighlight, then in clGrayText) when disabled.
void DrawButtonCaption(TCanvas* canvas, TRect rect, const QString& text, unsigned flags, TColor color,
                       bool enabled);
// Frames rect in the background colour, then draws the focus rectangle:
// black on white, or white on black over a grid's highlight.
void DrawButtonFocusRect(TCanvas* canvas, const TRect& rect, TColor background, bool inverted = false);
// Points reference at list; owner hears (Notification) when the list is freed.
void ReferToImageList(TComponent* owner, TImageList*& reference, TImageList* list);
