// One user action that writes to the database, as one transaction on the
// data module's connection.
#pragma once

#include <functional>

// Runs work inside a transaction: committed when work returns, rolled back
// when it raises (the error goes on to the caller). Beginning the
// transaction can raise too (a busy file).
void RunInTransaction(const std::function<void()>& work);
