// TIcon: an icon picture (.ico files through Qt's reader); it always draws
// transparently through its alpha channel.
#pragma once

#include "platform/ui/graphics/graphic.h"

#include <memory>

class QIcon;

class TIcon : public TGraphic {
public:
  TIcon();
  ~TIcon() override;

  void Assign(TPersistent* source) override;

  bool Empty() const override;
  int Width() const override;
  // Icons keep their size: setting it raises EInvalidGraphic.
  void SetWidth(int value) override;
  int Height() const override;
  void SetHeight(int value) override;

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  void Draw(TCanvas* canvas, const TRect& rect) override;
  QImage ToImage() const override;
  std::unique_ptr<TGraphic> Clone() const override;

  // The icon for Qt windows and buttons.
  QIcon ToQIcon() const;
  void SetImage(const QImage& image);

private:
  std::unique_ptr<QImage> image_;
};
