/*
 * Turns a control, grid cell or tree node into a widget and a point inside it, then sends
 * synthetic mouse events straight to that widget. Delivery is synchronous, so handlers, including
 * modal windows they open, finish before a helper returns. The events bypass the window system: no
 * hit testing takes place, and Qt does not move the focus as it would for a user's click. Grid
 * pictures can be checked by counting pixels within a cell.
 */
#include "window_input.h"

#include "platform/ui/core/form.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/grids/custom_grid.h"

#include <QtCore/QDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cstdlib>
#include <utility>

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The buttons state describes the moment after the event: a press or double click includes the
  // button, a release no longer does.
  const bool press = type != QEvent::MouseButtonRelease;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, press ? button : Qt::NoButton,
                    modifiers);
  // sendEvent does not take ownership, so an event on the stack is fine here.
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Both events go to the same widget, which must therefore outlive its own press handler.
  SendMouse(widget, QEvent::MouseButtonPress, at, button, modifiers);
  SendMouse(widget, QEvent::MouseButtonRelease, at, button, modifiers);
}

void DoubleClick(QWidget* widget, const QPoint& at) {
  // Follows Qt's order for a real double click: press, release, double click, release. The widget
  // thus handles a plain click first.
  Click(widget, at);
  SendMouse(widget, QEvent::MouseButtonDblClick, at);
  SendMouse(widget, QEvent::MouseButtonRelease, at);
}

// The widget and point where a click lands in the middle of the control.
std::pair<QWidget*, QPoint> ControlCentre(TControl* control) {
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    QWidget* widget = windowed->Handle();
    return {widget, widget->rect().center()};
  }
  // A windowless control has no widget to receive events, so its parent's gets them, in the
  // parent's coordinates: Left 10 and Width 25 give x = 22. The control must have a parent.
  return {control->Parent()->ContainerWidget(),
          {control->Left() + control->Width() / 2, control->Top() + control->Height() / 2}};
}

// The tree's viewport and the middle of the node's text in it.
std::pair<QWidget*, QPoint> NodeCentre(TTreeView* tree, TTreeNode* node) {
  const TRect text = node->DisplayRect(true);
  auto* view = static_cast<QAbstractScrollArea*>(tree->Handle());
  // A scroll area takes its mouse input through the viewport, so the point is moved from the tree
  // widget's coordinates into the viewport's, which differ by any frame or margin.
  return {view->viewport(),
          view->viewport()->mapFrom(view, QPoint((text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2))};
}

QPoint CellCentre(TCustomGrid* grid, int col, int row) {
  const TRect cell = grid->CellRect(col, row);
  return {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
}

}  // namespace

void ClickControl(TControl* control, Qt::MouseButton button) {
  const auto [widget, at] = ControlCentre(control);
  Click(widget, at, button);
}

void DoubleClickControl(TControl* control) {
  const auto [widget, at] = ControlCentre(control);
  DoubleClick(widget, at);
}

void ClickGridCell(TCustomGrid* grid, int col, int row, Qt::KeyboardModifiers modifiers) {
  // CellRect is used unconverted as container widget coordinates, for clicks here and for pictures
  // in PixelsNear.
  Click(grid->ContainerWidget(), CellCentre(grid, col, row), Qt::LeftButton, modifiers);
}

void DoubleClickGridCell(TCustomGrid* grid, int col, int row) {
  DoubleClick(grid->ContainerWidget(), CellCentre(grid, col, row));
}

void ClickTreeNode(TTreeView* tree, TTreeNode* node, Qt::MouseButton button) {
  const auto [widget, at] = NodeCentre(tree, node);
  Click(widget, at, button);
}

void DoubleClickTreeNode(TTreeView* tree, TTreeNode* node) {
  const auto [widget, at] = NodeCentre(tree, node);
  DoubleClick(widget, at);
}

void RightClickTreeNode(TTreeView* tree, TTreeNode* node) { ClickTreeNode(tree, node, Qt::RightButton); }

QImage GrabGrid(TCustomGrid* grid) { return grid->ContainerWidget()->grab().toImage(); }

// The cell's place is asked of the grid now, so the picture must show the same grid with its
// scrolling and column widths unchanged since.
int PixelsNear(const QImage& picture, TCustomGrid* grid, int col, int row, QColor colour) {
  const TRect cell = grid->CellRect(col, row);
  // Cell rectangles are in logical units but the picture is in device pixels: at a ratio of 2, a
  // cell from 10 to 30 covers pixels 20 to 59.
  const qreal scale = picture.devicePixelRatio();
  int count = 0;
  for (int y = int(cell.Top * scale); y < int(cell.Bottom * scale); ++y)
    for (int x = int(cell.Left * scale); x < int(cell.Right * scale); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      // All three channels must match, bounds included: a wanted value of 100 accepts 40 to 160.
      if (std::abs(pixel.red() - colour.red()) <= 60 && std::abs(pixel.green() - colour.green()) <= 60 &&
          std::abs(pixel.blue() - colour.blue()) <= 60)
        ++count;
    }
  return count;
}

QString SaveWindowPicture(TCustomForm* form, const QString& name) {
  const QString path = QDir::temp().filePath(name + QStringLiteral(".png"));
  // grab renders the widget with its children directly, so other windows on top do not show in the
  // picture. A later call with the same name replaces the file.
  form->Handle()->grab().toImage().save(path);
  return path;
}
