#include "platform/ui/graphics/number_fit.h"

#include "platform/ui/graphics/canvas.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// Every character a number may hold, each alone: a text of them is no wider
// than their advances rounded up, which the canvas keeps per font, so most
// cells of a grid fit without their text being shaped.
bool FitsByItsCharacters(const QString& text, int width, TCanvas* canvas) {
  static const QString numberCharacters = QStringLiteral("0123456789,.+-()%eE￥¥$€£ ");
  static const std::vector<QString> alone = [] {
    std::vector<QString> characters;
    for (QChar c : numberCharacters) characters.emplace_back(c);
    return characters;
  }();
  std::int64_t bound = 0;
  for (QChar c : text) {
    const qsizetype index = numberCharacters.indexOf(c);
    if (index < 0) return false;
    bound += canvas->WidestCharWidth(alone[static_cast<std::size_t>(index)]);
    if (bound > width) return false;
  }
  return true;
}

}  // namespace

QString FitNumberText(const QString& text, int width, TCanvas* canvas) {
  if (FitsByItsCharacters(text, width, canvas)) return text;
  return FitNumberText(text, width, [canvas](const QString& part) { return canvas->TextWidth(part); });
}
