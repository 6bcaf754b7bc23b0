// The cell of a rich text's table that its text goes to, as the one reading
// of RTF (rtf_reading.h) follows it.
//
// A row ends at "\row", wherever its definition ("\trowd ... \cellx")
// stands: word processors write it before the row's cells, after them, or
// both. A "\row" that follows no text of the row (a second one, or one
// outside a table) ends none; the reading ends the paragraph of one outside
// a table, as "\par" does.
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
