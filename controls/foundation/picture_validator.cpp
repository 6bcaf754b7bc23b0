// The picture matcher: a backtracking walk of the picture (position I) and the
// text (position J), both 1-based as the grammar is usually described. Each
// grammar routine below carries the rule it implements.
//
// Invariants:
//  1. Consume is the only writer of the text apart from auto-fill: a matched
//     character is replaced by what the picture stores (case, literal).
//  2. A failing alternative restores I and J to the start of the alternative;
//     the text keeps the conversions that alternative made.
//  3. A picture that passes SyntaxOk nests groups and repetitions at most
//     kMaxNesting deep (the matcher recurses once per level) and repeats at
//     most kMaxRepetitions times.
#include "controls/foundation/picture_validator.h"

#include "controls/foundation/string_routines.h"

#include <algorithm>
#include <vector>

namespace {

// Far beyond any mask a form gives its fields.
constexpr int kMaxNesting = 32;
constexpr int kMaxRepetitions = 0xFFFF;

bool IsPictureLetter(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c.unicode() >= 0x80;
}

// Characters auto-fill never copies into the text.
bool IsSpecial(QChar c) {
  static const QString special = QStringLiteral("!#&*,?@[]{}~");
  return c.isNull() || special.contains(c);
}

bool IsIncomplete(TdcPictureResult r) { return r == picIncomplete || r == picIncompleteNoFill; }
bool IsComplete(TdcPictureResult r) { return r == picComplete || r == picAmbiguous; }

// True when groups and repetitions nest at most kMaxNesting deep and every
// repetition count is at most kMaxRepetitions. Within a group, the level is
// the group's own plus the '*' waiting for their element.
bool WithinLimits(const QString& p) {
  std::vector<int> groupLevels;  // the level inside each open group
  int level = 0;
  int deepest = 0;
  const auto base = [&] { return groupLevels.empty() ? 0 : groupLevels.back(); };
  for (qsizetype k = 0; k < p.size(); ++k) {
    switch (p[k].unicode()) {
      case u'*': {
        int count = 0;
        while (k + 1 < p.size() && p[k + 1] >= u'0' && p[k + 1] <= u'9') {
          count = count * 10 + (p[++k].unicode() - u'0');
          if (count > kMaxRepetitions) return false;
        }
        deepest = std::max(deepest, ++level);
        break;
      }
      case u'[':
      case u'{':
        deepest = std::max(deepest, ++level);
        groupLevels.push_back(level);
        break;
      case u']':
      case u'}':
        if (!groupLevels.empty()) groupLevels.pop_back();
        level = base();
        break;
      case u';':
        ++k;
        level = base();
        break;
      default:
        level = base();
        break;
    }
  }
  return deepest <= kMaxNesting;
}

// syntax: not empty, no trailing unescaped ';' or '*', balanced [] and {},
// within the limits of nesting and repetition.
bool SyntaxOk(const QString& p) {
  if (p.isEmpty() || p.back() == u';') return false;
  if (p.back() == u'*' && (p.size() < 2 || p[p.size() - 2] != u';')) return false;
  int brackets = 0;
  int braces = 0;
  for (qsizetype k = 0; k < p.size(); ++k) {
    switch (p[k].unicode()) {
      case u';': ++k; break;
      case u'[': ++brackets; break;
      case u']': --brackets; break;
      case u'{': ++braces; break;
      case u'}': --braces; break;
      default: break;
    }
  }
  return brackets == 0 && braces == 0 && WithinLimits(p);
}

class PictureMatcher {
public:
  PictureMatcher(const QString& picture, QString& text) : p_(picture), t_(text) {}

  TdcPictureResult Match(bool autoFill);

private:
  QChar Pic(int k) const { return k >= 1 && k <= p_.size() ? p_[k - 1] : QChar(); }
  int PictureEnd() const { return static_cast<int>(p_.size()) + 1; }
  void Consume(QChar c) {
    t_[j_ - 1] = c;
    ++i_;
    ++j_;
  }

  void SkipElement(int& k, int end) const;
  bool SkipToComma(int end);
  bool GroupIsSkippable(int start, int close) const;
  TdcPictureResult CheckComplete(TdcPictureResult r, int k, int end) const;
  TdcPictureResult Process(int end);
  TdcPictureResult Scan(int end, bool& trailingBlankUsed);
  TdcPictureResult Iteration(int end);
  TdcPictureResult Group(int end);
  TdcPictureResult MatchLiteral(bool& trailingBlankUsed);

  const QString& p_;
  QString& t_;
  int i_ = 1;
  int j_ = 1;
};

// element: char | ';' char | '[' picture ']' | '{' picture '}' | '*' [digits] element
void PictureMatcher::SkipElement(int& k, int end) const {
  int brackets = 0;
  int braces = 0;
  do {
    if (k >= end) return;
    switch (Pic(k).unicode()) {
      case u'[': ++brackets; break;
      case u']': --brackets; break;
      case u'{': ++braces; break;
      case u'}': --braces; break;
      case u';': ++k; break;
      case u'*':
        ++k;
        while (k < end && IsAsciiDigit(Pic(k))) ++k;
        SkipElement(k, end);
        continue;
      default: break;
    }
    ++k;
  } while (brackets != 0 || braces != 0);
}

// alternatives: alternative { ',' alternative }
bool PictureMatcher::SkipToComma(int end) {
  do {
    SkipElement(i_, end);
  } while (i_ < end && Pic(i_) != u',');
  if (i_ < end && Pic(i_) == u',') ++i_;
  return i_ < end;
}

// A '{...}' group may be left out when one of its alternatives may.
bool PictureMatcher::GroupIsSkippable(int start, int close) const {
  for (int alternative = start;;) {
    int altEnd = alternative;
    while (altEnd < close && Pic(altEnd) != u',') SkipElement(altEnd, close);
    if (CheckComplete(picIncomplete, alternative, altEnd) == picAmbiguous) return true;
    if (altEnd >= close) return false;
    alternative = altEnd + 1;
  }
}

// The text ran out at picture position k: complete (ambiguous) when the rest
// of this alternative holds only parts that may be left out.
TdcPictureResult PictureMatcher::CheckComplete(TdcPictureResult r, int k, int end) const {
  if (!IsIncomplete(r)) return r;
  while (k < end) {
    switch (Pic(k).unicode()) {
      case u'*':
        if (!IsAsciiDigit(Pic(k + 1))) {
          ++k;
          SkipElement(k, end);
        } else if (Pic(k + 2) == u'[' && k + 2 < end) {
          k += 2;
          SkipElement(k, end);
        } else {
          return r;
        }
        break;
      case u'[':
        SkipElement(k, end);
        break;
      case u',':
        k = end;
        break;
      case u'{': {
        int after = k;
        SkipElement(after, end);
        if (!GroupIsSkippable(k + 1, after - 1)) return r;
        k = after;
        break;
      }
      default:
        return r;
    }
  }
  return picAmbiguous;
}

// picture: alternatives, tried in order; an incomplete one is kept unless a
// later one gets further into the text.
TdcPictureResult PictureMatcher::Process(int end) {
  int startI = i_;
  const int startJ = j_;
  bool incompleteSeen = false;
  int incompleteI = 0;
  int incompleteJ = 0;
  bool trailingBlankUsed = false;
  for (;;) {
    TdcPictureResult r = Scan(end, trailingBlankUsed);
    if (IsComplete(r) && incompleteSeen && j_ < incompleteJ) {
      r = picIncomplete;
      j_ = incompleteJ;
    }
    if (r != picError && r != picIncomplete)
      return r == picComplete && incompleteSeen ? picAmbiguous : r;
    if (!incompleteSeen && r == picIncomplete) {
      incompleteSeen = true;
      incompleteI = i_;
      incompleteJ = j_;
    }
    i_ = startI;
    j_ = startJ;
    if (!SkipToComma(end)) {
      if (!incompleteSeen) return r;
      i_ = incompleteI;
      j_ = incompleteJ;
      return picIncomplete;
    }
    startI = i_;
  }
}

// alternative: { element }
TdcPictureResult PictureMatcher::Scan(int end, bool& trailingBlankUsed) {
  TdcPictureResult r = picEmpty;
  while (i_ < end && Pic(i_) != u',') {
    if (j_ > t_.size()) return CheckComplete(r, i_, end);
    const QChar c = t_[j_ - 1];
    switch (Pic(i_).unicode()) {
      case u'#':
        if (!IsAsciiDigit(c)) return picError;
        Consume(c);
        break;
      case u'?':
        if (!IsPictureLetter(c)) return picError;
        Consume(c);
        break;
      case u'&':
        if (!IsPictureLetter(c)) return picError;
        Consume(c.toUpper());
        break;
      case u'~':
        if (!IsPictureLetter(c)) return picError;
        Consume(c.toLower());
        break;
      case u'!':
        Consume(c.toUpper());
        break;
      case u'@':
        Consume(c);
        break;
      case u'*':
        r = Iteration(end);
        if (!IsComplete(r)) return r;
        break;
      case u'[':
        r = Group(end);
        if (IsIncomplete(r)) return r;
        if (r == picError) r = picAmbiguous;
        break;
      case u'{':
        r = Group(end);
        if (!IsComplete(r)) return r;
        break;
      default:
        if (MatchLiteral(trailingBlankUsed) == picError) return picError;
        break;
    }
    r = r == picAmbiguous ? picIncompleteNoFill : picIncomplete;
  }
  return r == picIncompleteNoFill ? picAmbiguous : picComplete;
}

// literal: char | ';' char -- compared without ASCII case; a blank typed as
// the last character stands for the literal (once per level).
TdcPictureResult PictureMatcher::MatchLiteral(bool& trailingBlankUsed) {
  if (Pic(i_) == u';') ++i_;
  const QChar literal = Pic(i_);
  const QChar c = t_[j_ - 1];
  const bool lastBlank = c == u' ' && j_ == t_.size();
  if (AsciiUpper(literal) != AsciiUpper(c)) {
    if (!lastBlank || trailingBlankUsed) return picError;
  } else if (lastBlank) {
    trailingBlankUsed = true;
  }
  Consume(literal);
  return picComplete;
}

// '*' [digits] element: exactly n repetitions, or any number without digits.
TdcPictureResult PictureMatcher::Iteration(int end) {
  ++i_;
  int count = 0;
  while (IsAsciiDigit(Pic(i_))) {
    count = count * 10 + (Pic(i_).unicode() - u'0');
    ++i_;
  }
  if (i_ > end) return picSyntax;
  int elementEnd = i_;
  SkipElement(elementEnd, end);
  const int elementStart = i_;
  TdcPictureResult r = picError;
  if (count > 0) {
    for (int round = 0; round < count; ++round) {
      i_ = elementStart;
      const int before = j_;
      r = Process(elementEnd);
      // A round that takes no text leaves every later round the same.
      if (IsComplete(r) && j_ == before) break;
      if (IsComplete(r)) continue;
      if (r == picEmpty) return Pic(i_) == u'[' ? picComplete : picIncomplete;
      return r;
    }
  } else {
    bool advanced = false;
    do {
      i_ = elementStart;
      const int before = j_;
      r = Process(elementEnd);
      advanced = j_ > before;
    } while (advanced && IsComplete(r));
    if (r == picEmpty || r == picError) r = picAmbiguous;
  }
  i_ = elementEnd;
  return r;
}

// '[' picture ']' | '{' picture '}'
TdcPictureResult PictureMatcher::Group(int end) {
  int groupEnd = i_;
  SkipElement(groupEnd, end);
  ++i_;
  const TdcPictureResult r = Process(groupEnd - 1);
  if (!IsIncomplete(r)) i_ = groupEnd;
  return r;
}

TdcPictureResult PictureMatcher::Match(bool autoFill) {
  const QString entry = t_;
  TdcPictureResult r = Process(PictureEnd());
  if (r != picError && r != picSyntax && j_ <= t_.size()) r = picError;
  if (r == picIncomplete && autoFill) {
    bool appended = false;
    while (i_ < PictureEnd() && !IsSpecial(Pic(i_))) {
      if (Pic(i_) == u';') ++i_;
      t_ += Pic(i_);
      ++i_;
      appended = true;
    }
    i_ = 1;
    j_ = 1;
    if (appended) {
      r = Process(PictureEnd());
      if (r == picError) {
        t_ = entry;
        r = picIncomplete;
      }
    }
  }
  if (r == picAmbiguous) return picComplete;
  if (r == picIncompleteNoFill) return picIncomplete;
  return r;
}

}  // namespace

TdcPictureValidator::TdcPictureValidator(const QString& picture, bool autoFill)
    : picture_(picture), status_(SyntaxOk(picture) ? 0 : 1), options_(autoFill ? 5 : 4) {}

bool TdcPictureValidator::IsValidInput(QString& text, bool suppressFill) {
  if (picture_.isEmpty()) return true;
  return Picture(text, (options_ & 1) && !suppressFill) != picError;
}

bool TdcPictureValidator::IsValid(const QString& text) {
  if (picture_.isEmpty()) return true;
  QString copy = text;
  const TdcPictureResult r = Picture(copy, false);
  return r == picComplete || r == picEmpty;
}

TdcPictureResult TdcPictureValidator::Picture(QString& text, bool autoFill) {
  if (!SyntaxOk(picture_)) return picSyntax;
  if (text.isEmpty()) return picEmpty;
  return PictureMatcher(picture_, text).Match(autoFill);
}
