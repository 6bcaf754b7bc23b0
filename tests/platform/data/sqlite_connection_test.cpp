// SQLite database files, statements, registered functions and the connection
// component, on temporary files and in-memory databases.
#include "platform/data/ado_connection.h"
#include "platform/data/data_set.h"
#include "platform/data/fields.h"
#include "platform/data/database_error.h"
#include "platform/data/sql_quoting.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "tests/support/open_roads.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kPassword = QStringLiteral("tavilore");

// A fresh database file with a small part of the application's schema.
class SqliteFile : public ::testing::Test {
protected:
  // Creation and opening are separate steps: CreateDatabase writes the file with its password, and
  // only Open connects db_ to it. The column types and NOCASE collations matter, because later
  // tests expect dates, booleans and case-blind matches to follow from them. "add" is quoted
  // because it is an SQL keyword.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("gdzc.qvd");
    SqliteDatabase::CreateDatabase(path_, kPassword);
    db_.Open(path_, kPassword);
    db_.Execute(
        "create table ywdj (djbh TEXT COLLATE NOCASE, djlx TEXT COLLATE NOCASE, ywrq DATE, yfzk REAL, sfjz BOOLEAN, bz TEXT);"
        "create table zd_gys (mc TEXT COLLATE NOCASE, \"add\" TEXT);"
        "create table sys_log (yh_name TEXT, yh_dlsj DATETIME, yh_lksj DATETIME)");
  }

  // Reads the file as it is on disk, past any SQLite cache, so tests can see whether pages were
  // really written. A file that cannot be opened gives an empty array.
  QByteArray FileBytes() const {
    QFile f(path_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The first column of the first row of a Jet-dialect query.
  Variant Value(const QString& sql, const TSqlParams& params = {}) {
    // The statement lives only for this call, so no cursor stays open to disturb the next write. A
    // query without rows gives a default Variant, which a test cannot tell from a null column by
    // this helper alone.
    SqliteStatement st(db_, sql);
    st.Bind(params);
    return st.Step() ? st.ColumnValue(0) : Variant();
  }

  // Declared before db_, so it is destroyed after it: the folder is removed only once the database
  // object is gone.
  QTemporaryDir dir_;
  QString path_;
  SqliteDatabase db_;
};

// Runs f and returns the message of the database error it throws, or an empty string when it
// throws none. An expectation on the text therefore also fails if the call wrongly succeeds.
// Exceptions of other types pass through and fail the test.
template <class F>
QString ErrorOf(F&& f) {
  try {
    f();
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
  return {};
}

// --- Files and passwords ---

TEST_F(SqliteFile, OpenChecksFileAndPassword) {
  db_.Close();
  SqliteDatabase other;
  EXPECT_EQ(ErrorOf([&] { other.Open(path_, "wrong"); }), "Not a valid password.");
  // The password is case-sensitive, unlike table and parameter names.
  EXPECT_EQ(ErrorOf([&] { other.Open(path_, "TAVILORE"); }), "Not a valid password.");
  EXPECT_FALSE(other.IsOpen());
  // The same object opens after two refusals, so a failed Open must leave it closed and reusable.
  other.Open(path_, kPassword);
  EXPECT_TRUE(other.IsOpen());

  const QString missing = dir_.filePath("missing.qvd");
  // SQLite's default open would create a missing file; here the answer must be an error that names
  // the path.
  EXPECT_EQ(ErrorOf([&] { other.Open(missing, kPassword); }), "Could not find file '" + missing + "'.");

  const QString text = dir_.filePath("notes.qvd");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Long enough to hold a database header, but with the wrong bytes in it.
  f.write(QByteArray(4096, 'x'));
  f.close();
  EXPECT_TRUE(ErrorOf([&] { other.Open(text, kPassword); }).endsWith("file is not a database"));

  // SQLite itself takes a zero-length file for a new, empty database, so this refusal has to be
  // made on top of it.
  const QString empty = dir_.filePath("empty.qvd");
  QFile e(empty);
  ASSERT_TRUE(e.open(QIODevice::WriteOnly));
  e.close();
  EXPECT_TRUE(ErrorOf([&] { other.Open(empty, kPassword); }).endsWith("file is not a database"));

  // An existing database is never overwritten by creating one under the same path.
  EXPECT_TRUE(ErrorOf([&] { SqliteDatabase::CreateDatabase(path_, kPassword); }).contains("already exists"));
}

// SQLite is handed no path that names a pipe, a device, a socket or a
// folder: each is refused at once, named, as a file that is no database.
TEST_F(SqliteFile, WhatIsNoRegularFileIsRefusedBeforeSqliteOpensIt) {
  // Checks the failure kind on the way and then rethrows, so that the helper calling this road
  // still receives the error.
  const auto failureOf = [](const QString& path) {
    try {
      SqliteDatabase().Open(path, kPassword);
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Failure(), TDatabaseFailure::Damaged);
      throw;
    }
  };
  // The name is one the fixture has not used, so the helper can put its own objects there while
  // db_ keeps its file open.
  ExpectEveryRoadRefusesWhatIsNoRegularFile({{"SqliteDatabase::Open", failureOf}}, dir_.filePath("gdzc2.qvd"),
                                            TRoadReading::ByPages);
}

// Whatever another user puts under the name of a file SQLite keeps beside
// the database (its journal; its log and shared memory in WAL mode), before
// the open or while it is open, is refused at once and named, never waited
// for nor taken for the database; once it is gone the database reads again.
TEST_F(SqliteFile, WhatStandsBesideTheDatabaseIsRefusedAtOnceAndNamed) {
  // This row is read back at the end, to show that the open database survived every refusal.
  db_.Execute("insert into zd_gys (mc) values ('华北文具')");
  const QString logged = dir_.filePath("logged.qvd");
  SqliteDatabase::CreateDatabase(logged, kPassword);
  {
    // WAL mode is recorded in the file, so it outlasts this connection. Closing at the end of the
    // block removes the log and shared memory files, which frees their names for the cases below.
    SqliteDatabase walMode;
    walMode.Open(logged, kPassword);
    walMode.Execute("pragma journal_mode=wal");
  }
  // Builds the ways of reaching a database. Each ignores the path it is handed, because the
  // obstacle stands beside the database and not at the path being opened. The file name is
  // captured by value, since the inner functions outlive this call.
  const auto roadsOn = [&](const QString& file) {
    const auto opening = [file](SqliteDatabase::TAccess access) {
      return [file, access](const QString&) { SqliteDatabase().Open(file, kPassword, access); };
    };
    // The last two roads work on db_ whatever file is passed in, so only the first two, the opens,
    // make sense for the WAL-mode file.
    return std::vector<TOpenRoad>{
        {"Open", opening(SqliteDatabase::TAccess::ReadWrite)},
        {"Open as it stands", opening(SqliteDatabase::TAccess::AsItStands)},
        {"a read on an open database", [this](const QString&) { Value("select count(*) from zd_gys"); }},
        {"a write on an open database", [this](const QString&) { db_.Execute("update zd_gys set \"add\" = 'x'"); }},
    };
  };
  // SQLite names the files beside a database by its path, links resolved.
  const QString rollback = QFileInfo(path_).canonicalFilePath();
  const QString wal = QFileInfo(logged).canonicalFilePath();
  const struct {
    QString file;
    std::vector<TOpenRoad> roads;
  } cases[] = {
      {rollback + "-journal", roadsOn(path_)},
      {rollback + "-wal", roadsOn(path_)},
      {wal + "-wal", {roadsOn(logged)[0], roadsOn(logged)[1]}},
      {wal + "-shm", {roadsOn(logged)[0]}},
  };
  // Several roads run against one obstacle name in turn, so the trace names the file that a
  // failure belongs to.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    ExpectEveryRoadRefusesWhatIsNoRegularFile(c.roads, c.file, TRoadReading::ByPages);
  }
  // The update road touches only the other column, so mc must still hold the text inserted at the
  // start.
  EXPECT_EQ(Value("select mc from zd_gys").AsString(), QStringLiteral("华北文具"));
  SqliteDatabase reopened;
  reopened.Open(logged, kPassword);
  EXPECT_TRUE(reopened.HasPassword());
}

// A link under the name of a file SQLite keeps beside the database, which
// SQLite does not follow there, is named by what it names at the write
// that wants the journal or the open that wants the log: a link to nothing
// as such, a loop as a loop.
TEST_F(SqliteFile, ALinkBesideTheDatabaseIsNamedByWhatItNames) {
  const QString logged = dir_.filePath("logged.qvd");
  SqliteDatabase::CreateDatabase(logged, kPassword);
  {
    SqliteDatabase walMode;
    walMode.Open(logged, kPassword);
    // The table is made here too, because the loop below runs the same insert on both databases.
    // Without it the insert could fail for a missing table instead of the link.
    walMode.Execute("pragma journal_mode=wal; create table zd_gys (mc TEXT)");
  }
  // The two causes expected in the message: the link's target does not exist, or the links form a
  // loop.
  const QString dangling = QStringLiteral("符号链接指向的文件不存在");
  const QString loop = QStringLiteral("符号链接构成循环，不指向任何文件");
  // SQLite names the files beside a database by its path, links resolved.
  const QString journal = QFileInfo(path_).canonicalFilePath() + "-journal";
  const QString log = QFileInfo(logged).canonicalFilePath() + "-wal";
  // named is what the link points to and link is where it is placed. In the last case both are the
  // same path, which makes the link a loop onto itself.
  const struct {
    const char* name;
    QString database;
    QString link;
    QString named;
    QString cause;
  } cases[] = {
      {"a journal linking to nothing", path_, journal, dir_.filePath("missing"), dangling},
      {"a log linking to nothing", logged, log, dir_.filePath("missing"), dangling},
      {"a journal linking to itself", path_, journal, journal, loop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QFile::link(c.named, c.link));
    // Open and insert share one try block, since a bad log is reported by the first and a bad
    // journal by the second. The failure after them is reached only if both went through.
    try {
      SqliteDatabase db;
      db.Open(c.database, kPassword);
      db.Execute("insert into zd_gys (mc) values ('华北文具')");
      ADD_FAILURE() << "written beside the link";
    } catch (const EDatabaseError& e) {
      // The message must name the link itself, not its target, followed by the cause.
      EXPECT_EQ(e.RefusedFileText(), QStringLiteral("文件“%1”无法读取：%2").arg(c.link, c.cause));
    }
    // Removes the link, not what it names. The first and third cases use the same journal name, so
    // a link left behind would make the next one impossible to create.
    ASSERT_TRUE(QFile::remove(c.link));
  }
}

// Other local users read neither the file nor its journal while a change is under way.
TEST_F(SqliteFile, ANewFileAndItsJournalAreTheOwnersAlone) {
  // The transaction stays open during the checks because the rollback journal exists only while a
  // change is pending; a commit would delete it.
  db_.BeginTrans();
  db_.Execute("insert into zd_gys (mc) values ('华北文具')");
  for (const QString& file : {path_, path_ + "-journal"}) {
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0) << file.toStdString();
    // The mask drops the file-type bits. 0600 leaves read and write to the owner and nothing to
    // group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << file.toStdString();
  }
  db_.CommitTrans();
}

// An empty password at creation means none is set, and Open then accepts any text. A successful
// Open therefore does not prove that the password was right; HasPassword tells the two kinds of
// file apart.
TEST_F(SqliteFile, DatabaseWithoutPasswordOpensWithAny) {
  const QString open = dir_.filePath("open.qvd");
  SqliteDatabase::CreateDatabase(open, "");
  SqliteDatabase other;
  other.Open(open, "anything");
  EXPECT_TRUE(other.IsOpen());
  EXPECT_FALSE(other.HasPassword()) << "callers refuse such a file where the password matters";
  EXPECT_TRUE(db_.HasPassword());
}

TEST_F(SqliteFile, TableNamesHideThePasswordRecord) {
  // The list comes back sorted, not in the order in which the fixture created the tables.
  EXPECT_EQ(db_.TableNames(), QStringList({"sys_log", "ywdj", "zd_gys"}));
  EXPECT_FALSE(db_.TableExists("velmora_meta"));
  // The lookup ignores case, as SQLite does for table names.
  EXPECT_TRUE(db_.TableExists("YWDJ"));
  EXPECT_EQ(db_.ColumnDeclaredType("ywdj", "ywrq"), "DATE");
  // An unknown column gives an empty type instead of an error.
  EXPECT_EQ(db_.ColumnDeclaredType("ywdj", "nope"), "");
}

TEST_F(SqliteFile, CompactCopyKeepsDataAndPassword) {
  db_.Execute("insert into zd_gys(mc) values('A')");
  const QString copy = dir_.filePath("copy.qvd");
  // Runs while db_ is open and outside a transaction; the insert above is already committed and
  // must be in the copy.
  db_.CompactTo(copy);
  SqliteDatabase other;
  // The copy must ask for the same password, so the wrong one is tried before the data is read.
  EXPECT_EQ(ErrorOf([&] { other.Open(copy, "x"); }), "Not a valid password.");
  other.Open(copy, kPassword);
  SqliteStatement st(other, "select mc from zd_gys");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.ColumnValue(0).AsString(), "A");
}

// The copy's journal is kept in memory: a link another program put under
// its name beside the copy, to a file or to nothing, neither stops the copy
// nor is followed or removed.
TEST_F(SqliteFile, ACompactCopyLeavesWhatHoldsItsJournalsName) {
  db_.Execute("insert into zd_gys(mc) values('A')");
  const QString kept = dir_.filePath("kept.txt");
  {
    QFile file(kept);
    // The length check makes sure the content compared at the end was really written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
  }
  const QString copy = dir_.filePath("copy.qvd");
  const QString journal = copy + "-journal";
  for (const QString& named : {kept, dir_.filePath("missing")}) {
    SCOPED_TRACE(named.toStdString());
    // The second pass finds the copy made by the first. On the first pass there is nothing to
    // remove, so the result is not checked.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::link(named, journal));
    db_.CompactTo(copy);
    // isSymLink looks at the link and not at its target, so it also holds for the link to nothing.
    EXPECT_TRUE(QFileInfo(journal).isSymLink());
    ASSERT_TRUE(QFile::remove(journal));  // a reader of the copy would take it for the copy's journal
    SqliteDatabase other;
    other.Open(copy, kPassword);
    SqliteStatement st(other, "select count(*) from zd_gys");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.ColumnValue(0).AsString(), "1");
  }
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Unchanged content shows that the copy did not write its journal through the link.
  EXPECT_EQ(file.readAll(), "kept");
}

// What stopped a statement travels with its error, so that callers can tell
// the user; a garbage file fails to open as damaged.
TEST_F(SqliteFile, ErrorsSayWhatStoppedThem) {
  // A second connection to the same file, needed to hold the lock that makes db_ fail as busy.
  SqliteDatabase other;
  other.Open(path_, kPassword);
  // Other is also the expected kind of the last case, so a call that throws nothing is recorded as
  // a failure before Other is returned; the return value alone could not show it.
  const auto failureOf = [](const std::function<void()>& work) {
    try {
      work();
    } catch (const EDatabaseError& e) {
      return e.Failure();
    }
    ADD_FAILURE() << "no error";
    return TDatabaseFailure::Other;
  };
  const QString garbage = dir_.filePath("garbage.qvd");
  QFile file(garbage);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(8192, 'x'));
  file.close();
  // The cases must run in this order, as each undoes what the one before left: the second releases
  // the exclusive lock of the first, and the third turns query_only off again.
  const std::pair<std::function<void()>, TDatabaseFailure> cases[] = {
      {[&] {
         // The lock is taken by the other connection. With busy_timeout at 0, db_ reports it at
         // once instead of waiting for it.
         other.Execute("begin exclusive");
         db_.Execute("pragma busy_timeout=0; select * from ywdj");
       },
       TDatabaseFailure::Busy},
      {[&] { other.RollbackTrans(); db_.Execute("pragma query_only=1; insert into zd_gys(mc) values('A')"); },
       TDatabaseFailure::ReadOnly},
      {[&] {
         db_.Execute("pragma query_only=0");
         // Caps the file at its present page count, so that any growth is refused as if the disk
         // were full. At 4096 bytes a page, for example, the 100000-byte blob would need 25 more
         // pages.
         db_.Execute("pragma max_page_count=" + Value("pragma page_count").AsString() +
                     "; insert into zd_gys(mc) select zeroblob(100000)");
       },
       TDatabaseFailure::DiskRefused},
      {[&] { SqliteDatabase().Open(garbage, kPassword); }, TDatabaseFailure::Damaged},
      {[&] { db_.Execute("select * from missing"); }, TDatabaseFailure::Other},
  };
  for (const auto& [work, failure] : cases) EXPECT_EQ(failureOf(work), failure);
}

// A file opened as it stands is only read: a WAL-mode file keeps its bytes
// and gets no files beside it.
TEST_F(SqliteFile, AFileOpenedAsItStandsIsNeitherChangedNorJoined) {
  db_.Execute("pragma journal_mode=wal; insert into zd_gys(mc) values('A')");
  // Closing the last connection moves the log's content into the main file and removes the log, so
  // the bytes taken next are the complete database.
  db_.Close();
  const QByteArray bytes = FileBytes();
  // Byte 18 of a SQLite header is the write version: 1 for a rollback journal, 2 for WAL.
  ASSERT_EQ(bytes.at(18), 2) << "a WAL-mode file";
  SqliteDatabase reader;
  reader.Open(path_, kPassword, SqliteDatabase::TAccess::AsItStands);
  EXPECT_EQ(SqliteStatement(reader, "select count(*) from zd_gys").Step(), true);
  // Reading works, but a write through this access mode must throw.
  EXPECT_THROW(reader.Execute("insert into zd_gys(mc) values('B')"), EDatabaseError);
  // Closed before the comparison, so that anything written on closing would be noticed as well.
  reader.Close();
  EXPECT_EQ(FileBytes(), bytes);
  EXPECT_FALSE(QFile::exists(path_ + "-wal"));
  EXPECT_FALSE(QFile::exists(path_ + "-shm"));
}

// A journal a crash left beside a file is played back for the reader only,
// in a copy of its own: the reader sees the last commit, the file and the
// journal keep their bytes.
TEST_F(SqliteFile, AFileWithACrashJournalIsReadAsItsLastCommitAndKeptWhole) {
  // Committed on its own, outside the transaction below; this is the single row the reader must
  // find.
  db_.Execute("insert into zd_gys(mc) values('A')");
  db_.Execute("pragma cache_size=10");  // so that the transaction spills pages into the file
  db_.BeginTrans();
  // About 400,000 characters against a cache of ten pages, so uncommitted pages have to go to the
  // file and their old content to the journal.
  for (int i = 0; i < 2000; ++i) db_.Execute("insert into zd_gys(mc) values(:m)", {{"m", QString(200, u'x')}});
  const QString crashed = dir_.filePath("crashed.qvd");
  // Both files are copied in mid-transaction, which gives the pair a crash would leave: a database
  // with uncommitted pages and the journal that can undo them.
  ASSERT_TRUE(QFile::copy(path_, crashed));
  ASSERT_TRUE(QFile::copy(path_ + "-journal", crashed + "-journal"));
  db_.RollbackTrans();
  // FileBytes reads only the fixture's own file, so the copies need a reader that takes a path.
  const auto bytes = [&](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray file = bytes(crashed);
  const QByteArray journal = bytes(crashed + "-journal");

  SqliteDatabase reader;
  reader.Open(crashed, kPassword, SqliteDatabase::TAccess::AsItStands);
  SqliteStatement count(reader, "select count(*) from zd_gys");
  ASSERT_TRUE(count.Step());
  // 1 and not 2001: the uncommitted rows are undone in what the reader sees, although the file
  // itself still holds pages of them.
  EXPECT_EQ(count.ColumnValue(0).AsInteger(), 1);
  reader.Close();
  EXPECT_EQ(bytes(crashed), file);
  EXPECT_EQ(bytes(crashed + "-journal"), journal);
}

// --- Transactions ---

TEST_F(SqliteFile, RollbackLeavesTheFileByteIdentical) {
  db_.Execute("insert into ywdj(djbh) values('RK1')");
  db_.Execute("pragma cache_size=10");  // so that the transaction spills pages into the file
  // Taken after the first insert is committed and before the transaction, as the state the
  // rollback has to restore.
  const QByteArray before = FileBytes();
  db_.BeginTrans();
  EXPECT_TRUE(db_.InTransaction());
  // Transactions do not nest. The refused call leaves the first one active, and the inserts below
  // still belong to it.
  EXPECT_EQ(ErrorOf([&] { db_.BeginTrans(); }), "A transaction is already active");
  for (int i = 0; i < 2000; ++i)
    db_.Execute("insert into ywdj(djbh, bz) values(:n, :b)", {{"n", i}, {"b", QString(200, u'x')}});
  // "delete *" is the Jet form, which SQLite's own grammar does not accept, so the text has to be
  // translated before it is prepared.
  db_.Execute("delete * from ywdj where djbh='RK1'");
  ASSERT_NE(FileBytes(), before);  // pages did reach the file before the rollback
  db_.RollbackTrans();
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_EQ(FileBytes(), before);
  // The RK1 row is back and the 2000 added rows are gone.
  EXPECT_EQ(Value("select count(*) from ywdj").AsInteger(), 1);
}

TEST_F(SqliteFile, CommitKeepsAndMisuseIsReported) {
  // Commit and rollback differ without a transaction: a commit is an error, while a rollback does
  // nothing, so cleanup code may call it at any time.
  EXPECT_EQ(ErrorOf([&] { db_.CommitTrans(); }), "No transaction is active");
  db_.RollbackTrans();  // nothing to roll back: no error
  db_.BeginTrans();
  db_.Execute("insert into ywdj(djbh) values('RK1')");
  db_.CommitTrans();
  // Reopening makes sure the row is read from the file and not from the connection's cache.
  db_.Close();
  db_.Open(path_, kPassword);
  EXPECT_EQ(Value("select djbh from ywdj").AsString(), "RK1");
}

// --- Statements and parameters ---

TEST_F(SqliteFile, ParametersStoreValuesVerbatim) {
  // Covers both kinds of quotes, a statement hidden in a value, wildcards, a colon that looks like
  // a parameter, non-ASCII text with control characters, and the empty string.
  const QString nasty[] = {"O'Brien", "say \"hi\"", "x'; drop table ywdj; --", "50% _off_ :p", "汉字\t\n", ""};
  for (const QString& s : nasty) {
    db_.Execute("delete * from zd_gys");
    // Parameter names match without regard to case: PADD fills :padd.
    db_.Execute("insert into zd_gys(mc, \"add\") values(:pmc, :padd)", {{"pmc", s}, {"PADD", s}});
    EXPECT_EQ(Value("select mc from zd_gys").AsString(), s);
    // [add] is Jet's quoting for the column created as "add", and the value is also used here as a
    // search key.
    EXPECT_EQ(Value("select [add] from zd_gys where mc=:m", {{"m", s}}).AsString(), s);
    // The same text as a quoted literal. The :p inside it must stay text and not be taken for a
    // parameter without a value.
    EXPECT_EQ(Value("select " + QuoteSqlString(s)).AsString(), s);
  }
  EXPECT_EQ(Value("select count(*) from ywdj").AsInteger(), 0);  // the table survived
}

TEST_F(SqliteFile, ExecuteCountsChangedRows) {
  // The result is the count of the last statement, not a total: two inserts of one row each give
  // 1.
  EXPECT_EQ(db_.Execute("insert into ywdj(djbh) values('a'); insert into ywdj(djbh) values('b')"), 1);
  EXPECT_EQ(db_.Execute("update ywdj set bz='x'"), 2);
  // SQLite keeps the count of the last change until the next one, so the 0 expected here must not
  // be the 2 of the update above.
  EXPECT_EQ(db_.Execute("select * from ywdj"), 0);
  EXPECT_EQ(db_.Execute("create table t (a)"), 0);
  EXPECT_EQ(db_.Execute("delete * from ywdj"), 2);
  // Empty statements and comments between semicolons are skipped. The newline ends the first
  // comment, so the second insert still runs.
  db_.Execute("insert into ywdj(djbh) values('a');; -- one\n; insert into ywdj(djbh) values('b'); -- two");
  EXPECT_EQ(Value("select count(*) from ywdj").AsInteger(), 2);
}

TEST_F(SqliteFile, StatementErrorsCarryTheText) {
  try {
    // The error comes from the constructor, as the statement is prepared there; no Step is needed
    // to find the missing table.
    SqliteStatement st(db_, "select * from nowhere");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Statement(), "select * from nowhere");
    EXPECT_TRUE(e.Message().startsWith("no such table: nowhere"));
  }
  SqliteStatement st(db_, "select * from ywdj where djbh=:p");
  // Binding a name the statement does not contain is an error, and the SQL is added to the message
  // on a line of its own.
  EXPECT_EQ(ErrorOf([&] { st.Bind("q", 1); }), "Parameter 'q' not found\nSQL: select * from ywdj where djbh=:p");
  // A SqliteStatement holds exactly one statement, whereas Execute accepts several. Text that is
  // only a comment counts as none.
  EXPECT_TRUE(ErrorOf([&] { SqliteStatement two(db_, "select 1; select 2"); }).startsWith("Only one statement"));
  EXPECT_TRUE(ErrorOf([&] { SqliteStatement none(db_, " -- "); }).startsWith("The statement is empty"));
}

// The statement object may outlive the connection. Close must leave it in a state where Step
// reports an error instead of using a handle that is gone.
TEST_F(SqliteFile, StatementsDieWithTheirDatabase) {
  SqliteStatement st(db_, "select * from ywdj");
  db_.Close();
  EXPECT_TRUE(ErrorOf([&] { st.Step(); }).startsWith("The database is closed"));
}

// A query kept open is finished once, before whatever could change what it reads.
TEST_F(SqliteFile, OpenQueriesFinishBeforeWritesAndTransactions) {
  const struct {
    const char* name;
    std::function<void()> act;
    int finishes;
  } cases[] = {
      {"a query", [&] { Value("select count(*) from ywdj"); }, 0},
      {"a pragma", [&] { Value("pragma table_info(ywdj)"); }, 0},
      {"a pragma without a value", [&] { Value("pragma journal_mode"); }, 0},
      {"an explain of a write", [&] { Value("explain insert into zd_gys (mc) values ('a')"); }, 0},
      {"a write that returns rows", [&] { Value("insert into zd_gys (mc) values ('a') returning mc"); }, 1},
      {"an update", [&] { db_.Execute("update ywdj set bz = 'x'"); }, 1},
      {"a table made", [&] { db_.Execute("create table t (a)"); }, 1},
      {"a transaction with a write",
       [&] {
         // Three steps that could each finish the open query, yet the callback runs once in all.
         db_.BeginTrans();
         db_.Execute("insert into zd_gys (mc) values ('a')");
         db_.CommitTrans();
       },
       1},
  };
  for (const auto& c : cases) {
    // A new open query for each case, since a callback that has already run would not show what
    // the next action does.
    SqliteStatement open(db_, "select * from zd_gys");
    int finishes = 0;
    open.SetFinishBeforeWrite([&] { ++finishes; });
    c.act();
    EXPECT_EQ(finishes, c.finishes) << c.name;
    // Cleans up after the count has been checked, because this delete is itself a write that the
    // open query could be finished for.
    db_.Execute("delete from zd_gys");
  }

  // A write that returns rows, kept open itself, is read by whoever steps it.
  SqliteStatement returning(db_, "insert into zd_gys (mc) values ('b') returning mc");
  int ownFinishes = 0;
  returning.SetFinishBeforeWrite([&] { ++ownFinishes; });
  // The statement is both the open query and the write. If it finished itself before writing, its
  // returned row would be lost.
  ASSERT_TRUE(returning.Step());
  EXPECT_EQ(returning.ColumnValue(0).AsString(), "b");
  EXPECT_FALSE(returning.Step());
  EXPECT_EQ(ownFinishes, 0) << "a write that returns rows";

  db_.BeginTrans();
  // Opened inside the transaction, so the rollback could take away what it reads and has to finish
  // it first.
  SqliteStatement inside(db_, "select * from zd_gys");
  int finishes = 0;
  inside.SetFinishBeforeWrite([&] { ++finishes; });
  db_.RollbackTrans();
  EXPECT_EQ(finishes, 1) << "a rollback";
}

// --- Dates, booleans and typed reading ---

TEST_F(SqliteFile, DateTextMeetingADateColumnBecomesADayCount) {
  SqliteStatement insert(db_, "insert into ywdj(djbh,ywrq,bz) values(:pdjbh,:pywrq,:pbz)");
  // The parameter counts as a date because it is matched to the DATE column at the same place in
  // the insert list; pbz goes to a TEXT column and does not.
  EXPECT_TRUE(insert.IsDateParam("PYWRQ"));
  EXPECT_FALSE(insert.IsDateParam("pbz"));
  const char* rows[][2] = {{"a", "2024-01-02"}, {"b", "2024-01-15 10:30"}, {"c", "2024-02-01"}};
  for (const auto& r : rows) {
    // One prepared statement is bound and executed for all three rows, so Execute must leave it
    // ready for the next Bind.
    insert.Bind({{"pdjbh", r[0]}, {"pywrq", r[1]}, {"pbz", "2024-01-02"}});
    insert.Execute();
  }
  SqliteStatement read(db_, "select ywrq, bz from ywdj where djbh='a'");
  ASSERT_TRUE(read.Step());
  EXPECT_EQ(read.ColumnValue(0).Type(), varDate);
  EXPECT_DOUBLE_EQ(read.ColumnValue(0).AsDateTime(), EncodeDate(2024, 1, 2));
  EXPECT_EQ(read.ColumnValue(1).Type(), varString);  // text meeting a text column stays text
  EXPECT_EQ(read.ColumnValue(1).AsString(), "2024-01-02");

  // Rows a and b fall in January and c on 1 February, so the range gives 2. The bounds are text
  // and must become day counts to compare with the stored numbers.
  const TSqlParams range = {{"date1", "2024-01-01"}, {"date2", "2024-01-31"}};
  EXPECT_EQ(Value("select count(*) from ywdj where djlx is null and (ywrq between :date1 and :date2)order by djbh",
                  range)
                .AsInteger(),
            2);
  // A date variant is bound as its day count. Row b at 10:30 on the 15th and row c qualify, giving
  // 2.
  EXPECT_EQ(Value("select count(*) from ywdj where ywrq>=:d", {{"d", Variant::FromDate(EncodeDate(2024, 1, 15))}})
                .AsInteger(),
            2);
  // 2 January 2024 is day 45293, so only row a lies in this half-day; row b is stored as
  // 45306.4375.
  EXPECT_EQ(Value("select count(*) from ywdj where ywrq>=45293 and ywrq<=45293.5").AsInteger(), 1);

  // Text that is no date is refused with the value and the parameter named, instead of being
  // stored as text in the date column.
  EXPECT_TRUE(ErrorOf([&] { db_.Execute("update ywdj set ywrq=:d", {{"d", "tomorrow"}}); })
                  .startsWith("'tomorrow' is not a valid date for parameter 'd'"));
  // An empty string for a date parameter is stored as null, not refused like other text that is no
  // date.
  db_.Execute("update ywdj set ywrq=:d where djbh='c'", {{"d", ""}});
  EXPECT_TRUE(VarIsNull(Value("select ywrq from ywdj where djbh='c'")));
}

TEST_F(SqliteFile, BooleansAreOneAndZero) {
  // The parameter occurs only in the second statement. Execute shares one set among all its
  // statements, so a name missing from one of them is no error here, unlike in Bind.
  db_.Execute("insert into ywdj(djbh,sfjz) values('a',true); insert into ywdj(djbh,sfjz) values('b',:p)",
              {{"p", false}});
  EXPECT_EQ(Value("select djbh from ywdj where sfjz=true").AsString(), "a");
  EXPECT_EQ(Value("select djbh from ywdj where sfjz=false").AsString(), "b");
  EXPECT_EQ(Value("select djbh from ywdj where sfjz<>0").AsString(), "a");
  // The stored number comes back as a boolean because the column is declared BOOLEAN.
  const Variant flag = Value("select sfjz from ywdj where djbh='a'");
  EXPECT_EQ(flag.Type(), varBoolean);
  EXPECT_TRUE(flag.AsBoolean());
  db_.Execute("update ywdj set sfjz=:p where djbh='b'", {{"p", true}});
  EXPECT_EQ(Value("select count(*) from ywdj where sfjz=true").AsInteger(), 2);
}

TEST_F(SqliteFile, TextComparesAsTheSchemaDeclares) {
  db_.Execute("insert into ywdj(djbh,djlx) values('RK1','I')");
  // Double quotes mark a string here, as in Jet. Both matches differ in case from the stored row
  // and succeed through the NOCASE columns.
  EXPECT_EQ(Value("select djbh from ywdj where djlx=\"i\" and djbh=:p", {{"p", "rk1"}}).AsString(), "RK1");
}

TEST_F(SqliteFile, ColumnsTellTheirOrigin) {
  db_.Execute("insert into ywdj(djbh,yfzk) values('b',2); insert into ywdj(djbh,yfzk) values('a',1)");
  // The final argument asks for the row id as well, which lets a row be traced back to its table.
  SqliteStatement all(db_, "select djbh, yfzk*2 as twice from ywdj order by 1", true);
  EXPECT_EQ(all.ColumnCount(), 2);  // the rowid column stays hidden
  EXPECT_EQ(all.SourceTable(), "ywdj");
  EXPECT_TRUE(all.HasRowId());
  EXPECT_EQ(all.ColumnTableName(0), "ywdj");
  EXPECT_EQ(all.ColumnOriginName(0), "djbh");
  // A computed column has no source table, though it can still be found by its alias, in any case.
  EXPECT_EQ(all.ColumnTableName(1), "");
  EXPECT_EQ(all.ColumnIndex("TWICE"), 1);
  ASSERT_TRUE(all.Step());
  EXPECT_EQ(all.ColumnValue(0).AsString(), "a");  // "order by 1" still means djbh
  // Row a was inserted second, so its row id is 2 although the sorting puts it first.
  EXPECT_EQ(all.RowId(), 2);

  // With two tables no single row id identifies a result row, so neither a source table nor a row
  // id is reported. The same holds below for row ids of sums, groups and distinct rows.
  SqliteStatement join(db_, "select djbh, mc from ywdj, zd_gys", true);
  EXPECT_EQ(join.SourceTable(), "");
  EXPECT_FALSE(join.HasRowId());
  SqliteStatement sum(db_, "select IIF(ISNULL(sum(yfzk)),0,sum(yfzk)) as tmp1 from ywdj", true);
  EXPECT_FALSE(sum.HasRowId());
  ASSERT_TRUE(sum.Step());
  // The two yfzk values inserted above, 2 and 1.
  EXPECT_DOUBLE_EQ(sum.ColumnValue(0).AsDouble(), 3);
  SqliteStatement grouped(db_, "select djlx, count(*) from ywdj group by djlx", true);
  EXPECT_FALSE(grouped.HasRowId());
  // A row id added to a distinct query would make every row different, so the column must not be
  // added at all; the count stays 1.
  SqliteStatement distinct(db_, "select distinct djlx from ywdj", true);
  EXPECT_FALSE(distinct.HasRowId());
  EXPECT_EQ(distinct.ColumnCount(), 1);
}

TEST_F(SqliteFile, BlobsRoundTrip) {
  db_.Execute("create table pic (p BLOB)");
  // The length is given because the data contains a zero byte, at which a plain C string would
  // end.
  const QByteArray bytes("\xFF\xD8\x00\x01jpeg", 8);
  SqliteStatement insert(db_, "insert into pic values(:p)");
  insert.BindBlob("p", bytes);
  insert.Execute();
  SqliteStatement read(db_, "select p from pic");
  ASSERT_TRUE(read.Step());
  EXPECT_EQ(read.ColumnBlob(0), bytes);
  const Variant v = read.ColumnValue(0);
  ASSERT_TRUE(VarIsArray(v));
  ASSERT_EQ(v.AsArray().size(), 8u);
  // Bytes come back unsigned: 0xFF reads as 255, not as -1.
  EXPECT_EQ(v[0].AsInteger(), 0xFF);
}

// --- Registered functions ---

class SqliteFunctions : public ::testing::Test {
protected:
  // No file, password or schema is needed, as most of these queries only compute an expression.
  void SetUp() override { db_.OpenInMemory(); }
  Variant Value(const QString& sql) {
    SqliteStatement st(db_, sql);
    return st.Step() ? st.ColumnValue(0) : Variant();
  }
  SqliteDatabase db_;
};

TEST_F(SqliteFunctions, TextFunctionsCountCharacters) {
  struct Case {
    const char* sql;
    const char* expected;
  };
  // Positions start at 1, so mid('abcdef',2,3) is "bcd". Lengths count characters and not bytes:
  // '汉字ab' has 4, though it takes 8 bytes in UTF-8. A start or length past the end gives what
  // there is, possibly nothing. upper may lengthen its text, as ß becomes SS.
  const Case cases[] = {
      {"select left('abcdef',2)", "ab"},       {"select right('abcdef',2)", "ef"},
      {"select left('汉字ab',1)", "汉"},        {"select right('ab',5)", "ab"},
      {"select mid('abcdef',2,3)", "bcd"},     {"select mid('abcdef',3)", "cdef"},
      {"select mid('abc',9,2)", ""},           {"select len('汉字ab')", "4"},
      {"select ucase('abc')", "ABC"},          {"select lcase('ABC')", "abc"},
      {"select trim('  x  ')", "x"},           {"select left(mid('abcdef',2,4),2)", "bc"},
      {"select iif(isnull(null),'y','n')", "y"}, {"select iif(isnull(0),'y','n')", "n"},
      {"select \"a\" & 'b' & 1", "ab1"},
      // upper() gives the case-blind form of any text, not of ASCII alone.
      {"select upper('abc_1')", "ABC_1"},    {"select upper('éÄσς ﬁ')", "ÉÄΣΣ FI"},
      {"select upper('Straße STRAẞE')", "STRASSE STRASSE"}, {"select upper('ａ钢笔')", "Ａ钢笔"},
      {"select upper('钢笔、abc')", "钢笔、ABC"}, {"select upper(12)", "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(QString::fromUtf8(c.sql)).AsString(), QString::fromUtf8(c.expected)) << c.sql;
  // A null argument gives null and not an empty string or zero.
  EXPECT_TRUE(VarIsNull(Value("select left(null,2)")));
  EXPECT_TRUE(VarIsNull(Value("select len(null)")));
  EXPECT_TRUE(VarIsNull(Value("select upper(null)")));
  // A start of 0 is refused, while a start past the end, as in the cases above, is not: positions
  // below 1 have no meaning.
  EXPECT_TRUE(ErrorOf([&] { Value("select mid('abc',0,1)"); }).startsWith("Invalid argument 0 to mid()"));
  EXPECT_TRUE(ErrorOf([&] { Value("select left('abc',-1)"); }).startsWith("Invalid argument -1 to left()"));
}

TEST_F(SqliteFunctions, DateFunctionsReadTheClock) {
  const TDateTime moment = EncodeDateTime(2024, 3, 15, 10, 30, 0, 0);
  // Fixes the clock for the rest of the test, so that the values can be compared exactly with
  // moment.
  ScopedClock clock(moment);
  EXPECT_DOUBLE_EQ(Value("select now()").AsDouble(), moment);
  // Jet allows now without parentheses; it must not be read as a column name.
  EXPECT_DOUBLE_EQ(Value("select now").AsDouble(), moment);
  EXPECT_DOUBLE_EQ(Value("select date()").AsDouble(), EncodeDate(2024, 3, 15));
  EXPECT_EQ(Value("select month(date())").AsInteger(), 3);
  EXPECT_EQ(Value("select year(now)").AsInteger(), 2024);
  // #...# is Jet's date literal. The next line passes a date as plain text, which the function has
  // to convert itself.
  EXPECT_EQ(Value("select day(#2024-02-29#)").AsInteger(), 29);
  EXPECT_EQ(Value("select month('2024-07-04')").AsInteger(), 7);
  EXPECT_EQ(Value("select date('2024-01-02')").AsString(), "2024-01-02");  // SQLite's own with an argument
  EXPECT_TRUE(VarIsNull(Value("select month(null)")));
  EXPECT_TRUE(ErrorOf([&] { Value("select month('soon')"); }).startsWith("Data type mismatch in month()"));

  db_.Execute("create table sys_log (yh_dlsj DATETIME)");
  // Date values count days, so the two rows lie one day before and one day after the fixed clock.
  db_.Execute("insert into sys_log values(:a); insert into sys_log values(:b)",
              {{"a", Variant::FromDate(moment - 1)}, {"b", Variant::FromDate(moment + 1)}});
  // Only the earlier row is below now, so one row is deleted.
  EXPECT_EQ(db_.Execute("delete * from sys_log where yh_dlsj<now"), 1);
}

// --- The connection component ---

TEST(SqliteConnectionString, ParsesKeysAndQuotedValues) {
  // A semicolon inside quotes does not split the string, and the apostrophe in o'brien does not
  // end the single-quoted value.
  const auto pairs = ParseConnectionString(
      "Provider=Local;Persist Security Info=false;Jet OLEDB:Database Password=\"tavilore\";"
      "Data Source='/home/o'brien/a;b.qvd'");
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[2].second, "tavilore");
  EXPECT_EQ(pairs[3].first, "Data Source");
  EXPECT_EQ(pairs[3].second, "/home/o'brien/a;b.qvd");

  const auto excel = ParseConnectionString(
      "Data Source= /x.xls ;Extended Properties=\"Excel 8.0;HDR=Yes;IMEX=1\";Persist Security Info=False");
  ASSERT_EQ(excel.size(), 3u);
  // An unquoted value loses the spaces around it.
  EXPECT_EQ(excel[0].second, "/x.xls");
  EXPECT_EQ(excel[1].second, "Excel 8.0;HDR=Yes;IMEX=1");
  EXPECT_EQ(excel[2].second, "False");
}

TEST_F(SqliteFile, ConnectionOpensFromItsString) {
  // Closes the fixture's connection, so the component is the only one using the file.
  db_.Close();
  QStringList events;
  TADOConnection con;
  con.SetLoginPrompt(false);
  // Each handler adds to one list, whose order is compared at the end. The first also checks that
  // the sender is the connection itself.
  con.BeforeConnect = [&](TObject* s) { events << (s == &con ? "before connect" : "?"); };
  con.AfterConnect = [&](TObject*) { events << "after connect"; };
  con.BeforeDisconnect = [&](TObject*) { events << "before disconnect"; };
  con.AfterDisconnect = [&](TObject*) { events << "after disconnect"; };

  con.SetConnectionString("Provider=Local;Persist Security Info=false;"
                          "Jet OLEDB:Database Password=\"wrong\";Data Source='" + path_ + "'");
  // The failed attempt fires "before connect" but no "after connect", which is why the final list
  // starts with "before connect" twice.
  EXPECT_EQ(ErrorOf([&] { con.Open(); }), "Not a valid password.");
  EXPECT_FALSE(con.Connected());

  // Keys are matched without regard to case, and values may stand without quotes.
  con.SetConnectionString("provider=Local;jet oledb:database password=tavilore;data source=" + path_);
  con.SetConnected(true);
  EXPECT_TRUE(con.Connected());
  // The connection string is fixed while the connection is open; it has to be closed before a new
  // one can be set.
  EXPECT_TRUE(ErrorOf([&] { con.SetConnectionString("Data Source=x"); }).startsWith("Operation is not allowed"));

  TStringList names;
  // The list is replaced and not added to: three names remain, and the stale one is gone.
  names.Add("stale");
  con.GetTableNames(&names);
  EXPECT_EQ(names.Count(), 3);
  EXPECT_EQ(names[0], "sys_log");

  EXPECT_EQ(con.BeginTrans(), 1);
  EXPECT_TRUE(con.InTransaction());
  EXPECT_EQ(con.Execute("insert into zd_gys(mc) values(:p)", {{"p", "A"}}), 1);
  con.RollbackTrans();
  // Nothing is left to delete, which shows that the insert was rolled back.
  EXPECT_EQ(con.Execute("delete * from zd_gys"), 0);

  con.Close();
  EXPECT_FALSE(con.InTransaction());
  EXPECT_EQ(ErrorOf([&] { con.Execute("select 1"); }), "The connection is not open");
  EXPECT_EQ(events, QStringList({"before connect", "before connect", "after connect", "before disconnect",
                                 "after disconnect"}));
}

TEST_F(SqliteFile, ConnectionClosesItsDataSets) {
  db_.Close();
  TADOConnection con;
  con.SetConnectionString("Data Source=" + path_ + ";Jet OLEDB:Database Password=" + kPassword);
  con.Open();
  auto kept = std::make_unique<TDataSet>();
  auto dropped = std::make_unique<TDataSet>();
  // Each data set gets a field of its own and is opened without a query, so the test needs only
  // the registration to tie it to the connection.
  for (TDataSet* ds : {kept.get(), dropped.get()}) {
    ds->FieldDefs()->Add("mc", ftString, 20);
    ds->Open();
    con.RegisterDataSet(ds);
  }
  con.RegisterDataSet(kept.get());  // once only
  EXPECT_EQ(con.DataSetCount(), 2);
  // Destroying a data set takes it off the connection's list, so the connection never holds a
  // pointer to one that is gone.
  dropped.reset();
  ASSERT_EQ(con.DataSetCount(), 1);
  EXPECT_EQ(con.DataSets(0), kept.get());
  con.Close();
  // Closing the connection closes the data sets registered with it, but does not destroy them:
  // kept still belongs to the test.
  EXPECT_FALSE(kept->Active());
  con.UnregisterDataSet(kept.get());
  EXPECT_EQ(con.DataSetCount(), 0);
}

}  // namespace
