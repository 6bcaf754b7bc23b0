// Saving a 200-line stock-in document through the application's save path
// (SaveDocument: checks, lines copied, stock on hand moved, header written,
// one transaction) against the bare SQLite statements the save needs (the
// same insert, select, updates and header insert in one transaction, each
// prepared once), on the same file in the same run. Lines are staged before
// each timed save and emptied after it, as the window empties them for its
// next document, so that the staging table stays as small as in use. Prints both medians and their ratio, first with the
// connection's durable commits (fsyncs dominate), then with synchronous off
// (the work of the statements alone). Target: within 3x.
#include "app/connection/connection_settings.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/stock/document_save.h"
#include "app/stock/staged_lines.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/date_time.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLines = 200;
constexpr int kRuns = 21;
const TDateTime kDay = EncodeDate(2026, 12, 12);

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void AddGoods() {
  dm->gdzccon->BeginTrans();
  for (int i = 0; i < kLines; ++i)
    dm->gdzccon->Execute(QStringLiteral("insert into hpzl(hpgg, xkcl) values('货品%1', 0)").arg(i));
  dm->gdzccon->CommitTrans();
}

void StageDocument(const QString& number) {
  for (int i = 0; i < kLines; ++i)
    StageLine(TDocumentKind::StockIn, {number, i + 1, QStringLiteral("文具"), QStringLiteral("货品%1").arg(i),
                                       QStringLiteral("个"), 3, 2, 6, kDay});
}

double TimeSavePath(const QString& number) {
  const TDocumentHeader header{.kind = TDocumentKind::StockIn, .djbh = number, .ywrq = kDay,
                               .zdry = QStringLiteral("admin"), .gycs = QStringLiteral("华北文具"),
                               .yfzk = kLines * 6, .sfzk = kLines * 6};
  QElapsedTimer timer;
  timer.start();
  const TStockMessage answer = SaveDocument(header);
  const double ms = timer.nsecsElapsed() / 1e6;
  if (answer != TStockMessage::DocumentSaved) std::fprintf(stderr, "save path failed: %s\n", qPrintable(number));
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
                     "values(?1,'i',?2,'admin','华北文具',?3,?3,1,'')");
  }
  ~BareSave() {
    for (sqlite3_stmt* statement : {copy_, lines_, update_, header_}) sqlite3_finalize(statement);
  }

  double Time(const QString& number) {
    const QByteArray key = number.toUtf8();
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr);
    Run(copy_, key);
    sqlite3_bind_text(lines_, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> moves;
    while (sqlite3_step(lines_) == SQLITE_ROW)
      moves.emplace_back(sqlite3_column_int64(lines_, 0), sqlite3_column_int64(lines_, 1));
    sqlite3_reset(lines_);
    for (const auto& [hpid, quantity] : moves) {
      sqlite3_bind_int64(update_, 1, quantity);
      sqlite3_bind_int64(update_, 2, hpid);
      sqlite3_step(update_);
      sqlite3_reset(update_);
    }
    sqlite3_bind_text(header_, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_double(header_, 2, kDay);
    sqlite3_bind_double(header_, 3, kLines * 6);
    sqlite3_step(header_);
    sqlite3_reset(header_);
    const bool committed = sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!committed || moves.size() != kLines) std::fprintf(stderr, "bare save failed: %s\n", qPrintable(number));
    return ms;
  }

private:
  void Prepare(sqlite3_stmt*& statement, const char* sql) { sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr); }
  void Run(sqlite3_stmt* statement, const QByteArray& key) {
    sqlite3_bind_text(statement, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_step(statement);
    sqlite3_reset(statement);
  }

  sqlite3* db_;
  sqlite3_stmt* copy_ = nullptr;
  sqlite3_stmt* lines_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* header_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("gdzc.qvd"));
  CreateApplicationDatabase(path);
  Tdm module(nullptr);
  module.gdzccon->SetConnectionString(ConnectionStringFor(path));
  module.gdzccon->Open();
  dm = &module;
  AddGoods();

  sqlite3* handle = module.gdzccon->Database().Handle();
  BareSave bare(handle);
  int document = 0;
  for (const char* mode : {"full", "off"}) {
    sqlite3_exec(handle, QByteArray("pragma synchronous=").append(mode).constData(), nullptr, nullptr, nullptr);
    std::vector<double> savePath, bareSave;
    for (int run = 0; run < kRuns; ++run) {
      const QString viaPath = QStringLiteral("RK20261212%1").arg(++document, 3, 10, QChar(u'0'));
      const QString viaBare = QStringLiteral("RK20261212%1").arg(++document, 3, 10, QChar(u'0'));
      StageDocument(viaPath);
      savePath.push_back(TimeSavePath(viaPath));
      DeleteStagedLines(TDocumentKind::StockIn, viaPath);
      StageDocument(viaBare);
      bareSave.push_back(bare.Time(viaBare));
      DeleteStagedLines(TDocumentKind::StockIn, viaBare);
    }
    const double pathMs = Median(savePath), bareMs = Median(bareSave);
    std::printf("%d-line stock-in document, median of %d saves, synchronous=%s\n", kLines, kRuns, mode);
    std::printf("  bare prepared statements: %8.2f ms\n", bareMs);
    std::printf("  application save path:    %8.2f ms\n", pathMs);
    std::printf("  ratio: %.2fx (target: within 3x)\n", pathMs / bareMs);
  }
  return 0;
}
