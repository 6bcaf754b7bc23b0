// The report component: building prepared pages from the template with the
// report's names and functions bound to the expression parser, and printing
// them through the platform printer.
#include "report/engine/report.h"

#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/global_components.h"
#include "platform/rtl/stream.h"
#include "platform/ui/core/application.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/core/modal_result.h"
#include "platform/ui/services/printer.h"
#include "report/data/report_dataset.h"
#include "report/engine/band.h"
#include "report/engine/component_paths.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/function_library.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/page_forming.h"
#include "report/engine/script_interpreter.h"
#include "report/engine/standard_functions.h"
#include "report/engine/strings.h"
#include "report/expression/expression_error.h"
#include "report/expression/parser.h"
#include "report/expression/variables.h"
#include "report/objects/control_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/view.h"
#include "report/printing/export_filter.h"
#include "report/printing/paper_table.h"
#include "report/windows/preview_form.h"
#include "report/windows/preview_panel.h"
#include "report/windows/progress_form.h"

#include <vector>

namespace {

// The parser's hooks belong to the report being built, and go back after it.
class HookScope {
public:
  explicit HookScope(TbrParser& parser) : parser_(parser), value_(parser.OnGetValue), function_(parser.OnFunction) {}
  ~HookScope() {
    parser_.OnGetValue = value_;
    parser_.OnFunction = function_;
  }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;

private:
  TbrParser& parser_;
  TbrParser::TValueHook value_;
  TbrParser::TFunctionHook function_;
};

// The report variable of an array element: "Arr_" + array + "_" + index,
// the index a text as it is or an integer's digits.
QString ArrayElementName(const QString& array, const QString& indexText) {
  const Variant index = ExpressionParser().Evaluate(indexText);
  return QStringLiteral("Arr_") + array.trimmed() + u'_' +
         (VarIsStr(index) ? index.AsString() : QString::number(index.AsInteger()));
}

// "CALCWIDTH": the width a memo's expanded text needs, any other object's width.
int CalcWidth(TbrView* view) {
  if (!view) return 0;
  if (auto* memo = dynamic_cast<TbrMemoView*>(view)) return memo->MeasureWidth();
  return view->Width;
}

}  // namespace

// Forgets the report's data set, preview panel and preview window when they are freed.
class TbrReport::ComponentWatch : public TComponent {
public:
  explicit ComponentWatch(TbrReport& report) : report_(report) {}

  // Watches value in place of what field held.
  template <class T>
  void Replace(T*& field, T* value) {
    if (field) RemoveFreeNotification(field);
    field = value;
    if (field) FreeNotification(field);
  }

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == report_.dataset_) report_.dataset_ = nullptr;
    if (component == report_.preview_) report_.preview_ = nullptr;
    if (component == report_.previewWindow_) report_.previewWindow_ = nullptr;
  }

private:
  TbrReport& report_;
};

TbrReport::TbrReport(TComponent* owner)
    : owner_(owner),
      watch_(std::make_unique<ComponentWatch>(*this)),
      dictionary_(std::make_unique<TbrDataDictionary>(Dictionary)) {
  RegisterStandardFunctions();
}

void TbrReport::SetDataset(TbrDataset* value) { watch_->Replace(dataset_, value); }

void TbrReport::SetPreview(TbrPreview* value) { watch_->Replace(preview_, value); }

TbrReport::~TbrReport() {
  // An open preview window keeps its pages and closes; it must not reach back here.
  if (TbrPreviewForm* window = previewWindow_) {
    watch_->Replace(previewWindow_, static_cast<TbrPreviewForm*>(nullptr));
    window->ForgetReport();
  }
  TbrRunState& state = RunState();
  if (state.CurrentReport == this) state.CurrentReport = nullptr;
  if (state.RunningReport == this) state.RunningReport = nullptr;
}

TbrDataset* TbrReport::FindOrCreateDataset(const QString& name, bool& owned) {
  owned = false;
  if (!name.isEmpty() && name[0] >= u'1' && name[0] <= u'9') {
    auto* virtualSet = new TdoZuriDataset(nullptr);
    virtualSet->RangeEnd = reCount;
    virtualSet->RangeEndCount = name.toInt();
    owned = true;
    return virtualSet;
  }
  TComponent* found = nullptr;
  try {
    found = FindComponentByPath(owner_, name);
  } catch (const EClassNotFound&) {
    // not among the owner's components; a top-level one may hold it
  }
  if (!found) found = FindGlobalComponent(name);
  return dynamic_cast<TbrDataset*>(found);
}

TbrPageRun* TbrReport::RunOfPage(int index) const {
  if (index < 0 || index >= Pages().Count()) return nullptr;
  for (const auto& run : runs_)
    if (&run->Page == Pages().GetPage(index)) return run.get();
  return nullptr;
}

TbrPageRun* TbrReport::CurrentRun() const {
  for (const auto& run : runs_)
    if (&run->Page == RunState().CurrentPage) return run.get();
  return nullptr;
}

// The event of this report, then that of the running report when it is another.
void TbrReport::TellPage(std::function<void(int)> TbrReport::*event, int pageNumber) {
  if (this->*event) (this->*event)(pageNumber);
  if (running_ != this && running_->*event) (running_->*event)(pageNumber);
}

void TbrReport::AddOutputPage(const TbrPage& page) {
  TbrEMFPages& pages = Running().EMFPages;
  RunState().Progress.PageAdded();
  pages.AddPage(page);
  TellPage(&TbrReport::OnBeginPage, pages.Count() - 1);
}

void TbrReport::NotifyEndPage(int pageNumber) { TellPage(&TbrReport::OnEndPage, pageNumber); }

void TbrReport::NotifyBeginColumn(TbrBand& band) {
  if (OnBeginColumn) OnBeginColumn(&band);
}

void TbrReport::NotifyPrintColumn(int column, int& width) {
  if (OnPrintColumn) OnPrintColumn(column, width);
}

// The progress of the whole document: the running report's handler may cancel it.
void TbrReport::ShowProgressStep() { ShowProgressStep(RunState().PageNumber + 1); }

void TbrReport::ShowProgressStep(int n) {
  TbrReport& running = Running();
  if (running.OnProgress) {
    running.OnProgress(n);
  } else if (ProgressForm().Runs(&running)) {
    const bool withTotal = (running.DoublePass && running.finalPass_) || running.ExportFilter;
    ShowProgressLine(n, withTotal ? RunState().TotalPages : 0);
  }
}

// --- Building ---

std::vector<TbrReport*> TbrReport::Parts() { return {this}; }

// The build's error is shown once the progress window is gone.
bool TbrReport::PrepareReport() {
  bool built = false;
  if (OnProgress || !ShowProgress) {
    built = BuildDocument();
  } else if (!RunWithProgress(*this, LoadLocalizedString(brstr::PagePrefix), [this, &built] { built = BuildDocument(); })) {
    EMFPages.Clear();
    return false;
  }
  if (RunState().ErrorOccurred) ShowMessage(RunState().ErrorMessage);
  return built;
}

bool TbrReport::BuildDocument() {
  TbrRunState& state = RunState();
  state.CurrentReport = state.RunningReport = this;
  state.PrintingMode = 1;
  state.ErrorOccurred = false;
  state.ErrorMessage.clear();
  state.ReportDate = Date();
  state.ReportTime = Time();
  state.TotalPages = 0;
  state.DialogCancelled = false;
  state.Progress.Restart();
  Terminated = false;
  EMFPages.Clear();
  const std::vector<TbrReport*> parts = Parts();
  // Objects move into their bands while a build runs: each template comes back afterwards.
  std::vector<std::unique_ptr<TMemoryStream>> templates;
  bool twoPass = DoublePass;
  for (TbrReport* part : parts) {
    state.CurrentReport = part;  // whose owner the dictionary's names start from
    part->dictionary_->CheckHiddenFieldAliases();
    templates.push_back(std::make_unique<TMemoryStream>());
    part->SaveToStream(*templates.back());
    part->running_ = this;
    twoPass = twoPass || part->DoublePass;  // one part's total page count is the document's
  }
  state.CurrentReport = this;
  {
    HookScope hooks(ExpressionParser());
    try {
      for (TbrReport* part : parts)
        if (!state.DialogCancelled) part->PrepareRuns();
      for (TbrReport* part : parts)
        if (part != this && part->OnBeginDoc) part->OnBeginDoc();
      if (OnBeginDoc) OnBeginDoc();
      if (twoPass && !Terminated) {
        finalPass_ = false;
        StartProgressLine(*this, LoadLocalizedString(brstr::FirstPassPrefix));
        state.DrawingDisabled = true;
        BuildPages();
        state.TotalPages = EMFPages.Count();
        EMFPages.Clear();
        for (TbrReport* part : parts)
          for (const auto& run : part->runs_) run->RewindDataSets();
      }
      finalPass_ = true;
      state.DrawingDisabled = false;
      if (twoPass) StartProgressLine(*this, LoadLocalizedString(brstr::PagePrefix));
      if (!Terminated) BuildPages();
      if (!twoPass) state.TotalPages = EMFPages.Count();
      if (OnEndDoc) OnEndDoc();
      for (TbrReport* part : parts)
        if (part != this && part->OnEndDoc) part->OnEndDoc();
    } catch (const Exception& e) {
      // The build ends whole: data sets go back to their records, the
      // templates are restored, and the message is shown once.
      ReportExpressionError(e.Message());
    }
    state.DrawingDisabled = false;
    for (TbrReport* part : parts) part->runs_.clear();
  }
  const bool failed = state.ErrorOccurred;
  const QString message = state.ErrorMessage;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    parts[i]->running_ = parts[i];
    templates[i]->SetPosition(0);
    parts[i]->LoadFromStream(*templates[i]);
  }
  state.CurrentReport = this;
  state.RunningReport = nullptr;
  state.ErrorOccurred = failed;
  state.ErrorMessage = message;
  if (failed || state.DialogCancelled) EMFPages.Clear();
  return !failed && !state.DialogCancelled;
}

void TbrReport::MakeCurrent() {
  RunState().CurrentReport = this;
  ExpressionParser().OnGetValue = [this](const QString& name, Variant& value) { GetVariableValue(name, value); };
  ExpressionParser().OnFunction = [this](const QString& name, const QString& p1, const QString& p2,
                                        const QString& p3, Variant& value) {
    return CallFunction(name, p1, p2, p3, value);
  };
}

void TbrReport::PrepareRuns() {
  MakeCurrent();
  dictionary_->ClearCache();
  // Compiled in place once per build, as the objects' scripts are: the
  // template comes back whole when the build ends.
  TStringList errors;  // a page whose script does not compile builds without it
  for (int i = 0; i < Pages().Count(); ++i) {
    TStrings& script = *Pages().GetPage(i)->Script;
    ScriptInterpreter().CompileScript(script, script, errors);
  }
  RunDialogPages();
  if (RunState().DialogCancelled) return;
  for (int i = 0; i < Pages().Count(); ++i) {
    TbrPage* page = Pages().GetPage(i);
    if (page->PageType == ptReport && page->Visible) runs_.push_back(std::make_unique<TbrPageRun>(*this, *page));
  }
  for (const auto& run : runs_) run->PrepareRun();  // marks the pages sub-reports show
  for (const auto& run : runs_) run->PrescanObjects();
}

void TbrReport::BuildPages() {
  RunState().PageNumber = 0;
  RunState().AppendPage = false;
  FormPages();
}

void TbrReport::FormPages() {
  MakeCurrent();
  ForEachRecord(ReportType == rtMultiple ? dataset_ : nullptr, [this] { RunPages(); });
}

void TbrReport::ForEachRecord(TbrDataset* records, const std::function<void()>& form) {
  if (!records) {
    form();
    return;
  }
  records->Init();
  try {
    records->First();
    do {
      form();
      records->Next();
      RunState().Progress.RecordReached();
    } while (!Running().Terminated && !records->Eof());
  } catch (...) {
    records->Exit();
    throw;
  }
  records->Exit();
}

// Each visible report page is formed in template order; one whose next page
// prints on the previous page leaves the last output page open for it.
void TbrReport::RunPages() {
  TbrRunState& state = RunState();
  for (int index = 0; index < Pages().Count() && !Running().Terminated; ++index) {
    TbrPage& page = *Pages().GetPage(index);
    state.CurrentPage = &page;
    TbrPageRun* run = RunOfPage(index);
    if (!page.Visible) {
      RunPageScript(page);
      continue;
    }
    if (!run || run->Skip) continue;
    run->BuildPage();
    const bool last = index + 1 == Pages().Count();
    state.AppendPage = !last && Pages().GetPage(index + 1)->PrintToPrevPage;
    if (state.AppendPage) {
      --state.PageNumber;
    } else {
      state.PageNumber = Running().EMFPages.Count();
      ShowProgressStep();
    }
  }
}

void TbrReport::RunPageScript(TbrPage& page) {
  if (page.Script->Count() == 0) return;
  RunState().CurrentView = nullptr;
  ScriptInterpreter().RunScript(*page.Script);
}

// Each dialog page in page order: its controls go on a modal window of the
// page's caption, colour and bounds; the page's script runs once before the
// window shows. A visible page whose script set MODALRESULT is not shown and
// closes with that result; a window closed with mrCancel, or that result
// being mrCancel, cancels the build. A page without controls only runs its script.
void TbrReport::RunDialogPages() {
  TbrRunState& state = RunState();
  for (int index = 0; index < Pages().Count() && !state.DialogCancelled; ++index) {
    TbrPage& page = *Pages().GetPage(index);
    if (page.PageType != ptDialog) continue;
    state.CurrentPage = &page;
    page.ModalResult = 0;
    TForm window(nullptr);
    std::vector<TbrControl*> placed;
    for (int i = 0; i < page.Count(); ++i) {
      auto* control = dynamic_cast<TbrControl*>(page.Object(i));
      if (!control || !control->Control() || dynamic_cast<TbrNonVisualControl*>(control)) continue;
      control->PlaceOnForm(&window);
      placed.push_back(control);
    }
    // The controls belong to their objects, not to the window.
    struct ControlsBack {
      std::vector<TbrControl*>& placed;
      ~ControlsBack() {
        for (TbrControl* control : placed) control->RemoveFromForm();
      }
    } controlsBack{placed};
    try {
      RunPageScript(page);
    } catch (const Exception& e) {
      ReportExpressionError(e.Message());
    }
    if (!page.Visible) continue;
    if (page.ModalResult != 0) {
      state.DialogCancelled = page.ModalResult == mrCancel;
    } else if (!placed.empty()) {
      window.SetBorderStyle(static_cast<TFormBorderStyle>(page.BorderStyle));
      window.SetCaption(page.Caption);
      window.SetColor(static_cast<TColor>(page.Color));
      window.SetBounds(page.WindowLeft, page.WindowTop, page.WindowWidth, page.WindowHeight);
      window.SetPosition(static_cast<TPosition>(page.Position));
      if (window.ShowModal() == mrCancel) state.DialogCancelled = true;
    }
  }
}

// --- Names and functions ---

void TbrReport::GetVariableValue(const QString& name, Variant& value) {
  value = Variant();
  if (OnGetValue) {
    OnGetValue(name, value);
    if (!VarIsEmpty(value)) return;
  }
  if (dictionary_->Lookup(name, value)) return;
  TbrRunState& state = RunState();
  const TbrBand* band = state.CurrentBand;
  if (band && !band->DataSet)
    while (band->Prev) band = band->Prev;
  const TbrPageRun* run = CurrentRun();
  // Names come as written: templates spell the system names in any case.
  const auto is = [&name](QStringView system) { return name.compare(system, Qt::CaseInsensitive) == 0; };
  if (is(u"VALUE")) value = state.CurrentValue;
  else if (is(u"PAGE#")) value = Variant(state.PageNumber + 1);
  else if (is(u"DATE")) value = Variant::FromDate(state.ReportDate);
  else if (is(u"TIME")) value = Variant::FromDate(state.ReportTime);
  else if (is(u"LINE#")) value = Variant(band ? band->GroupLine : 0);
  else if (is(u"LINETHROUGH#")) value = Variant(band ? band->ReportLine : 0);
  else if (is(u"COLUMN#")) value = Variant(run ? run->CrossColumn : 0);
  else if (is(u"CURRENT#")) value = Variant(run ? run->RecordPosition : 0);
  else if (is(u"TOTALPAGES")) value = Variant(state.TotalPages);
  else if (is(u"CALCWIDTH")) value = Variant(CalcWidth(state.CurrentView));
  else if (is(u"FINALPASS")) value = Variant(FinalPass());
  else if (ReportVariables().IndexOf(name) >= 0) value = ReportVariables().GetVariable(name);
  else if (run && is(u"CURY")) value = Variant(run->CurrentY);
  else if (run && is(u"FREESPACE")) value = Variant(run->BottomY - run->CurrentY);
  else if (run && is(u"PAGEHEIGHT")) value = Variant(run->BottomY);
  else if (run && is(u"PAGEWIDTH")) value = Variant(run->Page.PageWidthPixels());
  else if (const TbrObjectReference reference = ResolveObjectReference(name);
           reference.object && reference.object->FindProperty(reference.property))
    value = reference.object->ReadProperty(reference.property);
  else if (ReportConstants().IndexOf(name) >= 0) value = ReportConstants().GetVariable(name);
  else if (name != state.EvaluatingVariable) {
    state.EvaluatingVariable = name;
    value = ExpressionParser().Evaluate(name);
    state.EvaluatingVariable.clear();
  } else if (!state.PrescanMode) {
    state.EvaluatingVariable.clear();
    throw EbrExpressionError(LoadLocalizedString(brstr::UndefinedSymbol) + QStringLiteral(" \"") + name + u'"');
  }
}

bool TbrReport::CallFunction(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                             Variant& result) {
  result = Variant(QStringLiteral("0"));
  if (CallLibraryFunction(name, p1, p2, p3, result)) return true;
  const bool builtIn = CallBuiltInProcedure(name, p1, p2, p3, result);
  if (!OnUserFunction) return builtIn;
  // An unknown name stays an error unless the handler gives it a value.
  Variant value = builtIn ? result : Variant();
  OnUserFunction(name, Variant(p1), Variant(p2), Variant(p3), value);
  if (!builtIn && VarIsEmpty(value)) return false;
  result = value;
  return true;
}

bool TbrReport::CallBuiltInProcedure(const QString& name, const QString& p1, const QString& p2,
                                     const QString& p3, Variant& result) {
  TbrRunState& state = RunState();
  if (name == u"STOPREPORT") {
    Running().Terminated = true;  // the whole document stops, not only the part that asks
  } else if (name == u"NEWPAGE") {
    if (state.CurrentBand) ++state.CurrentBand->NewPageRequests;
  } else if (name == u"NEWCOLUMN") {
    if (state.CurrentBand) ++state.CurrentBand->NewColumnRequests;
  } else if (name == u"SHOWBAND") {
    if (state.CurrentBand)
      state.CurrentBand->Run.ShowBand(state.CurrentBand->Run.FindBandByName(p1.trimmed()));
  } else if (name == u"INC" || name == u"DEC") {
    Variant value;
    GetVariableValue(p1.trimmed(), value);
    ScriptInterpreter().SetValue(p1.trimmed(), value + Variant(name == u"INC" ? 1 : -1));
  } else if (name == u"SETARRAY" || name == u"GETARRAY") {
    if (!p1.contains(u'.'))
      AccessArrayVariable(name == u"SETARRAY", p1, p2, p3, result);
    else if (const TbrObjectReference target = ResolveObjectReference(p1.trimmed()); target.object)
      AccessIndexedProperty(name == u"SETARRAY", target, p2, p3, result);
  } else if (name.contains(u'.')) {
    // An object's method, "Memo1.Lines.Add('text')": the arguments go as written.
    const TbrObjectReference target = ResolveObjectReference(name);
    if (!target.object) return false;
    result = target.object->CallMethod(target.property.toUpper(), Variant(p1), Variant(p2), Variant(p3));
  } else {
    return false;
  }
  return true;
}

void TbrReport::AccessArrayVariable(bool set, const QString& array, const QString& index, const QString& value,
                                    Variant& result) {
  const QString element = ArrayElementName(array, index);
  if (set)
    ReportVariables().SetVariable(element, ExpressionParser().Evaluate(value));
  else
    result = ReportVariables().GetVariable(element);
}

// Line index of a list property: the index comes before the value, as the
// objects' list methods take them.
void TbrReport::AccessIndexedProperty(bool set, const TbrObjectReference& target, const QString& index,
                                      const QString& value, Variant& result) {
  const Variant position = ExpressionParser().Evaluate(index);
  const QString property = target.property.toUpper();
  if (set)
    target.object->CallMethod(QStringLiteral("SETINDEXPROPERTY"), property, position,
                              ExpressionParser().Evaluate(value));
  else
    result = target.object->CallMethod(QStringLiteral("GETINDEXPROPERTY"), property, position, Variant());
}

Variant TbrReport::CalculateExpression(const QString& expression) {
  return ExpressionParser().Evaluate(expression);
}

void TbrReport::NotifyBeforePrint(TbrView& view) {
  if (view.BlobDataSet && !view.BlobFieldName.isEmpty())
    if (TField* field = view.BlobDataSet->FindField(view.BlobFieldName); IsBlobField(field))
      view.LoadFromBlobField(field);
  if (OnBeforePrint) OnBeforePrint(view.ExpandedText.get(), &view);
}

void TbrReport::RunObjectScript(TbrView& view) {
  if (view.Script->Count() > 0) ScriptInterpreter().RunScript(*view.Script);
}

// --- Prepared reports ---

void TbrReport::ExportTo(TbrExportFilter& filter, const QString& fileName) {
  TbrRunState& state = RunState();
  state.PrintingMode = 1;
  filter.FileName = fileName;
  bool proceed = true;
  if (filter.OnBeforeExport) filter.OnBeforeExport(filter.FileName, proceed);
  if (!proceed || filter.ShowModal() != mrOk) return;
  {
    // The run's hold on the filter and the file ends however the export ends.
    struct ExportScope {
      TbrReport& report;
      TbrExportFilter& filter;
      ~ExportScope() {
        filter.Stream = nullptr;
        report.ExportFilter = nullptr;
        RunState().RunningReport = nullptr;
      }
    } scope{*this, filter};
    ExportFilter = &filter;
    state.CurrentReport = state.RunningReport = this;
    state.TotalPages = EMFPages.Count();
    // A file that cannot be written is refused before the pages are exported.
    TFileReplacement file(fileName);
    TMemoryStream contents;
    filter.Stream = &contents;
    filter.OnBeginDoc();
    if (ShowProgress && !OnProgress) RunWithProgress(*this, LoadLocalizedString(brstr::PagePrefix), [&] { ExportPages(filter); });
    else ExportPages(filter);
    file.Write(contents.Bytes());
    file.Commit();
  }
  if (filter.OnAfterExport) filter.OnAfterExport(filter.FileName);
}

// Cancel does not shorten an export: the file is written whole.
void TbrReport::ExportPages(TbrExportFilter& filter) {
  for (int i = 0; i < EMFPages.Count(); ++i) {
    RunState().PageNumber = i;  // the objects exported read their page's number
    filter.OnBeginPage();
    EMFPages.ExportPage(i);
    ShowProgressStep(i + 1);
    filter.OnEndPage();
  }
  filter.OnEndDoc();
}

void TbrReport::ExportObject(TbrView& view) {
  if (ExportFilter) ExportFilter->OnData(view.Left, view.Top, view);
}

void TbrReport::ExportText(const TRect& rect, int x, int y, const QString& text, std::uint16_t frame,
                           TbrView& view) {
  if (ExportFilter) ExportFilter->OnText(rect, x, y, text, frame, view);
}

bool TbrReport::HitTest(int index, const TPoint& point, bool isClick, TCursor& cursor) {
  return HitTest(EMFPages, index, point, isClick, cursor);
}

bool TbrReport::HitTest(TbrEMFPages& pages, int index, const TPoint& point, bool isClick, TCursor& cursor) {
  TbrView* view = pages.HitTest(index, point);
  if (!view) return false;
  if (isClick) {
    if (!OnObjectClick) return false;
    OnObjectClick(view);
  } else {
    if (!OnMouseOverObject) return false;
    OnMouseOverObject(view, cursor);
  }
  return true;
}

void TbrReport::LoadPreparedReport(const QString& fileName) {
  EMFPages.LoadFromFile(fileName);
  if (!PrintToDefault) SelectPrinter(EMFPages.LoadedPrinterName());
}

void TbrReport::SavePreparedReport(const QString& fileName) const { EMFPages.SaveToFile(fileName); }

void TbrReport::ShowReport() {
  PrepareReport();
  ShowPreparedReport();
}

void TbrReport::ShowPreparedReport() {
  TbrRunState& state = RunState();
  state.CurrentReport = state.RunningReport = this;
  state.PrintingMode = 1;
  state.CurrentBand = nullptr;
  if (EMFPages.Count() == 0) return;
  if (preview_) {
    preview_->Connect(*this);
    return;
  }
  QString caption = LoadLocalizedString(brstr::PreviewCaption);
  if (!Title.isEmpty()) caption += QStringLiteral(" - ") + Title;
  if (ModalPreview) {
    const std::unique_ptr<TbrPreviewForm> window = std::make_unique<TbrPreviewForm>(nullptr);
    window->SetCaption(caption);
    window->ShowPreview(*this);
    return;
  }
  if (previewWindow_) previewWindow_->Close();
  auto* window = new TbrPreviewForm(nullptr);  // frees itself when closed
  watch_->Replace(previewWindow_, window);
  window->SetCaption(caption);
  window->ShowPreview(*this);
  Application->ProcessMessages();
}

void TbrReport::PrintPreparedReport(const QString& pageList, const QString& fileName) {
  const std::vector<int> pages = ParsePageList(pageList, EMFPages.Count());
  if (pages.empty()) return;
  TPrinter* printer = Printer();
  const TbrPreparedPage& first = EMFPages.Get(pages.front());
  printer->SetFileName(fileName);
  if (first.PaperSize == CustomPaperSize)
    printer->SetCustomPaperSize(first.PaperWidth, first.PaperHeight);
  else
    printer->SetPaperSize(first.PaperSize);
  printer->SetOrientation(first.Orientation ? poLandscape : poPortrait);
  printer->SetTitle(Name);
  if (OnPrintReport) OnPrintReport();
  printer->BeginDoc();
  try {
    const TRect sheet = PrinterSheetRect(*printer);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) printer->NewPage();
      EMFPages.Draw(pages[i], printer->Canvas(), sheet, true);
      EMFPages.ReleasePage(pages[i]);  // memory grows with objects, not with drawn pages
    }
    printer->EndDoc();
  } catch (...) {
    if (printer->Printing()) printer->Abort();  // a file not written has ended the job
    throw;
  }
}
