// A workbook whose reading never ends, as on a share that stops answering:
// a named pipe. Stalled after its signature, the pipe's first reader is given
// the .xls signature and its end, and a later reader waits in vain for a
// writer; stalled before any byte, a writer holds the pipe open and writes
// nothing, so even the first bytes never come. The pipe goes with the object.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TStalledWorkbook {
public:
  enum TStall { AfterTheSignature, BeforeAnyByte };

  explicit TStalledWorkbook(const QString& path, TStall stall = AfterTheSignature) : name_(QFile::encodeName(path)) {
    ::unlink(name_.constData());
    made_ = ::mkfifo(name_.constData(), 0600) == 0;
    if (!made_) return;
    if (stall == BeforeAnyByte) {
      // Open for both ends, so that opening does not wait for a reader.
      silentWriter_ = ::open(name_.constData(), O_RDWR);
      made_ = silentWriter_ >= 0;
      return;
    }
    // Opening the writing end waits for the first reader.
    writer_ = std::thread([name = name_] {
      const int fd = ::open(name.constData(), O_WRONLY);
      if (fd < 0) return;
      const QByteArray signature = QByteArray::fromHex("d0cf11e0a1b11ae1");
      [[maybe_unused]] const ssize_t written = ::write(fd, signature.constData(), signature.size());
      ::close(fd);
    });
  }
  ~TStalledWorkbook() {
    if (writer_.joinable()) {
      // A reader that never came: one that reads nothing lets the writer go.
      const int fd = ::open(name_.constData(), O_RDONLY | O_NONBLOCK);
      writer_.join();
      if (fd >= 0) ::close(fd);
    }
    if (silentWriter_ >= 0) ::close(silentWriter_);  // a reader still waiting reads the end
    ::unlink(name_.constData());
  }
  TStalledWorkbook(const TStalledWorkbook&) = delete;
  TStalledWorkbook& operator=(const TStalledWorkbook&) = delete;

  bool Made() const { return made_; }

private:
  QByteArray name_;
  bool made_ = false;
  std::thread writer_{};
  int silentWriter_ = -1;
};
