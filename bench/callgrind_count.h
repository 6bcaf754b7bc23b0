// Instructions counted by callgrind, which a busy machine does not change: a
// benchmark runs one case of itself under valgrind and reads what one of its
// functions cost, with the calls to fsync made within it.
#pragma once

#include "bench_support.h"
#include "tests/support/callgrind.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The instructions of the collected function in callgrind's output, and the
// calls to fsync within it.
inline TCallgrindCount ReadCallgrindOutput(const QString& path) {
  const std::optional<TCallgrindCount> count = ReadCallgrindCount(path);
  CheckWork(count.has_value(), QStringLiteral("no instruction count in %1").arg(path));
  return *count;
}

// Runs this program with caseArguments under callgrind, its output at
// output, counting only the function `collected` (kept out of line, so that
// its name stays for --toggle-collect). A case that fails fails the count.
inline TCallgrindCount CountUnderCallgrind(const QStringList& caseArguments, const QString& output,
                                           const char* collected) {
  const QString failure = RunUnderCallgrind(
      {QStringLiteral("--callgrind-out-file=") + output, QStringLiteral("--toggle-collect=*%1*").arg(QLatin1String(collected))},
      QCoreApplication::applicationFilePath(), caseArguments, QProcessEnvironment::systemEnvironment());
  CheckWork(failure.isEmpty(), QStringLiteral("the case %1: %2").arg(caseArguments.join(u' '), failure));
  return ReadCallgrindOutput(output);
}
