// The record filters of the family's data sets: the expression filter
// compiled from dcFilter text, and the OnFilter callback with its options
// (hourglass while records are skipped, Escape switching it off). Both
// decide through the data set's OnFilterRecord, which this object owns, and
// need its Filtered switch on, so the data set's own Filter text applies
// beside them.
#pragma once

#include "controls/foundation/dataset_properties.h"
#include "platform/data/data_set.h"

#include <QtCore/QString>
#include <functional>
#include <memory>

class TdcFilterPredicate;

using TdcFilterEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

class TdcRecordFilters {
public:
  // The callback as the stored procedure runs it: no options, no hourglass,
  // no Escape.
  enum class TCallbackKind { WithOptions, Plain };

  explicit TdcRecordFilters(TDataSet* dataSet, TCallbackKind kind = TCallbackKind::WithOptions);
  ~TdcRecordFilters();
  TdcRecordFilters(const TdcRecordFilters&) = delete;
  TdcRecordFilters& operator=(const TdcRecordFilters&) = delete;

  // Compiles text and filters the records by it (an empty text drops the
  // expression filter). False when it does not compile: the data set then
  // has no expression filter.
  bool InstallExpression(const QString& text);
  bool HasExpression() const { return expression_ != nullptr; }
  // Forgets the expression filter, whose fields go when the data set closes.
  void DropExpression();

  TdcFilterEvent OnFilter() const { return onFilter_; }
  void SetOnFilter(TdcFilterEvent handler);
  TdcOnFilterOptions Options() const { return options_; }
  void SetOptions(TdcOnFilterOptions options);
  TDataSetNotifyEvent OnFilterEscape;

  // Puts the arrow back once the hourglass was shown for skipped records.
  void RestoreCursor();
  // Re-applies the filters to the records held (nothing while closed).
  void Refilter();

private:
  bool Accepts();
  bool CallbackAccepts();

  TDataSet* dataSet_;
  TCallbackKind kind_;
  std::unique_ptr<TdcFilterPredicate> expression_;
  TdcFilterEvent onFilter_;
  TdcOnFilterOptions options_ = TdcOnFilterOptions(ofoEnabled | ofoShowHourGlass);
  bool inCallback_ = false;
  bool inEscapePoll_ = false;
  bool filteredHere_ = false;  // Filtered was switched on for these filters
  bool hourglassShown_ = false;
  int callbackCount_ = 0;
};

// CombinedFilterText: the non-empty lines of a dcFilter list joined, each
// line after the first as " AND (" line ")".
class TStrings;
QString CombineFilterLines(const TStrings* lines);

// The published type of OnFilterOptions.
struct TTypeInfo;
const TTypeInfo* FilterOptionsType();
