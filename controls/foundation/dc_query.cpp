/*
 * Defines three data sets that share the family behaviour of TdcFamilyDataSet but differ in how
 * they open. The SQL query runs its statement a second time after opening when an answer table is
 * named, building that table inside a transaction. The query-by-example set stores its text and
 * options but turns each open into an error. The stored procedure set adds only a plain filter
 * callback kind. All three close themselves in their own destructors, and one static initializer
 * registers them by class name.
 */
#include "controls/foundation/dc_query.h"

#include "platform/data/ado_connection.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/parameters.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"

// TdcTable::InternalOpen gives the same refusal for a Query text that starts with "query", so both
// places share this wording.
QString QueryByExampleRefusal() {
  return QStringLiteral("Query-by-example texts are not supported; write the query in SQL");
}

// --- TdcQuery ---

TdcQuery::TdcQuery(TComponent* owner) : TdcFamilyDataSet<TADOQuery>(owner) {}

// Closing here, not in a base destructor, lets the virtual calls made by Close still reach this
// class while its members exist.
TdcQuery::~TdcQuery() {
  Destroying();
  Close();
}

// The answer is the statement run again into the table, so the table holds
// the rows the statement gives, not the ones a record filter lets through.
void TdcQuery::DoAfterOpen() {
  if (!answerTable_.isEmpty()) {
    TADOConnection* connection = RequireConnection();
    // The second run needs the same parameter values as the open, or the table could hold other
    // rows than the data set shows.
    const auto params = ParameterValues(Parameters());
    const QString table = QuoteSqlIdentifier(answerTable_);
    // Drop and create form one transaction: if the create fails, the rollback brings back the
    // previous answer table.
    connection->BeginTrans();
    try {
      connection->Execute(QStringLiteral("drop table if exists ") + table);
      connection->Execute(QStringLiteral("create table ") + table + QStringLiteral(" as ") + CommandText(), params);
      connection->CommitTrans();
    } catch (...) {
      connection->RollbackTrans();
      // The rethrow passes the failure on and skips the base step below, which therefore runs only
      // after the table is committed.
      throw;
    }
  }
  TdcFamilyDataSet<TADOQuery>::DoAfterOpen();
}

// --- TdcQBE ---

TdcQBE::TdcQBE(TComponent* owner) : TdcFamilyDataSet<TCustomADODataSet>(owner), qbe_(std::make_unique<TStringList>()) {}

TdcQBE::~TdcQBE() {
  Destroying();
  Close();
}

TStrings* TdcQBE::QBE() const { return qbe_.get(); }

void TdcQBE::SetQBE(TStrings* lines) {
  // The state is read before Close() resets it. Reopening an active set would lead to
  // InternalOpen() and its refusal, with the new lines already stored.
  const bool wasActive = Active();
  Close();
  qbe_->Assign(lines);
  if (wasActive) Open();
}

QString TdcQBE::CommandText() const { return qbe_->Text(); }

void TdcQBE::InternalOpen() { Error(QueryByExampleRefusal()); }

// --- TdcStoredProc ---

TdcStoredProc::TdcStoredProc(TComponent* owner)
    : TdcFamilyDataSet<TStoredProc>(owner, TdcRecordFilters::TCallbackKind::Plain) {}

TdcStoredProc::~TdcStoredProc() {
  Destroying();
  Close();
}

// --- Published properties ---

namespace {
const bool dc_query_registered = [] {
  auto query = RegisterClassInfo<TdcQuery, TADOQuery>(QStringLiteral("TdcQuery"));
  PublishFamilyProperties(query);
  auto qbe = RegisterClassInfo<TdcQBE, TCustomADODataSet>(QStringLiteral("TdcQBE"));
  PublishFamilyProperties(qbe)
      .Property(QStringLiteral("QBE"), &TdcQBE::QBE, &TdcQBE::SetQBE)
      .Property(QStringLiteral("AnswerTable"), &TdcQBE::AnswerTable, &TdcQBE::SetAnswerTable)
      .Property(QStringLiteral("AuxiliaryTables"), &TdcQBE::AuxiliaryTables, &TdcQBE::SetAuxiliaryTables, true)
      .Property(QStringLiteral("BlankAsZero"), &TdcQBE::BlankAsZero, &TdcQBE::SetBlankAsZero, true);
  auto storedProc = RegisterClassInfo<TdcStoredProc, TStoredProc>(QStringLiteral("TdcStoredProc"));
  PublishFamilyProperties(storedProc);
  return true;
}();
}  // namespace
