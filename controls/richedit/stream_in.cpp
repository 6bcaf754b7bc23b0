// Stream loading of the rich edit: chunked reading for previews, line-end
// normalisation over the whole text, and the RTF-to-text retry.
#include "controls/richedit/stream_in.h"

#include "controls/richedit/rtf/rtf_reader.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/stream.h"

#include <QtGui/QTextCursor>

namespace {

// The chunk ends at a "}" put over its first "{" after its first "\pard".
void CutAtBraceAfterParagraph(QByteArray& chunk) {
  const qsizetype pard = chunk.indexOf("\\pard");
  const qsizetype brace = pard < 0 ? -1 : chunk.indexOf('{', pard);
  // Without a "\pard" followed by a brace the chunk stays whole.
  if (brace < 0) return;
  chunk.truncate(brace + 1);
  chunk[brace] = '}';
}

}  // namespace

QByteArray ReadStreamChunks(TStream& stream, int chunkLimit) {
  const std::int64_t left = qMax<std::int64_t>(0, stream.Size() - stream.Position());
  if (chunkLimit <= 0) {
    QByteArray all(left, Qt::Uninitialized);
    // A read may return fewer bytes than asked for, so the uninitialised tail is cut off.
    all.resize(stream.Read(all.data(), left));
    return all;
  }
  QByteArray bytes;
  // Limits 1 and 2 both read one chunk and 3 reads two; the odd ones also cut the last chunk.
  const int chunks = (chunkLimit + 1) / 2;
  for (int i = 0; i < chunks; ++i) {
    QByteArray chunk(kStreamChunkBytes, Qt::Uninitialized);
    chunk.resize(stream.Read(chunk.data(), kStreamChunkBytes));
    if (chunk.isEmpty()) break;
    const bool last = i + 1 == chunks;
    // The search sees this chunk alone, so a "\pard" in an earlier chunk does not count.
    if (last && chunkLimit % 2 == 1) CutAtBraceAfterParagraph(chunk);
    bytes += chunk;
  }
  return bytes;
}

QByteArray NormaliseLineEnds(const QByteArray& bytes) {
  QByteArray out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\0') continue;
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      // Skipping the LF makes a pair one line end, so "a\rb\n\r\nc" has three. This needs the
      // joined text, as a pair may straddle two chunks.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    out += c;
  }
  return out;
}

void InsertPlainText(QTextCursor& cursor, const QByteArray& bytes) {
  QString text = GbkDecode(bytes);
  // Each pair becomes one "\n", which insertText turns into one new paragraph.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  cursor.insertText(text);
}

void StreamContentIn(QTextCursor& cursor, TStream& stream, bool plainText, bool intoSelection,
                     int chunkLimit) {
  QByteArray bytes;
  try {
    bytes = NormaliseLineEnds(ReadStreamChunks(stream, chunkLimit));
  } catch (const Exception&) {
    throw EOutOfResources(QStringLiteral("Failed to Load Stream"));
  }
  if (plainText) return InsertPlainText(cursor, bytes);
  try {
    ReadRtf(bytes, cursor);
  } catch (const ERtfError&) {
    // The retry uses the bytes in memory, since the stream has already been read.
    if (!intoSelection) InsertPlainText(cursor, bytes);
  }
}
