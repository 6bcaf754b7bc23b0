#include "report/engine/script_interpreter.h"

#include "report/engine/band.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page_forming.h"
#include "report/engine/report_template.h"
#include "report/expression/variables.h"
#include "report/objects/report_object.h"

TInterpretator::TInterpretator() {
  Stopped = [] {
    const TbrReportTemplate* report = RunState().RunningReport;
    return report && report->Terminated;
  };
}

void TInterpretator::GetValue(const QString& name, Variant& value) {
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
  TbrBand* band = RunState().CurrentBand;
  if (name.compare(u"CURY", Qt::CaseInsensitive) == 0) {
    if (band) band->Run.CurrentY = value.AsInteger();
    return;
  }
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
