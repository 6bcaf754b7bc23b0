/*
 * Edits an expression through the installed builder, or through a plain input box while the hook
 * is empty.
 */
#include "report/designer/expression_hook.h"

#include "platform/ui/core/dialog_sink.h"
#include "report/engine/strings.h"

namespace {
constexpr int kInsertExpressionHint = 53575;
}

TbrExpressionBuilder& ExpressionBuilderHook() {
  static TbrExpressionBuilder builder;
  return builder;
}

bool EditExpression(QString& expression) {
  if (const TbrExpressionBuilder& builder = ExpressionBuilderHook()) return builder(expression);
  const QString caption = LoadLocalizedString(kInsertExpressionHint);
  // The query works on a copy, so cancelling leaves the caller's text untouched.
  QString edited = expression;
  if (!DialogSink().InputQuery(caption, caption, edited)) return false;
  expression = edited;
  return true;
}
