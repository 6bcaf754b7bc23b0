// The recording canvas's device: a paint device with the metrics of a
// screen image whose paint engine discards everything, so recording a page
// costs the layout of its text and nothing of rasterising.
#include "platform/ui/graphics/recording_canvas.h"

#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>

namespace {

// Screen images measure 96 pixels per inch; text recorded here must lay out
// as it does on them.
constexpr int RecordingDpi = 96;

// Claiming all features keeps QPainter from emulating missing ones. The empty overrides matter
// too: several base versions would turn shapes or text into paths before passing them on.
class TDiscardingEngine : public QPaintEngine {
public:
  TDiscardingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  // Returning false would make QPainter::begin fail and leave the painter inactive.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  Type type() const override { return QPaintEngine::User; }
};

}  // namespace

class TRecordingCanvas::Device : public QPaintDevice {
public:
  Device(int width, int height) : width_(width), height_(height) {}
  QPaintEngine* paintEngine() const override { return &engine_; }

protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return width_;
      case PdmHeight: return height_;
      // Pixels to millimetres at 25.4 mm per inch, in whole numbers: 960 pixels give 960 * 254 /
      // 960 = 254 mm, and 100 give 26, rounded down.
      case PdmWidthMM: return width_ * 254 / (RecordingDpi * 10);
      case PdmHeightMM: return height_ * 254 / (RecordingDpi * 10);
      case PdmNumColors: return 0x7fffffff;
      case PdmDepth: return 32;
      // Logical and physical resolution agree, so fonts sized in points are not scaled by the real
      // screen's resolution.
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return RecordingDpi;
      case PdmDevicePixelRatio: return 1;
      // The same ratio of 1 in Qt's fixed-point form, which has to agree with the plain one above.
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return QPaintDevice::metric(metric);
  }

private:
  int width_;
  int height_;
  // Mutable because paintEngine is const but must return a pointer to a non-const engine.
  mutable TDiscardingEngine engine_;
};

TRecordingCanvas::TRecordingCanvas(int width, int height) : device_(std::make_unique<Device>(width, height)) {}

// Detaches while device_ still exists: members are destroyed before the TCanvas base, so leaving
// it to the base would come too late.
TRecordingCanvas::~TRecordingCanvas() { Detach(); }

// The canvas gets a bare pointer; device_ keeps ownership.
void TRecordingCanvas::CreateHandle() { AttachDevice(device_.get()); }

// The list grows with each call until ClearOperations empties it.
void TRecordingCanvas::RecordOperation(const TCanvasOperation& operation) { operations_.push_back(operation); }
