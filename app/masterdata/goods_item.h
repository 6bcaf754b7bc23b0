// The goods item dialog's data side, on the data module's goods query hpzl:
// the item's check and save, and its pinyin code.
#pragma once

#include "app/masterdata/masterdata_messages.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

class Exception;

// The dialog's controls, as typed.
struct TGoodsEntry {
  QString hplbmc{};  // category
  QString hpbm{};    // goods code
  QString hpgg{};    // name
  QString pysm{};    // pinyin code
  QString hptm{};    // bar code
  QString jldw{};    // unit
  double ckrkj = 0;  // reference stock-in price
  double ckckj = 0;  // reference stock-out price
  double kcsx = 0;   // upper limit
  double kcxx = 0;   // lower limit
  double xkcl = 0;   // stock on hand; written for a new item only
  double sjcbj = 0;  // cost price
  QString bz{};      // remark
  bool sftx = true;  // listed in the stock reminders
};

// A goods category's defaults for new goods items: unit, upper and lower limit.
struct TCategoryDefaults {
  QString mrdw{};
  double mrsx = 0;
  double mrxx = 0;
};
// The defaults of the category named (trimmed) in zd_hplb; none for a blank
// or unknown name.
std::optional<TCategoryDefaults> CategoryDefaults(const QString& category);

// The pinyin code of a name: PinyinInitials of the trimmed name.
QString GoodsPinyin(const QString& name);

// Takes out of the stored pinyin codes the NUL characters a character
// without an initial once left there (grids drew boxes, exports cut the text).
void DropNulFromPinyinCodes();

// GoodsNameMissing for a name that is empty or only blanks, else nothing.
std::optional<TMasterDataMessage> CheckGoodsEntry(const TGoodsEntry& entry);

// "保存": checks, then in one transaction appends a row to hpzl (addMode)
// or edits its current row, writes the trimmed texts and the values and
// posts; once committed, the home statistics are read again. Answers
// DataSaved, the check's message, or GoodsSaveFailed (nothing written; hpzl
// keeps the row in edit or insert state so that the user may correct it and
// save again) after handing the database's error to onFailure when given. A
// category or unit its list lacks raises ERecordRefused (failure_report.h),
// the row kept in the same way.
TMasterDataMessage SaveGoodsEntry(const TGoodsEntry& entry, bool addMode,
                                  const std::function<void(const Exception&)>& onFailure = {});
