// The filter dialog component: criteria on any fields of a data set, applied
// by a record test, by the data set's Filter text, or by rewriting the WHERE
// clause of its SQL text and reopening it. Every typed value reaches the SQL
// as a bound parameter; the WHERE text holds only columns, operators and
// parameter markers.
#pragma once

#include "controls/dialogs/filter_criteria.h"
#include "controls/dialogs/filter_sql_tables.h"
#include "controls/foundation/dialog_base.h"
#include "platform/rtl/variant.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TADOQuery;
class TCustomADODataSet;
class TdcTable;
class TDataSource;
class TStrings;
class TdcFilterDlg;

// fdByQueryParams offers a query's parameters as the fields and applies
// nothing: the criteria are left in FieldInfo for the program to use.
enum TdcFilterMethod { fdByFilter, fdByQueryModify, fdByQueryParams };
enum TdcDatasetFilterType { fdUseOnFilter, fdUseFilterProp, fdUseBothFilterTypes };
enum TdcQueryFormatDateMode { qfdMonthDayYear, qfdDayMonthYear, qfdYearMonthDay };
enum TdcFilterDialogOption : unsigned {
  fdCaseSensitive = 1u << 0, fdShowCaseSensitive = 1u << 1, fdShowOKCancel = 1u << 2, fdShowViewSummary = 1u << 3,
  fdShowFieldOrder = 1u << 4, fdShowValueRangeTab = 1u << 5, fdShowNonMatching = 1u << 6,
  fdHidePartialAnywhere = 1u << 7, fdDisableDateTimePicker = 1u << 8, fdSizeable = 1u << 9, fdTabsAtTop = 1u << 10
};
enum TdcFilterDialogSort { fdSortByFieldNo, fdSortByFieldName };
enum TdcDefaultFilterBy { fdSmartFilter, fdFilterByRange, fdFilterByValue };
enum TdcOnFilterPropertyOption : unsigned { fdClearWhenNoCriteria = 0x1, fdClearWhenCloseDataSet = 0x2 };
// How the SQL catalogue is built: fmUseTTable and fmUseSQL read each table
// with "Select * from" it; fmUseTFields takes the data set's own fields.
enum TdcFilterFieldsFetchType { fmUseTTable, fmUseSQL, fmUseTFields };
// Index ranges a family table is narrowed by before the record test.
enum TdcFilterOptimization { fdNone, fdUseAllIndexes, fdUseActiveIndex };

enum TdcFilterRoundingMethod { fdrmFixed, fdrmRelative };
// The tolerance of float range bounds. The method is kept for stored forms;
// every method widens the bounds by Epsilon.
struct TdcFilterDialogRounding {
  double Epsilon = 0.0001;
  TdcFilterRoundingMethod RoundingMethod = fdrmFixed;
};

struct TdcFilterPropertyOptions {
  TdcDatasetFilterType DatasetFilterType = fdUseOnFilter;
  bool UseLikeOperator = false;
  QString LikeWildcardChar = QStringLiteral("%");
  bool LikeSupportsUpperKeyword = false;
  bool UseBracketsAroundFields = true;
};

// The WHERE lines of the SQL builder and the values of their markers.
struct TdcFilterSQL {
  QStringList Lines;
  std::vector<std::pair<QString, Variant>> Parameters;
};

class TdcFilterDialog : public TdcCustomDialog {
public:
  explicit TdcFilterDialog(TComponent* owner = nullptr);
  ~TdcFilterDialog() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  // TdcFilterDialogOption flags of the window; fdCaseSensitive is the case
  // rule of new criteria.
  unsigned Options() const { return options_; }
  void SetOptions(unsigned options) { options_ = options; }
  TdcFilterDialogSort SortBy() const { return sortBy_; }
  void SetSortBy(TdcFilterDialogSort sort) { sortBy_ = sort; }
  // The window's height; 267 or less keeps the window's own.
  int DlgHeight() const { return dlgHeight_; }
  void SetDlgHeight(int height) { dlgHeight_ = height; }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }
  // Offered for a field without criterion: fdMatchStart, fdMatchAny or fdMatchExact.
  TdcFilterMatchType DefaultMatchType() const { return defaultMatchType_; }
  void SetDefaultMatchType(TdcFilterMatchType type) { defaultMatchType_ = type; }
  TdcDefaultFilterBy DefaultFilterBy() const { return defaultFilterBy_; }
  void SetDefaultFilterBy(TdcDefaultFilterBy page) { defaultFilterBy_ = page; }
  QString DefaultField() const { return defaultField_; }
  void SetDefaultField(const QString& name) { defaultField_ = name; }
  TdcFilterMethod FilterMethod() const { return filterMethod_; }
  // Only a query, or a data set with the SQL property, may be rewritten;
  // asking more of another data set warns and keeps fdByFilter.
  void SetFilterMethod(TdcFilterMethod method);
  const TdcFieldOperators& FieldOperators() const { return operators_; }
  // Trimmed; warns when two words are equal case-blind.
  void SetOrChar(const QString& word);
  void SetAndChar(const QString& word);
  void SetNullChar(const QString& word);
  TdcFilterDialogRounding& Rounding() { return rounding_; }
  TdcFilterPropertyOptions& FilterPropertyOptions() { return propertyOptions_; }
  // TdcOnFilterPropertyOption flags: no criteria clear Filtered; a data set
  // closed from outside drops the criteria (record filtering only).
  unsigned OnFilterPropertyOptions() const { return onFilterOptions_; }
  void SetOnFilterPropertyOptions(unsigned options) { onFilterOptions_ = options; }
  QChar UpperRangePadChar() const { return padChar_; }
  void SetUpperRangePadChar(QChar ch) { padChar_ = ch; }
  TdcQueryFormatDateMode QueryFormatDateMode() const { return dateMode_; }
  void SetQueryFormatDateMode(TdcQueryFormatDateMode mode) { dateMode_ = mode; }
  QString SQLUpperString() const { return upperString_; }
  void SetSQLUpperString(const QString& name) { upperString_ = name; }
  TdcFilterFieldsFetchType FieldsFetchMethod() const { return fetchMethod_; }
  void SetFieldsFetchMethod(TdcFilterFieldsFetchType method) { fetchMethod_ = method; }
  // The tables of the SQL text when they are not to be read after FROM.
  TdcSQLTablesCollection* SQLTables() const { return sqlTables_.get(); }
  TdcFilterOptimization FilterOptimization() const { return optimization_; }
  void SetFilterOptimization(TdcFilterOptimization value) { optimization_ = value; }
  // The data set's property holding its SQL text; empty: "CommandText" for
  // client, ADO and simple data sets, else "SQL".
  QString SQLPropertyName() const { return sqlPropertyName_; }
  void SetSQLPropertyName(const QString& name) { sqlPropertyName_ = name; }
  // Three Boolean variants, all false at first; the second one chose how a
  // value's apostrophes were written into the SQL text. Values are bound as
  // parameters, so every setting finds the value as typed.
  std::array<Variant, 3>& SQLQuoteOptions() { return sqlQuoteOptions_; }
  bool QuoteAllFieldNames() const { return quoteAllFieldNames_; }
  void SetQuoteAllFieldNames(bool value) { quoteAllFieldNames_ = value; }
  // Execute shows the window when set; else it applies the stored criteria.
  bool ShowDialogForm() const { return showDialogForm_; }
  void SetShowDialogForm(bool value) { showDialogForm_ = value; }

  // The fields offered, one per line: a name, optionally ";" and the label
  // to show; empty: every searchable field.
  QStringList SelectedFields() const { return selectedFields_; }
  void SetSelectedFields(const QStringList& lines) { selectedFields_ = lines; }
  QList<TdcFieldInfo>& FieldInfo() { return criteria_; }
  const QList<TdcDBFieldInfo>& FieldCatalog() const { return catalog_; }
  const TdcDBFieldInfo* CatalogEntry(const QString& key) const;
  // The criterion's catalogue key: its field name, else the field of the
  // SelectedFields line labelled like it, else its label.
  QString CatalogKey(const TdcFieldInfo& criterion) const;
  // From the data set's fields, or for fdByQueryModify from SQL: the
  // SQLTables (else the tables after FROM) each read with "Select * from"
  // the table, or with fmUseTFields the data set's fields and their origins.
  virtual void BuildFieldCatalog();
  QString BaseSQL() const { return baseSQL_; }

  // Raises OnDialogSummary, then shows the built-in summary unless a
  // handler left DoDefault false.
  virtual void ShowSummary(const QList<TdcFieldInfo>& criteria);

  bool Execute() override;
  TDataSet* GetPrimaryDataSet() override;
  virtual QString GetSQLPropertyName();
  // The data set whose SQL is read and rewritten: the inner data set of a
  // simple data set, else the data source's.
  virtual TDataSet* GetFilterDataSet();

  // The record test, installed as the data set's filter-record handler.
  bool FilterRecordAccepts(TDataSet* dataSet);
  // The Filter text, empty when no criterion adds a clause; raises
  // EDatabaseError for a field the data set lacks.
  QString FilterExpressionText();
  // Narrows a family table without master by an index range on the first
  // criterion that can use one; a range of an earlier apply goes first.
  void ApplyTableRange();
  // Builds and applies the Filter text; false (after a warning) when a
  // field is missing or the data set refuses it.
  bool BuildFilterExpression();
  // The WHERE lines and their parameters over the catalogue.
  // Warns and answers nothing when a criterion has no catalogue entry.
  std::optional<TdcFilterSQL> BuildWhereLines();
  // Reruns the query from BaseSQL with the criteria; a failing run puts the
  // previous text, parameters and state back, warns and raises again.
  void BuildFilterSQL();

  QString EncodeSQLDate(TDateTime value, TFieldType type, const QString& fieldName);
  QString EncodeSQLTime(TDateTime value, TFieldType type, const QString& fieldName);
  QString EncodeSQLDateTime(TDateTime value, TFieldType type, const QString& fieldName);

  std::function<void(TFieldType type, const QString& fieldName, QString& value)> OnEncodeValue;
  std::function<void(TDateTime value, TFieldType type, const QString& fieldName, QString& text)> OnEncodeDateTime;
  std::function<void(TObject* sender, TDataSet* dataSet, bool& accept, bool& defaultFiltering)> OnAcceptFilterRecord;
  // Raised before a rewritten query is opened.
  std::function<void(TADOQuery* query)> OnExecuteSQL;
  // Raised when the window shows, after it is filled.
  std::function<void(TdcFilterDlg* dialog)> OnInitDialog;
  // Raised for each "Select * from" query opened for the SQL catalogue.
  std::function<void(TObject* sender, TDataSet* original, TDataSet* temporary)> OnInitTempDataSet;
  std::function<void(TObject* sender, const QList<TdcFieldInfo>& criteria, bool& doDefault)> OnDialogSummary;
  // Raised when the window selects a field: may give a picture mask for the
  // value and fill comboList with proposed values.
  std::function<void(TObject* sender, const QString& fieldName, QString& pictureMask, TStrings* comboList)>
      OnSelectField;

private:
  class FilterDataLink;

  void DataSetActiveChanged();
  // The range and record test the dialog put on its data set go.
  void ReleaseDataSet();
  // FilterMethod may be a query method for this data set.
  bool TakesQueryMethods();
  // The text of the SQL property; nothing when the data set lacks it.
  std::optional<QString> SQLText();
  // The statement the catalogue reads its tables from: BaseSQL once taken.
  QString CatalogSQL();
  // The data set whose SQL property is rewritten with bound parameters;
  // raises EDatabaseError when there is none.
  TCustomADODataSet* RewrittenDataSet();
  void CatalogFromSQL(TCustomADODataSet* dataSet);
  void CatalogFromParams(TCustomADODataSet* dataSet);
  void CatalogFromFields(TDataSet* dataSet);
  // The index keys from low to high that hold every record the criterion
  // may keep; nothing when it cannot narrow by a range.
  using RangeKeyPair = std::pair<std::vector<Variant>, std::vector<Variant>>;
  std::optional<RangeKeyPair> RangeKeys(const TdcFieldInfo& criterion, const TField* field) const;
  bool ApplyRangeOf(TdcTable* table, const TdcFieldInfo& criterion);
  bool CriterionMatches(TDataSet* dataSet, const TdcFieldInfo& criterion);
  bool RangeMatches(const TField* field, const TdcFieldInfo& criterion) const;
  std::pair<QString, QString> RangeBounds(const TdcFieldInfo& criterion, TFieldType type, int size) const;
  std::pair<QString, QString> EncodedRangeBounds(const TdcFieldInfo& criterion, TFieldType type, int size,
                                                 const QString& encodeName);
  QString UpperColumn(const QString& column) const;
  QString FilterClause(const TField* field, const TdcFieldInfo& criterion, QStringList& lines);
  void AddSQLClause(const TdcDBFieldInfo& entry, const TdcFieldInfo& criterion, TdcFilterSQL& sql);
  QString EncodeDateParts(TDateTime value, bool withDate, bool withTime, TFieldType type, const QString& fieldName);
  void ApplyRecordFilter();
  void SetOperator(QString TdcFieldOperators::*word, const QString& value);

  std::unique_ptr<FilterDataLink> link_;
  unsigned options_ = fdShowCaseSensitive | fdShowOKCancel | fdShowViewSummary | fdShowFieldOrder | fdShowValueRangeTab;
  TdcFilterDialogSort sortBy_ = fdSortByFieldNo;
  QString caption_;
  int dlgHeight_ = 267;
  TdcFilterMatchType defaultMatchType_ = fdMatchStart;
  TdcDefaultFilterBy defaultFilterBy_ = fdSmartFilter;
  QString defaultField_;
  QStringList selectedFields_;
  bool applying_ = false;  // the dialog's own close and reopen keep the criteria
  unsigned onFilterOptions_ = fdClearWhenNoCriteria | fdClearWhenCloseDataSet;
  TdcFilterMethod filterMethod_ = fdByFilter;
  TdcFieldOperators operators_;
  TdcFilterDialogRounding rounding_;
  TdcFilterPropertyOptions propertyOptions_;
  QChar padChar_ = u'z';
  TdcQueryFormatDateMode dateMode_ = qfdMonthDayYear;
  QString upperString_;
  TdcFilterFieldsFetchType fetchMethod_ = fmUseTTable;
  std::unique_ptr<TdcSQLTablesCollection> sqlTables_;
  TdcFilterOptimization optimization_ = fdNone;
  bool tableRangeApplied_ = false;  // the range on the table is the dialog's own
  QString sqlPropertyName_;
  std::array<Variant, 3> sqlQuoteOptions_{Variant(false), Variant(false), Variant(false)};
  bool quoteAllFieldNames_ = false;
  bool showDialogForm_ = true;
  QList<TdcFieldInfo> criteria_;
  QList<TdcDBFieldInfo> catalog_;
  QString baseSQL_;
};
