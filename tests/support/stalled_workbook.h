// A workbook whose reading stalls while the object lives, as on a share that
// stops answering. Stalled after its signature, the workbook is read as it
// is, but each .xls reader program the test program starts meanwhile is
// stopped (SIGSTOP) as soon as it runs; stalled before any byte, the reading
// of its first bytes is held (SetWorkbookHeadRead). When the object goes, a
// reader still there goes on (SIGCONT) and a held reading ends.
#pragma once

#include "platform/spreadsheet/workbook_reader.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <signal.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

class TStalledWorkbook {
public:
  enum TStall { AfterTheSignature, BeforeAnyByte };

  explicit TStalledWorkbook(TStall stall) {
    if (stall == BeforeAnyByte) {
      Hold().SetHeld(true);
      SetWorkbookHeadRead(HeldRead);
      return;
    }
    stopper_ = std::thread([this] {
      while (!done_) {
        StopNewReaders();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  ~TStalledWorkbook() {
    SetWorkbookHeadRead(nullptr);
    Hold().SetHeld(false);
    done_ = true;
    if (stopper_.joinable()) stopper_.join();
    for (const pid_t reader : stopped_)
      if (IsReaderChild(reader)) ::kill(reader, SIGCONT);
  }
  TStalledWorkbook(const TStalledWorkbook&) = delete;
  TStalledWorkbook& operator=(const TStalledWorkbook&) = delete;

private:
  // The held readings' gate; it outlives every test, as a reading given up
  // may end after its test.
  class TGate {
  public:
    void SetHeld(bool held) {
      {
        const std::lock_guard lock(mutex_);
        held_ = held;
      }
      opened_.notify_all();
    }
    void WaitWhileHeld() {
      std::unique_lock lock(mutex_);
      opened_.wait(lock, [this] { return !held_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool held_ = false;
  };
  static TGate& Hold() {
    static TGate gate;
    return gate;
  }
  static QByteArray HeldRead(int, qsizetype) {
    Hold().WaitWhileHeld();
    return {};
  }

  // Children of the test program's main thread, which starts the readers.
  static std::vector<pid_t> Children() {
    QFile list(QStringLiteral("/proc/self/task/%1/children").arg(::getpid()));
    std::vector<pid_t> children;
    if (!list.open(QIODevice::ReadOnly)) return children;
    for (const QByteArray& word : list.readAll().split(' '))
      if (const pid_t pid = word.trimmed().toInt(); pid > 0) children.push_back(pid);
    return children;
  }
  // Once it runs the reader program: before, it is still starting in our image.
  static bool RunsTheReader(pid_t pid) {
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QStringLiteral("/velmora-xls-reader"));
  }
  static bool IsReaderChild(pid_t pid) {
    const std::vector<pid_t> children = Children();
    return std::find(children.begin(), children.end(), pid) != children.end() && RunsTheReader(pid);
  }
  void StopNewReaders() {
    for (const pid_t child : Children()) {
      if (std::find(stopped_.begin(), stopped_.end(), child) != stopped_.end() || !RunsTheReader(child)) continue;
      if (::kill(child, SIGSTOP) == 0) stopped_.push_back(child);
    }
  }

  std::atomic<bool> done_{false};
  std::vector<pid_t> stopped_;
  std::thread stopper_;
};
