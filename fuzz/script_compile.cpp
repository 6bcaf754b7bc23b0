// Script source text compiled to the intermediate program (no execution):
// any text must end in a built program or a syntax error.
#include "fuzz_support.h"

#include "script/il_parser.h"
#include "script/languages/pascal_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One parser for every input: the grammar is read once.
  static TscILParser& parser = []() -> TscILParser& {
    RegisterPascalScript();
    static TscILParser made;
    made.SelectLanguage(QStringLiteral("PascalScript"));
    made.OnGetUnit = [](const QString&) { return QStringLiteral("begin end."); };
    return made;
  }();
  ExpectAnswer([&] {
    if (!parser.BuildILProgram(FuzzText(data, size))) Require(!parser.ErrorMessage().isEmpty());
  });
  return 0;
}
