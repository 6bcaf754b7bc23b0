// The filter dialog component: its settings, the field catalogue and
// Execute with or without its window; the builders are in filter_builders.cpp.
#include "controls/dialogs/filter_dialog.h"

#include "controls/dialogs/filter_dlg.h"
#include "controls/dialogs/filter_summary.h"
#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/dc_table.h"
#include "controls/foundation/published_access.h"
#include "controls/foundation/string_routines.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_link.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/message_dialogs.h"

#include <QtCore/QScopeGuard>
#include <memory>
#include <optional>
#include <vector>

// Chooses and applies a filter for the data set behind a data link, either by testing records, by
// its Filter text or by rewriting its SQL. Execute is the main path: it rebuilds the field
// catalogue, lets the window edit the stored criteria if it is to be shown, then hands them to the
// SQL builder or the record filter. The link class reports openings and closings of the data set,
// and the applying_ flag tells the dialog's own ones from those made outside. The catalogue must
// be built for the current filter method before anything looks up its entries.
class TdcFilterDialog::FilterDataLink : public TDataLink {
public:
  explicit FilterDataLink(TdcFilterDialog* dialog) : dialog_(dialog) {}

protected:
  void ActiveChanged() override { dialog_->DataSetActiveChanged(); }

private:
  TdcFilterDialog* dialog_;
};

TdcFilterDialog::TdcFilterDialog(TComponent* owner)
    : TdcCustomDialog(owner),
      link_(std::make_unique<FilterDataLink>(this)),
      sqlTables_(std::make_unique<TdcSQLTablesCollection>()) {}

TdcFilterDialog::~TdcFilterDialog() {
  // The handler ApplyRecordFilter installs captures this dialog, so a data set that lives on must
  // not keep it.
  if (TDataSet* dataSet = GetPrimaryDataSet()) dataSet->OnFilterRecord = nullptr;
}

TDataSource* TdcFilterDialog::DataSource() const { return link_->DataSource(); }

void TdcFilterDialog::SetDataSource(TDataSource* source) {
  // Must run before the link changes, because ReleaseDataSet finds the old data set through that
  // link. Assigning the same source again keeps the handler and the range.
  if (source != DataSource()) ReleaseDataSet();
  link_->SetDataSource(source);
  // Falls back without the warning SetFilterMethod gives. With no data set TakesQueryMethods
  // answers true, so clearing the source keeps a query method.
  if (!TakesQueryMethods()) filterMethod_ = fdByFilter;
}

// The data set left behind loses the dialog's range and its record test,
// whose handler would outlive the dialog.
void TdcFilterDialog::ReleaseDataSet() {
  TDataSet* dataSet = GetPrimaryDataSet();
  if (!dataSet) return;
  dataSet->OnFilterRecord = nullptr;
  auto* table = dynamic_cast<TdcTable*>(dataSet);
  // Only a range the dialog set itself is cancelled; one set by the program stays.
  if (table && tableRangeApplied_) table->CancelRange();
  tableRangeApplied_ = false;
}

TDataSet* TdcFilterDialog::GetPrimaryDataSet() { return link_->DataSet(); }

QString TdcFilterDialog::GetSQLPropertyName() {
  if (!sqlPropertyName_.isEmpty()) return sqlPropertyName_;
  const TDataSet* dataSet = GetPrimaryDataSet();
  for (const QString& commandTextClass : {QStringLiteral("TClientDataSet"), QStringLiteral("TADODataSet"),
                                          QStringLiteral("TSimpleDataSet")})
    if (InheritsFromName(dataSet, commandTextClass)) return QStringLiteral("CommandText");
  return QStringLiteral("SQL");
}

// GetSQLPropertyName still looks at the outer data set, so for a simple data set the name
// "CommandText" is looked up on the inner one.
TDataSet* TdcFilterDialog::GetFilterDataSet() {
  TDataSet* dataSet = GetPrimaryDataSet();
  return InheritsFromName(dataSet, QStringLiteral("TSimpleDataSet")) ? GetInnerDataSet(dataSet) : dataSet;
}

// The property may be a string list or a plain string. An existing but empty property gives an
// empty text, not nullopt, and callers that test only for presence still take the data set as
// rewritable.
std::optional<QString> TdcFilterDialog::SQLText() {
  const TDataSet* dataSet = GetFilterDataSet();
  const QString name = GetSQLPropertyName();
  if (const auto* lines = dynamic_cast<const TStrings*>(GetObjectPropByName(dataSet, name))) return lines->Text();
  if (FindPublishedProp(dataSet, name, TdcPropKind::String)) return GetStrPropByName(dataSet, name);
  return std::nullopt;
}

QString TdcFilterDialog::CatalogSQL() { return baseSQL_.isEmpty() ? SQLText().value_or(QString()) : baseSQL_; }

bool TdcFilterDialog::TakesQueryMethods() {
  TDataSet* dataSet = GetPrimaryDataSet();
  // No data set counts as yes, so a query method can be chosen before the source is assigned;
  // SetDataSource checks again then.
  return !dataSet || dynamic_cast<TADOQuery*>(dataSet) || SQLText() ||
         InheritsFromName(dataSet, QStringLiteral("TSimpleDataSet"));
}

// Typed values reach the SQL only as bound parameters, which only the data
// layer's own SQL data sets carry.
TCustomADODataSet* TdcFilterDialog::RewrittenDataSet() {
  auto* dataSet = dynamic_cast<TCustomADODataSet*>(GetFilterDataSet());
  if (!dataSet || !SQLText())
    throw EDatabaseError(QStringLiteral("TdcFilterDialog: the data set has no SQL property \"%1\" that takes "
                                        "parameters")
                             .arg(GetSQLPropertyName()),
                         QString());
  return dataSet;
}

void TdcFilterDialog::DataSetActiveChanged() {
  const TDataSet* dataSet = GetPrimaryDataSet();
  // The link also reports openings, hence the test of Active. The query methods keep their
  // criteria over a close.
  if (applying_ || !dataSet || dataSet->Active() || !(onFilterOptions_ & fdClearWhenCloseDataSet) ||
      filterMethod_ != fdByFilter)
    return;
  criteria_.clear();
}

void TdcFilterDialog::SetFilterMethod(TdcFilterMethod method) {
  if (method == fdByFilter || TakesQueryMethods()) {
    filterMethod_ = method;
    return;
  }
  // A refused method also replaces whatever method was set before.
  filterMethod_ = fdByFilter;
  MessageDlg(QStringLiteral("Invalid FilterMethod for Dataset. \rOnly fdByFilter is supported for this type of Dataset"),
             mtWarning, mbOK);
}

void TdcFilterDialog::SetOperator(QString TdcFieldOperators::*word, const QString& value) {
  QString trimmed = value;
  TrimBlanksAndTabs(trimmed);
  if (operators_.*word == trimmed) return;
  // The word is stored before the clash test, so a clash is only warned of. ParseFilterValue
  // compares with OrChar first: if both words are "and", then "a and b" is read as an or of "a"
  // and "b".
  operators_.*word = trimmed;
  const TdcFieldOperators& o = operators_;
  if (EqualTextIgnoreCase(o.OrChar, o.AndChar) || EqualTextIgnoreCase(o.OrChar, o.NullChar) ||
      EqualTextIgnoreCase(o.AndChar, o.NullChar))
    MessageDlg(QStringLiteral("Operators do not have a unique value."), mtWarning, mbOK);
}

void TdcFilterDialog::SetOrChar(const QString& word) { SetOperator(&TdcFieldOperators::OrChar, word); }
void TdcFilterDialog::SetAndChar(const QString& word) { SetOperator(&TdcFieldOperators::AndChar, word); }
void TdcFilterDialog::SetNullChar(const QString& word) { SetOperator(&TdcFieldOperators::NullChar, word); }

// The first match wins. The pointer leads into catalog_ and is invalid once BuildFieldCatalog
// clears it.
const TdcDBFieldInfo* TdcFilterDialog::CatalogEntry(const QString& key) const {
  for (const TdcDBFieldInfo& entry : catalog_)
    if (EqualTextIgnoreCase(entry.FieldName, key)) return &entry;
  return nullptr;
}

namespace {

void AddFieldEntries(const TDataSet* dataSet, const QString& tableName, QList<TdcDBFieldInfo>& catalog,
                     const TDataSet* labelSource) {
  const TFields* fields = dataSet->Fields();
  for (int i = 0; i < fields->Count(); ++i) {
    const TField* field = fields->Fields(i);
    const QString name = field->FieldName();
    // With several tables the first one holding a column name keeps it: if "customers c" and
    // "orders o" both have ID, only c's ID is listed. An empty table name means a single data set,
    // where the test is left out.
    if (!tableName.isEmpty()) {
      bool known = false;
      for (const TdcDBFieldInfo& entry : catalog) known = known || EqualTextIgnoreCase(entry.SQLFieldName, name);
      if (known) continue;
    }
    const TField* labelled = labelSource ? labelSource->FindField(name) : nullptr;
    catalog.append({name, name, tableName, field->DataType(),
                    labelled ? labelled->DisplayLabel() : field->DisplayLabel(), field->Size()});
  }
}

}  // namespace

QString TdcFilterDialog::CatalogKey(const TdcFieldInfo& criterion) const {
  if (!criterion.FieldName.isEmpty()) return criterion.FieldName;
  // With the line "CUST_NO;Customer", a criterion that has only the label "Customer" gets the key
  // "CUST_NO".
  for (const QString& line : selectedFields_)
    if (EqualTextIgnoreCase(SelectedFieldLabel(line), criterion.DisplayLabel)) return SelectedFieldName(line);
  return criterion.DisplayLabel;
}

void TdcFilterDialog::BuildFieldCatalog() {
  // Cleared first, so if RewrittenDataSet raises, the catalogue stays empty rather than describing
  // an earlier data set.
  catalog_.clear();
  TDataSet* dataSet = GetPrimaryDataSet();
  if (filterMethod_ == fdByQueryModify && fetchMethod_ == fmUseTFields) CatalogFromFields(dataSet);
  else if (filterMethod_ == fdByQueryModify) CatalogFromSQL(RewrittenDataSet());
  else if (filterMethod_ == fdByQueryParams) CatalogFromParams(RewrittenDataSet());
  else if (dataSet) AddFieldEntries(dataSet, QString(), catalog_, nullptr);
  // Runs after the entries exist, so these labels win over the fields' own. Fields not listed here
  // stay in the catalogue.
  for (const QString& line : selectedFields_) {
    const QString label = SelectedFieldLabel(line);
    for (TdcDBFieldInfo& entry : catalog_)
      if (!label.isEmpty() && EqualTextIgnoreCase(entry.FieldName, SelectedFieldName(line)))
        entry.DisplayLabel = label;
  }
}

void TdcFilterDialog::CatalogFromSQL(TCustomADODataSet* query) {
  std::vector<TdcSQLTable> tables;
  for (int i = 0; i < sqlTables_->Count(); ++i)
    tables.push_back({sqlTables_->Items(i)->TableName(), sqlTables_->Items(i)->QualifierName()});
  // The FROM clause is read only when no SQL tables were given, and this scan stops at the first
  // join.
  if (tables.empty()) tables = ScanFromTables(CatalogSQL());
  for (const TdcSQLTable& table : tables) {
    TADOQuery temporary;
    temporary.SetConnection(query->Connection());
    auto lines = std::make_unique<TStringList>();
    // The condition is never true, so the query brings the columns without any rows.
    lines->Add(QStringLiteral("Select * from ") + table.TableName + QStringLiteral(" where 0=1"));
    temporary.SetSQL(lines.get());
    // Raised before Open, so a handler can still adjust the temporary query.
    if (OnInitTempDataSet) OnInitTempDataSet(this, query, &temporary);
    temporary.Open();
    AddFieldEntries(&temporary, table.AliasName, catalog_, query->Active() ? query : nullptr);
  }
}

// The searchable entries are the query's parameters.
void TdcFilterDialog::CatalogFromParams(TCustomADODataSet* query) {
  const TParameters* parameters = query->Parameters();
  for (int i = 0; i < parameters->Count(); ++i) {
    const TParameter* parameter = parameters->Items(i);
    catalog_.append({parameter->Name(), parameter->Name(), QString(), parameter->DataType(), parameter->Name(),
                     parameter->Size()});
  }
}

// Each field qualified by its origin's table, under the alias the FROM
// clause gives it (a table its alias hides cannot be named), else by the
// first given SQL table. A closed data set is opened for its fields and
// closed again.
void TdcFilterDialog::CatalogFromFields(TDataSet* dataSet) {
  const bool wasActive = dataSet->Active();
  if (!wasActive) dataSet->Open();
  // Closes the data set even if reading the fields raises. The close leaves the criteria alone,
  // since DataSetActiveChanged clears them only under fdByFilter.
  const auto restore = qScopeGuard([dataSet, wasActive] {
    if (!wasActive) dataSet->Close();
  });
  const QString firstTable = sqlTables_->Count() > 0 ? sqlTables_->Items(0)->QualifierName() : QString();
  const std::vector<TdcSQLTable> fromTables = FromClauseTables(CatalogSQL());
  // For "from customers c" the table "customers" gives "c"; a table not found in the clause keeps
  // its own name.
  auto qualifierOf = [&fromTables](const QString& table) {
    for (const TdcSQLTable& from : fromTables)
      if (EqualTextIgnoreCase(from.TableName, table)) return from.AliasName;
    return table;
  };
  const TFields* fields = dataSet->Fields();
  for (int i = 0; i < fields->Count(); ++i) {
    const TField* field = fields->Fields(i);
    TdcDBFieldInfo entry{field->FieldName(), field->FieldName(), firstTable, field->DataType(),
                         field->DisplayLabel(), field->Size()};
    if (!field->Origin().isEmpty()) {
      // Takes the last two parts: "dbo"."customers"."name" gives the column name and the table
      // customers. A one-part origin leaves the column unqualified, even when an SQL table was
      // given.
      const QStringList parts = QString(field->Origin()).remove(u'"').split(u'.');
      entry.SQLFieldName = parts.last();
      entry.TableName = parts.size() > 1 ? qualifierOf(parts[parts.size() - 2]) : QString();
    }
    // The field definition's type and size replace those of the field object; a field without a
    // definition keeps its own.
    if (const int def = dataSet->FieldDefs()->IndexOf(field->FieldName()); def >= 0) {
      entry.DataType = (*dataSet->FieldDefs())[def].DataType;
      entry.Size = (*dataSet->FieldDefs())[def].Size;
    }
    catalog_.append(entry);
  }
}

void TdcFilterDialog::ShowSummary(const QList<TdcFieldInfo>& criteria) {
  bool doDefault = false;
  if (OnDialogSummary) OnDialogSummary(this, criteria, doDefault);
  // The flag starts as false, so a handler that ignores it suppresses the built-in summary.
  // Without a handler the summary is shown regardless.
  if (OnDialogSummary && !doDefault) return;
  TdcFilterDialogView view(nullptr);
  view.SetRows(FilterSummaryRows(criteria, operators_));
  view.ShowModal();
}

bool TdcFilterDialog::Execute() {
  TDataSet* dataSet = GetPrimaryDataSet();
  if (!dataSet) return false;
  // Applies to fdByQueryParams as well; only fdByQueryModify may start from a closed data set.
  if (filterMethod_ != fdByQueryModify && !dataSet->Active()) {
    MessageDlg(QStringLiteral("Dataset must be active to perform local filtering (FilterMethod=fdByFilter)."),
               mtError, mbOK);
    return false;
  }
  if (EqualTextIgnoreCase(operators_.OrChar, operators_.AndChar))
    MessageDlg(QStringLiteral("And and Or Operators have the same value."), mtWarning, mbOK);
  BuildFieldCatalog();
  if (showDialogForm_) {
    TdcFilterDlg form(nullptr, this);
    if (form.ShowModal() != mrOk) return false;
    // Criteria unchanged over a data set still filtered by them: nothing to do.
    if (!form.CriteriaChanged() && dataSet->Filtered()) return true;
    criteria_ = form.Criteria();
  }
  if (filterMethod_ == fdByQueryParams) return true;
  SetFilterOptionsEnabled(dataSet, true);
  applying_ = true;
  // Resets the flag even when BuildFilterSQL raises; left set, it would stop later closes from
  // clearing the criteria.
  const auto applied = qScopeGuard([this] { applying_ = false; });
  // SetFilterMethod accepts a simple data set even when its SQL property cannot be read; such a
  // data set is filtered by records instead.
  const bool rewritable = dynamic_cast<TADOQuery*>(dataSet) || SQLText();
  if (filterMethod_ == fdByQueryModify && rewritable) BuildFilterSQL();
  else ApplyRecordFilter();
  return true;
}

void TdcFilterDialog::ApplyRecordFilter() {
  TDataSet* dataSet = GetPrimaryDataSet();
  const TdcDatasetFilterType type = propertyOptions_.DatasetFilterType;
  // The expression is built for both types that use the Filter text. If that fails, the method
  // stops before it touches the handler or the range.
  if (type != fdUseOnFilter && !BuildFilterExpression()) return;
  if (type == fdUseFilterProp) return;
  if (!dataSet->Active()) dataSet->Open();
  // The old test goes before the range changes, so it does not run meanwhile, and the return for
  // empty criteria leaves no handler behind.
  dataSet->OnFilterRecord = nullptr;
  ApplyTableRange();
  if (criteria_.isEmpty() && (onFilterOptions_ & fdClearWhenNoCriteria)) {
    dataSet->SetFiltered(false);
    return;
  }
  // The test reads the dialog's state at each call, not a copy of the criteria taken here.
  dataSet->OnFilterRecord = [this](TDataSet* filtered, bool& accept) { accept = FilterRecordAccepts(filtered); };
  // Switching off and on again makes an already filtered data set test its records anew.
  dataSet->SetFiltered(false);
  dataSet->SetFiltered(true);
}
