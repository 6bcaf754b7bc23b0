// A paint device that keeps the texts drawn on it: each text run with the
// part of the device it covers and the part the painter's clipping left
// visible, in device coordinates. Tests read what a person would see of a
// text (whole, or cut by a cell's edge) without reading pixels.
#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextItem>

#include <memory>
#include <vector>

struct TDrawnText {
  QString text;
  QRectF covered;  // where the whole run lies
  QRectF visible;  // what of it the clipping shows

  bool Whole() const { return visible.width() >= covered.width() - 0.5; }
};

class TDrawnTextDevice : public QPaintDevice {
public:
  TDrawnTextDevice(int width, int height) : width_(width), height_(height), engine_(std::make_unique<Engine>(this)) {}
  ~TDrawnTextDevice() override = default;

  const std::vector<TDrawnText>& Texts() const { return texts_; }
  // The runs whose middle lies inside area.
  std::vector<TDrawnText> TextsIn(const QRectF& area) const {
    std::vector<TDrawnText> found;
    for (const TDrawnText& drawn : texts_)
      if (area.contains(drawn.covered.center())) found.push_back(drawn);
    return found;
  }

  QPaintEngine* paintEngine() const override { return engine_.get(); }

protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return width_;
      case PdmHeight: return height_;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return 0x7fffffff;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 1;
    }
  }

private:
  class Engine : public QPaintEngine {
  public:
    explicit Engine(TDrawnTextDevice* device) : QPaintEngine(AllFeatures), device_(device) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
      const QTransform transform = painter()->transform();
      const QRectF local(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
      const QRectF covered = transform.mapRect(local);
      QRectF visible = covered;
      if (painter()->hasClipping()) visible &= transform.mapRect(painter()->clipBoundingRect());
      device_->texts_.push_back({item.text(), covered, visible});
    }
    Type type() const override { return User; }

  private:
    TDrawnTextDevice* device_;
  };

  int width_;
  int height_;
  std::unique_ptr<Engine> engine_;
  std::vector<TDrawnText> texts_;
};
