/*
 * Draws ten small pictures side by side on one olive bitmap and hands the bitmap to the caller.
 * ObjectPictureStrip shifts the canvas origin to each cell in turn and calls that cell's painter,
 * which works in coordinates local to the cell. The painters share one canvas, so the brush and
 * pen left by one are what the next starts with; each sets the colours it needs first.
 */
#include "xmlreport/common/object_pictures.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <array>
#include <functional>

namespace {

// Side of a cell and the step between cells. TxrResources cuts the strip with a literal 22, so
// both have to change together.
constexpr int kCell = 22;

// Takes a size, while Rectangle takes corners: (4, 2, 14, 18) reaches to (18, 20). The white brush
// and gray pen stay selected afterwards, so callers set their own colours next.
void Sheet(TCanvas* canvas, int x, int y, int width, int height) {
  canvas->Brush()->SetColor(clWhite);
  canvas->Pen()->SetColor(clGray);
  canvas->Rectangle(x, y, x + width, y + height);
}

// Lines stand 3 pixels apart and each odd one is 3 shorter, like ragged text: x 6, y 5, width 10
// gives ends at 16, 13, 16 and so on, at y 5, 8, 11.
void TextLines(TCanvas* canvas, int x, int y, int width, int count, TColor color) {
  canvas->Pen()->SetColor(color);
  for (int i = 0; i < count; ++i) {
    canvas->MoveTo(x, y + 3 * i);
    canvas->LineTo(x + width - (i % 2) * 3, y + 3 * i);
  }
}

void ReportPage(TCanvas* c) {
  Sheet(c, 4, 2, 14, 18);
  TextLines(c, 6, 5, 10, 5, clNavy);
}

void Band(TCanvas* c) {
  c->Brush()->SetColor(clYellow);
  c->Pen()->SetColor(clBlack);
  c->Rectangle(1, 7, 21, 15);
  c->Brush()->SetColor(clGray);
  c->FillRect(Rect(1, 7, 5, 15));
}

void Text(TCanvas* c) {
  Sheet(c, 3, 3, 16, 16);
  c->Pen()->SetColor(clBlack);
  c->MoveTo(6, 6);
  c->LineTo(16, 6);  // a T
  c->MoveTo(11, 6);
  c->LineTo(11, 16);
}

void Picture(TCanvas* c) {
  Sheet(c, 2, 3, 18, 16);
  c->Brush()->SetColor(clGreen);
  c->Pen()->SetColor(clGreen);
  const std::array<TPoint, 3> hill{{{4, 17}, {10, 8}, {17, 17}}};
  c->Polygon(hill);
  c->Brush()->SetColor(clYellow);
  c->Pen()->SetColor(clYellow);
  c->Ellipse(14, 5, 18, 9);
}

void Shape(TCanvas* c) {
  c->Brush()->SetColor(clBlue);
  c->Pen()->SetColor(clNavy);
  c->Ellipse(2, 3, 16, 15);
  c->Brush()->SetColor(clRed);
  c->Rectangle(9, 10, 20, 19);
}

void Line(TCanvas* c) {
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(2);
  c->MoveTo(3, 18);
  c->LineTo(19, 3);
  // The pen is shared with the cells that follow; left at 2 it would thicken their outlines.
  c->Pen()->SetWidth(1);
}

void Subreport(TCanvas* c) {
  Sheet(c, 2, 2, 12, 15);
  Sheet(c, 8, 6, 12, 15);
  TextLines(c, 10, 9, 8, 4, clMaroon);
}

void SystemText(TCanvas* c) {
  Sheet(c, 3, 3, 16, 16);
  TextLines(c, 5, 7, 8, 3, clNavy);
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(14, 12, 18, 17));
}

void DialogPage(TCanvas* c) {
  c->Brush()->SetColor(clBtnFace);
  c->Pen()->SetColor(clBlack);
  c->Rectangle(1, 3, 21, 19);
  c->Brush()->SetColor(clNavy);
  c->FillRect(Rect(2, 4, 20, 7));
  c->Brush()->SetColor(clWhite);
  c->Rectangle(12, 13, 19, 17);  // a button
}

void DataSet(TCanvas* c) {
  c->Brush()->SetColor(clSilver);
  c->Pen()->SetColor(clBlack);
  c->Rectangle(4, 6, 18, 17);
  c->Ellipse(4, 13, 18, 19);
  c->Brush()->SetColor(clWhite);
  // Drawn last so that the white lid covers the top edge of the body.
  c->Ellipse(4, 3, 18, 9);
}

}  // namespace

std::unique_ptr<TBitmap> ObjectPictureStrip() {
  // The position here is the picture's index in the strip. An entry too few would leave an empty
  // function, which throws when called.
  const std::array<std::function<void(TCanvas*)>, xrObjectPictureCount> pictures{
      ReportPage, Band, Text, Picture, Shape, Line, Subreport, SystemText, DialogPage, DataSet};
  auto strip = std::make_unique<TBitmap>();
  strip->SetSize(kCell * xrObjectPictureCount, kCell);
  TCanvas* canvas = strip->Canvas();
  canvas->Brush()->SetColor(clOlive);
  canvas->FillRect(Rect(0, 0, kCell * xrObjectPictureCount, kCell));
  for (int i = 0; i < xrObjectPictureCount; ++i) {
    canvas->MoveWindowOrg(kCell * i, 0);
    // Drawn between a shift and its exact reverse, so shifts do not add up: cell 3 is drawn with
    // the origin at 66, then the origin returns to 0.
    pictures[i](canvas);
    canvas->MoveWindowOrg(-kCell * i, 0);
  }
  return strip;
}
