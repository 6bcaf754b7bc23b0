// Report scripts (templates carry them as text): any text compiles, or is
// refused with one error that names its reason and a line and column of the
// text, and compiles to nothing. The compiler raises nothing: the report
// build and the designer's script editor show what it says. A script that
// compiles runs (a while, with nothing bound to its names) or stops with an
// error that names its reason and a line and column of the text too.
#include "fuzz_support.h"

#include "platform/rtl/string_list.h"
#include "report/expression/expression_error.h"
#include "report/expression/interpreter.h"

#include <QtCore/QRegularExpression>

namespace {

constexpr int MaxJumps = 1000;

// "Line <line>/<column>: <reason>", the place within the source.
void RequirePlace(const QString& message, const TStrings& source) {
  static const QRegularExpression position(QStringLiteral("^Line (\\d+)/(\\d+): \\S"));
  const QRegularExpressionMatch match = position.match(message);
  Require(match.hasMatch());
  const int line = match.captured(1).toInt();
  const int column = match.captured(2).toInt();
  Require(line >= 1 && line <= source.Count());
  Require(column >= 1 && column <= source.Get(line - 1).size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TStringList source, compiled, errors;
  source.SetText(FuzzText(data, size));
  TbrInterpretator script;
  script.CompileScript(source, compiled, errors);
  Require(errors.Count() <= 1);
  if (errors.Count() == 1) {
    Require(compiled.Count() == 0);
    RequirePlace(errors.Get(0), source);
    return 0;
  }
  int jumps = 0;
  script.Stopped = [&jumps] { return ++jumps > MaxJumps; };
  try {
    script.RunScript(compiled);
  } catch (const EbrScriptError& e) {
    RequirePlace(e.Message(), source);
  }
  return 0;
}
