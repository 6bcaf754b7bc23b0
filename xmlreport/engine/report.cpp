// The report root: storage, name resolution, expressions, the script and the run.
#include "xmlreport/engine/report.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/stream.h"
#include "platform/ui/core/timer.h"
#include "script/items.h"
#include "script/object_handles.h"
#include "script/scope.h"
#include "script/statements.h"
#include "xmlreport/common/member_access.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/common/utilities.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/data/report_data_sets.h"
#include "xmlreport/data/report_options.h"
#include "xmlreport/data/styles.h"
#include "xmlreport/data/variables.h"
#include "xmlreport/engine/engine.h"
#include "xmlreport/engine/expression_cache.h"
#include "xmlreport/engine/password_form.h"
#include "xmlreport/objects/picture_view.h"
#include "xmlreport/objects/report_calc.h"
#include "xmlreport/objects/view.h"
#include "xmlreport/prepared/preview_pages.h"
#include "xmlreport/printing/printers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QScopedValueRollback>
#include <algorithm>

namespace {

// Holds a report's data sets, variables, styles, options and script, and runs them into prepared
// pages. Calc is the way to a value: ResolveName tries the known names in a fixed order, and only
// a text it cannot resolve goes to the expression cache for compiling. PrepareReport saves the
// report to memory, compiles the script, runs script and engine, and loads the copy back. Errors
// from all these steps gather in one list that is shown at the end. Whenever the script scope is
// cleared, RegisterScriptFunctions has to follow, because the built-in names and the Value
// variable live in it.
const bool report_root_registered = [] {
  using R = TxrReport;
  RegisterClassInfo<R, TxrComponent>(QStringLiteral("TxrReport"))
      .Property(QStringLiteral("DataSet"), &R::DataSet, &R::SetDataSet)
      .Property(QStringLiteral("DataSetName"), &R::DataSetName, &R::SetDataSetName)
      .Property(QStringLiteral("DotMatrixReport"), Get(&R::DotMatrixReport), Set(&R::DotMatrixReport), false)
      .Property(QStringLiteral("EngineOptions"), &R::EngineOptions, &R::SetEngineOptions)
      .Property(QStringLiteral("IniFile"), Get(&R::IniFile), Set(&R::IniFile))
      .Property(QStringLiteral("PreviewOptions"), &R::PreviewOptions, &R::SetPreviewOptions)
      .Property(QStringLiteral("PrintOptions"), &R::PrintOptions, &R::SetPrintOptions)
      .Property(QStringLiteral("ReportOptions"), &R::ReportOptions, &R::SetReportOptions)
      .Property(QStringLiteral("ScriptLanguage"), Get(&R::ScriptLanguage), Set(&R::ScriptLanguage))
      .Property(QStringLiteral("ScriptText"), &R::ScriptText, &R::SetScriptText)
      .Property(QStringLiteral("OnStartReport"), Get(&R::OnStartReport), Set(&R::OnStartReport))
      .Property(QStringLiteral("OnStopReport"), Get(&R::OnStopReport), Set(&R::OnStopReport));
  return true;
}();

// The order matters: ResolveSystemVariable switches on a name's position here, so a new name needs
// its case at the same index.
const QStringList& SystemVariableNames() {
  static const QStringList names{QStringLiteral("Date"),       QStringLiteral("Time"),        QStringLiteral("Page"),
                                 QStringLiteral("Page#"),      QStringLiteral("TotalPages"),  QStringLiteral("TotalPages#"),
                                 QStringLiteral("Line"),       QStringLiteral("Line#")};
  return names;
}

// Upper case, because ResolveName converts the text before the bracket to upper case before
// looking it up.
const QStringList& AggregateNames() {
  static const QStringList names{QStringLiteral("SUM"), QStringLiteral("MIN"), QStringLiteral("MAX"), QStringLiteral("AVG"),
                                 QStringLiteral("COUNT")};
  return names;
}

// The stored password is every character code moved by delta, modulo 256.
QString ShiftPassword(const QString& password, int delta) {
  QString shifted = password;
  for (QChar& c : shifted) {
    const int code = c.unicode();
    // Adding 256 keeps the sum from going negative: code 5 moved by -10 gives 251, and 251 moved
    // by 10 gives 261 % 256 = 5 again. Codes from 256 up stay as they are in both directions.
    if (code < 256) c = QChar((code + delta + 256) % 256);
  }
  return shifted;
}

// The texts of the text table hold "%s" for each value, in order.
QString FormatText(QString text, const QStringList& values) {
  qsizetype at = 0;
  for (const QString& value : values) {
    at = text.indexOf(QStringLiteral("%s"), at);
    if (at < 0) break;
    text.replace(at, 2, value);
    // The search goes on behind the inserted value, so a "%s" inside an error text or a name is
    // not taken for the next placeholder.
    at += value.size();
  }
  return text;
}

// Null for a null object and for one whose owning report is not a TxrReport; each hook decides
// what that means.
TxrReport* ReportOf(TxrComponent* object) {
  return object ? dynamic_cast<TxrReport*>(object->OwningReport()) : nullptr;
}

// Objects of any report reach their own report's Calc and script events.
// Installed by every report, as tests may install calculators of their own.
void InstallReportHooks() {
  // The hooks capture no report but find it from the object, so it does not matter which report
  // installed them last. A calculation without a report raises, while an event without one is
  // dropped.
  SetReportCalc([](TxrComponent* object, const QString& expression) {
    TxrReport* report = ReportOf(object);
    if (!report) throw Exception(QStringLiteral("No report calculates \"%1\"").arg(expression));
    return report->Calc(expression);
  });
  SetReportEvents([](TxrComponent* object, const QString& procedure, std::vector<Variant>& params) {
    if (TxrReport* report = ReportOf(object)) report->DoParamEvent(object, procedure, params, false);
  });
}

}  // namespace

TxrReport::TxrReport(TComponent* owner)
    : TxrComponent(owner),
      dataSets_(std::make_unique<TxrReportDataSets>(this)),
      variables_(std::make_unique<TxrVariables>()),
      reportScope_(std::make_unique<TscScript>()),
      scriptScope_(std::make_unique<TscScript>()),
      engineOptions_(std::make_unique<TxrEngineOptions>()),
      previewOptions_(std::make_unique<TxrPreviewOptions>()),
      printOptions_(std::make_unique<TxrPrintOptions>()),
      reportOptions_(std::make_unique<TxrReportOptions>()),
      scriptText_(std::make_unique<TStringList>()),
      errorList_(std::make_unique<TStringList>()),
      styles_(std::make_unique<TxrStyles>(this)),
      rerunTimer_(std::make_unique<TTimer>()) {
  rerunTimer_->SetEnabled(false);
  rerunTimer_->SetInterval(50);
  rerunTimer_->OnTimer = [this](TObject*) {
    // Switched off before the run, so one start of the timer gives one run, and the timer cannot
    // fire again while PrepareReport lets events through. The pages already built are kept.
    rerunTimer_->SetEnabled(false);
    PrepareReport(false);
  };
  // Names are looked up through a chain of parents: the cache's scope, the script's, the report's,
  // then the global one. Expressions can therefore use whatever the script declares.
  reportScope_->ParentScope = GlobalScript();
  scriptScope_->ParentScope = reportScope_.get();
  IniFile = QStringLiteral("\\Software\\Zoza Vidaduv");
  cache_ = std::make_unique<TxrExpressionCache>(scriptScope_.get());
  errorList_->SetSorted(true);
  // Takes effect because the list is sorted: an error raised again for every row of a data set is
  // listed once.
  errorList_->SetDuplicates(dupIgnore);
  pages_ = std::make_unique<TxrPreviewPages>(this);
  engine_ = std::make_unique<TxrEngine>(this, pages_.get());
  pages_->SetEngine(engine_.get());
  InstallReportHooks();
  scriptScope_->OnRunLine = [this](TscScript*, const QString&, const QString&) { CheckScriptMayGoOn(); };
  RegisterScriptFunctions();
  // Sets the defaults of an empty report; it uses the collections and options created above, so it
  // stays at the end.
  Clear();
}

TxrReport::~TxrReport() {
  TxrComponent::Clear();
  // Pages built by the store refer to the report's data sets and objects.
  pages_->Clear();
}

void TxrReport::Notification(TComponent* component, TOperation operation) {
  TxrComponent::Notification(component, operation);
  // Drops the reference to a component that is going away, so the binding does not keep a dangling
  // pointer.
  if (operation == opRemove) binding_.Forget(component);
}

void TxrReport::SetEngineOptions(TxrEngineOptions* value) { engineOptions_->Assign(value); }
void TxrReport::SetPreviewOptions(TxrPreviewOptions* value) { previewOptions_->Assign(value); }
void TxrReport::SetPrintOptions(TxrPrintOptions* value) { printOptions_->Assign(value); }
void TxrReport::SetReportOptions(TxrReportOptions* value) { reportOptions_->Assign(value); }

// Empties the report and resets only the engine and preview settings that belong to the report
// file; others, such as SilentMode, keep the host's values. The error list is left alone too.
void TxrReport::Clear() {
  TxrComponent::Clear();
  dataSets_->Clear();
  variables_->Clear();
  styles_->Clear();
  engineOptions_->ConvertNulls = true;
  engineOptions_->DoublePass = false;
  previewOptions_->OutlineVisible = false;
  previewOptions_->OutlineWidth = 120;
  printOptions_->Reset();
  reportOptions_->Reset();
  binding_.SetDataSet(nullptr);
  binding_.SetName(QString());
  DotMatrixReport = false;
  OnStartReport.clear();
  OnStopReport.clear();
  ScriptLanguage = QStringLiteral("PascalScript");
  scriptText_->SetText(QStringLiteral("begin\r\n\r\nend."));
}

QString TxrReport::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obReport")); }

void TxrReport::SaveToStream(TStream& stream, bool saveChildren, bool saveDefaultValues) {
  const QString password = reportOptions_->Password;
  // The property holds the shifted text only while the stream is written; both the normal and the
  // failing path put the readable password back, since AskReportPassword compares against that.
  reportOptions_->Password = ShiftPassword(password, -10);
  try {
    TxrComponent::SaveToStream(stream, saveChildren, saveDefaultValues);
  } catch (...) {
    reportOptions_->Password = password;
    throw;
  }
  reportOptions_->Password = password;
}

// Reads a report over the current one in three steps: load, put the host's settings back, then ask
// for the password. The errors found are both returned and added to the error list.
QStringList TxrReport::LoadFromStream(TStream& stream) {
  errorList_->Clear();
  TxrEngineOptions engineKept;
  engineKept.Assign(engineOptions_.get());
  TxrPreviewOptions previewKept;
  previewKept.Assign(previewOptions_.get());
  const QString iniKept = IniFile;
  // Settings of the host's run and preview survive a load; the report's own
  // choices among them come from the file.
  const auto restore = [&] {
    // The loaded values have to be read before Assign overwrites them with the host's settings;
    // they are then written back over those.
    const bool convertNulls = engineOptions_->ConvertNulls, doublePass = engineOptions_->DoublePass;
    engineOptions_->Assign(&engineKept);
    engineOptions_->ConvertNulls = convertNulls;
    engineOptions_->DoublePass = doublePass;
    const bool outlineVisible = previewOptions_->OutlineVisible;
    const int outlineWidth = previewOptions_->OutlineWidth;
    previewOptions_->Assign(&previewKept);
    previewOptions_->OutlineVisible = outlineVisible;
    previewOptions_->OutlineWidth = outlineWidth;
    IniFile = iniKept;
    reportOptions_->Password = ShiftPassword(reportOptions_->Password, 10);
  };
  QStringList errors;
  try {
    errors = TxrComponent::LoadFromStream(stream);
  } catch (...) {
    restore();
    throw;
  }
  // Runs before the password question, because it also turns the stored password back into
  // readable form.
  restore();
  for (const QString& error : errors) AddError(error);
  // PrepareReport reads its own copy with reloading_ set, so the user is not asked again after
  // every run. A refused password leaves an empty report, and no errors are shown.
  if (!reloading_ && !AskReportPassword(reportOptions_->Password)) {
    Clear();
    return errors;
  }
  ShowErrors();
  return errors;
}

// The report is emptied even when the file is missing. In that case the result is false, or, with
// raiseWhenMissing, opening the stream raises. True says only that the file was there.
bool TxrReport::LoadFromFile(const QString& fileName, bool raiseWhenMissing) {
  Clear();
  lastFileName_.clear();
  const bool exists = QFile::exists(fileName);
  if (exists || raiseWhenMissing) {
    TFileStream stream(fileName, fmOpenRead);
    LoadFromStream(stream);
    lastFileName_ = fileName;
  }
  return exists;
}

void TxrReport::SaveToFile(const QString& fileName) {
  SaveStreamWhole(fileName, [this](TStream& stream) { SaveToStream(stream, true, false); });
}

void TxrReport::WritePropData(TxrPropRecords& records) const {
  records.push_back(WriteCollectionProtected(QStringLiteral("Datasets"), dataSets_->Persistents()));
  records.push_back(WriteCollectionProtected(QStringLiteral("Variables"), variables_->Persistents()));
  records.push_back(WriteCollectionProtected(QStringLiteral("Style"), styles_->Persistents()));
}

// The record names have to match those of WritePropData exactly; a record with another name is
// passed over.
void TxrReport::ReadPropData(const TxrPropRecord& record) {
  if (record.Name == QLatin1String("Datasets")) ReadCollectionProtected(record, [this] { return dataSets_->Add(); });
  if (record.Name == QLatin1String("Variables")) ReadCollectionProtected(record, [this] { return variables_->Add(); });
  if (record.Name == QLatin1String("Style")) ReadCollectionProtected(record, [this] { return styles_->Add(); });
}

TxrDataSet* TxrReport::GetDataset(const QString& alias) const {
  const TxrDataSetItem* item = dataSets_->ItemByUserName(alias);
  // Null both for an unknown alias and for an item whose data set is not found, so callers test
  // one case.
  return item ? item->DataSet() : nullptr;
}

TxrComponent* TxrReport::PageAt(int index) const { return Objects().at(static_cast<std::size_t>(index)); }

int TxrReport::PageCount() const { return static_cast<int>(Objects().size()); }

// Splits Orders."Total" at the dot (index 6): the text has 14 characters, so the name is the 14 -
// 6 - 3 = 5 characters from index 8. An unknown alias gives a null dataSet although field is
// filled.
void TxrReport::SplitFieldName(const QString& text, TxrDataSet*& dataSet, QString& field) const {
  dataSet = nullptr;
  field.clear();
  // Only a text that is one reference as a whole names a field; anything
  // after the closing quote makes it an expression for the compiler.
  const qsizetype dot = text.indexOf(QStringLiteral(".\""));
  // The length test rejects a text such as a." where one quote would have to serve as both the
  // opening and the closing one.
  if (dot < 0 || text.size() < dot + 3 || !text.endsWith(u'"')) return;
  const QString name = text.mid(dot + 2, text.size() - dot - 3);
  // A text like a."x" + b."y" also ends with a quote; the quote inside the name shows that it is
  // an expression.
  if (name.contains(u'"')) return;
  dataSet = GetDataset(text.left(dot));
  field = name;
}

namespace {
// A name that gives no value and that a data set listing its fields does not
// list is no field of it; a data set that lists none may have any field.
bool IsUnknownField(TxrDataSet& dataSet, const QString& field, const Variant& value) {
  // A value that is not null proves the field exists, so the field list is fetched only for nulls.
  if (!VarIsNull(value)) return false;
  TStringList fields;
  dataSet.GetFieldList(fields);
  return fields.Count() > 0 && fields.IndexOf(field) < 0;
}
}  // namespace

bool TxrReport::ResolveSystemVariable(const QString& name, Variant& value) const {
  const QStringList& names = SystemVariableNames();
  const auto found = std::find_if(names.begin(), names.end(),
                                  [&](const QString& system) { return system.compare(name, Qt::CaseInsensitive) == 0; });
  if (found == names.end()) return false;
  const auto index = found - names.begin();
  // CurPage counts from 0. With CurPage 4 and FirstPage 2, Page gives 4 - 2 + 1 = 3 and Page#
  // gives 5: the plain names count from the first page of this run, those with # over the whole
  // store.
  const int page = pages_->CurPage, first = pages_->FirstPage;
  switch (index) {
    case 0: value = Variant::FromDate(engine_->StartDate); break;
    case 1: value = Variant::FromDate(engine_->StartTime); break;
    case 2: value = Variant(page - first + 1); break;
    case 3: value = Variant(page + 1); break;
    case 4: value = Variant(engine_->TotalPages - first); break;
    case 5: value = Variant(engine_->TotalPages); break;
    case 6: value = Variant(engine_->GroupLine); break;
    default: value = Variant(engine_->RunningLine); break;
  }
  return true;
}

// A variable holding text is an expression, so the text 1+2 gives 3; other types are returned as
// they are. Calc may come back here for variables named in the text, and resolving_ lists the
// names still being worked out.
bool TxrReport::ResolveVariable(const QString& name, Variant& value) {
  const int index = variables_->IndexOf(name);
  if (index < 0) return false;
  value = variables_->Items(index)->Value();
  if (!VarIsStr(value)) return true;
  // A variable whose text names itself, directly or through others, would
  // calculate forever: stop at the first repeat and name the variable.
  const bool cycle = resolving_.contains(name, Qt::CaseInsensitive);
  if (cycle || resolving_.size() >= MaxVariableDepth) {
    const QString text = cycle ? QStringLiteral("Variable \"%1\" refers to itself").arg(name)
                               : QStringLiteral("Variable \"%1\" nests more than %2 variables deep").arg(name).arg(MaxVariableDepth);
    AddError(text);
    throw Exception(text);
  }
  resolving_.append(name);
  try {
    value = Calc(value.AsString());
  } catch (...) {
    // The name must leave the list on failure as well; otherwise the next use of the variable
    // would be reported as referring to itself.
    resolving_.removeLast();
    throw;
  }
  resolving_.removeLast();
  return true;
}

// The first source that knows the name wins: data field, system variable, report variable,
// aggregate, item of the report's scope, then the host's OnGetValue. A report variable called Date
// is therefore hidden by the system one. When the result is false, value is Null.
bool TxrReport::ResolveName(const QString& name, Variant& value) {
  value = Variant::Null();
  TxrDataSet* dataSet = nullptr;
  QString field;
  SplitFieldName(name, dataSet, field);
  if (dataSet && !field.isEmpty()) {
    value = dataSet->ValueOf(field);
    // With a known data set the search ends here: a field it does not list is not looked for among
    // variables or passed to OnGetValue.
    if (IsUnknownField(*dataSet, field, value)) return false;
    if (engineOptions_->ConvertNulls && VarIsNull(value)) {
      // Gives a null field the neutral value of its type, so that sums and joined texts work on
      // it; a field of another type stays Null.
      switch (dataSet->FieldTypeOf(field)) {
        case fftNumeric: value = Variant(0); break;
        case fftString: value = Variant(QString()); break;
        case fftBoolean: value = Variant(false); break;
      }
    }
    return true;
  }
  if (ResolveSystemVariable(name, value)) return true;
  if (ResolveVariable(name, value)) return true;
  const qsizetype bracket = name.indexOf(u'(');
  if (bracket >= 0 && AggregateNames().contains(name.left(bracket).trimmed().toUpper())) {
    value = engine_->GetAggregateValue(name.trimmed());
    return true;
  }
  if (TscCustomVariable* item = reportScope_->FindLocal(name)) {
    value = item->GetValue();
    return true;
  }
  if (OnGetValue) {
    Variant given;
    OnGetValue(name, given);
    // Empty means the handler did not answer. Null is an answer and is passed on as the value.
    if (!VarIsEmpty(given)) {
      value = given;
      return true;
    }
  }
  return false;
}

// A text that is a name as a whole is answered without compiling. A compile error is both listed
// and raised, with the current object's name in front so the user can find the expression.
Variant TxrReport::Calc(const QString& expression) {
  Variant value;
  if (ResolveName(expression, value)) return value;
  QString error;
  value = cache_->EvaluateExpression(expression, error);
  if (error.isEmpty()) return value;
  if (!CurrentObjectName.isEmpty()) error = CurrentObjectName + QStringLiteral(": ") + error;
  AddError(error);
  throw Exception(error);
}

void TxrReport::AddError(const QString& text) { errorList_->Add(text); }

void TxrReport::SetScriptValue(const Variant& value) { valueVariable_->SetValue(value); }

void TxrReport::ShowErrors() const {
  if (errorList_->Count() == 0 || engineOptions_->SilentMode) return;
  ErrorMessage(GetReportResources().Get(QStringLiteral("clErrors")) + QStringLiteral("\r\n") + errorList_->Text());
}

void TxrReport::RegisterScriptFunctions() {
  scriptScope_->AddObject(QStringLiteral("Report"), this);
  scriptScope_->AddObject(QStringLiteral("Engine"), engine_.get());
  scriptScope_->AddObject(QStringLiteral("Outline"), &pages_->Outline());
  scriptScope_->AddVariable(QStringLiteral("Value"), QStringLiteral("Variant"), Variant::Null());
  // The pointer is valid only until the scope is cleared; SetScriptValue writes through it without
  // a check, so it is fetched anew at each registration.
  valueVariable_ = scriptScope_->Find(QStringLiteral("Value"));  // what scripts read as Value
  scriptScope_->AddMethod(QStringLiteral("function Get(Name: String): Variant"), [this](std::vector<Variant>& args) {
    const QString name = args.at(0).AsString();
    Variant value;
    // The cache turns field references into calls of this function. An unknown name is listed as
    // an error but gives Null instead of raising, so the run goes on.
    if (ResolveName(name, value)) return value;
    AddError(GetReportResources().Get(QStringLiteral("clUnknownVar")) + u' ' + name);
    return Variant::Null();
  });
  scriptScope_->AddMethod(QStringLiteral("procedure Set(Name: String; Value: Variant)"), [this](std::vector<Variant>& args) {
    variables_->SetVariable(args.at(0).AsString(), args.at(1));
    return Variant();
  });
}

bool TxrReport::PrepareScript() {
  // The compiled expressions refer to the script's scope, so they are dropped before it is cleared
  // and rebuilt.
  cache_->Clear();
  scriptScope_->Clear();
  engine_->NotifyList.clear();
  for (TxrComponent* object : GetAllObjects()) {
    object->SetDesignMode(false);
    object->BeforeReportRun();
    if (auto* picture = dynamic_cast<TxrPictureView*>(object)) picture->ClearPictureChanged();
    // Objects are added before the script is compiled, as it refers to them by name; an unnamed
    // object cannot be reached that way.
    if (!object->Name().isEmpty()) scriptScope_->AddObject(object->Name(), object);
  }
  RegisterScriptFunctions();
  scriptScope_->Lines = scriptText_->Text().split(QStringLiteral("\r\n"));
  scriptScope_->SyntaxType = ScriptLanguage;
  if (scriptScope_->Compile()) return true;
  // The text takes two values, first the position and then the compiler's message.
  AddError(FormatText(GetReportResources().Get(QStringLiteral("clScrError")),
                      {scriptScope_->ErrorPosition(), scriptScope_->ErrorText()}));
  return false;
}

// Goes through all items so that every missing data set is listed at once. The result looks at the
// whole error list, which is why PrepareReport clears it first.
bool TxrReport::VerifyDataSets() {
  for (int i = 0; i < dataSets_->Count(); ++i) {
    const TxrDataSetItem* item = dataSets_->Items(i);
    if (!item->DataSet())
      AddError(FormatText(GetReportResources().Get(QStringLiteral("clDSNotExist")), {item->DataSetName()}));
  }
  return errorList_->Count() == 0;
}

bool TxrReport::PrepareReport(bool clearLastReport) {
  if (clearLastReport) pages_->Clear();
  errorList_->Clear();
  if (VerifyDataSets()) {
    TMemoryStream saved;
    // Taken before BeforeReportRun, the script or an event can change any object.
    SaveToStream(saved, true, false);
    cancelled_ = false;
    stopMessage_.clear();
    runClock_.start();
    sinceEventTurn_.start();
    try {
      if (PrepareScript()) {
        // A script whose main block is empty is not executed, though its procedures stay available
        // as event handlers. The empty procedure name makes a stop message name the report alone.
        if (scriptScope_->MainStatement().Count() > 0) RunEventProcedure(this, QString(), [this] { scriptScope_->Execute(); });
        engine_->Run();
      }
    } catch (const Exception& e) {
      AddError(e.Message());
    }
    runClock_.invalidate();
    // A message left here would make every later statement raise, including those of preview
    // clicks after the run.
    stopMessage_.clear();
    // Reading the copy back undoes what the script and the engine changed.
    const QStringList errors = errorList_->Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    saved.SetPosition(0);
    const bool silent = engineOptions_->SilentMode;
    // Keeps the load from showing its own message box; the errors appear once, at the end. The
    // load preserves SilentMode as a host setting, so the old value has to be put back by hand.
    engineOptions_->SilentMode = true;
    reloading_ = true;
    try {
      LoadFromStream(saved);
    } catch (...) {
      reloading_ = false;
      engineOptions_->SilentMode = silent;
      throw;
    }
    reloading_ = false;
    engineOptions_->SilentMode = silent;
    cache_->Clear();
    // The scope still holds the objects PrepareScript added for the run; it is emptied and only
    // the built-in names are registered again.
    scriptScope_->Clear();
    RegisterScriptFunctions();
    for (const QString& error : errors) AddError(error);
  }
  ShowErrors();
  return errorList_->Count() == 0;
}

// Calls a script procedure with the object as its one argument. Outside a run nothing happens
// unless force is set, and an object without a handler has an empty name.
void TxrReport::DoNotifyEvent(TObject* object, const QString& procedure, bool force) {
  if ((!force && !engine_->Running) || procedure.isEmpty()) return;
  RunEventProcedure(object, procedure, [&] {
    scriptScope_->CallFunction(procedure, Variant(std::vector<Variant>{Variant(ScriptHandleOf(object))}));
  });
}

void TxrReport::DoParamEvent(TObject* sender, const QString& procedure, std::vector<Variant>& arguments, bool force) {
  if ((!force && !engine_->Running) || procedure.isEmpty()) return;
  Variant packed(arguments);
  RunEventProcedure(sender, procedure, [&] { scriptScope_->CallFunctionVarParams(procedure, packed); });
  // Script procedures may change their var parameters; the values are copied back so the caller
  // sees them.
  for (std::size_t i = 0; i < arguments.size(); ++i) arguments[i] = packed[static_cast<int>(i)];
}

void TxrReport::RunEventProcedure(TObject* sender, const QString& procedure, const std::function<void()>& call) {
  const auto* component = dynamic_cast<const TComponent*>(sender);
  const QString object = component && !component->Name().isEmpty() ? component->Name() : sender->ClassName();
  // Holds a text such as Memo1 (Memo1Click) for the stop message. An event that fires inside
  // another one replaces it for a while, and the rollback restores the outer name even when the
  // call raises.
  const QScopedValueRollback<QString> running(
      runningScript_, procedure.isEmpty() ? object : object + QStringLiteral(" (") + procedure + u')');
  call();
}

void TxrReport::CancelRun() {
  // The flag stops a running script at its next check, and the engine call stops the data loops; a
  // run may be in either.
  cancelled_ = true;
  engine_->StopReport();
}

void TxrReport::CheckScriptMayGoOn() {
  // A script's own try-except does not keep it going: once stopped, every
  // statement raises again until the run ends.
  if (!stopMessage_.isEmpty()) throw Exception(stopMessage_);
  // Clocks and events are looked at every so many statements: a statement is cheap.
  constexpr int kStatementsPerCheck = 256;
  constexpr int kEventTurnMilliseconds = 50;
  // An invalid clock means no run is on, so scripts called outside one are neither timed nor
  // interrupted.
  if (++statementsSinceCheck_ < kStatementsPerCheck || !runClock_.isValid()) return;
  statementsSinceCheck_ = 0;
  if (sinceEventTurn_.elapsed() >= kEventTurnMilliseconds) {
    // Lets the window handle input during a long script, which is how a cancel can arrive. The
    // interval restarts afterwards, so time spent in handlers does not count towards the next
    // turn.
    QCoreApplication::processEvents();
    sinceEventTurn_.start();
  }
  // A limit of 0 or less means none; otherwise it is compared in milliseconds from the start of
  // the run.
  const bool pastLimit = RunTimeLimit > 0 && runClock_.elapsed() > RunTimeLimit;
  if (!cancelled_ && !pastLimit) return;
  const QString place = runningScript_.isEmpty() ? CurrentObjectName : runningScript_;
  // Storing the text is what makes the stop last, as the first test above raises it again. A
  // cancel takes precedence when the time has run out too.
  stopMessage_ = FormatText(
      GetReportResources().Get(cancelled_ ? QStringLiteral("clScrCancelled") : QStringLiteral("clScrTimeOut")), {place});
  throw Exception(stopMessage_);
}

void TxrReport::FireBeforePrint(TxrReportComponent* object) {
  // The host's handler runs first, so the script's procedure sees what it changed and has the last
  // word.
  if (OnBeforePrint) OnBeforePrint(object);
  DoNotifyEvent(object, object->OnBeforePrint, false);
}

void TxrReport::FireAfterPrint(TxrReportComponent* object) {
  if (OnAfterPrint) OnAfterPrint(object);
  DoNotifyEvent(object, object->OnAfterPrint, false);
}

void TxrReport::FirePreviewClick(TxrView* view, int button, int shift, bool& modified) {
  std::vector<Variant> arguments{Variant(ScriptHandleOf(view)), Variant(button), Variant(shift), Variant(modified)};
  // Forced, because clicks come from the preview when the engine is normally no longer running.
  // Here the script goes first, and the host's handler receives the flag as the script left it.
  DoParamEvent(view, view->OnPreviewClick, arguments, true);
  modified = arguments[3].AsBoolean();
  if (OnClickObject) OnClickObject(view, button, shift, modified);
}

void TxrReport::ChooseReportPrinter() {
  TxrPrinters& printers = GetPrinters();
  const int index = printers.IndexOf(printOptions_->Printer);
  // A printer name that is not found leaves the current choice unchanged.
  if (index >= 0) printers.SetPrinterIndex(index);
}
