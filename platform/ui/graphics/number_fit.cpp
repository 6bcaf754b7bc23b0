#include "platform/ui/graphics/number_fit.h"

#include "platform/ui/graphics/canvas.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cstdint>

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
  // Every character a number may hold; a text of them that fits at the
  // widest one's width fits without being measured (most cells of a grid).
  static const QString numberCharacters = QStringLiteral("0123456789,.+-()%eE￥¥$€£ ");
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return numberCharacters.contains(c); }) &&
      text.size() * std::int64_t(canvas->WidestCharWidth(numberCharacters)) <= width)
    return text;
  return FitNumberText(text, width, [canvas](const QString& part) { return canvas->TextWidth(part); });
}
