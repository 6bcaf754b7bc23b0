// Rich text of memo fields and rich edits: the plain-text reader takes any
// bytes; the document reader takes any bytes starting "{\rtf", and what it
// read, written and read again, writes the same bytes; any part of it
// written reads back.
#include "fuzz_support.h"

#include "controls/foundation/rich_text.h"
#include "controls/richedit/rtf/rtf_reader.h"
#include "controls/richedit/rtf/rtf_writer.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

namespace {

QByteArray ReadAndWrite(const QByteArray& rtf) {
  QTextDocument document;
  QTextCursor cursor(&document);
  ReadRtf(rtf, cursor);
  return WriteRtf(document);
}

// A part of what was read, at a place the input's size picks (inside a
// table cell, across cells, or none), written and read back.
void WritePart(const QByteArray& rtf) {
  QTextDocument document;
  QTextCursor cursor(&document);
  ReadRtf(rtf, cursor);
  const int count = document.characterCount();
  const int from = static_cast<int>(rtf.size() % count);
  const int to = from + static_cast<int>(rtf.size() / 7 % (count - from));
  QTextDocument part;
  QTextCursor partCursor(&part);
  ReadRtf(WriteRtf(document, from, to), partCursor);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(*argc, *argv);  // images and fonts of documents
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  RichTextToPlainText(bytes);
  ExpectAnswer([&] {
    const QByteArray written = ReadAndWrite(bytes);
    Require(ReadAndWrite(written) == written);
    WritePart(bytes);
  });
  return 0;
}
