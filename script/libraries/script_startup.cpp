// The start-up list, run in order; shut-down runs it backwards.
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

#include <iterator>
#include <memory>

namespace {

// Plain function pointers suffice because a step carries no state; lambdas without captures
// convert to them.
struct StartUpStep {
  void (*init)();
  void (*shutdown)();
};

// A library lives from its step's start-up to its shut-down.
template <typename Library>
std::unique_ptr<Library>& Instance() {
  // Each library type has its own static slot, shared by the two lambdas of its step.
  static std::unique_ptr<Library> library;
  return library;
}

template <typename Library>
constexpr StartUpStep LibraryStep() {
  return {[] { Instance<Library>() = std::make_unique<Library>(); }, [] { Instance<Library>().reset(); }};
}

void RegisterLanguages() {
  // The registry keeps the first grammar of a name, so a second start-up adds nothing.
  RegisterJScript();
  RegisterBasicScript();
  RegisterCppScript();
  RegisterPascalScript();
}

// Fills the shut-down slot of the languages step, since every slot is called.
void Nothing() {}

void MakeEventList() { GlobalEventList(); }

void FreeEventAdapters() { GlobalEventList().Clear(); }

// The order matters: libraries register into the global scope, so it is created first and, run
// backwards, freed last, after they have removed their items. Event adapters are cleared once the
// forms library is gone.
const StartUpStep kStartUp[] = {
    {CreateGlobalScript, FreeGlobalScript},
    LibraryStep<TscSystemLibrary>(),
    {RegisterLanguages, Nothing},
    LibraryStep<TscClassesLibrary>(),
    LibraryStep<TscDialogsLibrary>(),
    LibraryStep<TscGraphicsLibrary>(),
    {MakeEventList, FreeEventAdapters},
    LibraryStep<TscFormsLibrary>(),
};

bool& Running() {
  static bool running = false;
  return running;
}

}  // namespace

void ScriptEngineInit() {
  // A repeated call ends here, so no library is built over a live one.
  if (Running()) return;
  for (const StartUpStep& step : kStartUp) step.init();
  Running() = true;
}

void ScriptEngineShutdown() {
  if (!Running()) return;
  for (auto step = std::rbegin(kStartUp); step != std::rend(kStartUp); ++step) step->shutdown();
  Running() = false;
}
