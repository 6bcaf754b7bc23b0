// 10,000 Edit+Post of one line of a detail query (its rows linked to a
// master's record by a parameter) in one transaction, counted in
// instructions by callgrind, which a busy machine does not change: the
// program runs itself under valgrind. Each post prepares its UPDATE anew, so
// what every prepared statement costs (rewriting, reading its parameters'
// columns) is in the count beside the data set's own work.
// Target: within 1.02x of the count of this program built on commit
// 89b882f5, the tree before a held line's link was judged on the statement.
//
// `detail_post_bench posts <folder>` is the measured run alone.
#include "bench_document.h"
#include "bench_support.h"
#include "callgrind_count.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kPosts = 10000;
constexpr int kLines = 50;

// The measured work, in a function of its own for callgrind to count. Not
// inlined, so that its name stays for --toggle-collect.
[[gnu::noinline]] void EditAndPost(TADOQuery& lines) {
  for (int i = 1; i <= kPosts; ++i) {
    lines.Edit();
    lines.FieldByName(QStringLiteral("qty"))->SetAsInteger(i);
    lines.Post();
  }
}

int RunPosts(const QString& folder) {
  const QString path = folder + QStringLiteral("/stock.db");
  TBenchDocument document(path,
                          QStringLiteral("create table m (id INTEGER PRIMARY KEY, name TEXT);"
                                         "create table d (mid INTEGER, line TEXT, qty INTEGER);"
                                         "insert into m values (1, 'M1'), (2, 'M2');"
                                         "with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                                         "insert into d select 1 + x % 2, 'line' || x, 0 from n")
                              .arg(kLines * 2),
                          QStringLiteral("select * from d where mid = :id"));
  TADOQuery& lines = document.lines;
  CheckWork(lines.RecordCount() == kLines, QStringLiteral("the master's record shows %1 lines").arg(lines.RecordCount()));
  document.connection.BeginTrans();
  EditAndPost(lines);
  document.connection.CommitTrans();
  const int stored = StoredNumber(path, QStringLiteral("select total(qty) from d"));
  CheckWork(stored == kPosts, QStringLiteral("the file holds quantities adding up to %1, not %2").arg(stored).arg(kPosts));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && QByteArray(argv[1]) == "posts") {
    QCoreApplication application(argc, argv);
    return RunPosts(QString::fromLocal8Bit(argv[2]));
  }
  QCoreApplication application(argc, argv);
  QTemporaryDir work;
  CheckWork(work.isValid(), QStringLiteral("no temporary folder"));
  const TCallgrindCount count =
      CountUnderCallgrind({QStringLiteral("posts"), work.path()}, work.filePath(QStringLiteral("posts.callgrind")),
                          "EditAndPost");
  std::printf("%d Edit+Post of a detail line in one transaction: %lld instructions, %lld a post\n", kPosts,
              count.instructions, count.instructions / kPosts);
  return 0;
}
