// TbrReport: the report component. It loads a template, takes the variables
// and data sets the application gives, builds the prepared pages in one or
// two passes (two when a page shows the total page count), resolves the
// names and functions of expressions against the report being built, and
// prints the prepared pages through the platform printer or into a PDF file.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/graphics/geometry.h"
#include "report/engine/report_template.h"
#include "report/printing/prepared_pages.h"
#include "report/windows/page_list.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TbrBand;
class TbrDataDictionary;
class TbrDataset;
class TbrExportFilter;
struct TbrObjectReference;
class TbrPage;
class TbrPageRun;
class TbrPreview;
class TbrPreviewForm;
class TStringList;
class TbrView;

enum TbrReportType : std::uint8_t { rtSimple, rtMultiple };

// The buttons of the preview's toolbar a report shows.
enum TbrPreviewButton : std::uint8_t {
  pbZoom = 0x01, pbLoad = 0x02, pbSave = 0x04, pbPrint = 0x08, pbFind = 0x10, pbHelp = 0x20, pbExit = 0x40,
  pbPageSetup = 0x80
};
Q_DECLARE_FLAGS(TbrPreviewButtons, TbrPreviewButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(TbrPreviewButtons)
// The zoom a preview opens at; pzDefault keeps the last one chosen.
enum TbrPreviewZoom : std::uint8_t { pzDefault, pzPageWidth, pzOnePage, pzTwoPages };

class TbrReport : public TbrReportTemplate {
public:
  explicit TbrReport(TComponent* owner = nullptr);
  ~TbrReport() override;

  // A multiple report forms its pages once per record of Dataset; freeing
  // the data set clears it.
  TbrReportType ReportType = rtSimple;
  TbrDataset* Dataset() const { return dataset_; }
  void SetDataset(TbrDataset* value);
  bool PrintIfEmpty = true;
  TbrEMFPages EMFPages;
  // The progress caption's, the preview's and the print job's title.
  QString Title;
  // Builds, prints and exports run inside the progress window, unless
  // OnProgress takes their steps.
  bool ShowProgress = true;
  // The print dialog starts with these; without ShowPrintDialog the preview
  // prints at once with them.
  int DefaultCopies = 1;
  bool DefaultCollate = true;
  bool ShowPrintDialog = true;
  // The arguments of the running print.
  QString PrintPageList;
  int PrintCopies = 1;
  bool PrintCollate = true;
  int PrintParity = 0;

  // --- The preview ---
  bool ModalPreview = true;
  bool ModifyPrepared = true;  // a designer may edit the prepared pages
  bool GrayedButtons = false;
  TbrPreviewButtons PreviewButtons = TbrPreviewButtons(0x7F);  // every button but page setup
  TbrPreviewZoom InitialZoom = pzDefault;
  // A panel on a form showing the pages instead of a preview window; freeing it clears it.
  TbrPreview* Preview() const { return preview_; }
  void SetPreview(TbrPreview* value);

  // --- Events ---
  // Around the build of the prepared pages.
  std::function<void()> OnBeginDoc, OnEndDoc;
  // An output page added, and one completed, with its index.
  std::function<void(int pgNo)> OnBeginPage, OnEndPage;
  // Around each band print.
  std::function<void(TbrBand* band)> OnBeginBand, OnEndBand;
  // First for every name an expression needs; a value other than Empty answers it.
  std::function<void(const QString& name, Variant& value)> OnGetValue;
  // Before an object is output, with its expanded text.
  std::function<void(TStringList* memo, TbrView* view)> OnBeforePrint;
  // Called after each page break with the number of the page started; a
  // handler may pump events and set Terminated to cancel the build.
  std::function<void(int pageNumber)> OnProgress;
  // Every function no library evaluates, the built-in procedures included;
  // the arguments are their texts.
  std::function<void(const QString& name, const Variant& p1, const Variant& p2, const Variant& p3,
                     Variant& value)>
      OnUserFunction;
  // Cross-tab columns: once before the columns of a band, then per column with its width.
  std::function<void(TbrBand* band)> OnBeginColumn;
  std::function<void(int colNo, int& width)> OnPrintColumn;
  // In place of the automatic band forming of every report page.
  std::function<void(TbrPage* page)> OnManualBuild;
  // Once per print run, before the job starts.
  std::function<void()> OnPrintReport;
  // A click on, or the mouse over, an object of a prepared page.
  std::function<void(TbrView* view)> OnObjectClick;
  std::function<void(TbrView* view, TCursor& cursor)> OnMouseOverObject;
  // The filter of the running export; null otherwise.
  TbrExportFilter* ExportFilter = nullptr;

  TComponent* ComponentOwner() const override { return owner_; }
  TbrDataDictionary& DataDictionary() const { return *dictionary_; }

  // Builds the prepared pages; false when the build stopped on an error,
  // whose message is in the run state's ErrorMessage.
  bool PrepareReport();
  // The report whose build runs: this one, or the composite report it is a
  // part of while that builds. Output pages join the running report's
  // prepared pages, and its Terminated stops the build.
  TbrReport& Running() const { return *running_; }
  bool FinalPass() const { return Running().finalPass_; }
  // The forming of template page index while a build runs; null otherwise.
  TbrPageRun* RunOfPage(int index) const;
  // Step n of the running build, print or export: to OnProgress, else to
  // the progress window's line; pending events are handled (Cancel acts).
  void ShowProgressStep(int n);
  void ShowProgressStep();
  // Runs a page's script, compiled when the build started, no object current.
  void RunPageScript(TbrPage& page);

  // The band's data set: a number names a virtual set of that many records
  // (owned by the caller), any other name a report data set component.
  TbrDataset* FindOrCreateDataset(const QString& name, bool& owned);

  // Prints the pages the list names ("1,3-5"; empty for all) into a PDF file
  // (or to the printer when fileName is empty). A list that names no page
  // raises EbrPageListError and prints nothing.
  void PrintPreparedReport(const QString& pageList, const QString& fileName);
  // Prints the pages the list names on the engine's printer (report/windows/
  // report_printing.cpp): copies (below 1 counts as 1), collated or not,
  // parity 0 all, 1 odd, 2 even pages. Inside the progress window when
  // ShowProgress is set. False when Cancel stopped it: the job is aborted.
  // A bad list raises EbrPageListError before any page; a printer error
  // aborts the job and propagates.
  bool PrintPreparedReport(const QString& pageList, int copies, bool collate, int parity);

  // Replays the prepared pages into the filter, which writes the file; a
  // filter whose OnBeforeExport declines or whose ShowModal does not give
  // mrOk exports nothing and no file is made.
  void ExportTo(TbrExportFilter& filter, const QString& fileName);
  void ExportObject(TbrView& view) override;
  void ExportText(const TRect& rect, int x, int y, const QString& text, std::uint16_t frame, TbrView& view) override;

  // The object at a point of prepared page index goes to OnObjectClick (a
  // click) or OnMouseOverObject; false when no object is there or no handler takes it.
  bool HitTest(int index, const TPoint& point, bool isClick, TCursor& cursor);
  // The same over pages the report handed to a preview.
  bool HitTest(TbrEMFPages& pages, int index, const TPoint& point, bool isClick, TCursor& cursor);

  // Builds the pages, then shows them whether the build finished or not.
  void ShowReport();
  // The prepared pages in the preview panel, or in a preview window (modal
  // when ModalPreview is set); nothing without pages.
  void ShowPreparedReport();

  void LoadPreparedReport(const QString& fileName);
  void SavePreparedReport(const QString& fileName) const;

  void NotifyBeforePrint(TbrView& view) override;
  void NotifyBeginColumn(TbrBand& band);
  void NotifyPrintColumn(int column, int& width);
  // OnEndPage with the page's index, of this report and of the running one.
  void NotifyEndPage(int pageNumber);
  // Adds an output page for the template page to the running report's
  // prepared pages; then OnBeginPage with its index, as OnEndPage.
  void AddOutputPage(const TbrPage& page);
  void RunObjectScript(TbrView& view) override;

protected:
  Variant CalculateExpression(const QString& expression) override;
  // The reports whose templates a build forms: this one.
  virtual std::vector<TbrReport*> Parts();
  // One pass: the pages numbered from the first.
  virtual void BuildPages();
  // The print run of PrintPreparedReport; false when cancelled.
  virtual bool PrintPages(const QString& pageList, int copies, bool collate, int parity);
  // Forms the pages once, or once per record of records, until the running report stops.
  void ForEachRecord(TbrDataset* records, const std::function<void()>& form);

private:
  friend class TbrCompositeReport;
  // The whole build of PrepareReport, inside the progress window or not.
  bool BuildDocument();
  void ExportPages(TbrExportFilter& filter);
  // The parser's names and functions, and the run state's current report, are this report's.
  void MakeCurrent();
  // Dialog pages, then the run-time bands of the visible report pages with their aggregates.
  void PrepareRuns();
  // This report's pages, continuing the running report's page numbering.
  void FormPages();
  void TellPage(std::function<void(int)> TbrReport::*event, int pageNumber);
  void GetVariableValue(const QString& name, Variant& value);
  bool CallFunction(const QString& name, const QString& first, const QString& second,
                    const QString& third, Variant& result);
  bool CallBuiltInProcedure(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                            Variant& result);
  // SETARRAY and GETARRAY over the user variables "Arr_<array>_<index>", or over an object's list property.
  void AccessArrayVariable(bool set, const QString& array, const QString& index, const QString& value,
                           Variant& result);
  void AccessIndexedProperty(bool set, const TbrObjectReference& target, const QString& index, const QString& value,
                             Variant& result);
  void RunPages();
  void RunDialogPages();
  // The forming of the page being built; null outside a build.
  TbrPageRun* CurrentRun() const;

  class ComponentWatch;

  TComponent* owner_;
  TbrDataset* dataset_ = nullptr;
  TbrPreview* preview_ = nullptr;
  TbrPreviewForm* previewWindow_ = nullptr;  // a modeless preview window while it is open
  std::unique_ptr<ComponentWatch> watch_;
  std::unique_ptr<TbrDataDictionary> dictionary_;
  std::vector<std::unique_ptr<TbrPageRun>> runs_;
  bool finalPass_ = false;
  TbrReport* running_ = this;
};

