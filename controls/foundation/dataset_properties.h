// Properties of data sets (and of components bound to them) read and written
// by published name, so that the control family works with any data set
// class, including the desktop-engine and ADO data sets and classes it does
// not link. Readers answer a fixed value (null, empty, false, 0) when a class
// has no such property; writers answer false.
#pragma once

#include "controls/foundation/published_access.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <functional>

class TDataSet;
class TDataSource;
class TField;
class TObject;
class TParameters;
class TStrings;

// A data set's handler of picture-mask failures (called before the error).
using TdcInvalidValueEvent = std::function<void(TDataSet* DataSet, TField* Field)>;

// The record-filter switch of the family's data sets ("OnFilterOptions").
enum TdcOnFilterOption : unsigned { ofoEnabled = 0x1, ofoShowHourGlass = 0x2, ofoCancelOnEscape = 0x4 };
Q_DECLARE_FLAGS(TdcOnFilterOptions, TdcOnFilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcOnFilterOptions)

// --- The family's lists ---
TStrings* GetControlTypeList(const TObject* component);
TStrings* GetPictureMasksList(const TObject* component);
TStrings* GetLookupFieldsList(const TObject* dataSet);
TStrings* GetLookupLinksList(const TObject* dataSet);
// Flags of controls; true when the control has no such property.
bool GetControlInfoInDataSet(const TObject* component);
bool GetPictureMaskFromDataSet(const TObject* component);

// --- Events ---
TdcInvalidValueEvent GetOnInvalidValue(const TObject* dataSet);
// The component's custom search handler, of the searching dialog's event type.
template <class E>
E GetOnPerformCustomSearch(const TObject* component) {
  return GetEventPropertyAs<E>(component, QStringLiteral("OnPerformCustomSearch"));
}

// --- Data sources ---
// The "DataSource" object of any component; null when absent.
TDataSource* GetComponentDataSource(const TObject* component);
TDataSource* GetMasterSource(const TObject* dataSet);

// --- Connection and table ---
QString GetDataSetDatabaseName(const TObject* dataSet);
bool SetDataSetDatabaseName(TObject* dataSet, const QString& name);
QString GetDataSetTableName(const TObject* dataSet);
QString GetDataSetConnectionString(const TObject* dataSet);
bool SetDataSetConnectionString(TObject* dataSet, const QString& text);
TObject* GetDataSetConnection(const TObject* dataSet);
bool SetDataSetConnection(TObject* dataSet, TObject* connection);
QString GetDataSetSessionName(const TObject* dataSet);
bool SetDataSetSessionName(TObject* dataSet, const QString& name);
// "DataBase" read, "Database" written (only when it is class-typed).
TObject* GetDataSetDataBaseObject(const TObject* dataSet);
bool SetDataSetDatabase(TObject* dataSet, TObject* database);
int GetCursorLocation(const TObject* dataSet);
bool SetCursorLocation(TObject* dataSet, int location);
bool SetMaxRecords(TObject* dataSet, int maxRecords);
// The data set inside a wrapping data set ("DataSet"), null when absent.
TDataSet* GetInnerDataSet(const TObject* dataSet);
TParameters* GetDataSetParams(const TObject* dataSet);
// The data set's parameters take a copy of params; false when it has none.
bool AssignDataSetParams(TObject* dataSet, TParameters* params);
// Sets a string-list property (of the inner data set of a "TSimpleDataSet"):
// true for a list property; a text property gets the lines joined by CR LF
// and answers false, as does a missing one.
bool SetDataSetStringsProperty(TObject* dataSet, TStrings* lines, const QString& name);

// --- Record filters ---
// "OnFilterOptions", or ofoEnabled exactly when the data set is Filtered.
TdcOnFilterOptions GetFilterOptions(const TDataSet* dataSet);
// Sets or clears ofoEnabled of "OnFilterOptions"; nothing when absent.
void SetFilterOptionsEnabled(TDataSet* dataSet, bool enabled);
// Polls the input once during a long filter: true (and the filter switched
// off) when Escape was pressed. Other keys pressed meanwhile are consumed.
bool EscapePressedDuringFilter(TDataSet* dataSet);
