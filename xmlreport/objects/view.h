// TxrView: a report object that is printed, with a frame, a fill, an optional
// binding to a data field, and hyperlink and tag texts whose bracketed
// expressions are expanded before output. Drawing works on any canvas at a
// scale and an offset: a view at absolute left 10 drawn at scale 2 with
// offset 100 starts at canvas x 120. Halves round to the even neighbour.
#pragma once

#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/rtl/persistent.h"
#include "xmlreport/objects/component.h"
#include "xmlreport/objects/data_binding.h"

#include <QtCore/QFlags>
#include <memory>

class TxrDataSet;

enum TxrFrameStyle { fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble };
enum TxrFrameType : unsigned { ftLeft = 1, ftRight = 2, ftTop = 4, ftBottom = 8 };
Q_DECLARE_FLAGS(TxrFrameTypes, TxrFrameType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TxrFrameTypes)
enum TxrShiftMode { smDontShift, smAlways, smWhenOverlapped };
enum TxrStretchMode { smDontStretch, smActualHeight, smMaxHeight };

class TxrFrame : public TPersistent {
public:
  TColor Color = 0;
  bool DropShadow = false;
  TColor ShadowColor = 0;
  double ShadowWidth = 4;
  TxrFrameStyle Style = fsSolid;
  TxrFrameTypes Typ;
  double Width = 1;

  void Assign(TPersistent* source) override;
  // The attributes in which the frame differs from reference.
  QString DifferenceText(const TxrFrame& reference) const;
};

class TxrView : public TxrReportComponent {
public:
  explicit TxrView(TComponent* owner);
  ~TxrView() override;

  TxrAlign Align = baNone;
  TBrushStyle BrushStyle = bsSolid;
  TColor Color = clNone;  // clNone: transparent
  int Cursor = 0;
  QString DataField;
  bool Printable = true;
  TxrShiftMode ShiftMode = smAlways;
  QString TagStr;
  QString URL;

  TxrFrame* Frame() const { return frame_.get(); }
  void SetFrame(TxrFrame* value) { frame_->Assign(value); }
  TxrDataSet* DataSet() const { return binding_.DataSet(); }
  void SetDataSet(TxrDataSet* value) { binding_.SetDataSet(value); }
  QString DataSetName() const { return binding_.Name(); }
  void SetDataSetName(const QString& value) { binding_.SetName(value); }
  bool HasDataBinding() const;

  // The device rectangle and scale of the last SetupDrawing.
  int FX = 0, FY = 0, FX1 = 0, FY1 = 0, FDX = 0, FDY = 0;
  int FrameWidth = 0;  // scaled
  double ScaleX = 1, ScaleY = 1, OffsetX = 0, OffsetY = 0;
  TCanvas* Canvas() const { return canvas_; }

  virtual void SetupDrawing(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY);
  virtual void PaintBackground();
  virtual void PaintFrame();
  void Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  // A line w pixels thick as w parallel one-pixel lines.
  void PaintThickLine(int x, int y, int x1, int y1, int width);

  void BeginOutput() override;
  void EndOutput() override;
  void LoadContents() override;
  QString DifferenceText(const TxrComponent* reference) const override;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  // The view's own part of the difference text, after the common one.
  QString ViewDifference(const TxrView* reference) const;

private:
  void PaintSide(int x, int y, int x1, int y1, bool vertical, bool leftOrTop, bool firstNeighbour,
                 bool secondNeighbour);

  std::unique_ptr<TxrFrame> frame_;
  TxrDataBinding binding_{this};
  QString savedTagStr_, savedURL_;
  TCanvas* canvas_ = nullptr;
};

// A view that can grow with its contents.
class TxrStretcheable : public TxrView {
public:
  using TxrView::TxrView;

  TxrStretchMode StretchMode = smDontStretch;

  TxrStretcheable* AsStretcheable() override { return this; }

  virtual double CalcHeight() { return Height(); }
  virtual double FitPart() { return 0; }
  virtual void StartParts() {}
};

enum TxrShapeKind { skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, skDiagonal2 };

class TxrShapeView : public TxrView {
public:
  explicit TxrShapeView(TComponent* owner);

  TxrShapeKind Shape = skRectangle;

  // The designer's constructor: flags choose the shape.
  static TxrShapeView* CreateForDesigner(TComponent* owner, unsigned flags);
  void Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  QString DifferenceText(const TxrComponent* reference) const override;
  QString DescriptionText() const override;

private:
  void DrawShape();
};

class TxrCustomLineView : public TxrStretcheable {
public:
  explicit TxrCustomLineView(TComponent* owner);

  bool Diagonal = false;

  // The designer's constructor: any flag makes the line diagonal.
  template <class T>
  static T* CreateForDesigner(TComponent* owner, unsigned flags) {
    T* line = TxrComponent::CreateForDesigner<T>(owner);
    line->Diagonal = flags != 0;
    return line;
  }
  // A line that is not diagonal is made vertical or horizontal first.
  void Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
};

class TxrLineView : public TxrCustomLineView {
public:
  using TxrCustomLineView::TxrCustomLineView;
  QString DescriptionText() const override;
};

const TTypeInfo* TxrFrameStyleType();
const TTypeInfo* TxrFrameTypesType();
const TTypeInfo* TxrShiftModeType();
const TTypeInfo* TxrStretchModeType();
const TTypeInfo* TxrBrushStyleType();
