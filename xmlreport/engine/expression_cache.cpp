// Expressions compiled one function each into a scope below the report's.
#include "xmlreport/engine/expression_cache.h"

#include "script/items.h"
#include "script/scope.h"
#include "xmlreport/common/resources.h"

TxrExpressionCache::TxrExpressionCache(TscScript* reportScope) : scope_(std::make_unique<TscScript>()) {
  scope_->ParentScope = reportScope;
}

TxrExpressionCache::~TxrExpressionCache() = default;

Variant TxrExpressionCache::EvaluateExpression(const QString& expression, QString& error) {
  error.clear();
  if (TscCustomVariable* function = functions_.value(expression)) return function->GetValue();
  const QString name = QStringLiteral("_f%1").arg(functions_.size());
  scope_->Lines = QStringList{QStringLiteral("function ") + name + QStringLiteral(": Variant; begin Result := ") +
                              expression + QStringLiteral(" end; begin end.")};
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
  functions_.clear();
  scope_->Clear();
}
