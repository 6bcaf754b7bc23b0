// The edit-mask language: parsing a mask into positions and converting texts
// between the edit form (literals and blanks) and the saved form.
#include "platform/ui/controls/edit_mask.h"

#include "platform/rtl/locale_profile.h"

#include <QtCore/QStringList>
#include <algorithm>

namespace {

// The TEditMask constructor cuts the mask at its first unescaped ';' and turns the part before it
// into slots, one per position of the edit text. The conversions then walk the slots and never
// read the mask string again. Reading goes through InputChars and StripEditText to
// TextFromEditText; writing goes through EditTextFromText to PadInputLiterals or Format, depending
// on saveLiterals_. Without slots these two return the text unchanged. MaskGetCharType works on
// the raw mask instead, since its offsets count directives too.
constexpr QChar kDirReverse = u'!';
constexpr QChar kDirUpper = u'>';
constexpr QChar kDirLower = u'<';
constexpr QChar kDirLiteral = u'\\';
constexpr QChar kMaskSpace = u'_';  // a literal blank in the mask body

TMaskCharType MaskCharKind(QChar c) {
  switch (c.unicode()) {
    case u'L': case u'A': case u'C': case u'0':
      return mcMask;
    case u'l': case u'a': case u'c': case u'9': case u'#':
      return mcMaskOpt;
    case u':': case u'/':
      return mcIntlLiteral;
    case u'!': case u'>': case u'<': case u'\\':
      return mcDirective;
    case u';':
      return mcFieldSeparator;
    default:
      return mcLiteral;
  }
}

// Index of the first unescaped field separator, or the mask's length.
int MaskBodyEnd(const QString& editMask) {
  // An escaped character is skipped, so it cannot end the body: for "\;0;1" the result is 3, not
  // 1.
  for (int i = 0; i < editMask.size(); ++i) {
    if (editMask[i] == kDirLiteral) ++i;
    else if (editMask[i] == MaskFieldSeparator) return i;
  }
  return static_cast<int>(editMask.size());
}

// Letters are judged by Unicode, digits only as '0' to '9', and 'C' refuses just what sorts below
// the space. The space allowed in optional positions is added by InputChar.
bool CharFits(QChar maskChar, QChar ch) {
  switch (maskChar.unicode()) {
    case u'L': case u'l':
      return ch.isLetter();
    case u'A': case u'a':
      return ch.isLetterOrNumber();
    case u'C': case u'c':
      return ch >= u' ';
    case u'0': case u'9':
      return ch >= u'0' && ch <= u'9';
    case u'#':
      return (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-';
    default:
      return false;
  }
}

}  // namespace

// The constructor stores the result in the slot, so a mask object keeps the separators that were
// set when it was built.
QChar MaskIntlLiteralToChar(QChar literal) {
  if (literal == u':') return FormatSettings().TimeSeparator;
  if (literal == u'/') return FormatSettings().DateSeparator;
  return literal;
}

TMaskCharType MaskGetCharType(const QString& editMask, int offset) {
  if (offset < 0 || offset >= editMask.size()) return mcNone;
  const int bodyEnd = MaskBodyEnd(editMask);
  if (offset == bodyEnd) return mcFieldSeparator;
  if (offset > bodyEnd) return mcField;
  // Escapes pair up from the left, so the walk must start at 0: in "\\0" the second backslash is a
  // literal and the '0' is a mask character again.
  for (int i = 0; i < offset; ++i) {
    if (editMask[i] == kDirLiteral && i + 1 == offset) return mcLiteral;
    if (editMask[i] == kDirLiteral) ++i;
  }
  return MaskCharKind(editMask[offset]);
}

bool MaskGetMaskSave(const QString& editMask) {
  return TEditMask(editMask).SaveLiterals();
}

QChar MaskGetMaskBlank(const QString& editMask) {
  return TEditMask(editMask).Blank();
}

TEditMask::TEditMask(const QString& editMask) : editMask_(editMask) {
  const int bodyEnd = MaskBodyEnd(editMask);
  // Trailing fields: save-literals flag, then the blank character.
  const QStringList fields = editMask.mid(bodyEnd + 1).split(MaskFieldSeparator);
  // An empty field keeps its default: "00;;*" saves literals and has the blank '*'. fields[0]
  // exists even then, because split returns at least one entry.
  if (bodyEnd < editMask.size()) {
    saveLiterals_ = fields[0].isEmpty() || fields[0][0] != MaskNoSave;
    if (fields.size() > 1 && !fields[1].isEmpty()) blank_ = fields[1][0];
  }
  // The case in force during the scan. Each mask character copies it into its slot, so a directive
  // affects only what follows: in ">L<>L" the first letter is raised and the second is left as
  // typed.
  bool upper = false;
  bool lower = false;
  for (int i = 0; i < bodyEnd; ++i) {
    const QChar c = editMask[i];
    // The escaped character is stored as it is: "\_" shows an underscore where a bare '_' shows a
    // space, and "\/" stays a slash whatever the date separator is.
    if (c == kDirLiteral) {
      if (++i < bodyEnd) slots_.push_back({editMask[i], mcLiteral});
      continue;
    }
    const TMaskCharType kind = MaskCharKind(c);
    if (kind == mcDirective) {
      if (c == kDirReverse) reverse_ = true;
      if (c == kDirUpper) {
        // "<>" switches both conversions off.
        const bool afterLower = i > 0 && editMask[i - 1] == kDirLower;
        lower = false;
        upper = !afterLower;
      }
      if (c == kDirLower) {
        upper = false;
        lower = true;
      }
      continue;
    }
    if (kind == mcIntlLiteral) slots_.push_back({MaskIntlLiteralToChar(c), mcIntlLiteral});
    else if (kind == mcLiteral) slots_.push_back({c == kMaskSpace ? QChar(u' ') : c, mcLiteral});
    else slots_.push_back({c, kind, upper, lower});
  }
}

bool TEditMask::IsLiteral(int pos) const {
  return pos >= 0 && pos < Length() &&
         (slots_[pos].type == mcLiteral || slots_[pos].type == mcIntlLiteral);
}

bool TEditMask::IsRequired(int pos) const {
  return pos >= 0 && pos < Length() && slots_[pos].type == mcMask;
}

// pos itself counts here but not in PrevInputPos: with "00-00", NextInputPos(2) is 3 and
// PrevInputPos(3) is 1.
int TEditMask::NextInputPos(int pos) const {
  for (int i = std::max(pos, 0); i < Length(); ++i)
    if (!IsLiteral(i)) return i;
  return -1;
}

int TEditMask::PrevInputPos(int pos) const {
  for (int i = std::min(pos, Length()) - 1; i >= 0; --i)
    if (!IsLiteral(i)) return i;
  return -1;
}

QChar TEditMask::InputChar(int pos, QChar ch) const {
  // IsLiteral is false outside the mask, so the range needs its own test before the slot is read.
  if (pos < 0 || pos >= Length() || IsLiteral(pos)) return {};
  const Slot& slot = slots_[pos];
  const bool fits = CharFits(slot.maskChar, ch) || (slot.type == mcMaskOpt && ch == u' ');
  if (!fits) return {};
  if (slot.upper) return ch.toUpper();
  if (slot.lower) return ch.toLower();
  return ch;
}

QString TEditMask::EmptyEditText() const {
  return Format(QString(), blank_);
}

// The result has one character per input position, even when editText is too short.
QString TEditMask::InputChars(const QString& editText) const {
  QString result;
  for (int i = 0; i < Length(); ++i)
    if (!IsLiteral(i)) result += i < editText.size() ? editText[i] : blank_;
  return result;
}

QString TEditMask::Format(const QString& value, QChar pad) const {
  int inputCount = 0;
  for (int i = 0; i < Length(); ++i)
    if (!IsLiteral(i)) ++inputCount;
  // Right-to-left filling lines the value's end up with the mask's end.
  int next = reverse_ ? static_cast<int>(value.size()) - inputCount : 0;
  QString result;
  for (int i = 0; i < Length(); ++i) {
    if (IsLiteral(i)) {
      result += slots_[i].maskChar;
      continue;
    }
    const int at = next++;
    if (at < 0 || at >= value.size()) {
      result += pad;
      continue;
    }
    const QChar ch = value[at];
    result += slots_[i].upper ? ch.toUpper() : slots_[i].lower ? ch.toLower() : ch;
  }
  return result;
}

QString TEditMask::PadInputLiterals(const QString& value, QChar pad) const {
  QString result;
  int at = 0;
  int i = 0;
  while (i < Length()) {
    if (IsLiteral(i)) {
      const QChar literal = slots_[i].maskChar;
      if (at < value.size() && value[at] == literal) ++at;
      result += literal;
      ++i;
      continue;
    }
    int runEnd = i;
    while (runEnd < Length() && !IsLiteral(runEnd)) ++runEnd;
    // The next literal in value ends the run: "1-2" in "00-00" with pad '_' gives "1_-2_". When
    // that literal is absent, the run takes the whole rest and the later runs are padded.
    qsizetype segmentEnd = runEnd < Length() ? value.indexOf(slots_[runEnd].maskChar, at) : -1;
    if (segmentEnd < 0) segmentEnd = value.size();
    const QString segment = value.mid(at, segmentEnd - at);
    at = static_cast<int>(segmentEnd);
    for (int k = 0; i < runEnd; ++i, ++k) {
      const QChar ch = k < segment.size() ? segment[k] : pad;
      result += slots_[i].upper ? ch.toUpper() : slots_[i].lower ? ch.toLower() : ch;
    }
  }
  return result;
}

QString TEditMask::StripEditText(const QString& editText) const {
  if (!IsMasked()) return editText;
  QString chars = InputChars(editText);
  if (reverse_) {
    qsizetype lead = 0;
    while (lead < chars.size() && chars[lead] == blank_) ++lead;
    chars.remove(0, lead);
  } else {
    while (!chars.isEmpty() && chars.back() == blank_) chars.chop(1);
  }
  // This must follow the trimming, which finds the unused end by blank_. "1_-2_" ends as "1 2".
  chars.replace(blank_, u' ');
  return chars;
}

QString TEditMask::TextFromEditText(const QString& editText) const {
  if (!IsMasked()) return editText;
  const QString chars = StripEditText(editText);
  return saveLiterals_ ? Format(chars, u' ') : chars;
}

QString TEditMask::EditTextFromText(const QString& text) const {
  if (!IsMasked()) return text;
  return saveLiterals_ ? PadInputLiterals(text, blank_) : Format(text, blank_);
}

// pos is written only on failure: "1_-__" under "00-99" sets it to 1. Positions past the end of
// editText count as blank.
bool TEditMask::Validate(const QString& editText, int& pos) const {
  if (editText.isEmpty()) return true;
  for (int i = 0; i < Length(); ++i) {
    if (!IsRequired(i)) continue;
    const QChar ch = i < editText.size() ? editText[i] : blank_;
    if (ch == blank_ || (ch == u' ' && slots_[i].maskChar != u'C')) {
      pos = i;
      return false;
    }
  }
  return true;
}

QString FormatMaskText(const QString& editMask, const QString& value) {
  const TEditMask mask(editMask);
  if (!mask.IsMasked()) return value;
  // The same layout as EditTextFromText, but padded with spaces instead of the mask's blank.
  return mask.SaveLiterals() ? mask.PadInputLiterals(value, u' ') : mask.Format(value, u' ');
}
