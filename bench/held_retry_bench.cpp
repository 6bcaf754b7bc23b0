// The retry of a failed save: one line added to a stored document of N
// lines, its save rolled back, then the held line posted again in a new
// transaction and committed, counted in instructions by callgrind for N =
// 1,000 and N = 4,000. The document keeps its key, so the held line is
// stored as the first save would have stored it (a line whose document's
// key changed is read back through the detail's own statement, which steps
// through the document's lines).
// Target: linear at worst, N = 4,000 within 5x the instructions of N = 1,000.
//
// `held_retry_bench retry <folder> <lines>` is the measured run alone.
#include "bench_document.h"
#include "bench_support.h"
#include "callgrind_count.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <cstdio>

namespace {

// The measured work, in a function of its own for callgrind to count. Not
// inlined, so that its name stays for --toggle-collect.
[[gnu::noinline]] void SaveAgain(TADOConnection& connection, TADOQuery& lines) {
  connection.BeginTrans();
  lines.Post();
  connection.CommitTrans();
}

int RunRetry(const QString& folder, int storedLines) {
  const QString path = folder + QStringLiteral("/stock.db");
  TBenchDocument document(path,
                          QStringLiteral("create table m (id INTEGER PRIMARY KEY, name TEXT);"
                                         "create table d (id INTEGER PRIMARY KEY, mid INTEGER, line TEXT);"
                                         "insert into m values (1, 'M1'), (2, 'M2');"
                                         "with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                                         "insert into d (mid, line) select 1, 'line' || x from n")
                              .arg(storedLines),
                          QStringLiteral("select * from d where mid = :id"));
  TADOConnection& connection = document.connection;
  TADOQuery& lines = document.lines;

  // The save that fails: the line is posted, then a statement of the save is refused.
  connection.BeginTrans();
  lines.Append();
  lines.FieldByName(QStringLiteral("mid"))->SetAsInteger(1);
  lines.FieldByName(QStringLiteral("line"))->SetAsString(QStringLiteral("added"));
  lines.Post();
  try {
    connection.Execute(QStringLiteral("insert into m values (1, 'again')"));
  } catch (const EDatabaseError&) {
  }
  connection.RollbackTrans();
  CheckWork(lines.State() == dsInsert, QStringLiteral("the line is not held after the failed save"));

  SaveAgain(connection, lines);
  const int stored = StoredNumber(path, QStringLiteral("select count(*) from d where mid = 1"));
  CheckWork(stored == storedLines + 1,
            QStringLiteral("the document holds %1 lines, not %2").arg(stored).arg(storedLines + 1));
  return 0;
}

TCallgrindCount CountRetry(const QTemporaryDir& work, int storedLines) {
  const QString folder = work.filePath(QString::number(storedLines));
  CheckWork(QDir().mkpath(folder), QStringLiteral("no folder %1").arg(folder));
  return CountUnderCallgrind({QStringLiteral("retry"), folder, QString::number(storedLines)},
                             work.filePath(QStringLiteral("retry%1.callgrind").arg(storedLines)), "SaveAgain");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc > 3 && QByteArray(argv[1]) == "retry")
    return RunRetry(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
  QTemporaryDir work;
  CheckWork(work.isValid(), QStringLiteral("no temporary folder"));
  const TCallgrindCount small = CountRetry(work, 1000);
  const TCallgrindCount large = CountRetry(work, 4000);
  std::printf("the retry of one held line of a document of 1,000 lines: %lld instructions\n", small.instructions);
  std::printf("the retry of one held line of a document of 4,000 lines: %lld instructions (%.2fx)\n",
              large.instructions, static_cast<double>(large.instructions) / static_cast<double>(small.instructions));
  return 0;
}
