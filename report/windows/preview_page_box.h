// TbrPBox: the preview's page view. It paints the pages in sight over gray
// with their frames and shadows, releases the pages out of sight, and turns
// the mouse into object clicks and hover, hand scrolling, the current page
// and the pop-up menu.
#pragma once

#include "platform/ui/controls/panel.h"
#include "platform/ui/graphics/geometry.h"

#include <optional>

class TbrPreviewForm;

class TbrPBox : public TCustomPanel {
public:
  TbrPBox(TComponent* owner, TbrPreviewForm& preview);

  bool HandScrolling = false;
  bool SkipNextPress = false;
  int LastX = 0, LastY = 0;
  int PressedPage = 0;  // 1-based page under the last left press; 0 for none

  // Inverts the view's rectangle in the next paint only.
  void HighlightOnce(const TRect& rect) { highlight_ = rect; }
  // Moves the painted pixels; only the uncovered strip repaints.
  void ScrollPixels(int dx, int dy);

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;

private:
  // The page (0-based) whose rectangle holds the view point, or -1; point
  // becomes the point in page pixels.
  int PageAt(int x, int y, TPoint& point) const;
  void PaintPages();
  void ShowMenu(int x, int y);

  TbrPreviewForm& preview_;
  std::optional<TRect> highlight_;
};
