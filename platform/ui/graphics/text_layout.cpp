// Line layout for DrawText. Text is first freed of its '&' prefixes (each
// character remembers whether it is underlined), then cut into paragraphs,
// wrapped greedily at the allowed break positions, and shortened with "..."
// where asked.
#include "platform/ui/graphics/text_layout.h"

#include "platform/ui/graphics/canvas.h"

#include <QtCore/QStringList>
#include <QtGui/QFontMetrics>

namespace {

// Turns a string into measured display lines. MarkedText carries the underline flags beside the
// characters from StripPrefixes through splitting, wrapping and shortening, and LayoutTextLines
// turns them into index lists at the end. Wrapping, shortening and character offsets all measure
// through TextLineWidth, which takes its tab positions from TextLineSegments, so the three agree
// on where a tab ends. No state is kept between calls.
const QString kEllipsis = QStringLiteral("...");

// Text with one underline flag per character.
struct MarkedText {
  QString text;
  // Same length as text: Append grows both by one entry, and Mid cuts the same span from both.
  std::vector<bool> underline;

  int Size() const { return static_cast<int>(text.size()); }
  void Append(QChar c, bool underlined) {
    text.append(c);
    underline.push_back(underlined);
  }
  MarkedText Mid(int start, int count) const {
    MarkedText part;
    part.text = text.mid(start, count);
    // Uses part.Size() instead of count because QString::mid returns fewer characters when count
    // runs past the end, and the flags must stop there too.
    part.underline.assign(underline.begin() + start, underline.begin() + start + part.Size());
    return part;
  }
};

MarkedText StripPrefixes(const QString& text, unsigned flags) {
  MarkedText result;
  if (flags & DT_NOPREFIX) {
    for (QChar c : text) result.Append(c, false);
    return result;
  }
  const bool show = !(flags & DT_HIDEPREFIX);
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) {
      result.Append(text[i], false);
    } else if (i + 1 < text.size()) {
      ++i;
      // The character after the mark is taken literally: "&File" becomes "File" with the F
      // underlined, "a&&b" becomes "a&b" with no underline, and a lone '&' at the end is dropped.
      // DT_HIDEPREFIX still removes the marks but leaves the flags false.
      result.Append(text[i], show && text[i] != QLatin1Char('&'));
    }
  }
  return result;
}

std::vector<MarkedText> SplitParagraphs(const MarkedText& text, unsigned flags) {
  // Starting with one paragraph gives empty text one empty line; "a\n" likewise yields "a" and an
  // empty paragraph.
  std::vector<MarkedText> paragraphs(1);
  for (int i = 0; i < text.Size(); ++i) {
    const QChar c = text.text[i];
    const bool isBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n');
    if (!isBreak) {
      paragraphs.back().Append(c, text.underline[static_cast<std::size_t>(i)]);
      continue;
    }
    if (flags & DT_SINGLELINE) continue;  // shown on one line: breaks vanish
    // A CR LF pair is one break, so "a\r\nb" gives two paragraphs, not three.
    if (c == QLatin1Char('\r') && i + 1 < text.Size() && text.text[i + 1] == QLatin1Char('\n')) ++i;
    paragraphs.emplace_back();
  }
  return paragraphs;
}

bool IsCjk(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) ||
         (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
         (u >= 0xFF00 && u <= 0xFFEF);
}

// Punctuation that may not open a line, and that may not close one.
bool NoBreakBefore(QChar c) {
  return QStringView(u"，。、；：？！）》」』】〕”’…%,.;:?!)]}").contains(c);
}
bool NoBreakAfter(QChar c) { return QStringView(u"（《「『【〔“‘([{").contains(c); }

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// A line may start at position i of text.
bool CanBreakBefore(const QString& text, int i) {
  // Needs i between 1 and the last index, since the characters on both sides are read.
  const QChar prev = text[i - 1];
  const QChar cur = text[i];
  // Refusing a break before a blank keeps blanks at the end of the line they follow, where
  // TrimmedEnd cuts them. A low surrogate belongs to the character before it.
  if (IsBlank(cur) || cur.isLowSurrogate()) return false;
  if (IsBlank(prev)) return true;
  // Two neighbours that are neither CJK nor surrogates belong to one word. One CJK or surrogate
  // neighbour is enough to allow a break, unless the punctuation rules below forbid it.
  if (!IsCjk(prev) && !IsCjk(cur) && !prev.isSurrogate() && !cur.isSurrogate()) return false;
  return !NoBreakBefore(cur) && !NoBreakAfter(prev);
}

int TrimmedEnd(const QString& text, int start, int end) {
  while (end > start && IsBlank(text[end - 1])) --end;
  return end;
}

int SliceWidth(const QString& text, int start, int end, unsigned flags,
               const QFontMetrics& metrics) {
  return TextLineWidth(text.mid(start, end - start), flags, metrics);
}

// The end of the longest run from start that fits maxWidth, at least one character.
int FitCharacters(const QString& text, int start, int maxWidth, unsigned flags,
                  const QFontMetrics& metrics) {
  // The first character is taken unmeasured, so the wrapping loop advances even when maxWidth is
  // smaller than one character.
  int end = start + 1;
  while (end < text.size() && text[end].isLowSurrogate()) ++end;
  for (int next = end + 1; next <= text.size(); ++next) {
    if (next < text.size() && text[next].isLowSurrogate()) continue;
    if (SliceWidth(text, start, next, flags, metrics) > maxWidth) break;
    end = next;
  }
  return end;
}

void WrapParagraph(const MarkedText& paragraph, int maxWidth, unsigned flags,
                   const QFontMetrics& metrics, std::vector<MarkedText>& lines) {
  const QString& text = paragraph.text;
  if (text.isEmpty()) {
    lines.push_back(MarkedText{});
    return;
  }
  int start = 0;
  while (start < text.size()) {
    int fit = -1;
    int firstBreak = -1;
    for (int end = start + 1; end <= text.size(); ++end) {
      // The end of the text counts as a break position too, so firstBreak is set by the time the
      // loop ends.
      if (end < text.size() && !CanBreakBefore(text, end)) continue;
      if (firstBreak < 0) firstBreak = end;
      // Measured without the blanks before the break: a word that fits exactly isn't pushed down
      // by the space after it.
      if (SliceWidth(text, start, TrimmedEnd(text, start, end), flags, metrics) > maxWidth) break;
      fit = end;
    }
    if (fit < 0) {
      // Not even the first word fits. DT_EDITCONTROL cuts it between characters; otherwise the
      // line runs to the first break and is wider than maxWidth.
      fit = (flags & DT_EDITCONTROL) ? FitCharacters(text, start, maxWidth, flags, metrics)
                                     : firstBreak;  // the word overflows the line
    }
    const int end = TrimmedEnd(text, start, fit);
    lines.push_back(paragraph.Mid(start, end - start));
    // The next line starts after the break and its blanks; blanks that open the paragraph are left
    // in place on the first line.
    start = fit;
    while (start < text.size() && IsBlank(text[start])) ++start;
  }
}

MarkedText WithEllipsis(const MarkedText& line, int maxWidth, unsigned flags,
                        const QFontMetrics& metrics) {
  // Drops one character at a time and measures again with the dots attached. At keep 0 the result
  // is the bare "...", even if that is wider than maxWidth.
  int keep = line.Size();
  while (keep > 0 &&
         TextLineWidth(line.text.left(keep) + kEllipsis, flags, metrics) > maxWidth)
    --keep;
  // Cutting between the halves of a surrogate pair would leave a broken character, so the high
  // half goes too.
  if (keep > 0 && line.text[keep - 1].isHighSurrogate()) --keep;
  MarkedText result = line.Mid(0, keep);
  for (QChar c : kEllipsis) result.Append(c, false);
  return result;
}

}  // namespace

std::vector<TTextSegment> TextLineSegments(const QString& line, unsigned flags,
                                           const QFontMetrics& metrics) {
  if (!(flags & DT_EXPANDTABS) || !line.contains(QLatin1Char('\t')))
    return {TTextSegment{0, line}};
  // At least 1, since it is the divisor below.
  const int tabWidth = std::max(1, 8 * metrics.averageCharWidth());
  std::vector<TTextSegment> segments;
  int x = 0;
  const QStringList pieces = line.split(QLatin1Char('\t'));
  for (int i = 0; i < pieces.size(); ++i) {
    // Moves to the next stop strictly to the right: with stops every 64 pixels, both x = 64 and x
    // = 70 go to 128.
    if (i > 0) x = (x / tabWidth + 1) * tabWidth;
    if (!pieces[i].isEmpty()) segments.push_back({x, pieces[i]});
    x += metrics.horizontalAdvance(pieces[i]);
  }
  // A line ending in a tab gets an empty last segment at the stop it reached, so TextLineWidth
  // counts the tab and segments.back() exists.
  if (segments.empty() || pieces.back().isEmpty()) segments.push_back({x, QString()});
  return segments;
}

int TextLineWidth(const QString& line, unsigned flags, const QFontMetrics& metrics) {
  const std::vector<TTextSegment> segments = TextLineSegments(line, flags, metrics);
  const TTextSegment& last = segments.back();
  return last.x + metrics.horizontalAdvance(last.text);
}

int TextLineOffset(const QString& line, int index, unsigned flags, const QFontMetrics& metrics) {
  return TextLineWidth(line.left(index), flags, metrics);
}

std::vector<TTextLine> LayoutTextLines(const QString& text, int maxWidth, unsigned flags,
                                       const QFontMetrics& metrics) {
  std::vector<MarkedText> lines;
  for (const MarkedText& paragraph : SplitParagraphs(StripPrefixes(text, flags), flags)) {
    if ((flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE))
      WrapParagraph(paragraph, maxWidth, flags, metrics, lines);
    else
      lines.push_back(paragraph);
  }
  const bool ellipsis = flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
  std::vector<TTextLine> result;
  for (MarkedText& line : lines) {
    // Runs after wrapping, so it shortens lines that are still too wide, such as an overlong word.
    if (ellipsis && TextLineWidth(line.text, flags, metrics) > maxWidth)
      line = WithEllipsis(line, maxWidth, flags, metrics);
    TTextLine out{line.text, {}, TextLineWidth(line.text, flags, metrics)};
    for (int i = 0; i < line.Size(); ++i)
      if (line.underline[static_cast<std::size_t>(i)]) out.underlined.push_back(i);
    result.push_back(std::move(out));
  }
  return result;
}
