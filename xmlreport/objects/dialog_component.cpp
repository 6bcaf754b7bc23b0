/*
 * Draws a non-visual dialog object as a fixed-size icon with its name below, and stores its
 * position as two extra records. Both size writers ignore their argument, so loading or resizing
 * cannot change the icon's size. Drawing and storing round the position alike, so a reloaded icon
 * appears on the same pixel.
 */
#include "xmlreport/objects/dialog_component.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"
#include "xmlreport/common/resources.h"

#include <cmath>

namespace {

const bool dialog_component_registered = [] {
  RegisterClassInfo<TxrDialogComponent, TxrReportComponent>(QStringLiteral("TxrDialogComponent"));
  return true;
}();

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

TxrDialogComponent::TxrDialogComponent(TComponent* owner) : TxrReportComponent(owner) {
  TxrComponent::WriteWidth(kIconSize);
  TxrComponent::WriteHeight(kIconSize);
}

TxrDialogComponent::~TxrDialogComponent() = default;

void TxrDialogComponent::SetComponent(std::unique_ptr<TComponent> component) { component_ = std::move(component); }

void TxrDialogComponent::WriteWidth(double) { TxrComponent::WriteWidth(kIconSize); }

void TxrDialogComponent::WriteHeight(double) { TxrComponent::WriteHeight(kIconSize); }

void TxrDialogComponent::Draw(TCanvas* canvas, double, double, double, double) {
  TRect square{RoundEven(Left()), RoundEven(Top()), RoundEven(Left()) + kIconSize, RoundEven(Top()) + kIconSize};
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(square);
  // A copy, so that square stays intact for placing the picture and the name.
  TRect edge = square;
  DrawEdge(canvas, edge, EDGE_RAISED, BF_RECT);
  TImageList* pictures = GetReportResources().ObjectImages();
  // An index outside the list, such as the initial -1, leaves the icon blank.
  if (imageIndex_ >= 0 && imageIndex_ < pictures->Count())
    pictures->Draw(canvas, square.Left + 3, square.Top + 3, imageIndex_);
  canvas->Font()->SetName(QStringLiteral("Tahoma"));
  canvas->Font()->SetSize(8);
  canvas->Font()->SetColor(0);
  canvas->Font()->SetStyle(TFontStyles());
  // Centres the name under the icon: a name 48 wide starts (48 - 28) / 2 = 10 pixels to its left,
  // one 18 wide starts 5 pixels inside.
  canvas->TextOut(square.Left - (canvas->TextWidth(Name()) - kIconSize) / 2, square.Bottom + 4, Name());
}

void TxrDialogComponent::WritePropData(TxrPropRecords& records) const {
  if (!OwningReport()) return;
  records.push_back(TxrPropRecord::OfValue(QStringLiteral("pLeft"), Variant(RoundEven(Left()))));
  records.push_back(TxrPropRecord::OfValue(QStringLiteral("pTop"), Variant(RoundEven(Top()))));
}

void TxrDialogComponent::ReadPropData(const TxrPropRecord& record) {
  if (record.Name == QLatin1String("pLeft")) WriteLeft(record.Data.AsDouble());
  if (record.Name == QLatin1String("pTop")) WriteTop(record.Data.AsDouble());
}
