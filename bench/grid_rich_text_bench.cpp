// The family's grid painting a column of rich-text cells in every row, as
// formatted copies of the column's rich edit, over documents of about 4 KB
// and of about 64 KB. The grid reads each cell's preview (the first 2 KB of
// the document), so the large documents should cost what the small ones do;
// reading them whole (LoadAllRTF) shows what the preview saves. Each figure
// is the median of repetitions of 20 full repaints.
// Target: 64 KB documents within 1.2x of 4 KB documents.
// `grid_rich_text_bench once` paints each case once, for callgrind to count:
//   valgrind --tool=callgrind grid_rich_text_bench once
#include "bench_support.h"
#include "controls/grid/db_grid.h"
#include "controls/richedit/db_rich_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"

#include <QtCore/QByteArray>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kRows = 200;
constexpr int kRepaints = 20;
constexpr int kRepetitions = 9;

// A document of about the given size: a bold, coloured heading and plain
// paragraphs of GBK text after it.
QByteArray RichDocument(int bytes) {
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\colortbl;\\red200\\green0\\blue0;}"
                   "{\\b\\cf1 \\'ce\\'c4\\'be\\'df}\\par ";
  while (rtf.size() < bytes) rtf += "\\'b0\\'ec\\'b9\\'ab\\'d3\\'c3\\'c6\\'b7 paper and pens\\par ";
  return rtf + "}";
}

}  // namespace

int main(int argc, char** argv) {
  const bool once = argc > 1 && std::strcmp(argv[1], "once") == 0;
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  Application->Initialize();
  const TGoodsDatabase database(kRows);
  const QString& path = database.Path();

  TADOConnection connection;
  connection.SetConnectionString(QStringLiteral("Data Source=") + path);
  connection.Open();
  connection.Execute(QStringLiteral("alter table hpzl add column doc4k BLOB"));
  connection.Execute(QStringLiteral("alter table hpzl add column doc64k BLOB"));
  connection.Execute(QStringLiteral("update hpzl set doc4k = X'%1', doc64k = X'%2'")
                         .arg(QString::fromLatin1(RichDocument(4 * 1024).toHex()),
                              QString::fromLatin1(RichDocument(64 * 1024).toHex())));
  TADOQuery query;
  query.SetConnection(&connection);
  TDataSource source;
  source.SetDataSet(&query);
  TForm form(nullptr);
  form.SetClientWidth(640);
  form.SetClientHeight(480);
  auto* note = new TdcDBRichEdit(&form);
  note->SetName(QStringLiteral("reNote"));
  note->SetParent(&form);
  auto* grid = new TdcDBGrid(&form);
  grid->SetParent(&form);
  grid->SetAlign(alClient);
  grid->SetDataSource(&source);
  form.DoCreate();
  form.Show();

  TStringList types;
  types.Add(QStringLiteral("doc;RichEdit;reNote;T"));
  grid->SetControlType(&types);
  const auto measure = [&](const char* column, bool whole) {
    query.Close();
    // One name for both columns: the rich edit stays bound to it.
    query.SQL()->SetText(
        QStringLiteral("select hpid, hpgg, %1 as doc from hpzl order by hpid").arg(QLatin1String(column)));
    grid->SetLoadAllRTF(whole);
    query.Open();
    QApplication::processEvents();
    grid->Repaint();
    if (once) return 0.0;
    std::vector<double> times;
    for (int r = 0; r < kRepetitions; ++r) times.push_back(RepaintMs(grid, kRepaints));
    return Median(times);
  };

  const double smallMs = measure("doc4k", false);
  const double largeMs = measure("doc64k", false);
  const double wholeMs = measure("doc64k", true);
  if (once) return 0;
  std::printf("%d full repaints of the grid, medians of %d repetitions\n", kRepaints, kRepetitions);
  std::printf("4 KB documents, preview:          %8.2f ms\n", smallMs);
  std::printf("64 KB documents, preview:         %8.2f ms, ratio %.2f (target <= 1.20)\n", largeMs,
              largeMs / smallMs);
  std::printf("64 KB documents, read whole:      %8.2f ms, ratio %.2f\n", wholeMs, wholeMs / smallMs);
  return 0;
}
