// The tokens of RTF bytes: groups, control words with their parameters,
// control symbols, "\'hh" bytes, runs of text and "\bin" data, as the one
// reading of RTF (rtf_reading.h) walks them.
// Bounds hold against hostile bytes: a word is at most kMaxWordLength
// letters, a parameter is clamped to the int range, "\bin" takes no more
// than the bytes that are left.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

struct RtfToken {
  enum Kind { GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, Text, Binary, End };
  Kind kind = End;
  QByteArray word;  // the control word's name, or the bytes of Text and Binary
  int parameter = 0;
  bool hasParameter = false;
  char symbol = 0;  // ControlSymbol's character, HexByte's value
  qsizetype offset = 0;  // where the token starts in the input
};

class RtfTokenizer {
public:
  static constexpr int kMaxWordLength = 32;

  explicit RtfTokenizer(const QByteArray& input) : in_(input) {}

  RtfToken Next();
  // Consumes tokens up to and including the end of the group whose start was
  // the last token read; returns false when the input ends first.
  bool SkipGroup();
  qsizetype Position() const { return pos_; }
  const QByteArray& Input() const { return in_; }

private:
  RtfToken ReadControl(qsizetype start);
  RtfToken ReadWord(qsizetype start);
  RtfToken ReadText(qsizetype start);

  const QByteArray& in_;
  qsizetype pos_ = 0;
};

// The character a control word stands for ("\line" is U+2028, the line
// separator), or 0 when the word stands for none.
char16_t RtfSymbolCharacter(QByteArrayView word);

// Whether the reading passes over the rest of the group a word
// stands in: a destination whose text no document shows, a starred one it
// does not know, or a picture or object word that does not open its group.
bool RtfSkipsGroup(QByteArrayView word, bool starred, bool opensGroup);
