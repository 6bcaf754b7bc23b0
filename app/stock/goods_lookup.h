// Goods as the stock windows find them: one item by bar code, pinyin code or
// exact name (the entry panel of the documents), and the data module's goods
// query re-opened on a category or a pinyin prefix (the goods picker, the
// stock-alert search). Typed texts reach the database as parameters only.
#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <optional>

// What the entry panel of a document shows of the goods item found.
struct TGoodsItem {
  qint64 hpid = 0;
  QString hplbmc{};  // category
  QString hpgg{};    // name; decides the goods item of a line
  QString pysm{};
  QString hptm{};
  QString jldw{};
  double xkcl = 0;   // stock on hand
  double sjcbj = 0;  // cost price
  double ckrkj = 0;  // unit price proposed for the line
};

// The first goods item (in stored order) with the trimmed code or name; none
// for an empty text or no match. Texts compare without regard to case.
std::optional<TGoodsItem> FindGoodsByBarCode(const QString& code);
std::optional<TGoodsItem> FindGoodsByPinyin(const QString& code);
std::optional<TGoodsItem> FindGoodsByName(const QString& name);

// Re-open the data module's hpzl: goods whose category starts with category
// (all goods for an empty one); goods whose pinyin code starts with the
// trimmed text (every goods item with a pinyin code for an empty one).
void OpenGoodsOfCategory(const QString& category);
void OpenGoodsByPinyin(const QString& typed);

// The LIKE pattern of the texts that start with text (LikeLiteral's escape).
QString PrefixPattern(const QString& text);
