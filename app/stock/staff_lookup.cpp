/*
 * Reads department names through the scratch query cxtmp, which it closes again, and points the
 * shared staff query zgxx at one department's branch.
 */
#include "app/stock/staff_lookup.h"

#include "app/data_module/data_module.h"
#include "app/stock/goods_lookup.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_utils.h"

QStringList DepartmentNames() {
  TADOQuery* query = dm->cxtmp;
  SetQuerySql(query, QStringLiteral("select bm_mc from zd_bm"));
  query->Open();
  QStringList names;
  for (; !query->Eof(); query->Next()) names << Trim(query->FieldByName(QStringLiteral("bm_mc"))->AsString());
  query->Close();
  return names;
}

void OpenStaffOfDepartment(const QString& code) {
  // A like never holds for null, so staff without a department code stay out even when code is
  // empty.
  SetQuerySql(dm->zgxx, QStringLiteral("select * from zd_zg where sflz=0 and bm_no like :ppattern"));
  dm->zgxx->ParamByName(QStringLiteral("ppattern"))->SetValue(PrefixPattern(code));
  dm->zgxx->Open();
}
