// Saving a 200-line stock-in document through the application's save path
// (SaveDocument: checks, lines copied, stock on hand moved, header written,
// one transaction) against the bare SQLite statements the save needs (the
// same insert, select, updates and header insert in one transaction, each
// prepared once), on the same file in the same run. Lines are staged before
// each timed save and emptied after it, as the window empties them for its
// next document, so that the staging table stays as small as in use. Prints both medians and their ratio, first with the
// connection's durable commits (fsyncs dominate), then with synchronous off
// (the work of the statements alone). Target: within 3x.
//
// The database holds what the documents name (supplier, operator, goods)
// among 5,000 suppliers (the save's name checks must not grow with them)
// before anything is timed, and every save is checked afterwards (its answer,
// its lines and header written, the stock moved): a save that did not do its
// work stops the program with a failure instead of a figure.
#include "bench_support.h"

#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/stock/document_save.h"
#include "app/stock/staged_lines.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLines = 200;
constexpr int kSuppliers = 5000;
constexpr int kRuns = 21;
constexpr int kQuantity = 3;
const TDateTime kDay = EncodeDate(2026, 12, 12);
const QString kSupplier = QStringLiteral("华北文具");
const QString kOperator = QStringLiteral("admin");  // the user a fresh database holds

// The suppliers and the goods the documents name; answers the goods' ids.
std::vector<qint64> AddNamedRecords() {
  dm->gdzccon->BeginTrans();
  for (int i = 1; i < kSuppliers; ++i)
    dm->gdzccon->Execute(QStringLiteral("insert into zd_gys(mc) values(:mc)"),
                         {{QStringLiteral("mc"), Variant(QStringLiteral("供应商%1").arg(i))}});
  dm->gdzccon->Execute(QStringLiteral("insert into zd_gys(mc) values(:mc)"),
                       {{QStringLiteral("mc"), Variant(kSupplier)}});
  for (int i = 0; i < kLines; ++i)
    dm->gdzccon->Execute(QStringLiteral("insert into hpzl(hpgg, xkcl) values(:hpgg, 0)"),
                         {{QStringLiteral("hpgg"), Variant(QStringLiteral("货品%1").arg(i))}});
  dm->gdzccon->CommitTrans();
  std::vector<qint64> goods;
  SqliteStatement ids(dm->gdzccon->Database(), QStringLiteral("select hpid from hpzl order by hpid"));
  while (ids.Step()) goods.push_back(ids.ColumnValue(0).AsInt64());
  CheckWork(goods.size() == kLines,
            QStringLiteral("the database holds %1 goods items, not %2").arg(goods.size()).arg(kLines));
  return goods;
}

void StageDocument(const QString& number, const std::vector<qint64>& goods) {
  for (int i = 0; i < kLines; ++i)
    StageLine(TDocumentKind::StockIn, {number, goods[i], QStringLiteral("文具"), QStringLiteral("货品%1").arg(i),
                                       QStringLiteral("个"), kQuantity, 2, kQuantity * 2, kDay});
}

qint64 Scalar(const QString& sql, const TSqlParams& params = {}) {
  SqliteStatement statement(dm->gdzccon->Database(), sql);
  statement.Bind(params);
  return statement.Step() ? statement.ColumnValue(0).AsInt64() : 0;
}

// What a saved document leaves: its lines and its header.
void CheckSaved(const QString& number, const char* road) {
  const TSqlParams params{{QStringLiteral("djbh"), Variant(number)}};
  const qint64 lines = Scalar(QStringLiteral("select count(*) from hpcrkdj where djlx='i' and djbh=:djbh"), params);
  const qint64 headers = Scalar(QStringLiteral("select count(*) from ywdj where djlx='i' and djbh=:djbh"), params);
  CheckWork(lines == kLines && headers == 1, QStringLiteral("%1 wrote %2 lines and %3 headers of %4")
                                                 .arg(QLatin1String(road)).arg(lines).arg(headers).arg(number));
}

double TimeSavePath(const QString& number) {
  const TDocumentHeader header{.kind = TDocumentKind::StockIn, .djbh = number, .ywrq = kDay, .zdry = kOperator,
                               .gycs = kSupplier, .yfzk = kLines * kQuantity * 2, .sfzk = kLines * kQuantity * 2};
  QElapsedTimer timer;
  timer.start();
  const TStockMessage answer = SaveDocument(header);
  const double ms = timer.nsecsElapsed() / 1e6;
  CheckWork(answer == TStockMessage::DocumentSaved,
            QStringLiteral("the save path refused %1: %2").arg(number, StockMessage(answer)));
  CheckSaved(number, "the save path");
  return ms;
}

// The statements of the save, prepared once on the same connection.
class BareSave {
public:
  explicit BareSave(sqlite3* db) : db_(db) {
    Prepare(copy_, "insert into hpcrkdj (djbh,djlx,hpid,hplbmc,hpgg,jldw,sl,dj,je,ywrq) "
                   "select * from hpcrkdj_tmp where djbh=?1 and djlx='i'");
    Prepare(lines_, "select hpid,sl from hpcrkdj where djlx='i' and djbh=?1");
    Prepare(update_, "update hpzl set xkcl=xkcl+?1 where hpid=?2");
    Prepare(header_, "insert into ywdj(djbh,djlx,ywrq,zdry,gycs,yfzk,sfzk,sfjz,bz) "
                     "values(?1,'i',?2,?4,?5,?3,?3,1,'')");
  }
  ~BareSave() {
    for (sqlite3_stmt* statement : {copy_, lines_, update_, header_}) sqlite3_finalize(statement);
  }
  BareSave(const BareSave&) = delete;
  BareSave& operator=(const BareSave&) = delete;

  double Time(const QString& number) {
    const QByteArray key = number.toUtf8();
    const QByteArray user = kOperator.toUtf8(), supplier = kSupplier.toUtf8();
    QElapsedTimer timer;
    timer.start();
    bool done = sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_bind_text(copy_, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
    done = Run(copy_) && done;
    sqlite3_bind_text(lines_, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> moves;
    int step;
    while ((step = sqlite3_step(lines_)) == SQLITE_ROW)
      moves.emplace_back(sqlite3_column_int64(lines_, 0), sqlite3_column_int64(lines_, 1));
    done = step == SQLITE_DONE && done;
    sqlite3_reset(lines_);
    for (const auto& [hpid, quantity] : moves) {
      sqlite3_bind_int64(update_, 1, quantity);
      sqlite3_bind_int64(update_, 2, hpid);
      done = Run(update_) && sqlite3_changes(db_) == 1 && done;
    }
    sqlite3_bind_text(header_, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_double(header_, 2, kDay);
    sqlite3_bind_double(header_, 3, kLines * kQuantity * 2);
    sqlite3_bind_text(header_, 4, user.constData(), static_cast<int>(user.size()), SQLITE_STATIC);
    sqlite3_bind_text(header_, 5, supplier.constData(), static_cast<int>(supplier.size()), SQLITE_STATIC);
    done = Run(header_) && done;
    done = sqlite3_exec(db_, done ? "commit" : "rollback", nullptr, nullptr, nullptr) == SQLITE_OK && done;
    const double ms = timer.nsecsElapsed() / 1e6;
    CheckWork(done && moves.size() == kLines,
              QStringLiteral("the bare save of %1 failed: %2").arg(number, QString::fromUtf8(sqlite3_errmsg(db_))));
    CheckSaved(number, "the bare save");
    return ms;
  }

private:
  void Prepare(sqlite3_stmt*& statement, const char* sql) {
    CheckWork(sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK,
              QStringLiteral("%1: %2").arg(QLatin1String(sql), QString::fromUtf8(sqlite3_errmsg(db_))));
  }
  static bool Run(sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
  }

  sqlite3* db_;
  sqlite3_stmt* copy_ = nullptr;
  sqlite3_stmt* lines_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* header_ = nullptr;
};

struct TModeFigures {
  const char* mode;
  double pathMs, bareMs;
};

std::vector<TModeFigures> Measure() {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("gdzc.qvd"));
  CreateApplicationDatabase(path);
  Tdm module(nullptr);
  module.gdzccon->SetConnectionString(ConnectionStringFor(path));
  module.gdzccon->Open();
  dm = &module;
  const std::vector<qint64> goods = AddNamedRecords();

  sqlite3* handle = module.gdzccon->Database().Handle();
  BareSave bare(handle);
  std::vector<TModeFigures> figures;
  int document = 0;
  for (const char* mode : {"full", "off"}) {
    sqlite3_exec(handle, QByteArray("pragma synchronous=").append(mode).constData(), nullptr, nullptr, nullptr);
    std::vector<double> savePath, bareSave;
    for (int run = 0; run < kRuns; ++run) {
      const QString viaPath = QStringLiteral("RK20261212%1").arg(++document, 3, 10, QChar(u'0'));
      const QString viaBare = QStringLiteral("RK20261212%1").arg(++document, 3, 10, QChar(u'0'));
      StageDocument(viaPath, goods);
      savePath.push_back(TimeSavePath(viaPath));
      DeleteStagedLines(TDocumentKind::StockIn, viaPath);
      StageDocument(viaBare, goods);
      bareSave.push_back(bare.Time(viaBare));
      DeleteStagedLines(TDocumentKind::StockIn, viaBare);
    }
    figures.push_back({mode, Median(savePath), Median(bareSave)});
  }
  // Every document moved each goods item's stock by its line.
  const qint64 moved = Scalar(QStringLiteral("select count(*) from hpzl where xkcl=:n"),
                              {{QStringLiteral("n"), Variant(document * kQuantity)}});
  CheckWork(moved == kLines, QStringLiteral("%1 of %2 goods items hold the stock of %3 documents")
                                 .arg(moved).arg(kLines).arg(document));
  dm = nullptr;
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  std::vector<TModeFigures> figures;
  try {
    figures = Measure();
  } catch (const Exception& e) {
    BenchFailed(e.Message());
  }
  for (const TModeFigures& f : figures) {
    std::printf("%d-line stock-in document, median of %d saves, synchronous=%s\n", kLines, kRuns, f.mode);
    std::printf("  bare prepared statements: %8.2f ms\n", f.bareMs);
    std::printf("  application save path:    %8.2f ms\n", f.pathMs);
    std::printf("  ratio: %.2fx (target: within 3x)\n", f.pathMs / f.bareMs);
  }
  return 0;
}
