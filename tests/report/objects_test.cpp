/*
 * Checks report objects without forming a page: properties and methods reached by name, geometry
 * and alignment, naming and copying, the factory, reference lookup, error messages and bracket
 * expansion. ReportObjectsTest resets the shared run state, then publishes its own template and
 * page there, so that code given just a name or a lone object has a report to work in.
 * BracketExpansionTest instead hangs a value handler on the shared parser, expands one memo per
 * table row and takes the handler off again.
 */
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/picture.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report_template.h"
#include "report/expression/parser.h"
#include "report/objects/band_view.h"
#include "report/objects/line_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"

#include "tests/support/published_defaults.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

class ReportObjectsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The reset comes first, since it would wipe the report and page entered below. The page
    // belongs to report_; page_ just borrows it.
    ResetRunState();
    page_ = report_.Pages().GetPage(report_.Pages().Add());
    RunState().CurrentReport = &report_;
    RunState().CurrentPage = page_;
  }

  template <class T>
  T* Add(const QString& name) {
    auto* object = static_cast<T*>(page_->Add(std::make_unique<T>()));
    object->Name = name;
    return object;
  }

  TbrReportTemplate report_;
  TbrPage* page_ = nullptr;
};

TEST_F(ReportObjectsTest, PropertiesByNameReadAndWriteTheFields) {
  auto* memo = Add<TbrMemoView>(QStringLiteral("Memo1"));
  // 6 has the bits 2 and 4 set. Writing Stretched adds bit 1 and must leave the others, giving 7.
  // Names are matched without regard to case.
  memo->Flags = 6;
  memo->WriteProperty(QStringLiteral("Stretched"), true);
  EXPECT_EQ(memo->Flags, 7);
  EXPECT_TRUE(memo->ReadProperty(QStringLiteral("STRETCHED")).AsBoolean());
  EXPECT_EQ(memo->ReadProperty(QStringLiteral("DataField")).AsString(), QString());
  memo->WriteProperty(QStringLiteral("font.size"), 14);
  memo->WriteProperty(QStringLiteral("FONT.STYLE"), 2);
  EXPECT_EQ(memo->Font().Size(), 14);
  EXPECT_EQ(memo->Font().Style(), TFontStyles(fsBold));
  memo->WriteProperty(QStringLiteral("WordBreak"), true);
  EXPECT_TRUE(memo->Flags & mfWordBreak);
  EXPECT_TRUE(VarIsNull(memo->ReadProperty(QStringLiteral("NoSuchThing"))));
  EXPECT_EQ(VarType(memo->ReadProperty(QStringLiteral("FrameWidth"))), varDouble);

  EnsurePropertyList(memo);
  const TbrPropRec* font = memo->FindProperty(QStringLiteral("font.name"));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Name, QStringLiteral("Font.Name"));
  const TbrPropRec* style = memo->FindProperty(QStringLiteral("FrameStyle"));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->EnumNames.size(), 6);
  EXPECT_TRUE(VarIsNull(style->EnumValues));

  // Names count up to 32 characters: one added with 40 is found by its first 32.
  memo->AddProperty(QString(40, u'x'), brprop::Text);
  EXPECT_NE(memo->FindProperty(QString(32, u'x')), nullptr);
}

TEST_F(ReportObjectsTest, ListMethodsWorkOnTheMemoUnderBothPrefixes) {
  auto* memo = Add<TbrMemoView>(QStringLiteral("Memo1"));
  // The argument of ADD is an expression, so the quoted 'a' gives the text a and 1+1 gives 2. Both
  // prefixes lead to the same list.
  memo->CallMethod(QStringLiteral("MEMO.ADD"), QStringLiteral("'a'"), Variant(), Variant());
  memo->CallMethod(QStringLiteral("LINES.ADD"), QStringLiteral("1+1"), Variant(), Variant());
  EXPECT_EQ(memo->Memo->CommaText(), QStringLiteral("a,2"));
  EXPECT_EQ(memo->CallMethod(QStringLiteral("MEMO.INDEXOF"), QStringLiteral("'zz'"), Variant(), Variant()).AsInteger(), -1);
  memo->CallMethod(QStringLiteral("SETINDEXPROPERTY"), QStringLiteral("OTHER"), 0, QStringLiteral("b"));
  EXPECT_EQ(memo->Memo->Get(0), QStringLiteral("a"));
  memo->CallMethod(QStringLiteral("SETINDEXPROPERTY"), QStringLiteral("MEMO"), 0, QStringLiteral("b"));
  EXPECT_EQ(memo->Memo->Get(0), QStringLiteral("b"));
  memo->CallMethod(QStringLiteral("SETINDEXPROPERTY"), QStringLiteral("LINES"), 1, QStringLiteral("c"));
  EXPECT_EQ(memo->Memo->Get(1), QStringLiteral("c"));
  memo->Visible = false;
  memo->CallMethod(QStringLiteral("SHOW"), Variant(), Variant(), Variant());
  EXPECT_TRUE(memo->Visible);
}

TEST_F(ReportObjectsTest, BandsKeepTheirTypeInTheFrameWord) {
  auto* band = Add<TbrBandView>(QStringLiteral("Band1"));
  EXPECT_TRUE(band->ReadProperty(QStringLiteral("OnFirstPage")).AsBoolean());
  EXPECT_TRUE(band->ReadProperty(QStringLiteral("OnLastPage")).AsBoolean());
  EXPECT_FALSE(band->ReadProperty(QStringLiteral("Breaked")).AsBoolean());
  // 130 is 128 + 2 and reads back as 2, so the bit worth 128 stays out of the type, which shares
  // its word with other data.
  band->SetBandType(130);
  EXPECT_EQ(band->GetBandType(), 2);
  // The properties on offer depend on the band type, so the type must be set before the list is
  // built.
  band->SetBandType(btPageFooter);
  band->BuildPropertyList();
  EXPECT_EQ(band->FindProperty(QStringLiteral("ChildBand")), nullptr);
  EXPECT_EQ(band->FindProperty(QStringLiteral("Stretched")), nullptr);
  EXPECT_NE(band->FindProperty(QStringLiteral("OnLastPage")), nullptr);
  EXPECT_NE(band->FindProperty(QStringLiteral("OnBeforePrint")), nullptr);
  EXPECT_EQ(band->FindProperty(QStringLiteral("FrameColor")), nullptr);
  EXPECT_EQ(BandTypeName(btMasterData), QStringLiteral("主项数据"));
}

TEST_F(ReportObjectsTest, PictureTargetsKeepAspectAndCentre) {
  auto* picture = Add<TbrPictureView>(QStringLiteral("Picture1"));
  TBitmap bitmap(100, 50);
  picture->Picture().SetGraphic(&bitmap);
  picture->FrameTyp = 0;
  picture->SetBounds(0, 0, 200, 200);
  picture->Flags = pfStretched | pfKeepAspect | pfCenter;
  picture->PrepareGeometry();
  // The 2:1 picture fills the width, which runs to 201 for bounds of 200, and keeping its aspect
  // gives a height of 100. Centring leaves 50 above it, so it spans 50 to 150.
  EXPECT_EQ(picture->TargetRect(), (TRect{0, 50, 201, 150}));
  picture->RestoreGeometry();
  picture->Flags = pfCenter;
  picture->PrepareGeometry();
  // Without stretching the picture keeps its 100 x 50: (200 - 100) / 2 = 50 from the left and (200
  // - 50) / 2 = 75 from the top.
  EXPECT_EQ(picture->TargetRect(), (TRect{50, 75, 150, 125}));
  picture->RestoreGeometry();
}

TEST_F(ReportObjectsTest, NewObjectsGetTheFirstFreeNameAndAssignCopiesTheRecord) {
  Add<TbrMemoView>(QStringLiteral("Memo1"));
  // This memo is on no page, so the names already taken have to come from the run state. Memo1 is
  // in use, and 2 is the first free number.
  TbrMemoView memo;
  memo.CreateUniqueName();
  EXPECT_EQ(memo.Name, QStringLiteral("Memo2"));

  auto* source = Add<TbrMemoView>(QStringLiteral("Source"));
  source->Script->Add(QStringLiteral("A := 1"));
  source->Restrictions = rfDontDelete;
  source->FrameWidth = 0.25f;
  TbrMemoView copy;
  // The ID tells one object from another, so Assign copies the script, restrictions and frame
  // width but leaves the 77.
  copy.ID = 77;
  copy.Assign(*source);
  EXPECT_EQ(copy.Script->Text(), source->Script->Text());
  EXPECT_EQ(copy.Restrictions, rfDontDelete);
  EXPECT_FLOAT_EQ(copy.FrameWidth, 0.25f);
  EXPECT_EQ(copy.ID, 77);
}

TEST_F(ReportObjectsTest, BandAlignmentPlacesObjectsBetweenTheMargins) {
  page_->MarginLeft = 20;
  page_->MarginRight = 20;
  auto* left = Add<TbrMemoView>(QStringLiteral("Left"));
  left->SetBounds(100, 10, 50, 20);
  left->BandAlign = baLeft;
  auto* rest = Add<TbrMemoView>(QStringLiteral("Rest"));
  rest->SetBounds(200, 10, 50, 20);
  rest->BandAlign = baCenter;
  left->ApplyBandAlign(nullptr);
  rest->ApplyBandAlign(nullptr);
  EXPECT_EQ(left->Left, 20);
  // Centring uses the whole width between the margins and does not subtract the 50 pixels of the
  // left-aligned memo. With a right margin at 720 the result would be 20 + (720 - 20 - 50) / 2 =
  // 345.
  EXPECT_EQ(rest->Left, 20 + (page_->RightMargin() - 20 - 50) / 2);
}

TEST_F(ReportObjectsTest, FactoryStampsIdsAndKnowsAddIns) {
  auto first = CreateObjectOfType(brtype::Memo, QString());
  auto second = CreateObjectOfType(brtype::Memo, QString());
  EXPECT_EQ(second->ID, first->ID + 1);
  // An unknown type code gives null and uses up no ID, which is why the next object is numbered
  // straight after second.
  EXPECT_EQ(CreateObjectOfType(7, QString()), nullptr);
  EXPECT_EQ(CreateObjectOfType(brtype::Memo, QString())->ID, second->ID + 1);

  const int registered = AddInObjectCount();  // the engine's own add-ins
  RegisterAddInObject(QStringLiteral("TbrTestView"), [] { return std::make_unique<TbrLineView>(); }, nullptr, QString());
  RegisterAddInObject(QStringLiteral("TbrTestView"), [] { return std::make_unique<TbrLineView>(); }, nullptr, QString());
  EXPECT_EQ(AddInObjectCount(), registered + 1);
  // The factory stamps the add-in type and class name on what is really a line view. Class names
  // are matched with their case, unlike property names.
  auto addIn = CreateObjectOfType(brtype::AddIn, QStringLiteral("TbrTestView"));
  EXPECT_EQ(addIn->TypeCode, brtype::AddIn);
  EXPECT_EQ(addIn->AddInClass, QStringLiteral("TbrTestView"));
  EXPECT_THROW(CreateObjectOfType(brtype::AddIn, QStringLiteral("tbrtestview")), EClassNotFound);
}

TEST_F(ReportObjectsTest, ReferencesResolveToObjectsPagesAndCurrentViewProperties) {
  auto* memo = Add<TbrMemoView>(QStringLiteral("Memo1"));
  report_.Pages().Add();
  RunState().CurrentView = memo;
  TbrObjectReference page2 = ResolveObjectReference(QStringLiteral("Page2.Visible"));
  EXPECT_EQ(page2.object, report_.Pages().GetPage(1));
  EXPECT_EQ(page2.property, QStringLiteral("Visible"));
  TbrObjectReference left = ResolveObjectReference(QStringLiteral("memo1.Left"));
  EXPECT_EQ(left.object, memo);
  EXPECT_EQ(left.property, QStringLiteral("Left"));
  // No object is called Font, so the whole text, dot included, is taken as a property of the
  // current view.
  TbrObjectReference font = ResolveObjectReference(QStringLiteral("Font.Name"));
  EXPECT_EQ(font.object, memo);
  EXPECT_EQ(font.property, QStringLiteral("Font.Name"));
}

TEST_F(ReportObjectsTest, ExpressionErrorsNameTheReportAndTheObject) {
  auto* memo = Add<TbrMemoView>(QStringLiteral("Memo1"));
  memo->Memo->SetText(QStringLiteral("[A]\r\n[B]"));
  report_.Name = QStringLiteral("入库单");
  RunState().CurrentView = memo;
  RunState().RunningReport = &report_;
  ReportExpressionError(QStringLiteral("Unknown function X"));
  EXPECT_TRUE(RunState().ErrorOccurred);
  EXPECT_TRUE(report_.Terminated);
  // The message parts its lines with a bare carriage return, so the CR LF in the memo text has to
  // be reduced; a line feed left over would show in front of [B].
  EXPECT_EQ(RunState().ErrorMessage.split(u'\r'),
            QStringList({QStringLiteral("计算时发生错误"), "[A]", "[B]", "", QStringLiteral("报表: 入库单"),
                         QStringLiteral("对象: Memo1"), "", "Unknown function X"}));
}

struct ExpansionCase {
  const char* memo;
  std::int32_t formatWord;
  const char* pattern;
  std::uint16_t flags;
  const char* expected;
};

class BracketExpansionTest : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(BracketExpansionTest, ExpandsValuesWithTheirDisplayFormats) {
  ResetRunState();
  TbrReportTemplate report;
  RunState().CurrentReport = &report;
  TbrParser& parser = ExpressionParser();
  parser.OnGetValue = [](const QString& name, Variant& value) {
    if (name == u"QTY") value = 1234.5;
    else if (name == u"ZERO") value = 0;
    else if (name == u"YES") value = true;
    else if (name == u"DAY") value = Variant::FromDate(EncodeDate(2026, 3, 1));
    else if (name == u"NAME") value = QStringLiteral("订书机");
  };
  TbrMemoView memo;
  memo.FormatCode = GetParam().formatWord;
  memo.FormatString = QString::fromUtf8(GetParam().pattern);
  memo.Flags |= GetParam().flags;
  memo.Memo->SetText(QString::fromUtf8(GetParam().memo));
  memo.ExpandMemo();
  EXPECT_EQ(memo.ExpandedText->Text(), QString::fromUtf8(GetParam().expected));
  // The parser outlives this test, so the handler must not stay on it. The check above is an
  // EXPECT, so a failed row still gets here.
  parser.OnGetValue = nullptr;
}

// A format after # applies to that one value: N2,2 gives two decimals behind a comma, and in B否;是
// the second text stands for true. Without it the memo's format word applies, whose low byte here
// is the decimal mark. mfHideZeros turns a zero into nothing, leaving the bar, and mfTextOnly
// keeps the brackets. Expected texts end in CR LF because Text() closes the last line too.
INSTANTIATE_TEST_SUITE_P(
    Table, BracketExpansionTest,
    ::testing::Values(
        ExpansionCase{"货品：[NAME]", 0, "", 0, "货品：订书机\r\n"},
        ExpansionCase{"[QTY #N2,2]", 0, "", 0, "1234,50\r\n"},
        ExpansionCase{"[QTY #N#,##0.00]", 0, "", 0, "1,234.50\r\n"},
        ExpansionCase{"[YES #B否;是]", 0, "", 0, "是\r\n"},
        ExpansionCase{"[DAY #Dyyyy-mm-dd]", 0, "", 0, "2026-03-01\r\n"},
        ExpansionCase{"[QTY]", 0x01030200 | '.', "", 0, "1,234.50\r\n"},
        ExpansionCase{"[ZERO]|", 0, "", mfHideZeros, "|\r\n"},
        ExpansionCase{"[NAME] [QTY]", 0, "", mfTextOnly, "[NAME] [QTY]\r\n"},
        ExpansionCase{"a[NAME]b\r\n\r\n[QTY #N9.1]", 0, "", 0, "a订书机b\r\n\r\n1234.5\r\n"}));

}  // namespace

namespace {

TEST_F(ReportObjectsTest, DesignerAlignsObjectsToTheBandTheyLieIn) {
  auto* band = Add<TbrBandView>(QStringLiteral("Band1"));
  band->SetBounds(0, 100, 700, 50);
  auto* bottom = Add<TbrMemoView>(QStringLiteral("Bottom"));
  bottom->SetBounds(10, 110, 50, 20);
  bottom->BandAlign = baBottom;
  auto* top = Add<TbrMemoView>(QStringLiteral("Top"));
  top->SetBounds(100, 120, 50, 20);
  top->BandAlign = baTop;
  EXPECT_EQ(bottom->FindParentBand(), band);
  bottom->ApplyBandAlign(nullptr);
  top->ApplyBandAlign(nullptr);
  // The band covers 100 to 150, so a 20-pixel memo at its foot starts at 150 - 20 = 130 and one at
  // its head at 100.
  EXPECT_EQ(bottom->Top, 130);
  EXPECT_EQ(top->Top, 100);
  auto* outside = Add<TbrMemoView>(QStringLiteral("Outside"));
  outside->SetBounds(10, 300, 50, 20);
  EXPECT_EQ(outside->FindParentBand(), nullptr);
}

TEST(PublishedDefaults, EveryDeclaredDefaultIsTheConstructedValue) {
  EXPECT_EQ(DefaultsDifferingFromConstruction(), QStringList());
}

}  // namespace
