// Streams as scripts hold them: the platform's streams are no objects of
// the class registry, so each script stream is an object that owns one.
#pragma once

#include "platform/rtl/object.h"
#include "platform/rtl/stream.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>

class TscStream : public TObject {
public:
  TStream& Stream() const { return *stream_; }
  // Up to count bytes into text (UTF-8; a cut character reads as a
  // replacement character); answers the bytes read.
  std::int64_t Read(std::int64_t count, QString& text);
  // The text's UTF-8 bytes, at most count of them; answers the bytes written.
  std::int64_t Write(const QString& text, std::int64_t count);

protected:
  explicit TscStream(std::unique_ptr<TStream> stream) : stream_(std::move(stream)) {}

private:
  std::unique_ptr<TStream> stream_;
};

class TscMemoryStream : public TscStream {
public:
  TscMemoryStream() : TscStream(std::make_unique<TMemoryStream>()) {}
  TMemoryStream& Memory() const { return static_cast<TMemoryStream&>(Stream()); }
};

class TscFileStream : public TscStream {
public:
  TscFileStream(const QString& fileName, std::uint16_t mode)
      : TscStream(std::make_unique<TFileStream>(fileName, mode)) {}
};
