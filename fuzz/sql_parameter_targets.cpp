// The analysis of which column each parameter of a statement meets (links
// judged or not), and whether a select's rows are table rows.
#include "fuzz_support.h"

#include "platform/data/sql_parameter_targets.h"
#include "platform/data/sql_tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString sql = FuzzText(data, size);
  const TSqlParamTargets found = FindParamTargets(sql);
  for (const TSqlParamTarget& target : found.targets) found.TablesOf(target);
  const TSqlParamTargets links = FindParamLinks(sql);
  for (const TSqlParamTarget& target : links.targets) links.TablesOf(target);
  SelectsTableRows(TokenizeSql(sql, TSqlFlavor::Sqlite));
  return 0;
}
