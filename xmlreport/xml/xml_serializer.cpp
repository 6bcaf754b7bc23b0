// ReportXml written and read through the class registry.
#include "xmlreport/xml/xml_serializer.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/global_components.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/core/form.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/common/utilities.h"
#include "xmlreport/xml/prop_data.h"
#include "xmlreport/xml/stored_object.h"
#include "xmlreport/xml/xml_document.h"

#include <memory>
#include <optional>

namespace {

// Sub-objects of sub-objects: far deeper than any report class nests.
constexpr int kMaxSubObjectDepth = 8;

// Decides whether a name can open a dotted reference. A form always qualifies; another component
// does only if the global lookup of its name gives back that same component, so a second one
// sharing the name does not.
bool IsTopLevel(const TComponent* component) {
  return dynamic_cast<const TCustomForm*>(component) ||
         (!component->Name().isEmpty() && FindGlobalComponent(component->Name()) == component);
}


// Every object below root, depth first, the first of that name: the stored
// children where root keeps a tree of its own, else the owned components.
TComponent* FindOwnedByName(const TComponent* root, const QString& name) {
  const auto* stored = dynamic_cast<const TxrStoredObject*>(root);
  std::vector<TComponent*> children = stored ? stored->StoredChildren() : std::vector<TComponent*>();
  if (!stored)
    for (int i = 0; i < root->ComponentCount(); ++i) children.push_back(root->Components(i));
  // A child is compared before its own subtree, and that subtree before the next sibling. Root
  // itself is not compared.
  for (TComponent* child : children) {
    if (child->Name().compare(name, Qt::CaseInsensitive) == 0) return child;
    if (TComponent* found = FindOwnedByName(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

// The list has to be sorted for dupIgnore to take effect; with both, the same message raised by
// many objects is kept once.
TxrXMLSerializer::TxrXMLSerializer(TStream* stream) : stream_(stream) {
  errors_.SetSorted(true);
  errors_.SetDuplicates(dupIgnore);
}

TxrXMLSerializer::~TxrXMLSerializer() = default;

void TxrXMLSerializer::AddError(const QString& text) { errors_.Add(text); }

// The form of the name depends on the owner: "Query1" for an object beside or directly under
// owner_, "Form1.Query1" under another top-level component, "Form1.Frame1.Query1" inside a frame.
// On an empty result PropertyText leaves the attribute out.
QString TxrXMLSerializer::GetReferenceName(const TComponent* object) const {
  const TComponent* owner = object->Owner();
  // This test comes before the top-level one, so a form that is itself owner_ adds no prefix. The
  // last condition covers components that share the report's own owner.
  if (!owner || owner == owner_ || (IsReportObject(owner_) && owner == owner_->Owner())) return object->Name();
  if (IsTopLevel(owner)) return owner->Name() + u'.' + object->Name();
  if (owner->InheritsFrom(QStringLiteral("TFrame")) && owner->Owner())
    return owner->Owner()->Name() + u'.' + owner->Name() + u'.' + object->Name();
  return QString();
}

// --- writing ---

void TxrXMLSerializer::WriteTree(TComponent* object, bool saveChildren, TxrXMLItem* element) {
  // Set before anything is written, because GetReferenceName compares against it. It stays set for
  // later calls on the same serializer.
  if (!owner_) owner_ = object;
  // With an element given, the caller's tree is filled and stream_ is not touched, so it may be
  // null here.
  if (element) {
    WriteElement(object, saveChildren, element);
    return;
  }
  TxrXMLDocument document;
  document.SetAutoIndent(true);
  WriteElement(object, saveChildren, document.Root());
  document.SaveToStream(*stream_);
}

void TxrXMLSerializer::WriteElement(const TComponent* object, bool saveChildren, TxrXMLItem* element) {
  element->SetName(object->ClassName());
  // PropertyText starts each attribute with a blank, so its result can follow the name directly.
  // It leaves Name out itself, which is why the name is put in here.
  element->SetText(QStringLiteral("Name=\"") + object->Name() + u'"' + PropertyText(object, QString(), 0));
  const auto* stored = dynamic_cast<const TxrStoredObject*>(object);
  if (!saveChildren || !stored) return;
  for (TComponent* child : stored->StoredChildren()) WriteElement(child, true, element->Add());
}

// Builds the attributes of one object and calls itself for sub-objects with a longer prefix:
// property Size of the sub-object Font comes out as Font.Size="10".
QString TxrXMLSerializer::PropertyText(const TObject* object, const QString& prefix, int depth) {
  QString text;
  for (const TPropInfo* prop : GetPropList(object)) {
    // Name is skipped only at the top level of a component; with a prefix, as in Font.Name, it is
    // an ordinary property and is written.
    if (!IsStoredProp(object, prop) || (prefix.isEmpty() && prop->Name == QLatin1String("Name") &&
                                        dynamic_cast<const TComponent*>(object)))
      continue;
    const TTypeKind kind = prop->Kind();
    // Classes are handled before the writability test below: a sub-object or string list behind a
    // read-only property can still be filled on reading, since its contents are set and not the
    // pointer.
    if (kind == tkClass) {
      const TObject* value = GetObjectProp(object, prop->Name);
      if (const auto* component = dynamic_cast<const TComponent*>(value)) {
        const QString name = GetReferenceName(component);
        if (!name.isEmpty()) text += XMLAttribute(prefix + prop->Name, name);
      } else if (const auto* strings = dynamic_cast<const TStrings*>(value)) {
        QString lines = strings->Text();
        lines.chop(2);  // the last line break
        // Written even when the text is empty, so that reading it back empties a list the new
        // object may already have filled.
        text += XMLAttribute(prefix + prop->Name + QStringLiteral(".Text"), XMLEscape(lines));
      } else if (value && depth < kMaxSubObjectDepth) {
        text += PropertyText(value, prefix + prop->Name + u'.', depth + 1);
      }
      continue;
    }
    if (!prop->IsWritable()) continue;
    const Variant value = prop->Get(object);
    QString written;
    switch (kind) {
      case tkInteger:
      case tkChar:
      case tkWChar:
      case tkSet:
      case tkEnumeration: {
        // A Boolean's integer value is -1 for True; its ordinal is 1.
        const qint64 ordinal = VarType(value) == varBoolean ? qint64(value.AsBoolean()) : value.AsInt64();
        // Leaving the switch here keeps the text empty, and so no attribute is written. A property
        // without a declared default is written whatever its value.
        if (!writeDefaults_ && prop->Default && *prop->Default == ordinal) break;
        written = kind == tkEnumeration ? GetEnumName(prop->PropType, static_cast<int>(ordinal))
                                        : QString::number(ordinal);
        break;
      }
      case tkFloat:
        written = FloatToXML(value.AsDouble());
        break;
      case tkString:
      case tkLString:
      case tkWString:
        written = XMLEscape(value.AsString());
        break;
      case tkVariant:
        written = VariantToXML(value);
        break;
      default:
        break;
    }
    // An empty text gives no attribute, so on reading the property keeps what the new object set.
    if (!written.isEmpty()) text += XMLAttribute(prefix + prop->Name, written);
  }
  // Comes after the published properties, and attributes are applied in text order, so the records
  // are read back once those are set.
  if (const auto* stored = dynamic_cast<const TxrStoredObject*>(object)) {
    TxrPropRecords records;
    stored->WritePropData(records);
    if (!records.empty()) {
      TBytesStream bytes(EncodePropData(records));
      text += XMLAttribute(prefix + QStringLiteral("PropData"), StreamToHex(bytes));
    }
  }
  return text;
}

// Unlike WriteTree this does not set owner_; references are named against whatever owner is set
// already.
QString TxrXMLSerializer::ObjectToText(const TComponent* object) {
  return object->ClassName() + PropertyText(object, QString(), 0);
}

// Needs a serializer made with a stream. No line break is added after the element.
void TxrXMLSerializer::WriteObjectLine(const TComponent* object) {
  const QByteArray line = (u'<' + ObjectToText(object) + QStringLiteral("/>")).toUtf8();
  stream_->WriteBuffer(line.constData(), line.size());
}

// --- reading ---

void TxrXMLSerializer::ReadTree(TComponent* object, TxrXMLItem* element) {
  if (!owner_) owner_ = object;
  // Collects each object that was read, parents before children, so that Loaded can wait until the
  // references are in place.
  std::vector<TComponent*> read;
  if (element) {
    ReadElement(object, element, read);
  } else {
    TxrXMLDocument document;
    // A text that does not parse raises here, before any property of the object has changed.
    document.LoadFromStream(*stream_);
    ReadElement(object, document.Root(), read);
  }
  FixReferences();
  for (TComponent* component : read)
    if (!IsReportObject(component)) component->Loaded();
}

void TxrXMLSerializer::ReadElement(TComponent* object, const TxrXMLItem* element, std::vector<TComponent*>& read) {
  // The class only has to be registered; it is not compared with the class of the object passed
  // in.
  if (!GetClass(element->Name())) {
    AddError(GetReportResources().Get(QStringLiteral("xrCantFindClass")) + u' ' + element->Name());
    return;
  }
  if (!IsReportObject(object)) object->Loading();
  ReadAttributes(object, element->Text());
  read.push_back(object);
  // Children are created after the parent's own attributes have been applied.
  for (int i = 0; i < element->Count(); ++i) ReadChildElement(object, element->Items(i), read);
}

void TxrXMLSerializer::ReadChildElement(TComponent* parent, const TxrXMLItem* element,
                                        std::vector<TComponent*>& read) {
  const TClassInfo* cls = GetClass(element->Name());
  // An abstract class cannot be created, so it is reported like an unknown one. Only this subtree
  // is lost; the siblings are still read.
  if (!cls || cls->IsAbstract()) {
    AddError(GetReportResources().Get(QStringLiteral("xrCantFindClass")) + u' ' + element->Name());
    return;
  }
  ReadElement(cls->Create(parent), element, read);
}

// Passes each name in lower case with its value still escaped. In Left="10" Top="5" the first
// quote is at 5 and the closing one at 8, so the next name starts at 10, past the quote and one
// blank. A quote inside a value would end it early; XMLEscape prevents that by writing it as a
// numeric reference.
template <class Visit>
void TxrXMLSerializer::ForEachAttribute(const QString& text, Visit visit) {
  qsizetype position = 0;
  for (;;) {
    const qsizetype open = text.indexOf(u'"', position);
    if (open < 0) return;
    // The name is what stands before the quote, less its "=".
    const QString name = QStringView(text).mid(position, open - position).chopped(open > position ? 1 : 0)
                             .trimmed().toString().toLower();
    const qsizetype close = text.indexOf(u'"', open + 1);
    // A missing name or closing quote ends the scan without an error; attributes passed on before
    // it remain applied.
    if (name.isEmpty() || close < 0) return;
    visit(name, text.mid(open + 1, close - open - 1));
    position = close + 2;
  }
}

void TxrXMLSerializer::ApplyAttributeReporting(TComponent* object, const QString& name, const QString& value,
                                               const TPropInfo* plain) {
  // Catching around a single attribute means a bad value costs only itself and the rest of the
  // element is still read.
  try {
    if (plain)
      ApplyValue(object, plain, value);
    else
      ApplyAttribute(object, name, value);
  } catch (const Exception& error) {
    AddError(error.Message());
  }
}

void TxrXMLSerializer::ReadAttributes(TComponent* object, const QString& text) {
  ForEachAttribute(text, [&](const QString& name, const QString& value) { ApplyAttributeReporting(object, name, value); });
}

// Names must already be in lower case, as they are the cache keys. A failed lookup is stored as
// null too, so an unknown name is searched once per class.
const TPropInfo* TxrXMLSerializer::FindProperty(const TObject* object, const QString& lowerName) {
  // Every object of a class asks for the same few names.
  QHash<QString, const TPropInfo*>& known = properties_[object->ClassInfo()];
  const auto found = known.constFind(lowerName);
  if (found != known.constEnd()) return *found;
  return known[lowerName] = GetPropInfo(object, lowerName);
}

namespace {

// Accepted on reading only; PropertyText writes the full property names.
const QString kAbbreviations[][2] = {{"l", "left"}, {"t", "top"}, {"w", "width"}, {"h", "height"}};

}  // namespace

// The property a plain name or an abbreviation stands for; null for the
// content, property data and dotted names.
const TPropInfo* TxrXMLSerializer::PlainProperty(const TObject* object, const QString& name) {
  if (name.size() == 1)
    for (const auto& abbreviation : kAbbreviations)
      if (name == abbreviation[0]) return FindProperty(object, abbreviation[1]);
  if (name == QLatin1String("x") || name == QLatin1String("propdata") || name.contains(u'.')) return nullptr;
  return FindProperty(object, name);
}

void TxrXMLSerializer::ApplyAttribute(TComponent* object, const QString& name, const QString& value) {
  if (name == QLatin1String("x")) {
    if (auto* stored = dynamic_cast<TxrStoredObject*>(object)) stored->ReadContentText(XMLUnescape(value));
    return;
  }
  if (name == QLatin1String("propdata")) return ReadPropData(object, value);
  if (const TPropInfo* prop = PlainProperty(object, name)) return ApplyValue(object, prop, value);
  // An unknown name without a dot is dropped without an entry in the error list.
  if (!name.contains(u'.')) return;
  const QStringList parts = name.split(u'.');
  TObject* target = object;
  // Walks all parts but the last: for "font.size" it steps into font and leaves "size" to be set
  // on that sub-object. A part that is no class property, or is null, ends the walk quietly.
  for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
    const TPropInfo* prop = FindProperty(target, parts[i]);
    if (!prop || prop->Kind() != tkClass) return;
    target = prop->Get(target).AsObject();
    if (!target) return;
  }
  const QString& last = parts.last();
  // If the target is no string list, "text" falls through and is treated as an ordinary property
  // of that name.
  if (last == QLatin1String("text")) {
    if (auto* strings = dynamic_cast<TStrings*>(target)) return strings->SetText(XMLUnescape(value));
  }
  if (last == QLatin1String("propdata")) return ReadPropData(target, value);
  ApplyValue(target, FindProperty(target, last), value);
}

std::optional<Variant> TxrXMLSerializer::ValueOf(const TPropInfo* prop, const QString& value) {
  switch (prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkSet:
      return Variant(StrToInt64(value));
    case tkEnumeration: {
      qint64 ordinal = -1;
      // A number is tried first, then a name. With three enumeration names "2" is accepted and "3"
      // raises, as does a name that gives a negative ordinal.
      if (!TryStrToInt64(value, ordinal)) ordinal = GetEnumValue(prop->PropType, value);
      if (ordinal < 0 || ordinal >= prop->PropType->EnumNames.size())
        throw EPropertyError(QStringLiteral("Invalid value '%1' of property %2").arg(value, prop->Name));
      return Variant(static_cast<int>(ordinal));
    }
    case tkFloat:
      return Variant(StrToFloatTolerant(value));
    case tkString:
    case tkLString:
    case tkWString:
    // A variant comes back as a string, whatever type it was written from.
    case tkVariant:
      return Variant(XMLUnescape(value));
    default:
      return std::nullopt;
  }
}

void TxrXMLSerializer::ApplyValue(TObject* target, const TPropInfo* prop, const QString& value) {
  if (!prop) return;
  if (prop->Kind() == tkClass) {
    // Only the name is queued, as the object may not exist yet. FixReferences uses ClassType
    // without testing it for null and relies on this check.
    if (prop->IsWritable() && prop->PropType->ClassType &&
        prop->PropType->ClassType->InheritsFrom(ClassInfoOf<TComponent>()))
      fixups_.push_back({target, prop, value});
    return;
  }
  if (const std::optional<Variant> converted = ValueOf(prop, value)) SetPropValue(target, prop, *converted);
}

void TxrXMLSerializer::ReadPropData(TObject* target, const QString& hex) {
  auto* stored = dynamic_cast<TxrStoredObject*>(target);
  if (!stored) return;
  TMemoryStream bytes;
  HexToStream(hex, bytes);
  for (const TxrPropRecord& record : DecodePropData(bytes.Bytes())) stored->ReadPropData(record);
}

// Searches the tree under owner_ first, then the wider lookup, which serves names such as
// "Form1.Query1". A name found nowhere, or an object of the wrong class, leaves the property
// unchanged and reports nothing.
void TxrXMLSerializer::FixReferences() {
  for (const Fixup& fixup : fixups_) {
    TComponent* found = owner_ ? FindOwnedByName(owner_, fixup.name) : nullptr;
    if (!found) {
      try {
        found = FindComponentByName(owner_, fixup.name);
      } catch (const Exception&) {
      }
    }
    if (found && fixup.prop->PropType->ClassType->IsInstance(found))
      SetPropValue(fixup.object, fixup.prop, Variant(static_cast<TObject*>(found)));
  }
  // The entries point at objects of this read and must not be carried into the next one.
  fixups_.clear();
}

TComponent* TxrXMLSerializer::TextToObject(const QString& text, TComponent* owner) {
  owner_ = owner;
  const QString line = text.trimmed();
  if (line.isEmpty()) return nullptr;
  const qsizetype blank = line.indexOf(u' ');
  const TClassInfo* cls = FindClass(blank < 0 ? line : line.left(blank));
  TComponent* object = cls->Create(owner);
  // Without an owner nobody else would free the object if a later step raised. With one, the guard
  // stays empty.
  std::unique_ptr<TComponent> unowned(owner ? nullptr : object);
  if (!IsReportObject(object)) object->Loading();
  ReadAttributes(object, blank < 0 ? QString() : line.mid(blank + 1));
  // References are set before Loaded runs, so that it sees them, as in ReadTree.
  FixReferences();
  if (!IsReportObject(object)) object->Loaded();
  unowned.release();
  return object;
}

TxrXMLSerializer::ParsedLine TxrXMLSerializer::ParseLine(const QString& text) {
  const QString line = text.trimmed();
  const qsizetype blank = line.indexOf(u' ');
  ParsedLine parsed;
  parsed.Class = FindClass(blank < 0 ? line : line.left(blank));
  if (blank >= 0)
    ForEachAttribute(line.mid(blank + 1), [&](const QString& name, const QString& value) {
      parsed.Attributes.push_back({name, value, nullptr, std::nullopt});
    });
  return parsed;
}

TComponent* TxrXMLSerializer::LineToObject(ParsedLine& line, const QString& attributes, TComponent* owner) {
  owner_ = owner;
  TComponent* object = line.Class->Create(owner);
  std::unique_ptr<TComponent> unowned(owner ? nullptr : object);
  // The properties are looked up with the first object and reused, which holds because each object
  // made from the line has the same class.
  if (!line.Resolved) {
    for (ParsedLine::Attribute& attribute : line.Attributes) {
      attribute.Property = PlainProperty(object, attribute.Name);
      // A value that does not convert is read again for each object, so that each reports it.
      try {
        if (attribute.Property) attribute.Converted = ValueOf(attribute.Property, attribute.Value);
      } catch (const Exception&) {
      }
    }
    line.Resolved = true;
  }
  if (!IsReportObject(object)) object->Loading();
  for (const ParsedLine::Attribute& attribute : line.Attributes) {
    // No converted value means a reference, a dotted or special name, an unknown name or a bad
    // value. Those take the ordinary path for each object; a reference needs its own fixup every
    // time.
    if (attribute.Converted) {
      try {
        SetPropValue(object, attribute.Property, *attribute.Converted);
      } catch (const Exception& error) {
        AddError(error.Message());
      }
    } else {
      ApplyAttributeReporting(object, attribute.Name, attribute.Value, attribute.Property);
    }
  }
  // Applied after the line's own attributes, so a name present in both ends with the value given
  // here.
  ReadAttributes(object, attributes);
  FixReferences();
  if (!IsReportObject(object)) object->Loaded();
  unowned.release();
  return object;
}
