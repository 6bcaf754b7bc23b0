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
  const int mark = std::max(1, measure(QStringLiteral("#")));
  return QString(std::max(1, width / mark), u'#');
}

QString FitNumberText(const QString& text, int width, TCanvas* canvas) {
  return FitNumberText(text, width, [canvas](const QString& part) { return canvas->TextWidth(part); });
}
