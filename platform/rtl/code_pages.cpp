// Code pages over glibc iconv. Each converter is opened on first use and
// kept for the life of the program (the program has one thread); every
// conversion leaves its converter in its initial state, so the next one
// starts clean without a reset.
#include "platform/rtl/code_pages.h"

#include "platform/rtl/exceptions.h"

#include <QtCore/QHash>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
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

// Writes what the converter holds back (a letter waiting for a combining
// mark) at written and returns the converter to its initial state.
void Drain(iconv_t cd, QByteArray& output, qsizetype& written) {
  for (;;) {
    char* out = output.data() + written;
    size_t outLeft = output.size() - written;
    const size_t rc = iconv(cd, nullptr, nullptr, &out, &outLeft);
    written = out - output.data();
    if (rc != static_cast<size_t>(-1) || errno != E2BIG) return;
    output.resize(output.size() * 2 + 16);
  }
}

QByteArray Convert(iconv_t cd, const QByteArray& input, ReplaceFn replace) {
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
    // EILSEQ or EINVAL: replace the offending sequence and go on, after
    // what the converter held back before it.
    Drain(cd, output, written);
    const Replacement r = replace(in, inLeft);
    if (output.size() - written < r.bytes.size())
      output.resize(output.size() * 2 + r.bytes.size());
    memcpy(output.data() + written, r.bytes.constData(), r.bytes.size());
    written += r.bytes.size();
    in += r.skip;
    inLeft -= r.skip;
  }
  Drain(cd, output, written);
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

// How a code page's bytes are decoded, learnt from its converter at first use.
struct Decoder {
  std::optional<iconv_t> converter;  // none: the system has none, the bytes read as Latin-1
  bool keepsAscii = false;  // bytes below 0x80 read as ASCII whatever stands around them
  // Of a code page of one byte a character whose converter holds no byte
  // back: the character of each byte. Decoding through it costs a look-up
  // a byte where a converter costs a call a run. Kept apart, so that the
  // decoders of code pages a document names that have no converter stay small.
  std::shared_ptr<const std::array<char16_t, 256>> characters;
};

iconv_t OpenCodePage(int codePage) {
  const QByteArray name = codePage == 10000   ? QByteArray("MACINTOSH")
                          : codePage == 65001 ? QByteArray("UTF-8")
                          : codePage == 54936 ? QByteArray("GB18030")
                          : codePage == 20932 ? QByteArray("EUC-JP")
                          : codePage == 51949 ? QByteArray("EUC-KR")
                          : codePage > 28590 && codePage < 28606
                              ? "ISO-8859-" + QByteArray::number(codePage - 28590)
                              : "CP" + QByteArray::number(codePage);
  return iconv_open("UTF-8", name.constData());
}

// Asks the converter for each byte alone: a byte that starts a longer
// sequence, one it holds back, or one that reads as other than one UTF-16
// unit leaves the code page to the converter.
Decoder Learn(iconv_t cd) {
  Decoder decoder{cd, true, nullptr};
  std::array<char16_t, 256> characters;
  bool oneByte = true;
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    char* in = &byte;
    size_t inLeft = 1;
    char given[16];
    char* out = given;
    size_t outLeft = sizeof given;
    const bool refused = iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1);
    const bool startsSequence = refused && errno != EILSEQ;
    const bool held = !refused && out == given;
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    const QString read = refused ? QString(QChar::ReplacementCharacter) : QString::fromUtf8(given, out - given);
    if (startsSequence || held || read.size() != 1) oneByte = false;
    else characters[b] = read[0].unicode();
    if (b < 0x80 && read != QChar(b)) decoder.keepsAscii = false;
  }
  if (oneByte) decoder.characters = std::make_shared<const std::array<char16_t, 256>>(characters);
  return decoder;
}

// The decoder of a code page, learnt once and kept for the life of the
// program, as GBK's converters are.
const Decoder& CodePageDecoder(int codePage) {
  static auto& decoders = *new QHash<int, Decoder>;
  const auto known = decoders.constFind(codePage);
  if (known != decoders.constEnd()) return *known;
  const iconv_t cd = OpenCodePage(codePage);
  return *decoders.insert(codePage, cd == reinterpret_cast<iconv_t>(-1) ? Decoder() : Learn(cd));
}

bool IsAscii(const QByteArray& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; });
}

}  // namespace

QByteArray GbkEncode(const QString& text) {
  if (IsAscii(text))
    return text.toLatin1();
  static const iconv_t cd = OpenDescriptor("GBK", "UTF-8");
  return Convert(cd, text.toUtf8(), Unencodable);
}

QString GbkDecode(const QByteArray& bytes) {
  if (IsAscii(bytes))
    return QString::fromLatin1(bytes);
  static const iconv_t cd = OpenDescriptor("UTF-8", "GBK");
  return QString::fromUtf8(Convert(cd, bytes, Undecodable));
}

QString CodePageDecode(const QByteArray& bytes, int codePage) {
  if (codePage == 936) return GbkDecode(bytes);
  const Decoder& decoder = CodePageDecoder(codePage);
  if (decoder.characters) {
    QString text(bytes.size(), Qt::Uninitialized);
    std::transform(bytes.begin(), bytes.end(), text.begin(),
                   [&](char b) { return QChar((*decoder.characters)[static_cast<unsigned char>(b)]); });
    return text;
  }
  if (!decoder.converter || (decoder.keepsAscii && IsAscii(bytes))) return QString::fromLatin1(bytes);
  return QString::fromUtf8(Convert(*decoder.converter, bytes, Undecodable));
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
