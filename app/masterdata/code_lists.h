// The code-list editor's data side: the four code lists by the editor's Tag
// (table, caption and report title, grid columns) and the editor's rows on
// the data module's table object simplejczl. A blank name is refused by the
// data module before a post ("名称不能为空").
#pragma once

#include "app/masterdata/record_uses.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

class TDataSet;

struct TCodeListColumn {
  QString field{};
  QString title{};
  int width = 0;  // pixels
};

struct TCodeList {
  QString table{};
  QString caption{};  // window caption and report title
  std::vector<TCodeListColumn> columns{};
  std::optional<TMasterRecord> record{};  // what its rows are, for the checks of a delete
};

// Tag 0 units, 1 goods categories, 3 staff positions, 4 suppliers; any other
// Tag raises EInvalidArgument.
TCodeList CodeListOfTag(int tag);

// The trimmed names (mc) of a code table in stored order: the items of the
// drop-down lists of units and categories, read each time a list drops down.
QStringList CodeListNames(const QString& table);

// Closes simplejczl and points it at the list's table, then opens it.
void OpenCodeList(int tag);

// " 增加 ": a new row at the end.
void AppendCodeRow(TDataSet* list);
// Enter in the grid: at the end of the table or on a new row a new row,
// otherwise the next row.
void CodeListEnter(TDataSet* list);
// Posts a pending row in one transaction (a blank name, or a name another
// row bears, is refused with its message and the row stays in edit; a new
// row nothing was typed into is dropped). False when the row was refused;
// a database failure raises, the row staying in edit.
bool PostCodeRow(TDataSet* list);
// "保存": PostCodeRow, then the table is read again. False when the row was
// refused.
bool SaveCodeList(TDataSet* list);
