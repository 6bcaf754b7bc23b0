#include "platform/ui/graphics/placed_text.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtGui/QFont>
#include <QtGui/QGlyphRun>
#include <QtGui/QPainter>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>

namespace {

struct TPlacedGlyph {
  QRawFont font;
  quint32 index = 0;
  bool single = false;  // the character is exactly one glyph
  QRectF outline;       // the glyph's outline box from its origin on the baseline
};

using TFontGlyphs = QHash<char32_t, TPlacedGlyph>;

// Shaping one character at a time costs far more than drawing it, so each
// character's glyph (with the font fallback chose) is found once per font.
TFontGlyphs& GlyphsOf(const QFont& font) {
  static QHash<QString, TFontGlyphs> cache;
  // Texts in a row mostly share their font, and its key is costly to build.
  static QFont lastFont;
  static TFontGlyphs* lastGlyphs = nullptr;
  if (!lastGlyphs || font != lastFont) {
    lastGlyphs = &cache[font.key()];  // the newest entry: an earlier pointer may not survive the insertion
    lastFont = font;
  }
  return *lastGlyphs;
}

const TPlacedGlyph& GlyphOf(TFontGlyphs& glyphs, const QFont& font, const QString& character) {
  const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
  auto found = glyphs.constFind(code);
  if (found != glyphs.constEnd()) return *found;
  QTextLayout layout(character, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  TPlacedGlyph glyph;
  if (runs.size() == 1 && runs.front().glyphIndexes().size() == 1) {
    glyph.font = runs.front().rawFont();
    glyph.index = runs.front().glyphIndexes().front();
    glyph.single = true;
    glyph.outline = glyph.font.boundingRect(glyph.index);
  }
  return *glyphs.insert(code, glyph);
}

// Visits each character of text with its glyph at its placed offset from x,
// until visit returns false. Returns the offset where the visits ended.
template <class Visit>
int VisitPlacedGlyphs(const QFont& font, int x, const QString& text, std::span<const int> advances, Visit visit) {
  TFontGlyphs& glyphs = GlyphsOf(font);
  int offset = x;
  const qsizetype count = std::min<qsizetype>(text.size(), static_cast<qsizetype>(advances.size()));
  for (qsizetype i = 0; i < count;) {
    // A surrogate pair is one character, drawn whole with both advances.
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < count ? 2 : 1;
    const QString character = text.mid(i, length);
    if (!visit(GlyphOf(glyphs, font, character), character, offset)) break;
    for (qsizetype k = 0; k < length; ++k) offset += advances[i + k];
    i += length;
  }
  return offset;
}

}  // namespace

int DrawPlacedText(QPainter& painter, const QFont& font, int x, int baseline, const QString& text,
                   std::span<const int> advances) {
  QGlyphRun run;
  QList<quint32> indexes;
  QList<QPointF> positions;
  const auto flush = [&] {
    if (indexes.isEmpty()) return;
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    run.setUnderline(font.underline());
    run.setStrikeOut(font.strikeOut());
    painter.drawGlyphRun(QPointF(0, 0), run);
    indexes.clear();
    positions.clear();
  };
  const int end = VisitPlacedGlyphs(font, x, text, advances, [&](const TPlacedGlyph& glyph, const QString& character, int offset) {
    if (!glyph.single) {
      flush();
      painter.setFont(font);
      painter.drawText(QPoint(offset, baseline), character);
    } else {
      if (!indexes.isEmpty() && run.rawFont() != glyph.font) flush();
      run.setRawFont(glyph.font);
      indexes.append(glyph.index);
      positions.append(QPointF(offset, baseline));
    }
    return true;
  });
  flush();
  return end - x;
}

bool PlacedTextInk(const QFont& font, int x, int baseline, const QString& text, std::span<const int> advances,
                   QRectF& ink) {
  if (font.underline() || font.strikeOut()) return false;
  ink = QRectF();
  bool known = true;
  VisitPlacedGlyphs(font, x, text, advances, [&](const TPlacedGlyph& glyph, const QString&, int offset) {
    known = glyph.single;
    if (known && !glyph.outline.isEmpty()) ink |= glyph.outline.translated(offset, baseline);
    return known;
  });
  return known;
}
