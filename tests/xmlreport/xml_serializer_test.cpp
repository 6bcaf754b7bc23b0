/*
 * Writes component trees to XML, reads them back and checks both the text and the rebuilt objects,
 * using a test class that covers the property kinds. The class is registered before the tests run,
 * and the serializer reaches its properties through the accessors given there. Child components
 * become nested elements, and a list that is no registered property travels in PropData records.
 * Most mistakes in a file are collected as errors while reading goes on, whereas broken XML
 * structure raises.
 */
#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/global_components.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "xmlreport/xml/stored_object.h"
#include "xmlreport/xml/xml_serializer.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The order counts: a file may give the ordinal instead of the name, so Kind="2" reads as
// skDiamond. The names registered below follow the same order.
enum TTestShapeKind { skRound, skSquare, skDiamond };

// A stored object of every property kind the serializer knows.
class TTestShape : public TComponent, public TxrStoredObject {
public:
  explicit TTestShape(TComponent* owner) : TComponent(owner) {}

  double Left = 0;
  bool Flag = false;
  TTestShapeKind Kind = skRound;
  QString Caption;
  Variant Value;
  TStringList Lines;
  TFont Font;
  // Points to a component owned elsewhere. The file holds its name, not its content.
  TComponent* Link = nullptr;
  QStringList Items;  // stored as PropData

  // Decides which owned components become child elements; components of other classes are left
  // out.
  std::vector<TComponent*> StoredChildren() const override {
    std::vector<TComponent*> children;
    for (int i = 0; i < ComponentCount(); ++i)
      if (dynamic_cast<TTestShape*>(Components(i))) children.push_back(Components(i));
    return children;
  }
  void WritePropData(TxrPropRecords& records) const override {
    // No records are written for an empty list.
    if (Items.isEmpty()) return;
    std::vector<TxrPropRecords> items;
    // Each item becomes a small record list whose first entry is the Name value; ReadPropData
    // relies on that position.
    for (const QString& item : Items) items.push_back({TxrPropRecord::OfValue("Name", Variant(item))});
    records.push_back(TxrPropRecord::OfCollection("Items", items));
  }
  // Gets one top-level record at a time and ignores other names. It appends to Items, so the
  // object should start with an empty list.
  void ReadPropData(const TxrPropRecord& record) override {
    if (record.Name != "Items") return;
    for (const TxrPropRecords& item : record.Items) Items << item.at(0).Data.AsString();
  }
};

// Initialising this constant runs the registration at program start, before a test can ask for the
// class. The properties appear in the file in the order given here. Flag and Kind have a default
// and are skipped when equal to it, while Left has none and is written even as 0. Lines and Font
// have no setter: their getters return the embedded object, whose own properties are stored as
// Lines.Text or Font.Name.
const bool test_shape_registered = [] {
  static const TTypeInfo* kind = RegisterEnumType("TTestShapeKind", {"skRound", "skSquare", "skDiamond"});
  RegisterClassInfo<TTestShape, TComponent>("TTestShape")
      .Property("Left", [](TTestShape* s) { return s->Left; }, [](TTestShape* s, double v) { s->Left = v; })
      .Property("Flag", [](TTestShape* s) { return s->Flag; }, [](TTestShape* s, bool v) { s->Flag = v; }, false)
      .Property("Kind", kind, [](TTestShape* s) { return s->Kind; },
                [](TTestShape* s, TTestShapeKind v) { s->Kind = v; }, skRound)
      .Property("Caption", [](TTestShape* s) { return s->Caption; },
                [](TTestShape* s, const QString& v) { s->Caption = v; })
      .Property("Value", [](TTestShape* s) { return s->Value; }, [](TTestShape* s, const Variant& v) { s->Value = v; })
      .Property("Lines", [](TTestShape* s) { return &s->Lines; }, nullptr)
      .Property("Font", [](TTestShape* s) { return &s->Font; }, nullptr)
      .Property("Link", [](TTestShape* s) { return s->Link; }, [](TTestShape* s, TComponent* v) { s->Link = v; });
  return true;
}();

QByteArray Written(TComponent* root) {
  TMemoryStream stream;
  TxrXMLSerializer serializer(&stream);
  serializer.WriteTree(root, true);
  return stream.Bytes();
}

// Reads bytes into a fresh root; returns the errors.
QStringList Read(TTestShape& root, const QByteArray& bytes) {
  // Reading raises for a broken structure; the returned list holds the errors that reading got
  // past.
  TBytesStream stream(bytes);
  TxrXMLSerializer serializer(&stream);
  serializer.ReadTree(&root);
  QStringList errors;
  for (int i = 0; i < serializer.Errors().Count(); ++i) errors << serializer.Errors().Get(i);
  return errors;
}

// The parent owns the new shape and frees it, so tests keep plain pointers.
TTestShape* Child(TComponent* parent, const QString& name) {
  auto* child = new TTestShape(parent);
  child->SetName(name);
  return child;
}

TEST(XmlSerializerTest, ATreeWrittenAndReadBackWritesTheSameFile) {
  TTestShape root(nullptr);
  TTestShape* memo = Child(&root, "Memo1");
  memo->Left = 12.5;
  memo->Kind = skDiamond;
  memo->Caption = "单价 \"含税\"";
  memo->Value = Variant(QString("a<b"));
  memo->Lines.SetText("first\r\nsecond");
  memo->Font.SetName("黑体");
  memo->Items = QStringList({"订单", "Orders"});
  TTestShape* band = Child(&root, "Band1");
  Child(band, "Inner");
  TTestShape* target = Child(&root, "Target");
  // Memo1 comes before Target in the file, so on reading the name cannot be resolved at once and
  // must wait until the target exists.
  memo->Link = target;  // named before the file defines it

  const QByteArray first = Written(&root);
  const QString text = QString::fromUtf8(first);
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TTestShape Name=\"\""));
  EXPECT_TRUE(text.contains("\r\n  <TTestShape Name=\"Memo1\" Left=\"12.5\" Kind=\"skDiamond\" "
                            "Caption=\"单价 &#34;含税&#34;\" Value=\"a&#60;b\" Lines.Text=\"first&#13;&#10;second\""));
  EXPECT_TRUE(text.contains(" Font.Name=\"黑体\""));
  EXPECT_TRUE(text.contains(" Link=\"Target\" PropData=\""));
  // Left is written as 0 because it has no default, while the empty Caption and Value and the
  // default Kind are left out.
  EXPECT_TRUE(text.contains("<TTestShape Name=\"Band1\" Left=\"0\" Lines.Text=\"\""));
  EXPECT_FALSE(text.contains("Flag="));

  TTestShape again(nullptr);
  EXPECT_TRUE(Read(again, first).isEmpty());
  auto* read = dynamic_cast<TTestShape*>(again.FindComponent("Memo1"));
  ASSERT_NE(read, nullptr);
  // The link must lead to the new tree's own Target, not to the object it was written from.
  EXPECT_EQ(read->Link, again.FindComponent("Target"));
  EXPECT_EQ(read->Lines.Count(), 2);
  EXPECT_EQ(read->Items, QStringList({"订单", "Orders"}));
  // Comparing the bytes of a second writing also covers properties not checked one by one above.
  EXPECT_EQ(Written(&again), first);
}

TEST(XmlSerializerTest, OrdinalsAreWrittenAwayFromTheirDefaultOrWithWriteDefaults) {
  TTestShape shape(nullptr);
  // No stream is needed to turn single objects into text and back.
  TxrXMLSerializer serializer(nullptr);
  EXPECT_FALSE(serializer.ObjectToText(&shape).contains("Flag="));
  serializer.SetWriteDefaults(true);
  EXPECT_TRUE(serializer.ObjectToText(&shape).contains(" Flag=\"False\" Kind=\"skRound\""));
  serializer.SetWriteDefaults(false);
  shape.Flag = true;
  EXPECT_TRUE(serializer.ObjectToText(&shape).contains(" Flag=\"True\""));
}

TEST(XmlSerializerTest, BadValuesAndUnknownClassesAreReportedWhileTheRestLoads) {
  TTestShape root(nullptr);
  // Set to something other than the default, so that the later check shows a bad name leaves the
  // current value alone instead of resetting it.
  root.Kind = skSquare;
  // Some odd values are still readable: "1,5" takes the comma as decimal sign and gives 1.5, "1
  // 000.25" ignores the blank and gives 1000.25, and Kind="2" is an ordinal. The declaration may
  // also omit the encoding.
  const QByteArray file =
      "<?xml version=\"1.0\"?><TTestShape Name=\"\" Kind=\"skNoSuch\" Left=\"1,5\" NoSuchProperty=\"1\">"
      "<TNoSuchClass Name=\"Lost\"><TTestShape Name=\"LostToo\"/></TNoSuchClass>"
      "<TTestShape Name=\"Kept\" Kind=\"2\" Left=\"1 000.25\" Flag=\"yes\" Font.Size=\"x\" Font.NoSuch.Name=\"a\"/>"
      "<TTestShape Name=\"Data\" PropData=\"0G\"/>"
      "</TTestShape>";
  const QStringList errors = Read(root, file);
  EXPECT_EQ(errors.size(), 5) << errors.join(" | ").toStdString();
  EXPECT_TRUE(errors.contains("Couldn't find class TNoSuchClass"));
  EXPECT_EQ(root.Kind, skSquare);
  EXPECT_DOUBLE_EQ(root.Left, 1.5);
  auto* kept = dynamic_cast<TTestShape*>(root.FindComponent("Kept"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Kind, skDiamond);
  EXPECT_DOUBLE_EQ(kept->Left, 1000.25);
  // An unknown class drops its whole element, including children of a known class. A component
  // with unreadable PropData, by contrast, is still created.
  EXPECT_EQ(root.FindComponent("LostToo"), nullptr);
  EXPECT_NE(root.FindComponent("Data"), nullptr);
}

TEST(XmlSerializerTest, ABrokenTextFormRaises) {
  TTestShape root(nullptr);
  // The closing tag does not match, so the tree cannot be built and an exception replaces the
  // error list.
  EXPECT_THROW(Read(root, "<?xml version=\"1.0\"?><TTestShape><TTestShape></TOther></TTestShape>"), Exception);
}

TEST(XmlSerializerTest, ReferencesResolveThroughTopLevelComponents) {
  TComponent module;
  module.SetName("dm");
  TComponent* goods = new TComponent(&module);
  goods->SetName("goods");
  // Registering the module lets "dm.goods" be found although it is not part of root's tree. The
  // module is a local object, so it is unregistered again below before it goes away.
  RegisterGlobalComponent(&module);
  TTestShape root(nullptr);
  TxrXMLSerializer serializer(nullptr);
  serializer.SetOwner(&root);
  // Without an owner the caller must free the result, hence the unique_ptr. Blanks around the text
  // are accepted.
  std::unique_ptr<TComponent> made(serializer.TextToObject(" TTestShape Link=\"dm.goods\" ", nullptr));
  auto* shape = dynamic_cast<TTestShape*>(made.get());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Link, goods);
  shape->Link = goods;
  serializer.SetOwner(&root);
  // The target lies outside the owner's tree, so its name is written with the module's name in
  // front, the same form that was read above.
  EXPECT_TRUE(serializer.ObjectToText(shape).contains(" Link=\"dm.goods\""));
  UnregisterGlobalComponent(&module);

  // Blank text means no object and is not an error.
  EXPECT_EQ(serializer.TextToObject("   ", &root), nullptr);
  // Here root becomes the owner and frees the object, so it must not be deleted by the test.
  auto* plain = dynamic_cast<TTestShape*>(serializer.TextToObject("TTestShape", &root));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Owner(), &root);
  EXPECT_EQ(plain->Kind, skRound);
  // For a single object an unknown class raises, whereas ReadTree records it and carries on.
  EXPECT_THROW(serializer.TextToObject("TNoSuchClass a=\"1\"", &root), EClassNotFound);
}

}  // namespace
