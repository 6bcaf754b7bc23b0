// Deleting the application's records. Each kind of record has one delete
// function (list_rows.h, rights_records.h, departments.h) that checks
// whether the record may go (nothing names it, an administrator is left)
// and deletes inside RunCheckedDelete, one transaction. The data sets that
// hold such records refuse every other delete, silently: a grid's
// Ctrl+Delete or a later window that skips the check deletes nothing, and
// no group leaves its users behind.
#pragma once

#include <functional>

class TDataSet;

// From now on, rows deletes a record only inside RunCheckedDelete; any
// other Delete raises the silent EAbort before anything changes.
void RefuseUncheckedDeletes(TDataSet* rows);

// From now on, rows keeps the rows it was read with: Insert, Append and
// Delete raise the silent EAbort (for rows whose edits are one column, say).
void KeepRowsAsRead(TDataSet* rows);

// Runs work (the checks, then the deletes) in one transaction with the
// guarded data sets' deletes allowed; committed when work returns, rolled
// back when it raises (the error goes on to the caller).
void RunCheckedDelete(const std::function<void()>& work);
