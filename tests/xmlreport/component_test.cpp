/*
 * Checks the rules of the report object tree through a small class of its own: designer
 * restrictions, names, absolute positions, fonts handed down, the text of differences, alignment,
 * and saving and loading. The class adds only an alignment field to the base, and a registration
 * that runs before the tests makes its properties known by name. Each test builds its own objects,
 * so that nothing but the registration is shared between them.
 */
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "xmlreport/objects/component.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A report object publishing what views publish, for the tree's rules.
class TxrTestMemoView : public TxrComponent {
public:
  using TxrComponent::TxrComponent;
  // The base class does not know this field; it can be reached from there only through the
  // registered "Align" property. Assigning it moves nothing by itself.
  TxrAlign Align = baNone;
};

// Set while the program starts, before a test runs. Stored belongs to the property named just
// before it: a font is written only when the object does not follow its parent's. A last argument
// such as true or baNone is the property's default.
const bool test_memo_registered = [] {
  RegisterClassInfo<TxrTestMemoView, TxrComponent>("TxrTestMemoView")
      .Property("Left", &TxrComponent::Left, &TxrComponent::WriteLeft)
      .Property("Top", &TxrComponent::Top, &TxrComponent::WriteTop)
      .Property("Width", &TxrComponent::Width, &TxrComponent::WriteWidth)
      .Property("Height", &TxrComponent::Height, &TxrComponent::WriteHeight)
      .Property("Font", &TxrComponent::Font, &TxrComponent::WriteFont)
      .Stored([](const TxrComponent* c) { return !c->ParentFont(); })
      .Property("ParentFont", &TxrComponent::ParentFont, &TxrComponent::WriteParentFont, true)
      .Property("Restrictions", TxrRestrictionsType(), &TxrComponent::Restrictions, &TxrComponent::SetRestrictions,
                TxrRestrictions())
      .Property("Visible", &TxrComponent::Visible, &TxrComponent::WriteVisible, true)
      .Property("Align", TxrAlignType(), [](TxrTestMemoView* v) { return v->Align; },
                [](TxrTestMemoView* v, TxrAlign a) { v->Align = a; }, baNone);
  return true;
}();

// The memo joins its parent's children at once. Without a name it stays unnamed until a test calls
// MakeUniqueName.
TxrTestMemoView* Memo(TComponent* parent, const QString& name = QString()) {
  auto* memo = new TxrTestMemoView(parent);
  if (!name.isEmpty()) memo->SetName(name);
  return memo;
}

// Both objects get the same calls. On the designed one rfDontMove holds Left at 0 but lets the
// width of 30 through; the plain one carries the same restriction and still moves to 10.
TEST(XmlReportComponentTest, DesignerRestrictionsHoldOnlyForDesignerObjects) {
  std::unique_ptr<TxrTestMemoView> designed(TxrComponent::CreateForDesigner<TxrTestMemoView>(nullptr));
  TxrTestMemoView plain(nullptr);
  for (TxrComponent* object : {static_cast<TxrComponent*>(designed.get()), static_cast<TxrComponent*>(&plain)}) {
    object->SetRestrictions(rfDontMove);
    object->SetBounds(10, 20, 30, 40);
  }
  EXPECT_TRUE(designed->DesignMode());
  EXPECT_EQ(designed->Left(), 0);
  EXPECT_EQ(designed->Width(), 30);
  EXPECT_FALSE(plain.DesignMode());
  EXPECT_EQ(plain.Left(), 10);
}

TEST(XmlReportComponentTest, ChildrenFollowTheirParentAndTakeUniqueNames) {
  TxrTestMemoView page(nullptr);
  TxrTestMemoView* band = Memo(&page, "Band");
  Memo(band, "TestMemo1");
  Memo(&page, "TestMemo3");
  TxrTestMemoView* fresh = Memo(band);
  EXPECT_EQ(fresh->NameStem(), "TestMemo");
  // 1 and 3 are taken, so the new name fills the gap at 2 instead of going on to 4.
  fresh->MakeUniqueName();
  EXPECT_EQ(fresh->Name(), "TestMemo2");
  // The search ignores case. The list that follows counts the objects below the page, not the page
  // itself: the band, its two memos and TestMemo3.
  EXPECT_EQ(page.FindObjectByName("testmemo2"), fresh);
  EXPECT_EQ(page.GetAllObjects().size(), 4u);
  EXPECT_EQ(page.GetAllObjects()[1]->Name(), "TestMemo1");  // depth first

  band->WriteLeft(5);
  fresh->WriteLeft(7);
  // The band's 5 and the memo's own 7.
  EXPECT_EQ(fresh->GetAbsLeft(), 12);
  fresh->AttachToParent(&page);
  EXPECT_EQ(band->Objects().size(), 1u);
  EXPECT_EQ(page.Objects().back(), fresh);
  // The band takes TestMemo1 with it. The memo moved to the page beforehand survives, which leaves
  // it and TestMemo3.
  delete band;
  EXPECT_EQ(page.GetAllObjects().size(), 2u);
}

TEST(XmlReportComponentTest, AFontChangeFlowsDownToChildrenThatFollowTheirParent) {
  TxrTestMemoView page(nullptr);
  TxrTestMemoView* follower = Memo(&page);
  TxrTestMemoView* grandchild = Memo(follower);
  TxrTestMemoView* own = Memo(&page);
  TFont bold;
  bold.SetName("黑体");
  // Giving an object a font of its own also ends its following of the parent, without a call to
  // WriteParentFont.
  own->WriteFont(&bold);
  EXPECT_FALSE(own->ParentFont());

  // The size is changed inside the page's font, not through WriteFont, so the font's own change
  // has to reach the children. A follower that takes it must keep ParentFont true, or the
  // grandchild below it would be cut off.
  page.Font()->SetSize(14);
  EXPECT_EQ(follower->Font()->Size(), 14);
  EXPECT_TRUE(follower->ParentFont());
  EXPECT_EQ(grandchild->Font()->Size(), 14);
  EXPECT_EQ(own->Font()->Size(), bold.Size());
  EXPECT_EQ(own->Font()->Name(), "黑体");
}

TEST(XmlReportComponentTest, DifferenceTextListsOnlyWhatDiffers) {
  TxrTestMemoView reference(nullptr), object(nullptr);
  EXPECT_EQ(object.DifferenceText(&reference), "");
  // Only l and w show up in the text: the height equals the reference's 0, and a top of 0.00005 is
  // too near 0 to count as a difference.
  object.SetBounds(1.5, 0.00005, 20, 0);
  object.WriteVisible(false);
  object.SetTag(3);
  TFont font;
  font.SetName("Arial");
  font.SetSize(12);
  font.SetStyle(fsBold | fsItalic);
  font.SetColor(0);
  font.SetCharset(DEFAULT_CHARSET);
  object.WriteFont(&font);
  // Style 3 is bold and italic together. ParentFont is listed although the test never sets it, as
  // WriteFont turned it off. The name, colour and charset given above do not appear.
  EXPECT_EQ(object.DifferenceText(&reference),
            " l=\"1.5\" w=\"20\" Visible=\"0\" Font.Size=\"12\" Font.Style=\"3\" ParentFont=\"0\" Tag=\"3\"");
}

TEST(XmlReportComponentTest, ArrangeChildrenPlacesAlignedViewsBesideTheirNeighbours) {
  TxrTestMemoView band(nullptr);
  band.SetBounds(0, 0, 500, 100);
  // Each view is 20 high, so tops of 0 and 5 share a line while a top of 50 does not.
  const auto view = [&](double left, double top, double width, TxrAlign align) {
    TxrTestMemoView* made = Memo(&band);
    made->SetBounds(left, top, width, 20);
    made->Align = align;
    return made;
  };
  TxrTestMemoView* first = view(40, 0, 100, baLeft);
  TxrTestMemoView* second = view(300, 5, 50, baLeft);
  TxrTestMemoView* below = view(200, 50, 60, baLeft);        // another line: nothing to its left
  TxrTestMemoView* right = view(400, 0, 30, baRight);       // nothing beyond it: at the band's edge
  TxrTestMemoView* centred = view(10, 80, 100, baCenter);
  TxrTestMemoView* bottom = view(0, 10, 10, baBottom);
  TxrTestMemoView* fixed = view(77, 30, 10, baNone);
  band.ArrangeChildren();
  EXPECT_EQ(first->Left(), 0);
  // The first view's right edge after its own move, 0 + 100; its old place would have given 140.
  // So the views have to be placed one after another, from the left.
  EXPECT_EQ(second->Left(), 100);
  EXPECT_EQ(below->Left(), 0);
  // The band's width less the view's, 500 - 30. The centred view gets (500 - 100) / 2 = 200, and
  // the bottom one 100 - 20 = 80.
  EXPECT_EQ(right->Left(), 470);
  EXPECT_EQ(centred->Left(), 200);
  EXPECT_EQ(bottom->Top(), 80);
  EXPECT_EQ(fixed->Left(), 77);

  TxrTestMemoView reference(nullptr);
  TxrTestMemoView* aligned = Memo(&band);
  aligned->Align = baLeft;
  aligned->WriteLeft(9);
  // The alignment itself differs from the reference's baNone and is not listed either.
  EXPECT_EQ(aligned->DifferenceText(&reference), "");  // an aligned view's Left is not stored
}

TEST(XmlReportComponentTest, SavedObjectsLoadBackWithTheirChildrenAndKeepTheirName) {
  TxrTestMemoView page(nullptr);
  page.SetName("Page1");
  TxrTestMemoView* memo = Memo(&page, "Memo1");
  memo->SetBounds(1, 2, 3, 4);
  memo->SetRestrictions(rfDontSize | rfDontDelete);
  TMemoryStream stream;
  page.SaveToStream(stream);
  EXPECT_EQ(page.Name(), "Page1");
  // The saved root goes out with an empty name while the page keeps its own. That is why the copy
  // below is still called Copy after loading, whereas the child comes back as Memo1.
  EXPECT_TRUE(QString::fromUtf8(stream.Bytes()).contains("<TxrTestMemoView Name=\"\" Left=\"0\""));

  TxrTestMemoView copy(nullptr);
  copy.SetName("Copy");
  Memo(&copy, "Old");
  stream.SetPosition(0);
  EXPECT_EQ(copy.LoadFromStream(stream), QStringList());
  EXPECT_EQ(copy.Name(), "Copy");
  // Loading replaces the children instead of adding to them: Old is gone.
  ASSERT_EQ(copy.Objects().size(), 1u);
  const TxrComponent* read = copy.Objects()[0];
  EXPECT_EQ(read->Name(), "Memo1");
  EXPECT_EQ(read->Height(), 4);
  EXPECT_EQ(read->Restrictions(), rfDontSize | rfDontDelete);

  // Half of the document lacks the root's end, and the added bracket opens a tag that never
  // closes, so the reading has to fail.
  TBytesStream broken(stream.Bytes().left(stream.Bytes().size() / 2) + "<");
  EXPECT_THROW(copy.LoadFromStream(broken), Exception);
  EXPECT_EQ(copy.Objects().size(), 1u);  // a broken file changes nothing
  EXPECT_EQ(copy.Objects()[0]->Name(), "Memo1");

  TxrTestMemoView single(nullptr);
  single.Assign(memo);
  EXPECT_EQ(single.Width(), 3);
  EXPECT_TRUE(single.Objects().empty());
}

}  // namespace
