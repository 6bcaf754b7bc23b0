// The element tree the XML report engine keeps its files in: report files,
// prepared reports and the page cache. An element has a name, a raw
// attribute text and children; content between tags is not kept. Marked
// subtrees (the final attribute ` ld="0"`) may stay on disk after a partial
// load and be brought in on demand; loaded ones may be swapped out to a
// temporary file or packed in memory as the text the swap file would hold.
//
// Files are written as UTF-8 under a header that says so. A file that is not
// valid UTF-8 is read as GBK. Reading is bounded: nesting depth, tag length
// and every offset into a source are checked, and a broken or hostile file
// raises "Invalid file format" (with the bound it broke, where one did),
// leaving the document as it was.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <vector>

class QByteArray;
class TStream;
struct TxrXMLSource;

// The attribute escaping of stored files: LF, CR, '"', '&', '<' and '>'
// become numeric references ("&#10;"); nothing else is touched.
QString XMLEscape(const QString& text);
// ' name="value"', one attribute of an object's stored text; the value is escaped already.
QString XMLAttribute(const QString& name, const QString& value);
// Numeric references back to their characters; named ones stay as they are.
// A reference that is no valid character raises EConvertError.
QString XMLUnescape(const QString& text);
// The attribute text of a value: integers as digits, floats with ".", a date
// in the short date format, booleans "1"/"0", strings escaped; others empty.
QString VariantToXML(const Variant& value);

class TxrXMLItem {
public:
  TxrXMLItem();
  // Clears the item and leaves its parent's list.
  ~TxrXMLItem();
  TxrXMLItem(const TxrXMLItem&) = delete;
  TxrXMLItem& operator=(const TxrXMLItem&) = delete;

  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  // Everything in the start tag after the name: attributes as name="value".
  const QString& Text() const { return text_; }
  void SetText(const QString& text) { text_ = text; }
  TxrXMLItem* Parent() const { return parent_; }
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }

  // The element may be swapped out; while it is, its children are not in memory.
  bool Unloadable() const { return unloadable_; }
  void SetUnloadable(bool value) { unloadable_ = value; }
  bool Loaded() const { return loaded_; }
  // Not loaded, its subtree held packed in memory rather than in a stream.
  bool Packed() const { return packed_ != nullptr; }
  // Where the start tag can be read again, in the stream that holds the element.
  std::int64_t Offset() const { return offset_; }
  void SetOffset(std::int64_t offset) { offset_ = offset; }

  int Count() const { return static_cast<int>(items_.size()); }
  TxrXMLItem* Items(int index) const;  // EListError out of range
  TxrXMLItem* Add();
  // Takes item from its current parent and appends it (or puts it at index).
  void AddItem(TxrXMLItem* item);
  void InsertItem(int index, TxrXMLItem* item);
  int Find(const QString& name) const;  // case-insensitive; -1 when none
  // That child, or a new one of that name appended.
  TxrXMLItem* FindItem(const QString& name);
  int IndexOf(const TxrXMLItem* item) const;
  // Frees every child (a packed subtree too); an unloadable item becomes not loaded.
  void Clear();

  // An attribute's unescaped value ("" when absent); names ignore case.
  QString Prop(const QString& name) const;
  // Sets an attribute in its place, or appends it.
  void SetProp(const QString& name, const QString& value);

private:
  friend class TxrXMLReader;
  friend class TxrXMLWriter;
  friend class TxrXMLDocument;
  void Detach();

  void* data_ = nullptr;
  bool loaded_ = true;
  bool unloadable_ = false;
  std::int64_t offset_ = 0;
  TxrXMLSource* source_ = nullptr;  // the stream Offset points into
  std::unique_ptr<QByteArray> packed_;
  std::vector<TxrXMLItem*> items_;  // owned
  QString name_;
  TxrXMLItem* parent_ = nullptr;
  QString text_;
};

class TxrXMLDocument {
public:
  TxrXMLDocument();
  ~TxrXMLDocument();
  TxrXMLDocument(const TxrXMLDocument&) = delete;
  TxrXMLDocument& operator=(const TxrXMLDocument&) = delete;

  // One element per line, indented by two blanks a level (CR LF line ends).
  bool AutoIndent() const { return autoIndent_; }
  void SetAutoIndent(bool value) { autoIndent_ = value; }
  // The document element; a successful load replaces it.
  TxrXMLItem* Root() const { return root_.get(); }
  // Folder of the swap file; empty means the system's temporary folder.
  const QString& TempDir() const { return tempDir_; }
  void SetTempDir(const QString& folder) { tempDir_ = folder.left(64); }

  // Empties the tree and drops the sources and the swap file.
  void Clear();
  // Reads the whole document from the stream's current position.
  void LoadFromStream(TStream& stream);
  // With allowPartial, marked subtrees stay in the stream, which the
  // document then keeps until it is cleared.
  void LoadFromStream(std::unique_ptr<TStream> stream, bool allowPartial);
  void SaveToStream(TStream& stream) const;
  // Brings a swapped out or packed element's subtree back into memory.
  void LoadItem(TxrXMLItem* item);
  // Writes a loaded or packed, unloadable element's subtree to the swap file
  // and frees it from memory.
  void UnloadItem(TxrXMLItem* item);
  // Keeps a loaded, unloadable element's subtree in memory as its UTF-8 text
  // (a tenth of the element tree's size) and frees its children.
  void PackItem(TxrXMLItem* item);
  // A swapped out or packed element read whole into a new item with the
  // element's current attributes, the element staying as it is; null for an
  // element whose children are in memory.
  std::unique_ptr<TxrXMLItem> WholeCopy(const TxrXMLItem* item) const;

private:
  void Load(TStream& stream, TxrXMLSource* lazySource);

  bool autoIndent_ = false;
  std::unique_ptr<TxrXMLItem> root_;
  QString tempDir_;
  std::unique_ptr<TxrXMLSource> loadedSource_;
  std::unique_ptr<TxrXMLSource> swapFile_;
};
