// The script engine's small XML element tree: language grammars, the
// intermediate program and the XML that scripts build all live in it. An
// element has a name, its raw attribute text, a free data slot and children;
// text between tags is not kept. Separate from the XML report engine's
// document.
#pragma once

#include "platform/rtl/object.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <vector>

class TStream;

// Carriage return, line feed, double quote, "<", ">" and "&" become numeric
// references ("&#34;"); escaping "&" keeps a value holding "&#60;" intact.
QString ScriptXmlEscape(const QString& text);
// Decodes every "&#<decimal>;"; named references and an "&#" without its ";"
// stay as they are. A reference whose digits do not convert raises
// EConvertError.
QString ScriptXmlUnescape(const QString& text);

class TscXMLItem : public TObject {
public:
  TscXMLItem();
  ~TscXMLItem() override;  // frees the children, then leaves the parent's list
  TscXMLItem(const TscXMLItem&) = delete;
  TscXMLItem& operator=(const TscXMLItem&) = delete;

  std::int32_t Data = 0;  // free for the caller
  QString Name;
  QString Text;  // the raw attribute text: name="escaped value" pairs

  TscXMLItem* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TscXMLItem* Items(int index) const;  // raises EListError out of range

  TscXMLItem* Add();
  void AddItem(TscXMLItem* item);  // takes ownership; leaves its old parent
  void InsertItem(int index, TscXMLItem* item);
  void Clear();
  void Assign(const TscXMLItem* source);  // a deep copy; nullptr leaves it empty

  int Find(const QString& name) const;  // first child of that name, any case; -1
  // The child of that name, appended empty when missing: lookups of absent
  // data read as empty elements, never as failures.
  TscXMLItem* FindItem(const QString& name);
  QString Prop(const QString& name) const;  // an attribute's unescaped value, or ""
  TscXMLItem* Root();

private:
  void Detach(TscXMLItem* item);

  TscXMLItem* parent_ = nullptr;
  std::vector<TscXMLItem*> items_;  // owned
};

class TscXMLDocument : public TObject {
public:
  TscXMLDocument();
  ~TscXMLDocument() override;
  TscXMLDocument(const TscXMLDocument&) = delete;
  TscXMLDocument& operator=(const TscXMLDocument&) = delete;

  // Limits on what a reader accepts, so that hostile text cannot exhaust the
  // stack or memory; beyond them, or beyond what the stack has room for
  // (stack_guard.h), the text is an "Invalid file format".
  static constexpr int MaxDepth = 1000;
  static constexpr int MaxTagLength = 16 * 1024 * 1024;

  TscXMLItem* Root() const { return root_.get(); }
  bool IndentOutput = false;

  // Reads the "<?xml" header and one element with its subtree into Root.
  // Every syntax fault raises Exception "Invalid file format"; what was read
  // up to it stays in the tree.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const;

  // The same, on text held in memory (UTF-8 on the stream).
  void LoadFromText(const QString& text);
  QString SaveToText() const;

private:
  std::unique_ptr<TscXMLItem> root_;
};
