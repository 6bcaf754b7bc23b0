// Report scripts (templates carry them as text): any text compiles, or is
// refused with one error that names its reason and a line and column of the
// text, and compiles to nothing. The compiler raises nothing: the report
// build and the designer's script editor show what it says.
#include "fuzz_support.h"

#include "platform/rtl/string_list.h"
#include "report/expression/interpreter.h"

#include <QtCore/QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TStringList source, compiled, errors;
  source.SetText(FuzzText(data, size));
  TbrInterpretator().CompileScript(source, compiled, errors);
  Require(errors.Count() <= 1);
  if (errors.Count() == 0) return 0;
  Require(compiled.Count() == 0);
  static const QRegularExpression position(QStringLiteral("^Line (\\d+)/(\\d+): \\S"));
  const QRegularExpressionMatch match = position.match(errors.Get(0));
  Require(match.hasMatch());
  const int line = match.captured(1).toInt();
  const int column = match.captured(2).toInt();
  Require(line >= 1 && line <= source.Count());
  Require(column >= 1 && column <= source.Get(line - 1).size() + 1);
  return 0;
}
