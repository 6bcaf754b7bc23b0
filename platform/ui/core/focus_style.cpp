/*
 * Replaces the application's style with a proxy that draws its own dotted focus frame and leaves
 * other drawing to the base style. Both drawing overrides end in the same helper, and only when
 * the option carries the keyboard-focus state, which Qt takes from the window's
 * WA_KeyboardFocusChange attribute.
 */
#include "platform/ui/core/focus_style.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOption>

namespace {

class TClassicFocusStyle : public QProxyStyle {
public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameFocusRect) {
      if (option->state & State_KeyboardFocusChange) DrawDottedFrame(option, painter);
      // Returns even when nothing was drawn, so the base style's own focus frame never appears.
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    // The base goes first, so that the frame lies over the finished button.
    QProxyStyle::drawControl(element, option, painter, widget);
    // The base style marks a focused button by its bevel only.
    if (element == CE_PushButton && (option->state & State_HasFocus) &&
        (option->state & State_KeyboardFocusChange)) {
      QStyleOptionFocusRect frame;
      frame.QStyleOption::operator=(*option);
      frame.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
      DrawDottedFrame(&frame, painter);
    }
  }

private:
  // One pixel on, one off, in the text colour.
  static void DrawDottedFrame(const QStyleOption* option, QPainter* painter) {
    painter->save();
    QPen pen(option->palette.color(QPalette::WindowText), 0);
    pen.setDashPattern({1, 1});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, false);
    // An outline covers one pixel more than its size: a 10-pixel-wide rectangle is drawn as 9 to
    // fill columns 0 to 9.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }
};

}  // namespace

void UseClassicFocusRectangles() {
  // Without a widget application there is no style to replace.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (dynamic_cast<TClassicFocusStyle*>(QApplication::style())) return;
  QApplication::setStyle(new TClassicFocusStyle);  // the application owns it
}
