/*
 * Stages the lines of a document being entered, with each number held by one running program.
 * StageLine checks the values, then in one transaction takes the hold, chooses between update and
 * insert, and writes; after that it reopens the grid's query on the line. Reads and removals of a
 * document's lines carry the condition from HeldByThisProgram together with its parameter. The
 * Check routines answer a message for the window, while StageLine raises, testing for another
 * holder again because one may have appeared since the check.
 */
#include "app/stock/staged_lines.h"

#include "app/connection/database_claim.h"
#include "app/data_module/amount_limit.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/data_module/transaction.h"
#include "app/stock/document_numbers.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/parameters.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

TSqlParams NumberParams(const QString& type, const QString& number) {
  return {{QStringLiteral("pdjlx"), Variant(type)}, {QStringLiteral("pdjbh"), Variant(number)}};
}

// The key of a held document: type, number and this program as :pholder. The number is bound as
// given, so callers trim it first.
TSqlParams DocumentParams(TDocumentKind kind, const QString& number) {
  TSqlParams params = NumberParams(DocumentType(kind), number);
  params.push_back(HolderParameter());
  return params;
}

// The first column of the statement's first row; Null when there is none.
Variant FirstValue(const QString& sql, const TSqlParams& params) {
  // A null stored in that column reads the same as no row at all.
  SqliteStatement statement(dm->gdzccon->Database(), sql);
  statement.Bind(params);
  return statement.Step() ? statement.ColumnValue(0) : Variant::Null();
}

const QString& DatabaseFile() { return dm->gdzccon->Database().FileName(); }

// The running program other than this one that enters the number; 0 when none.
qint64 OtherHolder(TDocumentKind kind, const QString& number) {
  const Variant holder =
      FirstValue(QStringLiteral("select holder from hpcrkdj_tmp_holder where djlx=:pdjlx and djbh=:pdjbh"),
                 NumberParams(DocumentType(kind), number));
  // Answers 0, meaning free for this program, in four cases: no holder row, a row with a null
  // holder, this program itself, and a holder that HolderAlive reports as gone.
  if (VarIsNull(holder) || holder.AsInt64() == ProgramHolder()) return 0;
  return HolderAlive(DatabaseFile(), holder.AsInt64()) ? holder.AsInt64() : 0;
}

// Makes this program the number's holder, inside the caller's transaction:
// lines a gone holder left (or no holder named) under it are dropped first,
// so that they never join this program's document.
void HoldNumber(TDocumentKind kind, const QString& number) {
  if (OtherHolder(kind, number) != 0) throw ERecordRefused(StockMessage(TStockMessage::NumberBeingEntered));
  const TSqlParams params = DocumentParams(kind, number);
  // The holder is recorded per number, not per line. Once the row below names this program,
  // HeldByThisProgram is true of every line under the number, so leftovers can be told apart only
  // before that. When this program already holds the number, nothing is deleted.
  dm->gdzccon->Execute(QStringLiteral("delete from hpcrkdj_tmp where djlx=:pdjlx and djbh=:pdjbh and not ") +
                           HeldByThisProgram(),
                       params);
  // In SQLite "or replace" overwrites a row only where a unique key collides, so keeping one
  // holder per document relies on such a key over djlx and djbh.
  dm->gdzccon->Execute(QStringLiteral("insert or replace into hpcrkdj_tmp_holder (djlx,djbh,holder) "
                                      "values (:pdjlx,:pdjbh,:pholder)"),
                       params);
}

// The amount of the goods item's staged line; none when it has none.
std::optional<double> StagedAmount(TDocumentKind kind, const QString& number, qint64 hpid) {
  TSqlParams params = DocumentParams(kind, number);
  params.emplace_back(QStringLiteral("phpid"), Variant(hpid));
  const Variant amount = FirstValue(
      QStringLiteral("select je from hpcrkdj_tmp where djlx=:pdjlx and djbh=:pdjbh and hpid=:phpid and ") +
          HeldByThisProgram(),
      params);
  // A line with amount 0 answers 0 and not none, so callers test the optional itself, never the
  // number in it.
  return VarIsNull(amount) ? std::nullopt : std::optional(amount.AsDouble());
}

// A saved document's number takes no new lines: the save would fail on the
// number, which is unique, and the lines typed would go with the window.
bool NumberOfSavedDocument(const QString& number) {
  // The kind plays no part here: a number saved as a stock-in document is refused for stock-out
  // too.
  return !VarIsNull(
      FirstValue(QStringLiteral("select djbh from ywdj where djbh=:pdjbh"), {{QStringLiteral("pdjbh"), Variant(number)}}));
}

TSqlParams LineParams(TDocumentKind kind, const TStagedLine& line) {
  // One set serves both statements of StageLine. The update names only some of these parameters
  // and neither statement names :pholder, so Bind has to accept names a statement does not use.
  TSqlParams params = DocumentParams(kind, Trim(line.djbh));
  params.insert(params.end(), {{QStringLiteral("phpid"), Variant(line.hpid)},
                               {QStringLiteral("psl"), Variant(line.sl)},
                               {QStringLiteral("pdj"), Variant(line.dj)},
                               {QStringLiteral("pje"), Variant(line.je)},
                               {QStringLiteral("phplbmc"), Variant(line.hplbmc)},
                               {QStringLiteral("phpgg"), Variant(Trim(line.hpgg))},
                               {QStringLiteral("pjldw"), Variant(Trim(line.jldw))},
                               {QStringLiteral("pywrq"), Variant::FromDate(line.ywrq)}});
  return params;
}

// The first of the line's quantity, price and amount beyond kLargestAmount, with its value.
std::optional<std::pair<TLineValue, double>> FirstValueBeyondLimit(const TStagedLine& line) {
  // The order here decides which value the refusal names: quantity 1 with price and amount both
  // 1e20 is reported as the price.
  const std::pair<TLineValue, double> values[] = {
      {TLineValue::Quantity, line.sl}, {TLineValue::Price, line.dj}, {TLineValue::Amount, line.je}};
  for (const auto& named : values)
    if (!WithinAmountLimit(named.second)) return named;
  return std::nullopt;
}

// The document's lines this program holds, and its hold, inside the caller's transaction.
void RemoveHeldLines(TDocumentKind kind, const QString& number) {
  const TSqlParams params = DocumentParams(kind, Trim(number));
  // The lines have to go before the hold. Their condition looks the holder row up, so with that
  // row deleted first it would match nothing and the lines would stay behind.
  dm->gdzccon->Execute(
      QStringLiteral("delete from hpcrkdj_tmp where djlx=:pdjlx and djbh=:pdjbh and ") + HeldByThisProgram(), params);
  dm->gdzccon->Execute(
      QStringLiteral("delete from hpcrkdj_tmp_holder where djlx=:pdjlx and djbh=:pdjbh and holder=:pholder"), params);
}

}  // namespace

// The text refers to the outer table by its full name hpcrkdj_tmp, so it fits only statements that
// use the table without an alias. Each statement containing it must also bind HolderParameter.
QString HeldByThisProgram() {
  return QStringLiteral(
      "exists (select 1 from hpcrkdj_tmp_holder h where h.djlx=hpcrkdj_tmp.djlx and h.djbh=hpcrkdj_tmp.djbh "
      "and h.holder=:pholder)");
}

std::pair<QString, Variant> HolderParameter() { return {QStringLiteral("pholder"), Variant(ProgramHolder())}; }

void OpenStagedLines(TDocumentKind kind, const QString& number) {
  TADOQuery* lines = dm->hpcrkdj_tmp;
  SetQuerySql(lines, QStringLiteral("select * from hpcrkdj_tmp where djlx=:pdjlx and djbh=:pdjbh and ") +
                         HeldByThisProgram());
  for (const auto& [name, value] : DocumentParams(kind, Trim(number))) lines->ParamByName(name)->SetValue(value);
  lines->Open();
}

std::optional<TStockMessage> CheckNumberFree(TDocumentKind kind, const QString& number) {
  if (Trim(number).isEmpty()) return TStockMessage::NumberMissing;
  // Tested ahead of the holder, so a number that is both saved and being entered elsewhere is
  // reported as in use.
  if (NumberOfSavedDocument(Trim(number))) return TStockMessage::NumberInUse;
  if (OtherHolder(kind, Trim(number)) != 0) return TStockMessage::NumberBeingEntered;
  return std::nullopt;
}

std::optional<TStockMessage> CheckLineEntry(TDocumentKind kind, const QString& number, const QString& goodsName) {
  if (const std::optional<TStockMessage> refusal = CheckNumberFree(kind, number)) return refusal;
  if (Trim(goodsName).isEmpty())
    return kind == TDocumentKind::StockIn ? TStockMessage::StockInGoodsMissing : TStockMessage::StockOutGoodsMissing;
  return std::nullopt;
}

QString LineValueName(TLineValue which) {
  switch (which) {
    case TLineValue::Quantity: return QStringLiteral("数量");
    case TLineValue::Price: return QStringLiteral("单价");
    case TLineValue::Amount: return QStringLiteral("金额");
  }
  return QString();
}

std::optional<TStockMessage> CheckLineValues(const TStagedLine& line) {
  if (line.ywrq == 0) return TStockMessage::DateMissing;
  // The limit is tested before wholeness, so a quantity of 1e308 is refused as too large, while
  // 2.5 passes here and is refused by the next test.
  if (FirstValueBeyondLimit(line)) return TStockMessage::LineValueTooLarge;
  if (!IsWholeNumber(line.sl)) return TStockMessage::QuantityNotWhole;
  return std::nullopt;
}

QString LineRefusalText(TStockMessage refusal, const TStagedLine& line) {
  switch (refusal) {
    case TStockMessage::QuantityNotWhole: return StockMessage(refusal).arg(TypedValueText(line.sl));
    case TStockMessage::LineValueTooLarge: {
      // The dereference relies on the line being the very one CheckLineValues refused; for a line
      // within the limits there would be no value to name.
      const auto [which, value] = *FirstValueBeyondLimit(line);
      return StockMessage(refusal).arg(LineValueName(which), TypedValueText(value));
    }
    default: return StockMessage(refusal);
  }
}

bool GoodsStaged(TDocumentKind kind, const QString& number, qint64 hpid) {
  return StagedAmount(kind, Trim(number), hpid).has_value();
}

void StageLine(TDocumentKind kind, const TStagedLine& line) {
  if (const std::optional<TStockMessage> refusal = CheckLineValues(line))
    throw ERecordRefused(LineRefusalText(*refusal, line));
  const QString number = Trim(line.djbh);
  RunInTransaction([&] {
    // The hold comes first. It drops lines under the number that are not this program's, which is
    // why the update below can do without HeldByThisProgram.
    HoldNumber(kind, number);
    // Staging an item again replaces its figures and does not add to them: 2 at 5 (10) followed by
    // 3 at 5 (15) leaves one line with amount 15. The update leaves category, name, unit and date
    // as first staged.
    const QString sql =
        StagedAmount(kind, number, line.hpid)
            ? QStringLiteral("update hpcrkdj_tmp set sl=:psl,dj=:pdj,je=:pje "
                             "where djlx=:pdjlx and djbh=:pdjbh and hpid=:phpid")
            : QStringLiteral("insert into hpcrkdj_tmp (djbh,djlx,hpid,hplbmc,hpgg,jldw,sl,dj,je,ywrq) "
                             "values (:pdjbh,:pdjlx,:phpid,:phplbmc,:phpgg,:pjldw,:psl,:pdj,:pje,:pywrq)");
    SqliteStatement statement(dm->gdzccon->Database(), sql);
    statement.Bind(LineParams(kind, line));
    statement.Execute();
  });
  // Reached only when the transaction has gone through, so after a failure the grid's query is
  // left as it was.
  OpenStagedLines(kind, number);
  dm->hpcrkdj_tmp->Locate(QStringLiteral("hpid"), Variant(line.hpid), {});
}

double StagedPayable(TDocumentKind kind, const QString& number) {
  // In SQL the sum over no rows is null; coalesce turns it into 0, so a document without lines has
  // a payable total of 0.
  return FirstValue(QStringLiteral("select coalesce(sum(je),0) from hpcrkdj_tmp where djlx=:pdjlx and djbh=:pdjbh and ") +
                        HeldByThisProgram(),
                    DocumentParams(kind, Trim(number)))
      .AsDouble();
}

bool UnstageCurrentLine() {
  TADOQuery* lines = dm->hpcrkdj_tmp;
  if (!lines->Active() || lines->IsEmpty()) return false;
  // Only the line goes. The holder row stays, so this program keeps the number even after its last
  // line is removed.
  lines->Delete();
  return true;
}

void DeleteStagedLines(TDocumentKind kind, const QString& number) {
  RunInTransaction([&] { RemoveHeldLines(kind, number); });
}

QString StartNextDocument(TDocumentKind kind, const QString& number, TDateTime day) {
  QString next;
  RunInTransaction([&] {
    RemoveHeldLines(kind, number);
    // A failed draw leaves by exception and also undoes the removal above, so the caller never
    // receives an empty number in place of one drawn.
    next = DrawDocumentNumber(kind, day);
  });
  return next;
}

void DeleteAbandonedStagedLines() {
  // In one transaction: a program stages its first line and names itself
  // holder in one too, so every line seen here has its holder seen with it.
  RunInTransaction([] {
    std::vector<qint64> gone;
    // The comparison with :pholder leaves out this program's own rows and also rows with a null
    // holder, because a comparison with null is never true. Those have their own delete below.
    SqliteStatement holders(dm->gdzccon->Database(),
                            QStringLiteral("select distinct holder from hpcrkdj_tmp_holder where holder<>:pholder"));
    holders.Bind({HolderParameter()});
    while (holders.Step()) {
      const qint64 holder = holders.ColumnValue(0).AsInt64();
      if (!HolderAlive(DatabaseFile(), holder)) gone.push_back(holder);
    }
    // Deleting waits until the select has run to its end, so that the table does not change
    // underneath the rows being stepped through.
    for (const qint64 holder : gone)
      dm->gdzccon->Execute(QStringLiteral("delete from hpcrkdj_tmp_holder where holder=:pgone"),
                           {{QStringLiteral("pgone"), Variant(holder)}});
    dm->gdzccon->Execute(QStringLiteral("delete from hpcrkdj_tmp_holder where holder is null"));
    // Has to run last: it finds lines by the absence of a holder row, and the deletes above are
    // what leave a gone program's lines without one. Lines that never had a holder row are caught
    // as well.
    dm->gdzccon->Execute(QStringLiteral(
        "delete from hpcrkdj_tmp where not exists (select 1 from hpcrkdj_tmp_holder h "
        "where h.djlx=hpcrkdj_tmp.djlx and h.djbh=hpcrkdj_tmp.djbh)"));
  });
}
