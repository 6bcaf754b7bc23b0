#include "script/libraries/script_startup.h"

#include "script/languages/basic_script.h"
#include "script/languages/cpp_script.h"
#include "script/languages/jscript.h"
#include "script/languages/pascal_script.h"
#include "script/libraries/system_library.h"
#include "script/scope.h"

#include <memory>

namespace {

struct ScriptLibraries {
  std::unique_ptr<TFunctions> functions;
};

ScriptLibraries& Libraries() {
  static ScriptLibraries libraries;
  return libraries;
}

}  // namespace

void ScriptEngineInit() {
  ScriptLibraries& libraries = Libraries();
  if (libraries.functions) return;
  CreateGlobalScript();
  libraries.functions = std::make_unique<TFunctions>();
  // The registry keeps the first grammar of a name, so a second start-up adds nothing.
  RegisterJScript();
  RegisterBasicScript();
  RegisterCppScript();
  RegisterPascalScript();
}

void ScriptEngineShutdown() {
  ScriptLibraries& libraries = Libraries();
  libraries.functions.reset();
  FreeGlobalScript();
}
