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

namespace {

// A text no wider than its characters' advances rounded up fits without
// being shaped: most cells of a grid.
bool FitsByItsCharacters(const QString& text, int width, TCanvas* canvas) {
  int bound = 0;
  for (QChar c : text)
    if ((bound += canvas->CharWidth(c)) > width) return false;
  return true;
}

}  // namespace

QString FitNumberText(const QString& text, int width, TCanvas* canvas) {
  if (FitsByItsCharacters(text, width, canvas)) return text;
  return FitNumberText(text, width, [canvas](const QString& part) { return canvas->TextWidth(part); });
}
