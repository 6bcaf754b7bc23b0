/*
 * Fills lines greedily, measuring the text from the line's start up to each character in turn.
 * Where one no longer fits, the line ends at a hyphenation point if one is wanted and fits, else
 * at the last blank, else right before that character. Hyphenation points come from a vowel and
 * consonant pattern applied to the upper-cased word.
 */
#include "report/objects/memo_layout.h"

#include <algorithm>

namespace {

bool IsLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

bool IsRussianVowel(QChar c) { return QStringView(u"АЕЁИОУЫЭЮЯ").contains(c); }
bool IsRussianSign(QChar c) { return c == u'Ъ' || c == u'Ь'; }

// Characters up to and including index, keeping a surrogate pair whole.
int CharEnd(const QString& s, int index) {
  return index + (s[index].isHighSurrogate() && index + 1 < s.size() ? 2 : 1);
}

}  // namespace

// МОЛОКО gives 2 and 4, so it may break as МО-ЛОКО or МОЛО-КО; words under four characters give
// nothing.
std::vector<int> HyphenPositions(const QString& word) {
  const QString w = word.toUpper();
  std::vector<int> points;
  if (w.size() < 4) return points;
  for (int k = 1; k + 2 < w.size(); ++k) {  // a point after the (k+1)-th character, from the second to the third last
    const bool vowel = IsRussianVowel(w[k]);
    if ((vowel && (IsRussianVowel(w[k + 1]) || IsRussianVowel(w[k + 2]))) ||
        (!vowel && !IsRussianVowel(w[k + 1]) && !IsRussianSign(w[k + 1]) && IsRussianVowel(w[k + 2])))
      points.push_back(k + 1);
  }
  return points;
}

QStringList WrapLine(const QString& s, int width, bool wordBreak, const TbrTextMeasure& measure) {
  const bool hasBreaks = std::any_of(s.begin(), s.end(), IsLineBreak);
  if (!hasBreaks && (s.size() <= 1 || measure(s) <= width)) return {s + ParagraphMark};
  QStringList lines;
  int start = 0;
  int brk = 0;  // the last break point: a blank, or the line's start
  int i = 0;
  while (i < s.size()) {
    const QChar c = s[i];
    if (IsLineBreak(c)) {
      lines.append(s.mid(start, i - start) + ParagraphMark);
      int j = i;
      while (j < s.size() - 1 && IsLineBreak(s[j])) ++j;
      if (IsLineBreak(s[j])) return lines;  // the text ended with its line break
      start = brk = i = j;
      continue;
    }
    // A blank never overflows a line, so it still becomes a break point when it lies past the
    // edge.
    if (c != u' ' && measure(s.mid(start, CharEnd(s, i) - start)) > width) {
      bool hyphenated = false;
      if (wordBreak && brk + 1 < s.size()) {
        int wordEnd = brk + 1;
        while (wordEnd < s.size() && !QStringView(u" ,-.").contains(s[wordEnd])) ++wordEnd;
        int hyphenAt = brk;
        for (int p : HyphenPositions(s.mid(brk + 1, wordEnd - brk - 1))) {
          // The hyphen needs room too. Points come in ascending order, so the last one that fits
          // wins.
          if (measure(s.mid(start, brk + p + 1 - start) + u'-') > width) break;
          hyphenAt = brk + p;
          hyphenated = true;
        }
        brk = hyphenAt;
      }
      if (!hyphenated && brk == start) {
        if (i == start) {
          // One character wider than the line stands alone.
          i = CharEnd(s, i);
          if (i == s.size()) break;
        }
        brk = i;
      }
      if (hyphenated) {
        lines.append(s.mid(start, brk + 1 - start) + u'-');
        brk += 1;
      } else if (s[brk] == u' ' && brk > start) {
        lines.append(s.mid(start, brk - start));
        brk += 1;
      } else {
        lines.append(s.mid(start, brk - start));
      }
      // The scan does not go back: the character that did not fit is measured again, now together
      // with the text carried over to the new line.
      start = brk;
      if (i < start) i = start;
      continue;
    }
    if (c == u' ') brk = i;
    i = CharEnd(s, i);
  }
  if (start < s.size()) lines.append(s.mid(start) + ParagraphMark);
  return lines;
}
