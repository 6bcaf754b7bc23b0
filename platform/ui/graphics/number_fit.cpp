#include "platform/ui/graphics/number_fit.h"

#include "platform/ui/graphics/canvas.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

bool IsNumberText(const QString& text) {
  static const QRegularExpression number(QStringLiteral(
      R"(^\(?[-+]?[￥¥$€£]?[-+]?(\d[\d,]*(\.\d*)?|\.\d+)([eE][-+]?\d+)?[%)]?$)"));
  return number.match(text.trimmed()).hasMatch();
}

QString FitNumberText(const QString& text, int width, const TTextMeasure& measure) {
  if (!IsNumberText(text) || measure(text) <= width) return text;
  // Widths of single characters are rounded: the run is measured whole.
  const int mark = std::max(1, measure(QStringLiteral("#")));
  QString marks(std::max(1, width / mark), u'#');
  while (marks.size() > 1 && measure(marks) > width) marks.chop(1);
  return marks;
}

QString FitNumberText(const QString& text, int width, TCanvas* canvas) {
  return FitNumberText(text, width, [canvas](const QString& part) { return canvas->TextWidth(part); });
}
