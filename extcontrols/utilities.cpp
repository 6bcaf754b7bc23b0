// The extended controls' shared routines.
#include "extcontrols/utilities.h"

#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/canvas.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <algorithm>

void RegisterExtCursors() {
  // The initializer of a static local runs once, at the first call, so later calls cost nothing.
  // Screen must exist by then.
  static const bool registered = [] {
    Screen->SetCursors(crExtHand, QCursor(Qt::PointingHandCursor));
    Screen->SetCursors(crExtDragHand, QCursor(Qt::ClosedHandCursor));
    return true;
  }();
  (void)registered;
}

bool IsAppForeground() {
  // Qt returns null when no window of this program is active.
  return QApplication::activeWindow() != nullptr;
}

QString ShortenTextToWidth(const QString& text, TCanvas* canvas, int maxWidth) {
  if (canvas->TextWidth(text) <= maxWidth) return text;
  const auto cut = [&text](qsizetype kept) { return text.left(kept) + QStringLiteral("..."); };
  // The longest kept part that fits, searched by halves: a paint measures a
  // long caption a few times, not once per character.
  qsizetype fits = 0, tooWide = std::max<qsizetype>(0, text.size() - 2) + 1;
  // Between rounds, fits is the longest length known to fit and tooWide the shortest known not to.
  // A text of 10 characters starts with 0 and 9, so at most 8 are kept. Zero is never measured, so
  // "..." comes back even where it is too wide itself.
  while (tooWide - fits > 1) {
    const qsizetype middle = (fits + tooWide) / 2;
    (canvas->TextWidth(cut(middle)) <= maxWidth ? fits : tooWide) = middle;
  }
  return cut(fits);
}

QString SubstituteAll(const QString& text, const QString& search, const QString& replacement) {
  // QString::replace would insert the replacement around every character for an empty search text.
  if (search.isEmpty()) return text;
  QString result = text;
  return result.replace(search, replacement, Qt::CaseSensitive);
}

QString DeleteAllChars(const QString& text, QChar ch) {
  QString result = text;
  return result.remove(ch);
}

QString TrimLeadingBlanks(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() && text[start] == u' ') ++start;
  return text.mid(start);
}

QString TrimTrailingBlanks(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  return text.left(end);
}

QString TrimBlanks(const QString& text) {
  return TrimLeadingBlanks(TrimTrailingBlanks(text));
}

QString RepeatChar(QChar ch, int count) {
  // QString takes the count as a size, so zero and negative values are caught first.
  return count > 0 ? QString(count, ch) : QString();
}
