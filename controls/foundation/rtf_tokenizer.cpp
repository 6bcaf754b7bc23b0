// RTF tokenizer: one pass over the bytes, no allocation beyond the token's
// own bytes. Line ends between tokens carry no meaning and are skipped.
#include "controls/foundation/rtf_tokenizer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <iterator>

namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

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
      return ReadControl(start);
    default:
      return ReadText(start);
  }
}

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
    if (high < 0 || low < 0) {  // a broken "\'" reads as a symbol nobody knows
      token.kind = RtfToken::ControlSymbol;
      token.symbol = '\'';
      return token;
    }
    pos_ += 2;
    token.kind = RtfToken::HexByte;
    token.symbol = static_cast<char>(high * 16 + low);
    return token;
  }
  token.kind = RtfToken::ControlSymbol;
  token.symbol = (c == '\r' || c == '\n') ? '\n' : c;
  return token;
}

RtfToken RtfTokenizer::ReadWord(qsizetype start) {
  const qsizetype nameStart = pos_;
  while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
  RtfToken token;
  token.kind = RtfToken::ControlWord;
  token.offset = start;
  token.word = in_.mid(nameStart, qMin<qsizetype>(pos_ - nameStart, kMaxWordLength));
  const bool negative = pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
                        IsDigit(in_[pos_ + 1]);
  if (negative) ++pos_;
  long long value = 0;
  while (pos_ < in_.size() && IsDigit(in_[pos_])) {
    token.hasParameter = true;
    value = qMin<long long>(value * 10 + (in_[pos_] - '0'), INT_MAX);
    ++pos_;
  }
  token.parameter = static_cast<int>(negative ? -value : value);
  if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiting blank
  if (token.word == "bin") {
    const qsizetype length = qBound<qsizetype>(0, qsizetype(token.parameter), in_.size() - pos_);
    token.kind = RtfToken::Binary;
    token.word = in_.mid(pos_, length);
    pos_ += length;
  }
  return token;
}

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

bool RtfSkipsGroup(QByteArrayView word, bool starred, bool opensGroup) {
  static const QByteArrayView skipped[] = {
      "stylesheet", "info", "listtext", "rsidtbl", "generator",
      "themedata", "colorschememapping", "datastore", "latentstyles", "xmlnstbl", "header",
      "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "pntext",
      "pntxta", "pntxtb", "filetbl", "revtbl", "nonshppict", "objdata", "objclass", "footnote",
      "nonesttables"};
  if (std::find(std::begin(skipped), std::end(skipped), word) != std::end(skipped)) return true;
  if (starred)  // of the starred ones only those the reader knows (no picture or object among them)
    return !(word == "fldinst" || word == "pn" || word == "shppict" || word == "listtable" ||
             word == "listoverridetable");
  return (word == "pict" || word == "object") && !opensGroup;
}
