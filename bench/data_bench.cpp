// A TADOQuery over a 100,000-row table next to a bare sqlite3_step loop that
// reads every column's UTF-8 text and its length over the same rows. Times
// are medians of alternating repetitions; memory is taken in a child process
// per table so that earlier runs' freed pages do not hide it.
// Targets: open + walk reading every field as text within 2.5x of the bare
// loop, open + Last within 2x; resident memory of the data set within 2x of
// the raw row text for 12 columns and within 2.5x for 5.
#include "bench_support.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kWide = 12;
constexpr int kNarrow = 5;
constexpr int kRepetitions = 11;

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

void MakeTable(const QString& path, int columns) {
  SqliteDatabase::CreateDatabase(path, QString());
  SqliteDatabase db;
  db.Open(path, QString());
  QString names, values;
  for (int c = 0; c < columns; ++c) {
    names += QStringLiteral("%1c%2 TEXT").arg(c ? "," : "").arg(c);
    values += QStringLiteral("%1'办公用品%2-' || x").arg(c ? "," : "").arg(c);
  }
  db.Execute(QStringLiteral("create table t (%1)").arg(names));
  db.BeginTrans();
  db.Execute(QStringLiteral(
                 "with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                 "insert into t select %2 from n")
                 .arg(kRows)
                 .arg(values));
  db.CommitTrans();
}

// The bare loop: every column of every row read as UTF-8 text with its
// length, as a program on SQLite alone reads it. Returns the text's bytes.
long BareLoop(const QString& path) {
  sqlite3* db = nullptr;
  bool done = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  sqlite3_stmt* stmt = nullptr;
  done = done && sqlite3_prepare_v2(db, "select * from t", -1, &stmt, nullptr) == SQLITE_OK;
  const int columns = sqlite3_column_count(stmt);
  long textBytes = 0;
  int rows = 0, step;
  while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
    ++rows;
    for (int c = 0; c < columns; ++c)
      if (sqlite3_column_text(stmt, c)) textBytes += sqlite3_column_bytes(stmt, c);
  }
  done = done && step == SQLITE_DONE && rows == kRows;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  CheckWork(done, QStringLiteral("the bare loop read %1 of %2 rows of %3").arg(rows).arg(kRows).arg(path));
  return textBytes;
}

std::unique_ptr<TADOConnection> Connect(const QString& path) {
  auto connection = std::make_unique<TADOConnection>(nullptr);
  connection->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(path));
  connection->SetLoginPrompt(false);
  connection->Open();
  return connection;
}

std::unique_ptr<TADOQuery> Query(TADOConnection& connection) {
  auto query = std::make_unique<TADOQuery>(nullptr);
  query->SetConnection(&connection);
  query->SQL()->SetText(QStringLiteral("select * from t"));
  return query;
}

// Open and every field of every record read as text; returns a checksum.
long OpenAndWalk(TADOQuery& query) {
  query.Open();
  const int columns = query.Fields()->Count();
  long checksum = 0;
  int records = 0;
  for (query.First(); !query.Eof(); query.Next(), ++records)
    for (int c = 0; c < columns; ++c) checksum += query.Fields()->Fields(c)->AsString().size();
  CheckWork(records == kRows, QStringLiteral("the walk read %1 of %2 records").arg(records).arg(kRows));
  return checksum;
}

// Child: the resident bytes an opened and walked data set adds.
int MeasureMemory(const QString& path) {
  auto connection = Connect(path);
  auto query = Query(*connection);
  const long before = ResidentBytes();
  const long checksum = OpenAndWalk(*query);
  std::printf("%ld %ld\n", ResidentBytes() - before, checksum);
  return 0;
}

long MemoryInChild(const QString& path) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), path});
  const bool ended =
      child.waitForFinished(120000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
  const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
  bool measured = false, walked = false;
  const long memory = figures.value(0).toLong(&measured);
  walked = figures.value(1).toLong() > 0;
  CheckWork(ended && measured && walked, QStringLiteral("the memory child failed on %1").arg(path));
  return memory;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && QByteArray(argv[1]) == "--memory") return MeasureMemory(QString::fromLocal8Bit(argv[2]));
  QCoreApplication application(argc, argv);
  QTemporaryDir dir;
  const QString wide = dir.filePath(QStringLiteral("wide.qvd"));
  const QString narrow = dir.filePath(QStringLiteral("narrow.qvd"));
  MakeTable(wide, kWide);
  MakeTable(narrow, kNarrow);

  // Each side opens its own connection, as the bare loop does.
  std::vector<double> bare, walk, last;
  long checksum = 0;
  for (int i = 0; i < kRepetitions; ++i) {
    bare.push_back(Milliseconds([&] { checksum += BareLoop(wide); }));
    walk.push_back(Milliseconds([&] {
      auto connection = Connect(wide);
      checksum += OpenAndWalk(*Query(*connection));
    }));
    int lastRecord = 0;
    last.push_back(Milliseconds([&] {
      auto connection = Connect(wide);
      auto query = Query(*connection);
      query->Open();
      query->Last();
      lastRecord = query->RecNo();
    }));
    CheckWork(lastRecord == kRows, QStringLiteral("Last stood on record %1 of %2").arg(lastRecord).arg(kRows));
  }
  const double bareMs = Median(bare), walkMs = Median(walk), lastMs = Median(last);
  std::printf("rows %d x %d columns, medians of %d alternating repetitions (checksum %ld)\n", kRows, kWide,
              kRepetitions, checksum);
  std::printf("bare loop (sqlite3_column_text/bytes): %8.1f ms\n", bareMs);
  std::printf("TADOQuery open + walk as text:         %8.1f ms, ratio %.2f (target <= 2.5)\n", walkMs, walkMs / bareMs);
  std::printf("TADOQuery open + Last:                 %8.1f ms, ratio %.2f (target <= 2)\n", lastMs, lastMs / bareMs);

  const struct {
    const QString& path;
    int columns;
    double target;
  } tables[] = {{wide, kWide, 2}, {narrow, kNarrow, 2.5}};
  for (const auto& table : tables) {
    const long text = BareLoop(table.path);
    const long memory = MemoryInChild(table.path);
    std::printf("%2d columns: raw row text %ld bytes, data set after the walk %ld bytes, ratio %.2f (target <= %.1f)\n",
                table.columns, text, memory, double(memory) / double(text), table.target);
  }
  return 0;
}
