/*
 * Asks the connection for the statement's text each time it is needed, and rebuilds the parameters
 * from that text before each open or execution, so callers need no Prepare of their own.
 */
#include "platform/data/stored_proc.h"

#include "platform/data/ado_connection.h"
#include "platform/data/parameters.h"
#include "platform/rtl/class_registry.h"

TStoredProc::TStoredProc(TComponent* owner) : TCustomADODataSet(owner) {}

void TStoredProc::SetStoredProcName(const QString& name) {
  // Rows opened under the old name must go before CommandText starts answering for the new one.
  Close();
  storedProcName_ = name;
}

QString TStoredProc::CommandText() const { return RequireConnection()->ProcedureText(storedProcName_); }

void TStoredProc::Prepare() { Parameters()->ParseSQL(CommandText(), true); }

void TStoredProc::InternalOpen() {
  Prepare();
  TCustomADODataSet::InternalOpen();
}

void TStoredProc::ExecProc() {
  CheckInactive();
  Prepare();
  SetRowsAffected(RequireConnection()->Execute(CommandText(), ParameterValues(Parameters())));
}

namespace {
const bool stored_proc_registered = [] {
  RegisterClassInfo<TStoredProc, TCustomADODataSet>(QStringLiteral("TStoredProc"))
      .Property(QStringLiteral("StoredProcName"), &TStoredProc::StoredProcName, &TStoredProc::SetStoredProcName);
  return true;
}();
}  // namespace
