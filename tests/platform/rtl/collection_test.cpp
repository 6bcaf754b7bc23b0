// Collections: positions and IDs through additions, insertions, moves and
// deletions; items that leave or change their collection; copying.
#include "platform/rtl/collection.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// Exercises collections through what a caller sees of each item: its position, which shifts as
// neighbours come and go, and its ID, which its collection hands out once. Most tests use plain
// items; the copying test uses a named item class, made by a factory given to the collection, to
// see whether content travels with the copy. A layout helper prints both numbers for all items, so
// one comparison covers the whole order.
class TNamedItem : public TCollectionItem {
public:
  QString Name;

  // Takes the name from another named item and leaves any other source to the base class.
  void Assign(TPersistent* source) override {
    if (auto* other = dynamic_cast<TNamedItem*>(source)) Name = other->Name;
    else TCollectionItem::Assign(source);
  }
};

// The factory decides what Add creates, which is what makes the casts to TNamedItem in the copying
// test valid.
TCollection NamedCollection() {
  return TCollection([] { return new TNamedItem; });
}

// "id@index" of every item, in order.
QString Layout(const TCollection& collection) {
  QStringList parts;
  for (int i = 0; i < collection.Count(); ++i)
    parts << QStringLiteral("%1@%2").arg(collection.Items(i)->ID()).arg(collection.Items(i)->Index());
  return parts.join(u' ');
}

}  // namespace

TEST(Collection, IdsStayWithTheirItemsAndAreNeverReused) {
  TCollection collection;
  for (int i = 0; i < 3; ++i) collection.Add();
  EXPECT_EQ(Layout(collection), QStringLiteral("0@0 1@1 2@2"));

  collection.Delete(1);
  EXPECT_EQ(Layout(collection), QStringLiteral("0@0 2@1"));
  // The new item gets ID 3, not the free 1. Moving it to position 2 then shifts the other two down
  // by one.
  collection.Insert(0);
  EXPECT_EQ(Layout(collection), QStringLiteral("3@0 0@1 2@2"));
  collection.Items(0)->SetIndex(2);
  EXPECT_EQ(Layout(collection), QStringLiteral("0@0 2@1 3@2"));

  EXPECT_EQ(collection.FindItemID(2), collection.Items(1));
  EXPECT_EQ(collection.FindItemID(1), nullptr);  // deleted
  collection.Clear();
  // Clear does not restart the numbering: 0 to 3 were used, so 4 is next.
  EXPECT_EQ(collection.Add()->ID(), 4);
}

TEST(Collection, BadIndexesRaiseListErrors) {
  TCollection collection;
  collection.Add();
  // With one item, position 1 is already past the end for reading, deleting and moving, and 2 is
  // past the end for inserting.
  const std::vector<std::function<void()>> calls = {
      [&] { collection.Items(1); },       [&] { collection.Items(-1); },
      [&] { collection.Delete(1); },      [&] { collection.Insert(2); },
      [&] { collection.Items(0)->SetIndex(1); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_THROW(calls[i](), EListError) << "call " << i;
  EXPECT_EQ(collection.Count(), 1);
}

TEST(Collection, ItemsBelongToOneCollectionAtATime) {
  TCollection first;
  TCollection second;
  auto* freed = first.Add();
  auto* moved = first.Add();
  EXPECT_EQ(moved->GetOwner(), &first);

  delete freed;  // leaves its collection, which holds no dangling item
  EXPECT_EQ(first.Count(), 1);
  EXPECT_EQ(moved->Index(), 0);

  // This item takes position 0 and ID 0 in the second collection, so the moved one arrives at
  // position 1 with ID 1.
  second.Add();
  moved->SetCollection(&second);
  EXPECT_EQ(first.Count(), 0);
  EXPECT_EQ(moved->Collection(), &second);
  EXPECT_EQ(moved->Index(), 1);
  EXPECT_EQ(moved->ID(), 1);  // numbered by its new collection

  moved->SetCollection(nullptr);
  EXPECT_EQ(moved->Index(), -1);
  EXPECT_EQ(moved->GetOwner(), nullptr);
  // No collection holds the item any more, so the test has to delete it.
  delete moved;
  EXPECT_EQ(second.Count(), 1);
}

TEST(Collection, AssignCopiesItemsThroughTheItemClass) {
  TCollection source = NamedCollection();
  for (const char* name : {"a", "b"}) static_cast<TNamedItem*>(source.Add())->Name = QString::fromLatin1(name);
  TCollection copy = NamedCollection();
  // An item already there shows that Assign replaces the content: the count becomes 2, not 3.
  copy.Add();
  copy.Assign(&source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(static_cast<TNamedItem*>(copy.Items(1))->Name, QStringLiteral("b"));

  copy.Assign(&copy);  // assigning to itself keeps the items
  EXPECT_EQ(copy.Count(), 2);
  TCollection plain;
  EXPECT_THROW(plain.Assign(&source), EConvertError);  // plain items cannot take named ones
}

TEST(Collection, RegisteredAsPersistentClasses) {
  for (const char* name : {"TCollection", "TCollectionItem"}) {
    const TClassInfo* cls = GetClass(QString::fromLatin1(name));
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_TRUE(cls->InheritsFrom(QStringLiteral("TPersistent"))) << name;
  }
  TCollection collection;
  // Without a factory, a collection makes plain items.
  EXPECT_EQ(collection.Add()->ClassName(), QStringLiteral("TCollectionItem"));
}
