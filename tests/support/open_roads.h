// The roads of a layer that open a file others can name, by what stands in
// the file's place: a named pipe nobody writes, a link to /dev/zero, a
// socket, a folder, a sparse file of 64 GiB. Each road answers at once,
// raising an exception whose message names the file and the cause
// ("文件“<path>”无法读取：该文件是管道，不是普通文件", "…无法写入：…" for a road
// that opens the file to write); none waits for the file or reads it
// without end. A road that hangs fails the test program (the
// watchdog) instead of stopping the suite.
#pragma once

#include "platform/rtl/exceptions.h"
#include "tests/support/progress_wait.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A kind of file and the causes FileReadFailureText and FileWriteFailureText
// give for it.
struct TSpecialFile {
  const char* name;
  bool (*make)(const QByteArray& path);
  const char* cause;
  const char* writeCause;
  bool refusedForItsSize;  // a road that reads by pages (a database) or writes need not refuse it
};

inline bool MakePipe(const QByteArray& path) { return ::mkfifo(path.constData(), 0600) == 0; }

inline bool MakeDeviceLink(const QByteArray& path) { return ::symlink("/dev/zero", path.constData()) == 0; }

// The socket's file stays after its descriptor closes.
inline bool MakeSocket(const QByteArray& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<size_t>(path.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return bound;
}

inline bool MakeFolder(const QByteArray& path) { return ::mkdir(path.constData(), 0700) == 0; }

// Holes only: nothing is written to the disk.
inline bool MakeHugeFile(const QByteArray& path) {
  QFile file(QFile::decodeName(path));
  return file.open(QIODevice::WriteOnly) && file.resize(std::int64_t{64} << 30);
}

inline const TSpecialFile kPipeNobodyWrites{"a named pipe nobody writes", MakePipe, "该文件是管道，不是普通文件",
                                            "该文件是管道，不是普通文件", false};
inline const TSpecialFile kLinkToDevZero{"a link to /dev/zero", MakeDeviceLink, "该文件是设备，不是普通文件",
                                         "该文件是设备，不是普通文件", false};
inline const TSpecialFile kSocket{"a socket", MakeSocket, "该文件是套接字，不是普通文件", "该文件是套接字，不是普通文件",
                                  false};
inline const TSpecialFile kFolder{"a folder", MakeFolder, "该路径是文件夹，不是普通文件", "已有同名的文件夹", false};
inline const TSpecialFile kSparse64GiB{"a sparse file of 64 GiB", MakeHugeFile, "文件超出了允许的大小",
                                       "文件超出了允许的大小", true};

inline std::vector<TSpecialFile> SpecialFiles() {
  return {kPipeNobodyWrites, kLinkToDevZero, kSocket, kFolder, kSparse64GiB};
}

// Puts kind at path in place of what was there (a file or an empty folder).
inline bool PutSpecialFile(const TSpecialFile& kind, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::unlink(name.constData()) != 0) ::rmdir(name.constData());
  return kind.make(name);
}

inline void RemoveSpecialFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::unlink(name.constData()) != 0) ::rmdir(name.constData());
}

// While it lives, a road that does not answer ends the test program with a
// failure after a wait no answer on a busy machine comes near (a blocking
// open of a pipe with no writer never answers), or once the program's own
// time limit is spent (TestTimeLeft): the suite goes on.
class THangWatchdog {
public:
  explicit THangWatchdog(const char* what, std::chrono::milliseconds patience = std::chrono::seconds(120))
      : watcher_([this, what, patience = std::min(patience, TestTimeLeft().value_or(patience))] {
          std::unique_lock lock(mutex_);
          if (!answered_.wait_for(lock, patience, [this] { return done_; })) {
            std::fprintf(stderr, "FAILED: %s did not answer: the road waits for the file\n", what);
            std::fflush(stderr);
            std::_Exit(1);
          }
        }) {}
  ~THangWatchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    answered_.notify_one();
    watcher_.join();
  }
  THangWatchdog(const THangWatchdog&) = delete;
  THangWatchdog& operator=(const THangWatchdog&) = delete;

private:
  std::mutex mutex_;
  std::condition_variable answered_;
  bool done_ = false;
  std::thread watcher_;
};

struct TOpenRoad {
  const char* name;
  std::function<void(const QString& path)> open;
};

// The message of the Exception open raised, or "<no exception>".
inline QString OpenRefusalOf(const std::function<void()>& open) {
  try {
    open();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("<no exception>");
}

// How the roads use the file: read whole, read by pages (a database), or
// opened to write.
enum class TRoadReading { Whole, ByPages, Writing };

// Every road, on every kind of file at path, raises a message holding
// "文件“<path>”无法读取：<cause>" ("无法写入" and the writing cause for roads
// that write); roads that read by pages or write are not asked to refuse a
// file for its size.
inline void ExpectEveryRoadRefusesWhatIsNoRegularFile(const std::vector<TOpenRoad>& roads, const QString& path,
                                                      TRoadReading reading = TRoadReading::Whole) {
  for (const TSpecialFile& kind : SpecialFiles()) {
    if (kind.refusedForItsSize && reading != TRoadReading::Whole) continue;
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(PutSpecialFile(kind, path));
    const bool writing = reading == TRoadReading::Writing;
    const QString refusal = (writing ? QStringLiteral("文件“%1”无法写入：%2") : QStringLiteral("文件“%1”无法读取：%2"))
                                .arg(path, QString::fromUtf8(writing ? kind.writeCause : kind.cause));
    for (const TOpenRoad& road : roads) {
      SCOPED_TRACE(road.name);
      const THangWatchdog watchdog(road.name);
      const QString shown = OpenRefusalOf([&] { road.open(path); });
      EXPECT_TRUE(shown.contains(refusal)) << shown.toStdString();
    }
    RemoveSpecialFile(path);
  }
}
