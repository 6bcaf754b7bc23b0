// Department codes, the department tree, the department editor's save and
// the delete of a department with its sub-departments.
#include "app_fixture.h"

#include "app/data_module/data_module.h"
#include "app/staff/department_codes.h"
#include "app/staff/departments.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <optional>

namespace {

// Runs the department functions against a real table through the application's data module. Tests
// fill zd_bm with direct parameterized inserts, call the function under test, then read the
// outcome back through ReadDepartmentTree or a plain select. The save test instead works on the
// shared dataset data->bmxx, because SaveDepartment takes no argument and acts on whatever row is
// pending there.
class Departments : public AppFixture {
protected:
  void Add(const QStringList& codes) {
    for (const QString& code : codes)
      data->gdzccon->Execute(QStringLiteral("insert into zd_bm (bm_no,bm_mc) values (:pno,:pmc)"),
                             {{QStringLiteral("pno"), Variant(code)}, {QStringLiteral("pmc"), Variant(QStringLiteral("部门") + code)}});
  }
  // Lists the codes in the order ReadDepartmentTree returns them, so a comparison checks tree
  // order as well as which rows are left.
  QString Codes() const {
    QStringList codes;
    for (const TDepartmentNode& node : ReadDepartmentTree()) codes << node.code;
    return codes.join(u',');
  }
};

TEST(DepartmentCodes, NextCodeIsTheLargestPiecePlusOneWithinSixLevelsAndNinetyNineChildren) {
  struct TCase {
    const char* parent;
    std::optional<int> largest;
    const char* code;
    std::optional<TMasterDataMessage> refusal;
  };
  // Each level is two digits. Parent "03" with largest child 2 gives 2 + 1 = 3, padded to "0303".
  // No children at all starts at 01, and 99 is refused because 100 would need a third digit. A
  // ten-digit parent may still get a sixth level, a twelve-digit one may not.
  const TCase cases[] = {
      {"", std::nullopt, "01", std::nullopt},
      {"", 7, "08", std::nullopt},
      {"03", std::nullopt, "0301", std::nullopt},
      {"03", 2, "0303", std::nullopt},
      {"01", 5, "0106", std::nullopt},
      {"01", 98, "0199", std::nullopt},
      {"01", 99, "", TMasterDataMessage::DepartmentFull},
      {"0102030405", std::nullopt, "010203040501", std::nullopt},
      {"010203040506", std::nullopt, "", TMasterDataMessage::DepartmentTooDeep},
  };
  for (const TCase& c : cases) {
    const TNewDepartmentCode next = NextDepartmentCode(QLatin1String(c.parent), c.largest);
    EXPECT_EQ(next.code, QLatin1String(c.code)) << c.parent;
    EXPECT_EQ(next.refusal, c.refusal) << c.parent;
  }
  EXPECT_EQ(MasterDataMessage(TMasterDataMessage::DepartmentTooDeep), QStringLiteral("节点级数超过系统规定!"));
}

TEST_F(Departments, NewCodesComeFromTheStoredCodesUnderTheSameParent) {
  EXPECT_EQ(NewChildDepartmentCode(QString()).code, "01");  // the root of an empty table
  // The gap between 0102 and 0105 is not filled: the sibling of 0102 is 0106, one past the
  // largest.
  Add({"01", "0102", "0105", "03", "0302", "030201", "04"});
  EXPECT_EQ(NewChildDepartmentCode(QString()).code, "05");
  EXPECT_EQ(NewSiblingDepartmentCode("0102").code, "0106");
  EXPECT_EQ(NewChildDepartmentCode("03").code, "0303");      // the grandchild does not count as a child
  EXPECT_EQ(NewChildDepartmentCode("04").code, "0401");      // the parent alone
  EXPECT_EQ(NewChildDepartmentCode("0302").code, "030202");
  DeleteDepartment("0302");
  EXPECT_EQ(NewChildDepartmentCode("03").code, "0301");      // the largest piece is gone with it

  // Twelve digits are the sixth and deepest level, so a sibling is still possible while a child is
  // refused. The parent 0501020304 need not be stored.
  Add({"050102030405", "050102030406"});
  EXPECT_EQ(NewSiblingDepartmentCode("050102030405").code, "050102030407");
  EXPECT_EQ(NewChildDepartmentCode("050102030405").refusal, TMasterDataMessage::DepartmentTooDeep);
}

TEST_F(Departments, TheTreeHangsEachDepartmentUnderItsNearestStoredAncestor) {
  // Inserted out of order on purpose. "x" and the seven-level code are left out of the tree, and
  // 03010101 becomes a root because none of 030101, 0301 and 03 is stored.
  Add({"02", "01", "0101", "010101", "0201", "020101", "03010101", "x", "01010101010101"});
  const std::vector<TDepartmentNode> nodes = ReadDepartmentTree();
  QStringList shape;
  // parent is an index into the same vector, negative for a root.
  for (const TDepartmentNode& node : nodes)
    shape << node.code + u'<' + (node.parent < 0 ? QStringLiteral("root") : nodes[node.parent].code);
  EXPECT_EQ(shape.join(u' '), "01<root 0101<01 010101<0101 02<root 0201<02 020101<0201 03010101<root");
  EXPECT_EQ(DepartmentCaption(nodes[0]), "01 部门01");
}

TEST_F(Departments, DeletingTakesTheSubtreeAndAnEmptyCodeTakesNothing) {
  Add({"01", "0101", "010101", "02", "0201"});
  // Taken as a bare prefix, an empty code or "%" would match every department, so these calls must
  // leave all five rows.
  DeleteDepartment(QString());
  DeleteDepartment(QStringLiteral("  "));
  DeleteDepartment(QStringLiteral("%"));
  DeleteDepartment(QStringLiteral("0' or 1=1 --"));
  EXPECT_EQ(Codes(), "01,0101,010101,02,0201");
  DeleteDepartment(QStringLiteral("01"));
  EXPECT_EQ(Codes(), "02,0201");
}

TEST_F(Departments, SavingRefusesEmptyDataAndDuplicatesAndKeepsNamesVerbatim) {
  Add({"01"});
  TADOQuery* departments = data->bmxx;
  departments->Open();
  auto append = [departments](const QString& code, const QString& name) {
    departments->Append();
    departments->FieldByName(QStringLiteral("bm_no"))->SetAsString(code);
    departments->FieldByName(QStringLiteral("bm_mc"))->SetAsString(name);
  };
  // A name of spaces counts as missing. The row stays pending after the refusal, so Cancel must
  // drop it before the next case.
  append(QStringLiteral("02"), QStringLiteral("   "));
  EXPECT_EQ(SaveDepartment(), TMasterDataMessage::DepartmentDataMissing);
  EXPECT_EQ(departments->State(), dsInsert);
  departments->Cancel();

  append(QStringLiteral("01"), QStringLiteral("重复"));
  EXPECT_EQ(SaveDepartment(), TMasterDataMessage::DepartmentSaveFailed);
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_bm")), 1);
  EXPECT_EQ(departments->State(), dsInsert) << "the refused code stays to be corrected";
  EXPECT_EQ(departments->FieldByName(QStringLiteral("bm_mc"))->AsString(), QStringLiteral("重复"));
  departments->Cancel();

  // Quotes, a comment mark and wildcards must come back unchanged, read by a separate select.
  const QString awkward = QStringLiteral("O'Neil \"总务\"; drop table zd_bm; --%_");
  append(QStringLiteral("02"), awkward);
  EXPECT_EQ(SaveDepartment(), std::nullopt);
  EXPECT_EQ(Value(QStringLiteral("select bm_mc from zd_bm where bm_no='02'")).AsString(), awkward);
}

}  // namespace
