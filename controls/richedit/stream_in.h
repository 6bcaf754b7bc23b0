// Loading rich edit content from a stream. The content is read as one text:
// every line end becomes CR LF and zero bytes are dropped, wherever they
// fall. A positive chunk limit reads only the start of the stream, as the
// grid's cell previews need: (limit + 1) div 2 chunks of kStreamChunkBytes,
// and with an odd limit the last chunk ends at its first "{" after its
// first "\pard", turned into "}" so that the preview closes its group.
#pragma once

#include "platform/rtl/exceptions.h"

#include <QtCore/QByteArray>

class QTextCursor;
class TStream;

class EOutOfResources : public Exception {
public:
  using Exception::Exception;
};

inline constexpr int kStreamChunkBytes = 2048;

QByteArray ReadStreamChunks(TStream& stream, int chunkLimit);
QByteArray NormaliseLineEnds(const QByteArray& bytes);

// Inserts content at the cursor: GBK text when plainText, else RTF. RTF the
// reader refuses is loaded again as text, except into a selection, where
// nothing is inserted. Stream errors raise EOutOfResources "Failed to Load
// Stream".
void StreamContentIn(QTextCursor& cursor, TStream& stream, bool plainText, bool intoSelection,
                     int chunkLimit);
// Inserts GBK text; CR LF pairs end paragraphs.
void InsertPlainText(QTextCursor& cursor, const QByteArray& bytes);
