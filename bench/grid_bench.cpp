// The platform's TDBGrid and the control family's grid (TdcCustomDBGrid) on
// a 100,000-row query, next to a QTableView on a QSqlQueryModel over the
// same SQLite file:
//  - open to the first painted frame;
//  - open until every row is known and the vertical scroll bar is exact
//    (the model fetching all rows);
//  - 1,000 Next calls with the view following, near the start and near the
//    end of the table, split into the data path (moving the record and the
//    control's reaction to it) and the painting (flushing what the move
//    left to paint, as the event loop would).
// Each figure is the median of 21 repetitions in which the three sides take
// turns to go first; every side is shown once untimed before, so that none
// pays alone for loading the fonts and glyphs all use.
// Targets: the family's grid within 1.2x of TDBGrid on every figure; both
// grids no slower than the Qt view on the first frame.
//
// Then a page of 30 rich-text cells (a memo column the grid shows through
// the rich edit) scrolled row by row, against the same cells holding the
// plain text; target: within 3x of the plain cells.
#include "bench_support.h"
#include "controls/grid/custom_db_grid.h"
#include "controls/grid/db_grid.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"
#include "platform/ui/grids/db_grid.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQueryModel>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kSteps = 1000;
constexpr int kRepetitions = 21;
const char* const kSelect = "select hpid, hplbmc, hpgg, jldw, xkcl from hpzl order by hpid";

double Ms(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Paints what is waiting to be painted, as the event loop does next.
void FlushPaint() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

enum Figure { kFirstFrame, kOpen, kAllRows, kStartData, kStartPaint, kEndData, kEndPaint, kFigureCount };
using Figures = std::array<double, kFigureCount>;

// One side's walk: step moves one record (the data path), then the paint is flushed.
void Walk(Figures& result, Figure data, const std::function<void()>& step) {
  QElapsedTimer timer;
  double dataMs = 0;
  double paintMs = 0;
  for (int i = 0; i < kSteps; ++i) {
    timer.start();
    step();
    dataMs += Ms(timer);
    timer.start();
    FlushPaint();
    paintMs += Ms(timer);
  }
  result[data] = dataMs;
  result[data + 1] = paintMs;
}

template <class Grid>
Figures MeasureGrid(const QString& path) {
  Figures result{};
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
  auto* grid = new Grid(&form);
  grid->SetParent(&form);
  grid->SetAlign(alClient);
  grid->SetDataSource(&source);
  form.DoCreate();
  form.Show();
  QApplication::processEvents();

  QElapsedTimer timer;
  timer.start();
  query.Open();
  result[kOpen] = Ms(timer);
  grid->Repaint();
  result[kFirstFrame] = Ms(timer);
  auto* area = dynamic_cast<QAbstractScrollArea*>(grid->Handle());
  while (!query.IsSequenced() || area->verticalScrollBar()->maximum() < kRows) QApplication::processEvents();
  result[kAllRows] = Ms(timer);

  Walk(result, kStartData, [&] { query.Next(); });
  query.SetRecNo(kRows - kSteps - 10);
  grid->Repaint();
  Walk(result, kEndData, [&] { query.Next(); });
  form.Hide();
  return result;
}

Figures MeasureTableView(const QString& path) {
  Figures result{};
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
    result[kOpen] = Ms(timer);
    view.repaint();
    result[kFirstFrame] = Ms(timer);
    while (model.canFetchMore()) model.fetchMore();
    const int shown = view.viewport()->height() / std::max(1, view.verticalHeader()->defaultSectionSize());
    while (view.verticalScrollBar()->maximum() < kRows - shown - 1) QApplication::processEvents();
    result[kAllRows] = Ms(timer);

    const auto walk = [&](Figure data, int from) {
      view.setCurrentIndex(model.index(from, 0));
      view.repaint();
      int row = from;
      Walk(result, data, [&] {
        const QModelIndex next = model.index(++row, 0);
        view.setCurrentIndex(next);
        view.scrollTo(next);
      });
    };
    walk(kStartData, 0);
    walk(kEndData, kRows - kSteps - 10);
  }
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("bench"));
  return result;
}

constexpr int kNoteRows = 2000;
constexpr int kRichSteps = 300;

// A table of notes whose text is RTF or the same words as plain text.
void MakeNotesTable(const QString& path, bool rich) {
  SqliteDatabase::CreateDatabase(path, QString());
  SqliteDatabase db;
  db.Open(path, QString());
  db.Execute(QStringLiteral("create table notes (id INTEGER PRIMARY KEY, bz MEMO)"));
  const QString text = rich ? QStringLiteral("'{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Arial;}}\\f0 "
                                             "{\\b item ' || x || '} delivered to the stock room\\par}'")
                            : QStringLiteral("'item ' || x || ' delivered to the stock room'");
  db.BeginTrans();
  db.Execute(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                            "insert into notes select x, %2 from n")
                 .arg(kNoteRows)
                 .arg(text));
  db.CommitTrans();
}

// Milliseconds to scroll a page of 30 rows kRichSteps rows down, painting each.
double MeasureNoteCells(const QString& path, bool rich) {
  TADOConnection connection;
  connection.SetConnectionString(QStringLiteral("Data Source=") + path);
  connection.Open();
  TADOQuery query;
  query.SetConnection(&connection);
  query.SQL()->SetText(QStringLiteral("select id, bz from notes order by id"));
  TDataSource source;
  source.SetDataSet(&query);
  TForm form(nullptr);
  form.SetClientWidth(640);
  auto* grid = new TdcDBGrid(&form);
  grid->SetParent(&form);
  grid->SetAlign(alClient);
  grid->SetDataSource(&source);
  grid->SetMemoAttributes(grid->MemoAttributes() | mGridShow);
  if (rich) {
    TStringList types;
    types.Add(QStringLiteral("bz;RichEdit;;F"));
    grid->SetControlType(&types);
  }
  query.Open();
  form.SetClientHeight(grid->DefaultRowHeight() * 31 + 4);
  form.Show();
  QApplication::processEvents();
  while (grid->Row() < grid->VisibleRowCount()) query.Next();
  grid->Repaint();
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < kRichSteps; ++i) {
    query.Next();
    FlushPaint();
  }
  const double ms = Ms(timer);
  form.Hide();
  return ms;
}

void MeasureRichCells(int repetitions) {
  const QTemporaryDir dir;
  const QString plainPath = dir.filePath(QStringLiteral("plain.db"));
  const QString richPath = dir.filePath(QStringLiteral("rich.db"));
  MakeNotesTable(plainPath, false);
  MakeNotesTable(richPath, true);
  MeasureNoteCells(plainPath, false);
  MeasureNoteCells(richPath, true);
  std::vector<double> plain, rich;
  for (int r = 0; r < repetitions; ++r) {
    plain.push_back(MeasureNoteCells(plainPath, false));
    rich.push_back(MeasureNoteCells(richPath, true));
  }
  const double plainMs = Median(plain), richMs = Median(rich);
  std::printf("\n%d rows scrolled on a page of 30 note cells, medians of %d repetitions (ms)\n", kRichSteps,
              repetitions);
  std::printf("plain text %10.2f   rich text %10.2f   rich/plain %6.2f   target <= 3.00\n", plainMs, richMs,
              richMs / plainMs);
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  Application->Initialize();
  const TGoodsDatabase database(kRows);
  const QString& path = database.Path();
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRepetitions;

  const std::array<std::function<Figures()>, 3> sides = {
      [&] { return MeasureGrid<TDBGrid>(path); }, [&] { return MeasureGrid<TdcCustomDBGrid>(path); },
      [&] { return MeasureTableView(path); }};
  for (const auto& side : sides) side();  // untimed warm-up
  std::array<std::array<std::vector<double>, kFigureCount>, 3> samples;
  for (int r = 0; r < repetitions; ++r)
    for (int k = 0; k < 3; ++k) {
      const int side = (r + k) % 3;
      const Figures figures = sides[static_cast<std::size_t>(side)]();
      for (int f = 0; f < kFigureCount; ++f) samples[side][f].push_back(figures[f]);
    }

  static const char* const kNames[kFigureCount] = {
      "open to first painted frame", "  of which opening the query", "open until all rows known",   "1,000 Next near start: data",
      "1,000 Next near start: paint", "1,000 Next near end: data", "1,000 Next near end: paint"};
  std::printf("%d rows, %d Next calls per walk, medians of %d repetitions (ms)\n", kRows, kSteps, repetitions);
  std::printf("%-30s %10s %10s %10s %9s %9s\n", "", "TDBGrid", "family", "QTableView", "fam/TDB", "fam/Qt");
  for (int f = 0; f < kFigureCount; ++f) {
    const double platform = Median(samples[0][f]);
    const double family = Median(samples[1][f]);
    const double qt = Median(samples[2][f]);
    std::printf("%-30s %10.2f %10.2f %10.2f %9.2f %9.2f\n", kNames[f], platform, family, qt, family / platform,
                family / qt);
  }
  std::printf("targets: fam/TDB <= 1.20 on every figure; first frame of both grids <= the Qt view's\n");
  MeasureRichCells(repetitions);
  return 0;
}
