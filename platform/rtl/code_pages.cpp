// Code pages over glibc iconv. Each converter is opened on first use and kept
// for the life of the program (the program has one thread).
#include "platform/rtl/code_pages.h"

#include "platform/rtl/exceptions.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <iconv.h>
#include <optional>

namespace {

// What to emit for an input sequence iconv refuses, and how many input bytes
// to skip past it.
struct Replacement {
  QByteArray bytes;
  qsizetype skip;
};

using ReplaceFn = Replacement (*)(const char* at, qsizetype left);

iconv_t OpenDescriptor(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw Exception(QStringLiteral("No %1 to %2 conversion on this system").arg(from, to));
  return cd;
}

QByteArray Convert(iconv_t cd, const QByteArray& input, ReplaceFn replace) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset shift state
  QByteArray output;
  output.resize(input.size() * 3 / 2 + 16);
  char* in = const_cast<char*>(input.constData());
  size_t inLeft = input.size();
  qsizetype written = 0;
  while (inLeft > 0) {
    char* out = output.data() + written;
    size_t outLeft = output.size() - written;
    const size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    written = out - output.data();
    if (rc != static_cast<size_t>(-1))
      break;
    if (errno == E2BIG) {
      output.resize(output.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL: replace the offending sequence and go on.
    const Replacement r = replace(in, inLeft);
    if (output.size() - written < r.bytes.size())
      output.resize(output.size() * 2 + r.bytes.size());
    memcpy(output.data() + written, r.bytes.constData(), r.bytes.size());
    written += r.bytes.size();
    in += r.skip;
    inLeft -= r.skip;
  }
  output.resize(written);
  return output;
}

// Length of the UTF-8 sequence starting with lead, clamped to what is left.
qsizetype Utf8SequenceLength(unsigned char lead, qsizetype left) {
  const qsizetype n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return qMin(n, left);
}

Replacement Unencodable(const char* at, qsizetype left) {
  return {QByteArrayLiteral("?"), Utf8SequenceLength(static_cast<unsigned char>(*at), left)};
}

Replacement Undecodable(const char*, qsizetype) {
  return {QByteArrayLiteral("\xEF\xBF\xBD"), 1};  // U+FFFD in UTF-8
}

// GBK width of the character starting at index i; *span is the QChars it takes.
int CharWidth(const QString& text, qsizetype i, qsizetype* span) {
  const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
  *span = pair ? 2 : 1;
  return text[i].unicode() < 0x80 ? 1 : 2;
}

bool IsAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

QByteArray GbkEncode(const QString& text) {
  if (IsAscii(text))
    return text.toLatin1();
  static const iconv_t cd = OpenDescriptor("GBK", "UTF-8");
  return Convert(cd, text.toUtf8(), Unencodable);
}

QString GbkDecode(const QByteArray& bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
    return QString::fromLatin1(bytes);
  static const iconv_t cd = OpenDescriptor("UTF-8", "GBK");
  return QString::fromUtf8(Convert(cd, bytes, Undecodable));
}

// The converter of a code page, opened once and kept for the life of the
// program, as GBK's are; none where the system has none.
std::optional<iconv_t> CodePageDescriptor(int codePage) {
  static auto& descriptors = *new QHash<int, std::optional<iconv_t>>;
  const auto known = descriptors.constFind(codePage);
  if (known != descriptors.constEnd()) return *known;
  const QByteArray name = codePage == 10000   ? QByteArray("MACINTOSH")
                          : codePage == 65001 ? QByteArray("UTF-8")
                          : codePage == 54936 ? QByteArray("GB18030")
                          : codePage == 20932 ? QByteArray("EUC-JP")
                          : codePage == 51949 ? QByteArray("EUC-KR")
                          : codePage > 28590 && codePage < 28606
                              ? "ISO-8859-" + QByteArray::number(codePage - 28590)
                              : "CP" + QByteArray::number(codePage);
  const iconv_t cd = iconv_open("UTF-8", name.constData());
  return descriptors[codePage] = cd == reinterpret_cast<iconv_t>(-1) ? std::nullopt : std::optional(cd);
}

// Whether the code page reads bytes below 0x80 as ASCII.
bool KeepsAscii(int codePage) {
  static const int pages[] = {437, 850, 866, 874, 932, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257,
                              1258, 1361, 10000, 65001};
  return std::find(std::begin(pages), std::end(pages), codePage) != std::end(pages) ||
         (codePage > 28590 && codePage < 28606);
}

QString CodePageDecode(const QByteArray& bytes, int codePage) {
  if (codePage == 936) return GbkDecode(bytes);
  // Code page 1252 is Latin-1 but for the bytes 0x80 to 0x9F.
  const auto latin1 = [codePage](char b) {
    const auto byte = static_cast<unsigned char>(b);
    return byte < 0x80 || (codePage == 1252 && byte >= 0xA0) || codePage == 28591;
  };
  if (KeepsAscii(codePage) && std::all_of(bytes.begin(), bytes.end(), latin1)) return QString::fromLatin1(bytes);
  const std::optional<iconv_t> cd = CodePageDescriptor(codePage);
  return cd ? QString::fromUtf8(Convert(*cd, bytes, Undecodable)) : QString::fromLatin1(bytes);
}

int GbkLength(const QString& text) {
  int bytes = 0;
  qsizetype span = 1;
  for (qsizetype i = 0; i < text.size(); i += span)
    bytes += CharWidth(text, i, &span);
  return bytes;
}

QString GbkCut(const QString& text, int maxBytes) {
  int bytes = 0;
  qsizetype i = 0;
  qsizetype span = 1;
  for (; i < text.size(); i += span) {
    bytes += CharWidth(text, i, &span);
    if (bytes > maxBytes)
      break;
  }
  return text.left(i);
}
