// The write road's cost: 100 saves of a report template (a page of 40
// framed texts) into an empty folder, and into a folder of 2,000 other
// reports, counted in instructions by callgrind, which a busy machine does
// not change: the program runs itself under valgrind for each case. The
// syncs to the disk are counted in the same runs: those of the template
// saves, which write the temporary file through the road, and those of 100
// saves whose temporary file a library writes by its name.
// Targets: the crowded folder within 1.02x of the empty one; two syncs a
// save (the file, then its folder for the rename) on either road.
//
// `file_save_bench templates|by-name <folder> [crowd]` is one measured run
// alone.
#include "bench_support.h"
#include "callgrind_count.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/string_list.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/memo_view.h"
#include "report/objects/view.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

constexpr int kSaves = 100;
constexpr int kCrowd = 2000;
constexpr int kMemos = 40;
constexpr double kTargetRatio = 1.02;
constexpr double kTargetSyncs = 2.0;

void FillTemplate(TbrReport& report) {
  TbrPage& page = *report.Pages().GetPage(report.Pages().Add());
  for (int i = 0; i < kMemos; ++i) {
    auto* memo = static_cast<TbrMemoView*>(page.Add(CreateObjectOfType(brtype::Memo, QString())));
    memo->SetBounds(40 + (i % 4) * 160, 40 + (i / 4) * 30, 150, 24);
    memo->FrameTyp = frLeft | frTop | frRight | frBottom;
    memo->Memo->SetText(QStringLiteral("[hpzl.\"hpgg%1\"] 入库数量").arg(i));
    memo->CreateUniqueName();
  }
}

// The measured work, each in a function of its own for callgrind to count.
// Not inlined, so that its name stays for --toggle-collect.
[[gnu::noinline]] void SaveTemplates(TbrReport& report, const QString& target) {
  for (int i = 0; i < kSaves; ++i) report.SaveToFile(target);
}

[[gnu::noinline]] void SaveByName(const QString& target, const QByteArray& contents) {
  for (int i = 0; i < kSaves; ++i) {
    TFileReplacement file(target);
    QFile byName(file.TemporaryPath());
    CheckWork(byName.open(QIODevice::WriteOnly | QIODevice::Truncate) && byName.write(contents) == contents.size(),
              QStringLiteral("writing %1 by its name").arg(file.TemporaryPath()));
    byName.close();
    file.Commit();
  }
}

// The saves of one run: the templates, or a library's by name; beside
// kCrowd other reports when crowded.
int RunSaves(const QByteArray& road, const QString& folder, bool crowded) {
  if (crowded)
    for (int i = 0; i < kCrowd; ++i) {
      QFile other(folder + QStringLiteral("/入库单%1.brf").arg(i, 4, 10, QLatin1Char('0')));
      CheckWork(other.open(QIODevice::WriteOnly) && other.write("report") == 6,
                QStringLiteral("making %1").arg(other.fileName()));
    }
  const QString target = folder + QStringLiteral("/入库单.brf");
  if (road == "templates") {
    TbrReport report;
    FillTemplate(report);
    SaveTemplates(report, target);
  } else {
    SaveByName(target, QByteArray(16 * 1024, 'x'));
  }
  const QStringList left = QDir(folder).entryList(QDir::Files);
  CheckWork(left.size() == (crowded ? kCrowd : 0) + 1, QStringLiteral("%1 files left in the folder").arg(left.size()));
  return 0;
}

// Runs the saves of `road` under callgrind, counting only the function
// `collected`, which makes them.
TCallgrindCount CountSaves(const QString& work, const char* road, bool crowded, const char* collected) {
  const QString folder = work + u'/' + QLatin1String(road) + (crowded ? QStringLiteral("-crowded") : QString());
  CheckWork(QDir().mkpath(folder), QStringLiteral("making %1").arg(folder));
  QStringList arguments = {QLatin1String(road), folder};
  if (crowded) arguments << QStringLiteral("crowd");
  return CountUnderCallgrind(arguments, folder + QStringLiteral(".callgrind"), collected);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && (QByteArray(argv[1]) == "templates" || QByteArray(argv[1]) == "by-name")) {
    UseOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    return RunSaves(argv[1], QString::fromLocal8Bit(argv[2]), argc > 3 && QByteArray(argv[3]) == "crowd");
  }
  QCoreApplication application(argc, argv);
  QTemporaryDir work;
  CheckWork(work.isValid(), QStringLiteral("no temporary folder"));
  const TCallgrindCount empty = CountSaves(work.path(), "templates", false, "SaveTemplates");
  const TCallgrindCount crowded = CountSaves(work.path(), "templates", true, "SaveTemplates");
  const TCallgrindCount byName = CountSaves(work.path(), "by-name", false, "SaveByName");
  const double ratio = double(crowded.instructions) / double(empty.instructions);
  const double syncs = double(empty.syncs) / kSaves;
  const double syncsByName = double(byName.syncs) / kSaves;
  std::printf("%d template saves: empty folder %lld instructions, beside %d files %lld, ratio %.4f (target <= %.2f)\n",
              kSaves, empty.instructions, kCrowd, crowded.instructions, ratio, kTargetRatio);
  std::printf("syncs a save: %.2f through the road, %.2f by a library writing by name (target %.0f)\n", syncs,
              syncsByName, kTargetSyncs);
  return 0;
}
