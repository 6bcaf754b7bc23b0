// Class registry: class names and ancestry by name, creation by class name,
// published property order, by-name access for every kind, errors, and the
// default and stored rules a writer relies on.
#include "platform/rtl/class_registry.h"

#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"

#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a three-level class family, registers it with the class registry, and checks that the
// registry can name, create, read, write and judge its objects by text alone. An abstract shape is
// the base of a box with one property of nearly every kind, and a fancy box below it overrides
// some inherited settings. Registration runs once, as the initializer of a constant, so the tests
// share one set of type and class records. The fixture gives each test its own owner, box and
// fancy box, so values set in one test do not reach the next.
enum TTestAlign { taNone, taTop, taClient };
// Each enumerator is one bit, and the registered element names follow bit order: the first name
// stands for 1, the second for 2, the third for 4. A set's ordinal is the sum, so tkaLeft and
// tkaRight together give 5.
enum TTestAnchor { tkaLeft = 0x1, tkaTop = 0x2, tkaRight = 0x4 };
Q_DECLARE_FLAGS(TTestAnchors, TTestAnchor)

class TTestShape : public TComponent {
public:
  using TComponent::TComponent;
  // This pure virtual makes the class abstract, which the tests rely on: the registry must list
  // the class but refuse to create it.
  virtual double Area() const = 0;

  int Width() const { return width_; }
  void SetWidth(int value) { width_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  TTestAlign Align() const { return align_; }
  void SetAlign(TTestAlign value) { align_ = value; }

private:
  int width_ = 0;
  // Must agree with the default of true registered for Visible, because a fresh box is expected to
  // have nothing to write for it.
  bool visible_ = true;
  TTestAlign align_ = taNone;
};

class TTestBox : public TTestShape {
public:
  using TTestShape::TTestShape;
  double Area() const override { return Width() * Width(); }

  QString caption;
  double ratio = 0;
  // Same value as the default registered for Anchors. If the two drift apart, a fresh box would
  // count as changed.
  TTestAnchors anchors = TTestAnchors(tkaLeft | tkaTop);
  // A plain link to another box; the class never deletes it.
  TTestBox* partner = nullptr;
  int color = 0;
  QChar letter;
  // A bare double that is published as TDateTime, so only the registered type tells a reader that
  // it is a date.
  double stamp = 0;
  Currency price;
  Variant extra;
  QString secret;
  QString note;

  const QString& Caption() const { return caption; }
  void SetCaption(const QString& value) { caption = value; }
  // Published without a setter, which makes Count the read-only case.
  int Count() const { return 7; }
  // Asked for each object when a writer decides about Note. The text "skip" differs from the empty
  // default, so only this answer can keep it from being written.
  bool IsNoteStored() const { return note != QStringLiteral("skip"); }
};

class TTestFancyBox : public TTestBox {
public:
  using TTestBox::TTestBox;
  QString motto;
};

// Never registered: it answers as its nearest registered ancestor.
class TLocalBox : public TTestBox {
public:
  using TTestBox::TTestBox;
};

// Turns a member pointer into a getter, so a public field can be published without a method of its
// own. The lambda captures nothing, because the member is part of the template, and it returns a
// copy of the field.
template <class T, auto Member>
auto Field() {
  return [](T* o) { return o->*Member; };
}

// The matching setter. Its value parameter is generic, so one template serves every field type
// that accepts the assignment.
template <class T, auto Member>
auto FieldSetter() {
  return [](T* o, auto value) { o->*Member = value; };
}

// Names stand in the order of the enumerators, so a name's position is its ordinal: taClient is 2.
// The tests call this again after registration and get the same record back.
const TTypeInfo* AlignType() {
  return RegisterEnumType("TTestAlign", {"taNone", "taTop", "taClient"});
}

// The descendant registers first: ancestors are resolved when first asked for.
const bool class_registry_test_registered = [] {
  // Visible is published anew with its own accessors and a default of false, while Width keeps the
  // inherited accessors and only gets a default of 10.
  RegisterClassInfo<TTestFancyBox, TTestBox>("TTestFancyBox")
      .Property("Motto", Field<TTestFancyBox, &TTestFancyBox::motto>(),
                FieldSetter<TTestFancyBox, &TTestFancyBox::motto>())
      .Property("Visible", &TTestShape::Visible, &TTestShape::SetVisible, false)
      .Redefault("Width", 10);
  // The element type is registered in the inner call because the set type needs it to turn bits
  // into names.
  const TTypeInfo* anchorsType =
      RegisterSetType("TTestAnchors", RegisterEnumType("TTestAnchor", {"tkaLeft", "tkaTop", "tkaRight"}));
  // The order of these calls is the published order that a later test compares name by name.
  // Stored applies to the property just before it, so the first call covers Secret and the second
  // covers Note; moving a line between them would change which property is affected.
  RegisterClassInfo<TTestBox, TTestShape>("TTestBox")
      .Property("Caption", &TTestBox::Caption, &TTestBox::SetCaption)
      .Property("Ratio", Field<TTestBox, &TTestBox::ratio>(), FieldSetter<TTestBox, &TTestBox::ratio>())
      .Property("Anchors", anchorsType, Field<TTestBox, &TTestBox::anchors>(),
                FieldSetter<TTestBox, &TTestBox::anchors>(), TTestAnchors(tkaLeft | tkaTop))
      .Property("Partner", Field<TTestBox, &TTestBox::partner>(), FieldSetter<TTestBox, &TTestBox::partner>())
      .Property("Count", &TTestBox::Count, nullptr)
      .Property("Color", RegisterAliasType("TTestColor", tkInteger), Field<TTestBox, &TTestBox::color>(),
                FieldSetter<TTestBox, &TTestBox::color>())
      .Property("Letter", Field<TTestBox, &TTestBox::letter>(), FieldSetter<TTestBox, &TTestBox::letter>())
      .Property("Stamp", TypeInfoByName("TDateTime"), Field<TTestBox, &TTestBox::stamp>(),
                FieldSetter<TTestBox, &TTestBox::stamp>())
      .Property("Price", Field<TTestBox, &TTestBox::price>(), FieldSetter<TTestBox, &TTestBox::price>())
      .Property("Extra", Field<TTestBox, &TTestBox::extra>(), FieldSetter<TTestBox, &TTestBox::extra>())
      .Property("Secret", Field<TTestBox, &TTestBox::secret>(), FieldSetter<TTestBox, &TTestBox::secret>())
      .Stored(false)
      .Property("Note", Field<TTestBox, &TTestBox::note>(), FieldSetter<TTestBox, &TTestBox::note>())
      .Stored(&TTestBox::IsNoteStored);
  // Width gets no default, unlike Visible and Align, so a writer keeps it even when it is 0.
  RegisterClassInfo<TTestShape, TComponent>("TTestShape")
      .Property("Width", &TTestShape::Width, &TTestShape::SetWidth)
      .Property("Visible", &TTestShape::Visible, &TTestShape::SetVisible, true)
      .Property("Align", AlignType(), &TTestShape::Align, &TTestShape::SetAlign, taNone);
  // The value carries nothing; the constant exists so that its initializer performs the
  // registration before the tests look anything up.
  return true;
}();

// Keeps the order of GetPropList and the spelling used at registration, so a comparison checks
// both.
QStringList PropNames(const TObject* object) {
  QStringList names;
  for (const TPropInfo* prop : GetPropList(object)) names << prop->Name;
  return names;
}

// Returns the message of an exception of type E. Other exception types pass through and fail the
// test, and an action that raises nothing gives a marker text that matches none of the expected
// messages.
template <class E>
QString MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  return QStringLiteral("(nothing raised)");
}

// The owner is declared first because members are built in that order and both boxes take its
// address. The fixture does not delete the boxes; they are left to their owner.
class ClassRegistryTest : public testing::Test {
protected:
  TComponent owner;
  TTestBox* box = new TTestBox(&owner);
  TTestFancyBox* fancy = new TTestFancyBox(&owner);
};

TEST_F(ClassRegistryTest, ClassNamesAndAncestryAnswerByName) {
  EXPECT_EQ(fancy->ClassName(), "TTestFancyBox");
  EXPECT_EQ(fancy->ClassParent()->Name(), "TTestBox");
  EXPECT_EQ(fancy->ClassType(), ClassInfoOf<TTestFancyBox>());
  // Names match in either case, and a class counts as its own ancestor.
  for (const char* ancestor : {"TTestFancyBox", "ttestbox", "TTESTSHAPE", "TComponent", "TPersistent", "TObject"})
    EXPECT_TRUE(fancy->InheritsFrom(QString(ancestor))) << ancestor;
  EXPECT_FALSE(box->InheritsFrom(QStringLiteral("TTestFancyBox")));
  // A mere beginning of a class name is no match.
  EXPECT_FALSE(box->InheritsFrom(QStringLiteral("TTestBo")));
  EXPECT_TRUE(fancy->InheritsFrom(ClassInfoOf<TTestShape>()));
  EXPECT_FALSE(owner.InheritsFrom(ClassInfoOf<TTestShape>()));
  EXPECT_TRUE(box->ClassNameIs("ttestbox"));

  TLocalBox local(nullptr);
  EXPECT_EQ(local.ClassName(), "TTestBox");
  // An object of an unregistered class also gets the properties of its nearest registered
  // ancestor.
  EXPECT_EQ(GetPropValue(&local, "Count").AsInteger(), 7);
  EXPECT_EQ(owner.ClassName(), "TComponent");
  EXPECT_EQ(owner.ClassParent()->Name(), "TPersistent");
  // From TPersistent one step up is TObject, and the chain ends there with null.
  EXPECT_EQ(owner.ClassParent()->Parent()->Parent(), nullptr);
}

TEST_F(ClassRegistryTest, ClassesAreFoundAndCreatedByName) {
  const TClassInfo* cls = FindClass("ttestfancybox");
  TComponent* made = cls->Create(&owner);
  EXPECT_EQ(made->Owner(), &owner);
  EXPECT_EQ(made->ClassName(), "TTestFancyBox");
  // The class name alone could come from the record, so the cast proves that the object itself is
  // a fancy box.
  EXPECT_NE(dynamic_cast<TTestFancyBox*>(made), nullptr);
  EXPECT_EQ(FindClass("TComponent")->Create(&owner)->ClassName(), "TComponent");

  EXPECT_TRUE(FindClass("TTestShape")->IsAbstract());
  // The class is found by name, and only the attempt to create it raises.
  EXPECT_EQ(MessageOf<EInvalidOperation>([] { FindClass("TTestShape")->Create(nullptr); }),
            "Cannot create an instance of abstract class TTestShape");
  EXPECT_TRUE(FindClass("TPersistent")->IsAbstract());  // not a component: no owner to give

  // GetClass answers null for an unknown name, where FindClass raises.
  EXPECT_EQ(GetClass("TNope"), nullptr);
  EXPECT_EQ(MessageOf<EClassNotFound>([] { FindClass("TNope"); }), "Class TNope not found");

  RegisterClass(ClassInfoOf<TTestBox>());  // already findable: harmless
  RegisterClassAlias(ClassInfoOf<TTestBox>(), "TTestCrate");
  EXPECT_EQ(GetClass("TTestCrate"), ClassInfoOf<TTestBox>());
  // A taken name is refused in any case: "ttestbox" collides with TTestBox. The alias added above
  // is not removed, so it stays registered after this test.
  EXPECT_EQ(MessageOf<EComponentError>([] { RegisterClassAlias(ClassInfoOf<TComponent>(), "ttestbox"); }),
            "A class named ttestbox already exists");
  const std::vector<const TClassInfo*> all = GetRegisteredClasses();
  EXPECT_NE(std::find(all.begin(), all.end(), ClassInfoOf<TObject>()), all.end());
}

TEST_F(ClassRegistryTest, InheritedPropertiesComeFirstAndRepublishingKeepsThePlace) {
  // Name and Tag come from TComponent, the next three from the shape, the rest from the box. The
  // fancy box publishes Visible again, yet it stays fourth and only Motto is appended.
  const QStringList boxProps = {"Name", "Tag", "Width", "Visible", "Align", "Caption", "Ratio", "Anchors",
                                "Partner", "Count", "Color", "Letter", "Stamp", "Price", "Extra",
                                "Secret", "Note"};
  EXPECT_EQ(PropNames(box), boxProps);
  EXPECT_EQ(PropNames(fancy), boxProps + QStringList{"Motto"});
  // Republishing moves the declaring class to the descendant for fancy boxes only; a box still
  // sees the shape's record.
  EXPECT_EQ(GetPropInfo(fancy, "visible")->DeclaringClass, ClassInfoOf<TTestFancyBox>());
  EXPECT_EQ(GetPropInfo(box, "visible")->DeclaringClass, ClassInfoOf<TTestShape>());
  EXPECT_EQ(PropNames(&owner), QStringList({"Name", "Tag"}));

  EXPECT_TRUE(IsPublishedProp(box, "CAPTION"));
  EXPECT_FALSE(IsPublishedProp(box, "Motto"));
  EXPECT_EQ(GetPropInfo(ClassInfoOf<TTestBox>(), "nope"), nullptr);
}

TEST_F(ClassRegistryTest, PropertyTypesDescribeEachKind) {
  // Kind and type name are checked apart because several types share a kind: Double, TDateTime and
  // Currency are all tkFloat, and a bool is an enumeration named Boolean.
  const struct {
    const char* prop;
    TTypeKind kind;
    const char* typeName;
  } cases[] = {
      {"Width", tkInteger, "Integer"},    {"Visible", tkEnumeration, "Boolean"},
      {"Align", tkEnumeration, "TTestAlign"}, {"Anchors", tkSet, "TTestAnchors"},
      {"Ratio", tkFloat, "Double"},       {"Caption", tkString, "String"},
      {"Partner", tkClass, "TTestBox"},   {"Color", tkInteger, "TTestColor"},
      {"Letter", tkChar, "Char"},         {"Stamp", tkFloat, "TDateTime"},
      {"Price", tkFloat, "Currency"},     {"Extra", tkVariant, "Variant"},
      {"Tag", tkInt64, "Int64"},
  };
  for (const auto& c : cases) {
    const TPropInfo* prop = GetPropInfo(box, c.prop);
    ASSERT_NE(prop, nullptr) << c.prop;
    EXPECT_EQ(prop->Kind(), c.kind) << c.prop;
    EXPECT_EQ(prop->PropType->Name(), c.typeName) << c.prop;
  }
  EXPECT_TRUE(PropIsType(box, "Align", tkEnumeration));
  EXPECT_FALSE(GetPropInfo(box, "Count")->IsWritable());
  // A set type leads to its element enumeration through CompType.
  EXPECT_EQ(GetPropInfo(box, "Anchors")->PropType->CompType->EnumNames,
            QStringList({"tkaLeft", "tkaTop", "tkaRight"}));
}

TEST_F(ClassRegistryTest, ValuesRoundTripByNameForEveryKind) {
  // The rows run in order on one box, so a later row overwrites an earlier one. The colour row
  // shows the wrap into a signed 32-bit number: 0xFF000005 is 4278190085, and less 4294967296 that
  // is -16777211. A letter reads back as its code, so "X" gives 88.
  const struct {
    const char* prop;
    Variant written;
    Variant read;  // with enumerations and sets as names
  } cases[] = {
      {"Width", 42, 42},
      {"Width", "17", 17},
      {"Visible", false, false},
      {"Visible", "TRUE", true},
      {"Align", "taclient", "taClient"},
      {"Align", 1, "taTop"},
      {"Anchors", "[tkaLeft, tkaRight]", "tkaLeft,tkaRight"},
      {"Anchors", 2, "tkaTop"},
      {"Anchors", "", ""},
      {"Ratio", 2.5, 2.5},
      {"Caption", QStringLiteral("铅笔盒"), QStringLiteral("铅笔盒")},
      {"Caption", 12, "12"},
      {"Color", std::int64_t{0xFF000005}, -16777211},  // unsigned spelling of a negative colour
      {"Letter", "X", 88},
      {"Letter", 0x7B14, 0x7B14},
      {"Price", Currency::FromScaled(35000), Currency::FromScaled(35000)},
      {"Extra", "anything", "anything"},
      {"Tag", std::int64_t{1} << 40, std::int64_t{1} << 40},
      {"Name", "boxMain", "boxMain"},
  };
  for (const auto& c : cases) {
    SetPropValue(box, c.prop, c.written);
    const Variant read = GetPropValue(box, c.prop);
    EXPECT_TRUE(read == c.read) << c.prop << " read " << VarToStr(read).toStdString();
    // The type must match too: the number 12 written to Caption has to come back as text.
    EXPECT_EQ(read.Type(), c.read.Type()) << c.prop;
  }
  // These look at the fields directly and see the last row for each property, such as Align
  // written as 1.
  EXPECT_EQ(box->Align(), taTop);
  EXPECT_EQ(box->anchors, TTestAnchors());
  EXPECT_EQ(box->letter, QChar(0x7B14));
  EXPECT_EQ(box->Name(), "boxMain");
}

TEST_F(ClassRegistryTest, TypedHelpersReadAndWriteThroughTheSameRules) {
  SetEnumProp(box, "Align", "taClient");
  EXPECT_EQ(GetOrdProp(box, "Align"), taClient);
  // Passing false asks for the ordinal instead of the element name.
  EXPECT_EQ(GetPropValue(box, "Align", false).AsInteger(), taClient);
  SetOrdProp(box, "Align", taTop);
  EXPECT_EQ(GetEnumProp(box, "Align"), "taTop");
  SetOrdProp(box, "Visible", 0);
  EXPECT_EQ(GetOrdProp(box, "Visible"), 0);
  EXPECT_FALSE(box->Visible());

  SetSetProp(box, "Anchors", "tkaTop,tkaRight");
  // The last argument asks for brackets, which were not needed when writing.
  EXPECT_EQ(GetSetProp(box, "Anchors", true), "[tkaTop,tkaRight]");
  EXPECT_EQ(GetOrdProp(box, "Anchors"), tkaTop | tkaRight);

  SetStrProp(box, "Width", "33");
  EXPECT_EQ(GetStrProp(box, "Width"), "33");
  SetFloatProp(box, "Stamp", 45000.5);
  // The field is a double, but its published type makes the value read as a date.
  EXPECT_EQ(GetPropValue(box, "Stamp").Type(), varDate);
  EXPECT_EQ(GetFloatProp(box, "Stamp"), 45000.5);
  SetInt64Prop(box, "Tag", -5);
  EXPECT_EQ(box->Tag(), -5);
  SetVariantProp(box, "Extra", Variant::Null());
  EXPECT_TRUE(VarIsNull(GetVariantProp(box, "Extra")));

  SetObjectProp(box, "Partner", fancy);  // a descendant of the property's class
  EXPECT_EQ(GetObjectProp(box, "Partner"), fancy);
  EXPECT_EQ(box->partner, fancy);
  // A null object is a valid value for a class property and clears the link.
  SetPropValue(box, "Partner", Variant(static_cast<TObject*>(nullptr)));
  EXPECT_EQ(box->partner, nullptr);
}

TEST_F(ClassRegistryTest, WrongNamesAndValuesRaisePropertyErrors) {
  // Ordinals are checked against the registered type: Align has three names, so 3 and -1 fall
  // outside 0 to 2, and Anchors has three bits, so 8 exceeds the largest set, 7. For Width, 1 <<
  // 33 does not fit in an int.
  const struct {
    std::function<void()> action;
    const char* message;
  } cases[] = {
      {[&] { GetPropValue(box, "Nope"); }, "Unknown property: Nope"},
      {[&] { SetPropValue(box, "Nope", 1); }, "Unknown property: Nope"},
      {[&] { SetPropValue(box, "Motto", "x"); }, "Unknown property: Motto"},
      {[&] { SetOrdProp(box, "Count", 3); }, "Property Count is read-only"},
      {[&] { SetEnumProp(box, "Align", "taMiddle"); }, "Invalid property element: taMiddle"},
      {[&] { SetOrdProp(box, "Align", 3); }, "Invalid property value"},
      {[&] { SetOrdProp(box, "Align", -1); }, "Invalid property value"},
      {[&] { SetSetProp(box, "Anchors", "[tkaLeft,tkaBottom]"); }, "Invalid property element: tkaBottom"},
      {[&] { SetOrdProp(box, "Anchors", 8); }, "Invalid property value"},
      {[&] { SetObjectProp(box, "Partner", &owner); }, "Invalid property value"},
      {[&] { SetStrProp(box, "Letter", "XY"); }, "Invalid property value"},
      {[&] { SetOrdProp(box, "Width", std::int64_t{1} << 33); }, "Invalid property value"},
      // A property of one class applied to an object of another.
      {[&] { GetPropValue(&owner, GetPropInfo(fancy, "Motto")); }, "Unknown property: Motto"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf<EPropertyError>(c.action), c.message);
  // The refused writes above left Align at its initial value.
  EXPECT_EQ(box->Align(), taNone);
  // Text that is no number fails in the conversion, so the error is a variant error and not a
  // property error.
  EXPECT_THROW(SetPropValue(box, "Width", "wide"), EVariantError);
}

TEST_F(ClassRegistryTest, DefaultsAndStoredFlagsDecideWhatAWriterKeeps) {
  // A writer keeps a property when it is stored and not at its default.
  auto kept = [](const TObject* object, const char* name) {
    const TPropInfo* prop = GetPropInfo(object, name);
    return IsStoredProp(object, prop) && !IsDefaultPropValue(object, prop);
  };
  const QStringList fresh = {"Name", "Tag", "Visible", "Align", "Caption", "Ratio", "Anchors",
                             "Partner", "Stamp", "Price", "Extra", "Secret", "Note"};
  for (const QString& name : fresh) EXPECT_FALSE(kept(box, name.toUtf8().constData())) << name.toStdString();
  // Without a registered default these are kept even at zero, while the strings, floats, object
  // link and variant above count as default when empty.
  for (const char* noDefault : {"Width", "Color", "Letter"}) EXPECT_TRUE(kept(box, noDefault)) << noDefault;

  box->SetName("boxA");
  EXPECT_FALSE(kept(box, "Name"));  // streaming writes Name itself
  EXPECT_FALSE(IsStoredProp(box, "Name"));
  // Each value differs from the default: an empty Anchors is a change because the default is left
  // and top, and an Extra of 0 is a change because a number is not an unset variant.
  const struct {
    const char* prop;
    Variant value;
  } changed[] = {{"Tag", 1},       {"Visible", false}, {"Align", "taTop"}, {"Caption", "c"},
                 {"Ratio", 0.5},    {"Anchors", ""},    {"Stamp", 1.0},     {"Price", 0.01},
                 {"Extra", 0},      {"Note", "n"}};
  for (const auto& c : changed) {
    SetPropValue(box, c.prop, c.value);
    EXPECT_TRUE(kept(box, c.prop)) << c.prop;
  }
  SetObjectProp(box, "Partner", fancy);
  EXPECT_TRUE(kept(box, "Partner"));
  SetStrProp(box, "Secret", "s");
  // Secret now holds text, but it was registered as not stored, and that outweighs the change.
  EXPECT_FALSE(kept(box, "Secret"));
  SetStrProp(box, "Note", "skip");
  EXPECT_FALSE(IsStoredProp(box, "Note"));

  // The descendant's own defaults: Width redefaulted to 10, Visible republished with false.
  fancy->SetWidth(10);
  fancy->SetVisible(false);
  EXPECT_FALSE(kept(fancy, "Width"));
  EXPECT_FALSE(kept(fancy, "Visible"));
  box->SetWidth(10);
  // The same width of 10 is kept for a box, since the new default belongs to the fancy box alone.
  EXPECT_TRUE(kept(box, "Width"));
  EXPECT_EQ(GetPropInfo(fancy, "Width")->Default, 10);
  // No default is a state of its own, distinct from a default of 0.
  EXPECT_EQ(GetPropInfo(box, "Width")->Default, std::nullopt);
}

TEST(ClassRegistryTypesTest, EnumerationAndSetNamesConvertBothWays) {
  const TTypeInfo* boolean = TypeInfoByName("boolean");
  EXPECT_EQ(boolean->EnumNames, QStringList({"False", "True"}));
  EXPECT_EQ(GetEnumValue(boolean, "true"), 1);
  // Blanks around the name and its case are ignored.
  EXPECT_EQ(GetEnumValue(AlignType(), " TACLIENT "), taClient);
  // An unknown name gives -1 here, while SetEnumProp raises for it.
  EXPECT_EQ(GetEnumValue(AlignType(), "taMiddle"), -1);
  EXPECT_EQ(GetEnumName(AlignType(), taTop), "taTop");
  EXPECT_EQ(AlignType(), TypeInfoByName("TTestAlign"));  // registering again returns the first
  // The same name with other elements is a conflict and raises.
  EXPECT_THROW(RegisterEnumType("TTestAlign", {"x"}), EComponentError);

  const TTypeInfo* anchors = TypeInfoByName("TTestAnchors");
  EXPECT_EQ(SetToString(anchors, tkaLeft | tkaRight, true), "[tkaLeft,tkaRight]");
  EXPECT_EQ(SetToString(anchors, 0), "");
  // Blanks, case and order do not matter: 4 and 1 make 5.
  EXPECT_EQ(StringToSet(anchors, " [ tkaright , TKALEFT ] "), tkaLeft | tkaRight);
  EXPECT_EQ(StringToSet(anchors, "[]"), 0);
}

}  // namespace
