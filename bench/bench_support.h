// Pieces the benchmark programs share: the goods table the grids show, the
// median of repetitions, the process's CPU time, the time of repaints, and
// Qt's offscreen platform where there is no display.
#pragma once

#include "platform/data/sqlite_connection.h"

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <time.h>
#include <vector>

// A benchmark whose work failed prints no figure: it names what failed and
// ends with status 1, so that a failure never reads as a speed.
[[noreturn]] inline void BenchFailed(const QString& what) {
  std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(what));
  std::exit(1);
}

inline void CheckWork(bool done, const QString& what) {
  if (!done) BenchFailed(what);
}

// A database file in a temporary folder, for as long as this lives, with a
// table hpzl of rows goods items.
class TGoodsDatabase {
public:
  explicit TGoodsDatabase(int rows) : path_(folder_.filePath(QStringLiteral("bench.db"))) {
    SqliteDatabase::CreateDatabase(path_, QString());
    SqliteDatabase db;
    db.Open(path_, QString());
    db.Execute(QStringLiteral("create table hpzl (hpid INTEGER PRIMARY KEY, hplbmc TEXT, hpgg TEXT, "
                              "jldw TEXT, xkcl REAL)"));
    db.BeginTrans();
    db.Execute(QStringLiteral(
                   "with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) "
                   "insert into hpzl select x, '文具类别' || (x % 7), '办公用品规格' || x, '个', x * 1.5 from n")
                   .arg(rows));
    db.CommitTrans();
  }
  const QString& Path() const { return path_; }

private:
  QTemporaryDir folder_;
  QString path_;
};

// Wall time of one run in milliseconds.
inline double Milliseconds(const std::function<void()>& run) {
  QElapsedTimer timer;
  timer.start();
  run();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// CPU time of the process in milliseconds: wall time swings with the
// machine's load.
inline double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time in milliseconds of so many full repaints of a control.
template <class Control>
double RepaintMs(Control* control, int repaints) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < repaints; ++i) control->Repaint();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

inline void UseOffscreenWithoutDisplay() {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}
