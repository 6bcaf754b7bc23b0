// Internals shared by the source files of TDataSet: its private state and a
// few helpers. Not for use outside data_set*.cpp.
#pragma once

#include "platform/data/data_set.h"
#include "platform/data/database_error.h"
#include "platform/data/filter_expression.h"
#include "platform/data/record_store.h"

#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

inline const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");

inline bool IsNullOrEmpty(const Variant& v) { return VarIsNull(v) || VarIsEmpty(v); }

// "a; b;c" -> a, b, c
inline QStringList SplitFieldNames(const QString& names) {
  QStringList result;
  for (const QString& part : names.split(u';', Qt::SkipEmptyParts)) {
    const QString name = part.trimmed();
    if (!name.isEmpty()) result << name;
  }
  return result;
}

// The values for several keys: an array, or one value for one key.
inline std::vector<Variant> KeyValueList(const Variant& values, std::size_t count) {
  if (count == 1 && !(VarIsArray(values) && values.AsArray().size() == 1 && !IsByteArrayVariant(values)))
    return {values};
  if (!VarIsArray(values) || values.AsArray().size() != count)
    throw EDatabaseError(QStringLiteral("Number of key values does not match number of key fields"));
  return values.AsArray();
}

// Runs f with the data set in a temporary state that nobody is told about.
template <class F>
void WithTempState(TDataSetState& state, TDataSetState temp, F f) {
  const TDataSetState saved = state;
  state = temp;
  try {
    f();
  } catch (...) {
    state = saved;
    throw;
  }
  state = saved;
}

// Invariant 12: a data set's last change in a pending transaction, the
// record a rollback goes back to.
struct TDataSet::LastChange {
  TStoredRow* row = nullptr;  // null once the rows were read again
  TUpdateKind kind = ukModify;
  int viewPos = -1;
  std::vector<Variant> values;  // of a post, as the user gave them
  bool modified = true;
  bool changed = true;  // false for a post that changed nothing in its row
};

// Invariant 12: a row the data set inserted in a pending transaction, as
// the user gave it and as it was stored: an edit of the row given back
// after the transaction's rollback is its insert again (InsertAgainIfMade).
struct TDataSet::InsertedRow {
  TStoredRow* row = nullptr;  // null once the rows were read again
  std::vector<Variant> given;
  std::vector<Variant> stored;
  std::int64_t change = 0;  // its number among the stored changes (LastStoredChange)
};

struct TDataSet::Private {
  TRecordStore store;
  TRowPacker packer;  // reused by AddRecord from row to row
  std::unique_ptr<TFilterExpression> filter;
  std::vector<TDataSource*> sources;
  std::vector<TField*> defaultFieldList;  // made by Open, freed by Close
  int cursor = -1;                        // invariant 2
  int activeRow = -1;                     // a link's row; -1: the cursor's
  TStoredRow* editRow = nullptr;          // invariant 4
  TStoredRow* rowBeforeInsert = nullptr;  // where Cancel of an insert returns
  std::vector<Variant> editValues;
  std::vector<Variant> editCalc;
  bool editCalcValid = false;
  int calcSlots = 0;          // calculated and lookup fields
  bool hasCalculated = false;  // fkCalculated among them: OnCalcFields runs
  // Calculation context (invariant 5).
  const std::vector<Variant>* calcData = nullptr;
  std::vector<Variant>* calcValues = nullptr;
  TStoredRow* filterRow = nullptr;
  std::unordered_map<const TStoredRow*, std::vector<Variant>> calcCache;
  TDataSetState disableState = dsInactive;
  TDataEvent enableEvent = deDataSetChange;
  bool streamedActive = false;  // Active as read while loading
  std::unique_ptr<QTimer> idleFetch;  // reads pending rows while the event loop idles
  std::exception_ptr idleFetchError;  // raised to the first caller needing rows it left unread

  // Invariant 12: what waits for keptTransaction to end.
  std::int64_t keptTransaction = 0;
  bool readInTransaction = false;
  // The numbers of its last change stored and its last rows read in a
  // pending transaction (LastStoredChange); 0: none yet.
  std::int64_t lastStored = 0;
  std::int64_t lastRead = 0;
  std::optional<LastChange> lastChange;  // none: nothing to go back to (a batch)
  std::vector<InsertedRow> inserted;      // in keptTransaction, oldest first
  // The state before a rollback the data sources have not heard of yet.
  std::optional<TDataSetState> unheardRollback;
  // The record being edited or inserted is the one a rollback gave back,
  // not posted nor cancelled since (invariant 12).
  bool holding = false;
  // A held record's row that ReadAgainKeepingHeld showed beside the rows
  // read, which do not hold it: it goes when the record is cancelled.
  TStoredRow* strayRow = nullptr;

  TStoredRow* RowAt(int viewIndex) const {
    return viewIndex >= 0 && viewIndex < store.ViewCount() ? store.ViewRow(viewIndex) : nullptr;
  }
  TStoredRow* CurrentRow() const { return RowAt(cursor); }
};
