// Staff and departments as the stock documents and the staff picker read
// them: the receiving departments' names, and the data module's staff query
// on the staff in service of a department and its sub-departments.
#pragma once

#include <QtCore/QStringList>

// Trimmed bm_mc of every department, in stored order.
QStringList DepartmentNames();

// Re-opens zgxx on the staff in service whose department code starts with
// code (every staff member in service with a department code when empty).
void OpenStaffOfDepartment(const QString& code);
