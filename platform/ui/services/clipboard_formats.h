// Clipboard format numbers callers use (CF_TEXT, registered formats
// from 0xC000) and the MIME types that carry them in Qt's clipboard and in
// drag and drop, so that both speak the same numbers.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

class QMimeData;

using TClipFormat = unsigned;

constexpr TClipFormat CF_TEXT = 1;
constexpr TClipFormat CF_BITMAP = 2;
constexpr TClipFormat CF_METAFILEPICT = 3;
constexpr TClipFormat CF_SYLK = 4;
constexpr TClipFormat CF_DIF = 5;
constexpr TClipFormat CF_TIFF = 6;
constexpr TClipFormat CF_OEMTEXT = 7;
constexpr TClipFormat CF_DIB = 8;
constexpr TClipFormat CF_PALETTE = 9;
constexpr TClipFormat CF_PENDATA = 10;
constexpr TClipFormat CF_RIFF = 11;
constexpr TClipFormat CF_WAVE = 12;
constexpr TClipFormat CF_UNICODETEXT = 13;
constexpr TClipFormat CF_ENHMETAFILE = 14;
constexpr TClipFormat CF_HDROP = 15;
constexpr TClipFormat CF_LOCALE = 16;
constexpr TClipFormat CF_DIBV5 = 17;

// The first number RegisterClipboardFormat hands out.
constexpr TClipFormat CF_REGISTERED_FIRST = 0xC000;

// The number of a named format: the same for the same name (compared without
// regard to case) for the life of the process; 0 for an empty name.
TClipFormat RegisterClipboardFormat(const QString& name);
// The name a format was registered with; "" for others.
QString ClipboardFormatName(TClipFormat format);

// The MIME type that carries a format: "text/plain" for the text formats,
// Qt's image type for the bitmap formats, "text/uri-list" for CF_HDROP,
// "application/x-velmora-<name>" for registered ones (a few well-known names
// use their standard type, such as "Rich Text Format" and text/rtf); "" for
// a format that has none.
QString ClipboardFormatMimeType(TClipFormat format);
// The formats a MIME type stands for, in the order callers expect (text gives
// CF_TEXT, CF_UNICODETEXT and CF_OEMTEXT); a registered format's type
// registers its name here too, as the formats of another program would be.
QList<TClipFormat> ClipboardFormatsOfMimeType(const QString& mimeType);

// --- Formats in Qt's MIME data (the clipboard and drag and drop share them) ---

// Raises EInvalidArgument for a format that travels in no byte form
// (pictures, numbers neither standard nor registered).
void CheckByteFormat(TClipFormat format);
// The formats mime offers, text and pictures first; none for null.
QList<TClipFormat> MimeDataFormats(const QMimeData* mime);
// The bytes of a format: CF_TEXT and CF_OEMTEXT as GBK, CF_UNICODETEXT as
// UTF-16, other formats as carried (the type compared without regard to
// case). Empty when absent. CheckByteFormat first.
QByteArray MimeDataFormatData(const QMimeData* mime, TClipFormat format);
// Adds a format; text formats end at their first NUL. CheckByteFormat first.
void SetMimeDataFormatData(QMimeData& mime, TClipFormat format, const QByteArray& data);
