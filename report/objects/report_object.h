// TbrObject: the named-property protocol every report object and template
// page offers to scripts, expressions and the designer's inspector: a list of
// property descriptions, and writing, reading and calling by name.
#pragma once

#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class TFont;
class TStrings;

// Property kind bits the inspector reads; 0 is reachable by name only.
namespace brprop {
constexpr std::uint16_t Text = 1;
constexpr std::uint16_t Integer = 2;
constexpr std::uint16_t Float = 4;
constexpr std::uint16_t Boolean = 8;
constexpr std::uint16_t Colour = 16;
constexpr std::uint16_t Enumeration = 32;
constexpr std::uint16_t HasEditor = 64;
constexpr std::uint16_t Pixels = 128;
constexpr std::uint16_t SingleSelection = 256;
}  // namespace brprop

// Property names are cut to this many characters.
constexpr int MaxPropertyNameLength = 32;

struct TbrPropRec {
  QString Name;
  std::uint16_t Kind = 0;
  QStringList EnumNames;
  Variant EnumValues;  // an array of the values, or Null when positions are the values
  std::function<void()> Editor;
};

class TbrObject : public TObject {
public:
  TbrObject();
  ~TbrObject() override;

  // Names reach these upper-cased by each class's overrides; unknown names
  // write nothing and read Null.
  virtual void WriteProperty(const QString& name, const Variant& value);
  virtual Variant ReadProperty(const QString& name);
  // The method name arrives upper-cased.
  virtual Variant CallMethod(const QString& name, const Variant& first, const Variant& second,
                             const Variant& third);
  // Each class calls its base first, then appends its own descriptions.
  virtual void BuildPropertyList();

  const std::vector<TbrPropRec>& Properties() const { return properties_; }
  void AddProperty(const QString& name, std::uint16_t kind, std::function<void()> editor = {});
  // names separated by ";"; values an array of the values or Null.
  void AddEnumProperty(const QString& name, const QString& names, const Variant& values = Variant::Null());
  void ClearProperties();
  // Without regard to case; null when absent.
  const TbrPropRec* FindProperty(const QString& name) const;

  // "FONT.NAME", "FONT.SIZE" (points), "FONT.STYLE" (stored style word), "FONT.COLOR".
  static bool WriteFontProperty(TFont& font, const QString& name, const Variant& value);
  static Variant ReadFontProperty(const TFont& font, const QString& name);
  // The list methods of a string list under a prefix P: SETINDEXPROPERTY,
  // GETINDEXPROPERTY, P.ADD, P.CLEAR, P.DELETE, P.INDEXOF. Returns false when
  // the name is none of them. Indexes out of the list raise its index error.
  static bool CallListMethod(TStrings& list, const QString& name, Variant& result, const Variant& first,
                             const Variant& second, const Variant& third, const QString& prefix);

private:
  std::vector<TbrPropRec> properties_;
};

// Builds the object's property list when it is still empty.
void EnsurePropertyList(TbrObject* object);
