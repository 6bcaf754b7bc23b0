// What the script fuzz targets share: the fuzzed text is compiled in a
// language and, when it compiles, run within the engine's run budget, so
// that a loop without end stops like any other faulty script. A failed
// compile must leave an error message and no items; errors of the script
// (an Exception) are answers, anything else is a fault.
#pragma once

#include "fuzz_support.h"

#include "script/scope.h"

#include <QtCore/QString>

inline void CompileAndRun(TscScript& script, const QString& language, const QString& source) {
  // Well below the fuzzer's timeout: a run that ends by its budget is an answer.
  TscScript::SetRunBudget(200);
  script.Clear();
  script.SyntaxType = language;
  script.Lines = source.split(u'\n');
  ExpectAnswer([&] {
    if (!script.Compile()) {
      Require(!script.ErrorText().isEmpty() && script.Count() == 0);
      return;
    }
    script.Execute();
  });
}
