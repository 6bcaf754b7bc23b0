// Script source text compiled (no execution): the grammar walk, the
// intermediate program and the builder. Any text must end in a compiled
// program or an error message, and a failed compile leaves no items.
#include "fuzz_support.h"

#include "script/languages/pascal_script.h"
#include "script/scope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TscScript& script = []() -> TscScript& {
    RegisterPascalScript();
    static TscScript made;
    made.ParentScope = GlobalScript();
    made.OnGetUnit = [](TscScript*, const QString&) { return QStringLiteral("var fromUnit: Integer; begin end."); };
    return made;
  }();
  script.Clear();
  script.Lines = FuzzText(data, size).split(u'\n');
  ExpectAnswer([&] {
    if (!script.Compile()) Require(!script.ErrorText().isEmpty() && script.Count() == 0);
  });
  return 0;
}
