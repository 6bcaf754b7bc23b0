// The stock-in list report of 20,000 documents with 5 lines each: from the
// report window's print command to the built report reaching the viewer
// (the preview's own opening is measured by preview_bench), against the
// report engine preparing the same template over a plain query of the same
// rows. Prints both medians and their ratio. Target: within 1.3x (the
// application adds its binding and its template loading only).
#include "bench_support.h"

#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/reports/report_printing.h"
#include "app/reports/report_templates.h"
#include "app/reports/stock_report_form.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/rtl/component.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/core/application.h"
#include "platform/ui/services/shell.h"
#include "report/data/report_dataset.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"
#include "report/expression/variables.h"
#include "report/printing/report_printer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <vector>

namespace {

constexpr int kDocuments = 20000;
constexpr int kLinesPerDocument = 5;
constexpr int kRuns = 5;
const QString kListTemplate = QStringLiteral("入库单据一览表.brf");

void AddDocuments(TDateTime day) {
  dm->gdzccon->BeginTrans();
  dm->gdzccon->Execute(
      QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                     "insert into ywdj(djbh,djlx,ywrq,zdry,gycs,yfzk,sfzk,sfjz,bz) "
                     "select printf('RK%08d', x), 'i', %2, 'admin', '供应商' || (x % 50), x, x, 0, '' from n")
          .arg(kDocuments)
          .arg(day));
  dm->gdzccon->Execute(
      QStringLiteral("with recursive n(x) as (select 0 union all select x + 1 from n where x < %1) "
                     "insert into hpcrkdj(djbh,djlx,hpid,hplbmc,hpgg,jldw,sl,dj,je,ywrq) "
                     "select printf('RK%08d', x / %2 + 1), 'i', x % 100, '文具', '货品' || (x % 100), '个', 2, 3, 6, %3 "
                     "from n")
          .arg(kDocuments * kLinesPerDocument - 1)
          .arg(kLinesPerDocument)
          .arg(day));
  dm->gdzccon->CommitTrans();
}

// The engine alone: the template over a query of the same rows.
double TimeEnginePrepare(int& pages) {
  TComponent owner(nullptr);
  TADOQuery query(&owner);
  query.SetConnection(dm->gdzccon);
  query.SQL()->SetText(QStringLiteral("select * from ywdj where djlx='i' order by gycs,djbh"));
  TbrDBDataSet adapter(&owner);
  adapter.SetName(QStringLiteral("brDB_rkbb"));
  adapter.SetDataSet(&query);
  TbrReport report(&owner);
  ReportVariables().SetVariable(QStringLiteral("dwmc"), Variant(QStringLiteral("示范单位")));
  QElapsedTimer timer;
  timer.start();
  query.Open();
  BuildDeliveredTemplate(kListTemplate, report);
  const bool built = report.PrepareReport();
  const double ms = timer.nsecsElapsed() / 1e6;
  pages = report.EMFPages.Count();
  CheckWork(built && pages > 0,
            QStringLiteral("the engine built %1 pages: %2").arg(pages).arg(RunState().ErrorMessage));
  return ms;
}

// The application: the report window's list print until the viewer gets the report.
double TimeWindowPrint(Tfrm_hprkrep& window, int& pages) {
  double ms = -1;
  pages = 0;
  QElapsedTimer timer;
  SetReportViewer([&](TbrReport& report) {
    ms = timer.nsecsElapsed() / 1e6;
    pages = report.EMFPages.Count();
  });
  timer.start();
  window.N1Click();
  CheckWork(ms >= 0 && pages > 0, QStringLiteral("the window's print reached the viewer with %1 pages").arg(pages));
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("gdzc.qvd"));
  CreateApplicationDatabase(path);
  Tdm module(nullptr);
  module.gdzccon->SetConnectionString(ConnectionStringFor(path));
  module.gdzccon->Open();
  dm = &module;
  ReportPrinter().SetPrinterIndex(ReportPrinter().VirtualPrinterIndex());
  AddDocuments(Date());
  // The window reads the delivered templates beside the program.
  WriteDeliveredTemplates(ProgramFolder() + QString::fromUtf16(kReportFolder));

  Tfrm_hprkrep window(nullptr);
  window.Show();
  Application->ProcessMessages();
  std::vector<double> engine, app;
  int pages = 0, enginePages = 0;
  for (int run = 0; run < kRuns; ++run) {
    engine.push_back(TimeEnginePrepare(enginePages));
    app.push_back(TimeWindowPrint(window, pages));
    CheckWork(pages == enginePages,
              QStringLiteral("the window built %1 pages, the engine %2 of the same rows").arg(pages).arg(enginePages));
  }
  window.Close();
  const double engineMs = Median(engine), appMs = Median(app);
  std::printf("stock-in list of %d documents (%d lines each), %d pages, median of %d runs\n", kDocuments,
              kLinesPerDocument, pages, kRuns);
  std::printf("  engine prepare over a plain query: %9.1f ms\n", engineMs);
  std::printf("  report window's print to the viewer: %7.1f ms\n", appMs);
  std::printf("  ratio %.2f (target 1.30)\n", appMs / engineMs);
  return 0;
}
