// Instructions counted by valgrind's callgrind, which a busy machine does not
// change: running a program under it and reading what its output counted.
// Shared by the benchmarks and the tests that claim how work grows.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <optional>

struct TCallgrindCount {
  qint64 instructions = 0;
  qint64 syncs = 0;
};

// The instructions one callgrind output file counted (its names
// uncompressed), and the calls to fsync among them; none when it counted
// nothing.
inline std::optional<TCallgrindCount> ReadCallgrindCount(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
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
  if (!summed || count.instructions <= 0) return std::nullopt;
  return count;
}

// Runs program with arguments under callgrind with the options (where its
// output goes, what it collects) and the environment. Empty when it ran to
// a clean end, else what went wrong.
inline QString RunUnderCallgrind(const QStringList& options, const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& environment) {
  QProcess valgrind;
  valgrind.setProcessEnvironment(environment);
  valgrind.start(QStringLiteral("valgrind"),
                 QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--compress-strings=no"),
                             QStringLiteral("--compress-pos=no")} +
                     options + QStringList{program} + arguments);
  if (!valgrind.waitForStarted()) return QStringLiteral("valgrind, which counts the instructions, did not start");
  // Only a run that is stuck takes this long, however busy the machine.
  if (valgrind.waitForFinished(20 * 60 * 1000) && valgrind.exitStatus() == QProcess::NormalExit &&
      valgrind.exitCode() == 0)
    return QString();
  return QStringLiteral("the run under valgrind failed: ") + QString::fromLocal8Bit(valgrind.readAllStandardError().right(2000));
}
