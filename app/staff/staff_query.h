// The staff query dialog's data side: up to two conditions (field,
// operator, typed value) joined by "并且" or "或", made into a statement
// over zd_zg whose typed values are parameters, and opened on the data
// module's staff list. The query does not look at the in-service flag.
#pragma once

#include "platform/data/sqlite_statement.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <utility>
#include <vector>

enum class TStaffQueryOperator { Equals, Contains, NotEquals };  // "等于", "包含", "不等于"
enum class TStaffQueryJoin { None, And, Or };                    // "无", "并且", "或"

struct TStaffQueryCondition {
  QString field{};  // a column of StaffQueryFields
  TStaffQueryOperator op = TStaffQueryOperator::Contains;
  QString value{};  // as typed; trimmed here
};

// The field list: (label, column), "员工编号" zg_no ... "住所" zg_nowadd.
const std::vector<std::pair<QString, QString>>& StaffQueryFields();
// The operator list's labels in TStaffQueryOperator order; the join list's in TStaffQueryJoin order.
QStringList StaffQueryOperatorLabels();
QStringList StaffQueryJoinLabels();

struct TStaffQuery {
  QString sql{};
  TSqlParams params{};
};

// Staff with a number, narrowed by each condition whose trimmed value is not
// empty: the first with "and", the second (unless the join is None) with
// "and" or "or". A second condition standing alone (the first is empty) is
// joined with "and" whatever the join, so that it narrows the list. A
// condition on a field outside the list raises EInvalidArgument.
TStaffQuery BuildStaffQuery(const TStaffQueryCondition& first, TStaffQueryJoin join,
                            const TStaffQueryCondition& second);

// Closes the data module's zgxx, gives it the query and opens it.
void OpenStaffQuery(const TStaffQuery& query);
