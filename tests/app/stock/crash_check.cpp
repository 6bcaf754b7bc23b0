/*
 * Forks child processes that save randomly composed stock documents, kills them in mid-work and
 * then questions the database with plain SQL for traces of half a document. The child reports each
 * save as one byte through a pipe, and the parent counts those bytes to choose the moment of the
 * kill. The checks lean on two things the writing side puts down: each header's bz holds the
 * number of its lines, and each goods row starts at the same opening stock. The database therefore
 * has to be prepared here before a child saves to it or its contents are checked.
 */
#include "crash_check.h"

#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/stock/document_numbers.h"
#include "app/stock/document_save.h"
#include "app/stock/staged_lines.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QStringList>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kGoods = 40;
// Written into the goods rows and read again by the stock check, which recomputes the stock from
// it; both have to use the same figure.
constexpr int kOpeningStock = 1000;
// Must not exceed kGoods, because a document takes its lines from the front of the shuffled goods
// list, one item to a line.
constexpr int kMaxLines = 12;

// The first column of each row of a plain SQLite statement, as text.
QStringList Column(SqliteDatabase& database, const QString& sql) {
  sqlite3_stmt* statement = nullptr;
  QStringList values;
  // A statement that cannot be prepared comes back as a value of its own, so callers that take an
  // empty list for "no problem" report it instead of passing over it.
  if (sqlite3_prepare_v2(database.Handle(), sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
    return {QStringLiteral("cannot run: ") + sql};
  while (sqlite3_step(statement) == SQLITE_ROW)
    values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  sqlite3_finalize(statement);
  return values;
}

// Saves count stock documents numbered from the given day, or saves until
// killed when count is negative; writes a byte to reportFd (unless -1) after
// each document saved.
void SaveDocuments(const QString& path, int day, unsigned seed, int count, int reportFd) {
  auto* module = new Tdm(nullptr);  // lives until the kill or the exit
  module->gdzccon->SetConnectionString(ConnectionStringFor(path));
  module->gdzccon->Open();
  dm = module;
  // The seed fixes the kinds, goods and quantities drawn, so a run can be repeated except for the
  // moment of its kill.
  std::mt19937 generator(seed);
  std::vector<qint64> goods(kGoods);
  // The goods are expected under the ids 1 to 40, one for each row the preparation inserts.
  for (int i = 0; i < kGoods; ++i) goods[i] = i + 1;
  TDateTime date = EncodeDate(2026, 1, 1) + day;
  // With count -1 the test stays true: saved starts at 0 and counts up, and when the retry below
  // takes it down to -1, the loop's own increment brings it back to 0 before the comparison.
  for (int saved = 0; saved != count; ++saved) {
    const TDocumentKind kind = generator() % 2 ? TDocumentKind::StockIn : TDocumentKind::StockOut;
    const std::optional<QString> number = NextDocumentNumber(kind, date);
    if (!number) {
      date += 1;  // the day's numbers are used up
      --saved;
      continue;
    }
    // Shuffling and then taking the first few gives a document distinct goods; drawing an id for
    // each line could repeat one.
    std::shuffle(goods.begin(), goods.end(), generator);
    const int lines = 1 + static_cast<int>(generator() % kMaxLines);
    for (int i = 0; i < lines; ++i) {
      const double quantity = 1 + static_cast<double>(generator() % 9);
      // The price is 1, so the amount equals the quantity.
      StageLine(kind, {*number, goods[i], QStringLiteral("文具"), QStringLiteral("货品"), QStringLiteral("个"), quantity,
                       1, quantity, date});
    }
    // The line count travels in bz, in the same row as the header, which lets the check see later
    // whether lines are lacking.
    const TDocumentHeader header{.kind = kind, .djbh = *number, .ywrq = date, .zdry = QStringLiteral("admin"),
                                 .gycs = QStringLiteral("供应商"), .lyry = QStringLiteral("张三"),
                                 .bz = QString::number(lines)};
    SaveDocument(header);
    // The byte goes out before the staged lines are cleared, so a kill soon after it can also fall
    // into the clearing.
    if (reportFd >= 0 && write(reportFd, "s", 1) != 1) return;
    DeleteStagedLines(kind, *number);
  }
}

// A child process saving documents; it exits with 0 once count documents are
// saved, with 3 when saving fails.
pid_t StartSaver(const QString& path, int day, unsigned seed, int count, int reportFd = -1) {
  const pid_t child = fork();
  if (child == 0) {
    // An exception must not leave this block: the child is a copy of the caller and would unwind
    // into the caller's code.
    try {
      SaveDocuments(path, day, seed, count, reportFd);
    } catch (...) {
      _exit(3);
    }
    // _exit skips the exit handlers and static destructors, which the child has inherited from the
    // parent and which are the parent's to run.
    _exit(0);
  }
  return child;
}

}  // namespace

void PrepareCrashDatabase(const QString& path) {
  CreateApplicationDatabase(path);
  SqliteDatabase database;
  database.Open(path, DatabasePassword());
  // One transaction spares a commit for each of the 42 inserts.
  database.BeginTrans();
  for (int i = 0; i < kGoods; ++i)
    database.Execute(QStringLiteral("insert into hpzl(hpgg, xkcl) values('货品%1', %2)").arg(i).arg(kOpeningStock));
  // The parties the documents name.
  database.Execute(QStringLiteral("insert into zd_gys(mc) values('供应商')"));
  database.Execute(QStringLiteral("insert into zd_zg(zg_no,zg_xm,bm_mc) values('A1','张三','办公室')"));
  database.CommitTrans();
}

int MicrosecondsToSave(const QString& path, int day, int documents) {
  QElapsedTimer timer;
  timer.start();
  int status = 0;
  waitpid(StartSaver(path, day, 0, documents), &status, 0);
  // An int holds about 35 minutes in microseconds.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? static_cast<int>(timer.nsecsElapsed() / 1000) : -1;
}

bool SaveAndKill(const QString& path, int day, unsigned seed, int savesBefore, int delayMicroseconds) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = StartSaver(path, day, seed, -1, report[1]);
  // The parent's copy of the write end has to go as well; while it is open, the read below would
  // wait forever on a child that has died.
  close(report[1]);
  // A child that ends closes its end of the pipe: the read then gets nothing.
  int told = 0;
  // With savesBefore 0 nothing is read and the delay counts from the start of the child, so the
  // kill can fall into its opening of the database.
  while (told < savesBefore) {
    char saved = 0;
    const ssize_t got = read(report[0], &saved, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1) break;
    ++told;
  }
  if (told == savesBefore) usleep(static_cast<useconds_t>(delayMicroseconds));
  // The child has not been waited for yet, so its id still belongs to it even if it has already
  // ended.
  kill(child, SIGKILL);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

QString StockIntegrityProblems(const QString& path) {
  SqliteDatabase database;
  try {
    // A file that no longer opens is a finding too and is answered as one.
    database.Open(path, DatabasePassword());
  } catch (const Exception& error) {
    return error.Message();
  }
  QStringList problems;
  const QStringList integrity = Column(database, QStringLiteral("pragma integrity_check"));
  if (integrity != QStringList{QStringLiteral("ok")}) problems << QStringLiteral("integrity: ") + integrity.join(u' ');
  const QStringList partial = Column(database, QStringLiteral(
      "select djbh from ywdj d where cast(d.bz as integer) <> (select count(*) from hpcrkdj l where l.djbh=d.djbh)"));
  if (!partial.isEmpty()) problems << QStringLiteral("headers without all their lines: ") + partial.join(u' ');
  const QStringList orphans =
      Column(database, QStringLiteral("select distinct djbh from hpcrkdj where djbh not in (select djbh from ywdj)"));
  if (!orphans.isEmpty()) problems << QStringLiteral("lines without header: ") + orphans.join(u' ');
  // Opening stock 1000 with 9 taken in and 4 given out must read 1005. The coalesce covers goods
  // that no line names: their sum is null, and a comparison with null would drop the row from the
  // findings.
  const QStringList drifted = Column(database, QStringLiteral(
      "select hpgg from hpzl g where g.xkcl <> %1 + coalesce((select sum(case when l.djlx='i' then l.sl else -l.sl end) "
      "from hpcrkdj l where l.hpid=g.hpid), 0)").arg(kOpeningStock));
  if (!drifted.isEmpty()) problems << QStringLiteral("stock out of step: ") + drifted.join(u' ');
  return problems.join(QStringLiteral("; "));
}

int SavedDocumentCount(const QString& path) {
  SqliteDatabase database;
  database.Open(path, DatabasePassword());
  return Column(database, QStringLiteral("select count(*) from ywdj")).value(0).toInt();
}
