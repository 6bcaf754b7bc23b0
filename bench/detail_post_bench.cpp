// 10,000 Edit+Post of one line of a detail query (its rows linked to a
// master's record by a parameter) in one transaction, counted in
// instructions by callgrind, which a busy machine does not change: the
// program runs itself under valgrind. Each post prepares its UPDATE anew, so
// what every prepared statement costs (rewriting, reading its parameters'
// columns) is in the count beside the data set's own work. Counted twice:
// without a connection's AfterRowWrite, and with one that does nothing (the
// application always sets one), whose post in the caller's transaction
// takes a savepoint.
// Target: within 1.02x of the counts of this program built on commit
// 1dc35660, before a row's write took a savepoint for its AfterRowWrite.
//
// `detail_post_bench posts <folder> [handled]` is the measured run alone.
#include "bench_document.h"
#include "bench_support.h"
#include "callgrind_count.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QStringList>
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

int RunPosts(const QString& folder, bool handled) {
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
  if (handled) document.connection.AfterRowWrite = [](TADOConnection*, const TRowWrite&) {};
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
    return RunPosts(QString::fromLocal8Bit(argv[2]), argc > 3 && QByteArray(argv[3]) == "handled");
  }
  QCoreApplication application(argc, argv);
  QTemporaryDir work;
  CheckWork(work.isValid(), QStringLiteral("no temporary folder"));
  for (const char* handler : {"", "handled"}) {
    const QString name = QString::fromLatin1(handler);
    QStringList arguments{QStringLiteral("posts"), work.path()};
    if (!name.isEmpty()) arguments << name;
    QDir(work.path()).remove(QStringLiteral("stock.db"));
    const TCallgrindCount count =
        CountUnderCallgrind(arguments, work.filePath(QStringLiteral("posts%1.callgrind").arg(name)), "EditAndPost");
    std::printf("%d Edit+Post of a detail line in one transaction%s: %lld instructions, %lld a post\n", kPosts,
                name.isEmpty() ? "" : ", AfterRowWrite set", count.instructions, count.instructions / kPosts);
  }
  return 0;
}
