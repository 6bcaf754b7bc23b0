/*
 * Keeps one calculator hook and one event hook for the whole program, and finds the delimited
 * expressions in a text. Installing either hook hands back the one before it, so a caller can put
 * that one back later. ExpandDelimited uses neither hook: its caller passes the function that
 * turns an expression into text.
 */
#include "xmlreport/objects/report_calc.h"

#include "platform/rtl/exceptions.h"
#include "xmlreport/common/utilities.h"

namespace {

TxrCalcHook& CalcHook() {
  static TxrCalcHook hook;
  return hook;
}

TxrEventHook& EventHook() {
  static TxrEventHook hook;
  return hook;
}

}  // namespace

TxrCalcHook SetReportCalc(TxrCalcHook hook) {
  TxrCalcHook previous = std::move(CalcHook());
  CalcHook() = std::move(hook);
  return previous;
}

Variant ReportCalc(TxrComponent* object, const QString& expression) {
  if (!CalcHook()) throw Exception(QStringLiteral("No report calculates \"%1\"").arg(expression));
  return CalcHook()(object, expression);
}

TxrEventHook SetReportEvents(TxrEventHook hook) {
  TxrEventHook previous = std::move(EventHook());
  EventHook() = std::move(hook);
  return previous;
}

void ReportEvent(TxrComponent* object, const QString& procedure, std::vector<Variant>& params) {
  if (!procedure.isEmpty() && EventHook()) EventHook()(object, procedure, params);
}

QString ExpandDelimited(const QString& text, const QString& open, const QString& close,
                        const std::function<QString(const QString& expression)>& evaluate) {
  QString result = text;
  qsizetype position = 0;
  while (!open.isEmpty()) {
    const qsizetype start = result.indexOf(open, position);
    if (start < 0) break;
    qsizetype from = start;
    qsizetype stop = start;
    const QString expression = ExtractBracketed(result, open, close, from, stop);
    // An expression that runs to the end of the text has no closing delimiter: "a[b" gives 1 == 3
    // - 1 - 1, while "a[b]" gives 1 against 2.
    const bool unmatched = expression.size() == result.size() - start - open.size();
    if (stop == start || unmatched) break;
    const QString value = evaluate(expression);
    result.replace(start, stop - start + 1, value);
    position = start + value.size();
  }
  return result;
}
