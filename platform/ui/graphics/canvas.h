// TCanvas: the drawing surface callers paint on, over a QPainter. It draws on
// whatever painter or paint device it is given (a widget in its paint event,
// an image, a QPicture, a printer) with these coordinate rules: rectangles
// exclude their right and bottom edge, LineTo leaves the end pixel unset.
#pragma once

#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <span>

class QImage;
class QPainter;
class QPaintDevice;
class TGraphic;
class TRegion;

// Raster operations of CopyRect, with the values callers pass.
using TCopyMode = std::int32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;   // source AND brush
constexpr TCopyMode cmMergePaint = 0x00BB0226;  // NOT source OR destination
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;  // destination OR NOT source OR brush
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

// DrawText flags.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;  // single-line text only
constexpr unsigned DT_BOTTOM = 0x0008;   // single-line text only
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;
constexpr unsigned DT_EDITCONTROL = 0x2000;  // a word wider than the line breaks between characters
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;  // drawn as DT_END_ELLIPSIS
constexpr unsigned DT_HIDEPREFIX = 0x100000;    // '&' is consumed but nothing is underlined

// Background modes: whether text and hatched brushes paint their background.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// What a recording canvas learns about each drawing call.
enum TCanvasOperationKind {
  coLine, coShape, coFill, coText, coImage, coPixel
};
struct TCanvasOperation {
  TCanvasOperationKind kind;
  TRect bounds;  // in canvas coordinates; empty when not known
  QString text;  // the characters drawn, for coText
};

class TCanvas : public TPersistent {
public:
  TCanvas();
  ~TCanvas() override;

  // --- Where it draws ---
  // Draws through a painter begun elsewhere (a paint event, a print job);
  // the canvas never ends it. Detach before that painter ends.
  void Attach(QPainter* painter);
  // Draws on device through a painter of its own, begun on first use and
  // ended by Detach.
  void AttachDevice(QPaintDevice* device);
  // Ends an own painter and forgets painter and device; pen, brush and font stay.
  void Detach();
  bool HandleAllocated() const;
  // The painter carrying the canvas's pen, brush, font, pen mode and clip,
  // for layers that draw with Qt directly. Creates the painter when needed
  // (CreateHandle); raises EInvalidOperation "Canvas does not allow drawing"
  // when there is nothing to draw on. Valid until the canvas is detached.
  QPainter* Handle();
  // The painted device, or null.
  QPaintDevice* Device() const;
  // Vertical resolution of the device (96 without one).
  int PixelsPerInch() const;

  // --- Drawing attributes ---
  TFont* Font() const;
  void SetFont(TFont* value);  // copies
  TPen* Pen() const;
  void SetPen(TPen* value);
  TBrush* Brush() const;
  void SetBrush(TBrush* value);
  TPoint PenPos() const;
  void SetPenPos(const TPoint& value);
  TCopyMode CopyMode() const;
  void SetCopyMode(TCopyMode value);
  // Follows the brush: every brush change makes it TRANSPARENT for bsClear,
  // OPAQUE otherwise; a direct set lasts until the next brush change.
  int BkMode() const;
  void SetBkMode(int mode);

  // --- Lines and shapes (pen outlines, brush fills) ---
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(std::span<const TPoint> points);
  // Separate lines given by pairs of ends, each drawn as MoveTo and LineTo
  // draw it, in one stroke where the pen allows (a printed page gets one path).
  void Lines(std::span<const TPoint> ends);
  void Polygon(std::span<const TPoint> points);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& rect);
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& rect);
  // Counter-clockwise from the ray towards (x3, y3) to the ray towards (x4, y4).
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void FillRect(const TRect& rect);   // brush only
  void FrameRect(const TRect& rect);  // one-pixel border in the brush colour
  // Dotted rectangle drawn by inverting pixels: drawing it twice removes it.
  void DrawFocusRect(const TRect& rect);

  // --- Text (Font, and the brush behind it unless BkMode is TRANSPARENT) ---
  // (x, y) is the top-left of the text cell; PenPos moves to its right end.
  void TextOut(int x, int y, const QString& text);
  // Text at (x, y) clipped to rect, whose background the brush fills first.
  void TextRect(const TRect& rect, int x, int y, const QString& text);
  // Text at (x, y) clipped to rect (no background), each character placed
  // advances[i] pixels after the one before it along the font's direction,
  // so that a line takes the width its layout measured on another device.
  void TextOutAdvances(const TRect& rect, int x, int y, const QString& text, std::span<const int> advances);
  int TextWidth(const QString& text);
  // The advance of c in the font, rounded up: summed over a text, a cheap
  // bound on its width. Kept per font while the canvas keeps its device.
  int CharWidth(QChar c);
  int TextHeight(const QString& text);
  TSize TextExtent(const QString& text);
  // Lays text out in rect by the DT_* flags. With DT_CALCRECT nothing is
  // drawn and rect's right and bottom are set to bound the text. Returns
  // the height of the text.
  int DrawText(const QString& text, TRect& rect, unsigned flags);

  // --- Pictures ---
  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& rect, TGraphic* graphic);
  // Copies source's sourceRect into dest (scaling when the sizes differ)
  // through CopyMode. The source must be a canvas on an image.
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);
  // Paints image scaled into dest through CopyMode; an image with an alpha
  // channel blends over the destination under cmSrcCopy.
  void StretchDrawImage(const TRect& dest, const QImage& image);

  // Pixels[x][y]: -1 where the device cannot be read (a widget, a printer).
  TColor Pixels(int x, int y);
  void SetPixels(int x, int y, TColor color);

  // --- Clipping ---
  // Bounds of the area drawing may reach (the device's size without a clip).
  TRect ClipRect();
  void IntersectClipRect(const TRect& rect);
  void ExcludeClipRect(const TRect& rect);
  // Replaces the clip by region; null removes the canvas's clip (a clip of
  // an attached painter stays).
  void SelectClipRgn(const TRegion* region);
  // Moves the origin: what is drawn at (0, 0) lands at (dx, dy) of before.
  void MoveWindowOrg(int dx, int dy);

  // Serialises drawing among cooperating code paths; nests.
  void Lock();
  void Unlock();
  bool TryLock();
  int LockCount() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  // Called when a painter is needed and none is there; subclasses attach
  // their device here (a bitmap's canvas attaches its image).
  virtual void CreateHandle();
  // Around every drawing call.
  virtual void Changing();
  virtual void Changed();
  // Each drawing call reports itself here, in order; recording canvases keep it.
  virtual void RecordOperation(const TCanvasOperation& operation);

private:
  struct Private;
  // The painter, made when missing, its attributes left as they are.
  QPainter* Painter();
  // Every drawing call: Changing, the painter ready for the call, then
  // FinishDrawing records the call and signals Changed.
  QPainter* BeginDrawing();
  void FinishDrawing(const TCanvasOperation& operation);

  std::unique_ptr<Private> d_;
};

// Attaches a painter to a canvas for a scope; the canvas is detached however
// the scope ends (a paint handler may raise).
class TCanvasAttachment {
public:
  TCanvasAttachment(TCanvas* canvas, QPainter* painter) : canvas_(canvas) { canvas_->Attach(painter); }
  ~TCanvasAttachment() { canvas_->Detach(); }
  TCanvasAttachment(const TCanvasAttachment&) = delete;
  TCanvasAttachment& operator=(const TCanvasAttachment&) = delete;

private:
  TCanvas* canvas_;
};
