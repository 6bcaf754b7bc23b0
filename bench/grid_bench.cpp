// A TDBGrid on a 100,000-row query next to a QTableView on a QSqlQueryModel
// over the same SQLite file: the time from opening to the first painted
// frame, and the time of 1,000 Next calls with the view following (at the
// start of the table and near its end, to show the cost per record does not
// grow with the row count). Prints both, and their ratios. Each view is shown
// once untimed first: whichever painted first would otherwise pay alone for
// loading the fonts and glyphs both use.
// Targets: first frame no slower than the Qt view; the same cost per record
// at the start and at the end.
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"
#include "platform/ui/grids/db_grid.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQueryModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kSteps = 1000;
const char* const kSelect = "select hpid, hplbmc, hpgg, jldw, xkcl from hpzl order by hpid";

void MakeTable(const QString& path) {
  SqliteDatabase::CreateDatabase(path, QString());
  SqliteDatabase db;
  db.Open(path, QString());
  db.Execute(QStringLiteral("create table hpzl (hpid INTEGER PRIMARY KEY, hplbmc TEXT, hpgg TEXT, "
                            "jldw TEXT, xkcl REAL)"));
  db.BeginTrans();
  db.Execute(QStringLiteral(
                 "with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                 "insert into hpzl select x, '文具类别' || (x % 7), '办公用品规格' || x, '个', x * 1.5 from n")
                 .arg(kRows));
  db.CommitTrans();
}

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

struct Timings {
  double open = 0;  // the query's part of the first frame
  double firstFrame = 0;
  double stepsAtStart = 0;
  double stepsAtEnd = 0;
};

Timings MeasureDBGrid(const QString& path, bool walks) {
  Timings result;
  TADOConnection connection;
  connection.SetConnectionString(QStringLiteral("Data Source=") + path);
  connection.Open();
  TADOQuery query;
  query.SetConnection(&connection);
  query.SQL()->SetText(QString::fromLatin1(kSelect));
  TDataSource source;
  source.SetDataSet(&query);
  TForm form(nullptr);
  form.SetClientWidth(640);
  form.SetClientHeight(480);
  auto* grid = new TDBGrid(&form);
  grid->SetParent(&form);
  grid->SetAlign(alClient);
  grid->SetDataSource(&source);
  form.DoCreate();
  form.Show();
  QApplication::processEvents();

  QElapsedTimer timer;
  timer.start();
  query.Open();
  result.open = Ms(timer);
  grid->Repaint();
  result.firstFrame = Ms(timer);
  if (!walks) return result;

  const auto walk = [&] {
    timer.restart();
    for (int i = 0; i < kSteps; ++i) {
      query.Next();
      grid->Update();
    }
    return Ms(timer);
  };
  result.stepsAtStart = walk();
  query.SetRecNo(kRows - kSteps - 10);
  grid->Repaint();
  result.stepsAtEnd = walk();
  form.Hide();
  return result;
}

Timings MeasureTableView(const QString& path, bool walks) {
  Timings result;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
  db.setDatabaseName(path);
  if (!db.open()) {
    std::fprintf(stderr, "QSQLITE cannot open the file (is libqt6sql6-sqlite installed?)\n");
    std::exit(1);
  }
  {
    QSqlQueryModel model;
    QTableView view;
    view.resize(660, 500);
    view.setModel(&model);
    view.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    model.setQuery(QString::fromLatin1(kSelect), db);
    result.open = Ms(timer);
    view.repaint();
    result.firstFrame = Ms(timer);
    if (walks) {
      const auto walk = [&](int from) {
        view.setCurrentIndex(model.index(from, 0));
        view.repaint();
        timer.restart();
        for (int i = 1; i <= kSteps; ++i) {
          const QModelIndex next = model.index(from + i, 0);
          view.setCurrentIndex(next);
          view.scrollTo(next);
          view.viewport()->repaint();
        }
        return Ms(timer);
      };
      result.stepsAtStart = walk(0);
      while (model.canFetchMore()) model.fetchMore();  // the end must be there to be shown
      result.stepsAtEnd = walk(kRows - kSteps - 10);
    }
  }
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("bench"));
  return result;
}

void Print(const char* what, double grid, double view) {
  std::printf("%-34s TDBGrid %9.2f ms   QTableView %9.2f ms   ratio %.2f\n", what, grid, view, grid / view);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Application->Initialize();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bench.db"));
  MakeTable(path);

  MeasureDBGrid(path, false);
  MeasureTableView(path, false);
  const Timings grid = MeasureDBGrid(path, true);
  const Timings view = MeasureTableView(path, true);
  std::printf("%d rows, %d Next calls per walk\n", kRows, kSteps);
  Print("open to first painted frame", grid.firstFrame, view.firstFrame);
  Print("  of which opening the query", grid.open, view.open);
  Print("  of which the grid", grid.firstFrame - grid.open, view.firstFrame - view.open);
  Print("1,000 Next near the start", grid.stepsAtStart, view.stepsAtStart);
  Print("1,000 Next near the end", grid.stepsAtEnd, view.stepsAtEnd);
  std::printf("TDBGrid cost per record: start %.4f ms, end %.4f ms (end/start %.2f)\n", grid.stepsAtStart / kSteps,
              grid.stepsAtEnd / kSteps, grid.stepsAtEnd / grid.stepsAtStart);
  return 0;
}
