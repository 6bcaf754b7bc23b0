// Token reads by character index into one contiguous text. The text carries
// a character of code 0 at both ends, so every look-ahead may read one
// character past the source without a bounds check.
#include "script/tokenizer.h"

#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <algorithm>

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsHexDigit(QChar c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Expects a hex digit. Setting bit 0x20 folds capitals to small letters: 'F' is 0x46, becomes
// 0x66, and gives 5 + 10 = 15.
int HexValue(QChar c) { return IsDigit(c) ? c.unicode() - u'0' : (c.unicode() | 0x20) - u'a' + 10; }

// The printable ASCII characters other than space, digits and letters. The underscore (95) is
// among them although it is a name character by default, so names should be tried before symbols.
bool IsSymbolChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
}

bool IsLineEndChar(QChar c) { return c == u'\n' || c == u'\r'; }

// The largest code that fits one QChar, a single UTF-16 unit.
constexpr int kMaxCharCode = 0xFFFF;

}  // namespace

TscParser::TscParser() { Clear(); }

// Also drops the keywords, so a caller sets its own markers and words after this call. The loaded
// text and the position are not touched.
void TscParser::Clear() {
  CommentLine1 = QStringLiteral("//");
  SetCommentBlock1(QStringLiteral("{,}"));
  SetCommentBlock2(QStringLiteral("(*,*)"));
  StringQuotes = QStringLiteral("'");
  HexSequence = QStringLiteral("$");
  SkipChar.clear();
  SkipEol = true;
  SetIdentChars(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_"));
  keywords_.clear();
}

TscParser::CommentBlock TscParser::SplitBlock(const QString& text) {
  const QStringList parts = text.split(u',');
  // Both halves are needed, otherwise the pair stays empty and LooksAt never matches its opener.
  // An opener without a closer would swallow the rest of the text.
  if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty()) return {};
  return {parts[0], parts[1]};
}

void TscParser::SetCommentBlock1(const QString& openerCommaCloser) { commentBlock1_ = SplitBlock(openerCommaCloser); }

void TscParser::SetCommentBlock2(const QString& openerCommaCloser) { commentBlock2_ = SplitBlock(openerCommaCloser); }

void TscParser::SetIdentChars(const QString& chars) {
  identChars_.reset();
  // Characters from code 256 up are ignored here; the set has one bit for each lower code.
  for (const QChar c : chars)
    if (c.unicode() < 256) identChars_.set(c.unicode());
}

void TscParser::AddKeyword(const QString& word) { keywords_.insert(word.toLower()); }

bool TscParser::IsKeyword(const QString& word) const { return keywords_.contains(word.toLower()); }

void TscParser::SetText(const QString& source) {
  // The added character shifts the source by one: its first character has position 1, its last
  // size_, and size_ + 1 is the closing 0.
  text_ = QChar(0) + source + QChar(0);
  size_ = static_cast<int>(source.size());
  position_ = lastPosition_ = 1;
  // Each entry is the position just before a line's first character, so position minus entry is a
  // column counted from 1. For "ab\ncd" the entries are 0 and 3.
  lineStarts_.assign(1, 0);
  for (int i = 1; i <= size_; ++i)
    if (At(i) == u'\n') lineStarts_.push_back(i);
}

void TscParser::SetPosition(int position) {
  position_ = lastPosition_ = std::clamp(position, 1, size_ + 1);
}

bool TscParser::LooksAt(const QString& marker) const {
  // An empty marker means the feature is off; without this test it would match everywhere.
  return !marker.isEmpty() && QStringView(text_).mid(position_).startsWith(marker);
}

// A comment marker made of name characters ("rem") is a whole word in any
// letter case, so a name that begins with it is no comment.
bool TscParser::LooksAtComment(const QString& marker) const {
  if (marker.isEmpty() || !IsIdentChar(marker[0])) return LooksAt(marker);
  const auto length = marker.size();
  // The comparison comes first: once the whole marker has matched, the character after it is at
  // worst the closing 0. The one before is at worst the opening 0.
  return QStringView(text_).mid(position_, length).compare(marker, Qt::CaseInsensitive) == 0 &&
         !IsIdentChar(At(position_ - 1)) && !IsIdentChar(text_[position_ + length]);
}

// Code 0 counts as blank too, so a loop over blanks must also test position_ <= size_ or it would
// run off the end. With SkipEol off a carriage return stops the skip.
bool TscParser::IsBlank(QChar c) const { return c.unicode() <= 32 && (SkipEol || c != u'\r'); }

// A line comment stops before the line end, so a line that ends in a comment
// still shows its end where line ends are tokens.
void TscParser::SkipLineComment() {
  while (position_ <= size_ && !IsLineEndChar(At(position_))) ++position_;
}

bool TscParser::SkipBlockComment(const CommentBlock& block) {
  if (!LooksAt(block.opener)) return false;
  position_ += static_cast<int>(block.opener.size());
  while (position_ <= size_ && !LooksAt(block.closer)) ++position_;
  // An unterminated comment reaches to the end of the text; the limit keeps the closer's length
  // from carrying the position past the closing 0.
  position_ = std::min(position_ + static_cast<int>(block.closer.size()), size_ + 1);
  return true;
}

void TscParser::SkipBlanks() {
  for (;;) {
    while (position_ <= size_ && IsBlank(At(position_))) ++position_;
    // The mark joins two lines. ReadLineEnd calls SkipBlanks in turn, so blanks and comments
    // between the mark and the line end are passed over as well.
    if (!SkipChar.isEmpty() && At(position_) == SkipChar[0]) {
      ++position_;
      ReadLineEnd();
      continue;
    }
    if (position_ < size_ && (LooksAtComment(CommentLine1) || LooksAtComment(CommentLine2))) {
      SkipLineComment();
      continue;
    }
    if (SkipBlockComment(commentBlock1_) || SkipBlockComment(commentBlock2_)) continue;
    // Marks the start of the next token, which ReadWord uses to cut out its text.
    lastPosition_ = position_;
    return;
  }
}

// A run of line ends counts as one. With SkipEol on, SkipBlanks has already passed them and the
// result is false.
bool TscParser::ReadLineEnd() {
  SkipBlanks();
  if (!IsLineEndChar(At(position_))) return false;
  while (IsLineEndChar(At(position_))) ++position_;
  return true;
}

QString TscParser::ReadWord() {
  SkipBlanks();
  if (!IsIdentChar(At(position_)) || IsDigit(At(position_))) return QString();
  while (IsIdentChar(At(position_))) ++position_;
  return text_.mid(lastPosition_, position_ - lastPosition_);
}

QString TscParser::ReadIdentifier() {
  // A keyword is consumed although an empty string is returned; a caller that wants to read it
  // another way must go back to its start.
  const QString word = ReadWord();
  return IsKeyword(word) ? QString() : word;
}

// Skips no blanks beforehand and takes one character per call, so ":=" needs two calls and a blank
// between the two is noticed.
QString TscParser::ReadSymbol() {
  if (position_ > size_ || !IsSymbolChar(At(position_))) return QString();
  return QString(At(position_++));
}

bool TscParser::ReadDigits(bool hex) {
  const int start = position_;
  while (hex ? IsHexDigit(At(position_)) : IsDigit(At(position_))) ++position_;
  return position_ > start;
}

// integer = hexsequence hexdigit {hexdigit} | digit {digit}
bool TscParser::ReadInteger() {
  if (LooksAt(HexSequence)) {
    position_ += static_cast<int>(HexSequence.size());
    // A hex marker without digits fails with the position already past it; ReadNumber and
    // ReadCharacterPart go back by themselves.
    return ReadDigits(true);
  }
  return ReadDigits(false);
}

// real = integer ["." digit {digit}] [("E" | "e") ["+" | "-"] digit {digit}]
bool TscParser::ReadReal() {
  if (!ReadInteger()) return false;
  if (At(position_) == u'.') {
    ++position_;
    // Fails as a whole, and ReadNumber then reads just the integer: "1..5" gives 1 and leaves
    // "..5" for the range.
    if (!ReadDigits(false)) return false;
  }
  if (At(position_) == u'e' || At(position_) == u'E') {
    const int beforeExponent = position_++;
    if (At(position_) == u'+' || At(position_) == u'-') ++position_;
    // An "e" without digits belongs to the next token: "2end" gives 2 and leaves "end".
    if (!ReadDigits(false)) position_ = beforeExponent;
  }
  return true;
}

QString TscParser::ReadNumber() {
  SkipBlanks();
  const int start = position_;
  if (!ReadReal()) {
    position_ = start;
    if (!ReadInteger()) {
      position_ = start;
      return QString();
    }
  }
  QString number = text_.mid(start, position_ - start);
  // Callers see one hex form whatever the language's marker: with "0x" as the marker, "0x1F"
  // becomes "$1F".
  if (!HexSequence.isEmpty()) number.replace(HexSequence, QStringLiteral("$"));
  return number;
}

// quoted part = quote {character | escape} quote
bool TscParser::ReadQuotedPart(QString& part) {
  const QChar quote = StringQuotes.isEmpty() ? QChar(u'\'') : StringQuotes[0];
  if (At(position_) != quote) return false;
  // Double quotes use backslash escapes. With any other quote a doubled one stands for itself:
  // 'it''s' reads as it's.
  const bool escapes = quote == u'"';
  const int start = position_++;
  QString text;
  for (;;) {
    const QChar c = At(position_);
    // Any control character, a tab included, or the end of the text makes the part fail. The
    // position is restored and the caller's text stays unchanged.
    if (c.unicode() < 32 || position_ > size_) {
      position_ = start;
      return false;
    }
    ++position_;
    if (c == quote) {
      if (escapes || At(position_) != quote) break;
      ++position_;
      text += quote;
    } else if (escapes && c == u'\\') {
      const QChar e = At(position_);
      if (e.unicode() < 32) continue;  // the line end ends the part unterminated
      ++position_;
      if (e == u'n' || e == u'N') {
        text += u'\n';
      } else if (e == u'r' || e == u'R') {
        text += u'\r';
      } else if (e == u'x' || e == u'X') {
        int code = 0;
        int digits = 0;
        // Takes as many hex digits as follow: \x41 gives 4 * 16 + 1 = 65, "A". The loop stops once
        // the code passes the limit, so it cannot overflow, and such a code adds nothing.
        for (; IsHexDigit(At(position_)) && code <= kMaxCharCode; ++digits)
          code = code * 16 + HexValue(At(position_++));
        if (digits > 0 && code <= kMaxCharCode) text += QChar(code);
      } else {
        text += e;
      }
    } else {
      text += c;
    }
  }
  part += text;
  return true;
}

// character part = "#" integer
bool TscParser::ReadCharacterPart(QString& part) {
  if (At(position_) != u'#') return false;
  const int start = position_++;
  const int digits = position_;
  bool read = ReadInteger();
  QString number = text_.mid(digits, position_ - digits);
  // Brings the language's hex marker to "$", so #65 and #$41 both give "A" under the default
  // marker.
  if (number.startsWith(HexSequence) && !HexSequence.isEmpty()) number = u'$' + number.mid(HexSequence.size());
  bool ok = false;
  const qlonglong code = number.startsWith(u'$') ? number.mid(1).toLongLong(&ok, 16) : number.toLongLong(&ok);
  if (!read || !ok || code > kMaxCharCode) {
    position_ = start;
    return false;
  }
  part += QChar(static_cast<char16_t>(code));
  return true;
}

QString TscParser::ReadString() {
  SkipBlanks();
  QString text;
  bool any = false;
  while (ReadQuotedPart(text) || ReadCharacterPart(text)) any = true;
  // The result is wrapped in single quotes whatever the source used, and quotes inside are not
  // doubled. An empty literal thus gives two quotes, while an empty result means no string was
  // found.
  return any ? u'\'' + text + u'\'' : QString();
}

// Starts just after an opening "<" and, on success, leaves the position on the matching ">". From
// "a<b>>" it returns "a<b>". Brackets inside quotes do not count, and a line end before the match
// makes it fail.
QString TscParser::ReadBracketedText() {
  const int start = position_;
  int depth = 1;
  bool inDouble = false;
  bool inSingle = false;
  for (int p = start; p <= size_; ++p) {
    const QChar c = At(p);
    if (IsLineEndChar(c)) break;
    if (c == u'"' && !inSingle) inDouble = !inDouble;
    else if (c == u'\'' && !inDouble) inSingle = !inSingle;
    else if (!inDouble && !inSingle && c == u'<') ++depth;
    else if (!inDouble && !inSingle && c == u'>' && --depth == 0) {
      position_ = p;
      return text_.mid(start, p - start);
    }
  }
  position_ = start;
  return QString();
}

QString TscParser::PositionText(int position) const {
  const auto next = std::lower_bound(lineStarts_.begin(), lineStarts_.end(), position);
  const auto line = static_cast<int>(next - lineStarts_.begin());  // entries before position
  return QString::number(line) + u':' + QString::number(position - lineStarts_[static_cast<std::size_t>(line - 1)]);
}
