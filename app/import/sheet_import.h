// The spreadsheet import wizards' data side (staff into zd_zg, goods into
// hpzl), one object per opening of a wizard:
//  1. a workbook's sheets are listed; the chosen sheet is read, its first row
//     naming the columns, and the mapping table xlsimport is rebuilt with one
//     row per sheet column;
//  2. the rows of the sheet are staged into xlszgxx or xlshpzl, each mapped
//     sheet column into the catalogue column of its chosen label; a value
//     that does not read as the column's type stops the staging;
//  3. the selected staged rows (all when none is selected) are written to
//     the target table in one transaction: a row without a required value,
//     with a key already used (staff number, goods code) or repeated in the
//     sheet, or with a staff name another record bears or the sheet repeats
//     is refused; every refused row is named and nothing is imported. Goods
//     get what the goods item dialog gives: their pinyin code, the reminder
//     flag and their category's defaults.
// Texts are stored trimmed. A unit or staff position the list lacks is added
// to it in the import's transaction (a supplier's price list brings its own
// units), a category the list lacks gives way to the chosen one, and every
// one of them is stored as its list spells it.
// Staged rows carry their sheet row number as rowid, so every message names
// the row the user sees in the spreadsheet, and the column by its title.
// While a workbook is read the window goes on painting under the busy
// cursor; a reading that lasts shows a waiting window whose 取消 gives it up
// (the silent EAbort).
#pragma once

#include "app/masterdata/masterdata_messages.h"
#include "platform/rtl/variant.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>
#include <optional>
#include <vector>

enum class TImportKind { Staff, Goods };

// A refusal or the result of a step: its message and, for a refused value,
// where it is; for a workbook that cannot be read, the text naming the file
// (a refusal's own for one that is no regular file), shown instead.
struct TImportAnswer {
  TMasterDataMessage message;
  std::vector<TImportProblem> problems{};
  QString unreadableFile{};
  QString Text() const;
};

// Where the imported rows go: the staff's department (code and name) or the
// goods' category (given to goods whose sheet names no stored category).
struct TImportDestination {
  QString departmentCode{};
  QString departmentName{};
  QString category{};
};

class TSheetImport {
public:
  explicit TSheetImport(TImportKind kind);

  // The items of the mapping's drop-down list: the catalogue's trimmed labels.
  QStringList TargetLabels() const;

  // Choosing a file: its sheets, or ImportFileUnreadable naming the file
  // (with the cause for a file that is no regular file, user_file.h).
  std::optional<TImportAnswer> ListSheets(const QString& path, QStringList& sheets) const;
  // "下一页" on the first page: the file and sheet must be chosen; the sheet
  // is read and the mapping rebuilt (the data module's xlsxx is re-opened on
  // it). A sheet without a title row answers ImportNothingToImport.
  std::optional<TImportAnswer> ChooseSheet(const QString& path, const QString& sheet);
  // "下一页" on the mapping page: stages the sheet's rows (the data module's
  // pending mapping edit is posted first). A value the staging table cannot
  // take answers ImportStagingFailed naming it; a database failure raises,
  // nothing staged.
  std::optional<TImportAnswer> Stage();
  // "完成": writes the staged rows back; selectedRows are the staged rows'
  // rowids in the preview's order, empty for all. Answers ImportSaved or the
  // refusal naming every refused row; a database failure raises, nothing
  // written.
  TImportAnswer Save(const std::vector<qint64>& selectedRows, const TImportDestination& destination);
  bool Saved() const { return saved_; }

  // The staging table (the preview grid's source).
  QString StagingTable() const;

private:
  struct TMappedColumn {
    QString sheetColumn;  // title in the sheet's first row
    int sheetIndex;
    QString column;       // catalogue column (staging and target)
  };
  std::vector<TMappedColumn> ReadMapping() const;
  // The sheet title mapped to a catalogue column, else the column's label.
  QString TitleOf(const QString& column) const;
  std::optional<TImportAnswer> CheckDestination(const TImportDestination& destination) const;
  struct TStagedRow {
    int sheetRow;
    QHash<QString, Variant> values;  // by column name
  };
  // The sheet rows holding each value of the key columns.
  using TSheetValues = QHash<QString, QList<int>>;
  TSheetValues KeysInSheet(const std::vector<TStagedRow>& rows) const;
  void WriteBack(const TStagedRow& row, const TImportDestination& destination, const TSheetValues& keys);

  TImportKind kind_;
  QStringList titles_{};                   // the sheet's first row
  std::vector<std::vector<Variant>> rows_{};  // the sheet's other rows
  std::vector<TMappedColumn> mapping_{};   // as staged
  bool saved_ = false;
};
