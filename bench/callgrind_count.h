// Instructions counted by callgrind, which a busy machine does not change: a
// benchmark runs one case of itself under valgrind and reads what one of its
// functions cost, with the calls to fsync made within it.
#pragma once

#include "bench_support.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

struct TCallgrindCount {
  qint64 instructions = 0;
  qint64 syncs = 0;
};

// The instructions of the collected function in callgrind's output (its
// names uncompressed), and the calls to fsync within it.
inline TCallgrindCount ReadCallgrindOutput(const QString& path) {
  QFile file(path);
  CheckWork(file.open(QIODevice::ReadOnly), QStringLiteral("no callgrind output at %1").arg(path));
  TCallgrindCount count;
  QByteArray callee;
  bool summed = false;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (line.startsWith("cfn=")) callee = line.mid(4);
    else if (line.startsWith("calls=") && (callee == "fsync" || callee.endsWith("_fsync")))
      count.syncs += line.mid(6).split(' ').value(0).toLongLong();
    else if (line.startsWith("summary:") || line.startsWith("totals:")) {
      count.instructions = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
      summed = true;
    }
  }
  CheckWork(summed && count.instructions > 0, QStringLiteral("no instruction count in %1").arg(path));
  return count;
}

// Runs this program with caseArguments under callgrind, its output at
// output, counting only the function `collected` (kept out of line, so that
// its name stays for --toggle-collect). A case that fails fails the count.
inline TCallgrindCount CountUnderCallgrind(const QStringList& caseArguments, const QString& output,
                                           const char* collected) {
  const QStringList arguments = QStringList{QStringLiteral("--tool=callgrind"),
                                            QStringLiteral("--callgrind-out-file=") + output,
                                            QStringLiteral("--toggle-collect=*%1*").arg(QLatin1String(collected)),
                                            QStringLiteral("--compress-strings=no"),
                                            QStringLiteral("--compress-pos=no"),
                                            QCoreApplication::applicationFilePath()} +
                                caseArguments;
  QProcess valgrind;
  valgrind.start(QStringLiteral("valgrind"), arguments);
  CheckWork(valgrind.waitForStarted(), QStringLiteral("valgrind, which counts the instructions, did not start"));
  const bool ended = valgrind.waitForFinished(20 * 60 * 1000) && valgrind.exitStatus() == QProcess::NormalExit &&
                     valgrind.exitCode() == 0;
  CheckWork(ended, QStringLiteral("the case %1 under valgrind failed: %2")
                       .arg(caseArguments.join(u' '), QString::fromLocal8Bit(valgrind.readAllStandardError().right(2000))));
  return ReadCallgrindOutput(output);
}
