#include "app/reports/report_printing.h"

#include "app/data_module/data_module.h"
#include "app/login/current_session.h"
#include "app/reports/report_templates.h"
#include "app/rights/rights.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "platform/ui/services/shell.h"
#include "report/data/report_dataset.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/expression/variables.h"
#include "report/objects/band_view.h"

#include <QtCore/QFileInfo>

#include <utility>

namespace {

// While it lives the data sets' display updates wait; when it goes each
// data set is back on the record it stood on, so that the walk of a build
// leaves the windows' grids where the user had them. Masters come before
// their details: a master's return brings its details back to its lines.
class THeldDataSets {
public:
  explicit THeldDataSets(std::vector<TDataSet*> dataSets) : dataSets_(std::move(dataSets)) {
    for (TDataSet* records : dataSets_) {
      records->DisableControls();
      places_.push_back(records->Active() ? records->GetBookmark() : TBookmark());
    }
  }
  ~THeldDataSets() {
    for (std::size_t i = 0; i < dataSets_.size(); ++i) {
      TDataSet* records = dataSets_[i];
      if (records->Active() && records->BookmarkValid(places_[i])) records->GotoBookmark(places_[i]);
      records->EnableControls();
    }
  }
  THeldDataSets(const THeldDataSets&) = delete;
  THeldDataSets& operator=(const THeldDataSets&) = delete;

private:
  std::vector<TDataSet*> dataSets_;
  std::vector<TBookmark> places_;
};

// The program's viewer: the report's preview window.
void ShowPreview(TbrReport& report) { report.ShowPreparedReport(); }

TReportViewer& Viewer() {
  static TReportViewer viewer = ShowPreview;
  return viewer;
}

}  // namespace

QString ReportTemplatePath(const QString& fileName) {
  return ProgramFolder() + QString::fromUtf16(kReportFolder) + QLatin1Char('/') + fileName;
}

bool LoadReportFile(TbrReport& report, const QString& path) {
  if (!QFileInfo::exists(path)) {
    dm->ShowMessageText(mkInformation, QStringLiteral("请检查该系统报表文件是否存在"));
    return false;
  }
  try {
    // A template the engine cannot read shows the engine's error box once and loads nothing.
    return report.LoadFromFile(path);
  } catch (const Exception&) {
    report.Clear();
    dm->ShowMessageText(mkInformation, QStringLiteral("报表文件已损坏，无法读取：") + QFileInfo(path).fileName());
    return false;
  }
}

bool LoadReportTemplate(TbrReport& report, const QString& fileName) {
  return LoadReportFile(report, ReportTemplatePath(fileName));
}

bool TemplateWalks(const TbrReport& report, const QString& adapterName) {
  for (int p = 0; p < report.Pages().Count(); ++p) {
    const TbrPage& page = *report.Pages().GetPage(p);
    for (int i = 0; i < page.Count(); ++i)
      if (const auto* band = dynamic_cast<const TbrBandView*>(page.Object(i));
          band && band->DataSource().compare(adapterName, Qt::CaseInsensitive) == 0)
        return true;
  }
  return false;
}

void SetPrintVariables() { ReportVariables().SetVariable(QStringLiteral("dwmc"), Variant(CurrentSession.host)); }

void PreviewReport(TbrReport& report, std::vector<TDataSet*> held) {
  SetPrintVariables();
  // The page editor's designer saves over templates: the right of 报表设置.
  report.ModifyPrepared = SessionGranted(kReportSettingsRight);
  const THeldDataSets waiting(std::move(held));
  if (report.PrepareReport()) Viewer()(report);
}

void SetReportViewer(TReportViewer viewer) { Viewer() = viewer ? std::move(viewer) : ShowPreview; }

TPrintJob::TPrintJob() : host_(std::make_unique<TComponent>(nullptr)), report_(std::make_unique<TbrReport>(host_.get())) {}

TPrintJob::~TPrintJob() = default;

TbrDBDataSet& TPrintJob::Adapter(const QString& name, TDataSet* records) {
  auto* adapter = new TbrDBDataSet(host_.get());
  adapter->SetName(name);
  adapter->SetDataSet(records);
  adapters_.push_back(adapter);
  return *adapter;
}

TbrDBDataSet& TPrintJob::Adapter(const QString& name, TDataSource* source) {
  TbrDBDataSet& adapter = Adapter(name, source->DataSet());
  adapter.SetDataSource(source);
  return adapter;
}

bool TPrintJob::Preview(const QString& templateName) {
  if (!LoadReportTemplate(*report_, templateName)) return false;
  Show();
  return true;
}

void TPrintJob::Show() {
  std::vector<TDataSet*> shown;
  for (TbrDBDataSet* adapter : adapters_)
    if (TDataSet* records = adapter->GetDataSet()) shown.push_back(records);
  PreviewReport(*report_, std::move(shown));
}
