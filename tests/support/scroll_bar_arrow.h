// Where the parts of a scroll bar are (its arrows, page areas and thumb), as
// its style lays them out, and whether the bar repeats a press, for the
// tests that press them.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

// The middle of a part of the bar (SC_ScrollBarSubLine, SC_ScrollBarAddPage,
// SC_ScrollBarSlider...), in the bar's coordinates.
inline QPoint ScrollBarPartCentre(const QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  if (option.orientation == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

// The middle of the upper (or left) arrow, in the bar's coordinates.
inline QPoint UpArrowCentre(const QScrollBar* bar) { return ScrollBarPartCentre(bar, QStyle::SC_ScrollBarSubLine); }

// Whether a press on the bar still repeats its action.
inline bool ScrollBarRepeats(const QScrollBar* bar) {
  struct Reader : QScrollBar {
    static bool Repeats(const QScrollBar* bar) {
      return (bar->*&Reader::repeatAction)() != QAbstractSlider::SliderNoAction;
    }
  };
  return Reader::Repeats(bar);
}
