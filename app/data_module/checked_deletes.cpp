/*
 * Lets guarded data sets delete only while a checked delete runs, by means of one file-wide count
 * that RunCheckedDelete raises and the BeforeDelete handlers read.
 */
#include "app/data_module/checked_deletes.h"

#include "app/data_module/transaction.h"
#include "platform/data/data_set.h"
#include "platform/rtl/exceptions.h"

namespace {

// Checked deletes running now: the guarded data sets delete only meanwhile.
int checkedDeletesRunning = 0;

// A count rather than a flag, so an inner scope that ends leaves the outer one's permission
// standing; an exception lowers it too.
class TCheckedDeleteScope {
public:
  TCheckedDeleteScope() { ++checkedDeletesRunning; }
  ~TCheckedDeleteScope() { --checkedDeletesRunning; }
  TCheckedDeleteScope(const TCheckedDeleteScope&) = delete;
  TCheckedDeleteScope& operator=(const TCheckedDeleteScope&) = delete;
};

}  // namespace

void RefuseUncheckedDeletes(TDataSet* rows) {
  rows->BeforeDelete = [](TDataSet*) {
    if (checkedDeletesRunning == 0) Abort();
  };
}

void KeepRowsAsRead(TDataSet* rows) {
  rows->BeforeInsert = [](TDataSet*) { Abort(); };
  rows->BeforeDelete = [](TDataSet*) { Abort(); };
}

void RunCheckedDelete(const std::function<void()>& work) {
  TCheckedDeleteScope allowed;
  RunInTransaction(work);
}
