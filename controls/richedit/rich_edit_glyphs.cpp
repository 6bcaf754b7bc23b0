// Speed button pictures of the editor window: simple line drawings.
#include "controls/richedit/rich_edit_glyphs.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace {

using G = TdcRichEditGlyph;

// Leaves the painter's brush white, so a caller that wants another fill afterwards must set it
// again, as the printer picture does.
void Page(QPainter& p, int x, int y, int w, int h) {
  p.setBrush(Qt::white);
  p.drawRect(x, y, w, h);
}

// The size is in pixels, not points, so the letter fills the 16 pixel picture alike at every
// screen resolution.
void Letter(QPainter& p, const QString& text, bool bold, bool italic, bool underline) {
  QFont font(QStringLiteral("Serif"));
  font.setPixelSize(13);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  p.setFont(font);
  p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, text);
}

// Four lines of text placed as the alignment puts them.
void TextLines(QPainter& p, Qt::Alignment alignment) {
  const int widths[] = {12, 8, 12, 6};
  for (int i = 0; i < 4; ++i) {
    const int w = alignment == Qt::AlignJustify ? 12 : widths[i];
    // The lines run within columns 2 to 13. A width of 8 starts at 6 when right-aligned, at 4 when
    // centred and at 2 otherwise, and the end at x + w - 1 is the last pixel drawn.
    const int x = alignment == Qt::AlignRight ? 14 - w : alignment == Qt::AlignHCenter ? 8 - w / 2 : 2;
    p.drawLine(x, 3 + i * 3, x + w - 1, 3 + i * 3);
  }
}

// One curve serves undo and redo: the redo coordinates are the undo ones mirrored about x = 8, so
// 4 becomes 12, 10 becomes 6 and 15 becomes 1.
void Arrow(QPainter& p, bool back) {
  QPainterPath path;
  path.moveTo(back ? 4 : 12, 6);
  path.cubicTo(back ? 10 : 6, 2, back ? 15 : 1, 8, back ? 10 : 6, 13);
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  // x is the arrow's tip and d the direction in which both strokes of the head lead away from it.
  const int x = back ? 4 : 12, d = back ? 1 : -1;
  p.drawLine(x, 6, x + 4 * d, 4);
  p.drawLine(x, 6, x + 2 * d, 10);
}

}  // namespace

QImage RichEditGlyph(TdcRichEditGlyph glyph) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be cleared before anything is drawn.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(Qt::black);
  switch (glyph) {
    case G::New: Page(p, 3, 1, 10, 13); break;
    case G::Load:
      p.setBrush(QColor(230, 200, 90));
      p.drawRect(1, 5, 13, 8);
      p.drawLine(1, 5, 4, 3);
      break;
    case G::SaveAs:
      p.setBrush(QColor(80, 80, 160));
      p.drawRect(2, 2, 12, 12);
      p.fillRect(5, 3, 6, 4, Qt::white);
      break;
    // Back to front: the sheet going in, the grey body over its lower edge, then the printed sheet
    // over the body.
    case G::Print:
      Page(p, 4, 1, 8, 5);
      p.setBrush(Qt::lightGray);
      p.drawRect(1, 6, 14, 6);
      Page(p, 4, 10, 8, 4);
      break;
    case G::Find:
      p.setBrush(Qt::white);
      p.drawEllipse(2, 2, 8, 8);
      // The thicker pen is set only after the lens, so just the handle is heavy.
      p.setPen(QPen(Qt::black, 2));
      p.drawLine(9, 9, 14, 14);
      break;
    case G::Spell: Letter(p, QStringLiteral("abc"), false, false, true); break;
    case G::Cut:
      // No brush has been set at this point, so the scissors' rings stay see-through.
      p.drawEllipse(2, 10, 4, 4);
      p.drawEllipse(10, 10, 4, 4);
      p.drawLine(5, 10, 11, 1);
      p.drawLine(11, 10, 5, 1);
      break;
    case G::Copy:
      Page(p, 1, 1, 8, 10);
      Page(p, 6, 4, 8, 10);
      // Drawn second, the front page hides the corner of the one behind it.
      break;
    case G::Paste:
      p.setBrush(QColor(200, 150, 80));
      p.drawRect(2, 2, 10, 12);
      Page(p, 7, 6, 7, 8);
      break;
    case G::Undo: Arrow(p, true); break;
    case G::Redo: Arrow(p, false); break;
    case G::Bold: Letter(p, QStringLiteral("B"), true, false, false); break;
    case G::Italic: Letter(p, QStringLiteral("I"), false, true, false); break;
    case G::Underline: Letter(p, QStringLiteral("U"), false, false, true); break;
    case G::Color:
      Letter(p, QStringLiteral("A"), true, false, false);
      p.fillRect(2, 13, 12, 3, Qt::red);
      break;
    case G::Left: TextLines(p, Qt::AlignLeft); break;
    case G::Center: TextLines(p, Qt::AlignHCenter); break;
    case G::Right: TextLines(p, Qt::AlignRight); break;
    case G::Justify: TextLines(p, Qt::AlignJustify); break;
    case G::Bullet:
      for (int i = 0; i < 3; ++i) {
        p.fillRect(2, 3 + i * 4, 2, 2, Qt::black);
        p.drawLine(6, 3 + i * 4, 13, 3 + i * 4);
      }
      break;
    case G::Highlight:
      // The yellow goes down first; drawn after the letters it would cover them.
      p.fillRect(1, 3, 14, 10, Qt::yellow);
      Letter(p, QStringLiteral("ab"), false, false, false);
      break;
  }
  return image;
}
