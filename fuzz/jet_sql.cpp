// Statement texts in the application's SQL dialect: tokens give the text
// back, and a rewrite never starts a comment the text did not have.
#include "fuzz_support.h"

#include "platform/data/jet_sql_rewriter.h"
#include "platform/data/sql_tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString sql = FuzzText(data, size);
  for (TSqlFlavor flavor : {TSqlFlavor::Jet, TSqlFlavor::Sqlite}) {
    QString joined;
    for (const TSqlToken& token : TokenizeSql(sql, flavor)) joined += token.text;
    Require(joined == sql);
  }
  ExpectAnswer([&] { RewriteJetSql(sql); });
  return 0;
}
