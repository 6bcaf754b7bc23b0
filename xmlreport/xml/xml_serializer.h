// ReportXml: objects written as elements named by their class, with "Name="
// first and then their published properties in declaration order (sub-objects
// under dotted names, string lists as "X.Text=", further properties as
// "PropData=" in hexadecimal), and read back through the class registry.
// References between objects are resolved after the whole tree is read, so
// an object may name one that the file defines later.
//
// Reading never stops at a bad value: an unknown class (with its subtree), a
// value that does not convert, an unknown enumeration name each add one text
// to Errors and leave the property as it was. A broken text form raises.
#pragma once

#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <optional>
#include <vector>

class TClassInfo;
class TComponent;
class TObject;
class TStream;
class TxrXMLItem;
struct TPropInfo;

class TxrXMLSerializer {
public:
  // stream: where whole documents are read and written; may be null for the one-line forms.
  explicit TxrXMLSerializer(TStream* stream);
  ~TxrXMLSerializer();
  TxrXMLSerializer(const TxrXMLSerializer&) = delete;
  TxrXMLSerializer& operator=(const TxrXMLSerializer&) = delete;

  // Sorted, without duplicates.
  const TStringList& Errors() const { return errors_; }
  // What reference names resolve against; the first root written or read when unset.
  TComponent* Owner() const { return owner_; }
  void SetOwner(TComponent* owner) { owner_ = owner; }
  // Write ordinal properties even at their declared default.
  bool WriteDefaults() const { return writeDefaults_; }
  void SetWriteDefaults(bool value) { writeDefaults_ = value; }

  // Without an element, writes a whole indented document to the stream.
  void WriteTree(TComponent* object, bool saveChildren, TxrXMLItem* element = nullptr);
  // Without an element, reads a whole document from the stream.
  void ReadTree(TComponent* object, TxrXMLItem* element = nullptr);
  // "ClassName attributes..." without Name and without children.
  QString ObjectToText(const TComponent* object);
  void WriteObjectLine(const TComponent* object);
  // A new object (owned by owner) from a one-line form; null for a blank text.
  TComponent* TextToObject(const QString& text, TComponent* owner);

  // A one-line form read once, for making many objects of it.
  struct ParsedLine {
    struct Attribute {
      QString Name;  // lower case
      QString Value;
      // Found with the first object made: the property a plain name stands for, and its value.
      const TPropInfo* Property = nullptr;
      std::optional<Variant> Converted;
    };
    const TClassInfo* Class = nullptr;
    std::vector<Attribute> Attributes;
    bool Resolved = false;
  };
  // A form that is not blank; raises for an unknown class as TextToObject does.
  ParsedLine ParseLine(const QString& text);
  // TextToObject of the line followed by attributes, without reading the line again.
  TComponent* LineToObject(ParsedLine& line, const QString& attributes, TComponent* owner);

  // The name a reference to object is stored under; empty when it cannot be stored.
  QString GetReferenceName(const TComponent* object) const;

private:
  struct Fixup {
    TObject* object;
    const TPropInfo* prop;
    QString name;
  };

  void WriteElement(const TComponent* object, bool saveChildren, TxrXMLItem* element);
  QString PropertyText(const TObject* object, const QString& prefix, int depth);
  void ReadElement(TComponent* object, const TxrXMLItem* element, std::vector<TComponent*>& read);
  void ReadChildElement(TComponent* parent, const TxrXMLItem* element, std::vector<TComponent*>& read);
  void ReadAttributes(TComponent* object, const QString& text);
  template <class Visit>
  static void ForEachAttribute(const QString& text, Visit visit);
  // Errors go to the list; plain, when given, is the property the name stands for.
  void ApplyAttributeReporting(TComponent* object, const QString& name, const QString& value,
                               const TPropInfo* plain = nullptr);
  const TPropInfo* PlainProperty(const TObject* object, const QString& name);
  void ApplyAttribute(TComponent* object, const QString& name, const QString& value);
  void ApplyValue(TObject* target, const TPropInfo* prop, const QString& value);
  // The value of a property of a plain kind; none for references and other kinds. Raises when it does not convert.
  static std::optional<Variant> ValueOf(const TPropInfo* prop, const QString& value);
  const TPropInfo* FindProperty(const TObject* object, const QString& lowerName);
  void ReadPropData(TObject* target, const QString& hex);
  void FixReferences();
  void AddError(const QString& text);

  TStringList errors_;
  std::vector<Fixup> fixups_;
  QHash<const TClassInfo*, QHash<QString, const TPropInfo*>> properties_;
  TComponent* owner_ = nullptr;
  bool writeDefaults_ = false;
  TStream* stream_;
};
