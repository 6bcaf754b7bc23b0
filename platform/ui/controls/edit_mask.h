// The edit-mask language ("!99/99/0000;1;_"): which character
// each position accepts, how the edit text (with literals and blank
// characters) turns into the saved text and back, and completeness checks.
// Masked edits, grids and the script library share it.
#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>
#include <vector>

enum TMaskCharType {
  mcNone, mcLiteral, mcIntlLiteral, mcDirective, mcMask, mcMaskOpt, mcFieldSeparator, mcField
};

constexpr QChar DefaultBlank = u'_';
constexpr QChar MaskFieldSeparator = u';';
constexpr QChar MaskNoSave = u'0';

// A parsed edit mask. Positions count characters of the edit text: every
// literal and every mask character is one position; directives (! > < \)
// and the two trailing fields take none.
class TEditMask {
public:
  TEditMask() = default;
  explicit TEditMask(const QString& editMask);

  const QString& EditMask() const { return editMask_; }
  bool IsMasked() const { return !slots_.empty(); }
  // The second field is not "0".
  bool SaveLiterals() const { return saveLiterals_; }
  // The third field's character, '_' by default.
  QChar Blank() const { return blank_; }
  // A '!' anywhere: optional characters show as leading blanks in the text.
  bool Reverse() const { return reverse_; }

  int Length() const { return static_cast<int>(slots_.size()); }
  bool IsLiteral(int pos) const;
  bool IsRequired(int pos) const;
  // The first position at or after pos (before pos) that takes input; -1 when none.
  int NextInputPos(int pos) const;
  int PrevInputPos(int pos) const;
  // ch as it is stored at pos (case directives applied), or a null QChar
  // when pos does not accept it.
  QChar InputChar(int pos, QChar ch) const;

  // Literals in place and blanks everywhere else.
  QString EmptyEditText() const;
  // The input characters of an edit text without the blanks at the unused
  // end (the start for '!'), other blanks as spaces.
  QString StripEditText(const QString& editText) const;
  // The text a program reads: StripEditText, laid back into the mask with
  // spaces when literals are saved.
  QString TextFromEditText(const QString& editText) const;
  // The edit text for a text in the saved form (with literals when they are saved).
  QString EditTextFromText(const QString& text) const;
  // The input characters of value laid into the mask's positions (from the
  // right for '!'); unfilled positions get pad.
  QString Format(const QString& value, QChar pad) const;
  // value holding literals: each run between two literals fills the mask
  // run between the same literals; runs are cut or padded with pad.
  QString PadInputLiterals(const QString& value, QChar pad) const;

  // False, with pos at the first offending position, when a required
  // position holds a blank (or a space, except under 'C'). An empty text passes.
  bool Validate(const QString& editText, int& pos) const;

private:
  struct Slot {
    QChar maskChar;      // the mask character, or the literal shown
    TMaskCharType type;  // mcLiteral, mcIntlLiteral, mcMask or mcMaskOpt
    bool upper = false;
    bool lower = false;
  };
  // The edit text without its literal positions.
  QString InputChars(const QString& editText) const;

  QString editMask_;
  std::vector<Slot> slots_;
  bool saveLiterals_ = true;
  QChar blank_ = DefaultBlank;
  bool reverse_ = false;
};

// The kind of the mask character at offset (0-based) of the whole mask text.
TMaskCharType MaskGetCharType(const QString& editMask, int offset);
bool MaskGetMaskSave(const QString& editMask);
QChar MaskGetMaskBlank(const QString& editMask);
// ':' and '/' become the profile's time and date separators; others stay.
QChar MaskIntlLiteralToChar(QChar literal);
// value shown through the mask with spaces for missing characters, as
// display formats of masked fields read.
QString FormatMaskText(const QString& editMask, const QString& value);
