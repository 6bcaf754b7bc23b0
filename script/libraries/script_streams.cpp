#include "script/libraries/script_streams.h"

#include "platform/rtl/class_registry.h"

#include <QtCore/QByteArray>
#include <algorithm>

namespace {

// Registered under the names scripts know; Position and Size as properties.
const bool script_streams_registered = [] {
  RegisterClassInfo<TscStream, TObject>(QStringLiteral("TStream"))
      .Property(QStringLiteral("Position"), [](TscStream* s) { return qint64{s->Stream().Position()}; },
                [](TscStream* s, qint64 position) { s->Stream().SetPosition(position); })
      .Property(QStringLiteral("Size"), [](TscStream* s) { return qint64{s->Stream().Size()}; }, nullptr);
  RegisterClassInfo<TscFileStream, TscStream>(QStringLiteral("TFileStream"));
  RegisterClassInfo<TscMemoryStream, TscStream>(QStringLiteral("TMemoryStream"));
  return true;
}();

}  // namespace

std::int64_t TscStream::Read(std::int64_t count, QString& text) {
  // No more than the stream holds after its position, whatever count says.
  const std::int64_t left = std::max<std::int64_t>(stream_->Size() - stream_->Position(), 0);
  QByteArray bytes(static_cast<qsizetype>(std::clamp<std::int64_t>(count, 0, left)), '\0');
  const std::int64_t read = stream_->Read(bytes.data(), bytes.size());
  bytes.resize(static_cast<qsizetype>(read));
  text = QString::fromUtf8(bytes);
  return read;
}

std::int64_t TscStream::Write(const QString& text, std::int64_t count) {
  const QByteArray bytes = text.toUtf8();
  // Never past the text, whatever count says.
  const std::int64_t length = std::clamp<std::int64_t>(count, 0, bytes.size());
  return stream_->Write(bytes.constData(), length);
}
