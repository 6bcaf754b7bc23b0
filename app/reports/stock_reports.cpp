/*
 * Turns a period and an optional party into one half-open date range and one SQL condition, which
 * selects the listed documents and computes their footers alike. Both public functions only work
 * out the range; OpenDocuments replaces the statement of the shared ywdj, opens it and brings the
 * lines along.
 */
#include "app/reports/stock_reports.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_query.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"

namespace {

// Opens ywdj on the kind's documents dated in [from, before), and the
// party's only when one is given; answers the footers of what it lists.
TDocumentFooters OpenDocuments(TDocumentKind kind, TDateTime from, TDateTime before, const QString& party) {
  const bool stockIn = kind == TDocumentKind::StockIn;
  QString condition = QStringLiteral("djlx=:pdjlx and ywrq>=:date1 and ywrq<:date2");
  if (!party.isEmpty()) condition += stockIn ? QStringLiteral(" and gycs=:pparty") : QStringLiteral(" and lyry=:pparty");
  // Used for ywdj and again by DocumentFooters, so list and totals cannot differ in their values.
  // pparty is bound under the same test that put it into the condition.
  const auto bind = [&](TADOQuery* query) {
    query->ParamByName(QStringLiteral("pdjlx"))->SetValue(DocumentType(kind));
    query->ParamByName(QStringLiteral("date1"))->SetValue(Variant::FromDate(from));
    query->ParamByName(QStringLiteral("date2"))->SetValue(Variant::FromDate(before));
    if (!party.isEmpty()) query->ParamByName(QStringLiteral("pparty"))->SetValue(party);
  };
  SetQuerySql(dm->ywdj, QStringLiteral("select * from ywdj where ") + condition +
                            (stockIn ? QStringLiteral(" order by gycs,djbh") : QStringLiteral(" order by lybm,djbh")));
  bind(dm->ywdj);
  dm->ywdj->Open();
  ShowLinesOfCurrentDocument();
  return DocumentFooters(condition, bind);
}

}  // namespace

TDocumentFooters OpenMonthDocuments(TDocumentKind kind, TDateTime today) {
  int year = 0, month = 0, day = 0;
  DecodeDate(today, year, month, day);
  const TDateTime first = EncodeDate(year, month, 1);
  return OpenDocuments(kind, first, IncMonth(first), QString());
}

// The day after last is the excluded end: 3 to 5 May becomes from 3 May up to before 6 May, which
// keeps a document of 5 May 17:30.
TDocumentFooters OpenDocumentsBetween(TDocumentKind kind, TDateTime first, TDateTime last, const QString& party) {
  return OpenDocuments(kind, DateOf(first), DateOf(last) + 1, Trim(party));
}
