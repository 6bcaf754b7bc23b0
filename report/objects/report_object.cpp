/*
 * Keeps an object's list of property descriptions and gives the default answers of the by-name
 * protocol: writing does nothing, reading and calling give Null. Derived classes ask their base
 * first and take Null to mean that the name is still open. The static helpers do the same work for
 * fonts and string lists, and compare names exactly, so callers must upper-case them first.
 */
#include "report/objects/report_object.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/engine/utilities.h"
#include "report/expression/parser.h"
#include "report/engine/globals.h"
#include "report/stream/stream_primitives.h"

namespace {

const bool report_object_registered = [] {
  RegisterClassInfo<TbrObject, TObject>(QStringLiteral("TbrObject"));
  return true;
}();

}  // namespace

TbrObject::TbrObject() = default;
TbrObject::~TbrObject() = default;

void TbrObject::WriteProperty(const QString&, const Variant&) {}
Variant TbrObject::ReadProperty(const QString&) { return Variant::Null(); }
Variant TbrObject::CallMethod(const QString&, const Variant&, const Variant&, const Variant&) {
  return Variant::Null();
}
void TbrObject::BuildPropertyList() {}

void TbrObject::AddProperty(const QString& name, std::uint16_t kind, std::function<void()> editor) {
  properties_.push_back({name.left(MaxPropertyNameLength), kind, {}, Variant::Null(), std::move(editor)});
}

void TbrObject::AddEnumProperty(const QString& name, const QString& names, const Variant& values) {
  TStringList split;
  SplitBySemicolon(names, split);
  TbrPropRec rec{name.left(MaxPropertyNameLength), brprop::Enumeration, {}, Variant::Null(), {}};
  for (int i = 0; i < split.Count(); ++i) rec.EnumNames.append(split.Get(i));
  // EnumValues stays Null unless a non-empty array with a non-null first element is given.
  // Positions then serve as values: in "psSolid;psDash" the second name means 1.
  if (VarIsArray(values) && !values.AsArray().empty() && !VarIsNull(values[0])) rec.EnumValues = values;
  properties_.push_back(std::move(rec));
}

void TbrObject::ClearProperties() { properties_.clear(); }

const TbrPropRec* TbrObject::FindProperty(const QString& name) const {
  // Names were cut when they were added, so the key is cut the same way and a 40-character name
  // still finds its record. If two names share their first 32 characters, the one added first is
  // returned.
  const QString key = name.left(MaxPropertyNameLength);
  for (const TbrPropRec& rec : properties_)
    if (rec.Name.compare(key, Qt::CaseInsensitive) == 0) return &rec;
  return nullptr;
}

// Returning false tells the caller that the name is no font property and may be tried elsewhere.
bool TbrObject::WriteFontProperty(TFont& font, const QString& name, const Variant& value) {
  if (name == u"FONT.NAME") font.SetName(value.AsString());
  else if (name == u"FONT.SIZE") font.SetSize(value.AsInteger());
  else if (name == u"FONT.STYLE") font.SetStyle(FontStyleFromInt(static_cast<std::uint16_t>(value.AsInteger())));
  else if (name == u"FONT.COLOR") font.SetColor(value.AsInteger());
  else return false;
  return true;
}

Variant TbrObject::ReadFontProperty(const TFont& font, const QString& name) {
  if (name == u"FONT.NAME") return Variant(font.Name());
  if (name == u"FONT.SIZE") return Variant(font.Size());
  if (name == u"FONT.STYLE") return Variant(static_cast<int>(FontStyleToInt(font.Style())));
  if (name == u"FONT.COLOR") return Variant(static_cast<int>(font.Color()));
  return Variant::Null();
}

bool TbrObject::CallListMethod(TStrings& list, const QString& name, Variant& result, const Variant& first,
                               const Variant& second, const Variant& third, const QString& prefix) {
  // The two index methods take their index and text as ready values, while ADD, DELETE and INDEXOF
  // evaluate the first argument as an expression. An index call for another prefix leaves the list
  // and result alone but still returns true.
  if (name == u"SETINDEXPROPERTY") {
    if (VarToStr(first) == prefix) list.Put(second.AsInteger(), VarToStr(third));
  } else if (name == u"GETINDEXPROPERTY") {
    if (VarToStr(first) == prefix) result = Variant(list.Get(second.AsInteger()));
  } else if (name == prefix + QStringLiteral(".ADD")) {
    list.Add(VarToStr(ExpressionParser().Evaluate(VarToStr(first))));
  } else if (name == prefix + QStringLiteral(".CLEAR")) {
    list.Clear();
  } else if (name == prefix + QStringLiteral(".DELETE")) {
    list.Delete(ExpressionParser().Evaluate(VarToStr(first)).AsInteger());
  } else if (name == prefix + QStringLiteral(".INDEXOF")) {
    result = Variant(list.IndexOf(VarToStr(ExpressionParser().Evaluate(VarToStr(first)))));
  } else {
    return false;
  }
  return true;
}

// BuildPropertyList appends, so building only into an empty list prevents duplicates. To rebuild a
// filled list, call ClearProperties first.
void EnsurePropertyList(TbrObject* object) {
  if (object && object->Properties().empty()) object->BuildPropertyList();
}
