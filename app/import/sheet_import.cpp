/*
 * Carries a spreadsheet into the goods or staff table in steps that share one object's state.
 * ChooseSheet keeps the sheet's titles and rows in memory and lists the titles in xlsimport; Stage
 * reads the mapping made there and writes the converted cells to a staging table; Save copies
 * staged rows to hpzl or zd_zg. The order matters, since Stage works from titles_ and rows_, and
 * Save from the staging table. Expected refusals come back as a TImportAnswer. Stage and Save each
 * write in one transaction, so a refused row leaves nothing of its step behind.
 */
#include "app/import/sheet_import.h"

#include "app/data_module/amount_limit.h"
#include "app/data_module/data_module.h"
#include "app/data_module/transaction.h"
#include "app/import/cell_values.h"
#include "app/masterdata/goods_item.h"
#include "app/masterdata/record_uses.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/user_file.h"
#include "platform/spreadsheet/sheet.h"
#include "platform/spreadsheet/workbook_reader.h"
#include "platform/ui/services/busy_wait.h"
#include "platform/ui/services/dialog_texts.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

// What differs between the kinds: tables, messages and key columns. The steps they have in common
// take these from TablesOf instead of asking for the kind.
struct TKindTables {
  const char* catalogue;
  const char* staging;
  TMasterDataMessage sheetMissing;
  TMasterDataMessage mappingMissing;
  TMasterDataMessage alreadySaved;
  std::vector<const char*> keyColumns;  // no two imported rows share a value
};

// Both sets are built once and live as long as the program, so the reference may be kept.
const TKindTables& TablesOf(TImportKind kind) {
  // Documents name their receiving person by name alone.
  static const TKindTables staff{"zggriddisp", "xlszgxx", TMasterDataMessage::StaffSheetMissing,
                                 TMasterDataMessage::StaffMappingMissing, TMasterDataMessage::StaffAlreadySaved,
                                 {"zg_no", "zg_xm"}};
  static const TKindTables goods{"hpzlgriddisp", "xlshpzl", TMasterDataMessage::GoodsSheetMissing,
                                 TMasterDataMessage::GoodsMappingMissing, TMasterDataMessage::GoodsAlreadySaved,
                                 {"hpbm"}};
  return kind == TImportKind::Staff ? staff : goods;
}

// A sheet value or staged row refused; rolls the step's transaction back.
class ERowRefused : public Exception {
public:
  explicit ERowRefused(TImportProblem problem)
      : Exception(QStringLiteral("Import row refused")), problem_(std::move(problem)) {}
  const TImportProblem& Problem() const { return problem_; }

private:
  TImportProblem problem_;
};

SqliteDatabase& Database() { return dm->gdzccon->Database(); }

// The staging table's column kinds by column name.
QHash<QString, TSqlColumnKind> ColumnKinds(const QString& table) {
  // The condition lets no row through; the prepared statement still knows its columns and their
  // kinds.
  SqliteStatement columns(Database(), QStringLiteral("select * from %1 where 0").arg(QuoteSqlIdentifier(table)));
  QHash<QString, TSqlColumnKind> kinds;
  // SQLite ignores letter case in column names but QHash does not, so names are stored in lower
  // case and must be looked up that way.
  for (int c = 0; c < columns.ColumnCount(); ++c) kinds.insert(columns.ColumnName(c).toLower(), columns.ColumnKind(c));
  return kinds;
}

// The values of one staged row by column name.
QHash<QString, Variant> StagedRow(const QString& staging, qint64 row) {
  // When the rowid is not there the result is empty. WriteBack then refuses the row at its first
  // required value.
  SqliteStatement select(Database(), QStringLiteral("select * from %1 where rowid=:prow").arg(QuoteSqlIdentifier(staging)));
  select.Bind(QStringLiteral("prow"), Variant(row));
  QHash<QString, Variant> values;
  if (select.Step())
    for (int c = 0; c < select.ColumnCount(); ++c) values.insert(select.ColumnName(c).toLower(), select.ColumnValue(c));
  return values;
}

// A record of table already holds the key (a row written before in the same
// import included).
bool KeyUsed(const char* table, const char* column, const QString& key) {
  // Names of tables and columns cannot be bound as parameters, so they are quoted into the text;
  // the key itself is bound.
  SqliteStatement select(Database(), QStringLiteral("select 1 from %1 where %2=:pkey")
                                         .arg(QuoteSqlIdentifier(QLatin1String(table)), QuoteSqlIdentifier(QLatin1String(column))));
  select.Bind(QStringLiteral("pkey"), Variant(key));
  return select.Step();
}

// A column missing from the row and a null in it are treated alike. The column must be given in
// lower case, as StagedRow stores the names.
Variant ValueOr(const QHash<QString, Variant>& row, const char* column, const Variant& fallback = Variant::Null()) {
  const Variant value = row.value(QLatin1String(column));
  return VarIsEmpty(value) || VarIsNull(value) ? fallback : value;
}

// A unit or position as its list spells it; one the list lacks is added to
// it (in the caller's transaction). A blank value stays null.
Variant ListedOrAdded(const char* list, const Variant& value) {
  const QString name = Trim(VarToStr(value));
  if (name.isEmpty()) return Variant::Null();
  const QString table = QLatin1String(list);
  if (const std::optional<QString> listed = StoredName(dm->gdzccon, table, QStringLiteral("mc"), name))
    return Variant(*listed);
  // Later rows of the same import find the name in the list, so it is added once.
  dm->gdzccon->Execute(QStringLiteral("insert into %1 (mc) values (:pmc)").arg(QuoteSqlIdentifier(table)),
                       {{QStringLiteral("pmc"), Variant(name)}});
  return Variant(name);
}

// A key column's value as the sheet-repeat lookup holds it: trimmed, letter
// case ignored as the database compares.
QString SheetKey(const char* column, const QString& value) {
  // The separator keeps the keys of different columns apart. For column zg_no the value " A01 "
  // becomes zg_no, the separator and a01, the same key that "a01" gives.
  return QLatin1String(column) + u'\x1f' + LowerCase(Trim(value));
}

// A workbook no reader could read, named; one that is no regular file with
// the refusal's cause.
TImportAnswer UnreadableWorkbook(const ESpreadsheetError& e, const QString& path) {
  // Either way the finished sentence goes into unreadableFile, which Text prefers to the message
  // and its problems.
  const std::optional<EUserFileRefused> refused = UserFileRefusalIn(e);
  return {TMasterDataMessage::ImportFileUnreadable, {},
          refused ? refused->Message() : MasterDataMessage(TMasterDataMessage::ImportFileUnreadable).arg(path)};
}

}  // namespace

QString TImportAnswer::Text() const {
  return unreadableFile.isEmpty() ? MasterDataMessage(message, problems) : unreadableFile;
}

TSheetImport::TSheetImport(TImportKind kind) : kind_(kind) {}

QString TSheetImport::StagingTable() const { return QLatin1String(TablesOf(kind_).staging); }

QStringList TSheetImport::TargetLabels() const {
  // Labels are trimmed here and compared with trim(displabel) in ReadMapping, so a picked label
  // finds its row even when the catalogue pads it.
  SqliteStatement select(Database(), QStringLiteral("select displabel from %1").arg(QLatin1String(TablesOf(kind_).catalogue)));
  QStringList labels;
  while (select.Step()) labels << Trim(VarToStr(select.ColumnValue(0)));
  return labels;
}

// Reads the names alone and leaves the import's state untouched; the path is trimmed here just as
// ChooseSheet trims it.
std::optional<TImportAnswer> TSheetImport::ListSheets(const QString& path, QStringList& sheets) const {
  try {
    TBusyWait wait(DialogTexts::ReadingWorkbook.toString());
    sheets = WorkbookSheetNames(Trim(path), [&wait] { return wait.KeepWaiting(); });
  } catch (const ESpreadsheetError& e) {
    return UnreadableWorkbook(e, Trim(path));
  }
  return std::nullopt;
}

// Each refusal comes before titles_ and rows_ are touched, so a refused choice leaves the sheet
// read earlier in force.
std::optional<TImportAnswer> TSheetImport::ChooseSheet(const QString& path, const QString& sheet) {
  if (Trim(path).isEmpty()) return TImportAnswer{TMasterDataMessage::ImportFileMissing};
  if (sheet.isEmpty()) return TImportAnswer{TablesOf(kind_).sheetMissing};
  TSheet read;
  try {
    TBusyWait wait(DialogTexts::ReadingWorkbook.toString());
    read = ReadWorkbookSheet(Trim(path), sheet, [&wait] { return wait.KeepWaiting(); });
  } catch (const ESpreadsheetError& e) {
    return UnreadableWorkbook(e, Trim(path));
  }
  // Catches a sheet without even a title row. One that has titles alone passes here and is
  // answered by Stage, which then counts no staged row.
  if (read.rows.empty()) return TImportAnswer{TMasterDataMessage::ImportNothingToImport};

  titles_.clear();
  for (int c = 0; c < read.columnCount; ++c) {
    const QString title = Trim(CellText(read.rows[0][c]));
    // A column without a title can still be mapped: a blank third title becomes F3.
    titles_ << (title.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : title);
  }
  // Row 0 held the titles, so rows_[0] is row 2 of the sheet; Stage counts on this offset.
  rows_.assign(std::make_move_iterator(read.rows.begin() + 1), std::make_move_iterator(read.rows.end()));
  // The former sheet's mapping goes and the new titles come as one unit. They are inserted in
  // sheet order, the order in which ReadMapping reads them back by rowid.
  RunInTransaction([this] {
    dm->gdzccon->Execute(QStringLiteral("delete from xlsimport"));
    for (const QString& title : titles_)
      dm->gdzccon->Execute(QStringLiteral("insert into xlsimport (excel_zd) values (:pexcel_zd)"),
                           {{QStringLiteral("pexcel_zd"), Variant(title)}});
  });
  // The rows were replaced behind the dataset's back, so it is reopened for the mapping grid to
  // show them.
  dm->xlsxx->Close();
  dm->xlsxx->Open();
  dm->xlsxx->First();
  return std::nullopt;
}

std::vector<TSheetImport::TMappedColumn> TSheetImport::ReadMapping() const {
  // A choice still being edited in the grid is posted first, since the query below reads the table
  // and not the dataset's edit buffer.
  if (dm->xlsxx->State() == dsEdit || dm->xlsxx->State() == dsInsert) dm->xlsxx->Post();
  SqliteStatement mapping(Database(), QStringLiteral("select excel_zd, gdzc_zd from xlsimport order by rowid"));
  SqliteStatement catalogue(Database(), QStringLiteral("select orgzdmc from %1 where trim(displabel)=:pdisp")
                                            .arg(QLatin1String(TablesOf(kind_).catalogue)));
  std::vector<TMappedColumn> columns;
  while (mapping.Step()) {
    const QString target = Trim(VarToStr(mapping.ColumnValue(1)));
    // The title leads back to the column's position in the sheet, or to -1 when the current sheet
    // has no such title.
    const int index = static_cast<int>(titles_.indexOf(Trim(VarToStr(mapping.ColumnValue(0)))));
    if (target.isEmpty() || index < 0) continue;
    // SQLite takes new bindings for a statement that has been stepped only after a reset.
    catalogue.Reset();
    catalogue.Bind(QStringLiteral("pdisp"), Variant(target));
    // A target the catalogue does not know is passed over like a row without a target.
    if (catalogue.Step()) columns.push_back({titles_[index], index, Trim(VarToStr(catalogue.ColumnValue(0)))});
  }
  return columns;
}

// Rewrites the staging table from rows_ by the current mapping. It may run again after the user
// goes back and changes the mapping, because the table is emptied each time.
std::optional<TImportAnswer> TSheetImport::Stage() {
  std::vector<TMappedColumn> mapping = ReadMapping();
  if (mapping.empty()) return TImportAnswer{TablesOf(kind_).mappingMissing};
  // Two sheet columns on one target: the later mapping row wins.
  std::vector<TMappedColumn> unique;
  for (const TMappedColumn& mapped : mapping) {
    // When columns A and then B are both mapped to hpgg, A's entry is dropped as B arrives. The
    // insert below would otherwise name hpgg twice.
    std::erase_if(unique, [&](const TMappedColumn& m) { return m.column.compare(mapped.column, Qt::CaseInsensitive) == 0; });
    unique.push_back(mapped);
  }
  // Kept beyond this step, since TitleOf needs it to name the sheet's own titles in the problems
  // Save reports.
  mapping_ = unique;

  const QString staging = StagingTable();
  const QHash<QString, TSqlColumnKind> kinds = ColumnKinds(staging);
  QStringList columns, values;
  // Placeholders are numbered by position: :p0 belongs to mapping_[0], and the binding loop below
  // has to count the same way.
  for (int i = 0; i < static_cast<int>(mapping_.size()); ++i) {
    columns << QuoteSqlIdentifier(mapping_[i].column);
    values << QStringLiteral(":p%1").arg(i);
  }
  int staged = 0;
  try {
    RunInTransaction([&] {
      dm->gdzccon->Execute(QStringLiteral("delete from %1").arg(QuoteSqlIdentifier(staging)));
      SqliteStatement insert(Database(), QStringLiteral("insert into %1 (rowid, %2) values (:prow, %3)")
                                             .arg(QuoteSqlIdentifier(staging), columns.join(u','), values.join(u',')));
      for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const std::vector<Variant>& row = rows_[r];
        const int sheetRow = r + 2;  // after the title row, counted from 1
        // Only mapped columns count, so a row filled in nothing but unmapped ones is skipped too.
        if (std::all_of(mapping_.begin(), mapping_.end(), [&](const TMappedColumn& m) { return IsBlankCell(row[m.sheetIndex]); }))
          continue;  // a blank row of the sheet
        insert.Reset();
        // The sheet's row number becomes the rowid, with gaps where blank rows were. The preview's
        // xlsrow, the selection and the reported problems all rest on this equality.
        insert.Bind(QStringLiteral("prow"), Variant(sheetRow));
        for (int i = 0; i < static_cast<int>(mapping_.size()); ++i) {
          Variant value;
          // A column the staging table does not list is read as text.
          const TSqlColumnKind kind = kinds.value(mapping_[i].column.toLower(), TSqlColumnKind::Text);
          if (const std::optional<QString> reason = ToColumnValue(row[mapping_[i].sheetIndex], kind, value))
            throw ERowRefused({sheetRow, mapping_[i].sheetColumn, *reason});
          insert.Bind(QStringLiteral("p%1").arg(i), value);
        }
        insert.Execute();
        ++staged;
      }
    });
  } catch (const ERowRefused& refused) {
    // Staging stops at the first cell that does not read and reports that one alone, unlike Save,
    // which collects them. The rollback also brings back the rows staged before.
    return TImportAnswer{TMasterDataMessage::ImportStagingFailed, {refused.Problem()}};
  }
  if (staged == 0) return TImportAnswer{TMasterDataMessage::ImportNothingToImport};
  return std::nullopt;
}

// Finds the words the user knows a column by: the sheet's title if the column is mapped, else the
// catalogue's label, else the column's own name.
QString TSheetImport::TitleOf(const QString& column) const {
  for (auto m = mapping_.rbegin(); m != mapping_.rend(); ++m)
    if (m->column.compare(column, Qt::CaseInsensitive) == 0) return m->sheetColumn;
  SqliteStatement label(Database(), QStringLiteral("select displabel from %1 where orgzdmc=:pcolumn")
                                        .arg(QLatin1String(TablesOf(kind_).catalogue)));
  label.Bind(QStringLiteral("pcolumn"), Variant(column));
  return label.Step() ? Trim(VarToStr(label.ColumnValue(0))) : column;
}

std::optional<TImportAnswer> TSheetImport::CheckDestination(const TImportDestination& destination) const {
  // Asked first, so that after a successful save the answer is the same whatever the destination.
  if (saved_) return TImportAnswer{TablesOf(kind_).alreadySaved};
  if (kind_ == TImportKind::Staff && Trim(destination.departmentName).isEmpty())
    return TImportAnswer{TMasterDataMessage::ImportDepartmentMissing};
  if (kind_ == TImportKind::Goods && Trim(destination.category).isEmpty())
    return TImportAnswer{TMasterDataMessage::ImportCategoryMissing};
  return std::nullopt;
}

// Maps each key to the sheet rows that hold it: zg_no A01 in rows 5 and 9 gives the list 5, 9.
// Blank keys are left out, so goods without a code do not clash. Only the rows handed in are
// counted, not staged rows the user left unselected.
TSheetImport::TSheetValues TSheetImport::KeysInSheet(const std::vector<TStagedRow>& rows) const {
  TSheetValues keys;
  for (const TStagedRow& row : rows)
    for (const char* column : TablesOf(kind_).keyColumns) {
      const QString value = VarToStr(ValueOr(row.values, column));
      if (!Trim(value).isEmpty()) keys[SheetKey(column, value)] << row.sheetRow;
    }
  return keys;
}

// Checks one row and inserts it, throwing ERowRefused at the first value that fails. It has to run
// inside Save's transaction, because rows written earlier and names added to the lists must vanish
// when any row is refused.
void TSheetImport::WriteBack(const TStagedRow& row, const TImportDestination& destination, const TSheetValues& keys) {
  const QHash<QString, Variant>& staged = row.values;
  const int sheetRow = row.sheetRow;
  auto required = [&](const char* column) {
    const QString value = Trim(VarToStr(ValueOr(staged, column)));
    if (value.isEmpty()) throw ERowRefused({sheetRow, TitleOf(QLatin1String(column)), ValueMissingReason()});
    return value;
  };
  auto value = [&](const char* column) { return ValueOr(staged, column); };
  // A key the sheet repeats names the other rows; one a stored record holds
  // (a row written before in this import included) is refused too.
  auto unusedKey = [&](const char* column, const QString& key, const std::function<bool()>& stored) {
    // If rows 5 and 9 share a key, row 5 is refused naming 9 and row 9 naming 5. The stored
    // records are asked only when the sheet itself does not repeat the key.
    QList<int> others = keys.value(SheetKey(column, key));
    others.removeAll(sheetRow);
    if (!others.isEmpty()) throw ERowRefused({sheetRow, TitleOf(QLatin1String(column)), RepeatedInSheetReason(others)});
    if (stored()) throw ERowRefused({sheetRow, TitleOf(QLatin1String(column)), DuplicateKeyReason()});
  };

  if (kind_ == TImportKind::Staff) {
    const QString number = required("zg_no");
    unusedKey("zg_no", number, [&] { return KeyUsed("zd_zg", "zg_no", number); });
    const QString name = required("zg_xm");
    unusedKey("zg_xm", name,
              [&] { return NameBorne(dm->gdzccon, QStringLiteral("zd_zg"), QStringLiteral("zg_xm"), name); });
    // Building this list already writes: a position the list zd_zgzw lacks is added before the
    // staff record goes in. Optional values the sheet leaves out are stored as null.
    dm->gdzccon->Execute(
        QStringLiteral("insert into zd_zg (zg_no,zg_xm,zg_xb,zg_xl,zg_nowadd,zg_birth,zg_zw,zg_idcard,zg_lysj,zg_tel,"
                       "resume,bm_mc,bm_no) values (:pzg_no,:pzg_xm,:pzg_xb,:pzg_xl,:pzg_nowadd,:pzg_birth,:pzg_zw,"
                       ":pzg_idcard,:pzg_lysj,:pzg_tel,:presume,:pbm_mc,:pbm_no)"),
        {{QStringLiteral("pzg_no"), Variant(number)},
         {QStringLiteral("pzg_xm"), Variant(name)},
         {QStringLiteral("pzg_xb"), value("zg_xb")},
         {QStringLiteral("pzg_xl"), value("zg_xl")},
         {QStringLiteral("pzg_nowadd"), value("zg_nowadd")},
         {QStringLiteral("pzg_birth"), value("zg_birth")},
         {QStringLiteral("pzg_zw"), ListedOrAdded("zd_zgzw", value("zg_zw"))},
         {QStringLiteral("pzg_idcard"), value("zg_idcard")},
         {QStringLiteral("pzg_lysj"), value("zg_lysj")},
         {QStringLiteral("pzg_tel"), value("zg_tel")},
         {QStringLiteral("presume"), value("resume")},
         {QStringLiteral("pbm_mc"), Variant(Trim(destination.departmentName))},
         {QStringLiteral("pbm_no"), Variant(Trim(destination.departmentCode))}});
    return;
  }
  const QString name = required("hpgg");
  const QString code = Trim(VarToStr(ValueOr(staged, "hpbm")));
  // Goods may come without a code; the check for repeats is then skipped.
  if (!code.isEmpty()) unusedKey("hpbm", code, [&] { return KeyUsed("hpzl", "hpbm", code); });
  // The goods tree lists goods under stored categories only: a category the
  // sheet leaves empty or that is not stored becomes the one chosen (as the
  // wizard's last page says).
  auto listedCategory = [](const QString& name) {
    return StoredName(dm->gdzccon, QStringLiteral("zd_hplb"), QStringLiteral("mc"), name);
  };
  // Three sources in turn: the sheet's category in its stored spelling, the chosen one in its
  // stored spelling, and last the chosen text as it stands.
  const QString category = listedCategory(VarToStr(value("hplbmc")))
                               .value_or(listedCategory(destination.category).value_or(Trim(destination.category)));
  // The category has to be settled by now, since the unit and the stock limits left empty in the
  // sheet come from it.
  const TCategoryDefaults given = CategoryDefaults(category).value_or(TCategoryDefaults{});
  // What the goods item dialog stores for a value left empty; a value beyond
  // the largest amount stored, or a limit or stock with a fraction, is
  // refused as the dialog refuses it.
  auto number = [&](const char* column, double fallback = 0) {
    // The fallback passes the same checks as a value from the sheet, so a category default beyond
    // the limit refuses the row too.
    const Variant given = ValueOr(staged, column, Variant(fallback));
    if (!WithinAmountLimit(given.AsDouble()))
      throw ERowRefused({sheetRow, TitleOf(QLatin1String(column)), AmountTooLargeReason(given.AsDouble())});
    return given;
  };
  auto count = [&](const char* column, double fallback = 0) {
    // The limit is tested before the fraction: 2.5 passes the first test and is refused by the
    // second.
    const Variant given = number(column, fallback);
    if (!IsWholeNumber(given.AsDouble()))
      throw ERowRefused({sheetRow, TitleOf(QLatin1String(column)), NotWholeReason(given.AsDouble())});
    return given;
  };
  dm->gdzccon->Execute(
      QStringLiteral("insert into hpzl (hpbm,hplbmc,hpgg,pysm,hptm,jldw,ckrkj,ckckj,kcsx,kcxx,sjcbj,xkcl,sftx,bz) values "
                     "(:phpbm,:phplbmc,:phpgg,:ppysm,:phptm,:pjldw,:pckrkj,:pckckj,:pkcsx,:pkcxx,:psjcbj,:pxkcl,:psftx,:pbz)"),
      {{QStringLiteral("phpbm"), Variant(code)},
       {QStringLiteral("phplbmc"), Variant(category)},
       {QStringLiteral("phpgg"), Variant(name)},
       {QStringLiteral("ppysm"), Variant(GoodsPinyin(name))},
       {QStringLiteral("phptm"), value("hptm")},
       {QStringLiteral("pjldw"), ListedOrAdded("zd_jldw", ValueOr(staged, "jldw", Variant(given.mrdw)))},
       {QStringLiteral("pckrkj"), number("ckrkj")},
       {QStringLiteral("pckckj"), number("ckckj")},
       {QStringLiteral("pkcsx"), count("kcsx", given.mrsx)},
       {QStringLiteral("pkcxx"), count("kcxx", given.mrxx)},
       {QStringLiteral("psjcbj"), number("sjcbj")},
       // Stock moves by adding to xkcl, which a null would swallow.
       {QStringLiteral("pxkcl"), count("xkcl")},
       {QStringLiteral("psftx"), Variant(true)},
       {QStringLiteral("pbz"), value("bz")}});
}

// Writes the chosen staged rows, all or none. Refusals are gathered over the whole run, so the
// answer can list one problem for each refused row.
TImportAnswer TSheetImport::Save(const std::vector<qint64>& selectedRows, const TImportDestination& destination) {
  if (const std::optional<TImportAnswer> refusal = CheckDestination(destination)) return *refusal;
  std::vector<qint64> selected = selectedRows;
  // No selection means all staged rows, in the order of the sheet.
  if (selected.empty()) {
    SqliteStatement all(Database(), QStringLiteral("select rowid from %1 order by rowid").arg(QuoteSqlIdentifier(StagingTable())));
    while (all.Step()) selected.push_back(all.ColumnValue(0).AsInt64());
  }
  std::vector<TStagedRow> rows;
  // One number serves as rowid and as sheet row, as Stage stored it.
  for (const qint64 row : selected) rows.push_back({static_cast<int>(row), StagedRow(StagingTable(), row)});
  // Gathered over all rows before the first is written, since a repeated key must be refused at
  // its first row as well as at the later ones.
  const TSheetValues keys = KeysInSheet(rows);
  // Every refused row is named, so that the sheet is mended once.
  std::vector<TImportProblem> problems;
  try {
    RunInTransaction([&] {
      for (const TStagedRow& row : rows) {
        try {
          WriteBack(row, destination, keys);
        } catch (const ERowRefused& refused) {
          // The loop goes on after a refusal, with the rows already written still in place, so
          // later rows are checked against them too.
          problems.push_back(refused.Problem());
        }
      }
      // The exception serves to make RunInTransaction undo the rows that did go in; the answer is
      // built from problems, not from what it carries.
      if (!problems.empty()) throw ERowRefused(problems.front());
    });
  } catch (const ERowRefused&) {
    // The rows come in the order of the selection, which need not be that of the sheet.
    std::sort(problems.begin(), problems.end(),
              [](const TImportProblem& a, const TImportProblem& b) { return a.sheetRow < b.sheetRow; });
    return {TMasterDataMessage::ImportWriteFailed, problems};
  }
  // Set only once the transaction has succeeded, so a refused save can be tried again, while a
  // completed one cannot write the same rows twice.
  saved_ = true;
  return {TMasterDataMessage::ImportSaved};
}
