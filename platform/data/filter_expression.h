// The Filter property's little language: comparisons of fields with numbers,
// quoted texts and dates, LIKE patterns, IS NULL, joined by AND, OR, NOT and
// parentheses ("hplbmc='C'", "pysm like 'X%' and not (sl > 10)"). upper(x)
// (or ucase(x)) gives x's case-blind form (case_blind_text.h), as the SQL
// function of that name does, so a filter text can compare without case
// where its data set compares with case ("Upper([mc]) like 'É%'").
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QChar>
#include <QtCore/QString>
#include <functional>
#include <memory>

class TFilterExpression {
public:
  struct Node;

  // Raises EDatabaseError naming the text when it cannot be read.
  explicit TFilterExpression(const QString& text);
  ~TFilterExpression();
  TFilterExpression(const TFilterExpression&) = delete;
  TFilterExpression& operator=(const TFilterExpression&) = delete;

  // Turns field names into column numbers; resolve raises for unknown names.
  void Bind(const std::function<int(const QString& name)>& resolve);

  struct Options {
    // Texts compare in their case-blind forms (case_blind_text.h).
    bool caseInsensitive = false;
    // A quoted text ending in '*' compared with = or <> matches by prefix.
    bool partialCompare = true;
  };
  // True when the record whose column values valueOf gives passes.
  bool Matches(const std::function<Variant(int column)>& valueOf, Options options) const;

private:
  std::unique_ptr<Node> root_;
};

// LIKE with '%' (or '*') for any run of characters and '_' (or '?') for one;
// escape (when given) makes the character after it stand for itself. Letters
// compare exactly: a filter without case passes both texts in their
// case-blind forms (case_blind_text.h), where '_' stands for one character
// of that form ("ß" is "SS" there).
bool MatchesLikePattern(const QString& text, const QString& pattern, QChar escape = QChar());
