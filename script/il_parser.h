// The first pass of a compile: walks the selected language's grammar over
// the source text and writes the intermediate program, an XML tree in which
// every declaration, statement, expression and name carries its source
// position ("line:column"). The same walk serves every language; it decides
// backtracking, error recording, element wrapping and unit inclusion.
#pragma once

#include "script/grammar.h"
#include "script/tokenizer.h"
#include "script/xml_document.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class TscILParser {
public:
  TscILParser();
  ~TscILParser();
  TscILParser(const TscILParser&) = delete;
  TscILParser& operator=(const TscILParser&) = delete;

  // Grammar nesting deeper than this, or than the stack has room for
  // (stack_guard.h), is a syntax error, never a stack overflow.
  static constexpr int MaxNesting = 3000;

  // Raises Exception "Language '<name>' not found".
  void SelectLanguage(const QString& name);
  const QString& Language() const { return language_; }
  bool DeclarationsRequired = true;  // only ever cleared by a grammar
  QString UnitName;                  // empty for the main program

  // Supplies a unit's source instead of the file of that name.
  std::function<QString(const QString& unitName)> OnGetUnit;

  // Answers true when the intermediate program was built; otherwise
  // ErrorMessage says why, at ErrorPos (in ErrorUnit when a unit failed).
  // A grammar naming a missing rule, an unregistered "#language" and an
  // unreadable unit file raise instead.
  bool BuildILProgram(const QString& source);
  TscXMLItem* ILProgram() const { return program_.Root(); }
  const QString& ErrorMessage() const { return errorMessage_; }
  const QString& ErrorPos() const { return errorPos_; }
  const QString& ErrorUnit() const { return errorUnit_; }

private:
  bool Walk(const TscGrammarElement& e, int depth);
  bool WalkChildren(const TscGrammarElement& e, int depth);
  bool WalkSwitch(const TscGrammarElement& e, int depth);
  bool WalkLoop(const TscGrammarElement& e, int depth);
  bool WalkOptional(const TscGrammarElement& e, int depth);
  QString ReadToken(const TscGrammarElement& e);
  void WriteBracketedReference(const QString& text);
  // Back to a position, dropping the output lines written since.
  void Undo(int position, int lineCount);
  void Wrap(const TscGrammarElement& e, int startPosition, int startLine);
  void IncludeUnits(int startLine);
  QString IncludeUnit(const QString& name);
  void RecordError(const TscGrammarElement& e, int startPosition);
  QString FirstTokenPosition(int startPosition);

  TscGrammar grammar_;
  TscXMLDocument program_;
  QString language_;
  TscParser tokenizer_;
  QStringList usesList_;

  QStringList output_;
  QString errorMessage_;
  QString errorPos_;
  QString errorUnit_;
  bool errorTerm_ = false;
};
