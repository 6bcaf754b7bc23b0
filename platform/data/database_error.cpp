// The data layer's exception class.
#include "platform/data/database_error.h"

EDatabaseError::EDatabaseError(const QString& message, const QString& statement)
    : Exception(statement.isEmpty() ? message : message + QStringLiteral("\nSQL: ") + statement),
      statement_(statement) {}

void DatabaseError(const QString& message) { throw EDatabaseError(message); }
