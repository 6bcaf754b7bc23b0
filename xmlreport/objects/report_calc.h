// The road from printed objects to the report's expression calculator.
// Objects call ReportCalc for every bracketed expression they expand; the
// report root installs its Calc here, and tests install a small evaluator.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <functional>
#include <vector>

class TxrComponent;

using TxrCalcHook = std::function<Variant(TxrComponent* object, const QString& expression)>;

// Installs the calculator (an empty function removes it); returns the previous one.
TxrCalcHook SetReportCalc(TxrCalcHook hook);
// The value of expression for object; without a calculator raises Exception.
Variant ReportCalc(TxrComponent* object, const QString& expression);

// Replaces every delimited expression of text by evaluate(inner text): nested
// delimiters are counted and delimiters inside quotes ignored. The walk goes
// on after each inserted value and ends at the first opening delimiter
// without its closing one.
QString ExpandDelimited(const QString& text, const QString& open, const QString& close,
                        const std::function<QString(const QString& expression)>& evaluate);

// The report's script procedures named by objects' events, run with
// parameters they may change; the report root installs the runner.
using TxrEventHook = std::function<void(TxrComponent* object, const QString& procedure, std::vector<Variant>& params)>;
TxrEventHook SetReportEvents(TxrEventHook hook);
// Runs the procedure when it is named and a runner is installed.
void ReportEvent(TxrComponent* object, const QString& procedure, std::vector<Variant>& params);
