// The crash-safety stress run: a child process saving stock documents is
// killed 1,000 times (or the number given) at random moments; after each
// kill the database must pass SQLite's integrity check, hold no document
// without all its lines nor lines without their document, and keep every
// goods item's stock on hand equal to its opening stock plus its stock-in
// lines minus its stock-out lines. Prints the first problem and stops.
#include "crash_check.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("gdzc.qvd"));
  PrepareCrashDatabase(path);
  std::mt19937 generator(std::random_device{}());
  std::uniform_int_distribution<int> delay(1000, 300000);  // microseconds
  for (int kill = 0; kill < kills; ++kill) {
    if (!SaveAndKill(path, kill % 3000, generator(), 0, delay(generator))) {
      std::fprintf(stderr, "kill %d: the child ended by itself\n", kill);
      return 1;
    }
    const QString problems = StockIntegrityProblems(path);
    if (!problems.isEmpty()) {
      std::fprintf(stderr, "kill %d: %s\n", kill, qPrintable(problems));
      return 1;
    }
  }
  const int saved = SavedDocumentCount(path);
  if (saved == 0) {
    std::fprintf(stderr, "no document was saved: the kills tested nothing\n");
    return 1;
  }
  std::printf("%d kills, %d documents saved, database whole after every kill\n", kills, saved);
  return 0;
}
