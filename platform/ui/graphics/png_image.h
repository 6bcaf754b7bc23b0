// Pictures in the formats Qt reads and writes (PNG and the like), kept as a
// 32-bit image with alpha. TPngImage is the PNG member of the family.
#pragma once

#include "platform/ui/graphics/graphic.h"

#include <QtCore/QByteArray>
#include <memory>

class TQtImageGraphic : public TGraphic {
public:
  // format names Qt's writer ("PNG", "GIF", ...).
  explicit TQtImageGraphic(const QByteArray& format);
  ~TQtImageGraphic() override;

  void Assign(TPersistent* source) override;

  bool Empty() const override;
  int Width() const override;
  void SetWidth(int value) override;    // keeps the top-left part, new area transparent
  int Height() const override;
  void SetHeight(int value) override;

  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

  // Pixels with alpha blend over the canvas.
  void Draw(TCanvas* canvas, const TRect& rect) override;
  QImage ToImage() const override;
  std::unique_ptr<TGraphic> Clone() const override;

  const QByteArray& Format() const { return format_; }
  void SetImage(const QImage& image);

private:
  QImage Resized(int width, int height) const;

  QByteArray format_;
  std::unique_ptr<QImage> image_;
};

class TPngImage : public TQtImageGraphic {
public:
  TPngImage();
  std::unique_ptr<TGraphic> Clone() const override;
};
