// How a piece of work grows with its input, for tests that claim it grows in
// proportion: instructions counted by callgrind, which a busy machine does
// not change, never a time against a fixed figure. The test runs itself once
// under valgrind (this same test, told so by the environment); there the
// call below does each work at each size, each counted apart, and ends the
// run.
#pragma once

#include "tests/support/callgrind.h"

#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <valgrind/callgrind.h>
#include <vector>

// Valgrind cannot run a program built with the address sanitizer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kInstructionsCountable = false;
#elif defined(__has_feature)
inline constexpr bool kInstructionsCountable = !__has_feature(address_sanitizer);
#else
inline constexpr bool kInstructionsCountable = true;
#endif

#define SKIP_WHERE_INSTRUCTIONS_ARE_NOT_COUNTED() \
  if (!kInstructionsCountable) GTEST_SKIP() << "valgrind, which counts the instructions, cannot run sanitizer builds"

// Given a size, makes the input of that size and answers the work to count
// on it: making the input is not counted.
using TSizedWork = std::function<std::function<void()>(int size)>;

inline constexpr char kCountingRun[] = "VELMORA_COUNTING_RUN";

// The instructions each work takes at each size, counts[work][size]; empty,
// with the failure added to the test, when they could not be counted. Called
// once in a test, which reaches it in the counting run too.
inline std::vector<std::vector<qint64>> InstructionsBySize(const std::vector<TSizedWork>& works,
                                                           const std::vector<int>& sizes) {
  if (qEnvironmentVariableIsSet(kCountingRun)) {
    for (const TSizedWork& work : works) {
      for (const int size : sizes) {
        const std::function<void()> counted = work(size);
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        counted();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS;
      }
    }
    std::fflush(nullptr);
    std::_Exit(0);
  }
  const QTemporaryDir folder;
  const QString output = folder.filePath(QStringLiteral("counted"));
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kCountingRun), QStringLiteral("1"));
  const QString failure = RunUnderCallgrind(
      {QStringLiteral("--callgrind-out-file=") + output, QStringLiteral("--collect-atstart=no")},
      QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
      {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))},
      environment);
  if (!failure.isEmpty()) {
    ADD_FAILURE() << failure.toStdString();
    return {};
  }
  // Each dump is a part of the output of its own, numbered in turn.
  std::vector<std::vector<qint64>> counts(works.size());
  int part = 0;
  for (std::vector<qint64>& byWork : counts) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const std::optional<TCallgrindCount> count = ReadCallgrindCount(QStringLiteral("%1.%2").arg(output).arg(++part));
      if (!count) {
        ADD_FAILURE() << "callgrind counted nothing in part " << part;
        return {};
      }
      byWork.push_back(count->instructions);
    }
  }
  return counts;
}
