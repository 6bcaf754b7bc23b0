// TImage: a windowless control showing a picture, stretched, centred or
// scaled in proportion.
#pragma once

#include "platform/ui/core/graphic_control.h"

#include <memory>

class TCanvas;
class TPicture;

class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TPicture* Picture() const { return picture_.get(); }
  void SetPicture(TPicture* value);  // copies
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);
  bool Center() const { return center_; }
  void SetCenter(bool value);
  // Scales down (or, with Stretch, up) keeping the picture's aspect.
  bool Proportional() const { return proportional_; }
  void SetProportional(bool value);
  // The picture's transparent colour lets the parent show through.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  void SetAutoSize(bool value) override;
  // Draws on the picture: an empty picture becomes a bitmap of the
  // control's size first. Raises EInvalidOperation for a picture that is
  // not a bitmap ("Can only modify an image if it contains a bitmap").
  TCanvas* Canvas();

protected:
  void Paint() override;
  bool CanAutoSize(int& newWidth, int& newHeight) override;
  // Where the picture is drawn in the client area.
  TRect DestRect() const;

private:
  void PictureChanged();

  std::unique_ptr<TPicture> picture_;
  bool stretch_ = false;
  bool center_ = false;
  bool proportional_ = false;
  bool transparent_ = false;
};
