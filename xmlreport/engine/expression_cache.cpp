// Expressions compiled one function each into a scope below the report's.
#include "xmlreport/engine/expression_cache.h"

#include "script/items.h"
#include "script/scope.h"
#include "xmlreport/common/resources.h"

namespace {
// Turns expression texts into compiled script functions and runs them on request.
// EvaluateExpression looks the text up first; a new one has its field references rewritten as Get
// calls, is wrapped in a function and compiled into the private scope. The map holds pointers into
// that scope, so the two are cleared together.
bool IsFieldAliasChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// A data field written alias."field" is no script operand: outside string
// literals each one becomes a call of Get with the reference as its text,
// so it may stand wherever an operand can.
QString FieldReferencesAsCalls(const QString& expression) {
  QString result;
  const qsizetype size = expression.size();
  qsizetype i = 0;
  while (i < size) {
    const QChar c = expression.at(i);
    if (c == u'\'') {
      // A doubled quote needs no case of its own: 'it''s' is copied as two literals that touch.
      const qsizetype close = expression.indexOf(u'\'', i + 1);
      const qsizetype next = close < 0 ? size : close + 1;
      result += expression.mid(i, next - i);
      i = next;
      continue;
    }
    const bool fieldQuote = c == u'.' && i + 1 < size && expression.at(i + 1) == u'"';
    // The alias has already been copied to result, so it is found by walking back there and cut
    // off again: Orders."Total" becomes Get('Orders."Total"').
    qsizetype aliasStart = result.size();
    while (fieldQuote && aliasStart > 0 && IsFieldAliasChar(result.at(aliasStart - 1))) --aliasStart;
    const qsizetype close = fieldQuote ? expression.indexOf(u'"', i + 2) : -1;
    if (aliasStart == result.size() || result.at(aliasStart).isDigit() || close < 0) {
      result += c;
      ++i;
      continue;
    }
    QString reference = result.mid(aliasStart) + expression.mid(i, close + 1 - i);
    result.truncate(aliasStart);
    result += QStringLiteral("Get('") + reference.replace(u'\'', QStringLiteral("''")) + QStringLiteral("')");
    i = close + 1;
  }
  return result;
}
}  // namespace

TxrExpressionCache::TxrExpressionCache(TscScript* reportScope) : scope_(std::make_unique<TscScript>()) {
  scope_->ParentScope = reportScope;
}

TxrExpressionCache::~TxrExpressionCache() = default;

Variant TxrExpressionCache::EvaluateExpression(const QString& expression, QString& error) {
  error.clear();
  if (TscCustomVariable* function = functions_.value(expression)) return function->GetValue();
  // Names follow the map's size, so the first is _f0. A text that fails to compile is not stored:
  // its number is used again and a later call compiles it afresh.
  const QString name = QStringLiteral("_f%1").arg(functions_.size());
  scope_->Lines = QStringList{QStringLiteral("function ") + name + QStringLiteral(": Variant; begin Result := ") +
                              FieldReferencesAsCalls(expression) + QStringLiteral(" end; begin end.")};
  scope_->SyntaxType = QStringLiteral("PascalScript");
  if (!scope_->Compile()) {
    error = GetReportResources().Get(QStringLiteral("clExprError")) + QStringLiteral(" '") + expression +
            QStringLiteral("': ") + scope_->ErrorText();
    return Variant::Null();
  }
  TscCustomVariable* function = scope_->FindLocal(name);
  functions_.insert(expression, function);
  return function->GetValue();
}

void TxrExpressionCache::Clear() {
  // The pointers go first, as they lead to items of the scope cleared next.
  functions_.clear();
  scope_->Clear();
}
