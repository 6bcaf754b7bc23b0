// The department tree and the department editor of the departments and
// staff window, and what the staff record and the staff import offer as a
// department choice: the tree's nodes as data, saving the department being
// edited, deleting a department with its sub-departments, and the staff
// list of a department.
#pragma once

#include "app/masterdata/masterdata_messages.h"

#include <QtCore/QString>
#include <functional>
#include <optional>
#include <vector>

class Exception;

// One department of the tree, in code order. parent is the index of the
// nearest department whose code begins the node's code, -1 for a child of
// the root (the organisation).
struct TDepartmentNode {
  QString code{};
  QString name{};
  int parent = -1;
};

// Every department of zd_bm in code order, trimmed. A parent precedes its
// children. Codes that are not department codes (empty, longer than six
// levels) are left out. Raises on a database failure (the window shows
// DataLoadFailed).
std::vector<TDepartmentNode> ReadDepartmentTree();

// A node's caption: code + " " + name.
QString DepartmentCaption(const TDepartmentNode& node);

// "保存" of the department editor, on the data module's bmxx in insert or
// edit state: a trimmed code or name that is empty answers
// DepartmentDataMissing (the row stays in edit); otherwise the row is
// posted in one transaction: nullopt, or DepartmentSaveFailed when it could
// not be written (the row is then in edit again with what was typed), after
// handing the database's error to onFailure when given. A name another department
// bears raises ERecordRefused, the row staying in edit. Once saved, an open
// staff list (zgxx) reads its rows again: they bear a renamed department's
// new name.
std::optional<TMasterDataMessage> SaveDepartment(const std::function<void(const Exception&)>& onFailure = {});

// "删除项目": deletes the department of the code and every department
// whose code begins with it, in one transaction. An empty code deletes
// nothing (it would match every department). Departments staff belong to
// are kept (a new department may take their code): answers the refusal
// (RecordInUse), else none.
std::optional<QString> DeleteDepartment(const QString& code);

// What the department windows open when they become active: bmxx when it
// is closed, and zgxx on the staff in service when it is closed (an open
// staff list keeps its statement).
void OpenDepartmentsAndStaff();
// What they leave when they close: zgxx closed on all staff, bmxx closed
// with a pending department dropped (a close never writes it).
void CloseDepartmentsAndStaff();

// Re-opens the data module's staff query on the staff of the department and
// its sub-departments (everyone with a department code for the root's empty
// code): in service, or departed.
void OpenDepartmentStaff(const QString& code, bool departed);
