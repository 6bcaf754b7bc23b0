/*
 * Lists, describes and settles unsettled stock documents through the data module's shared queries.
 * One filter gives a where clause and the binding of its parameter, and both the header list and
 * its footers are built from that pair, so the totals cover the same documents as the rows. The
 * contact line starts from the current row of ywdj and looks the party up through cxtmp2. Settling
 * writes through cxtmp and does not itself reopen ywdj.
 */
#include "app/stock/settlement.h"

#include "app/data_module/data_module.h"
#include "app/home/home_page.h"
#include "app/stock/document_kind.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_utils.h"

namespace {

// The where clause of the filter's documents and its parameter.
QString UnsettledCondition(TUnsettledFilter filter) {
  return filter == TUnsettledFilter::All ? QStringLiteral("sfjz=false") : QStringLiteral("sfjz=false and djlx=:pdjlx");
}

// Has to stay in step with UnsettledCondition: its text contains :pdjlx for a single kind only, so
// nothing is bound for All.
void BindUnsettledKind(TADOQuery* query, TUnsettledFilter filter) {
  if (filter != TUnsettledFilter::All)
    query->ParamByName(QStringLiteral("pdjlx"))
        ->SetValue(DocumentType(filter == TUnsettledFilter::StockIn ? TDocumentKind::StockIn : TDocumentKind::StockOut));
}

// The first row of a look-up by one text value; false when there is none.
bool LookUp(TADOQuery* query, const QString& sql, const QString& value) {
  SetQuerySql(query, sql);
  query->ParamByName(QStringLiteral("pvalue"))->SetValue(value);
  query->Open();
  return !query->IsEmpty();
}

QString FieldText(TADOQuery* query, const char* name) { return query->FieldByName(QLatin1String(name))->AsString(); }

}  // namespace

void OpenUnsettledDocuments(TUnsettledFilter filter) {
  SetQuerySql(dm->ywdj, QStringLiteral("select * from ywdj where ") + UnsettledCondition(filter) +
                            (filter == TUnsettledFilter::All ? QStringLiteral(" order by ywrq")
                                                             : QStringLiteral(" order by djbh desc")));
  BindUnsettledKind(dm->ywdj, filter);
  dm->ywdj->Open();
  if (dm->ywdj->IsEmpty()) ShowLinesOfCurrentDocument();  // otherwise the lines follow the current header
}

TDocumentFooters UnsettledFooters(TUnsettledFilter filter) {
  return DocumentFooters(UnsettledCondition(filter), [filter](TADOQuery* totals) { BindUnsettledKind(totals, filter); });
}

QString CurrentDocumentContact() {
  TADOQuery* documents = dm->ywdj;
  if (!documents->Active() || documents->IsEmpty()) return QStringLiteral("无未结账单据记录");
  TADOQuery* contact = dm->cxtmp2;
  QString line;
  // djlx decides the table: a stock-in type looks gycs up among the suppliers, any other type
  // looks lyry up among the staff. The match is by trimmed name, so of two records with the same
  // name the first one returned is shown.
  if (FieldText(documents, "djlx") == DocumentType(TDocumentKind::StockIn)) {
    line = LookUp(contact, QStringLiteral("select * from zd_gys where mc=:pvalue"), Trim(FieldText(documents, "gycs")))
               ? QStringLiteral("供应商:") + FieldText(contact, "mc") + QStringLiteral(" 联系人:") +
                     FieldText(contact, "lxr") + QStringLiteral(" 电话:") + FieldText(contact, "tel")
               : QStringLiteral("无供应商详细信息,请在[供应商]添加记录");
  } else {
    line = LookUp(contact, QStringLiteral("select * from zd_zg where zg_xm=:pvalue"), Trim(FieldText(documents, "lyry")))
               ? QStringLiteral("领用人:") + FieldText(contact, "zg_xm") + QStringLiteral(" 部门:") +
                     FieldText(contact, "bm_mc")
               : QStringLiteral("无领用人详细信息,请在[部门员工]添加记录");
  }
  // LookUp leaves the query open so that FieldText can read its row; both branches meet here to
  // close it once the text is built.
  contact->Close();
  return line;
}

void SettleDocument(const QString& number) {
  // The number is compared as passed, without trimming, so callers hand it over as ywdj stores it.
  SetQuerySql(dm->cxtmp, QStringLiteral("update ywdj set sfjz=true where djbh=:pdjbh"));
  dm->cxtmp->ParamByName(QStringLiteral("pdjbh"))->SetValue(number);
  dm->cxtmp->ExecSQL();
  RefreshHomeStatistics();
}
