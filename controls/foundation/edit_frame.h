// The frame that edit-like controls of the family draw instead of the window
// border (chosen edges, a 3D or flat style, one look while focused and one
// while not, transparency over the parent, colours and text offsets while
// unfocused), and the flat/transparent look of a control's embedded button.
#pragma once

#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QFlags>

class TCanvas;
class TComponent;
class TControl;
class TWinControl;

// The edges, bit for bit the DrawEdge side flags.
enum TdcEditFrameEnabledItem : unsigned {
  efLeftBorder = 0x1, efTopBorder = 0x2, efRightBorder = 0x4, efBottomBorder = 0x8
};
Q_DECLARE_FLAGS(TdcEditFrameEnabledSet, TdcEditFrameEnabledItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcEditFrameEnabledSet)

enum TdcEditFocusStyle {
  efsFrameBox, efsFrameSunken, efsFrameRaised, efsFrameEtched, efsFrameBump, efsFrameSingle
};

class TdcEditFrame : public TPersistent {
public:
  // Keeps owner as its control when owner is a windowed control.
  explicit TdcEditFrame(TComponent* owner);

  TWinControl* Control() const { return control_; }

  // The frame replaces the window border.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  TdcEditFrameEnabledSet NonFocusBorders() const { return nonFocusBorders_; }
  void SetNonFocusBorders(TdcEditFrameEnabledSet value);
  TdcEditFrameEnabledSet FocusBorders() const { return focusBorders_; }
  void SetFocusBorders(TdcEditFrameEnabledSet value);
  TdcEditFocusStyle FocusStyle() const { return focusStyle_; }
  void SetFocusStyle(TdcEditFocusStyle value) { focusStyle_ = value; }
  TdcEditFocusStyle NonFocusStyle() const { return nonFocusStyle_; }
  void SetNonFocusStyle(TdcEditFocusStyle value);
  int NonFocusTextOffsetX() const { return nonFocusTextOffsetX_; }
  void SetNonFocusTextOffsetX(int value) { nonFocusTextOffsetX_ = value; }
  int NonFocusTextOffsetY() const { return nonFocusTextOffsetY_; }
  void SetNonFocusTextOffsetY(int value) { nonFocusTextOffsetY_ = value; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  // While the mouse is over an unfocused control it shows the focused frame.
  bool MouseEnterSameAsFocus() const { return mouseEnterSameAsFocus_; }
  void SetMouseEnterSameAsFocus(bool value) { mouseEnterSameAsFocus_ = value; }
  // Pixels added to the automatic height while the frame is enabled.
  int AutoSizeHeightAdjust() const { return autoSizeHeightAdjust_; }
  void SetAutoSizeHeightAdjust(int value) { autoSizeHeightAdjust_ = value; }
  // clNone: not set.
  TColor NonFocusTransparentFontColor() const { return nonFocusTransparentFontColor_; }
  void SetNonFocusTransparentFontColor(TColor value) { nonFocusTransparentFontColor_ = value; }
  TColor NonFocusColor() const { return nonFocusColor_; }
  void SetNonFocusColor(TColor value) { nonFocusColor_ = value; }
  TColor NonFocusFontColor() const { return nonFocusFontColor_; }
  void SetNonFocusFontColor(TColor value) { nonFocusFontColor_ = value; }
  // The control shows its parent through while unfocused (set when the
  // frame becomes transparent and on leaving; cleared while focused).
  bool UseTransparentWindowStyle() const { return useTransparentWindowStyle_; }
  void SetUseTransparentWindowStyle(bool value) { useTransparentWindowStyle_ = value; }

  // Enabled, with a control that does not sit in a grid.
  bool IsActive() const;
  // Where the text starts for the borders and style of the focus state.
  virtual void GetTextOffsets(int& left, int& top, bool focused) const;
  // Left, top and right of the edit's text rectangle for the focused look.
  void GetEditMargins(TRect& rect) const;
  // The control's automatic height for its font (and this frame).
  int AutoHeight() const;
  // Sets the control's height to AutoHeight.
  void AdjustHeight();
  void InvalidateFrameArea();
  void ApplyTransparency();
  // The text of a transparent, unfocused control changed: what lies under
  // it is painted again before the new text.
  void EraseTransparentBackground(bool whole, bool focusedLook);
  // Enabled and Transparent always; the rest when force is set or this
  // frame is enabled.
  void AssignFrame(TdcEditFrame* source, bool force);
  void Assign(TPersistent* source) override;
  // Draws the frame (and, unless transparent, a ring of the control's colour
  // inside the edges) on canvas; 1 when the frame is not active, else 0.
  int PaintWindowFrame(bool focused, bool noRing, TCanvas* canvas);

private:
  // The control when it is an edit (the setters act on edits only).
  TWinControl* EditControl() const;

  TWinControl* control_ = nullptr;
  bool enabled_ = false;
  TdcEditFrameEnabledSet nonFocusBorders_ = efBottomBorder;
  TdcEditFrameEnabledSet focusBorders_ = TdcEditFrameEnabledSet(efLeftBorder | efTopBorder | efRightBorder | efBottomBorder);
  TdcEditFocusStyle focusStyle_ = efsFrameBox;
  TdcEditFocusStyle nonFocusStyle_ = efsFrameBox;
  int nonFocusTextOffsetX_ = 0;
  int nonFocusTextOffsetY_ = 0;
  bool transparent_ = false;
  bool mouseEnterSameAsFocus_ = false;
  int autoSizeHeightAdjust_ = 0;
  TColor nonFocusTransparentFontColor_ = clNone;
  TColor nonFocusColor_ = clNone;
  TColor nonFocusFontColor_ = clNone;
  bool useTransparentWindowStyle_ = false;
};

// The look of a control's embedded button, set on the button by name.
class TdcButtonEffects : public TPersistent {
public:
  TdcButtonEffects(TComponent* owner, TControl* button);

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  TControl* Button() const { return button_; }
  TComponent* Owner() const { return owner_; }

  void Assign(TPersistent* source) override;

protected:
  // After Flat or Transparent changed.
  virtual void Changed() {}

private:
  void ApplyToButton(bool transparentToo);

  TComponent* owner_;
  TControl* button_;
  bool transparent_ = false;
  bool flat_ = false;
};

// The colour an edit painting its own text fills with: its Color, or the
// background of disabled edit fields while disabled.
TColor EditFillColor(TControl* control);
// The background of an edit painting its own text: while enabled, the
// frame's NonFocusColor while unfocused (when set); else EditFillColor
// unless noFill.
void FillEditBackground(TControl* control, TdcEditFrame* frame, TCanvas* canvas, const TRect& rect, bool focused,
                        bool noFill);
// Draws the edges of the focus state in the control's client rectangle.
void DrawEditFrameEdges(TControl* control, TdcEditFrame* frame, TCanvas* canvas, bool focused);
// The same over the control's whole size; nothing without a chosen edge.
void DrawWindowFrameEdges(TControl* control, TdcEditFrame* frame, TCanvas* canvas, bool focused);
// The control's frame is transparent and active, and its form is not being designed.
bool IsEditTransparent(const TControl* control);
// The parent lets what lies under it show through.
bool ParentIsTransparent(const TControl* control);
// Repaints the control's place in its parent, and further up while the
// parents are transparent.
void InvalidateUnderControl(TControl* control, bool erase);
void RefreshTransparentControl(TControl* control);
// The control's published "Frame" (or "EditFrame") and "ButtonEffects".
TdcEditFrame* GetControlEditFrame(const TControl* control);
TdcButtonEffects* GetControlButtonEffects(const TControl* control);
// The published "AutoSize" flag; false when absent.
bool GetAutoSizeProp(const TControl* control);
