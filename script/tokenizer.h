// The script tokenizer: reads one token at a time from a source text at the
// position its caller gives. The grammar walk asks for a symbol, a word or a
// number where the grammar expects one and sets the position back when an
// alternative fails, so reads never raise: a token that is not there is an
// empty answer. Everything that differs between languages at the character
// level is a setting the grammar fills in.
#pragma once

#include "platform/rtl/object.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <bitset>
#include <vector>

class TscParser : public TObject {
public:
  TscParser();

  // Settings; Clear restores the defaults below except CommentLine2.
  QString CommentLine1;  // "//"
  QString CommentLine2;  // none
  void SetCommentBlock1(const QString& openerCommaCloser);  // "{,}"
  void SetCommentBlock2(const QString& openerCommaCloser);  // "(*,*)"
  QString StringQuotes;  // "'"; a double quote turns backslash escapes on
  QString HexSequence;   // "$"
  QString SkipChar;      // the line-continuation character; none
  bool SkipEol = true;   // false: carriage returns end lines and are tokens
  void SetIdentChars(const QString& chars);  // digits, letters and "_"
  void AddKeyword(const QString& word);
  bool IsKeyword(const QString& word) const;
  void Clear();

  void SetText(const QString& source);
  int Size() const { return size_; }
  int Position() const { return position_; }  // 1-based
  void SetPosition(int position);
  int LastPosition() const { return lastPosition_; }  // where the next token begins

  void SkipBlanks();
  bool ReadLineEnd();
  QString ReadWord();
  QString ReadIdentifier();  // a word that is no keyword; a keyword is stepped over
  QString ReadSymbol();      // one punctuation character, blanks not skipped
  QString ReadString();      // answered in single quotes whatever the language's quote
  QString ReadNumber();      // the hexadecimal prefix answered as "$"
  QString ReadBracketedText();  // after "<": the text up to its matching ">"
  QString PositionText() const { return PositionText(position_); }
  QString PositionText(int position) const;  // "line:column"

private:
  struct CommentBlock {
    QString opener;
    QString closer;
  };
  static CommentBlock SplitBlock(const QString& text);

  QChar At(int position) const { return text_[position]; }
  bool LooksAt(const QString& marker) const;
  bool LooksAtComment(const QString& marker) const;
  bool IsBlank(QChar c) const;
  bool IsIdentChar(QChar c) const { return c.unicode() < 256 && identChars_[c.unicode()]; }
  void SkipLineComment();
  bool SkipBlockComment(const CommentBlock& block);
  bool ReadDigits(bool hex);
  bool ReadInteger();
  bool ReadReal();
  bool ReadQuotedPart(QString& part);
  bool ReadCharacterPart(QString& part);

  CommentBlock commentBlock1_;
  CommentBlock commentBlock2_;
  std::bitset<256> identChars_;
  QSet<QString> keywords_;  // lower case

  QString text_;  // a character of code 0 before and after the source, so text_[Position] is valid
  int size_ = 0;
  int position_ = 1;
  int lastPosition_ = 1;
  std::vector<int> lineStarts_;  // 0, then the position of every line feed
};
