// PascalScript source text compiled and run: the grammar walk, the
// intermediate program, the builder and the statements it builds.
#include "script_run.h"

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
  CompileAndRun(script, QStringLiteral("PascalScript"), FuzzText(data, size));
  return 0;
}
