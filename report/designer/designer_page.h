// TbrDesignerPage: the designer's workspace widget. It paints the shown page
// with its objects, the selection handles and the rubber band, and hands the
// mouse to the designer's workspace state. Without the designer's
// contents-while-moving setting a drag shows the page as it was at the press
// with the outlines of the selection where it goes; the release shows the
// objects in their new places.
#pragma once

#include "platform/ui/core/cursors.h"
#include "platform/ui/core/custom_control.h"

#include <memory>

class TBitmap;
class TCanvas;
class TbrDesignerForm;

class TbrDesignerPage : public TCustomControl {
public:
  TbrDesignerPage(TComponent* owner, TbrDesignerForm& designer);
  ~TbrDesignerPage() override;

  // A field dropped from the field list becomes a text object showing it.
  void DragDrop(TObject* source, int x, int y) override;

protected:
  // A field dragged from the field list (a list box): the new text object's
  // rectangle follows the pointer over the page while the page takes fields.
  bool DragOver(TObject* source, int x, int y, TDragState state) override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;
  void CMMouseLeave(TMessage& message) override;
  // The arrows are the workspace's keys, never a move of the focus.
  void WMGetDlgCode(TMessage& message) override;

private:
  // The grid and the objects.
  void PaintPage(TCanvas* canvas);
  void PaintGrid(TCanvas* canvas);
  void PaintHandles();
  void PaintOutlines();
  // The sizing arrows over the handles, the split arrow over a shared edge,
  // the tool's cursor while inserting.
  TCursor PointerShape(int x, int y) const;

  TbrDesignerForm& designer_;
  // The page at the press of an outline drag; null otherwise.
  std::unique_ptr<TBitmap> pressedPage_;
};
