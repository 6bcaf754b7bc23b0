// TxrReport: the root of one XML report. It owns the pages (its children),
// the data sets the report may use, the variables, styles and options, the
// report's script with its two scopes, the expression cache, the engine that
// builds pages and the store of prepared pages. Every expression of the
// report is evaluated by Calc; PrepareReport compiles the script, runs the
// engine and then reads the report back from a copy taken before the run,
// so a run never changes the stored report.
//
// Name resolution (ResolveName) tries, in order: a data field written as
// alias."field" (the whole name; inside a longer expression each such field
// is compiled as a call of Get), a system variable, a report variable (a
// text value is itself calculated), an aggregate call, an item of the report
// scope, the host's OnGetValue. Errors of a load or run gather in ErrorList, sorted, each once.
#pragma once

#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "xmlreport/objects/component.h"
#include "xmlreport/objects/data_binding.h"
#include "xmlreport/objects/report_services.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <vector>

class TTimer;
class TscCustomVariable;
class TscScript;
class TxrDataSet;
class TxrEngine;
class TxrEngineOptions;
class TxrExpressionCache;
class TxrPreviewOptions;
class TxrPreviewPages;
class TxrPrintOptions;
class TxrReportDataSets;
class TxrReportOptions;
class TxrReportPage;
class TxrStyles;
class TxrVariables;
class TxrView;

class TxrReport : public TxrComponent, public TxrReportServices {
public:
  explicit TxrReport(TComponent* owner);
  ~TxrReport() override;

  // A chain of report variables whose texts name each other deeper than
  // this stops with an error naming the variable.
  static constexpr int MaxVariableDepth = 32;

  TxrDataSet* DataSet() const { return binding_.DataSet(); }
  void SetDataSet(TxrDataSet* value) { binding_.SetDataSet(value); }
  QString DataSetName() const { return binding_.Name(); }
  void SetDataSetName(const QString& value) { binding_.SetName(value); }
  bool DotMatrixReport = false;
  QString IniFile;
  QString ScriptLanguage;
  TStringList* ScriptText() const { return scriptText_.get(); }
  void SetScriptText(TStringList* value) { scriptText_->Assign(value); }
  // Script procedures the engine calls as a run starts and ends.
  QString OnStartReport, OnStopReport;

  TxrEngineOptions* EngineOptions() const { return engineOptions_.get(); }
  void SetEngineOptions(TxrEngineOptions* value);
  TxrPreviewOptions* PreviewOptions() const { return previewOptions_.get(); }
  void SetPreviewOptions(TxrPreviewOptions* value);
  TxrPrintOptions* PrintOptions() const { return printOptions_.get(); }
  void SetPrintOptions(TxrPrintOptions* value);
  TxrReportOptions* ReportOptions() const { return reportOptions_.get(); }
  void SetReportOptions(TxrReportOptions* value);

  TxrReportDataSets& DataSets() const { return *dataSets_; }
  TxrVariables& Variables() const { return *variables_; }
  TxrStyles& Styles() const override { return *styles_; }
  void SetScriptValue(const Variant& value) override;
  TStringList& ErrorList() const { return *errorList_; }
  TxrEngine& Engine() const { return *engine_; }
  TxrPreviewPages& PreparedPages() const { return *pages_; }
  TxrExpressionCache& ExpressionCache() const { return *cache_; }
  // Where hosts put variables for name resolution (parent: the global scope).
  TscScript& ReportScope() const { return *reportScope_; }
  // The report's objects, compiled script and the functions Get and Set.
  TscScript& Script() const { return *scriptScope_; }
  // The object the engine works on; prefixes expression errors.
  QString CurrentObjectName;
  const QString& LastFileName() const { return lastFileName_; }

  // Host events.
  std::function<void(const QString& name, Variant& value)> OnGetValue;
  std::function<void(TxrReportPage* page)> OnManualBuild;
  std::function<void(TxrReportComponent* sender)> OnBeforePrint, OnAfterPrint;
  std::function<void(TxrView* sender, int button, int shift, bool& modified)> OnClickObject;
  std::function<void(TxrView* sender)> OnMouseOverObject;
  // Kept for hosts; no operation of the engine calls it.
  std::function<Variant(const QString& methodName, Variant& params)> OnUserFunction;
  // Disabled; when a host enables it, its tick disables it and runs PrepareReport(false).
  TTimer& RerunTimer() const { return *rerunTimer_; }

  void Clear() override;
  QStringList LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream, bool saveChildren = true, bool saveDefaultValues = false) override;
  // Returns whether the file existed; a missing file raises only when asked.
  bool LoadFromFile(const QString& fileName, bool raiseWhenMissing = false);
  void SaveToFile(const QString& fileName);
  QString DescriptionText() const override;

  TxrDataSet* GetDataset(const QString& alias) const;
  TxrComponent* PageAt(int index) const;
  int PageCount() const;

  // The value of a name or expression; a faulty expression is added to
  // ErrorList (after the current object's name) and raised.
  Variant Calc(const QString& expression);
  bool ResolveName(const QString& name, Variant& value);
  // alias."field" into the data set of that alias and the field name.
  void SplitFieldName(const QString& text, TxrDataSet*& dataSet, QString& field) const;

  bool PrepareScript();
  // Builds the prepared pages; true when no error was met.
  bool PrepareReport(bool clearLastReport = true);

  void DoNotifyEvent(TObject* object, const QString& procedure, bool force);
  void DoParamEvent(TObject* sender, const QString& procedure, std::vector<Variant>& arguments, bool force);
  // Stops a running build, its scripts included: a script still running
  // fails with an error naming its object and procedure.
  void CancelRun();
  // The longest a run may take, in milliseconds, before a running script
  // fails the same way; 0 sets no limit.
  int RunTimeLimit = 0;
  void FireBeforePrint(TxrReportComponent* object);
  void FireAfterPrint(TxrReportComponent* object);
  void FirePreviewClick(TxrView* view, int button, int shift, bool& modified);
  // Makes the printer named in the print options current when it is installed.
  void ChooseReportPrinter();

  void WritePropData(TxrPropRecords& records) const override;
  void ReadPropData(const TxrPropRecord& record) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  bool ResolveSystemVariable(const QString& name, Variant& value) const;
  bool ResolveVariable(const QString& name, Variant& value);
  void AddError(const QString& text);
  void ShowErrors() const;
  bool VerifyDataSets();
  void RegisterScriptFunctions();
  // Runs a script procedure of sender, which a cancel or the time limit names.
  void RunEventProcedure(TObject* sender, const QString& procedure, const std::function<void()>& call);
  // Called before every script statement: raises once the run is cancelled
  // or past its time limit, and lets the host's events in (its Cancel).
  void CheckScriptMayGoOn();

  TxrDataBinding binding_{this};
  std::unique_ptr<TxrReportDataSets> dataSets_;
  std::unique_ptr<TxrVariables> variables_;
  std::unique_ptr<TscScript> reportScope_;
  std::unique_ptr<TscScript> scriptScope_;
  std::unique_ptr<TxrEngineOptions> engineOptions_;
  std::unique_ptr<TxrPreviewOptions> previewOptions_;
  std::unique_ptr<TxrPrintOptions> printOptions_;
  std::unique_ptr<TxrReportOptions> reportOptions_;
  std::unique_ptr<TStringList> scriptText_;
  std::unique_ptr<TxrExpressionCache> cache_;
  std::unique_ptr<TStringList> errorList_;
  std::unique_ptr<TxrStyles> styles_;
  std::unique_ptr<TxrEngine> engine_;
  std::unique_ptr<TxrPreviewPages> pages_;
  std::unique_ptr<TTimer> rerunTimer_;
  TscCustomVariable* valueVariable_ = nullptr;  // the script variable "Value"
  QStringList resolving_;  // report variables being calculated, outermost first
  QElapsedTimer runClock_, sinceEventTurn_;
  int statementsSinceCheck_ = 0;
  bool cancelled_ = false;
  QString runningScript_;  // the object and procedure of the script running
  QString stopMessage_;    // set once a running script was stopped
  QString lastFileName_;
  bool reloading_ = false;
};
