// The tokens of RTF bytes: groups, control words with their parameters,
// control symbols, "\'hh" bytes, runs of text and "\bin" data, as the one
// reading of RTF (rtf_reading.h) walks them.
// Bounds hold against hostile bytes: a word is at most kMaxWordLength
// letters, a parameter is clamped to the int range, "\bin" takes no more
// than the bytes that are left.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <cstring>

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

// Whether a control word is the one named. The name's length is known when
// compiling, so most words are told apart by their length alone: the
// reading asks this of every word it reads, for many names.
template <qsizetype N>
bool RtfWordIs(QByteArrayView word, const char (&name)[N]) {
  return word.size() == N - 1 && std::memcmp(word.data(), name, N - 1) == 0;
}

// What a control word is as a destination.
enum class RtfDestinationKind : unsigned char {
  None,
  Skipped,  // text no document shows ("\info", "\header"...)
  Read,  // a destination the reading reads ("\fonttbl", "\fldrslt"...)
  ReadStarred,  // one it reads also after "\*" ("\fldinst", "\pn"...)
  Embedded,  // a picture or object ("\pict", "\object")
  Frame,  // a word processor's picture frame ("\*\shppict"), read as it stands
};

// Found by a hash of the word, as the reading asks it of every control word.
RtfDestinationKind RtfDestinationOf(QByteArrayView word);

// Whether the reading passes over the rest of the group a word of the kind
// stands in: a destination whose text no document shows, a starred one it
// does not know, or a picture or object word that does not open its group.
bool RtfSkipsGroup(RtfDestinationKind kind, bool starred, bool opensGroup);
