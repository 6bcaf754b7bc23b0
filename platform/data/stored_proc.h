// TStoredProc: a named statement of the connection's catalogue, opened for
// its rows or executed, with its ':name' parameters.
#pragma once

#include "platform/data/ado_query.h"

#include <QtCore/QString>

class TStoredProc : public TCustomADODataSet {
public:
  explicit TStoredProc(TComponent* owner = nullptr);

  QString StoredProcName() const { return storedProcName_; }
  void SetStoredProcName(const QString& name);  // closes the data set
  // Rebuilds Parameters from the statement, keeping the values of the names
  // that remain; raises for a name the catalogue lacks.
  void Prepare();
  // Runs a statement that returns no rows; the rows it changed go to RowsAffected.
  void ExecProc();

protected:
  QString CommandText() const override;
  void InternalOpen() override;

private:
  QString storedProcName_;
};
