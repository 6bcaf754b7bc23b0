// The Qt side of a grid: a scroll area whose viewport is the grid's client
// area. The frame is drawn as a sunken edge; scroll bar
// actions become WM_HSCROLL and WM_VSCROLL of the grid. Internal to the grids.
#pragma once

#include "platform/ui/core/control_widget.h"
#include "platform/ui/grids/grid_types.h"

#include <QtWidgets/QAbstractScrollArea>
#include <functional>

class QScrollBar;

class TGridWidget : public TControlWidget<QAbstractScrollArea> {
public:
  TGridWidget(TWinControl* grid, QWidget* parent, bool framed);

  QScrollBar* ScrollBar(TScrollBarKind bar) const;
  void SetFramed(bool framed);
  // Places the scroll bars and the viewport now for the present size and
  // ranges (Qt would do it on its next pass).
  void LayoutNow();
  // Lays out when the size changed since the last layout.
  void EnsureLayout();

  // An action of a scroll bar (QAbstractSlider::SliderAction), as the user did it.
  std::function<void(TScrollBarKind bar, int action)> OnScrollAction;
  // The viewport changed size without the widget doing so (a bar came or went).
  std::function<void()> OnViewportResized;

protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int, int) override {}
  // The grid handles its input through its messages; nothing is handed on
  // to the scroll area (which would scroll) or to the parent widget.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void PaintFrame();

  QSize laidOutSize_;
};
