// The reader programs a target starts for hostile files (the .xls and
// metafile readers) carry the sanitizers too, but their caller takes any
// failed exit for a damaged file, so a report of theirs would pass unseen.
// Their reports go to files of the run's own instead, and one found after an
// input is a fault of the target: it is printed and the target crashes.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <cstdlib>

class TChildSanitizerReports {
public:
  // Children started from now on write there (the sanitizers read their
  // options as they start; this process keeps its own), and nothing else:
  // the leak checker's list of the suppressions it used is no report.
  TChildSanitizerReports() {
    const QByteArray options =
        ":print_suppressions=0:log_path=" + QFile::encodeName(folder_.filePath(QStringLiteral("child")));
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) qputenv(name, qgetenv(name) + options);
  }

  void CrashOnAnyReport() const {
    const QStringList reports = QDir(folder_.path()).entryList(QDir::Files);
    if (reports.isEmpty()) return;
    for (const QString& name : reports) {
      QFile report(folder_.filePath(name));
      if (report.open(QIODevice::ReadOnly)) std::fputs(report.readAll().constData(), stderr);
    }
    std::fputs("a reader program the input reached reported the fault above\n", stderr);
    std::abort();
  }

private:
  QTemporaryDir folder_;
};
