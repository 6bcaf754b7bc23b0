/*
 * Brackets the callback with begin and commit on one connection; begin stays outside the try, so
 * its failure triggers no rollback.
 */
#include "app/data_module/transaction.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_connection.h"

void RunInTransaction(const std::function<void()>& work) {
  TADOConnection* connection = dm->gdzccon;
  connection->BeginTrans();
  try {
    work();
    connection->CommitTrans();
  } catch (...) {
    connection->RollbackTrans();
    throw;
  }
}
