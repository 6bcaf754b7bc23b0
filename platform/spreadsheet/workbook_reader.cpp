#include "platform/spreadsheet/workbook_reader.h"

#include "platform/rtl/exceptions.h"
#include "platform/spreadsheet/xls_reader.h"
#include "platform/spreadsheet/xlsx_reader.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

enum class TWorkbookFormat { Xls, Xlsx };

constexpr qsizetype kHeadBytes = 8;
constexpr std::chrono::milliseconds kWaitingInterval{20};

// Up to kHeadBytes of the file, fewer when it ends before; nothing when it
// cannot be opened. Opening a named pipe waits for its writer, reading for
// its bytes.
std::optional<QByteArray> ReadHeadWaitingForTheFile(const QByteArray& name) {
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  QByteArray head(kHeadBytes, '\0');
  qsizetype have = 0;
  while (have < kHeadBytes) {
    const ssize_t got = ::read(fd, head.data() + have, static_cast<size_t>(kHeadBytes - have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the end, or a file that cannot be read: too short to be a workbook
    have += got;
  }
  ::close(fd);
  head.truncate(have);
  return head;
}

// The file's first bytes, read on a thread of their own: a named pipe or a
// share that stopped answering may give nothing for as long as it likes, and
// waiting is asked meanwhile, so that the user can give the reading up
// (EAbort). A thread given up ends whenever the file answers (with the
// program, at the latest).
QByteArray ReadHead(const QString& path, const TChildWaiting& waiting) {
  std::packaged_task<std::optional<QByteArray>()> reading(
      [name = QFile::encodeName(path)] { return ReadHeadWaitingForTheFile(name); });
  std::future<std::optional<QByteArray>> head = reading.get_future();
  std::thread(std::move(reading)).detach();
  if (waiting) {
    while (head.wait_for(kWaitingInterval) != std::future_status::ready)
      if (!waiting()) Abort();
  }
  const std::optional<QByteArray> bytes = head.get();
  if (!bytes) RaiseSpreadsheetError(path, QStringLiteral("the file cannot be opened"));
  return *bytes;
}

TWorkbookFormat FormatOf(const QString& path, const TChildWaiting& waiting) {
  const QByteArray head = ReadHead(path, waiting);
  if (head == QByteArray::fromHex("d0cf11e0a1b11ae1")) return TWorkbookFormat::Xls;  // compound document
  if (head.startsWith("PK\x03\x04")) return TWorkbookFormat::Xlsx;                  // zip package
  RaiseSpreadsheetError(path, QStringLiteral("not a spreadsheet file"));
}

}  // namespace

QStringList WorkbookSheetNames(const QString& path, const TChildWaiting& waiting) {
  return FormatOf(path, waiting) == TWorkbookFormat::Xls ? XlsSheetNames(path, waiting) : XlsxSheetNames(path);
}

TSheet ReadWorkbookSheet(const QString& path, const QString& sheetName, const TChildWaiting& waiting) {
  return FormatOf(path, waiting) == TWorkbookFormat::Xls ? ReadXlsSheet(path, sheetName, waiting)
                                                : ReadXlsxSheet(path, sheetName);
}
