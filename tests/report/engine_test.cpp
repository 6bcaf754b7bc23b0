/*
 * Checks the engine's supporting parts: localized strings, constants, text helpers, printer paper,
 * page properties, function libraries, component lookup and the run state. Several of these live
 * in state shared by the whole process, such as the locale hook, the library list and the global
 * component registry. Tests that change the hook or register something therefore undo it before
 * they end, and library counts are compared with a value taken beforehand. The printer tests
 * attach a null printer, which gives the virtual one with fixed geometry.
 */
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/global_components.h"
#include "platform/rtl/string_list.h"
#include "report/engine/component_paths.h"
#include "report/engine/function_library.h"
#include "report/engine/object_factory.h"
#include "report/objects/view.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/report_template.h"
#include "report/engine/strings.h"
#include "report/engine/utilities.h"
#include "report/expression/variables.h"
#include "report/printing/paper_table.h"
#include "report/printing/report_printer.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineStrings, TextsComeFromTheTableAndTheHookWins) {
  EXPECT_EQ(LoadLocalizedString(55209), QStringLiteral("Untitled"));
  EXPECT_EQ(LoadLocalizedString(55207), QStringLiteral("预览"));
  EXPECT_EQ(LoadLocalizedString(55193), QString()) << "no hyphenation menu item";
  EXPECT_EQ(LoadLocalizedString(55008 + 8), QStringLiteral("A4 210 x 297 mm"));
  // The hook receives the table's text by reference and may replace it; here it changes one id,
  // and the next lookup of another id shows that the rest keep their table text.
  GetLocaleObject().OnLocalize = [](int id, QString& text) { if (id == 55206) text = QStringLiteral("Error"); };
  EXPECT_EQ(LoadLocalizedString(55206), QStringLiteral("Error"));
  EXPECT_EQ(LoadLocalizedString(55007), QStringLiteral("虚拟打印机"));
  // The locale object is shared, so a hook left in place would change the strings later tests
  // read.
  GetLocaleObject().OnLocalize = nullptr;
}

TEST(EngineGlobals, ConstantsHoldColoursResultsAndSystemColours) {
  TbrVariables& constants = ReportConstants();
  EXPECT_EQ(constants.GetVariable(QStringLiteral("clTransparent")).AsInteger(), 0x1FFFFFFF);
  EXPECT_EQ(constants.GetVariable(QStringLiteral("mrOk")).AsInteger(), 1);
  // The constant has its top bit set and reads as a negative integer; the cast lets it be compared
  // with the unsigned literal.
  EXPECT_EQ(static_cast<unsigned>(constants.GetVariable(QStringLiteral("clInfoBk")).AsInteger()), 0x80000018u);
  EXPECT_EQ(constants.GetVariable(QStringLiteral("CRLF")).AsString(), QStringLiteral("\r\n"));
  EXPECT_EQ(DefaultCharset(), 1);
}

TEST(EngineUtilities, TextHelpers) {
  EXPECT_DOUBLE_EQ(StrToFloatAnySeparator(QStringLiteral(" 1,5 ")), 1.5);
  TStringList items;
  // A trailing semicolon adds no empty entry, while an empty part between two semicolons does:
  // "a;b;" gives two items, "a;;b" three. The same list is passed each time, so the counts also
  // show that earlier content is replaced.
  SplitBySemicolon(QStringLiteral("a;b;"), items);
  EXPECT_EQ(items.CommaText(), QStringLiteral("a,b"));
  SplitBySemicolon(QStringLiteral("a;;b"), items);
  EXPECT_EQ(items.Count(), 3);
  SplitBySemicolon(QString(), items);
  EXPECT_EQ(items.Count(), 0);
  // A text of two quotes with nothing between them is returned unchanged, not reduced to an empty
  // string.
  EXPECT_EQ(StripDoubleQuotes(QStringLiteral("\"\"")), QStringLiteral("\"\""));
  EXPECT_EQ(StripDoubleQuotes(QStringLiteral("\"mc\"")), QStringLiteral("mc"));
}

TEST(ReportPrinterTest, VirtualPrinterGivesA4Geometry) {
  TbrPrinter printer;
  printer.AttachPrinter(nullptr);
  ASSERT_EQ(printer.Printers(), QStringList{QStringLiteral("虚拟打印机")});
  EXPECT_TRUE(printer.IsVirtual());
  // Paper sizes are in tenths of a millimetre, so 2100 by 2970 is 210 x 297 mm.
  EXPECT_EQ(printer.PaperWidth(), 2100);
  EXPECT_EQ(printer.PaperHeight(), 2970);
  TbrPrnInfo info;
  printer.FillGeometry(info);
  EXPECT_EQ(info.PhysWidth, 758);
  EXPECT_EQ(info.PhysHeight, 1071);
  EXPECT_EQ(info.OffsetX, 18);
  EXPECT_EQ(info.OffsetY, 18);
  EXPECT_EQ(printer.PaperSizes().size(), 67u);
  // A paper code that is not in the list maps to the last of the 67 entries, index 66, which is
  // the custom size.
  EXPECT_EQ(printer.GetPaperSizeIndex(12345), 66) << "the custom size";
  EXPECT_EQ(PaperTable().back().Name, QStringLiteral("自定义"));
}

TEST(ReportPrinterTest, SamePaperIsNotAppliedAgainUnlessForced) {
  TbrPrinter printer;
  printer.AttachPrinter(nullptr);
  EXPECT_TRUE(printer.SamePaper(9, 0, 0, -1, 0));
  // 0xFFFF is -1 cut to 16 bits, so both spellings must compare as equal.
  EXPECT_TRUE(printer.SamePaper(9, 0, 0, 0xFFFF, 0)) << "the default bin in either form";
  EXPECT_FALSE(printer.SamePaper(9, 0, 0, -1, 1));
  printer.ApplyPaper(256, 1000, 1500, -1, 0, false);
  // Custom sizes match with a small tolerance: 1001 x 1499 counts as the applied 1000 x 1500. The
  // differing bin, 3 against -1, does not make the paper different here.
  EXPECT_TRUE(printer.SamePaper(256, 1001, 1499, 3, 0));
  printer.ApplyPaper(9, 0, 0, -1, 1, false);
  // Orientation 1 swaps the sides, so the width now reports the long one.
  EXPECT_EQ(printer.PaperWidth(), 2970) << "landscape A4";
}

TEST(TemplatePage, PropertiesConvertPaperAndMargins) {
  ResetRunState();
  TbrReportTemplate report;
  RunState().CurrentReport = &report;
  TbrPage* page = report.Pages().GetPage(report.Pages().Add());
  // Width is written in pixels but stored as paper size: 360 pixels become 1000 tenths of a
  // millimetre, or 36 pixels per centimetre. Reading converts back, and the property name is
  // matched without regard to case.
  page->WriteProperty(QStringLiteral("Width"), 360);
  EXPECT_EQ(page->PaperWidth, 1000);
  EXPECT_EQ(page->ReadProperty(QStringLiteral("WIDTH")).AsInteger(), 360);
  // StretchToPrintable has the opposite sense of UseMargins: setting one to true makes the other
  // false.
  page->WriteProperty(QStringLiteral("StretchToPrintable"), true);
  EXPECT_FALSE(page->UseMargins);
  EXPECT_TRUE(page->ReadProperty(QStringLiteral("StretchToPrintable")).AsBoolean());
  page->MarginLeft = 25;
  // While margins are off the stored 25 is ignored and the usable area runs from 0 to the full
  // page width; turning them on brings the stored value back.
  EXPECT_EQ(page->LeftMargin(), 0);
  EXPECT_EQ(page->RightMargin(), page->PageWidthPixels());
  page->UseMargins = true;
  EXPECT_EQ(page->LeftMargin(), 25);
  EXPECT_EQ(page->TopMargin(), 18) << "the printer's unprintable offset";

  report.Pages().GetPage(0)->Name = QStringLiteral("Page1");
  const int third = report.Pages().Add();
  report.Pages().GetPage(third)->Name = QStringLiteral("Page3");
  TbrPage* fresh = report.Pages().GetPage(report.Pages().Add());
  // Page1 and Page3 are taken, so the first free number is 2. A name built from the page count of
  // three would collide with Page3.
  fresh->CreateUniqueName();
  EXPECT_EQ(fresh->Name, QStringLiteral("Page2"));
}

// The position of a name in List is the index DoFunction receives: TWICE is 0 and HIDDEN is 1.
// Reordering the Add calls would therefore change which branch answers. Arguments arrive as text,
// and the function converts them itself.
class CountingLibrary : public TbrFunctionLibrary {
public:
  CountingLibrary() {
    List().Add(QStringLiteral("TWICE"));
    List().Add(QStringLiteral("HIDDEN"));
    AddFunctionDesc(QStringLiteral("TWICE"), QStringLiteral("数学"), QStringLiteral("两倍"));
    AddFunctionDesc(QStringLiteral("HIDDEN"), QString(), QString());
  }

protected:
  void DoFunction(int index, const QString& p1, const QString&, const QString&, Variant& value) override {
    value = index == 0 ? Variant(p1.toInt() * 2) : Variant(0);
  }
};

TEST(FunctionLibraries, RegisteredOnceAskedInOrderAndCatalogued) {
  const int before = FunctionLibraryCount();  // the standard library once any report was made
  RegisterFunctionLibrary<CountingLibrary>();
  // The second registration of the same class must add nothing, hence before + 1 and not + 2.
  RegisterFunctionLibrary<CountingLibrary>();
  EXPECT_EQ(FunctionLibraryCount(), before + 1);
  Variant value;
  EXPECT_TRUE(CallLibraryFunction(QStringLiteral("twice"), QStringLiteral("4"), QString(), QString(), value));
  EXPECT_EQ(value.AsInteger(), 8);
  EXPECT_TRUE(CallLibraryFunction(QStringLiteral("HIDDEN"), QString(), QString(), QString(), value));
  EXPECT_FALSE(CallLibraryFunction(QStringLiteral("NONE"), QString(), QString(), QString(), value));
  EXPECT_TRUE(FunctionCatalogue().GetFunctionList(QStringLiteral("所有函数")).contains(QStringLiteral("TWICE")));
  EXPECT_TRUE(FunctionCatalogue().GetFunctionList(QStringLiteral("数学")).contains(QStringLiteral("TWICE")));
  EXPECT_EQ(FunctionCatalogue().GetFunctionDescription(QStringLiteral("twice")), QStringLiteral("两倍"));
  const int count = FunctionLibraryCount();
  // The next test expects an exact number of catalogued names, so this library has to be gone by
  // then.
  UnregisterFunctionLibrary<CountingLibrary>();
  EXPECT_EQ(FunctionLibraryCount(), count - 1);
  EXPECT_FALSE(FunctionCatalogue().GetFunctionList(QString()).contains(QStringLiteral("TWICE")));
}

TEST(FunctionLibraries, StandardCatalogueListsEveryNameByCategory) {
  TbrReport report;  // registers the standard library
  // The expected categories stand in code point order, not in pinyin order. 所有函数 is accepted by
  // GetFunctionList as a heading for all names but is not itself listed as a category.
  EXPECT_EQ(FunctionCatalogue().GetCategoryList(),
            QStringList({"其它", "字符串", "数学", "日期/时间", "求整", "解释器", "逻辑"}));
  EXPECT_EQ(FunctionCatalogue().GetFunctionList(QStringLiteral("逻辑")),
            QStringList({"AND", "FALSE", "NOT", "OR", "TRUE"}));
  EXPECT_EQ(FunctionCatalogue().GetFunctionList(QStringLiteral("所有函数")).size(), 57);
  EXPECT_EQ(FunctionCatalogue().GetFunctionDescription(QStringLiteral("PAGE#")), QStringLiteral("PAGE#/返回当前页数."));
}

}  // namespace

namespace {

// A plain name is looked up in the owner passed in, and a dotted one starts from the registered
// components, ignoring case. Failures differ: an unknown first part yields null, whereas a plain
// name without an owner throws.
TEST(ComponentPaths, PlainNamesUseTheOwnerAndDottedNamesStartAtTopLevelComponents) {
  TComponent module(nullptr);
  module.SetName(QStringLiteral("dm"));
  auto* query = new TComponent(&module);
  query->SetName(QStringLiteral("simplejczl"));
  RegisterGlobalComponent(&module);
  EXPECT_EQ(FindComponentByPath(&module, QStringLiteral("simplejczl")), query);
  EXPECT_EQ(FindComponentByPath(nullptr, QStringLiteral("DM.simplejczl")), query);
  EXPECT_EQ(FindComponentByPath(nullptr, QStringLiteral("nosuchform.simplejczl")), nullptr);
  EXPECT_THROW(FindComponentByPath(nullptr, QStringLiteral("simplejczl")), EClassNotFound);
  const TbrFieldReference reference = ParseFieldReference(QStringLiteral("dm.simplejczl.\"a.b\""), nullptr);
  EXPECT_EQ(reference.dataSet, nullptr) << "a component that is no data set";
  // The module is a local variable, so it must leave the global registry before it goes out of
  // scope.
  UnregisterGlobalComponent(&module);
  EXPECT_EQ(FindComponentByPath(nullptr, QStringLiteral("dm.simplejczl")), nullptr);
}

}  // namespace

namespace {

// Destroying the report at the end of the inner scope also destroys its page and view, and each
// must clear the run state pointers that refer to it. Otherwise code running later would follow a
// dangling pointer.
TEST(EngineGlobals, FreedReportsPagesAndObjectsLeaveTheRunState) {
  ResetRunState();
  {
    TbrReportTemplate report;
    TbrPage* page = report.Pages().GetPage(report.Pages().Add());
    RunState().CurrentReport = RunState().RunningReport = &report;
    RunState().CurrentPage = page;
    RunState().CurrentView = page->Add(CreateObjectOfType(0, QString()));
  }
  EXPECT_EQ(RunState().CurrentReport, nullptr);
  EXPECT_EQ(RunState().RunningReport, nullptr);
  EXPECT_EQ(RunState().CurrentPage, nullptr);
  EXPECT_EQ(RunState().CurrentView, nullptr);
}

}  // namespace
