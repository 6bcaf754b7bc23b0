/*
 * Exercises a whole report object: name and expression resolution, error collection, the script
 * run, loading, saving, the rerun timer and the password prompt. Each test starts from the same
 * report, which holds one data set with a single row, four variables and one host value, and adds
 * the bands, scripts or data sets it needs. Expressions go through Calc and are compared as text.
 * Failures are read from the report's error list, which outlives a single Calc call, so the tests
 * that depend on its content either clear it or count on that.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/timer.h"
#include "platform/ui/graphics/recording_canvas.h"
#include "script/scope.h"
#include "tests/support/picture_output.h"
#include "tests/support/progress_wait.h"
#include "tests/support/qstring_printer.h"
#include "tests/xmlreport/report_fixture.h"
#include "xmlreport/data/variables.h"
#include "xmlreport/engine/expression_cache.h"
#include "xmlreport/engine/password_form.h"

#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

struct CalcCase {
  const char* expression;
  const char* value;
};

class XmlReportRoot : public ::testing::Test, public ReportFixture {
protected:
  // The single row leaves Price and Paid at Null, which the tests use to see how Null is
  // converted. First puts the data set on that row, so field references have a current record to
  // read.
  void SetUp() override {
    ReportRows rows{{"Name", "Price", "Paid"}, {{Variant("铅笔"), Variant::Null(), Variant::Null()}}};
    orders = AddData("Orders", rows);
    orders->First();
    // A string variable is calculated as an expression, not taken as a literal: 2*3 gives 6, and
    // text needs quotes of its own, as in Quoted. Chained reaches Six through angle brackets and
    // gives 6 + 1 = 7.
    report.Variables().SetVariable("Six", Variant("2*3"));
    report.Variables().SetVariable("Quoted", Variant("'text'"));
    report.Variables().SetVariable("Number", Variant(7));
    report.Variables().SetVariable("Chained", Variant("<Six> + 1"));
    // This value goes into the report's scope and not into its variables, so it is found by
    // another lookup than the four above.
    report.ReportScope().AddVariable("HostValue", "Integer", Variant(41));
  }

  // Going through text lets one table hold strings, numbers and booleans. A Null result becomes an
  // empty string, so it can't be told from empty text here.
  QString CalcText(const QString& expression) { return VarToStr(report.Calc(expression)); }

  TxrUserDataSet* orders = nullptr;
};

TEST_F(XmlReportRoot, CalcResolvesNamesInOrderAndCompilesTheRest) {
  const CalcCase cases[] = {
      {"Orders.\"Name\"", "铅笔"},
      {"Orders.\"Price\"", ""},  // Null without conversion of nulls (below)
      {"Six", "6"},
      {"Quoted", "text"},
      {"Number", "7"},
      {"Chained", "7"},
      {"HostValue", "41"},
      {"Line#", "0"},
      {"1 + 2 * 3", "7"},
      {"'a' + 'b'", "ab"},
  };
  // Has to be off before the loop, because the Price row expects Null to come out as empty text.
  // With the option on, the same field reads 0.
  report.EngineOptions()->ConvertNulls = false;
  for (const CalcCase& c : cases) EXPECT_EQ(CalcText(QString::fromUtf8(c.expression)), QString::fromUtf8(c.value)) << c.expression;

  report.EngineOptions()->ConvertNulls = true;
  EXPECT_EQ(CalcText("Orders.\"Price\""), "0");  // the empty value of the field's type

  // The handler sets a value for one name only. For Nobody it leaves the value alone, and
  // ResolveName then returns false with Null.
  report.OnGetValue = [](const QString& name, Variant& value) {
    if (name == "FromHost") value = Variant(5);
  };
  EXPECT_EQ(CalcText("FromHost"), "5");
  Variant value;
  EXPECT_FALSE(report.ResolveName("Nobody", value));
  EXPECT_TRUE(VarIsNull(value));
}

TEST_F(XmlReportRoot, AFieldReferenceStandsWhereverAnOperandCan) {
  // Both data sets stand on their first row, so one expression can mix fields of the two: (3 + 4)
  // * 2 and Twice(3) + Twice(4) both give 14.
  AddData("Items", {{"Price", "Name"}, {{Variant(3), Variant("it's")}}})->First();
  AddData("Months", {{"Factor"}, {{Variant(4)}}})->First();
  // The script has to be prepared before the first Calc, or the expressions would not know Twice.
  report.ScriptText()->SetText("function Twice(x: Variant): Variant;\r\nbegin\r\n  Result := x * 2;\r\nend;\r\nbegin\r\nend.");
  ASSERT_TRUE(report.PrepareScript()) << report.ErrorList().Text().toStdString();
  // The Name cases carry an apostrophe in the field's value, and the literal '."x"' has the shape
  // of a field reference inside quotes. Both must come through unchanged.
  const CalcCase cases[] = {
      {"Months.\"Factor\"", "4"},
      {"Months.\"Factor\" * 2", "8"},
      {"2 * Months.\"Factor\"", "8"},
      {"Items.\"Price\" * Months.\"Factor\"", "12"},
      {"(Items.\"Price\"+Months.\"Factor\")*2", "14"},
      {"Twice(Items.\"Price\") + Twice(Months.\"Factor\")", "14"},
      {"Items.\"Name\" + '.\"x\"'", "it's.\"x\""},
      {"Items.\"Price\" < Months.\"Factor\"", "True"},
      {"Items.\"Name\" + '!'", "it's!"},
  };
  for (const CalcCase& c : cases) EXPECT_EQ(CalcText(QString::fromUtf8(c.expression)), QString::fromUtf8(c.value)) << c.expression;
  EXPECT_EQ(report.ErrorList().Count(), 0) << report.ErrorList().Text().toStdString();

  // An unknown field or data set is named in the errors, never read as 0.
  const CalcCase unknowns[] = {
      {"Items.\"Weight\"", "Items.\"Weight\""},
      {"2 * Items.\"Weight\"", "Items.\"Weight\""},
      {"Nowhere.\"Price\" + 1", "Nowhere.\"Price\""},
  };
  for (const CalcCase& c : unknowns) {
    // The first two cases expect the same message, so without clearing, the second could pass on
    // what the first left behind.
    report.ErrorList().Clear();
    QString value;
    // Calc may throw or return here. After a throw the value stays empty, so the check against 0
    // still holds and the error list decides.
    try {
      value = CalcText(c.expression);
    } catch (const Exception&) {
    }
    EXPECT_NE(value, "0") << c.expression;
    EXPECT_TRUE(report.ErrorList().Text().contains(QStringLiteral("Unknown variable or datafield: ") + c.value))
        << c.expression << ": " << report.ErrorList().Text().toStdString();
  }
}

TEST_F(XmlReportRoot, AnExpressionCompilesOnceAndAFaultyOneIsReportedWithItsObject) {
  report.Calc("40 + 2");
  report.Calc("40 + 2");
  // Equal expression text shares one cache entry, so the second Calc adds none.
  EXPECT_EQ(report.ExpressionCache().Count(), 1);

  report.CurrentObjectName = "Memo1";
  EXPECT_THROW(report.Calc("1 +* 2"), Exception);
  // A repeated failure must throw again although its message is already listed, which is why the
  // count below stays at 1.
  EXPECT_THROW(report.Calc("1 +* 2"), Exception);
  ASSERT_EQ(report.ErrorList().Count(), 1);
  EXPECT_TRUE(report.ErrorList().Get(0).startsWith("Memo1: Error in expression '1 +* 2': ")) << report.ErrorList().Get(0).toStdString();
}

TEST_F(XmlReportRoot, AVariableNamingItselfOrACycleStopsWithAnErrorNamingIt) {
  report.Variables().SetVariable("Loop", Variant("<Loop> + 1"));
  // Ping names Pong in brackets while Pong names Ping bare, so the cycle is found across both ways
  // of writing a reference.
  report.Variables().SetVariable("Ping", Variant("<Pong>"));
  report.Variables().SetVariable("Pong", Variant("Ping"));
  for (const char* name : {"Loop", "Ping"}) {
    try {
      report.Calc(name);
      // Records the failure without throwing, so the handler below doesn't take it for the
      // expected exception and the loop goes on to the next name.
      ADD_FAILURE() << name << " calculated";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("Variable \"%1\" refers to itself").arg(name))) << e.Message().toStdString();
    }
  }
}

TEST_F(XmlReportRoot, ErrorsAreSortedAndKeptOnceAndMissingDataSetsStopTheRun) {
  report.DataSets().Add()->SetDataSetName("Gone");
  report.DataSets().Add()->SetDataSetName("Absent");
  EXPECT_FALSE(report.PrepareReport());
  // Gone was added first but Absent is listed first, and one attempt reports both instead of
  // ending at the first.
  EXPECT_EQ(report.ErrorList().Text().toStdString(), "Dataset \"Absent\" is not exists\r\nDataset \"Gone\" is not exists\r\n");
  EXPECT_EQ(report.PreparedPages().Count(), 0);
}

TEST_F(XmlReportRoot, TheScriptRunsBeforeTheEngineAndItsChangesAreUndone) {
  TxrBand* title = AddBand<TxrReportTitle>(0, 20);
  TxrMemoView* memo = AddMemo(title, "[Greeting]");
  memo->SetName("Hello");
  report.Variables().SetVariable("Greeting", Variant("'design'"));
  // A doubled quote inside a script literal stands for one quote, so Greeting receives 'run' with
  // its quotes and calculates to run.
  report.ScriptText()->SetText("begin\r\n  Set('Greeting', '''run''');\r\nend.");
  const bool ok = Prepare();
  EXPECT_TRUE(ok) << report.ErrorList().Text().toStdString();
  EXPECT_EQ(Prepared(), QStringList({"1:ReportTitle@0 run"}));
  // The script's value was in force for the run only; afterwards the variable holds its design
  // text again.
  EXPECT_EQ(VarToStr(report.Variables().GetVariable("Greeting")), "'design'");

  report.ScriptText()->SetText("begin\r\n  x := ;\r\nend.");
  EXPECT_FALSE(Prepare());
  ASSERT_EQ(report.ErrorList().Count(), 1);
  EXPECT_TRUE(report.ErrorList().Get(0).startsWith("Script error at ")) << report.ErrorList().Get(0).toStdString();
}

// A hostile file: sizes no page holds and a column count no page width
// holds are refused with the file's errors; what loads builds and draws.
TEST_F(XmlReportRoot, GeometryAndCountsBeyondWhatAPageHoldsAreRefusedWithTheFilesErrors) {
  const QByteArray file =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<TxrReport Name=\"\">\n"
      "  <TxrReportPage Name=\"Page1\" PaperWidth=\"1e300\" Columns=\"2147483647\">\n"
      "    <TxrReportTitle Name=\"Title\" Top=\"0\" Height=\"20\" Left=\"-5000000000\">\n"
      "      <TxrMemoView Name=\"Wide\" Width=\"3000000000\" Height=\"18\" Memo.Text=\"x\"/>\n"
      "    </TxrReportTitle>\n"
      "  </TxrReportPage>\n"
      "</TxrReport>\n";
  TBytesStream stream{file};
  const QStringList errors = report.LoadFromStream(stream);
  // The errors come in text order, not file order: PaperWidth stands first in the file but second
  // here. Large numbers are shown in short form, 3000000000 as 3e+09.
  EXPECT_EQ(errors, QStringList({"Invalid value '-5e+09' of property Left", "Invalid value '1e+300' of property PaperWidth",
                                 "Invalid value '2147483647' of property Columns",
                                 "Invalid value '3e+09' of property Width"}));
  // A refused property doesn't cost the object: the page is there, with no columns and no column
  // positions.
  const auto* loaded = static_cast<TxrReportPage*>(report.PageAt(0));
  EXPECT_EQ(loaded->Columns(), 0);
  EXPECT_EQ(loaded->ColumnPositions()->Count(), 0);
  ASSERT_TRUE(Prepare()) << report.ErrorList().Text().toStdString();
  TRecordingCanvas canvas(100, 100);
  report.PreparedPages().DrawPage(0, &canvas, 6.25, 6.25, 0, 0);
  EXPECT_FALSE(canvas.Operations().empty());
}

TEST_F(XmlReportRoot, TheReportStoresItsDataSetAndItsTimerRunsItOnceWhenEnabled) {
  report.SetDataSet(orders);
  TMemoryStream stored;
  report.SaveToStream(stored);
  EXPECT_TRUE(stored.Bytes().contains("DataSet=\"Orders\"")) << stored.Bytes().toStdString();

  // Added after saving, to give the timer's run something to print.
  AddMemo(AddBand<TxrReportTitle>(0, 20), "title");
  TTimer& timer = report.RerunTimer();
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 50);
  timer.SetEnabled(true);
  // The run starts from the timer and not from a call made here, so the test waits for the first
  // page to appear.
  WaitFor([this] { return report.PreparedPages().Count() > 0; }, TWait("the timer's run of the report"));
  EXPECT_EQ(report.PreparedPages().Count(), 1);
  EXPECT_FALSE(timer.Enabled());
}

TEST_F(XmlReportRoot, APasswordIsStoredShiftedAndReadBackPlain) {
  report.ReportOptions()->Password = QString("ab") + QChar(3);
  TMemoryStream stream;
  report.SaveToStream(stream);
  const QByteArray text = stream.Bytes();
  // Each letter is stored ten code points lower: a (97) becomes W (87) and b (98) becomes X (88).
  // The check stops before the third character, whose code 3 is below ten.
  EXPECT_TRUE(text.contains("Password=\"WX")) << text.toStdString();
  // Loading asks for it: a wrong answer leaves the report empty.
  TTestDialogSink sink;
  for (const QString& typed : {QString("ab"), QString("ab") + QChar(3)}) {
    // The sink answers in place of a user and closes the form with mrOk both times, so only the
    // typed text decides the outcome.
    sink.OnModal = [&](TCustomForm* form) {
      auto* question = dynamic_cast<TxrPasswordForm*>(form);
      ASSERT_NE(question, nullptr);
      question->PasswordE->SetText(typed);
      EXPECT_TRUE(SavePictureToLookAt(question->Handle()->grab().toImage(), "xmlreport_password_form.png"));
      question->SetModalResult(mrOk);
    };
    stream.SetPosition(0);
    TxrReport other(nullptr);
    other.EngineOptions()->SilentMode = true;
    other.LoadFromStream(stream);
    // The two answers have two and three characters, so the length tells them apart.
    const bool right = typed.size() == 3;
    EXPECT_EQ(other.ReportOptions()->Password, right ? QString("ab") + QChar(3) : QString());
    EXPECT_EQ(other.DataSets().Count(), right ? 1 : 0);
    EXPECT_EQ(VarToStr(other.Variables().GetVariable("Six")), right ? "2*3" : "");
  }
  // One question for each load: a wrong answer isn't followed by a second prompt.
  EXPECT_EQ(sink.ModalCount, 2);
}

}  // namespace
