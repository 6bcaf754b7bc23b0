/*
 * Searches an expression for calls of the functions listed by name and adds the text of each one
 * it finds to the output list. Split walks the text and calls itself for brackets and arguments,
 * while SplitVariable hands it a variable's value as a further expression.
 */
#include "report/expression/function_splitter.h"

#include "platform/rtl/string_list.h"
#include "report/expression/scanner.h"
#include "report/expression/variables.h"

TbrFunctionSplitter::TbrFunctionSplitter(TStrings* functionNames, TStrings* output,
                                         TbrVariables* variables)
    : functionNames_(functionNames), output_(output), variables_(variables) {}

void TbrFunctionSplitter::SplitVariable(const QString& name) {
  const QString key = name.toUpper();
  // The name stays in the set only while its value is searched. Two variables that refer to each
  // other therefore end here instead of recursing forever, yet a later mention is searched again.
  if (expanding_.contains(key)) return;
  expanding_.insert(key);
  Split(VarToStr(variables_->GetVariable(name)));
  expanding_.remove(key);
}

// search := { "[" name "]" | word "(" args ")" | word | operator }
void TbrFunctionSplitter::Split(const QString& expression) {
  const QString s = expression.trimmed();
  if (s.startsWith(u'\'')) return;
  int p = 0;
  while (p < s.size()) {
    if (s[p] == u'[') {
      int end;
      QString inner = ScanBrackets(s, p, end);
      if (end == p) return;  // an unmatched "[" ends the search
      if (variables_ && variables_->IndexOf(inner) >= 0) SplitVariable(inner);
      else Split(inner);
      p = end + 1;
      continue;
    }
    const int start = p;
    const QString word = ScanWord(s, p);
    const QChar next = p < s.size() ? s[p] : QChar();
    if (next == u'(') {
      QString first, second, third;
      SplitArguments(s, p, first, second, third);
      Split(first);
      Split(second);
      Split(third);
      // Added after the arguments were searched, so inner calls stand before the call that
      // contains them.
      if (functionNames_->IndexOf(word) >= 0) output_->Add(s.mid(start, p - start).trimmed());
    } else if (!word.isEmpty() && variables_ && variables_->IndexOf(word) >= 0) {
      SplitVariable(word);
    } else if (QStringView(u"\r *+-/<=>),;").contains(next)) {
      ++p;
    } else if (word.isEmpty()) {
      return;
    }
  }
}
