// Where a vertical scroll bar's upper arrow is, as its style lays it out, and
// whether the bar repeats a press, for the tests that press it.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

// The middle of the arrow, in the bar's coordinates.
inline QPoint UpArrowCentre(const QScrollBar* bar) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Vertical;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar).center();
}

// Whether a press on the bar still repeats its action.
inline bool ScrollBarRepeats(const QScrollBar* bar) {
  struct Reader : QScrollBar {
    static bool Repeats(const QScrollBar* bar) {
      return (bar->*&Reader::repeatAction)() != QAbstractSlider::SliderNoAction;
    }
  };
  return Reader::Repeats(bar);
}
