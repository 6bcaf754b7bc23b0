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

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const bool press = type != QEvent::MouseButtonRelease;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, press ? button : Qt::NoButton,
                    modifiers);
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
  SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
}

QPoint CellCentre(TCustomGrid* grid, int col, int row) {
  const TRect cell = grid->CellRect(col, row);
  return {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
}

// The node's text centre in the tree's viewport, and the viewport.
QWidget* NodeViewport(TTreeView* tree, TTreeNode* node, QPoint& at) {
  const TRect text = node->DisplayRect(true);
  auto* view = static_cast<QAbstractScrollArea*>(tree->Handle());
  at = view->viewport()->mapFrom(view, QPoint((text.Left + text.Right) / 2, (text.Top + text.Bottom) / 2));
  return view->viewport();
}

}  // namespace

void ClickControl(TControl* control) {
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
    QWidget* widget = windowed->Handle();
    return Click(widget, widget->rect().center());
  }
  Click(control->Parent()->ContainerWidget(),
        {control->Left() + control->Width() / 2, control->Top() + control->Height() / 2});
}

void ClickGridCell(TCustomGrid* grid, int col, int row, Qt::KeyboardModifiers modifiers) {
  Click(grid->ContainerWidget(), CellCentre(grid, col, row), modifiers);
}

void DoubleClickGridCell(TCustomGrid* grid, int col, int row) {
  QWidget* widget = grid->ContainerWidget();
  const QPoint at = CellCentre(grid, col, row);
  Click(widget, at);
  SendMouse(widget, QEvent::MouseButtonDblClick, at);
  SendMouse(widget, QEvent::MouseButtonRelease, at);
}

void RightClickTreeNode(TTreeView* tree, TTreeNode* node) {
  QPoint at;
  QWidget* viewport = NodeViewport(tree, node, at);
  SendMouse(viewport, QEvent::MouseButtonPress, at, Qt::RightButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::RightButton);
}

void DoubleClickTreeNode(TTreeView* tree, TTreeNode* node) {
  QPoint at;
  QWidget* viewport = NodeViewport(tree, node, at);
  Click(viewport, at);
  SendMouse(viewport, QEvent::MouseButtonDblClick, at);
  SendMouse(viewport, QEvent::MouseButtonRelease, at);
}

QImage GrabGrid(TCustomGrid* grid) { return grid->ContainerWidget()->grab().toImage(); }

int PixelsNear(const QImage& picture, TCustomGrid* grid, int col, int row, QColor colour) {
  const TRect cell = grid->CellRect(col, row);
  const qreal scale = picture.devicePixelRatio();
  int count = 0;
  for (int y = int(cell.Top * scale); y < int(cell.Bottom * scale); ++y)
    for (int x = int(cell.Left * scale); x < int(cell.Right * scale); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      if (std::abs(pixel.red() - colour.red()) <= 60 && std::abs(pixel.green() - colour.green()) <= 60 &&
          std::abs(pixel.blue() - colour.blue()) <= 60)
        ++count;
    }
  return count;
}

QString SaveWindowPicture(TCustomForm* form, const QString& name) {
  const QString path = QDir::temp().filePath(name + QStringLiteral(".png"));
  form->Handle()->grab().toImage().save(path);
  return path;
}
