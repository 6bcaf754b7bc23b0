// TbrDesignerPage: the designer's workspace widget. It paints the shown page
// with its objects, the selection handles and the rubber band, and hands the
// mouse to the designer's workspace state. Without the designer's
// contents-while-moving setting a drag shows the page as it was at the press
// with the outlines of the selection where it goes; the release shows the
// objects in their new places.
#pragma once

#include "platform/ui/core/custom_control.h"

#include <memory>

class TBitmap;
class TCanvas;
class TbrDesignerForm;

class TbrDesignerPage : public TCustomControl {
public:
  TbrDesignerPage(TComponent* owner, TbrDesignerForm& designer);
  ~TbrDesignerPage() override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;

private:
  // The grid and the objects.
  void PaintPage(TCanvas* canvas);
  void PaintGrid(TCanvas* canvas);
  void PaintHandles();
  void PaintOutlines();

  TbrDesignerForm& designer_;
  // The page at the press of an outline drag; null otherwise.
  std::unique_ptr<TBitmap> pressedPage_;
};
