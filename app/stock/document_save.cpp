// The save path runs its per-line work on statements prepared once: a
// document of a few hundred lines saves in about the time SQLite itself needs.
#include "app/stock/document_save.h"

#include "app/data_module/amount_limit.h"
#include "app/data_module/data_module.h"
#include "app/data_module/transaction.h"
#include "app/home/home_page.h"
#include "app/masterdata/record_uses.h"
#include "app/stock/document_kind.h"
#include "app/stock/staged_lines.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"

#include <utility>
#include <vector>

namespace {

TSqlParams DocumentParams(TDocumentKind kind, const QString& number) {
  return {{QStringLiteral("pdjlx"), Variant(DocumentType(kind))},
          {QStringLiteral("pdjbh"), Variant(Trim(number))},
          HolderParameter()};
}

// The first column of the statement's single row.
Variant Aggregate(const QString& sql, TDocumentKind kind, const QString& number) {
  SqliteStatement statement(dm->gdzccon->Database(), sql);
  statement.Bind(DocumentParams(kind, number));
  statement.Step();
  return statement.ColumnValue(0);
}

int StagedLineCount(TDocumentKind kind, const QString& number) {
  return Aggregate(QStringLiteral("select count(*) from hpcrkdj_tmp where djlx=:pdjlx and djbh=:pdjbh and ") +
                       HeldByThisProgram(),
                   kind, number)
      .AsInteger();
}

// The amounts the header stores, from the lines just stored: the payable is
// their sum whatever the window showed; the paid amount follows it unless
// the user typed another.
TDocumentHeader WithStoredTotals(const TDocumentHeader& header) {
  TDocumentHeader stored = header;
  stored.yfzk = Aggregate(QStringLiteral("select coalesce(sum(je),0) from hpcrkdj where djlx=:pdjlx and djbh=:pdjbh"),
                          header.kind, header.djbh)
                    .AsDouble();
  if (header.sfzk == header.yfzk) stored.sfzk = stored.yfzk;
  return stored;
}

bool Stored(const char* table, const char* column, const QString& name) {
  return NameBorne(dm->gdzccon, QLatin1String(table), QLatin1String(column), name);
}

// The operator defaults to the login's user name, which need not be staff.
bool OperatorKnown(const QString& name) {
  return Trim(name).isEmpty() || Stored("zd_zg", "zg_xm", name) || Stored("zd_zg", "zg_no", name) ||
         Stored("qx_yh", "yhname", name);
}

std::optional<TStockMessage> CheckParty(const TDocumentHeader& header) {
  if (header.kind == TDocumentKind::StockIn) {
    if (Trim(header.gycs).isEmpty()) return TStockMessage::SupplierMissing;
    if (!Stored("zd_gys", "mc", header.gycs)) return TStockMessage::SupplierUnknown;
    return std::nullopt;
  }
  if (Trim(header.lyry).isEmpty()) return TStockMessage::PersonMissing;
  if (!Stored("zd_zg", "zg_xm", header.lyry)) return TStockMessage::PersonUnknown;
  if (!Trim(header.lybm).isEmpty() && !Stored("zd_bm", "bm_mc", header.lybm)) return TStockMessage::DepartmentUnknown;
  return std::nullopt;
}

}  // namespace

std::optional<TStockMessage> CheckDocument(const TDocumentHeader& header) {
  if (const std::optional<TStockMessage> refusal = CheckNumberFree(header.kind, header.djbh)) return refusal;
  if (header.ywrq == 0) return TStockMessage::DateMissing;
  if (!WithinAmountLimit(header.sfzk)) return TStockMessage::PaidAmountTooLarge;
  if (const std::optional<TStockMessage> refusal = CheckParty(header)) return refusal;
  if (!OperatorKnown(header.zdry)) return TStockMessage::OperatorUnknown;
  if (StagedLineCount(header.kind, header.djbh) == 0) return TStockMessage::LinesMissing;
  return std::nullopt;
}

QString SaveAnswerText(TStockMessage answer, const TDocumentHeader& header) {
  if (answer != TStockMessage::PaidAmountTooLarge) return StockMessage(answer);
  return StockMessage(answer).arg(PaidAmountName(header.kind), TypedValueText(header.sfzk));
}

TStockMessage SaveDocument(const TDocumentHeader& header, const std::function<void(const Exception&)>& onFailure) {
  std::optional<TStockMessage> refusal;
  try {
    // The checks see what the save writes over: the names they find stay till the commit.
    RunInTransaction([&] {
      refusal = CheckDocument(header);
      if (refusal) return;
      CopyStagedLines(header);
      UpdateStockOnHand(header.kind, header.djbh);
      InsertDocumentHeader(WithStoredTotals(header));
    });
  } catch (const Exception& e) {
    if (onFailure) onFailure(e);
    return TStockMessage::SaveFailed;
  }
  if (refusal) return *refusal;
  // Read once committed: a document rolled back at its commit is in no figure.
  RefreshHomeStatistics();
  return TStockMessage::DocumentSaved;
}

void CopyStagedLines(const TDocumentHeader& header) {
  // Each line takes the header's date, whatever date it was staged on: the
  // reports list a document's lines and the home page counts today's by it.
  TSqlParams params = DocumentParams(header.kind, header.djbh);
  params.emplace_back(QStringLiteral("pywrq"), Variant::FromDate(header.ywrq));
  dm->gdzccon->Execute(QStringLiteral("insert into hpcrkdj (djbh,djlx,hpid,hplbmc,hpgg,jldw,sl,dj,je,ywrq) "
                                      "select djbh,djlx,hpid,hplbmc,hpgg,jldw,sl,dj,je,:pywrq from hpcrkdj_tmp "
                                      "where djbh=:pdjbh and djlx=:pdjlx and ") +
                           HeldByThisProgram(),
                       params);
}

void UpdateStockOnHand(TDocumentKind kind, const QString& number) {
  SqliteDatabase& database = dm->gdzccon->Database();
  SqliteStatement lines(database, QStringLiteral("select hpid,sl from hpcrkdj where djlx=:pdjlx and djbh=:pdjbh"));
  lines.Bind(DocumentParams(kind, number));
  // Each item moves by its line's quantity as stored, so that the stock on
  // hand stays the sum of the lines (staging takes whole quantities only).
  std::vector<std::pair<Variant, Variant>> moves;  // goods item, quantity
  while (lines.Step()) moves.emplace_back(lines.ColumnValue(0), lines.ColumnValue(1));

  SqliteStatement update(database, kind == TDocumentKind::StockIn
                                       ? QStringLiteral("update hpzl set xkcl=xkcl+:pywsl where hpid=:phpid")
                                       : QStringLiteral("update hpzl set xkcl=xkcl-:pywsl where hpid=:phpid"));
  for (const auto& [hpid, quantity] : moves) {
    update.Bind(QStringLiteral("phpid"), hpid);
    update.Bind(QStringLiteral("pywsl"), quantity);
    update.Execute();
  }
}

void InsertDocumentHeader(const TDocumentHeader& header) {
  const bool stockIn = header.kind == TDocumentKind::StockIn;
  TSqlParams params = DocumentParams(header.kind, header.djbh);
  params.insert(params.end(), {{QStringLiteral("pywrq"), Variant::FromDate(header.ywrq)},
                               {QStringLiteral("pzdry"), Variant(Trim(header.zdry))},
                               {QStringLiteral("pyfzk"), Variant(header.yfzk)},
                               {QStringLiteral("psfzk"), Variant(header.sfzk)},
                               {QStringLiteral("psfjz"), Variant(header.sfjz)},
                               {QStringLiteral("pbz"), Variant(Trim(header.bz))}});
  if (stockIn) {
    params.emplace_back(QStringLiteral("pgycs"), Variant(Trim(header.gycs)));
    dm->gdzccon->Execute(QStringLiteral("insert into ywdj(djbh,djlx,ywrq,zdry,gycs,yfzk,sfzk,sfjz,bz) "
                                        "values(:pdjbh,:pdjlx,:pywrq,:pzdry,:pgycs,:pyfzk,:psfzk,:psfjz,:pbz)"),
                         params);
  } else {
    params.emplace_back(QStringLiteral("plybm"), Variant(Trim(header.lybm)));
    params.emplace_back(QStringLiteral("plyry"), Variant(Trim(header.lyry)));
    dm->gdzccon->Execute(QStringLiteral("insert into ywdj(djbh,djlx,ywrq,zdry,lybm,lyry,yfzk,sfzk,sfjz,bz) "
                                        "values(:pdjbh,:pdjlx,:pywrq,:pzdry,:plybm,:plyry,:pyfzk,:psfzk,:psfjz,:pbz)"),
                         params);
  }
}
