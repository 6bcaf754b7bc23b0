// A language grammar made ready for the walk: the grammar document of the
// registry, read into elements whose attributes are already looked up and
// whose rule references already point at their rules. Each language's grammar
// is read once and shared by every later selection while its registered text
// stays the same.
#pragma once

#include "script/xml_document.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <memory>
#include <vector>

class TscParser;

enum class TscGrammarKind {
  Rule,  // a child of the grammar root: a rule definition
  Char,
  Keyword,
  Ident,
  Number,
  String,
  BrString,
  Eol,
  Sequence,
  Switch,
  OptionalSwitch,
  Loop,
  OptionalLoop,
  Optional,
  Reference,  // any other name: the rule of that name
};

struct TscGrammarElement {
  TscGrammarKind kind = TscGrammarKind::Rule;
  QString name;       // lower case
  QString text;       // the expected token or the loop's separator, lower case
  QString node;       // lower case
  QString add;
  QString addText;
  bool hasAddText = false;
  QString errorMessage;  // "" records no error
  bool term = false;
  bool skipBlanks = true;      // "skip" other than "0" on a character
  bool dropLoopError = false;  // "skip" "1" on a loop
  const TscGrammarElement* rule = nullptr;  // of a reference; nullptr when no rule has the name
  std::vector<TscGrammarElement> children;

  bool IsToken() const { return kind >= TscGrammarKind::Char && kind <= TscGrammarKind::BrString; }
};

class TscGrammar {
public:
  TscGrammar();
  ~TscGrammar();
  TscGrammar(const TscGrammar&) = delete;
  TscGrammar& operator=(const TscGrammar&) = delete;

  // Takes the registered grammar of the language and sets the tokenizer up
  // for it; declarationsRequired is cleared (never set) by "declarevars" "0".
  void Select(const QString& language, TscParser& tokenizer, bool& declarationsRequired);

  // The rule of that name; an empty rule, which matches nothing, when missing.
  const TscGrammarElement& Rule(const QString& name) const;
  // The grammar's type aliases, copied into every intermediate program.
  const TscXMLItem& Types() const;

  // The read grammar of a registered text; shared, never changed once read.
  struct Loaded {
    TscXMLDocument document;
    std::vector<std::unique_ptr<TscGrammarElement>> rules;
    QHash<QString, const TscGrammarElement*> byName;  // lower-case name, first definition
  };

private:
  std::shared_ptr<const Loaded> loaded_;
  TscGrammarElement missingRule_;
  TscXMLItem noTypes_;
};
