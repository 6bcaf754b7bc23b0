// Packing of prepared pages' object streams in memory: every page but the one
// being written is held deflated. One deflate and one inflate state serve
// every page of the run, so a long report does not make and free the
// compressor's buffers (a quarter of a megabyte) once per page, which a heap
// without tuning hands back to the system and maps again each time.
#pragma once

#include <QtCore/QByteArray>

namespace TbrPagePacker {
// The packed form: the unpacked size (4 bytes, big-endian), then the deflated bytes.
QByteArray Pack(const QByteArray& bytes);
// Raises EbrTemplateError for bytes that Pack did not make.
QByteArray Unpack(const QByteArray& packed);
}  // namespace TbrPagePacker
