// Opens a 100,000-row, 12-column table into a TADOQuery and walks it reading
// every field as text, next to a bare sqlite3_step loop over the same rows.
// Prints both times, their ratio, and the data set's memory against the raw
// row text. Target: within 3x of the bare loop; memory within 2x of the text.
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 12;

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

void MakeTable(const QString& path) {
  SqliteDatabase::CreateDatabase(path, QString());
  SqliteDatabase db;
  db.Open(path, QString());
  QString columns;
  for (int c = 0; c < kColumns; ++c) columns += QStringLiteral("%1c%2 TEXT").arg(c ? "," : "").arg(c);
  db.Execute(QStringLiteral("create table t (%1)").arg(columns));
  db.BeginTrans();
  QString values;
  for (int c = 0; c < kColumns; ++c) values += QStringLiteral("%1'办公用品%2-' || x").arg(c ? "," : "").arg(c);
  db.Execute(QStringLiteral(
                 "with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                 "insert into t select %2 from n")
                 .arg(kRows)
                 .arg(values));
  db.CommitTrans();
}

// The bare loop: every column of every row read as text.
double BareLoop(const QString& path, long& textBytes) {
  QElapsedTimer timer;
  timer.start();
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "select * from t", -1, &stmt, nullptr);
  textBytes = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW)
    for (int c = 0; c < kColumns; ++c) {
      const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                             sqlite3_column_bytes(stmt, c));
      textBytes += text.toUtf8().size();
    }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return timer.nsecsElapsed() / 1e6;
}

double DataSetWalk(const QString& path, long& dataSetBytes) {
  QElapsedTimer timer;
  timer.start();
  TADOConnection connection(nullptr);
  connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(path));
  connection.SetLoginPrompt(false);
  connection.Open();
  auto query = std::make_unique<TADOQuery>(nullptr);
  query->SetConnection(&connection);
  query->SQL()->SetText(QStringLiteral("select * from t"));
  const long before = ResidentBytes();
  query->Open();
  std::printf("open: %.1f ms\n", timer.nsecsElapsed() / 1e6);
  long checksum = 0;
  for (query->First(); !query->Eof(); query->Next())
    for (int c = 0; c < kColumns; ++c) checksum += query->Fields()->Fields(c)->AsString().size();
  const double ms = timer.nsecsElapsed() / 1e6;
  dataSetBytes = ResidentBytes() - before;  // after the walk: the rows come in as it needs them
  std::printf("(checksum %ld)\n", checksum);
  return ms;
}

}  // namespace

int main() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bench.qvd"));
  MakeTable(path);

  long textBytes = 0, dataSetBytes = 0;
  const double bare = BareLoop(path, textBytes);
  const double walk = DataSetWalk(path, dataSetBytes);
  std::printf("rows %d x %d columns\n", kRows, kColumns);
  std::printf("bare sqlite3_step loop: %8.1f ms\n", bare);
  std::printf("TADOQuery open + walk:  %8.1f ms\n", walk);
  std::printf("time ratio: %.2f (target <= 3)\n", walk / bare);
  std::printf("raw row text: %ld bytes, data set after the walk: %ld bytes, ratio %.2f (target <= 2)\n", textBytes,
              dataSetBytes, double(dataSetBytes) / double(textBytes));
  return 0;
}
