// 1,000 opens and closes of a data set over one table of the application's
// shape (a key, required and defaulted columns, 20 rows), counted in
// instructions by callgrind, which a busy machine does not change: the
// program runs itself under valgrind. Each open prepares the data set's
// statement, learns which columns it may write back (the table's key, its
// required columns) and reads the rows, as the windows open theirs.
// Target: within 1.02x of the count of this program built on commit
// 1dc35660, before a table without rowid was written by its key.
//
// `open_bench opens <folder>` is the measured run alone.
#include "bench_support.h"
#include "callgrind_count.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kOpens = 1000;
constexpr int kRows = 20;

// The measured work, in a function of its own for callgrind to count. Not
// inlined, so that its name stays for --toggle-collect.
[[gnu::noinline]] int OpenAndClose(TADOQuery& goods) {
  int rows = 0;
  for (int i = 0; i < kOpens; ++i) {
    goods.Open();
    rows += goods.RecordCount();
    goods.Close();
  }
  return rows;
}

int RunOpens(const QString& folder) {
  const QString path = folder + QStringLiteral("/stock.db");
  SqliteDatabase::CreateDatabase(path, QString());
  TADOConnection connection;
  connection.SetConnectionString(QStringLiteral("Data Source=") + path);
  connection.Open();
  connection.Execute(QStringLiteral("create table goods (id INTEGER PRIMARY KEY, code TEXT NOT NULL, name TEXT NOT NULL, "
                                    "unit TEXT DEFAULT '个', stock REAL DEFAULT 0);"
                                    "with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                                    "insert into goods (code, name) select 'HP' || x, '货品' || x from n")
                         .arg(kRows));
  TADOQuery goods;
  goods.SetConnection(&connection);
  goods.SQL()->SetText(QStringLiteral("select * from goods"));
  const int read = OpenAndClose(goods);
  CheckWork(read == kOpens * kRows, QStringLiteral("the opens read %1 rows, not %2").arg(read).arg(kOpens * kRows));
  goods.Open();
  CheckWork(goods.CanModify(), QStringLiteral("the goods' rows cannot be written back"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc > 2 && QByteArray(argv[1]) == "opens") return RunOpens(QString::fromLocal8Bit(argv[2]));
  QTemporaryDir work;
  CheckWork(work.isValid(), QStringLiteral("no temporary folder"));
  const TCallgrindCount count =
      CountUnderCallgrind({QStringLiteral("opens"), work.path()}, work.filePath(QStringLiteral("opens.callgrind")),
                          "OpenAndClose");
  std::printf("%d opens and closes of a data set over a table of %d rows: %lld instructions, %lld an open\n", kOpens,
              kRows, count.instructions, count.instructions / kOpens);
  return 0;
}
