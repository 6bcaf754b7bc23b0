// RTF tokenizer: one pass over the bytes, no allocation beyond the token's
// own bytes. Line ends between tokens carry no meaning and are skipped.
#include "controls/foundation/rtf_tokenizer.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstddef>
#include <iterator>

namespace {

// The cast matters: std::isalpha and std::isdigit are undefined for negative values, which a plain
// char holding a byte above 0x7F may have.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Gives -1 for anything but a hex digit, so the caller can test the sign before it combines two
// digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A token left at its default kind is End, so further calls at the end of the input keep returning
// End. Line ends are skipped here and also stop ReadText, so one run of text broken over two lines
// arrives as two Text tokens.
RtfToken RtfTokenizer::Next() {
  while (pos_ < in_.size() && (in_[pos_] == '\r' || in_[pos_] == '\n')) ++pos_;
  const qsizetype start = pos_;
  RtfToken token;
  token.offset = start;
  if (pos_ >= in_.size()) return token;
  switch (in_[pos_]) {
    case '{':
      ++pos_;
      token.kind = RtfToken::GroupStart;
      return token;
    case '}':
      ++pos_;
      token.kind = RtfToken::GroupEnd;
      return token;
    case '\\':
      ++pos_;
      // pos_ is already past the backslash, while start still names it: the token's offset has to
      // include the backslash.
      return ReadControl(start);
    default:
      return ReadText(start);
  }
}

// Next calls this only on a byte that is none of the stopping ones, so the run holds at least one
// byte and the reading always moves on.
RtfToken RtfTokenizer::ReadText(qsizetype start) {
  while (pos_ < in_.size()) {
    const char c = in_[pos_];
    if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n') break;
    ++pos_;
  }
  RtfToken token;
  token.kind = RtfToken::Text;
  token.offset = start;
  token.word = in_.mid(start, pos_ - start);
  return token;
}

RtfToken RtfTokenizer::ReadControl(qsizetype start) {
  RtfToken token;
  token.offset = start;
  if (pos_ >= in_.size()) return token;  // a lone backslash ends the input
  const char c = in_[pos_];
  if (IsLetter(c)) return ReadWord(start);
  ++pos_;
  if (c == '\'') {
    const int high = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
    const int low = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
    // Only the quote has been consumed here, so the bytes after it are read again: "\'4g" gives
    // the symbol and then the text "4g".
    if (high < 0 || low < 0) {  // a broken "\'" reads as a symbol nobody knows
      token.kind = RtfToken::ControlSymbol;
      token.symbol = '\'';
      return token;
    }
    pos_ += 2;
    token.kind = RtfToken::HexByte;
    // "\'e9" gives 14 * 16 + 9 = 233, the byte 0xE9. It is kept raw; decoding it needs a code
    // page, which the tokenizer does not know.
    token.symbol = static_cast<char>(high * 16 + low);
    return token;
  }
  token.kind = RtfToken::ControlSymbol;
  // Both line ends give the same symbol. For a backslash before "\r\n" the "\r" makes the symbol
  // and Next skips the "\n", so the pair counts once.
  token.symbol = (c == '\r' || c == '\n') ? '\n' : c;
  return token;
}

RtfToken RtfTokenizer::ReadWord(qsizetype start) {
  const qsizetype nameStart = pos_;
  while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
  RtfToken token;
  token.kind = RtfToken::ControlWord;
  token.offset = start;
  // A longer name is cut, but pos_ has passed all its letters, so the rest of it does not turn up
  // as text.
  token.word = in_.mid(nameStart, qMin<qsizetype>(pos_ - nameStart, kMaxWordLength));
  // A hyphen belongs to the word only when a digit follows: "\li-360" has the parameter -360,
  // while "\par-x" leaves "-x" as text.
  const bool negative = pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
                        IsDigit(in_[pos_ + 1]);
  if (negative) ++pos_;
  long long value = 0;
  while (pos_ < in_.size() && IsDigit(in_[pos_])) {
    token.hasParameter = true;
    // Clamped at every digit, not at the end: value never exceeds INT_MAX before it is multiplied,
    // so the long long cannot overflow however many digits follow. Negating it afterwards still
    // fits an int.
    value = qMin<long long>(value * 10 + (in_[pos_] - '0'), INT_MAX);
    ++pos_;
  }
  token.parameter = static_cast<int>(negative ? -value : value);
  if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiting blank
  if (RtfWordIs(token.word, "bin")) {
    // A missing or negative count takes no bytes, and one that is too large takes what is left.
    // The data is lifted out whole, so braces and backslashes in it are never read as tokens.
    const qsizetype length = qBound<qsizetype>(0, qsizetype(token.parameter), in_.size() - pos_);
    token.kind = RtfToken::Binary;
    token.word = in_.mid(pos_, length);
    pos_ += length;
  }
  return token;
}

// Depth starts at 1 for the group already opened. Going through Next instead of counting braces
// keeps "\{", "\}" and braces inside "\bin" data from changing the depth.
bool RtfTokenizer::SkipGroup() {
  for (long depth = 1; depth > 0;) {
    const RtfToken token = Next();
    if (token.kind == RtfToken::End) return false;
    if (token.kind == RtfToken::GroupStart) ++depth;
    if (token.kind == RtfToken::GroupEnd) --depth;
  }
  return true;
}

char16_t RtfSymbolCharacter(QByteArrayView word) {
  struct Symbol {
    QByteArrayView word;
    char16_t character;
  };
  static const Symbol symbols[] = {
      {"line", u'\u2028'},   {"tab", u'\t'},        {"emdash", u'\u2014'},   {"endash", u'\u2013'},
      {"bullet", u'\u2022'}, {"lquote", u'\u2018'}, {"rquote", u'\u2019'},   {"ldblquote", u'\u201C'},
      {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'}};
  for (const Symbol& s : symbols)
    if (word == s.word) return s.character;
  return 0;
}

RtfDestinationKind RtfDestinationOf(QByteArrayView word) {
  using enum RtfDestinationKind;
  struct Destination {
    QByteArrayView word;
    RtfDestinationKind kind;
  };
  static constexpr Destination destinations[] = {
      {"stylesheet", Skipped}, {"info", Skipped}, {"listtext", Skipped}, {"rsidtbl", Skipped},
      {"generator", Skipped}, {"themedata", Skipped}, {"colorschememapping", Skipped}, {"datastore", Skipped},
      {"latentstyles", Skipped}, {"xmlnstbl", Skipped}, {"header", Skipped}, {"headerl", Skipped},
      {"headerr", Skipped}, {"headerf", Skipped}, {"footer", Skipped}, {"footerl", Skipped},
      {"footerr", Skipped}, {"footerf", Skipped}, {"pntext", Skipped}, {"pntxta", Skipped},
      {"pntxtb", Skipped}, {"filetbl", Skipped}, {"revtbl", Skipped}, {"nonshppict", Skipped},
      {"objdata", Skipped}, {"objclass", Skipped}, {"footnote", Skipped}, {"nonesttables", Skipped},
      {"fonttbl", Read}, {"colortbl", Read}, {"fldrslt", Read}, {"result", Read},
      {"listtable", ReadStarred}, {"listoverridetable", ReadStarred}, {"fldinst", ReadStarred},
      {"pn", ReadStarred}, {"pict", Embedded}, {"object", Embedded}, {"shppict", Frame}};
  // Open addressing over a table of four times as many slotted: a word is
  // mostly answered by one slot.
  constexpr std::size_t kSlots = 4 * std::size(destinations);
  // The length seeds the hash and each byte is mixed in. Filling and lookup must both use this
  // function, or words would be sought in the wrong slots.
  const auto slotOf = [](QByteArrayView w) {
    std::size_t hash = std::size_t(w.size());
    for (const char c : w) hash = hash * 31 + static_cast<unsigned char>(c);
    return hash % kSlots;
  };
  // Built once, on the first call. Each slot holds an index into destinations, or -1 when empty. A
  // word whose slot is taken moves on to the next free one, wrapping at the end.
  static const auto slotted = [&] {
    std::array<signed char, kSlots> filled;
    filled.fill(-1);
    for (std::size_t i = 0; i < std::size(destinations); ++i) {
      std::size_t at = slotOf(destinations[i].word);
      while (filled[at] >= 0) at = (at + 1) % kSlots;
      // The index is stored as a signed char, so destinations can hold at most 128 entries before
      // this type has to grow.
      filled[at] = static_cast<signed char>(i);
    }
    return filled;
  }();
  // An empty slot proves the word absent, because filling would have used it. With three quarters
  // of the slots empty, the loop always meets one.
  for (std::size_t at = slotOf(word); slotted[at] >= 0; at = (at + 1) % kSlots)
    if (destinations[slotted[at]].word == word) return destinations[slotted[at]].kind;
  return None;
}

// After "\*", "\fldinst" and "\shppict" are read on, while "\fonttbl", "\pict" and any unknown
// word have their group skipped. Without the star an unknown word skips nothing.
bool RtfSkipsGroup(RtfDestinationKind kind, bool starred, bool opensGroup) {
  using enum RtfDestinationKind;
  if (kind == Skipped) return true;
  // Of the starred ones only those the reader knows (no picture or object among them).
  if (starred) return kind != ReadStarred && kind != Frame;
  return kind == Embedded && !opensGroup;
}
