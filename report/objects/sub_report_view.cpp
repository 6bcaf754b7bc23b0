/*
 * Draws a sub-report placeholder as a white box with a thin black border and the object's name
 * inside, regardless of the fill and frame colours set on the object.
 */
#include "report/objects/sub_report_view.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/engine/globals.h"

namespace {

const bool sub_report_view_registered = [] {
  RegisterClassInfo<TbrSubReportView, TbrView>(QStringLiteral("TbrSubReportView"));
  return true;
}();

}  // namespace

TbrSubReportView::TbrSubReportView() {
  TypeCode = brtype::SubReport;
  BaseName = QStringLiteral("SubReport");
}

void TbrSubReportView::Draw(TCanvas* canvas) {
  ApplyBandAlign(canvas);
  // Set before PrepareGeometry, which saves it, so RestoreGeometry brings back 1 and not an
  // earlier width.
  FrameWidth = 1;
  PrepareGeometry();
  SetDesignerFont(canvas);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWhite);
  canvas->Rectangle(Left, Top, Left + Width + 1, Top + Height + 1);
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextRect(DrawRect, Left + 2, Top + 2, Name);
  RestoreGeometry();
}
