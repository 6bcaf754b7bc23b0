// Reader and writer of the script engine's XML element tree. The reader
// takes one tag at a time from a 4096-byte buffer over the stream and stops
// at the limits of TscXMLDocument, so hostile text ends in the one error.
#include "script/xml_document.h"
#include "script/stack_guard.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_utils.h"

#include <QtCore/QByteArray>
#include <algorithm>

namespace {

const QString kInvalidFormat = QStringLiteral("Invalid file format");

[[noreturn]] void RaiseInvalidFormat() { throw Exception(kInvalidFormat); }

bool NeedsEscape(QChar c) {
  return c == u'\r' || c == u'\n' || c == u'"' || c == u'<' || c == u'>' || c == u'&';
}

// Reads tags from a stream; on destruction leaves the stream just behind the
// last byte consumed, not behind the last one buffered.
class TscXMLReader {
public:
  explicit TscXMLReader(TStream& stream)
      : stream_(stream), size_(stream.Size()), position_(stream.Position()) {}
  ~TscXMLReader() { stream_.SetPosition(position_); }

  // One tag's text between "<" and ">", comments skipped; empty at the end
  // of the stream.
  QString ReadTag() {
    for (;;) {
      char c = 0;
      do {
        if (!Next(c)) return QString();
      } while (c != '<');
      QByteArray tag = CollectTag();
      if (tag.startsWith("!--")) {
        SkipCommentRest(tag.mid(3));
        continue;
      }
      if (tag.endsWith(' ')) tag.chop(1);
      return QString::fromUtf8(tag);
    }
  }

  // Reads the element whose tag is next into item; answers false when the
  // tag read was a closing one (or the stream ended).
  bool ReadElement(TscXMLItem& item, int depth) {
    if (depth > TscXMLDocument::MaxDepth || !StackHasRoom()) RaiseInvalidFormat();
    const QString tag = ReadTag();
    const qsizetype blank = tag.indexOf(u' ');
    item.Name = blank < 0 ? tag : tag.left(blank);
    item.Text = blank < 0 ? QString() : tag.mid(blank + 1);
    if (item.Name.isEmpty() || item.Name.startsWith(u'/')) {
      lastClosing_ = item.Name;
      return false;
    }
    // The tag's last character closes the element; written back, a name
    // ending in a slash of its own would close it too.
    QString& tagEnd = item.Text.isEmpty() ? item.Name : item.Text;
    const bool closed = tagEnd.endsWith(u'/');
    if (closed) tagEnd.chop(1);
    if (item.Name.endsWith(u'/')) RaiseInvalidFormat();
    if (closed) return true;
    for (;;) {
      auto child = std::make_unique<TscXMLItem>();
      if (!ReadElement(*child, depth + 1)) break;
      item.AddItem(child.release());
    }
    if (!lastClosing_.isEmpty() && QString::compare(lastClosing_.mid(1), item.Name, Qt::CaseInsensitive) != 0)
      RaiseInvalidFormat();
    lastClosing_.clear();
    return true;
  }

private:
  bool Next(char& c) {
    if (readPos_ == fill_) {
      if (position_ >= size_) return false;
      fill_ = static_cast<int>(stream_.Read(buffer_, std::min<std::int64_t>(sizeof buffer_, size_ - position_)));
      readPos_ = 0;
      if (fill_ <= 0) {
        fill_ = 0;
        return false;
      }
    }
    c = buffer_[readPos_++];
    ++position_;
    return true;
  }

  QByteArray CollectTag() {
    QByteArray tag;
    char c = 0;
    for (;;) {
      if (!Next(c)) RaiseInvalidFormat();
      if (c == '>') return tag;
      if (c == '<' && !tag.startsWith("!--")) RaiseInvalidFormat();
      if (tag.size() >= TscXMLDocument::MaxTagLength) RaiseInvalidFormat();
      tag.append(c);
      if (tag == "!--") return tag;  // a comment's own rules take over
    }
  }

  // A comment ends at the first ">" after the first "--" that follows its
  // opening; collected holds what was read after the "!--" so far.
  void SkipCommentRest(const QByteArray& collected) {
    int dashes = 0;
    bool closing = false;
    for (const char c : collected) Step(c, dashes, closing);
    char c = 0;
    while (Next(c))
      if (Step(c, dashes, closing)) return;
    RaiseInvalidFormat();
  }

  static bool Step(char c, int& dashes, bool& closing) {
    if (closing) return c == '>';
    dashes = c == '-' ? dashes + 1 : 0;
    closing = dashes >= 2;
    return false;
  }

  TStream& stream_;
  std::int64_t size_;
  std::int64_t position_;  // of the next byte to consume
  char buffer_[4096];
  int fill_ = 0;
  int readPos_ = 0;
  QString lastClosing_;
};

class TscXMLWriter {
public:
  TscXMLWriter(TStream& stream, bool indent) : stream_(stream), indent_(indent) {}
  ~TscXMLWriter() = default;

  void WriteHeader() { WriteLine(0, QStringLiteral("<?xml version=\"1.0\"?>")); }

  void WriteItem(const TscXMLItem& item, int level) {
    QString tag = u'<' + item.Name;
    if (!item.Text.isEmpty()) tag += (item.Text.startsWith(u' ') ? QString() : QStringLiteral(" ")) + item.Text;
    if (item.Count() == 0) {
      WriteLine(level, tag + QStringLiteral("/>"));
      return;
    }
    WriteLine(level, tag + u'>');
    for (int i = 0; i < item.Count(); ++i) WriteItem(*item.Items(i), level + 1);
    WriteLine(level, QStringLiteral("</") + item.Name + u'>');
  }

  void Flush() {
    if (!pending_.isEmpty()) stream_.WriteBuffer(pending_.constData(), pending_.size());
    pending_.clear();
  }

private:
  void WriteLine(int level, const QString& tag) {
    if (indent_) pending_.append(QByteArray(2 * level, ' '));
    pending_.append(tag.toUtf8());
    if (indent_) pending_.append("\r\n");
    if (pending_.size() > 4096) Flush();
  }

  TStream& stream_;
  bool indent_;
  QByteArray pending_;
};

}  // namespace

QString ScriptXmlEscape(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (const QChar c : text) {
    if (NeedsEscape(c))
      result += QStringLiteral("&#") + QString::number(c.unicode()) + u';';
    else
      result += c;
  }
  return result;
}

QString ScriptXmlUnescape(const QString& text) {
  QString result = text;
  qsizetype from = 0;
  for (;;) {
    const qsizetype start = result.indexOf(QStringLiteral("&#"), from);
    if (start < 0) return result;
    const qsizetype end = result.indexOf(u';', start + 2);
    if (end < 0) return result;
    const int code = StrToInt(result.mid(start + 2, end - start - 2));
    // Texts are Unicode inside, so the whole code is kept, not its low byte.
    const QString decoded = code > 0 && code <= 0xFFFF ? QString(QChar(code)) : QString();
    result.replace(start, end - start + 1, decoded);
    from = start + decoded.size();
  }
}

TscXMLItem::TscXMLItem() = default;

TscXMLItem::~TscXMLItem() {
  Clear();
  if (parent_) parent_->Detach(this);
}

TscXMLItem* TscXMLItem::Items(int index) const {
  CheckListIndex(index, Count() - 1);
  return items_[static_cast<std::size_t>(index)];
}

TscXMLItem* TscXMLItem::Add() {
  auto* item = new TscXMLItem;
  AddItem(item);
  return item;
}

void TscXMLItem::AddItem(TscXMLItem* item) {
  if (item->parent_) item->parent_->Detach(item);
  items_.push_back(item);
  item->parent_ = this;
}

void TscXMLItem::InsertItem(int index, TscXMLItem* item) {
  AddItem(item);
  items_.pop_back();
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, Count()));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), item);
}

void TscXMLItem::Detach(TscXMLItem* item) {
  items_.erase(std::find(items_.begin(), items_.end(), item));
  item->parent_ = nullptr;
}

void TscXMLItem::Clear() {
  std::vector<TscXMLItem*> children;
  children.swap(items_);
  for (TscXMLItem* child : children) {
    child->parent_ = nullptr;
    delete child;
  }
}

void TscXMLItem::Assign(const TscXMLItem* source) {
  Clear();
  if (!source) return;
  Name = source->Name;
  Text = source->Text;
  Data = source->Data;
  for (const TscXMLItem* child : source->items_) Add()->Assign(child);
}

int TscXMLItem::Find(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(items_[static_cast<std::size_t>(i)]->Name, name)) return i;
  return -1;
}

TscXMLItem* TscXMLItem::FindItem(const QString& name) {
  const int index = Find(name);
  if (index >= 0) return items_[static_cast<std::size_t>(index)];
  TscXMLItem* item = Add();
  item->Name = name;
  return item;
}

QString TscXMLItem::Prop(const QString& name) const {
  const QString key = u' ' + name.toUpper() + QStringLiteral("=\"");
  const qsizetype at = (u' ' + Text.toUpper()).indexOf(key);
  if (at < 0) return QString();
  const qsizetype start = at + key.size() - 1;  // in Text, which lacks the blank
  const qsizetype end = Text.indexOf(u'"', start);
  return ScriptXmlUnescape(Text.mid(start, end < 0 ? -1 : end - start));
}

TscXMLItem* TscXMLItem::Root() {
  TscXMLItem* item = this;
  while (item->parent_) item = item->parent_;
  return item;
}

TscXMLDocument::TscXMLDocument() : root_(std::make_unique<TscXMLItem>()) {}

TscXMLDocument::~TscXMLDocument() = default;

void TscXMLDocument::LoadFromStream(TStream& stream) {
  root_->Clear();
  TscXMLReader reader(stream);
  if (!reader.ReadTag().startsWith(QStringLiteral("?xml"))) RaiseInvalidFormat();
  reader.ReadElement(*root_, 0);
}

void TscXMLDocument::SaveToStream(TStream& stream) const {
  TscXMLWriter writer(stream, IndentOutput);
  writer.WriteHeader();
  writer.WriteItem(*root_, 0);
  writer.Flush();
}

void TscXMLDocument::LoadFromFile(const QString& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TscXMLDocument::SaveToFile(const QString& fileName) const {
  SaveStreamWhole(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TscXMLDocument::LoadFromText(const QString& text) {
  TBytesStream stream(text.toUtf8());
  LoadFromStream(stream);
}

QString TscXMLDocument::SaveToText() const {
  TMemoryStream stream;
  SaveToStream(stream);
  return QString::fromUtf8(stream.Bytes());
}
