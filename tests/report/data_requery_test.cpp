// A detail query closed and opened again on new SQL while a report prints
// (the usual re-query of a detail for each master record), from whichever
// road runs it: the report reads the new query's fields by name, whatever
// their order and type, and a field the new query lacks is an unknown name.
// A road may leave the query closed: the report opens it again where it
// reads a field of it first, and stops on the closed data set where it
// moves it first.
// The freed fields of the old query are never read (the sanitizer build
// tells).
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "report/data/report_dataset.h"
#include "report/engine/globals.h"
#include "report/engine/strings.h"
#include "report/expression/parser.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Masters 1-3; the lines of each, with a number n of their own.
const QStringList kRequeryStatements{
    QStringLiteral("create table m (id integer primary key, name text)"),
    QStringLiteral("create table d (mid integer, t text, n integer)"),
    QStringLiteral("insert into m values (1, '甲'), (2, '乙'), (3, '丙')"),
    QStringLiteral("insert into d values (1, 'a1', 11), (1, 'a2', 12), (2, 'b1', 21), (3, 'c1', 31), (3, 'c2', 32)")};

// The usual detail statement: t, a text, second.
QString LinesOf(int master) { return QStringLiteral("select * from d where mid = %1 order by t").arg(master); }
// The same lines with t first and a number.
QString NumbersOf(int master) {
  return QStringLiteral("select n as t, mid, n from d where mid = %1 order by n").arg(master);
}
// The lines without t.
QString WithoutText(int master) { return QStringLiteral("select mid, n from d where mid = %1").arg(master); }

class DataRequeryTest;
struct RequeryRoad {
  const char* name;
  void (DataRequeryTest::*install)();
  bool readsALeftClosedDetailFirst;  // else the report moves it first
};

// Each road re-queries the detail once per master record before its lines print.
class DataRequeryTest : public ::testing::TestWithParam<RequeryRoad> {
public:
  void InstallDetailOnFirst() {
    detailData_->OnFirst = [this](TbrDataset*) { Requery(); };
  }
  void InstallMasterOnFirstAndOnNext() {
    masterData_->OnFirst = masterData_->OnNext = [this](TbrDataset*) { Requery(); };
  }
  // The master band's script calls a function of the program's own. A
  // master whose detail shows no lines is left out before its band prints:
  // the detail starts on every line.
  void InstallScript() {
    Requery(QStringLiteral("select * from d"));
    masterBand_->Memo->SetText(QStringLiteral("BEGIN REQUERY(id) END"));
    report_.OnUserFunction = [this](const QString& name, const Variant& p1, const Variant&, const Variant&,
                                    Variant& value) {
      if (name != u"REQUERY") return;
      EXPECT_EQ(ExpressionParser().Evaluate(p1.AsString()).AsInteger(),
                master_.FieldByName(QStringLiteral("id"))->AsInteger());
      Requery();
      value = 0;
    };
  }

protected:
  void SetUp() override {
    ResetRunState();
    masterData_->SetName(QStringLiteral("Master"));
    masterData_->SetDataSet(&master_);
    detailData_->SetName(QStringLiteral("Detail"));
    detailData_->SetDataSet(&detail_);
    ReportBuilder build(report_);
    masterBand_ = build.AddBand(btMasterData, QStringLiteral("MasterData1"), 0, 20, QStringLiteral("Master"));
    build.AddMemo(QStringLiteral("M:[name]"), 20, 0, 200, 20);
    build.AddBand(btDetailData, QStringLiteral("DetailData1"), 30, 20, QStringLiteral("Detail"));
    build.AddMemo(QStringLiteral("D:[t]"), 40, 30, 200, 20);
    build.AddBand(btDetailFooter, QStringLiteral("DetailFooter1"), 60, 20);
    build.AddMemo(QStringLiteral("S:[SUM([n])]"), 40, 60, 200, 20);
  }

  // The detail closed, on the statement, and opened again unless left closed.
  void Requery(const QString& statement, bool leftClosed = false) {
    detail_.Close();
    detail_.SQL()->SetText(statement);
    if (!leftClosed) detail_.Open();
  }
  // The detail on the statement for the master's current record.
  void Requery() {
    const int master = master_.FieldByName(QStringLiteral("id"))->AsInteger();
    Requery(statementFor_(master), leftClosed_(master));
  }

  TTestDialogSink sink_;
  TComponent owner_;
  TbrReport report_{&owner_};
  TestDatabase database_{kRequeryStatements};
  TADOQuery& master_ = database_.AddQuery(QStringLiteral("select * from m order by id"));
  TADOQuery& detail_ = database_.AddQuery(LinesOf(0));
  TbrDBDataSet* masterData_ = new TbrDBDataSet(&owner_);
  TbrDBDataSet* detailData_ = new TbrDBDataSet(&owner_);
  TbrBandView* masterBand_ = nullptr;
  std::function<QString(int master)> statementFor_ = LinesOf;
  std::function<bool(int master)> leftClosed_ = [](int) { return false; };
};

// What the second master's query holds, and the lines it then prints (none:
// the build stops on the unknown name).
struct SecondMasterQuery {
  const char* name;
  QString (*statement)(int master);
  bool leftClosed;
  QStringList printed;
};

const SecondMasterQuery kSecondMasterQueries[] = {
    {"the same statement", LinesOf, false, {"D:b1", "S:21"}},
    {"t first, a number", NumbersOf, false, {"D:21", "S:21"}},
    {"no t", WithoutText, false, {}},
    {"the same statement, left closed", LinesOf, true, {"D:b1", "S:21"}},
    {"no t, left closed", WithoutText, true, {}},
};

TEST_P(DataRequeryTest, EachMasterPrintsTheFieldsOfItsOwnQuery) {
  (this->*GetParam().install)();
  for (const SecondMasterQuery& second : kSecondMasterQueries) {
    SCOPED_TRACE(second.name);
    statementFor_ = [&second](int master) { return master == 2 ? second.statement(master) : LinesOf(master); };
    leftClosed_ = [&second](int master) { return master == 2 && second.leftClosed; };
    const bool movedClosed = second.leftClosed && !GetParam().readsALeftClosedDetailFirst;
    if (movedClosed || second.printed.isEmpty()) {
      EXPECT_FALSE(report_.PrepareReport());
      const QString error = movedClosed ? QStringLiteral("Cannot perform this operation on a closed dataset")
                                        : LoadLocalizedString(brstr::UndefinedSymbol) + QStringLiteral(" \"t\"");
      EXPECT_TRUE(RunState().ErrorMessage.contains(error)) << RunState().ErrorMessage.toStdString();
      continue;
    }
    ASSERT_TRUE(report_.PrepareReport()) << RunState().ErrorMessage.toStdString();
    EXPECT_EQ(TextsOfPage(report_, 0), QStringList({"M:甲", "D:a1", "D:a2", "S:23", "M:乙"}) + second.printed +
                                           QStringList({"M:丙", "D:c1", "D:c2", "S:63"}));
  }
}

INSTANTIATE_TEST_SUITE_P(, DataRequeryTest,
                         ::testing::Values(RequeryRoad{"DetailOnFirst", &DataRequeryTest::InstallDetailOnFirst, false},
                                           RequeryRoad{"MasterOnNext", &DataRequeryTest::InstallMasterOnFirstAndOnNext,
                                                       false},
                                           RequeryRoad{"ReportScript", &DataRequeryTest::InstallScript, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
