// The process-wide table of registered clipboard formats and the mapping of
// format numbers to MIME types.
#include "platform/ui/services/clipboard_formats.h"

#include "platform/rtl/code_pages.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QHash>
#include <QtCore/QMimeData>
#include <QtCore/QStringList>

namespace {

const QString kRegisteredPrefix = QStringLiteral("application/x-velmora-");
const QString kTextType = QStringLiteral("text/plain");
const QString kImageType = QStringLiteral("application/x-qt-image");
const QString kUriListType = QStringLiteral("text/uri-list");

// Registered names that other programs know under a standard type.
struct TWellKnownFormat {
  const char* name;
  const char* mimeType;
};
constexpr TWellKnownFormat kWellKnown[] = {
    {"Rich Text Format", "text/rtf"},
    {"HTML Format", "text/html"},
};

// Both members grow together and nothing is removed or reordered, which keeps every number handed
// out valid for the life of the process.
struct TFormatTable {
  QStringList names;          // index = format - CF_REGISTERED_FIRST
  QHash<QString, int> byKey;  // lower-case name -> index
};

// Built on first use, so a registration made while another source file's static objects are being
// initialised finds the table ready.
TFormatTable& Table() {
  static TFormatTable table;
  return table;
}

bool IsTextFormat(TClipFormat format) {
  return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
}

bool IsPictureFormat(TClipFormat format) {
  return format == CF_BITMAP || format == CF_DIB || format == CF_DIBV5;
}

// Text in the 8-bit forms ends at the first NUL.
QString TextOfBytes(TClipFormat format, const QByteArray& data) {
  if (format == CF_UNICODETEXT) {
    // The bytes are taken as UTF-16 in the machine's own byte order. Halving the size drops an odd
    // last byte: 5 bytes give 2 characters.
    QString text(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2);
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
  }
  const qsizetype end = data.indexOf('\0');
  return GbkDecode(end < 0 ? data : data.left(end));
}

// No terminating NUL is added: "AB" as CF_UNICODETEXT gives 4 bytes, not 6.
QByteArray BytesOfText(TClipFormat format, const QString& text) {
  if (format == CF_UNICODETEXT)
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return GbkEncode(text);
}

// Format names compare without regard to case; another program may have
// registered the same name spelt otherwise.
QByteArray DataOfType(const QMimeData& mime, const QString& type) {
  for (const QString& offered : mime.formats())
    if (offered.compare(type, Qt::CaseInsensitive) == 0) return mime.data(offered);
  return QByteArray();
}


}  // namespace

TClipFormat RegisterClipboardFormat(const QString& name) {
  if (name.isEmpty()) return 0;
  TFormatTable& table = Table();
  const QString key = name.toLower();
  auto it = table.byKey.constFind(key);
  if (it == table.byKey.constEnd()) {
    // The size before the append is the index the name is about to get. The first name gets index
    // 0 and so 0xC000, the second 0xC001; the first name in another case finds index 0 again and
    // keeps its first spelling.
    it = table.byKey.insert(key, static_cast<int>(table.names.size()));
    table.names.append(name);
  }
  return CF_REGISTERED_FIRST + static_cast<TClipFormat>(it.value());
}

QString ClipboardFormatName(TClipFormat format) {
  const TFormatTable& table = Table();
  // The lower bound must be tested first, because the subtraction is unsigned and would wrap for
  // smaller numbers. With two names registered, 0xC001 passes and 0xC002 gives an empty name.
  if (format < CF_REGISTERED_FIRST || format - CF_REGISTERED_FIRST >= static_cast<TClipFormat>(table.names.size()))
    return QString();
  return table.names.at(static_cast<int>(format - CF_REGISTERED_FIRST));
}

QString ClipboardFormatMimeType(TClipFormat format) {
  switch (format) {
    case CF_TEXT:
    case CF_OEMTEXT:
    case CF_UNICODETEXT: return kTextType;
    case CF_BITMAP:
    case CF_DIB:
    case CF_DIBV5: return kImageType;
    case CF_HDROP: return kUriListType;
    default: break;
  }
  const QString name = ClipboardFormatName(format);
  if (name.isEmpty()) return QString();
  for (const TWellKnownFormat& known : kWellKnown)
    if (name.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
      return QLatin1String(known.mimeType);
  // The name keeps the spelling of its first registration, which is why DataOfType ignores case
  // when it looks for the type.
  return kRegisteredPrefix + name;
}

// Not an exact inverse of ClipboardFormatMimeType: CF_DIBV5 maps to the image type, but that type
// gives back only CF_BITMAP and CF_DIB.
QList<TClipFormat> ClipboardFormatsOfMimeType(const QString& mimeType) {
  if (mimeType == kTextType) return {CF_TEXT, CF_UNICODETEXT, CF_OEMTEXT};
  if (mimeType == kImageType) return {CF_BITMAP, CF_DIB};
  if (mimeType == kUriListType) return {CF_HDROP};
  if (mimeType.startsWith(kRegisteredPrefix))
    return {RegisterClipboardFormat(mimeType.mid(kRegisteredPrefix.size()))};
  for (const TWellKnownFormat& known : kWellKnown)
    if (mimeType == QLatin1String(known.mimeType)) return {RegisterClipboardFormat(QLatin1String(known.name))};
  return {};
}

void CheckByteFormat(TClipFormat format) {
  if (IsTextFormat(format)) return;
  // CF_HDROP passes, since it has a MIME type and its bytes are the URI list itself. CF_WAVE has
  // none and raises, as does a number from 0xC000 up that was not registered.
  if (IsPictureFormat(format) || ClipboardFormatMimeType(format).isEmpty())
    throw EInvalidArgument(QStringLiteral("Clipboard format %1 cannot be read or written as bytes").arg(format));
}

QList<TClipFormat> MimeDataFormats(const QMimeData* mime) {
  QList<TClipFormat> formats;
  if (!mime) return formats;
  // Keeps the first place of each number, so the text formats added through hasText are not
  // repeated when "text/plain" turns up among the types.
  const auto add = [&formats](const QList<TClipFormat>& more) {
    for (TClipFormat format : more)
      if (!formats.contains(format)) formats.append(format);
  };
  // Text and pictures first, whatever MIME type another program used.
  if (mime->hasText()) add({CF_TEXT, CF_UNICODETEXT, CF_OEMTEXT});
  if (mime->hasImage()) add({CF_BITMAP, CF_DIB});
  // Listing can enlarge the format table, because a prefixed or well-known type registers its name
  // on the way. Types without a number add nothing.
  for (const QString& type : mime->formats()) add(ClipboardFormatsOfMimeType(type));
  return formats;
}

QByteArray MimeDataFormatData(const QMimeData* mime, TClipFormat format) {
  // Comes before the null test, so a format without a byte form raises even when there is no data
  // to read.
  CheckByteFormat(format);
  if (!mime) return QByteArray();
  if (IsTextFormat(format)) return mime->hasText() ? BytesOfText(format, mime->text()) : QByteArray();
  return DataOfType(*mime, ClipboardFormatMimeType(format));
}

// The three text formats share one text entry, so writing CF_TEXT after CF_UNICODETEXT replaces
// the earlier text.
void SetMimeDataFormatData(QMimeData& mime, TClipFormat format, const QByteArray& data) {
  CheckByteFormat(format);
  if (IsTextFormat(format))
    mime.setText(TextOfBytes(format, data));
  else
    mime.setData(ClipboardFormatMimeType(format), data);
}
