// TInterpretator: the script interpreter bound to the report being built:
// names and functions go to the expression parser's hooks, and assignments
// to report variables, the current y, object properties, or new report
// variables, in that order.
#pragma once

#include "report/expression/interpreter.h"

#include <QtCore/QElapsedTimer>

// A running script gives the event loop a turn now and then, so that the
// progress window's Cancel (which sets the running report's Terminated) can
// stop a script that loops without end.
class TInterpretator : public TbrInterpretator {
public:
  TInterpretator();
  void GetValue(const QString& name, Variant& value) override;
  void SetValue(const QString& name, const Variant& value) override;
  bool DoFunction(const QString& name, const QString& first, const QString& second, const QString& third,
                  Variant& result) override;

private:
  bool RunningReportTerminated();

  int jumpsSinceCheck_ = 0;
  QElapsedTimer sinceEventTurn_;
};

// The engine's one interpreter.
TInterpretator& ScriptInterpreter();
