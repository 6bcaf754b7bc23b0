// TdcRTFHeaderFooter: the three texts a rich edit prints above (header) or
// below (footer) the body of every page, their font and separator line.
#pragma once

#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QString>

class TdcRTFHeaderFooter : public TPersistent {
public:
  TdcRTFHeaderFooter() = default;

  // From the physical page's top (a footer: bottom) edge, always in inches.
  double VertMargin() const { return vertMargin_; }
  void SetVertMargin(double value) { vertMargin_ = value; }
  QString LeftText() const { return leftText_; }
  void SetLeftText(const QString& value) { leftText_ = value; }
  QString CenterText() const { return centerText_; }
  void SetCenterText(const QString& value) { centerText_ = value; }
  QString RightText() const { return rightText_; }
  void SetRightText(const QString& value) { rightText_ = value; }
  TFont* Font() { return &font_; }
  void SetFont(TFont* value) { font_.Assign(value); }
  bool LineSeparator() const { return lineSeparator_; }
  void SetLineSeparator(bool value) { lineSeparator_ = value; }

  // Copies another header or footer; any other source is ignored.
  void Assign(TPersistent* source) override;

private:
  double vertMargin_ = 0.5;
  QString leftText_, centerText_, rightText_;
  TFont font_;
  bool lineSeparator_ = false;
};
