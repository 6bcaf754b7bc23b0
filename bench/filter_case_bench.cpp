// The filter dialog's case-blind criteria over a 100,000-row SQLite table
// of Latin, accented and Chinese names, on its three roads (record test,
// Filter text, rewritten SQL), next to the bare statement the SQL road runs,
// stepped over SQLite's own upper(), which folds ASCII letters only. Times
// are medians of alternating repetitions.
// Target: the SQL road's statement over the platform's upper() within 2x of
// the same statement over SQLite's own; ASCII and Chinese texts take its
// byte path, the third of the rows with accented letters Qt's case tables.
#include "bench_support.h"
#include "controls/dialogs/filter_dialog.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/sql_functions.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRepetitions = 7;
const char* const kStatement = "select id from wp where upper(mc) like ?1 escape '\\'";

void MakeTable(const QString& path) {
  SqliteDatabase::CreateDatabase(path, QString());
  SqliteDatabase db;
  db.Open(path, QString());
  db.Execute(QStringLiteral("create table wp (id integer primary key, mc text)"));
  db.BeginTrans();
  db.Execute(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                            "insert into wp select x, case x % 3 when 0 then 'Pencil box ' || x "
                            "when 1 then 'Élan café ' || x else '办公用品' || x end from n")
                 .arg(kRows));
  db.CommitTrans();
}

// The rows the statement keeps for the pattern, stepped on a bare handle.
long StepStatement(sqlite3* db, const QByteArray& pattern) {
  sqlite3_stmt* stmt = nullptr;
  CheckWork(sqlite3_prepare_v2(db, kStatement, -1, &stmt, nullptr) == SQLITE_OK,
            QStringLiteral("the statement: ") + QString::fromUtf8(sqlite3_errmsg(db)));
  sqlite3_bind_text(stmt, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
  long rows = 0;
  int step;
  while ((step = sqlite3_step(stmt)) == SQLITE_ROW) ++rows;
  sqlite3_finalize(stmt);
  CheckWork(step == SQLITE_DONE, QStringLiteral("the statement stopped: ") + QString::fromUtf8(sqlite3_errmsg(db)));
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication application(argc, argv);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("names.db"));
  MakeTable(path);
  sqlite3* sqliteOwn = nullptr;
  sqlite3* platformOwn = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &sqliteOwn, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_open_v2(path.toUtf8().constData(), &platformOwn, SQLITE_OPEN_READONLY, nullptr);
  RegisterJetFunctions(platformOwn);

  TADOConnection connection;
  connection.SetConnectionString(QStringLiteral("Data Source=") + path);
  connection.Open();
  TADOQuery query;
  query.SetConnection(&connection);
  query.SQL()->SetText(QStringLiteral("select * from wp"));
  query.Open();
  TDataSource source;
  source.SetDataSet(&query);
  TdcFilterDialog dialog;
  dialog.SetShowDialogForm(false);
  dialog.SetDataSource(&source);
  dialog.FilterPropertyOptions().UseLikeOperator = true;
  TdcFieldInfo criterion;
  criterion.FieldName = QStringLiteral("mc");
  criterion.MatchType = fdMatchAny;
  criterion.FilterValue = QStringLiteral("élan CAFÉ 1");

  // The records a road keeps, walked; then the road taken off again: the
  // record test and the Filter text cleared, the statement put back.
  auto keptBy = [&](TdcFilterMethod method, TdcDatasetFilterType type) {
    dialog.FieldInfo() = {criterion};
    dialog.SetFilterMethod(method);
    dialog.FilterPropertyOptions().DatasetFilterType = type;
    dialog.Execute();
    long kept = 0;
    for (query.First(); !query.Eof(); query.Next()) ++kept;
    return kept;
  };
  auto takeOff = [&](TdcFilterMethod method) {
    query.SetFiltered(false);
    query.SetFilter(QString());
    query.OnFilterRecord = nullptr;
    if (method != fdByQueryModify) return;
    query.Close();
    query.SQL()->SetText(dialog.BaseSQL());
    query.Open();
  };
  struct Road {
    const char* name;
    TdcFilterMethod method;
    TdcDatasetFilterType type;
    std::vector<double> times;
  } roads[] = {{"dialog: record test", fdByFilter, fdUseOnFilter, {}},
               {"dialog: Filter text", fdByFilter, fdUseFilterProp, {}},
               {"dialog: rewritten SQL (reopen included)", fdByQueryModify, fdUseOnFilter, {}}};
  // Kept alike by both: SQLite's own upper() leaves "é" as it is.
  const QByteArray pattern = QStringLiteral("%LAN CAF% 1%").toUtf8();
  const long statementKept = StepStatement(platformOwn, pattern), sqliteKept = StepStatement(sqliteOwn, pattern);
  CheckWork(statementKept > 0 && sqliteKept == statementKept,
            QStringLiteral("the statement kept %1 rows over the platform's upper(), %2 over SQLite's")
                .arg(statementKept).arg(sqliteKept));
  std::printf("rows kept: statement %ld", statementKept);
  for (const Road& road : roads) {
    const long kept = keptBy(road.method, road.type);
    takeOff(road.method);
    CheckWork(kept == statementKept, QStringLiteral("%1 kept %2 rows, the statement %3")
                                         .arg(QLatin1String(road.name)).arg(kept).arg(statementKept));
    std::printf(", %s %ld", road.name, kept);
  }
  std::printf("\n");

  std::vector<double> own, ours;
  long checksum = 0;
  for (int i = 0; i < kRepetitions; ++i) {
    own.push_back(Milliseconds([&] { checksum += StepStatement(sqliteOwn, pattern); }));
    ours.push_back(Milliseconds([&] { checksum += StepStatement(platformOwn, pattern); }));
    for (Road& road : roads) {
      road.times.push_back(Milliseconds([&] { checksum += keptBy(road.method, road.type); }));
      takeOff(road.method);
    }
  }
  sqlite3_close(sqliteOwn);
  sqlite3_close(platformOwn);
  std::printf("%d rows, medians of %d alternating repetitions (checksum %ld)\n", kRows, kRepetitions, checksum);
  std::printf("%-48s %8.2f ms\n", "statement over SQLite's own upper()", Median(own));
  std::printf("%-48s %8.2f ms, ratio %.2f (target <= 2)\n", "statement over the platform's upper()", Median(ours),
              Median(ours) / Median(own));
  for (const Road& road : roads) std::printf("%-48s %8.2f ms\n", road.name, Median(road.times));
  return 0;
}
