// The family's table over a 100,000-row SQLite table. Times are medians of
// alternating repetitions.
// Targets: FindKey within 3x of a prepared "select ... where key >= ? order
// by key limit 1"; an index switch (read to the last record) within 1.5x of
// opening a TADOQuery with that order (read to the last record); a dcFilter
// within 1.5x of the platform Filter on the same condition.
#include "bench_support.h"
#include "controls/foundation/dc_table.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <sqlite3.h>

#include <cstdlib>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// Fills a SQLite file with one table, then times six jobs on it in three pairs, each pair setting
// a table component operation against a plainer way to the same answer. The bare search runs on
// its own read-only SQLite handle, while the other five share one TADOConnection. Every round
// leaves the table unfiltered and ordered by ix_qty, which the next round's key searches rely on.
// Record counts and found keys are checked along the way, so a figure is printed for work that was
// really done.
constexpr int kTableRows = 100000;
constexpr int kSearches = 2000;
constexpr int kTableRepetitions = 7;

// The rows go in before the indexes are created, so each index is built once over finished data
// instead of being updated for every insert.
void MakeKeyedTable(const QString& path) {
  SqliteDatabase::CreateDatabase(path, QString());
  SqliteDatabase db;
  db.Open(path, QString());
  db.Execute(QStringLiteral("create table k (id integer primary key, code text, qty integer, price real)"));
  db.BeginTrans();
  // 31 and 7919 share no factor with 100,000, so codes and quantities are each free of duplicates:
  // row 1 gets C000031 and quantity 7919, row 100,000 gets C000000 and quantity 0. A row count
  // divisible by either number would break this. QString::arg fills the lowest numbered marker,
  // %1, and so leaves printf's %06d alone.
  db.Execute(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                            "insert into k select x, printf('C%06d', (x * 31) % %1), (x * 7919) % %1, x / 7.0 from n")
                 .arg(kTableRows));
  db.CommitTrans();
  db.Execute(QStringLiteral("create index ix_qty on k (qty)"));
  db.Execute(QStringLiteral("create index ix_code on k (code)"));
}

// The prepared statement a program on SQLite alone would step for each key;
// every key is below the largest quantity, so each search finds a row.
long BareKeySearch(sqlite3* db, const std::vector<int>& keys) {
  sqlite3_stmt* stmt = nullptr;
  CheckWork(sqlite3_prepare_v2(db, "select id from k where qty >= ? order by qty limit 1", -1, &stmt, nullptr) ==
                SQLITE_OK,
            QStringLiteral("the bare search: ") + QString::fromUtf8(sqlite3_errmsg(db)));
  long checksum = 0;
  int found = 0;
  for (const int key : keys) {
    sqlite3_bind_int(stmt, 1, key);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      checksum += sqlite3_column_int(stmt, 0);
      ++found;
    }
    // Without the reset the next bind would fail, because a statement that has returned a row is
    // still running.
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  // A search that finds nothing does less work and would make the base time look too good, so one
  // missed key fails the run.
  CheckWork(found == int(keys.size()),
            QStringLiteral("the bare search found %1 of %2 keys").arg(found).arg(keys.size()));
  return checksum;
}

// The ratio is the measured time over the base time: 6 ms against 3 ms prints 2.00. It is printed
// beside the target and not judged here.
void Report(const char* what, double ms, double baseMs, double target) {
  std::printf("%-44s %8.2f ms against %8.2f ms, ratio %.2f (target <= %.1f)\n", what, ms, baseMs, ms / baseMs, target);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("keyed.db"));
  MakeKeyedTable(path);
  TADOConnection connection;
  connection.SetConnectionString(QStringLiteral("Data Source=") + path);
  connection.Open();

  // The fixed seed gives the same keys on every run. The remainder is taken while the number is
  // still unsigned, so keys stay within 0 to 99,999, and each equals the quantity of exactly one
  // row.
  std::mt19937 random(7);
  std::vector<int> keys(kSearches);
  for (int& key : keys) key = static_cast<int>(random() % kTableRows);

  TdcTable table;
  table.SetConnection(&connection);
  table.SetTableName(QStringLiteral("k"));
  table.SetIndexName(QStringLiteral("ix_qty"));
  table.Open();
  // Reading to the last record here keeps the first load out of the timed searches.
  table.Last();

  sqlite3* db = nullptr;
  CheckWork(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
            QStringLiteral("cannot open ") + path);
  std::vector<double> bare, findKey, switchIndex, openOrdered, dcFilter, platformFilter;
  long checksum = 0;
  TStringList filterLines;
  filterLines.Add(QStringLiteral("qty > 50000"));
  TStringList noLines;
  // All six jobs run in each round, so a slow spell of the machine touches both sides of a ratio.
  // Seven rounds leave a middle value for the median.
  for (int i = 0; i < kTableRepetitions; ++i) {
    bare.push_back(Milliseconds([&] { checksum += BareKeySearch(db, keys); }));
    findKey.push_back(Milliseconds([&] {
      for (const int key : keys) {
        if (!table.FindKey({key})) std::abort();
        checksum += table.FieldByName(QStringLiteral("id"))->AsInteger();
      }
    }));
    switchIndex.push_back(Milliseconds([&] {
      table.SetIndexName(QStringLiteral("ix_code"));
      table.Last();
    }));
    // Back to the quantity order outside the timing: FindKey in the next round passes a quantity,
    // which the code index could not match.
    table.SetIndexName(QStringLiteral("ix_qty"));
    table.Last();
    // The query is created and destroyed inside the timed call, so its whole life counts as the
    // cost of opening.
    openOrdered.push_back(Milliseconds([&] {
      TADOQuery query;
      query.SetConnection(&connection);
      query.SQL()->SetText(QStringLiteral("select * from k order by code"));
      query.Open();
      query.Last();
    }));
    // Both counts must be 49,999, the quantities from 50,001 to 99,999.
    int dcKept = 0, platformKept = 0;
    dcFilter.push_back(Milliseconds([&] {
      table.SetdcFilter(&filterLines);
      dcKept = table.RecordCount();
    }));
    // The first filter is emptied before the second is timed. The count check could not reveal a
    // leftover, since the same condition applied twice keeps the same records.
    table.SetdcFilter(&noLines);
    platformFilter.push_back(Milliseconds([&] {
      table.SetFilter(QStringLiteral("qty > 50000"));
      table.SetFiltered(true);
      platformKept = table.RecordCount();
    }));
    // Left on, the filter would hide the rows with small quantities from the next round's
    // searches, and a missed key aborts the program.
    table.SetFiltered(false);
    // Quantities are a permutation of 0 .. rows - 1.
    CheckWork(dcKept == kTableRows - 50001 && platformKept == dcKept,
              QStringLiteral("the filters kept %1 and %2 records of %3")
                  .arg(dcKept)
                  .arg(platformKept)
                  .arg(kTableRows - 50001));
    checksum += dcKept + platformKept;
  }
  sqlite3_close(db);
  std::printf("%d rows, %d key searches, medians of %d alternating repetitions (checksum %ld)\n", kTableRows,
              kSearches, kTableRepetitions, checksum);
  Report("FindKey vs prepared statement", Median(findKey), Median(bare), 3);
  Report("index switch vs TADOQuery with that order", Median(switchIndex), Median(openOrdered), 1.5);
  Report("dcFilter vs platform Filter", Median(dcFilter), Median(platformFilter), 1.5);
  return 0;
}
