// Source text in C++Script, BasicScript or JScript (the first byte picks
// the language) compiled and run.
#include "script_run.h"

#include "script/languages/basic_script.h"
#include "script/languages/cpp_script.h"
#include "script/languages/jscript.h"
#include "script/scope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TscScript& script = []() -> TscScript& {
    RegisterCppScript();
    RegisterBasicScript();
    RegisterJScript();
    static TscScript made;
    made.ParentScope = GlobalScript();
    return made;
  }();
  if (size == 0) return 0;
  static const QString languages[] = {QStringLiteral("C++Script"), QStringLiteral("BasicScript"),
                                      QStringLiteral("JScript")};
  CompileAndRun(script, languages[data[0] % 3], FuzzText(data + 1, size - 1));
  return 0;
}
