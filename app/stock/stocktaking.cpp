#include "app/stock/stocktaking.h"

#include "app/data_module/checked_deletes.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/data_module/transaction.h"
#include "app/data_module/typed_number.h"
#include "app/home/home_page.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/data/field.h"
#include "platform/rtl/echoed_value.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"

#include <cmath>
#include <functional>
#include <optional>

namespace {

void FilterOn(TDataSet* goods, const char* column, std::function<bool(const QString&)> accepts) {
  goods->SetFiltered(false);
  goods->OnFilterRecord = [column, accepts = std::move(accepts)](TDataSet* dataSet, bool& accept) {
    accept = accepts(dataSet->FieldByName(QLatin1String(column))->AsString());
  };
  goods->SetFiltered(true);
}

void ForEachShownRow(TDataSet* goods, const std::function<void(TField* stock, TField* count)>& change) {
  TField* stock = goods->FieldByName(QStringLiteral("xkcl"));
  TField* count = goods->FieldByName(QStringLiteral("kcpd"));
  for (goods->First(); !goods->Eof(); goods->Next()) {
    goods->Edit();
    change(stock, count);
    goods->Post();
  }
}

// The most pieces a count may hold: the stock on hand it becomes is summed
// with whole quantities, exactly.
constexpr double kMostCountedPieces = 9999999999999;

bool IsWholePieces(double pieces) {
  return pieces >= 0 && pieces <= kMostCountedPieces && std::floor(pieces) == pieces;
}

bool IsWholeCount(const TField* count) {
  return !count->IsNull() && !VarIsStr(count->Value()) && IsWholePieces(count->AsFloat());
}

QString CountRefusal(TDataSet* goods, const QString& named) {
  return QStringLiteral("货品“%1”的盘点库存量“%2”不是0到9999999999999之间的整数")
      .arg(goods->FieldByName(QStringLiteral("hpgg"))->AsString(), named);
}

// A count typed into the grid is checked as text: its refusal names what
// was typed, and the text stays in the cell to be corrected.
void SetCountText(TField* count, const QString& text) {
  const auto refusal = [count](double pieces, bool fraction, const QString& named) -> std::optional<QString> {
    if (!fraction && IsWholePieces(pieces)) return std::nullopt;
    return CountRefusal(count->DataSet(), named);
  };
  SetCheckedNumberText(count, text, refusal);
}

// The current row's count, as it is posted to the cache and before it is
// written: one cleared and one another program stored alike.
void CheckCount(TDataSet* goods) {
  const TField* count = goods->FieldByName(QStringLiteral("kcpd"));
  if (!IsWholeCount(count)) throw ERecordRefused(CountRefusal(goods, EchoedValue(count->AsString())));
}

// True when a shown goods item's stock on hand is no longer what the window
// read (another program saved a document or a count meanwhile): writing the
// count over it would lose that movement.
bool StockMovedSinceRead(TDataSet* goods) {
  SqliteStatement unchanged(dm->gdzccon->Database(),
                            QStringLiteral("select count(*) from hpzl where hpid=:phpid and xkcl is :pxkcl"));
  TField* id = goods->FieldByName(QStringLiteral("hpid"));
  TField* stock = goods->FieldByName(QStringLiteral("xkcl"));
  for (goods->First(); !goods->Eof(); goods->Next()) {
    unchanged.Reset();
    unchanged.Bind({{QStringLiteral("phpid"), id->Value()}, {QStringLiteral("pxkcl"), stock->OldValue()}});
    if (!unchanged.Step() || unchanged.ColumnValue(0).AsInteger() == 0) return true;
  }
  return false;
}

}  // namespace

TADOQuery* CreateStocktakingGoods(TComponent* owner) {
  auto* goods = new TADOQuery(owner);
  goods->SetConnection(dm->gdzccon);
  goods->SetLockType(ltBatchOptimistic);
  goods->SQL()->SetText(QStringLiteral("select * from hpzl order by hplbmc"));
  // Counting changes counts only: the batch would write an added row as a
  // blank goods item and a removed one as a goods delete.
  KeepRowsAsRead(goods);
  goods->AfterOpen = [](TDataSet* opened) { opened->FieldByName(QStringLiteral("kcpd"))->OnSetText = SetCountText; };
  goods->BeforePost = CheckCount;
  return goods;
}

void ShowCategory(TDataSet* goods, const QString& category) {
  if (category.isEmpty()) return goods->SetFiltered(false);
  FilterOn(goods, "hplbmc", [category](const QString& value) { return value.compare(category, Qt::CaseInsensitive) == 0; });
}

void ShowPinyinPrefix(TDataSet* goods, const QString& typed) {
  const QString prefix = Trim(typed);
  if (prefix.isEmpty()) return goods->SetFiltered(false);
  FilterOn(goods, "pysm", [prefix](const QString& value) { return value.startsWith(prefix, Qt::CaseInsensitive); });
}

TStockMessage WriteCountsToStock(TCustomADODataSet* goods, const std::function<void(const Exception&)>& onFailure) {
  goods->CheckBrowseMode();
  goods->DisableControls();
  try {
    for (goods->First(); !goods->Eof(); goods->Next()) CheckCount(goods);
  } catch (const ERecordRefused&) {
    goods->EnableControls();  // the grid shows the row refused
    throw;
  }
  ForEachShownRow(goods, [](TField* stock, TField* count) {
    stock->SetValue(count->Value());
    count->SetAsFloat(0);
  });
  TStockMessage answer = TStockMessage::CountsWritten;
  try {
    // The check and the write in one transaction: no stock moves in between.
    RunInTransaction([&] {
      if (StockMovedSinceRead(goods))
        answer = TStockMessage::StockMovedWhileCounting;
      else
        goods->UpdateBatch();
    });
  } catch (const Exception& e) {
    if (onFailure) onFailure(e);
    answer = TStockMessage::SaveFailed;
  }
  if (answer != TStockMessage::CountsWritten) {
    // Back to the counts as typed, still waiting in the cache.
    ForEachShownRow(goods, [](TField* stock, TField* count) {
      count->SetValue(stock->Value());
      stock->SetValue(stock->OldValue());
    });
  }
  // The home page's alert counts follow the stock just written.
  if (answer == TStockMessage::CountsWritten) RefreshHomeStatistics();
  goods->First();
  goods->EnableControls();
  return answer;
}
