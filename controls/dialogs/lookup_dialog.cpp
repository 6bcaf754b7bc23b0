// The lookup and search dialog components: the checks before the form
// opens and, for a search over a second cursor, bringing the cursors
// together before and after it.
#include "controls/dialogs/lookup_dialog.h"

#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/dc_table.h"
#include "controls/foundation/published_access.h"
#include "platform/data/ado_connection.h"
#include "platform/data/data_set.h"
#include "platform/data/table.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/message_dialogs.h"

namespace {

// Returns false so that a failed check can warn and leave Execute in one statement.
bool RefuseWith(const QString& message) {
  MessageDlg(message, mtWarning, mbOK);
  return false;
}

// For our data sets the database is the file their connection opens.
QString DatabaseOf(const TDataSet* dataSet) {
  // Connection strings are compared exactly as written. The database name used without such a
  // connection is upper-cased, so "Data" and "DATA" count as one.
  const auto* connection = dynamic_cast<const TADOConnection*>(GetDataSetConnection(dataSet));
  return connection ? connection->ConnectionString() : GetDataSetDatabaseName(dataSet).toUpper();
}

// Both the database and the table name must agree. Table names ignore case, so "Orders" matches
// "ORDERS" within one database.
bool SamePhysicalTable(const TDataSet* a, const TDataSet* b) {
  return DatabaseOf(a) == DatabaseOf(b) &&
         GetDataSetTableName(a).compare(GetDataSetTableName(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

TdcCustomLookupDialog::TdcCustomLookupDialog(TComponent* owner, const QString& caption)
    : TdcCustomDialog(owner),
      TdcLookupDlgSettings(caption),
      selected_(std::make_unique<TStringList>()),
      controlType_(std::make_unique<TStringList>()),
      pictureMasks_(std::make_unique<TStringList>()) {}

TdcCustomLookupDialog::~TdcCustomLookupDialog() = default;

TStrings* TdcCustomLookupDialog::Selected() const { return selected_.get(); }
void TdcCustomLookupDialog::SetSelected(TStrings* value) { selected_->Assign(value); }
TStrings* TdcCustomLookupDialog::ControlType() const { return controlType_.get(); }
TStrings* TdcCustomLookupDialog::PictureMasks() const { return pictureMasks_.get(); }

// Reached when a derived dialog does not override it. Both dialogs below it in the header do.
TDataSet* TdcCustomLookupDialog::GetPrimaryDataSet() {
  throw EInvalidOperation(QStringLiteral(
      "Derived classes of \"TdcCustomLookupDialog\" must implement function \"GetPrimaryDataSet\""));
}

// The pointer is not owned. FreeNotification makes the data set report its destruction, and
// Notification then clears the pointer.
void TdcCustomLookupDialog::SetSearchedDataSet(TDataSet* value) {
  searched_ = value;
  if (value) value->FreeNotification(this);
}

void TdcCustomLookupDialog::SetSecondDataSet(TDataSet* value) {
  searchTable_ = value;
  if (value) value->FreeNotification(this);
}

// The two tests are independent because one data set can be assigned to both pointers, and then
// both must be cleared.
void TdcCustomLookupDialog::Notification(TComponent* component, TOperation operation) {
  TdcCustomDialog::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == searched_) searched_ = nullptr;
  if (component == searchTable_) searchTable_ = nullptr;
}

void TdcCustomLookupDialog::DoSyncDataSets(TDataSet* moveDataSet, TDataSet* baseDataSet) {
  if (OnSyncDataSets) OnSyncDataSets(this, moveDataSet, baseDataSet);
}

bool TdcCustomLookupDialog::RunDialog(TDataSet* dataSet) {
  // The component is its own settings object, hence passed twice. An empty Selected list makes the
  // form build its columns from the visible fields.
  return ExecuteLookupDialog(this, *this, selected_.get(), QString(), dataSet);
}

// Runs the checks in order and stops at the first failure with a warning and false. After them the
// shadow is brought to the search table's record, the form runs over the shadow, and OK brings the
// search table to the record chosen there.
bool TdcCustomLookupDialog::Execute() {
  TDataSet* shadow = searched_;
  TDataSet* searchTable = searchTable_;
  if (!shadow) {
    // Without a shadow the form works on the search table itself, so browsing moves that table at
    // once and nothing here moves it back on Cancel.
    if (!searchTable) return RefuseWith(QStringLiteral("You must define a searchTable."));
    return RunDialog(searchTable);
  }
  if (shadow == searchTable) {
    return RefuseWith(QStringLiteral("Your SearchTable and ShadowSearchTable must reference two distinct "
                                     "TDataSet objects, but each must reference the same physical table."));
  }
  // A shadow without a search table passes this check and is searched alone; both synchronizing
  // steps are then skipped.
  if (searchTable && !SamePhysicalTable(shadow, searchTable)) {
    return RefuseWith(QStringLiteral("Your SearchTable and ShadowSearchTable must reference two distinct "
                                     "TDataSet objects, and each must reference the same physical table."));
  }
  if (InheritsFromName(shadow, QStringLiteral("TTable")) && DatabaseOf(shadow).isEmpty())
    return RefuseWith(QStringLiteral("Unable to open search or lookup table."));
  if (!shadow->Active() || (searchTable && !searchTable->Active()))
    return RefuseWith(QStringLiteral("Search Table is not active."));

  if (searchTable) {
    try {
      // The search starts over the whole table.
      if (auto* narrowed = dynamic_cast<TdcTable*>(shadow); narrowed && narrowed->NarrowSearch()) narrowed->CancelRange();
      // The range has to be cancelled before this step, since the search table's record may lie
      // outside it.
      SyncDataSets(shadow, searchTable);
    } catch (const Exception&) {
      // The dialog opens wherever the shadow stands.
    }
  }
  // Cancel leaves here, before the second synchronization, so the search table keeps its record.
  if (!RunDialog(shadow)) return false;
  // Bof and Eof are both true on an empty data set, which has no record to go to. This call stands
  // outside the try block, so an exception from it reaches the caller.
  if (searchTable && !(shadow->Bof() && shadow->Eof())) SyncDataSets(searchTable, shadow);
  return true;
}

// Two tables find each other's record themselves; other data sets are
// brought together by the program's handler.
void TdcCustomLookupDialog::SyncDataSets(TDataSet* moveDataSet, TDataSet* baseDataSet) {
  // The first argument is the one that moves. If just one of the two is a TTable, the pair goes to
  // OnSyncDataSets, and without a handler nothing moves.
  auto* moveTable = dynamic_cast<TTable*>(moveDataSet);
  auto* baseTable = dynamic_cast<TTable*>(baseDataSet);
  if (moveTable && baseTable) moveTable->GotoCurrent(baseTable);
  else DoSyncDataSets(moveDataSet, baseDataSet);
}

TdcLookupDialog::TdcLookupDialog(TComponent* owner) : TdcCustomLookupDialog(owner, QStringLiteral("Lookup")) {}

// One cursor needs no synchronizing, so this replaces the base's checks with two of its own and
// runs the form directly on the table.
bool TdcLookupDialog::Execute() {
  if (!LookupTable()) return RefuseWith(QStringLiteral("You must define a lookupTable."));
  if (!LookupTable()->Active()) return RefuseWith(QStringLiteral("Search Table is not active."));
  return RunDialog(LookupTable());
}

TdcSearchDialog::TdcSearchDialog(TComponent* owner) : TdcCustomLookupDialog(owner, QStringLiteral("Search")) {}

namespace {
const bool lookup_dialog_registered = [] {
  using C = TdcCustomLookupDialog;
  auto builder = RegisterClassInfo<C, TdcCustomDialog>(QStringLiteral("TdcCustomLookupDialog"));
  // The lists are published on the base class, so the two registrations below add just their own
  // data set properties.
  PublishLookupDlgLists(builder);
  RegisterClassInfo<TdcLookupDialog, C>(QStringLiteral("TdcLookupDialog"))
      .Property(QStringLiteral("LookupTable"), &TdcLookupDialog::LookupTable, &TdcLookupDialog::SetLookupTable);
  RegisterClassInfo<TdcSearchDialog, C>(QStringLiteral("TdcSearchDialog"))
      .Property(QStringLiteral("SearchTable"), &TdcSearchDialog::SearchTable, &TdcSearchDialog::SetSearchTable)
      .Property(QStringLiteral("ShadowSearchTable"), &TdcSearchDialog::ShadowSearchTable,
                &TdcSearchDialog::SetShadowSearchTable);
  return true;
}();
}  // namespace
