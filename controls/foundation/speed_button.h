// The family's windowless push button (the base of the navigator's buttons):
// its glyph comes from an image list, chosen by state; it can be flat with
// edges under the mouse, and shows an embossed caption when disabled.
#pragma once

#include "platform/rtl/persistent.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/core/graphic_control.h"
#include "platform/ui/graphics/color.h"

#include <memory>

class TImageList;

class TdcDisabledTextColors : public TPersistent {
public:
  TColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(TColor value) { highlightColor_ = value; }
  TColor ShadeColor() const { return shadeColor_; }
  void SetShadeColor(TColor value) { shadeColor_ = value; }
  void Assign(TPersistent* source) override;

private:
  TColor highlightColor_ = clBtnHighlight;
  TColor shadeColor_ = clGray;
};

class TdcSpeedButton : public TGraphicControl, public TActionClient {
public:
  explicit TdcSpeedButton(TComponent* owner);
  ~TdcSpeedButton() override;

  // The first image of the glyph; -1: none. With NumGlyphs > 1 the images
  // that follow are the disabled, pressed and hot looks.
  virtual int GetImageIndex() const;
  virtual void SetImageIndex(int value);
  int ImageIndex() const { return GetImageIndex(); }
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  // The mouse is over the button.
  bool Hot() const { return hot_; }
  // -1 centres glyph and caption; otherwise both sit this far from the corner.
  int Margin() const { return margin_; }
  void SetMargin(int value);
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int value);
  bool ShowText() const { return showText_; }
  void SetShowText(bool value);
  // Paints no background: the parent shows through.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  TdcDisabledTextColors* DisabledTextColors() const { return disabledTextColors_.get(); }

  void Click() override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  void Paint() override;
  void ActionChange(TBasicAction* sender) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;

private:
  bool Pressed() const;
  int StateImageIndex() const;
  template <class T>
  void Change(T& member, T value);

  TImageList* images_ = nullptr;
  std::unique_ptr<TdcDisabledTextColors> disabledTextColors_;
  int imageIndex_ = -1;
  int margin_ = -1;
  int numGlyphs_ = 1;
  int spacing_ = 4;
  bool flat_ = false;
  bool hot_ = false;
  bool showText_ = false;
  bool transparent_ = true;
};
