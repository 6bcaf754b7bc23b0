// The family's grid with multi-select painting a 100,000-row query with no
// record selected and with 1,000 selected (every 100th record, none of them
// in view, so that both paint the same pixels and differ only in asking
// whether each cell's record is selected). Each figure is the median of
// alternating repetitions of 50 full repaints.
// Target: 1,000 selected within 1.1x of none.
#include "bench_support.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/db_grid_types.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"

#include <QtWidgets/QApplication>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kSelected = 1000;
constexpr int kRepaints = 50;
constexpr int kRepetitions = 15;

// Selecting a record is the grid's own protected step.
class TSelectingGrid : public TdcDBGrid {
public:
  using TdcDBGrid::TdcDBGrid;
  using TdcDBGrid::SelectRecord;
};

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  Application->Initialize();
  const TGoodsDatabase database(kRows);
  const QString& path = database.Path();

  TADOConnection connection;
  connection.SetConnectionString(QStringLiteral("Data Source=") + path);
  connection.Open();
  TADOQuery query;
  query.SetConnection(&connection);
  query.SQL()->SetText(QStringLiteral("select hpid, hplbmc, hpgg, jldw, xkcl from hpzl order by hpid"));
  TDataSource source;
  source.SetDataSet(&query);
  TForm form(nullptr);
  form.SetClientWidth(640);
  form.SetClientHeight(480);
  auto* grid = new TSelectingGrid(&form);
  grid->SetParent(&form);
  grid->SetAlign(alClient);
  grid->SetOptions(grid->Options() | dgMultiSelect);
  grid->SetDataSource(&source);
  form.DoCreate();
  form.Show();
  query.Open();
  QApplication::processEvents();

  const auto select = [&](bool some) {
    grid->UnselectAll();
    if (some)
      for (int i = 1; i <= kSelected; ++i) {
        query.SetRecNo(i * (kRows / kSelected) - kRows / kSelected / 2);
        grid->SelectRecord();
      }
    query.First();
    grid->Repaint();
    const int chosen = static_cast<int>(grid->GridSelectedBookmarks().size());
    CheckWork(chosen == (some ? kSelected : 0), QStringLiteral("the grid holds %1 selected records").arg(chosen));
  };
  std::vector<double> none, selected;
  for (int r = 0; r < kRepetitions; ++r) {
    select(false);
    none.push_back(RepaintMs(grid, kRepaints));
    select(true);
    selected.push_back(RepaintMs(grid, kRepaints));
  }
  const double noneMs = Median(none), selectedMs = Median(selected);
  std::printf("%d full repaints of the grid, medians of %d alternating repetitions\n", kRepaints, kRepetitions);
  std::printf("no record selected:      %8.2f ms\n", noneMs);
  std::printf("%d records selected:   %8.2f ms, ratio %.2f (target <= 1.10)\n", kSelected, selectedMs,
              selectedMs / noneMs);
  return 0;
}
