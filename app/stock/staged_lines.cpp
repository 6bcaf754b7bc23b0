#include "app/stock/staged_lines.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"

#include "platform/data/ado_connection.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The scratch query on sql with the document's type and number bound.
TADOQuery* DocumentStatement(const QString& sql, TDocumentKind kind, const QString& number) {
  SetQuerySql(dm->cxtmp, sql);
  dm->cxtmp->ParamByName(QStringLiteral("pdjlx"))->SetValue(DocumentType(kind));
  dm->cxtmp->ParamByName(QStringLiteral("pdjbh"))->SetValue(number);
  return dm->cxtmp;
}

// The amount of the goods item's staged line; none when it has none.
std::optional<double> StagedAmount(TDocumentKind kind, const QString& number, qint64 hpid) {
  TADOQuery* query = DocumentStatement(
      QStringLiteral("select je from hpcrkdj_tmp where djlx=:pdjlx and djbh=:pdjbh and hpid=:phpid"), kind, number);
  query->ParamByName(QStringLiteral("phpid"))->SetValue(hpid);
  query->Open();
  const std::optional<double> amount =
      query->IsEmpty() ? std::nullopt : std::optional(query->FieldByName(QStringLiteral("je"))->AsFloat());
  query->Close();
  return amount;
}

// A saved document's number takes no new lines: the save would fail on the
// number, which is unique, and the lines typed would go with the window.
bool NumberOfSavedDocument(const QString& number) {
  SetQuerySql(dm->cxtmp, QStringLiteral("select djbh from ywdj where djbh=:pdjbh"));
  dm->cxtmp->ParamByName(QStringLiteral("pdjbh"))->SetValue(number);
  dm->cxtmp->Open();
  const bool saved = !dm->cxtmp->IsEmpty();
  dm->cxtmp->Close();
  return saved;
}

void SetLineValues(TADOQuery* statement, const TStagedLine& line) {
  auto param = [statement](const char* name) { return statement->ParamByName(QLatin1String(name)); };
  param("phpid")->SetValue(line.hpid);
  param("psl")->SetValue(line.sl);
  param("pdj")->SetValue(line.dj);
  param("pje")->SetValue(line.je);
}

}  // namespace

void OpenStagedLines(TDocumentKind kind, const QString& number) {
  TADOQuery* lines = dm->hpcrkdj_tmp;
  SetQuerySql(lines, QStringLiteral("select * from hpcrkdj_tmp where djlx=:pdjlx and djbh=:pdjbh"));
  lines->ParamByName(QStringLiteral("pdjlx"))->SetValue(DocumentType(kind));
  lines->ParamByName(QStringLiteral("pdjbh"))->SetValue(Trim(number));
  lines->Open();
}

std::optional<TStockMessage> CheckLineEntry(TDocumentKind kind, const QString& number, const QString& goodsName) {
  if (Trim(number).isEmpty()) return TStockMessage::NumberMissing;
  if (NumberOfSavedDocument(Trim(number))) return TStockMessage::NumberInUse;
  if (Trim(goodsName).isEmpty())
    return kind == TDocumentKind::StockIn ? TStockMessage::StockInGoodsMissing : TStockMessage::StockOutGoodsMissing;
  return std::nullopt;
}

std::optional<TStockMessage> CheckLineValues(const TStagedLine& line) {
  for (const double value : {line.sl, line.dj, line.je}) {
    if (!(std::fabs(value) <= kLargestLineValue)) return TStockMessage::LineValueTooLarge;
  }
  return std::nullopt;
}

bool GoodsStaged(TDocumentKind kind, const QString& number, qint64 hpid) {
  return StagedAmount(kind, Trim(number), hpid).has_value();
}

double StageLine(TDocumentKind kind, const TStagedLine& line) {
  const QString number = Trim(line.djbh);
  const std::optional<double> replaced = StagedAmount(kind, number, line.hpid);
  TADOQuery* statement = nullptr;
  if (replaced) {
    statement = DocumentStatement(QStringLiteral("update hpcrkdj_tmp set sl=:psl,dj=:pdj,je=:pje "
                                                 "where djlx=:pdjlx and djbh=:pdjbh and hpid=:phpid"),
                                  kind, number);
  } else {
    statement = DocumentStatement(
        QStringLiteral("insert into hpcrkdj_tmp (djbh,djlx,hpid,hplbmc,hpgg,jldw,sl,dj,je,ywrq) "
                       "values (:pdjbh,:pdjlx,:phpid,:phplbmc,:phpgg,:pjldw,:psl,:pdj,:pje,:pywrq)"),
        kind, number);
    statement->ParamByName(QStringLiteral("phplbmc"))->SetValue(line.hplbmc);
    statement->ParamByName(QStringLiteral("phpgg"))->SetValue(Trim(line.hpgg));
    statement->ParamByName(QStringLiteral("pjldw"))->SetValue(Trim(line.jldw));
    statement->ParamByName(QStringLiteral("pywrq"))->SetValue(Variant::FromDate(line.ywrq));
  }
  SetLineValues(statement, line);
  statement->ExecSQL();
  OpenStagedLines(kind, number);
  dm->hpcrkdj_tmp->Locate(QStringLiteral("hpid"), Variant(line.hpid), {});
  return line.je - replaced.value_or(0.0);
}

std::optional<double> UnstageCurrentLine() {
  TADOQuery* lines = dm->hpcrkdj_tmp;
  if (!lines->Active() || lines->IsEmpty()) return std::nullopt;
  const double amount = lines->FieldByName(QStringLiteral("je"))->AsFloat();
  lines->Delete();
  return -amount;
}

void DeleteStagedLines(TDocumentKind kind, const QString& number) {
  DocumentStatement(QStringLiteral("delete from hpcrkdj_tmp where djlx=:pdjlx and djbh=:pdjbh"), kind, Trim(number))
      ->ExecSQL();
}

void DeleteStagedLinesExcept(const std::vector<TStagedDocument>& held) {
  std::vector<std::pair<QString, QString>> staged;  // type, number
  SetQuerySql(dm->cxtmp, QStringLiteral("select distinct djlx,djbh from hpcrkdj_tmp"));
  dm->cxtmp->Open();
  for (; !dm->cxtmp->Eof(); dm->cxtmp->Next())
    staged.emplace_back(dm->cxtmp->FieldByName(QStringLiteral("djlx"))->AsString(),
                        dm->cxtmp->FieldByName(QStringLiteral("djbh"))->AsString());
  dm->cxtmp->Close();
  for (const auto& [type, number] : staged) {
    const bool kept = std::ranges::any_of(held, [&](const TStagedDocument& document) {
      return DocumentType(document.kind) == type && Trim(document.number) == number;
    });
    if (!kept)
      dm->gdzccon->Execute(QStringLiteral("delete from hpcrkdj_tmp where djlx is :pdjlx and djbh is :pdjbh"),
                           {{QStringLiteral("pdjlx"), Variant(type)}, {QStringLiteral("pdjbh"), Variant(number)}});
  }
}
