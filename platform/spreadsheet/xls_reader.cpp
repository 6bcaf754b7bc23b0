/*
 * Reads .xls workbooks by running the helper program once for each request and decoding what it
 * wrote. The request goes out as arguments, "names" or "sheet" with the path, and the answer comes
 * back as bytes for xls_transfer.h. ReaderAnswer turns every other end of the run into an
 * exception, so the decoders see only the output of a run that exited with 0.
 */
#include "platform/spreadsheet/xls_reader.h"

#include "platform/rtl/child_process.h"
#include "platform/rtl/exceptions.h"
#include "platform/spreadsheet/xls_transfer.h"

#include <QtCore/QByteArray>
#include <chrono>

namespace {

const QString kReaderName = QStringLiteral("velmora-xls-reader");

QString ReaderProgram(const QString& path) {
  const QString program = HelperProgram(kReaderName, QStringLiteral(VELMORA_XLS_READER_PROGRAM));
  if (program.isEmpty())
    RaiseSpreadsheetError(path, QStringLiteral("the program that reads .xls files (%1) is missing").arg(kReaderName));
  return program;
}

// The largest answer: the biggest sheet of short texts fits well within it.
constexpr TChildLimits kReaderLimits{std::chrono::minutes(2), qsizetype{512} * 1024 * 1024};

QByteArray ReaderAnswer(const QString& path, const QStringList& request, const TChildWaiting& waiting) {
  const TChildResult result = RunChildProcess(ReaderProgram(path), request, kReaderLimits, {}, waiting);
  switch (result.end) {
    case TChildResult::Exited:
      // An error the program reported itself also arrives here with exit code 0; the decoder
      // raises it.
      if (result.exitCode == 0) return result.output;
      break;
    case TChildResult::TimedOut: RaiseSpreadsheetError(path, QStringLiteral("reading the workbook took too long"));
    case TChildResult::TooMuchOutput: RaiseSpreadsheetError(path, QStringLiteral("the workbook is too large"));
    case TChildResult::GivenUp: Abort();
    case TChildResult::Crashed: break;
  }
  // Reached by a nonzero exit code and by a crash.
  RaiseSpreadsheetError(path, QStringLiteral("the workbook is damaged"));
}

}  // namespace

QStringList XlsSheetNames(const QString& path, const TChildWaiting& waiting) {
  return DecodeSheetNamesAnswer(path, ReaderAnswer(path, {QStringLiteral("names"), path}, waiting));
}

TSheet ReadXlsSheet(const QString& path, const QString& sheetName, const TChildWaiting& waiting) {
  return DecodeSheetAnswer(path, ReaderAnswer(path, {QStringLiteral("sheet"), path, sheetName}, waiting));
}
