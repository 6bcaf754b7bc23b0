// The code-list editor's rows on each of the four lists.
#include "app_fixture.h"

#include "app/data_module/data_module.h"
#include "app/masterdata/code_lists.h"
#include "app/masterdata/list_rows.h"
#include "app/masterdata/masterdata_messages.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/sql_quoting.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/qstring_printer.h"

namespace {

// Drives the list functions directly on the shared dataset data->simplejczl, with no window
// involved. OpenCodeList comes before any row call, and rows are then appended, named through the
// mc field and saved, with separate SQL counts confirming what reached the table. The tag lookup
// needs no open list, so its test does without the fixture.
class CodeLists : public AppFixture {};

TEST_F(CodeLists, EachListAddsSavesAndDeletesNamesVerbatimAndRefusesBlankNames) {
  const QString awkward = QStringLiteral("O'Brien \"办公\"; delete from zd_gys; --%_");
  for (int tag : {0, 1, 3, 4}) {
    const TCodeList list = CodeListOfTag(tag);
    SCOPED_TRACE(list.caption.toStdString());
    const QString count = QStringLiteral("select * from %1").arg(list.table);
    // Counted before anything is added, so the later checks hold whether or not the table starts
    // with rows.
    const int seeded = RowCount(count);
    OpenCodeList(tag);
    TDataSet* rows = data->simplejczl;

    AppendCodeRow(rows);
    rows->FieldByName(QStringLiteral("mc"))->SetAsString(QStringLiteral("  "));
    EXPECT_FALSE(SaveCodeList(rows));
    EXPECT_EQ(sink.LastText(), QStringLiteral("名称不能为空"));
    EXPECT_EQ(rows->State(), dsInsert);

    // The refused save left the row in insert, so the same row takes the new name without a second
    // append.
    rows->FieldByName(QStringLiteral("mc"))->SetAsString(awkward);
    EXPECT_TRUE(SaveCodeList(rows));
    EXPECT_EQ(RowCount(count), seeded + 1);
    EXPECT_EQ(RowCount(count + QStringLiteral(" where mc=") + QuoteSqlString(awkward)), 1);

    // DeleteCurrentRow acts on the row the dataset stands on; the assert stops the test before it
    // could delete another.
    ASSERT_TRUE(rows->Locate(QStringLiteral("mc"), Variant(awkward), {}));
    DeleteCurrentRow(rows);
    EXPECT_EQ(RowCount(count), seeded);
    data->simplejczl->Close();
  }
}

TEST_F(CodeLists, EnterOnTheLastRowFirstReachesTheEndThenAppends) {
  OpenCodeList(0);
  TDataSet* rows = data->simplejczl;
  for (const char* name : {"支", "盒"}) {
    AppendCodeRow(rows);
    rows->FieldByName(QStringLiteral("mc"))->SetAsString(QString::fromUtf8(name));
    ASSERT_TRUE(SaveCodeList(rows));
  }
  const int count = rows->RecordCount();
  rows->First();
  // With two rows this is one Enter, from row 1 to row 2. Reaching the last row does not yet set
  // Eof.
  for (int i = 1; i < count; ++i) CodeListEnter(rows);  // down to the last row
  EXPECT_FALSE(rows->Eof());
  // This Enter sets Eof while RecNo stays put; only the next one appends.
  CodeListEnter(rows);
  EXPECT_EQ(rows->State(), dsBrowse);
  EXPECT_TRUE(rows->Eof());
  EXPECT_EQ(rows->RecNo(), count);
  CodeListEnter(rows);
  EXPECT_EQ(rows->State(), dsInsert);
  rows->Cancel();
}

TEST(CodeListTable, TagsChooseTableCaptionAndColumns) {
  EXPECT_EQ(CodeListOfTag(0).caption, QStringLiteral("基础资料-计量单位"));
  EXPECT_EQ(CodeListOfTag(3).table, QStringLiteral("zd_zgzw"));
  const TCodeList categories = CodeListOfTag(1);
  ASSERT_EQ(categories.columns.size(), 4u);
  EXPECT_EQ(categories.columns[3].title, QStringLiteral("默认下限"));
  const TCodeList suppliers = CodeListOfTag(4);
  ASSERT_EQ(suppliers.columns.size(), 5u);
  EXPECT_EQ(suppliers.columns[1].field, QStringLiteral("add"));
  EXPECT_EQ(suppliers.caption, QStringLiteral("基础资料-供应商"));
  // Tags run 0, 1, 3, 4; the gap throws instead of falling back to some list.
  EXPECT_THROW(CodeListOfTag(2), EInvalidArgument);
  EXPECT_EQ(MasterDataMessage(TMasterDataMessage::DeleteCodeQuestion), QStringLiteral("确认删除此记录吗？"));
}

}  // namespace
