// Line layout behind TCanvas::DrawText: prefix characters, line breaks,
// word wrapping (CJK text breaks between characters), tab expansion and end
// ellipses, measured with the font the text will be drawn in.
#pragma once

#include <QtCore/QString>
#include <vector>

class QFontMetrics;

struct TTextLine {
  QString text;
  std::vector<int> underlined;  // indexes into text of '&'-marked characters
  int width = 0;
};

// Splits text into the lines DrawText shows for flags (DT_*), none wider than
// maxWidth where a break is allowed.
std::vector<TTextLine> LayoutTextLines(const QString& text, int maxWidth, unsigned flags,
                                       const QFontMetrics& metrics);
// Width of one line, tabs expanded when flags hold DT_EXPANDTABS.
int TextLineWidth(const QString& line, unsigned flags, const QFontMetrics& metrics);
// The x offset of character index within line (tabs expanded as above).
int TextLineOffset(const QString& line, int index, unsigned flags, const QFontMetrics& metrics);
// The tab-free pieces of a line with their x offsets.
struct TTextSegment {
  int x;
  QString text;
};
std::vector<TTextSegment> TextLineSegments(const QString& line, unsigned flags,
                                           const QFontMetrics& metrics);

// Justified lines widen their blanks (the ordinary and the no-break space):
// each blank gets an equal share of the extra pixels and the first
// (extra mod blanks) of them one pixel more.
inline bool IsJustifyBlank(QChar c) { return c == u' ' || c == QChar(0xA0); }
inline int JustifyShare(int extra, int blanks, int index) {
  return extra / blanks + (index < extra % blanks ? 1 : 0);
}
