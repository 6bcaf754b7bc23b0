#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "script/libraries/script_startup.h"
#include "script/scope.h"
#include "tests/support/qstring_printer.h"
#include "tests/xmlreport/report_fixture.h"
#include "xmlreport/common/start_up.h"
#include "xmlreport/data/variables.h"
#include "xmlreport/data/report_options.h"
#include "xmlreport/objects/view.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class ReportScriptClasses : public ::testing::Test {
protected:
  void SetUp() override {
    ScriptEngineInit();
    StartXmlReportEngine();
    fixture = std::make_unique<ReportFixture>();
  }

  // Other tests expect the global scope as the engine makes it, without libraries.
  void TearDown() override {
    fixture.reset();
    StopXmlReportEngine();
    ScriptEngineShutdown();
    CreateGlobalScript();
  }

  // The value of a script expression of the global scope; an error's message instead.
  static QString Evaluate(const QString& expression) {
    TscScript script;
    script.ParentScope = GlobalScript();
    script.Lines = QStringList{QStringLiteral("var r: Variant;"), QStringLiteral("begin"),
                               QStringLiteral("  r := ") + expression + u';', QStringLiteral("end.")};
    if (!script.Compile()) return QStringLiteral("compile: ") + script.ErrorText();
    try {
      script.Execute();
    } catch (const Exception& e) {
      return QStringLiteral("error: ") + e.Message();
    }
    return VarToStr(script.FindLocal(QStringLiteral("r"))->Value);
  }

  // -1 for a name scripts do not know.
  static int ScriptValue(const QString& name) {
    const TscCustomVariable* item = GlobalScript()->Find(name);
    return item ? item->Value.AsInteger() : -1;
  }

  std::unique_ptr<ReportFixture> fixture;
};

TEST_F(ReportScriptClasses, AScriptSetsMemberOfReportObjectsAndThePreparedPageShowsIt) {
  auto* title = fixture->AddBand<TxrReportTitle>(0, 60);
  fixture->AddMemo(title, QStringLiteral("old"))->SetName(QStringLiteral("Total"));
  fixture->AddMemo(title, QStringLiteral("hidden"), 310)->SetName(QStringLiteral("Note"));
  auto* shape = new TxrShapeView(title);
  shape->SetName(QStringLiteral("Mark"));
  shape->SetBounds(620, 0, 40, 40);
  fixture->report.ScriptText()->SetText(
      "begin\r\n"
      "  Total.Text := IIF(Total.Text = 'old', 'Sum: ', '?') + IntToStr(2 * 3);\r\n"
      "  Total.Font.Size := 14;\r\n"
      "  Total.Font.Style := fsBold;\r\n"
      "  Total.SetBounds(0, 0, br1cm * 2, 20);\r\n"
      "  Note.Visible := False;\r\n"
      "  Mark.Shape := skDiagonal1;\r\n"
      "  Mark.SetBounds(Mark.Parent.Objects.Count * 10 + Mark.Page.AllObjects.Count, 0, 40, 40);\r\n"
      "end.");
  ASSERT_TRUE(fixture->Prepare()) << fixture->report.ErrorList().Text().toStdString();

  ASSERT_EQ(fixture->Prepared(), QStringList{QStringLiteral("1:ReportTitle@0 Sum: 6")});
  TxrComponent* band = fixture->report.PreparedPages().GetPage(0)->Objects().at(0);
  ASSERT_EQ(band->Objects().size(), 2u) << "the hidden memo is left out";
  auto* memo = dynamic_cast<TxrCustomMemoView*>(band->Objects().at(0));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Font()->Size(), 14);
  EXPECT_TRUE(memo->Font()->Style().testFlag(fsBold));
  EXPECT_NEAR(memo->Width(), 75.59, 0.01);
  auto* mark = dynamic_cast<TxrShapeView*>(band->Objects().at(1));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->Shape, skDiagonal1) << "the script's diagonal is the engine's diagonal, not its diamond";
  EXPECT_EQ(mark->Left(), 34) << "three children of the band, four objects on the page";
}

TEST_F(ReportScriptClasses, ScriptsReachTheReportEngineAndDataSetMembers) {
  TxrUserDataSet* data = fixture->AddData(QStringLiteral("Goods"), NumberedRows(3));
  fixture->report.ScriptText()->SetText(
      "var calc, missing, anchor, name, count, last: Variant; goods: TxrDataSet;\r\n"
      "begin\r\n"
      "  calc := Report.Calc('1 + 2');\r\n"
      "  anchor := Engine.GetAnchorPage('x');\r\n"
      "  goods := Report.GetDataset('Goods');\r\n"
      "  goods.First; goods.Next;\r\n"
      "  name := goods.Value['Name'];\r\n"
      "  count := goods.FieldsCount;\r\n"
      "  last := goods.HasField('Amount') and not goods.HasField('Price');\r\n"
      "  missing := Report.LoadFromFile('/nonexistent/none.xrp');\r\n"
      "end.");
  ASSERT_TRUE(fixture->report.PrepareScript()) << fixture->report.ErrorList().Text().toStdString();
  data->Open();
  fixture->report.Script().Execute();
  const auto value = [this](const char* name) { return VarToStr(fixture->report.Script().Find(QString::fromLatin1(name))->Value); };
  EXPECT_EQ(value("calc"), QStringLiteral("3"));
  EXPECT_EQ(value("missing"), QStringLiteral("False"));
  EXPECT_EQ(value("anchor"), QStringLiteral("1"));
  EXPECT_EQ(value("name"), QStringLiteral("Item 2"));
  EXPECT_EQ(value("count"), QStringLiteral("2"));
  EXPECT_EQ(value("last"), QStringLiteral("True"));
}

TEST_F(ReportScriptClasses, TheBareIndexOfVariablesReadsAndWritesThem) {
  TxrVariables& variables = fixture->report.Variables();
  variables.SetVariable(QStringLiteral("Rate"), 2);
  TscScript script;
  script.ParentScope = GlobalScript();
  script.AddObject(QStringLiteral("V"), &variables);
  script.Lines = QStringList{QStringLiteral("var r, absent: Variant;"), QStringLiteral("begin"),
                             QStringLiteral("  r := V['rate'] * 10; absent := V['Nothing'];"),
                             QStringLiteral("  V['Rate'] := 5; V['Made'] := 'new';"), QStringLiteral("end.")};
  ASSERT_TRUE(script.Compile()) << script.ErrorText().toStdString();
  script.Execute();
  EXPECT_EQ(VarToStr(script.FindLocal(QStringLiteral("r"))->Value), QStringLiteral("20"));
  EXPECT_TRUE(VarIsNull(script.FindLocal(QStringLiteral("absent"))->Value));
  EXPECT_EQ(variables.GetVariable(QStringLiteral("Rate")).AsInteger(), 5);
  EXPECT_EQ(VarToStr(variables.GetVariable(QStringLiteral("Made"))), QStringLiteral("new"));
  EXPECT_EQ(variables.Count(), 2);
}

TEST_F(ReportScriptClasses, IifChoosesByTheConditionAfterEvaluatingBothValues) {
  const struct {
    const char* expression;
    const char* result;
  } cases[] = {
      {"IIF(5 > 0, 'positive', 'not positive')", "positive"},
      {"IIF(0 > 0, 'positive', 'not positive')", "not positive"},
      {"IIF(False, 1, 2.5)", "2.5"},
      {"IIF(True, 'a', StrToInt('x'))", "error: "},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Evaluate(QString::fromLatin1(c.expression)).startsWith(QString::fromLatin1(c.result))) << c.expression;
  EXPECT_EQ(Evaluate(QStringLiteral("br1cm * 2")), QStringLiteral("75.5906"));
  EXPECT_EQ(Evaluate(QStringLiteral("clTransparent + crZoom")), QString::number(0x1FFFFFFF + 51));
}

TEST_F(ReportScriptClasses, ScriptEnumerationsAndSetsHoldTheEnginesValues) {
  for (const char* name : {"TxrStretchMode", "TxrShiftMode", "TxrDuplexMode", "TxrAlign", "TxrFrameStyle", "TxrHAlign",
                           "TxrVAlign", "TxrShapeKind", "TxrZoomMode", "TxrPrintPages", "TxrRangeBegin", "TxrRangeEnd"}) {
    const TTypeInfo* engine = TypeInfoByName(QString::fromLatin1(name));
    ASSERT_NE(engine, nullptr) << name;
    for (int ordinal = 0; ordinal < engine->EnumNames.size(); ++ordinal)
      EXPECT_EQ(ScriptValue(engine->EnumNames[ordinal]), ordinal) << name << ' ' << engine->EnumNames[ordinal].toStdString();
  }
  for (const char* name : {"TxrFrameTypes", "TxrRestrictions", "TxrDMPFontStyles"}) {
    const TTypeInfo* element = TypeInfoByName(QString::fromLatin1(name))->CompType;
    for (int bit = 0; bit < element->EnumNames.size(); ++bit)
      EXPECT_EQ(ScriptValue(element->EnumNames[bit]), 1 << bit) << name << ' ' << element->EnumNames[bit].toStdString();
  }
  const std::pair<const char*, int> buttons[] = {
      {"pbPrint", pbPrint},         {"pbLoad", pbLoad}, {"pbSave", pbSave},   {"pbExport", pbExport},
      {"pbZoom", pbZoom},           {"pbFind", pbFind}, {"pbTree", pbOutline}, {"pbPageSetup", pbPageSetup},
      {"pbRefresh", 0},             {"pbTools", pbTools}, {"pbEdit", pbEdit}, {"pbNavigator", pbNavigator}};
  for (const auto& [name, value] : buttons) EXPECT_EQ(ScriptValue(QString::fromLatin1(name)), value) << name;
  EXPECT_EQ(ScriptValue(QStringLiteral("fftBoolean")), fftBoolean);
}

TEST_F(ReportScriptClasses, StoppingTheEngineRemovesWhatItRegistered) {
  StopXmlReportEngine();
  for (const char* name : {"IIF", "TxrMemoView", "skDiamond", "br1cm", "pbTree"})
    EXPECT_EQ(GlobalScript()->Find(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_NE(GlobalScript()->Find(QStringLiteral("TFont")), nullptr) << "the script engine's own libraries stay";
}

}  // namespace
