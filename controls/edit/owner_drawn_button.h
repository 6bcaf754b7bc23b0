// What the family's owner-drawn check box and radio button share: the pixel
// offsets of their mark and text, and the drawing of their caption and focus
// rectangle.
#pragma once

#include "platform/data/alignment.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>
#include <functional>

class TCanvas;
class TComponent;
class TImageList;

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

// Draws text transparently in rect with flags: in color, or embossed (first
// one pixel right and down in clBtnHighlight, then in clGrayText) when disabled.
void DrawButtonCaption(TCanvas* canvas, TRect rect, const QString& text, unsigned flags, TColor color,
                       bool enabled);
// Frames rect in the background colour, then draws the focus rectangle.
void DrawButtonFocusRect(TCanvas* canvas, const TRect& rect, TColor background);
// Points reference at list; owner hears (Notification) when the list is freed.
void ReferToImageList(TComponent* owner, TImageList*& reference, TImageList* list);
