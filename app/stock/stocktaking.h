// Stocktaking: counted quantities typed into the goods' kcpd column are kept
// in a batch cache until they are written; writing makes each shown goods
// item's count its stock on hand (xkcl) and returns the count to 0. Discarding
// is the cache's CancelBatch. The window filters the goods by category or by
// pinyin prefix; the write covers the rows shown.
#pragma once

#include "app/stock/stock_messages.h"

#include <QtCore/QString>
#include <functional>

class Exception;
class TComponent;
class TCustomADODataSet;
class TDataSet;
class TADOQuery;

// The window's own goods data set: hpzl by category, batch-optimistic, on
// the data module's connection; closed, owned by owner. It adds and removes
// no rows (Insert, Append and Delete do nothing), whatever a grid's keys ask.
// A row is posted only with a count that is a whole number from 0 up to
// 9999999999999; any other raises ERecordRefused naming the goods item and
// the count, and the row stays in edit. A count given as text (a grid's
// cell) is refused so as it is given, naming the text, and the field keeps
// its value.
TADOQuery* CreateStocktakingGoods(TComponent* owner);

// Shows the goods of one category (names compare without regard to case);
// an empty category shows every goods item.
void ShowCategory(TDataSet* goods, const QString& category);
// Shows the goods whose pinyin code starts with the trimmed text (without
// regard to case); an empty text shows every goods item.
void ShowPinyinPrefix(TDataSet* goods, const QString& typed);

// Every shown row: stock on hand := count, count := 0; then the whole cache
// is written in one transaction and the data set returns to its first row.
// Answers CountsWritten; StockMovedWhileCounting when a shown item's stock
// on hand changed since it was read (another program moved it), or
// SaveFailed when nothing could be written, after handing the database's
// error to onFailure when given: the typed counts then stay in the cache as
// they were, and nothing is written. A shown count that is not whole or out
// of range (typed, or stored by another program) raises ERecordRefused
// before anything changes, on that row.
TStockMessage WriteCountsToStock(TCustomADODataSet* goods,
                                 const std::function<void(const Exception&)>& onFailure = {});
