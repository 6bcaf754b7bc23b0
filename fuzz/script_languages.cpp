// Source text in C++Script, BasicScript or JScript (the first byte picks
// the language) compiled without execution. Any text must end in a compiled
// program or an error message, and a failed compile leaves no items.
#include "fuzz_support.h"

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
  script.Clear();
  script.SyntaxType = languages[data[0] % 3];
  script.Lines = FuzzText(data + 1, size - 1).split(u'\n');
  ExpectAnswer([&] {
    if (!script.Compile()) Require(!script.ErrorText().isEmpty() && script.Count() == 0);
  });
  return 0;
}
