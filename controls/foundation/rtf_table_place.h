// The cell of a rich text's table that its text goes to. The rich edit's
// reader and the memo's plain-text reader both follow it, so that a table
// has the same rows and cells on both roads.
//
// A row ends at "\row", wherever its definition ("\trowd ... \cellx")
// stands: word processors write it before the row's cells, after them, or
// both. A "\row" that follows no text of the row (a second one, or one
// outside a table) ends none.
#pragma once

struct RtfTablePlace {
  int row = 0, column = 0;  // the column may lie past the table's last
  bool rowEntered = false;  // text entered a cell of the current row
  bool rowEnded = false;  // "\row" ended a row and no text entered the next

  void Enter() {
    rowEntered = true;
    rowEnded = false;
  }
  // "\row"; false when it ends no row.
  bool EndRow() {
    if (!rowEntered) return false;
    ++row;
    column = 0;
    rowEntered = false;
    rowEnded = true;
    return true;
  }
};
