// TShape: a windowless rectangle, square, rounded box, ellipse or circle
// drawn with its own pen and brush.
#pragma once

#include "platform/ui/core/graphic_control.h"

#include <memory>

class TBrush;
class TPen;

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
public:
  explicit TShape(TComponent* owner);
  ~TShape() override;

  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType value);
  TPen* Pen() const { return pen_.get(); }
  void SetPen(TPen* value);  // copies
  TBrush* Brush() const { return brush_.get(); }
  void SetBrush(TBrush* value);  // copies

protected:
  void Paint() override;

private:
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
  TShapeType shape_ = stRectangle;
};
