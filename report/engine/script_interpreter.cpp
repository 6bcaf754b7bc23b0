/*
 * Binds the script interpreter to the running report. Reads and function calls are passed to the
 * expression parser's hooks, while assignments go down a fixed chain of targets in which the first
 * match wins. A stop check installed by the constructor also lets the event loop run during long
 * scripts, so handlers can execute in the middle of a script.
 */
#include "report/engine/script_interpreter.h"

#include "report/engine/band.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page_forming.h"
#include "report/engine/report_template.h"
#include "report/expression/variables.h"
#include "report/objects/report_object.h"
#include "report/objects/view_bounds.h"

#include <QtCore/QCoreApplication>

namespace {

// Jumps between looks at the clock, and the longest a script runs without an event loop turn.
constexpr int JumpsPerClockCheck = 256;
constexpr int EventTurnMilliseconds = 50;

}  // namespace

TInterpretator::TInterpretator() {
  Stopped = [this] { return RunningReportTerminated(); };
}

bool TInterpretator::RunningReportTerminated() {
  if (++jumpsSinceCheck_ >= JumpsPerClockCheck) {
    jumpsSinceCheck_ = 0;
    // The timer is invalid until its first start, so the first check, at the 256th call, always
    // processes events. Later checks do so only when 50 ms have passed since the last turn.
    if (!sinceEventTurn_.isValid() || sinceEventTurn_.elapsed() >= EventTurnMilliseconds) {
      QCoreApplication::processEvents();
      sinceEventTurn_.start();
    }
  }
  // Read after the event turn, so a cancel handled in that turn takes effect in this same call.
  const TbrReportTemplate* report = RunState().RunningReport;
  return report && report->Terminated;
}

void TInterpretator::GetValue(const QString& name, Variant& value) {
  // Without a handler the value keeps what the caller put in it.
  if (ExpressionParser().OnGetValue) ExpressionParser().OnGetValue(name, value);
}

bool TInterpretator::DoFunction(const QString& name, const QString& first, const QString& second,
                                const QString& third, Variant& result) {
  return ExpressionParser().OnFunction && ExpressionParser().OnFunction(name, first, second, third, result);
}

void TInterpretator::SetValue(const QString& name, const Variant& value) {
  TbrVariables& variables = ReportVariables();
  if (variables.IndexOf(name) >= 0) {
    variables.SetVariable(name, value);
    return;
  }
  TbrRunState& state = RunState();
  auto* report = dynamic_cast<TbrReport*>(state.CurrentReport);
  if (report && report->DataDictionary().IsVariable(name)) {
    report->DataDictionary().SetValue(name, value);
    return;
  }
  if (name.compare(u"MODALRESULT", Qt::CaseInsensitive) == 0) {
    // Outside a dialog page the assignment is dropped, and the return below keeps it from creating
    // a variable of that name.
    if (state.CurrentPage && state.CurrentPage->PageType == ptDialog) state.CurrentPage->ModalResult = value.AsInteger();
    return;
  }
  TbrBand* band = state.CurrentBand;
  if (name.compare(u"CURY", Qt::CaseInsensitive) == 0) {
    if (band) {
      // With a page or column request pending, the band is also marked to restore its y.
      if (band->NewPageRequests > 0 || band->NewColumnRequests > 0) band->RestoreY = true;
      band->Run.CurrentY = BoundedCoordinate(value.AsInteger());
    }
    return;
  }
  if (name.compare(u"PROGRESS", Qt::CaseInsensitive) == 0) {
    state.ProgressText = value.AsString();
    QCoreApplication::processEvents();
    return;
  }
  // A name that resolves to no object, or to an object lacking that property, becomes a new report
  // variable.
  const TbrObjectReference reference = ResolveObjectReference(name);
  if (reference.object && reference.object->FindProperty(reference.property))
    reference.object->WriteProperty(reference.property, value);
  else
    variables.SetVariable(name, value);
}

TInterpretator& ScriptInterpreter() {
  static TInterpretator interpreter;
  return interpreter;
}
