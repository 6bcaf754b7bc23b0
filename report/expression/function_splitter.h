// TbrFunctionSplitter: lists the calls of chosen functions inside an
// expression, inner calls first, also inside variables whose values are
// expressions. The aggregate pre-scan builds on it.
#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

class TStrings;
class TbrVariables;

class TbrFunctionSplitter {
public:
  // Nothing is owned; functionNames compares as that list compares.
  TbrFunctionSplitter(TStrings* functionNames, TStrings* output, TbrVariables* variables);

  // Appends the text of every call found, in the order the calls close.
  void Split(const QString& expression);

private:
  void SplitVariable(const QString& name);

  TStrings* functionNames_;
  TStrings* output_;
  TbrVariables* variables_;
  // Variables being searched: a variable that refers to itself is searched once.
  QSet<QString> expanding_;
};
