// How the application's windows print: a delivered template from the report
// folder, the organisation's name as the report variable "dwmc", the
// window's own band bindings, then the preview.
#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class TComponent;
class TDataSet;
class TDataSource;
class TbrDBDataSet;
class TbrReport;

// The template's path in the report folder beside the program.
QString ReportTemplatePath(const QString& fileName);

// Loads the template file at path into report; shows one message and
// answers false when the file is missing or cannot be read, leaving nothing
// half loaded to print.
bool LoadReportFile(TbrReport& report, const QString& path);
// The same for a delivered template of the report folder.
bool LoadReportTemplate(TbrReport& report, const QString& fileName);

// Whether a band of the report's template walks the adapter of that name.
bool TemplateWalks(const TbrReport& report, const QString& adapterName);

// The report variables every print of the application sets: "dwmc", the
// organisation's name. The designer's preview needs them too.
void SetPrintVariables();

// Sets the print variables, builds the loaded report and hands it to the
// report viewer, whose page editor only a user with 报表设置 gets; the
// display updates of the held data sets wait until then, so that grids on
// them do not follow the walk, and each is back on its record afterwards.
// Masters are named before their details.
void PreviewReport(TbrReport& report, std::vector<TDataSet*> held = {});

// What shows a built report for printing; tests replace it to read the
// pages. An empty function restores the program's own.
using TReportViewer = std::function<void(TbrReport& report)>;
void SetReportViewer(TReportViewer viewer);

// One print of a window: a report with the data-set adapters its template's
// bands name, alive while the print runs. The windows' data sets keep their
// current records; their display updates wait until the preview closes.
class TPrintJob {
public:
  TPrintJob();
  ~TPrintJob();
  TPrintJob(const TPrintJob&) = delete;
  TPrintJob& operator=(const TPrintJob&) = delete;

  // An adapter of that name walking the data set, or the source's data set.
  TbrDBDataSet& Adapter(const QString& name, TDataSet* records);
  TbrDBDataSet& Adapter(const QString& name, TDataSource* source);
  TbrReport& Report() const { return *report_; }

  // Loads the delivered template and shows the report built from it;
  // false, after one message, when the template cannot be loaded.
  bool Preview(const QString& templateName);
  // Shows the report built from the template the report holds.
  void Show();

private:
  std::unique_ptr<TComponent> host_;  // owns the adapters; the report finds them by name
  std::unique_ptr<TbrReport> report_;
  std::vector<TbrDBDataSet*> adapters_;
};
