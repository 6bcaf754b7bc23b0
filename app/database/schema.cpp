// The application's tables as data: names, columns in their stored order,
// declared types and keys. Writing a new database file goes through the data
// layer's SQLite connection, so the file carries the application's password.
//
// Invariants:
//  1. Declared types decide the field kinds the data layer gives (sql_values.h):
//     text "TEXT COLLATE NOCASE" (compared case-blind, as stored
//     statements expect), memo "LONGTEXT ..." (a memo field with TEXT affinity), number REAL,
//     yes/no BOOLEAN (1/0, false by default), date
//     DATE (whole days) or DATETIME (REAL day counts), picture BLOB.
//  2. hpcrkdj and hpcrkdj_tmp share one column list: documents copy staged
//     lines with "insert ... select *", which pairs columns by position.
//  3. A staging table of an import has one column per catalogue row, typed as
//     the same column of the import's target table.
//  4. Tables added after the first release are created where missing at every
//     opening, and a file without them is still a database of ours: files of
//     earlier releases open, and earlier releases still open ours.
#include "app/database/schema.h"

#include "app/database/seed_data.h"
#include "platform/data/database_error.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/sqlite_connection.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <vector>

namespace {

constexpr const char* kText = "TEXT COLLATE NOCASE";
constexpr const char* kMemo = "LONGTEXT COLLATE NOCASE";
constexpr const char* kNumber = "REAL";
constexpr const char* kYesNo = "BOOLEAN";
constexpr const char* kDate = "DATE";
constexpr const char* kDateTime = "DATETIME";
constexpr const char* kPicture = "BLOB";
constexpr const char* kInteger = "INTEGER";

constexpr const char* kUnique = "UNIQUE";
constexpr const char* kRequired = "NOT NULL";
constexpr const char* kFalseByDefault = "DEFAULT 0";
// The application never writes a reminder's date: the insertion time keeps the
// newest-first order meaningful. julianday is SQLite's own, so the default
// holds whatever connection inserts; 2415018.5 is the Julian day of 1899-12-30.
constexpr const char* kInsertionTime = "DEFAULT (julianday('now', 'localtime') - 2415018.5)";

struct TColumnDef {
  const char* name;
  const char* type;
  const char* constraint = "";
};

struct TTableDef {
  const char* name;
  std::vector<TColumnDef> columns;
  const char* tableConstraint = "";
  bool addedLater = false;  // invariant 4
};

// Invariant 2.
const std::vector<TColumnDef>& DocumentLineColumns() {
  static const std::vector<TColumnDef> columns = {
      {"djbh", kText}, {"djlx", kText}, {"hpid", kInteger}, {"hplbmc", kText}, {"hpgg", kText},
      {"jldw", kText}, {"sl", kNumber}, {"dj", kNumber},    {"je", kNumber},     {"ywrq", kDate},
  };
  return columns;
}

std::vector<TTableDef> MainTables() {
  return {
      {"sys_info",
       {{"host", kText}, {"hostcode", kText}, {"displbbm", kText}, {"disptips", kYesNo, kFalseByDefault}}},
      {"sys_log", {{"yh_name", kText}, {"yh_dlsj", kDateTime}, {"yh_lksj", kDateTime}}},
      {"qx_yh",
       {{"yhname", kText, kUnique}, {"pwd", kText}, {"zh", "TEXT(5) COLLATE NOCASE"},
        {"mmsave", kYesNo, kFalseByDefault}}},
      {"qx_zhms", {{"zh", kText, kUnique}, {"mc", kText, kRequired}, {"ms", kText}, {"gn", kText}}},
      {"qx_sygn", {{"gnid", kInteger}, {"dm", kText}, {"gn", kText}}},
      {"zd_bm", {{"bm_no", kText, kUnique}, {"bm_mc", kText}}},
      {"zd_zg",
       {{"zg_no", kText, kUnique},
        {"zg_xm", kText, kRequired},
        {"zg_xb", kText},
        {"zg_xl", kText},
        {"zg_tel", kText},
        {"zg_nowadd", kText},
        {"bm_no", kText},
        {"bm_mc", kText, kRequired},
        {"zg_birth", kDate},
        {"zg_zw", kText},
        {"zg_idcard", kText},
        {"zg_lysj", kDate},
        {"sflz", kYesNo, kFalseByDefault},
        {"lzsj", kDate},
        {"zgpic", kPicture},
        {"resume", kMemo},
        {"host_mc", kText}}},
      {"zd_jldw", {{"mc", kText, kRequired}}},
      {"zd_hplb", {{"mc", kText, kRequired}, {"mrdw", kText}, {"mrsx", kNumber}, {"mrxx", kNumber}}},
      {"zd_gys", {{"mc", kText, kRequired}, {"add", kText}, {"lxr", kText}, {"tel", kText}, {"fax", kText}}},
      {"zd_zgzw", {{"mc", kText, kRequired}}},
      {"hpzl",
       {{"hpid", kInteger, "PRIMARY KEY AUTOINCREMENT"},
        {"hpbm", kText},
        {"hplbmc", kText},
        {"hpgg", kText, kRequired},
        {"pysm", kText},
        {"hptm", kText},
        {"jldw", kText},
        {"ckrkj", kNumber},
        {"ckckj", kNumber},
        {"sjcbj", kNumber},
        {"kcsx", kNumber},
        {"kcxx", kNumber},
        // Stock moves by "xkcl=xkcl+:n", which a null would swallow.
        {"xkcl", kNumber, "DEFAULT 0"},
        {"sftx", kYesNo, kFalseByDefault},
        {"bz", kMemo},
        {"kcpd", kNumber, "DEFAULT 0"}}},
      {"ywdj",
       {{"djbh", kText, kUnique},
        {"djlx", "TEXT(1) COLLATE NOCASE"},
        {"ywrq", kDate},
        {"zdry", kText},
        {"gycs", kText},
        {"lybm", kText},
        {"lyry", kText},
        {"yfzk", kNumber},
        {"sfzk", kNumber},
        {"sfjz", kYesNo, kFalseByDefault},
        {"bz", kText}}},
      // One goods item occurs at most once per document.
      {"hpcrkdj", DocumentLineColumns(), "UNIQUE (djbh, hpid)"},
      {"hpcrkdj_tmp", DocumentLineColumns()},
      // The running program whose window stages each document's lines
      // (staged_lines.h); kept apart from the lines, whose columns invariant 2 fixes.
      {"hpcrkdj_tmp_holder", {{"djlx", kText}, {"djbh", kText}, {"holder", kInteger}}, "UNIQUE (djlx, djbh)", true},
      {"flowid", {{"rkmaxno", kText}, {"ckmaxno", kText}}},
      {"reminder", {{"remind", kMemo}, {"rmdate", kDateTime, kInsertionTime}}},
      {"repcent", {{"repmc", kText}, {"reppath", kText}}},
      {"yzbm", {{"province", kText}, {"dc", kText}, {"yzbm", kText}, {"dhqh", kText}}},
      {"xlsimport", {{"excel_zd", kText}, {"gdzc_zd", kText}}},
      {"zggriddisp", {{"orgzdmc", kText}, {"displabel", kText}, {"dispwidth", kNumber}}},
      {"hpzlgriddisp", {{"orgzdmc", kText}, {"displabel", kText}, {"dispwidth", kNumber}}},
  };
}

const TColumnDef& FindColumn(const std::vector<TTableDef>& tables, const QString& table, const QString& column) {
  for (const TTableDef& t : tables) {
    if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0) continue;
    for (const TColumnDef& c : t.columns)
      if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return c;
  }
  throw EDatabaseError(QStringLiteral("Table %1 has no column %2").arg(table, column));
}

// What every start counts or looks for: each index holds only the rows it
// is read for (a partial index) or lets the statement seek, so these reads
// do not grow with the goods and document lines. Their conditions are
// written as the statements that use them write theirs (home_page.cpp,
// goods_item.cpp), which is what lets SQLite choose them.
const char* const kStartUpIndexes[] = {
    "create index if not exists hpzl_understock on hpzl (hpid) where sftx=true and xkcl<kcxx",
    "create index if not exists hpzl_overstock on hpzl (hpid) where sftx=true and xkcl>kcsx",
    "create index if not exists hpzl_pysm_nul on hpzl (hpid) where instr(cast(pysm as blob),x'00')>0",
    "create index if not exists hpcrkdj_ywrq on hpcrkdj (ywrq)",
    "create index if not exists ywdj_unsettled on ywdj (djlx) where sfjz=false",
    "create index if not exists reminder_rmdate on reminder (rmdate)",
    // The name rule's lookups (record_uses.cpp) stop at the second bearer
    // of a name found through these, padded names of older files included.
    "create index if not exists zd_gys_name on zd_gys (trim(mc) collate nocase)",
    "create index if not exists zd_hplb_name on zd_hplb (trim(mc) collate nocase)",
    "create index if not exists zd_jldw_name on zd_jldw (trim(mc) collate nocase)",
    "create index if not exists zd_zgzw_name on zd_zgzw (trim(mc) collate nocase)",
    "create index if not exists zd_bm_name on zd_bm (trim(bm_mc) collate nocase)",
    "create index if not exists zd_zg_name on zd_zg (trim(zg_xm) collate nocase)",
};

// Invariant 3.
std::vector<TTableDef> StagingTables(const std::vector<TTableDef>& mainTables) {
  std::vector<TTableDef> tables;
  for (const TImportCatalogue& catalogue : ImportCatalogues()) {
    TTableDef staging{catalogue.stagingTable, {}};
    for (const TImportColumn& column : catalogue.columns) {
      const TColumnDef& target =
          FindColumn(mainTables, QLatin1String(catalogue.targetTable), QLatin1String(column.orgzdmc));
      staging.columns.push_back({column.orgzdmc, target.type});
    }
    tables.push_back(std::move(staging));
  }
  return tables;
}

std::vector<TTableDef> AllTables() {
  std::vector<TTableDef> tables = MainTables();
  std::vector<TTableDef> staging = StagingTables(tables);
  tables.insert(tables.end(), staging.begin(), staging.end());
  return tables;
}

QString CreateTableSql(const TTableDef& table) {
  QStringList parts;
  for (const TColumnDef& c : table.columns)
    parts << QStringLiteral("%1 %2 %3").arg(QuoteSqlIdentifier(QLatin1String(c.name)), QLatin1String(c.type),
                                             QLatin1String(c.constraint)).trimmed();
  if (*table.tableConstraint) parts << QLatin1String(table.tableConstraint);
  return QStringLiteral("create table %1 (%2)").arg(QuoteSqlIdentifier(QLatin1String(table.name)), parts.join(", "));
}

}  // namespace

QString DatabasePassword() { return QStringLiteral("tavilore"); }

QString DefaultDatabaseFileName() { return QStringLiteral("gdzc.qvd"); }

QStringList ApplicationTableNames() {
  QStringList names;
  for (const TTableDef& table : AllTables()) names << QLatin1String(table.name);
  return names;
}

QStringList IdentifyingTableNames() {
  QStringList names;
  for (const TTableDef& table : AllTables())
    if (!table.addedLater) names << QLatin1String(table.name);
  return names;
}

void WriteAddedTables(SqliteDatabase& db) {
  for (const TTableDef& table : AllTables())
    if (table.addedLater && !db.TableExists(QLatin1String(table.name))) db.Execute(CreateTableSql(table));
}

void WriteApplicationSchema(SqliteDatabase& db) {
  for (const TTableDef& table : AllTables()) db.Execute(CreateTableSql(table));
  WriteStartUpIndexes(db);
  InsertSeedRows(db);
}

void WriteStartUpIndexes(SqliteDatabase& db) {
  for (const char* sql : kStartUpIndexes) db.Execute(QLatin1String(sql));
}

void CreateApplicationDatabase(const QString& path) {
  // Checked here too, so that a refused path is never removed below.
  if (QFileInfo::exists(path)) throw EDatabaseError(QStringLiteral("File '%1' already exists.").arg(path));
  SqliteDatabase::CreateDatabase(path, DatabasePassword());
  try {
    SqliteDatabase db;
    db.Open(path, DatabasePassword());
    db.BeginTrans();
    WriteApplicationSchema(db);
    db.CommitTrans();
  } catch (...) {
    // A half-made file would pass for a database and never be written again.
    QFile::remove(path);
    throw;
  }
}
