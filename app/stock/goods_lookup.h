// Goods as the stock windows find them: the items with a bar code or pinyin
// code and the item of a row (the entry panel of the documents), and the
// data module's goods query re-opened on a category, a pinyin prefix or a
// code (the goods picker, the stock-alert search). Typed texts reach the
// database as parameters only.
#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <vector>

class TDataSet;

// What the entry panel of a document shows of a goods item; a line books
// the item by its hpid (names and codes may be shared).
struct TGoodsItem {
  qint64 hpid = 0;
  QString hplbmc{};  // category
  QString hpgg{};    // name
  QString pysm{};
  QString hptm{};
  QString jldw{};
  double xkcl = 0;   // stock on hand
  double sjcbj = 0;  // cost price
  double ckrkj = 0;  // unit price proposed for the line
};

// The codes a goods item is found by.
enum class TGoodsCode { BarCode, Pinyin };

// Every goods item (in stored order) with the trimmed code; none for an
// empty text. Codes compare without regard to case.
std::vector<TGoodsItem> FindGoodsByCode(TGoodsCode code, const QString& text);

// The goods item of the current row of a data set over hpzl.
TGoodsItem GoodsItemOfRow(TDataSet* goods);

// Re-open the data module's hpzl: goods whose category starts with category
// (all goods for an empty one); goods whose pinyin code starts with the
// trimmed text (every goods item with a pinyin code for an empty one); the
// goods with the trimmed code, as FindGoodsByCode finds them.
void OpenGoodsOfCategory(const QString& category);
void OpenGoodsByPinyin(const QString& typed);
void OpenGoodsWithCode(TGoodsCode code, const QString& text);

// The LIKE pattern of the texts that start with text (LikeLiteral's escape).
QString PrefixPattern(const QString& text);
