// A workbook whose reading stalls while the object lives, as on a share that
// stops answering. Stalled after its signature, the workbook is read as it
// is, but the .xls reader program the test program finds first (the one
// beside it) is a stand-in that stops itself while the object lives and
// runs the real reader otherwise, so that one a crashed test left behind
// changes nothing; stalled before any byte, the reading of its first bytes
// is held (SetWorkbookHeadRead). When the object goes, the stand-in goes
// and a held reading ends. A given-up reader is killed by its waiting, so
// a stopped stand-in never outlives its wait.
#pragma once

#include "platform/spreadsheet/workbook_reader.h"
#include "tests/support/scoped_process_state.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <condition_variable>
#include <memory>
#include <mutex>

class TStalledWorkbook {
public:
  enum TStall { AfterTheSignature, BeforeAnyByte };

  explicit TStalledWorkbook(TStall stall) {
    if (stall == BeforeAnyByte) {
      Hold().SetHeld(true);
      SetWorkbookHeadRead(HeldRead);
      return;
    }
    stalling_ = std::make_unique<TScopedEnvironmentVariable>(kStallVariable, QByteArray("1"));
    PlaceStandIn();
  }
  ~TStalledWorkbook() {
    SetWorkbookHeadRead(nullptr);
    Hold().SetHeld(false);
    if (stalling_) QFile::remove(StandInPath());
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

  static constexpr const char* kStallVariable = "VELMORA_TEST_STALL_READER";

  static QString StandInPath() {
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).dir().filePath(
        QStringLiteral("velmora-xls-reader"));
  }
  // Written aside and renamed into place: the program never finds it half
  // written.
  static void PlaceStandIn() {
    const QString path = StandInPath();
    QFile script(path + QStringLiteral(".new"));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    script.write(QByteArrayLiteral("#!/bin/sh\n[ -n \"${") + kStallVariable +
                 QByteArrayLiteral(":-}\" ] && kill -STOP $$\nexec '") + VELMORA_XLS_READER_PROGRAM +
                 QByteArrayLiteral("' \"$@\"\n"));
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(path);
    script.rename(path);
  }

  std::unique_ptr<TScopedEnvironmentVariable> stalling_;
};
