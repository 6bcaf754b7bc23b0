/*
 * Checks what report scripts can see and change: report objects, engine state, data sets,
 * variables, constants and event procedures. Every test runs between starting the script engine
 * with the report engine on top of it and stopping both in reverse order, because the global scope
 * they fill is shared by the whole process. Some tests build a report and read the prepared pages,
 * some run a script and read its variables afterwards, and others look names up in the global
 * scope directly.
 */
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "script/libraries/script_startup.h"
#include "script/scope.h"
#include "tests/support/qstring_printer.h"
#include "tests/xmlreport/report_fixture.h"
#include "xmlreport/common/start_up.h"
#include "xmlreport/data/variables.h"
#include "xmlreport/data/report_options.h"
#include "xmlreport/objects/view.h"

#include <QtCore/QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ReportScriptClasses : public ::testing::Test {
protected:
  void SetUp() override {
    // The order matters: the report engine adds its classes, functions and constants to the global
    // scope, next to the libraries of the script engine, so that one has to be up first. The
    // report comes last, when both are ready.
    ScriptEngineInit();
    StartXmlReportEngine();
    fixture = std::make_unique<ReportFixture>();
  }

  // Other tests expect the global scope as the engine makes it, without libraries.
  void TearDown() override {
    // The report goes first, while the classes and scope it was made with still exist. The engines
    // then stop in the reverse order of their start.
    fixture.reset();
    StopXmlReportEngine();
    ScriptEngineShutdown();
    CreateGlobalScript();
  }

  // The value of a script expression of the global scope; an error's message instead.
  static QString Evaluate(const QString& expression) {
    // The expression becomes the right side of an assignment to r, and the result is read from
    // that local after the run. Compile and run errors come back with their own prefixes, so a
    // caller can tell them from a value and from each other.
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
    // Enumeration values and constants are found in the scope as variables. The ordinals compared
    // with this begin at 0, so -1 can't be mistaken for one of them.
    const TscCustomVariable* item = GlobalScript()->Find(name);
    return item ? item->Value.AsInteger() : -1;
  }

  // A report script of one event procedure (Sender: TxrComponent) with that
  // body, and an empty main program.
  static QString EventScript(const QString& procedure, const QString& body, const QString& declarations = QString()) {
    // Declarations go in front of the procedure so that its body can use them, as the endless
    // loops do with their counter.
    return declarations + QStringLiteral("procedure ") + procedure + QStringLiteral("(Sender: TxrComponent);\r\nbegin\r\n") +
           body + QStringLiteral("\r\nend;\r\nbegin end.");
  }

  // Held by pointer and not as a base class, because a base would be built before SetUp starts the
  // engines and destroyed after TearDown has stopped them.
  std::unique_ptr<ReportFixture> fixture;
};

TEST_F(ReportScriptClasses, AScriptSetsMemberOfReportObjectsAndThePreparedPageShowsIt) {
  auto* title = fixture->AddBand<TxrReportTitle>(0, 60);
  fixture->AddMemo(title, QStringLiteral("old"))->SetName(QStringLiteral("Total"));
  fixture->AddMemo(title, QStringLiteral("hidden"), 310)->SetName(QStringLiteral("Note"));
  auto* shape = new TxrShapeView(title);
  shape->SetName(QStringLiteral("Mark"));
  shape->SetBounds(620, 0, 40, 40);
  // The main program changes the design objects before the bands are built, so the prepared page
  // shows the result. Total still holds old when it is compared, which gives 'Sum: ' and 2 * 3 =
  // 6. Mark's left edge is computed from the object counts as 3 * 10 + 4 = 34.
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

  // Each prepared band is written as page number, band kind, top position and then its texts,
  // separated by a bar where there are several. The shape has no text and adds nothing.
  ASSERT_EQ(fixture->Prepared(), QStringList{QStringLiteral("1:ReportTitle@0 Sum: 6")});
  TxrComponent* band = fixture->report.PreparedPages().GetPage(0)->Objects().at(0);
  ASSERT_EQ(band->Objects().size(), 2u) << "the hidden memo is left out";
  auto* memo = dynamic_cast<TxrCustomMemoView*>(band->Objects().at(0));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Font()->Size(), 14);
  EXPECT_TRUE(memo->Font()->Style().testFlag(fsBold));
  // Twice br1cm is a fraction, so the width is compared with a tolerance.
  EXPECT_NEAR(memo->Width(), 75.59, 0.01);
  auto* mark = dynamic_cast<TxrShapeView*>(band->Objects().at(1));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->Shape, skDiagonal1) << "the script's diagonal is the engine's diagonal, not its diamond";
  EXPECT_EQ(mark->Left(), 34) << "three children of the band, four objects on the page";
}

TEST_F(ReportScriptClasses, ScriptsReachTheReportEngineAndDataSetMembers) {
  TxrUserDataSet* data = fixture->AddData(QStringLiteral("Goods"), NumberedRows(3));
  // Each result is kept in a variable of the main program, so the test can look it up by name
  // after the run. First followed by Next leaves the data set on its second row, hence Item 2
  // below.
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
  // The script is executed by hand here, without a report run around it, so the data set is opened
  // before the script moves through it.
  data->Open();
  fixture->report.Script().Execute();
  const auto value = [this](const char* name) { return VarToStr(fixture->report.Script().Find(QString::fromLatin1(name))->Value); };
  EXPECT_EQ(value("calc"), QStringLiteral("3"));
  // Loading a file that doesn't exist gives the script False and doesn't raise an error, or the
  // run would have ended there.
  EXPECT_EQ(value("missing"), QStringLiteral("False"));
  // An anchor that was never set is answered with page 1.
  EXPECT_EQ(value("anchor"), QStringLiteral("1"));
  EXPECT_EQ(value("name"), QStringLiteral("Item 2"));
  EXPECT_EQ(value("count"), QStringLiteral("2"));
  EXPECT_EQ(value("last"), QStringLiteral("True"));
}

TEST_F(ReportScriptClasses, ScriptsReadTheEnginesStateUnderBothEngineClassNames) {
  for (const char* name : {"TxrCustomEngine", "TxrCustomOutline"})
    EXPECT_NE(GlobalScript()->FindClass(QString::fromLatin1(name)), nullptr) << name;
  // With two passes the prepared pages hold the texts of the last one, so the rows below say final
  // and never first.
  fixture->report.EngineOptions()->DoublePass = true;
  TxrUserDataSet* data = fixture->AddData(QStringLiteral("Goods"), NumberedRows(2));
  auto* rows = fixture->AddBand<TxrMasterData>(0, 20, data);
  fixture->AddMemo(rows, QStringLiteral("row"))->SetName(QStringLiteral("State"));
  // An event property holds the name of a script procedure. This one is called before each row and
  // rewrites the memo that the row then prints.
  rows->OnBeforePrint = QStringLiteral("ShowState");
  fixture->report.ScriptText()->SetText(EventScript(
      "ShowState",
      "  State.Text := IntToStr(Engine.TotalPages) + ' ' + IIF(Engine.FinalPass, 'final', 'first') + ' ' +\r\n"
      "    IIF(Engine.DoublePass, 'double', 'single') + ' ' + FloatToStr(Engine.CurY) + ' ' +\r\n"
      "    IntToStr(Engine.CurColumn) + ' ' + IIF(Engine.StartDate > 0, 'dated', 'undated');"));
  ASSERT_TRUE(fixture->Prepare()) << fixture->report.ErrorList().Text().toStdString();
  // CurY is the position at which the row is about to print: 0 for the first and 20, the band's
  // height, for the second.
  EXPECT_EQ(fixture->Prepared(), QStringList({"1:MasterData@0 1 final double 0 1 dated",
                                              "1:MasterData@20 1 final double 20 1 dated"}));
}

TEST_F(ReportScriptClasses, ATextObjectsValueReachesItsAfterDataScript) {
  TxrUserDataSet* data = fixture->AddData(QStringLiteral("Goods"), NumberedRows(2));
  auto* rows = fixture->AddBand<TxrMasterData>(0, 20, data);
  // Amount is 1 and 2 in the two rows, so the calculated values are 21 and 42.
  TxrMemoView* computed = fixture->AddMemo(rows, QStringLiteral("[Goods.\"Amount\" * 21]"));
  computed->SetName(QStringLiteral("Computed"));
  computed->OnAfterData = QStringLiteral("ShowValue");
  // This memo has no text of its own; it takes its value from the field Name of the data set.
  TxrMemoView* bound = fixture->AddMemo(rows, QString(), 310);
  bound->SetName(QStringLiteral("Bound"));
  bound->SetDataSet(data);
  bound->DataField = QStringLiteral("Name");
  bound->OnAfterData = QStringLiteral("ShowValue");
  // One procedure serves both memos. Sender tells which memo raised the event, and Value holds
  // what was just read for it, a number for one and a name for the other. The text set here is
  // what gets printed.
  fixture->report.ScriptText()->SetText(EventScript("ShowValue", "  TxrMemoView(Sender).Text := 'value ' + VarToStr(Value);"));
  ASSERT_TRUE(fixture->Prepare()) << fixture->report.ErrorList().Text().toStdString();
  EXPECT_EQ(fixture->Prepared(), QStringList({"1:MasterData@0 value 21|value Item 1", "1:MasterData@20 value 42|value Item 2"}));
}

TEST_F(ReportScriptClasses, TheStartAndStopProceduresAreTheOnesTheReportNames) {
  auto* title = fixture->AddBand<TxrReportTitle>(0, 20);
  fixture->AddMemo(title, QStringLiteral("shown"))->SetName(QStringLiteral("Note"));
  fixture->report.OnStartReport = QStringLiteral("HideNote");
  // HideNote runs because OnStartReport names it. OnStopReport is only a procedure with the name
  // of an event, and its division by zero would make the run fail if it were called.
  fixture->report.ScriptText()->SetText(
      "procedure HideNote(Sender: TxrComponent);\r\n"
      "begin\r\n"
      "  Note.Visible := False;\r\n"
      "end;\r\n"
      "procedure OnStopReport(Sender: TxrComponent);\r\n"
      "begin\r\n"
      "  Report.Calc('1 div 0');\r\n"
      "end;\r\n"
      "begin end.");
  TMemoryStream stored;
  fixture->report.SaveToStream(stored);
  TxrReport loaded(nullptr);
  loaded.EngineOptions()->SilentMode = true;
  // Saving leaves the stream at its end, so it has to be rewound before reading.
  stored.SetPosition(0);
  loaded.LoadFromStream(stored);
  EXPECT_EQ(loaded.OnStartReport, QStringLiteral("HideNote"));
  EXPECT_TRUE(loaded.OnStopReport.isEmpty());
  ASSERT_TRUE(loaded.PrepareReport()) << "a procedure named like the event is not called: "
                                      << loaded.ErrorList().Text().toStdString();
  // The band is still printed, but without text, because the start procedure of the loaded report
  // has hidden the memo.
  EXPECT_EQ(ReportFixture::Flatten(loaded.PreparedPages()), QStringList({"1:ReportTitle@0 "}));
}

// A report event whose script never ends: the host's cancel or the run's
// time limit stops it with an error naming the band and its procedure.
TEST_F(ReportScriptClasses, AnEndlessReportScriptStopsOnCancelOrAtTheTimeLimit) {
  auto* title = fixture->AddBand<TxrReportTitle>(0, 20);
  title->SetName(QStringLiteral("Title"));
  title->OnBeforePrint = QStringLiteral("Spin");
  TxrReport& report = fixture->report;
  report.RunTimeLimit = 300;
  // The second loop catches every error inside itself, so the stop must not be something a
  // script's own except block can swallow.
  for (const char* loop : {"  while True do i := i + 1;", "  while True do try i := i + 1; except end;"}) {
    report.ScriptText()->SetText(EventScript("Spin", loop, "var i: Integer;\r\n"));
    EXPECT_FALSE(fixture->Prepare()) << loop;
    // The whole list is compared, so the interrupted run has to leave this one error and no others
    // after it.
    EXPECT_EQ(report.ErrorList().Text(),
              "The run took longer than its time limit while the script of Title (Spin) ran\r\n");
  }
  report.ScriptText()->SetText(EventScript("Spin", "  while True do i := i + 1;", "var i: Integer;\r\n"));

  report.RunTimeLimit = 60000;  // ends the test should the cancel be lost
  // Set up before Prepare, which doesn't return until the script stops. The timer belongs to this
  // thread, so it can only fire if events are processed while the loop is running.
  QTimer::singleShot(100, [&report] { report.CancelRun(); });
  EXPECT_FALSE(fixture->Prepare());
  EXPECT_EQ(report.ErrorList().Text(), "The run was cancelled while the script of Title (Spin) ran\r\n");

  report.RunTimeLimit = 0;
  // The title still names Spin, which this script no longer has, and the run succeeds all the
  // same.
  report.ScriptText()->SetText("begin end.");
  EXPECT_TRUE(fixture->Prepare()) << "a new run starts uncancelled: " << report.ErrorList().Text().toStdString();
}

TEST_F(ReportScriptClasses, TheBareIndexOfVariablesReadsAndWritesThem) {
  TxrVariables& variables = fixture->report.Variables();
  variables.SetVariable(QStringLiteral("Rate"), 2);
  TscScript script;
  script.ParentScope = GlobalScript();
  script.AddObject(QStringLiteral("V"), &variables);
  // The variable is stored as Rate and read as rate, so names match without regard to case. The
  // read comes before the write of 5, so r is 2 * 10 = 20.
  script.Lines = QStringList{QStringLiteral("var r, absent: Variant;"), QStringLiteral("begin"),
                             QStringLiteral("  r := V['rate'] * 10; absent := V['Nothing'];"),
                             QStringLiteral("  V['Rate'] := 5; V['Made'] := 'new';"), QStringLiteral("end.")};
  ASSERT_TRUE(script.Compile()) << script.ErrorText().toStdString();
  script.Execute();
  EXPECT_EQ(VarToStr(script.FindLocal(QStringLiteral("r"))->Value), QStringLiteral("20"));
  EXPECT_TRUE(VarIsNull(script.FindLocal(QStringLiteral("absent"))->Value));
  EXPECT_EQ(variables.GetVariable(QStringLiteral("Rate")).AsInteger(), 5);
  EXPECT_EQ(VarToStr(variables.GetVariable(QStringLiteral("Made"))), QStringLiteral("new"));
  // Rate and Made only: writing Rate changed the existing entry, and reading Nothing didn't create
  // one.
  EXPECT_EQ(variables.Count(), 2);
}

TEST_F(ReportScriptClasses, IifChoosesByTheConditionAfterEvaluatingBothValues) {
  // In the last case the condition picks 'a', yet the result is an error, because StrToInt('x') is
  // evaluated as well. Only the start of each result is compared, which leaves the wording of that
  // error open.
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
  // One sum checks two constants: 536870911 + 51 = 536870962.
  EXPECT_EQ(Evaluate(QStringLiteral("clTransparent + crZoom")), QString::number(0x1FFFFFFF + 51));
}

TEST_F(ReportScriptClasses, ScriptEnumerationsAndSetsHoldTheEnginesValues) {
  for (const char* name : {"TxrStretchMode", "TxrShiftMode", "TxrDuplexMode", "TxrAlign", "TxrFrameStyle", "TxrHAlign",
                           "TxrVAlign", "TxrShapeKind", "TxrZoomMode", "TxrPrintPages", "TxrRangeBegin", "TxrRangeEnd"}) {
    const TTypeInfo* engine = TypeInfoByName(QString::fromLatin1(name));
    ASSERT_NE(engine, nullptr) << name;
    // Each name must have its position in the engine's enumeration as its script value, so a value
    // inserted on one side only shows up here.
    for (int ordinal = 0; ordinal < engine->EnumNames.size(); ++ordinal)
      EXPECT_EQ(ScriptValue(engine->EnumNames[ordinal]), ordinal) << name << ' ' << engine->EnumNames[ordinal].toStdString();
  }
  for (const char* name : {"TxrFrameTypes", "TxrRestrictions", "TxrDMPFontStyles"}) {
    // The names belong to the element type of the set, reached through CompType. Scripts see each
    // element as a bit, so the third one has the value 4.
    const TTypeInfo* element = TypeInfoByName(QString::fromLatin1(name))->CompType;
    for (int bit = 0; bit < element->EnumNames.size(); ++bit)
      EXPECT_EQ(ScriptValue(element->EnumNames[bit]), 1 << bit) << name << ' ' << element->EnumNames[bit].toStdString();
  }
  // The script name pbTree stands for the engine's pbOutline. pbRefresh is 0, which still requires
  // the name to exist, since an unknown one would give -1.
  const std::pair<const char*, int> buttons[] = {
      {"pbPrint", pbPrint},         {"pbLoad", pbLoad}, {"pbSave", pbSave},   {"pbExport", pbExport},
      {"pbZoom", pbZoom},           {"pbFind", pbFind}, {"pbTree", pbOutline}, {"pbPageSetup", pbPageSetup},
      {"pbRefresh", 0},             {"pbTools", pbTools}, {"pbEdit", pbEdit}, {"pbNavigator", pbNavigator}};
  for (const auto& [name, value] : buttons) EXPECT_EQ(ScriptValue(QString::fromLatin1(name)), value) << name;
  EXPECT_EQ(ScriptValue(QStringLiteral("fftBoolean")), fftBoolean);
}

TEST_F(ReportScriptClasses, StoppingTheEngineRemovesWhatItRegistered) {
  // TearDown calls this again, so stopping has to work a second time, and here the report is still
  // alive while it happens.
  StopXmlReportEngine();
  // One name of each sort: a function, a class, an enumeration value and two constants.
  for (const char* name : {"IIF", "TxrMemoView", "skDiamond", "br1cm", "pbTree"})
    EXPECT_EQ(GlobalScript()->Find(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_NE(GlobalScript()->Find(QStringLiteral("TFont")), nullptr) << "the script engine's own libraries stay";
}

}  // namespace
