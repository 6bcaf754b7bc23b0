// The expression builder as the designer's dialogs reach it: a hook the
// designer window sets when it starts. Without one, a plain line edit asks
// for the text instead.
#pragma once

#include <QtCore/QString>
#include <functional>

// Opens the builder preset with the expression; true, with the edited text
// in it, after OK.
using TbrExpressionBuilder = std::function<bool(QString& expression)>;
TbrExpressionBuilder& ExpressionBuilderHook();

// The builder on the text, or the plain edit; the text changes only on OK.
bool EditExpression(QString& expression);
