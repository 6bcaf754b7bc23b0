// Mouse input and pictures of the application's windows, for tests that
// drive a shown window.
#pragma once

#include <QtCore/QString>
#include <QtCore/Qt>
#include <QtGui/QColor>
#include <QtGui/QImage>

class TCustomForm;
class TCustomGrid;
class TControl;
class TTreeNode;
class TTreeView;

// A click (left by default) or a left double click in the middle of the
// control (windowless ones on their parent).
void ClickControl(TControl* control, Qt::MouseButton button = Qt::LeftButton);
void DoubleClickControl(TControl* control);
// A left click (or double click) in the middle of a grid cell; the click
// with the keys held (Ctrl or Shift for a multi-select grid).
void ClickGridCell(TCustomGrid* grid, int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClickGridCell(TCustomGrid* grid, int col, int row);

// A click (left by default) or a left double click on the node's text; a
// right click.
void ClickTreeNode(TTreeView* tree, TTreeNode* node, Qt::MouseButton button = Qt::LeftButton);
void DoubleClickTreeNode(TTreeView* tree, TTreeNode* node);
void RightClickTreeNode(TTreeView* tree, TTreeNode* node);

// The grid's client area as painted now.
QImage GrabGrid(TCustomGrid* grid);
// Pixels of the cell in the picture close to colour (each channel within 60).
int PixelsNear(const QImage& picture, TCustomGrid* grid, int col, int row, QColor colour);

// Saves the window as painted now into the temporary folder; answers the path.
QString SaveWindowPicture(TCustomForm* form, const QString& name);
