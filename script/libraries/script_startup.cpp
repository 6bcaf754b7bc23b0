// The start-up list in order; shut-down runs it backwards.
#include "script/libraries/script_startup.h"

#include "script/languages/basic_script.h"
#include "script/languages/cpp_script.h"
#include "script/languages/jscript.h"
#include "script/languages/pascal_script.h"
#include "script/libraries/classes_library.h"
#include "script/libraries/dialogs_library.h"
#include "script/libraries/event_adapters.h"
#include "script/libraries/forms_library.h"
#include "script/libraries/graphics_library.h"
#include "script/libraries/system_library.h"
#include "script/scope.h"

#include <memory>

namespace {

struct ScriptEngineState {
  bool running = false;
  std::unique_ptr<TscSystemLibrary> system;
  std::unique_ptr<TscClassesLibrary> classes;
  std::unique_ptr<TscDialogsLibrary> dialogs;
  std::unique_ptr<TscGraphicsLibrary> graphics;
  std::unique_ptr<TscFormsLibrary> forms;
};

ScriptEngineState& Engine() {
  static ScriptEngineState state;
  return state;
}

void RegisterLanguages() {
  // The registry keeps the first grammar of a name, so a second start-up adds nothing.
  RegisterJScript();
  RegisterBasicScript();
  RegisterCppScript();
  RegisterPascalScript();
}

}  // namespace

void ScriptEngineInit() {
  ScriptEngineState& engine = Engine();
  if (engine.running) return;
  CreateGlobalScript();
  engine.system = std::make_unique<TscSystemLibrary>();
  RegisterLanguages();
  engine.classes = std::make_unique<TscClassesLibrary>();
  engine.dialogs = std::make_unique<TscDialogsLibrary>();
  engine.graphics = std::make_unique<TscGraphicsLibrary>();
  GlobalEventList();
  engine.forms = std::make_unique<TscFormsLibrary>();
  engine.running = true;
}

void ScriptEngineShutdown() {
  ScriptEngineState& engine = Engine();
  if (!engine.running) return;
  engine.forms.reset();
  GlobalEventList().Clear();
  engine.graphics.reset();
  engine.dialogs.reset();
  engine.classes.reset();
  engine.system.reset();
  FreeGlobalScript();
  engine.running = false;
}
