/*
 * Turns up to two typed search conditions into a parameterised select over zd_zg and runs it on
 * the data module's staff list. BuildStaffQuery decides which conditions count, has ConditionSql
 * write each as an SQL fragment with its value as a parameter, and ties the fragments together;
 * OpenStaffQuery then puts the result on zgxx. The field and label lists fill the dialog's lists,
 * whose positions are read back as columns and enum values, so their order matters.
 */
#include "app/staff/staff_query.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_query.h"
#include "platform/data/parameters.h"
#include "platform/data/sql_quoting.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"

#include <QtCore/QStringList>

namespace {

// A column name goes into the statement as text, since it cannot be a parameter, so ConditionSql
// accepts just the columns listed in StaffQueryFields.
bool IsQueryField(const QString& column) {
  for (const auto& field : StaffQueryFields())
    if (field.second == column) return true;
  return false;
}

// "<column> = :p", "<column> like :p escape '\'" or "<column> <> :p" with
// the parameter's value; LIKE's wildcards in a typed value match themselves.
QString ConditionSql(const TStaffQueryCondition& condition, const QString& parameter, TSqlParams& params) {
  if (!IsQueryField(condition.field)) throw EInvalidArgument(QStringLiteral("Not a staff query field: ") + condition.field);
  const QString value = Trim(condition.value);
  switch (condition.op) {
    case TStaffQueryOperator::Equals:
      params.emplace_back(parameter, Variant(value));
      return QStringLiteral("%1 = :%2").arg(condition.field, parameter);
    case TStaffQueryOperator::NotEquals:
      params.emplace_back(parameter, Variant(value));
      return QStringLiteral("%1 <> :%2").arg(condition.field, parameter);
    case TStaffQueryOperator::Contains: {
      // A typed 50% is bound as %50\%%, which finds the text 50% anywhere in the column.
      params.emplace_back(parameter, Variant(u'%' + LikeLiteral(value) + u'%'));
      return QStringLiteral("%1 like :%2 escape '\\'").arg(condition.field, parameter);
    }
  }
  return QString();
}

}  // namespace

const std::vector<std::pair<QString, QString>>& StaffQueryFields() {
  static const std::vector<std::pair<QString, QString>> fields = {
      {QStringLiteral("员工编号"), QStringLiteral("zg_no")},  {QStringLiteral("姓名"), QStringLiteral("zg_xm")},
      {QStringLiteral("性别"), QStringLiteral("zg_xb")},      {QStringLiteral("学历"), QStringLiteral("zg_xl")},
      {QStringLiteral("电话"), QStringLiteral("zg_tel")},     {QStringLiteral("部门"), QStringLiteral("bm_mc")},
      {QStringLiteral("身份证号"), QStringLiteral("zg_idcard")}, {QStringLiteral("住所"), QStringLiteral("zg_nowadd")},
  };
  return fields;
}

QStringList StaffQueryOperatorLabels() { return {QStringLiteral("等于"), QStringLiteral("包含"), QStringLiteral("不等于")}; }
// A label's position is its enum value: index 2, 或, is cast to TStaffQueryJoin::Or. Reorder labels
// and enum together.
QStringList StaffQueryJoinLabels() { return {QStringLiteral("无"), QStringLiteral("并且"), QStringLiteral("或")}; }

TStaffQuery BuildStaffQuery(const TStaffQueryCondition& first, TStaffQueryJoin join,
                            const TStaffQueryCondition& second) {
  // A null zg_no fails this comparison too, so such rows stay out like those with an empty number.
  TStaffQuery query{QStringLiteral("select * from zd_zg where zg_no<>''"), {}};
  const bool hasFirst = !Trim(first.value).isEmpty();
  const bool hasSecond = join != TStaffQueryJoin::None && !Trim(second.value).isEmpty();
  // ConditionSql, and with it the field check, runs only for a condition that has a value.
  const QString a = hasFirst ? ConditionSql(first, QStringLiteral("pvalue1"), query.params) : QString();
  const QString b = hasSecond ? ConditionSql(second, QStringLiteral("pvalue2"), query.params) : QString();
  // "或" joins the two conditions only: rows without a number stay out.
  if (hasFirst && hasSecond && join == TStaffQueryJoin::Or)
    query.sql += QStringLiteral(" and ((%1) or (%2))").arg(a, b);
  else
    for (const QString& condition : {a, b})
      if (!condition.isEmpty()) query.sql += QStringLiteral(" and (%1)").arg(condition);
  return query;
}

void OpenStaffQuery(const TStaffQuery& query) {
  SetQuerySql(dm->zgxx, query.sql);
  // The parameters come from the statement's text, so the SQL must be set before they are looked
  // up by name.
  for (const auto& [name, value] : query.params) dm->zgxx->ParamByName(name)->SetValue(value);
  dm->zgxx->Open();
}
