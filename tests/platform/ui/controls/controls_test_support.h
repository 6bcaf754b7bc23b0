// Input for the standard-control tests: key and mouse events sent straight
// to a control's widget, as a user's typing and clicking arrive there; and
// how an edit field paints.
#pragma once

#include "tests/support/key_input.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <Qt>

class QWidget;
class TWinControl;

// A left click (press and release) at a point of the widget.
void ClickAt(QWidget* widget, const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The control's widget, made and shown with its form.
QWidget* WidgetOf(TWinControl* control);

// An edit field as painted now: the colour just inside its frame, where no
// text reaches, and the lightness of the darkest pixel in the left half of
// the field, the text's ink (a combo's arrow lies to the right).
struct TFieldLook {
  QColor background;
  int ink = 255;
};
TFieldLook FieldLook(QWidget* widget);
