// The element tree, its reader and its writer.
//
// Invariants:
//  1. An item with source_ set and loaded_ false has its subtree at offset_ in
//     source_->stream; nothing else refers to that subtree.
//  2. A source outlives every item that points into it: the document frees its
//     sources only after clearing the tree.
//  3. The reader never reads past the stream size noted when it was made, and
//     leaves the stream just after the last character it consumed.
//  4. An item with packed_ set is not loaded and has no source_: its subtree
//     is the packed text, which only that item refers to.
#include "xmlreport/xml/xml_document.h"

#include "platform/rtl/code_pages.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/stream.h"
#include "xmlreport/common/utilities.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>
#include <algorithm>
#include <array>

// A stream that holds element texts, and how its bytes are to be read.
struct TxrXMLSource {
  std::unique_ptr<TStream> stream;
  bool gbk = false;
  QString swapFileName;  // set when the document created the file

  ~TxrXMLSource() {
    stream.reset();
    if (!swapFileName.isEmpty()) QFile::remove(swapFileName);
  }
};

namespace {

const QString kInvalidFormat = QStringLiteral("Invalid file format");
const QString kMarker = QStringLiteral("ld=\"0\"");
constexpr int kMaxDepth = 256;
constexpr qsizetype kMaxTagBytes = 256 * 1024 * 1024;
constexpr qsizetype kBufferSize = 4096;

[[noreturn]] void InvalidFormat(const QString& detail = QString()) {
  throw Exception(detail.isEmpty() ? kInvalidFormat : kInvalidFormat + QStringLiteral(": ") + detail);
}

bool IsEscaped(QChar c) {
  const char16_t u = c.unicode();
  return u == 10 || u == 13 || u == u'"' || u == u'&' || u == u'<' || u == u'>';
}

// True when the bytes from the stream's position to its end are valid UTF-8;
// the position is kept.
bool IsUtf8(TStream& stream) {
  const std::int64_t start = stream.Position();
  QStringDecoder decoder(QStringDecoder::Utf8);
  std::array<char, 65536> chunk;
  std::int64_t got;
  while (!decoder.hasError() && (got = stream.Read(chunk.data(), chunk.size())) > 0) {
    const QString decoded = decoder.decode(QByteArrayView(chunk.data(), got));  // the decoding is lazy
  }
  const bool valid = !decoder.hasError();
  stream.SetPosition(start);
  return valid;
}

// The position of attribute name in a text (at the name's first character),
// or -1. A blank (or the start) must stand before the name, "=" and a quote after it,
// so "T" is never found inside "Left" and an escaped value never matches.
qsizetype FindAttribute(const QString& text, const QString& name) {
  const QString pattern = QStringLiteral(" ") + name + QStringLiteral("=\"");
  // Searching " " + text: the blank found stands where the name starts in text.
  return (QStringLiteral(" ") + text).indexOf(pattern, 0, Qt::CaseInsensitive);
}

bool EndsWithMarker(const QString& text) {
  return text.compare(kMarker, Qt::CaseInsensitive) == 0 ||
         text.endsWith(QStringLiteral(" ") + kMarker, Qt::CaseInsensitive);
}

}  // namespace

// --- free routines ---

QString XMLAttribute(const QString& name, const QString& value) {
  // Built in place: objects' stored texts are made for every object of every row.
  QString attribute;
  attribute.reserve(name.size() + value.size() + 4);
  return attribute.append(u' ').append(name).append(QLatin1String("=\"")).append(value).append(u'"');
}

QString XMLEscape(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    if (IsEscaped(c))
      escaped += QStringLiteral("&#") + QString::number(c.unicode()) + u';';
    else
      escaped += c;
  }
  return escaped;
}

QString XMLUnescape(const QString& text) {
  if (!text.contains(QStringLiteral("&#"))) return text;
  QString result;
  result.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    const bool opens = text[i] == u'&' && i + 3 < text.size() && text[i + 1] == u'#';
    const qsizetype semicolon = opens ? text.indexOf(u';', i + 2) : -1;
    if (semicolon > i + 2) {
      bool ok = false;
      const uint code = text.mid(i + 2, semicolon - i - 2).toUInt(&ok, 10);
      const char32_t character = static_cast<char32_t>(code);
      if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        throw EConvertError(QStringLiteral("'%1' is not a valid character reference")
                                .arg(text.mid(i, semicolon - i + 1)));
      result += QString::fromUcs4(&character, 1);
      i = semicolon + 1;
    } else {
      result += text[i++];
    }
  }
  return result;
}

QString VariantToXML(const Variant& value) {
  switch (VarType(value)) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return QString::number(value.AsInt64());
    case varSingle:
    case varDouble:
    case varCurrency:
      return FloatToXML(value.AsDouble());
    case varDate:
      return DateToStr(value.AsDateTime());
    case varBoolean:
      return value.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    case varString:
      return XMLEscape(value.AsString());
    default:
      return QString();
  }
}

// --- reader ---

class TxrXMLReader {
public:
  TxrXMLReader(TxrXMLSource& source, TStream& stream)
      : source_(source), stream_(stream), position_(stream.Position()), size_(stream.Size()) {}
  ~TxrXMLReader() {
    try {
      stream_.SetPosition(position_);
    } catch (const Exception&) {
    }
  }
  TxrXMLReader(const TxrXMLReader&) = delete;
  TxrXMLReader& operator=(const TxrXMLReader&) = delete;

  // An unloadable element whose subtree is in a stream or packed.
  static bool IsOut(const TxrXMLItem* item) {
    return item->unloadable_ && !item->loaded_ && (item->packed_ || item->source_);
  }

  // A swapped out or packed element read whole into a new item, with the
  // attributes the element has now (they may have changed while it was out).
  static std::unique_ptr<TxrXMLItem> ReadStored(const TxrXMLItem* item) {
    auto stored = std::make_unique<TxrXMLItem>();
    if (item->packed_) {
      TxrXMLSource unpacked;
      unpacked.stream = std::make_unique<TBytesStream>(*item->packed_);
      TxrXMLReader reader(unpacked, *unpacked.stream);
      reader.ReadRootItem(stored.get(), true);
    } else {
      TxrXMLReader reader(*item->source_, *item->source_->stream);
      reader.SetPosition(item->offset_);
      reader.ReadRootItem(stored.get(), true);
    }
    if (stored->name_.compare(item->name_, Qt::CaseInsensitive) != 0)
      InvalidFormat(QStringLiteral("<%1> expected at offset %2").arg(item->name_).arg(item->offset_));
    stored->text_ = item->text_;
    stored->unloadable_ = item->unloadable_;
    return stored;
  }

  // Brings the element's children back; a failed read leaves it as it was.
  static void ReadWhole(TxrXMLItem* item) {
    const std::unique_ptr<TxrXMLItem> stored = ReadStored(item);
    const std::vector<TxrXMLItem*> children = stored->items_;
    for (TxrXMLItem* child : children) item->AddItem(child);
    item->packed_.reset();
    item->loaded_ = true;
  }

  void SetPosition(std::int64_t position) {
    if (position < 0 || position >= size_) InvalidFormat(QStringLiteral("element offset outside the file"));
    stream_.SetPosition(position);
    position_ = position;
    bufferStart_ = bufferEnd_ = 0;
  }

  void ReadHeader() {
    QString name, text;
    ReadTag(name, text);
    if (!name.startsWith(QStringLiteral("?xml"))) InvalidFormat();
  }

  // Reads one element into item; false when the input or the parent's element ended.
  void ReadRootItem(TxrXMLItem* item, bool whole) {
    whole_ = whole;
    lastName_.clear();
    if (!ReadItem(item, 0) && !lastName_.isEmpty()) InvalidFormat(QStringLiteral("closing tag without element"));
  }

private:
  bool NextByte(char& c) {
    if (bufferStart_ == bufferEnd_) {
      const std::int64_t wanted = std::min<std::int64_t>(kBufferSize, size_ - position_);
      if (wanted <= 0) return false;
      bufferEnd_ = static_cast<qsizetype>(stream_.Read(buffer_.data(), wanted));
      bufferStart_ = 0;
      if (bufferEnd_ <= 0) {
        bufferEnd_ = 0;
        return false;
      }
    }
    c = buffer_[bufferStart_++];
    ++position_;
    return true;
  }

  QString Decode(const QByteArray& bytes) const {
    return source_.gbk ? GbkDecode(bytes) : QString::fromUtf8(bytes);
  }

  // One tag's name and attribute text; both empty at the end of the input.
  void ReadTag(QString& name, QString& text) {
    QByteArray tag;
    bool inTag = false;
    bool inComment = false;
    int hyphens = 0;
    char c;
    while (NextByte(c)) {
      if (inComment) {
        if (hyphens >= 2 && c == '>') {
          inComment = false;
          hyphens = 0;
        } else if (c == '-') {
          ++hyphens;
        } else if (hyphens < 2) {
          hyphens = 0;
        }
      } else if (!inTag) {
        inTag = c == '<';
      } else if (c == '>') {
        Split(tag, name, text);
        return;
      } else if (c == '<') {
        InvalidFormat();
      } else {
        if (tag.size() >= kMaxTagBytes) InvalidFormat(QStringLiteral("tag longer than %1 bytes").arg(kMaxTagBytes));
        tag.append(c);
        if (tag.size() == 3 && tag == "!--") {
          tag.clear();
          inTag = false;
          inComment = true;
        }
      }
    }
    if (inTag) InvalidFormat();
    name.clear();
    text.clear();
  }

  void Split(QByteArray& tag, QString& name, QString& text) const {
    while (tag.endsWith(' ')) tag.chop(1);
    const qsizetype blank = tag.indexOf(' ');
    if (blank < 0) {
      name = Decode(tag);
      text.clear();
    } else {
      qsizetype attributes = blank + 1;
      while (attributes < tag.size() && tag[attributes] == ' ') ++attributes;  // as the writer separates them
      name = Decode(tag.left(blank));
      text = Decode(tag.mid(attributes));
    }
  }

  bool ReadItem(TxrXMLItem* item, int depth) {
    if (depth > kMaxDepth) InvalidFormat(QStringLiteral("elements nested deeper than %1 levels").arg(kMaxDepth));
    const std::int64_t start = position_;
    ReadTag(item->name_, item->text_);
    lastName_ = item->name_;
    if (item->name_.isEmpty() || item->name_.startsWith(u'/')) return false;
    // The tag's last character closes the element.
    QString& tagEnd = item->text_.isEmpty() ? item->name_ : item->text_;
    const bool closed = tagEnd.endsWith(u'/');
    if (closed) tagEnd.chop(1);
    // Written back, a name ending in a slash would close its element.
    if (item->name_.endsWith(u'/')) InvalidFormat(QStringLiteral("<%1> is no element name").arg(item->name_));
    if (closed) return true;
    for (;;) {
      auto child = std::make_unique<TxrXMLItem>();
      if (!ReadItem(child.get(), depth + 1)) break;
      item->AddItem(child.release());
    }
    if (!lastName_.isEmpty() && lastName_.compare(u'/' + item->name_, Qt::CaseInsensitive) != 0)
      InvalidFormat(QStringLiteral("</%1> expected").arg(item->name_));
    if (EndsWithMarker(item->text_)) {
      // A repeated marker goes too, and the blanks before it, as a later load would drop them.
      while (EndsWithMarker(item->text_)) {
        item->text_.chop(kMarker.size());
        while (item->text_.endsWith(u' ')) item->text_.chop(1);
      }
      // Written back, such a text would close its element before its children.
      if (item->text_.endsWith(u'/')) InvalidFormat(QStringLiteral("<%1> has a text ending in /").arg(item->name_));
      if (!whole_) {
        item->Clear();
        item->offset_ = start;
        item->source_ = &source_;
        item->unloadable_ = true;
        item->loaded_ = false;
      }
    }
    return true;
  }

  TxrXMLSource& source_;
  TStream& stream_;
  std::int64_t position_;
  const std::int64_t size_;
  std::array<char, kBufferSize> buffer_;
  qsizetype bufferStart_ = 0;
  qsizetype bufferEnd_ = 0;
  bool whole_ = true;
  QString lastName_;
};

// --- writer ---

class TxrXMLWriter {
public:
  TxrXMLWriter(TStream& stream, bool autoIndent) : stream_(stream), autoIndent_(autoIndent) {}
  TxrXMLWriter(const TxrXMLWriter&) = delete;
  TxrXMLWriter& operator=(const TxrXMLWriter&) = delete;

  void WriteHeader() {
    Append(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    EndLine();
  }

  void WriteRootItem(const TxrXMLItem* item) {
    WriteItem(item, 0);
    Flush();
  }

  void Flush() {
    stream_.WriteBuffer(buffer_.constData(), buffer_.size());
    buffer_.clear();
  }

private:
  // Tags go straight into the buffer as UTF-8: every page the engine leaves is written.
  void WriteItem(const TxrXMLItem* item, int level) {
    if (item->name_.isEmpty()) throw EWriteError(QStringLiteral("An element without a name cannot be written"));
    // An element that is out is written from a copy read whole, one at a time.
    const std::unique_ptr<TxrXMLItem> stored = TxrXMLReader::IsOut(item) ? TxrXMLReader::ReadStored(item) : nullptr;
    if (stored) item = stored.get();
    const bool hasChildren = item->Count() > 0;
    Indent(level);
    buffer_ += '<';
    Append(item->name_);
    if (!item->text_.isEmpty()) {
      if (!item->text_.startsWith(u' ')) buffer_ += ' ';
      Append(item->text_);
    }
    if (item->unloadable_) {
      buffer_ += ' ';
      Append(kMarker);
    }
    buffer_ += hasChildren ? ">" : "/>";
    EndLine();
    if (!hasChildren) return;
    for (const TxrXMLItem* child : item->items_) WriteItem(child, level + 2);
    Indent(level);
    buffer_ += "</";
    Append(item->name_);
    buffer_ += '>';
    EndLine();
  }

  void Indent(int level) {
    if (autoIndent_) buffer_.append(level, ' ');
  }

  void Append(QStringView text) {
    const qsizetype at = buffer_.size();
    buffer_.resize(at + encoder_.requiredSpace(text.size()));
    char* end = encoder_.appendToBuffer(buffer_.data() + at, text);
    buffer_.resize(end - buffer_.constData());
  }

  void EndLine() {
    if (autoIndent_) buffer_ += "\r\n";
    if (buffer_.size() > kBufferSize) Flush();
  }

  TStream& stream_;
  const bool autoIndent_;
  QStringEncoder encoder_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};  // texts never join
  QByteArray buffer_;
};

// --- item ---

TxrXMLItem::TxrXMLItem() = default;

TxrXMLItem::~TxrXMLItem() {
  Clear();
  Detach();
}

TxrXMLItem* TxrXMLItem::Items(int index) const {
  CheckListIndex(index, Count() - 1);
  return items_[index];
}

TxrXMLItem* TxrXMLItem::Add() {
  auto* item = new TxrXMLItem;
  AddItem(item);
  return item;
}

void TxrXMLItem::AddItem(TxrXMLItem* item) {
  item->Detach();
  items_.push_back(item);
  item->parent_ = this;
}

void TxrXMLItem::InsertItem(int index, TxrXMLItem* item) {
  AddItem(item);
  std::rotate(items_.begin() + std::clamp(index, 0, Count() - 1), items_.end() - 1, items_.end());
}

int TxrXMLItem::Find(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i]->name_.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TxrXMLItem* TxrXMLItem::FindItem(const QString& name) {
  const int index = Find(name);
  if (index >= 0) return items_[index];
  TxrXMLItem* item = Add();
  item->name_ = name;
  return item;
}

int TxrXMLItem::IndexOf(const TxrXMLItem* item) const {
  const auto found = std::find(items_.begin(), items_.end(), item);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TxrXMLItem::Clear() {
  std::vector<TxrXMLItem*> children;
  children.swap(items_);
  for (TxrXMLItem* child : children) {
    child->parent_ = nullptr;
    delete child;
  }
  packed_.reset();
  if (unloadable_) loaded_ = false;
}

void TxrXMLItem::Detach() {
  if (!parent_) return;
  std::vector<TxrXMLItem*>& siblings = parent_->items_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

QString TxrXMLItem::Prop(const QString& name) const {
  const qsizetype at = FindAttribute(text_, name);
  if (at < 0) return QString();
  const qsizetype valueStart = at + name.size() + 2;
  const qsizetype closing = text_.indexOf(u'"', valueStart);
  return closing < 0 ? QString() : XMLUnescape(text_.mid(valueStart, closing - valueStart));
}

void TxrXMLItem::SetProp(const QString& name, const QString& value) {
  qsizetype at = FindAttribute(text_, name);
  if (at >= 0) {
    const qsizetype closing = text_.indexOf(u'"', at + name.size() + 2);
    text_.remove(at, closing < 0 ? text_.size() - at : closing + 1 - at);
  } else {
    at = text_.size();
  }
  QString attribute = name + QStringLiteral("=\"") + XMLEscape(value) + u'"';
  if (at > 0 && text_[at - 1] != u' ') attribute.prepend(u' ');
  text_.insert(at, attribute);
}

// --- document ---

TxrXMLDocument::TxrXMLDocument() : root_(std::make_unique<TxrXMLItem>()) {}

TxrXMLDocument::~TxrXMLDocument() { root_.reset(); }

void TxrXMLDocument::Clear() {
  root_->Clear();
  root_->name_.clear();
  root_->text_.clear();
  loadedSource_.reset();
  swapFile_.reset();
}

void TxrXMLDocument::LoadFromStream(TStream& stream) { Load(stream, nullptr); }

void TxrXMLDocument::LoadFromStream(std::unique_ptr<TStream> stream, bool allowPartial) {
  if (!allowPartial) {
    Load(*stream, nullptr);
    return;
  }
  auto source = std::make_unique<TxrXMLSource>();
  TStream& input = *stream;
  source->stream = std::move(stream);
  Load(input, source.get());
  loadedSource_ = std::move(source);
}

void TxrXMLDocument::Load(TStream& stream, TxrXMLSource* lazySource) {
  TxrXMLSource wholeSource;
  TxrXMLSource& source = lazySource ? *lazySource : wholeSource;
  source.gbk = !IsUtf8(stream);
  auto root = std::make_unique<TxrXMLItem>();
  {
    TxrXMLReader reader(source, stream);
    reader.ReadHeader();
    reader.ReadRootItem(root.get(), lazySource == nullptr);
  }
  root_.reset();
  loadedSource_.reset();
  swapFile_.reset();
  root_ = std::move(root);
}

void TxrXMLDocument::SaveToStream(TStream& stream) const {
  TxrXMLWriter writer(stream, autoIndent_);
  writer.WriteHeader();
  if (!root_->name_.isEmpty()) writer.WriteRootItem(root_.get());
  writer.Flush();
}

void TxrXMLDocument::LoadItem(TxrXMLItem* item) {
  if (TxrXMLReader::IsOut(item)) TxrXMLReader::ReadWhole(item);
}

std::unique_ptr<TxrXMLItem> TxrXMLDocument::WholeCopy(const TxrXMLItem* item) const {
  return TxrXMLReader::IsOut(item) ? TxrXMLReader::ReadStored(item) : nullptr;
}

void TxrXMLDocument::UnloadItem(TxrXMLItem* item) {
  if (!item->unloadable_ || !(item->loaded_ || item->packed_)) return;
  if (!swapFile_) {
    auto swap = std::make_unique<TxrXMLSource>();
    swap->swapFileName = TempFileName(tempDir_);
    swap->stream = std::make_unique<TFileStream>(swap->swapFileName, fmOpenReadWrite);
    swapFile_ = std::move(swap);
  }
  TStream& stream = *swapFile_->stream;
  const std::int64_t offset = stream.Seek(0, soEnd);
  TxrXMLWriter writer(stream, false);
  writer.WriteRootItem(item);
  item->offset_ = offset;
  item->source_ = swapFile_.get();
  item->Clear();
}

void TxrXMLDocument::PackItem(TxrXMLItem* item) {
  if (!item->loaded_ || !item->unloadable_) return;
  TMemoryStream text;
  TxrXMLWriter writer(text, false);
  writer.WriteRootItem(item);
  auto packed = std::make_unique<QByteArray>(text.Bytes());
  packed->squeeze();  // the stream grew by doubling
  item->Clear();
  item->source_ = nullptr;
  item->packed_ = std::move(packed);
}
