// TbrDesignerPage: the designer's workspace widget. It paints the shown page
// with its objects, the selection handles and the rubber band, and hands the
// mouse to the designer's workspace state.
#pragma once

#include "platform/ui/core/custom_control.h"

class TbrDesignerForm;

class TbrDesignerPage : public TCustomControl {
public:
  TbrDesignerPage(TComponent* owner, TbrDesignerForm& designer);

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;

private:
  void PaintGrid();
  void PaintHandles();

  TbrDesignerForm& designer_;
};
