// The report's compiled expressions: each distinct expression text becomes
// one function of a scope whose parent is the report's script scope, so an
// expression reads the report's objects and script items, and is compiled
// once until the cache is cleared.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <memory>

class TscCustomVariable;
class TscScript;

class TxrExpressionCache {
public:
  explicit TxrExpressionCache(TscScript* reportScope);
  ~TxrExpressionCache();
  TxrExpressionCache(const TxrExpressionCache&) = delete;
  TxrExpressionCache& operator=(const TxrExpressionCache&) = delete;

  // The expression's value; a text that does not compile gives Null with
  // error set to "Error in expression '<text>': <compiler message>".
  Variant EvaluateExpression(const QString& expression, QString& error);
  void Clear();
  int Count() const { return static_cast<int>(functions_.size()); }

private:
  std::unique_ptr<TscScript> scope_;
  QHash<QString, TscCustomVariable*> functions_;
};
