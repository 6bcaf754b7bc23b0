#include "platform/spreadsheet/workbook_reader.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/user_file.h"
#include "platform/spreadsheet/xls_reader.h"
#include "platform/spreadsheet/xlsx_reader.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>
#include <unistd.h>

namespace {

enum class TWorkbookFormat { Xls, Xlsx };

constexpr qsizetype kHeadBytes = 8;
constexpr std::chrono::milliseconds kWaitingInterval{20};

QByteArray ReadHeadFrom(int fd, qsizetype count) {
  QByteArray head(count, '\0');
  qsizetype have = 0;
  while (have < count) {
    const ssize_t got = ::read(fd, head.data() + have, static_cast<size_t>(count - have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the end, or a file that cannot be read: too short to be a workbook
    have += got;
  }
  head.truncate(have);
  return head;
}

std::atomic<TWorkbookHeadRead> headRead{ReadHeadFrom};

// The file's first bytes, read on a thread of their own from the descriptor
// checked: a share that stopped answering may give nothing for as long as it
// likes, and waiting is asked meanwhile, so that the user can give the
// reading up (EAbort). A thread given up ends whenever the file answers
// (with the program, at the latest) and closes the descriptor.
QByteArray ReadHead(const QString& path, const TChildWaiting& waiting) {
  TUserFile file(path, UserFileLimit::Document);
  if (file.Failure() != 0) RaiseUnreadableFile(file);
  std::packaged_task<QByteArray()> reading([fd = file.Release(), read = headRead.load()] {
    QByteArray head = read(fd, kHeadBytes);
    ::close(fd);
    return head;
  });
  std::future<QByteArray> head = reading.get_future();
  std::thread(std::move(reading)).detach();
  if (waiting) {
    while (head.wait_for(kWaitingInterval) != std::future_status::ready)
      if (!waiting()) Abort();
  }
  return head.get();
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

void SetWorkbookHeadRead(TWorkbookHeadRead read) { headRead = read ? read : ReadHeadFrom; }
