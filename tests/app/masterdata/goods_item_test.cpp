// The goods item's check, save and pinyin code, and the delete of a goods item.
#include "app_fixture.h"

#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/masterdata/goods_item.h"
#include "app/masterdata/list_rows.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/variant.h"
#include "tests/support/qstring_printer.h"

namespace {

// Calls the goods item's save, pinyin, category default and delete functions without any window,
// then reads the outcome back by SQL. The constructor opens hpzl first because saving and deleting
// act on that open data set and its current row. The checks go past the data set to the table
// through Value and RowCount, so they see what was really written. Row counts start from zero, so
// the tests rely on a database that holds no goods yet.
class GoodsItem : public AppFixture {
protected:
  GoodsItem() { data->hpzl->Open(); }
  // Has no where clause, so it names a definite row only while the table holds exactly one. The
  // column goes into the statement as it stands, so pass a literal column name.
  QString Stored(const char* column) const {
    return Value(QStringLiteral("select %1 from hpzl").arg(QLatin1String(column))).AsString();
  }
};

// Quotes, a semicolon, a comment mark and the wildcards % and _ would each end or change a
// statement if the text were joined in unquoted.
const QString kAwkward = QStringLiteral("O'Brien \"HB\" 铅笔; drop table hpzl; --%_");

TEST_F(GoodsItem, ANameOfBlanksIsRefusedWithTheLabelInQuotes) {
  for (const char* name : {"", "   "}) {
    EXPECT_EQ(SaveGoodsEntry({.hpgg = QString::fromUtf8(name)}, true), TMasterDataMessage::GoodsNameMissing);
  }
  EXPECT_EQ(MasterDataMessage(TMasterDataMessage::GoodsNameMissing), QStringLiteral("\"品名规格\"不能为空"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 0);
}

TEST_F(GoodsItem, SavingStoresTrimmedTextsVerbatimAndEditingKeepsTheStock) {
  // The category and unit the item names (a goods item names only listed ones).
  data->gdzccon->Execute(QStringLiteral("insert into zd_hplb (mc) values ('文具')"));
  data->gdzccon->Execute(QStringLiteral("insert into zd_jldw (mc) values ('支')"));
  // The category is padded with blanks and must come back without them, while the name and the
  // quote at the end of the remark must come back exactly as given.
  const TGoodsEntry entry{.hplbmc = QStringLiteral(" 文具 "), .hpbm = QStringLiteral("A-01"), .hpgg = kAwkward,
                          .pysm = GoodsPinyin(kAwkward), .hptm = QStringLiteral("6901234567890"),
                          .jldw = QStringLiteral("支"), .ckrkj = 1.5, .kcsx = 100, .kcxx = 5, .xkcl = 12,
                          .bz = QStringLiteral("备注'"), .sftx = false};
  ASSERT_EQ(SaveGoodsEntry(entry, true), TMasterDataMessage::DataSaved);
  EXPECT_EQ(Stored("hpgg"), kAwkward);
  EXPECT_EQ(Stored("hplbmc"), "文具");
  EXPECT_EQ(Stored("bz"), "备注'");
  EXPECT_EQ(Stored("hptm"), "6901234567890");
  EXPECT_EQ(Value(QStringLiteral("select xkcl from hpzl")).AsDouble(), 12);
  EXPECT_EQ(Value(QStringLiteral("select sftx from hpzl")).AsBoolean(), false);
  // The entry does not set kcpd, so this checks what a new row gets by itself.
  EXPECT_EQ(Value(QStringLiteral("select kcpd from hpzl")).AsDouble(), 0);

  // The saved row is still the current one, so passing false edits it without a Locate; the count
  // of 1 below shows that no second row was added.
  TGoodsEntry edited = entry;
  edited.hpgg = QStringLiteral("钢笔");
  edited.xkcl = 999;  // the disabled stock edit is not written back
  ASSERT_EQ(SaveGoodsEntry(edited, false), TMasterDataMessage::DataSaved);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 1);
  EXPECT_EQ(Stored("hpgg"), "钢笔");
  EXPECT_EQ(Stored("hptm"), "6901234567890");
  EXPECT_EQ(Value(QStringLiteral("select xkcl from hpzl")).AsDouble(), 12);
}

TEST_F(GoodsItem, AFailedSaveWritesNothingAndKeepsTheRowForAnotherTry) {
  // The trigger aborts inserts with code X only, so the same data set can fail first and then
  // succeed with code Y.
  data->gdzccon->Execute(QStringLiteral(
      "create trigger refuse before insert on hpzl when new.hpbm='X' begin select raise(abort, 'refused'); end"));
  EXPECT_EQ(SaveGoodsEntry({.hpbm = QStringLiteral("X"), .hpgg = QStringLiteral("纸")}, true),
            TMasterDataMessage::GoodsSaveFailed);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 0);
  // The pending insert survives the failure, and the next save completes with one row in the
  // table, not two.
  EXPECT_EQ(data->hpzl->State(), dsInsert);
  EXPECT_EQ(SaveGoodsEntry({.hpbm = QStringLiteral("Y"), .hpgg = QStringLiteral("纸")}, true), TMasterDataMessage::DataSaved);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 1);
}

TEST_F(GoodsItem, ACategoryGivesItsDefaults) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_hplb (mc,mrdw,mrsx,mrxx) values ('O''Brien 文具','支',100,5)"));
  const std::optional<TCategoryDefaults> defaults = CategoryDefaults(QStringLiteral(" O'Brien 文具 "));
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->mrdw, QStringLiteral("支"));
  EXPECT_EQ(defaults->mrsx, 100);
  EXPECT_EQ(defaults->mrxx, 5);
  // A blank name finds no category. The second text would match each row if it became part of the
  // condition; taken as a name it matches none.
  EXPECT_FALSE(CategoryDefaults(QStringLiteral("  ")));
  EXPECT_FALSE(CategoryDefaults(QStringLiteral("' or 1=1 --")));
}

TEST_F(GoodsItem, ThePinyinCodeComesFromTheTrimmedName) {
  // The outer blanks go and the inner one stays: 铅 gives Q, 笔 gives B and the Latin letters
  // remain, which makes QB HB.
  EXPECT_EQ(GoodsPinyin(QStringLiteral("  铅笔 HB  ")), Tdm::PinyinInitials(QStringLiteral("铅笔 HB")));
  EXPECT_EQ(GoodsPinyin(QStringLiteral("  铅笔 HB  ")), QStringLiteral("QB HB"));
}

TEST_F(GoodsItem, OpeningTheDatabaseTakesNulCharactersOutOfStoredPinyinCodes) {
  const QChar nul(u'\0');
  // Binding the code as a parameter keeps the NUL character out of the statement text. The stored
  // code is three characters long: B, NUL, M.
  data->gdzccon->Execute(QStringLiteral("insert into hpzl(hpgg,pysm) values('笔，墨',:pcode),('纸','Z')"),
                         {{QStringLiteral("pcode"), Variant(QStringLiteral("B") + nul + u'M')}});
  // The fixture's database was opened before these rows existed, so it is opened once more to let
  // the cleaning meet them.
  OpenApplicationDatabase(data->gdzccon, DatabasePath(), TDatabaseCheck::Quick);
  EXPECT_EQ(Value(QStringLiteral("select pysm from hpzl where hpgg='笔，墨'")).AsString(), QStringLiteral("BM"));
  EXPECT_EQ(Value(QStringLiteral("select pysm from hpzl where hpgg='纸'")).AsString(), QStringLiteral("Z"));
}

TEST_F(GoodsItem, DeletingRemovesTheCurrentItemOnly) {
  ASSERT_EQ(SaveGoodsEntry({.hpgg = QStringLiteral("铅笔")}, true), TMasterDataMessage::DataSaved);
  ASSERT_EQ(SaveGoodsEntry({.hpgg = kAwkward}, true), TMasterDataMessage::DataSaved);
  data->hpzl->Close();
  data->hpzl->Open();
  // DeleteCurrentRow takes whichever row the data set stands on, so the wanted item is located
  // after the list is read anew.
  ASSERT_TRUE(data->hpzl->Locate(QStringLiteral("hpgg"), Variant(kAwkward), {}));
  DeleteCurrentRow(data->hpzl);
  EXPECT_EQ(Stored("hpgg"), "铅笔");
  data->hpzl->Close();
  DeleteCurrentRow(data->hpzl);  // a closed list: nothing
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 1);
  EXPECT_EQ(MasterDataMessage(TMasterDataMessage::DeleteGoodsQuestion), QStringLiteral("是否要删除该货品资料？"));
}

}  // namespace
