// TdcColumn: one data column of the grid, named by its field, with its
// footer text and the per-row group flags the cell painting leaves for the
// line painting. Most of what it answers lives in the grid's Selected line
// of its field ("field TAB width TAB title[TAB T|F[TAB group]]") or, with
// UseTFields, in the field itself.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <vector>

class TdcCustomDBGrid;
class TStrings;

class TdcColumn {
public:
  // A column without a grid is the grid's empty column: its setters do
  // nothing and its getters answer empty values.
  TdcColumn(TdcCustomDBGrid* grid, const QString& fieldName);

  TdcCustomDBGrid* Grid() const { return grid_; }
  const QString& FieldName() const { return fieldName_; }
  bool IsEmptyColumn() const { return fieldName_.isEmpty(); }

  QString GetDisplayLabel() const;
  int GetDisplayWidth() const;
  void SetDisplayWidth(int characters);
  bool GetReadOnly() const;
  QString GetGroupName() const;
  const QString& FooterValue() const { return footerValue_; }
  void SetFooterValue(const QString& text);
  // An embedded cell control keeps its own size and only grows to the cell.
  bool KeepControlSize() const { return keepControlSize_; }
  void SetKeepControlSize(bool value) { keepControlSize_ = value; }

  // Per data row (0-255): bit 0 no line under the row, bit 1 the row
  // continues the group of the row above.
  static constexpr std::uint8_t kNoBottomLine = 0x1;
  static constexpr std::uint8_t kContinuesGroup = 0x2;
  std::uint8_t RowFlags(int dataRow) const;
  void SetRowFlags(int dataRow, std::uint8_t flags);

private:
  TdcCustomDBGrid* grid_;
  QString fieldName_;
  QString footerValue_;
  bool keepControlSize_ = false;
  std::vector<std::uint8_t> rowFlags_;  // allocated on first use
};

// --- Selected lines ---
// Piece 0-4 of the line naming the field (case-blind); false when none does.
// A missing piece reads empty, except piece 3, which reads "F".
bool GetSelectedPiece(const TStrings* list, const QString& fieldName, int piece, QString& text);
// Replaces piece 1-4 of line `line` (or, with -1, the line naming the field)
// and writes it back as field TAB width TAB title TAB flag[TAB group].
void SetSelectedPiece(TStrings* list, const QString& fieldName, const QString& text, int line, int piece);
// The TAB-separated pieces of one line.
QStringList SelectedPieces(const QString& line);
