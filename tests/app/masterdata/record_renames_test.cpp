// Renaming suppliers, goods categories, units, departments and staff on the
// data sets their windows edit: the documents, goods and staff that name the
// record follow in the same transaction, also when the grid posts the row
// itself; a code never changes, and a failed rename writes nothing.
#include "app_fixture.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/masterdata/code_lists.h"
#include "app/masterdata/goods_item.h"
#include "app/masterdata/record_uses.h"
#include "app/staff/departments.h"
#include "app/staff/staff_record.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "tests/support/qstring_printer.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// Renames records through the data sets, by a bare Post for the code lists and by SaveDepartment
// and SaveStaffRecord for the other two, then reads by SQL which rows followed. Change leaves a
// row in edit, and the caller has to post, save or cancel it. The tag for OpenCodeList chooses the
// list: 0 units, 1 categories, 3 positions, 4 suppliers. Cases of one table run one after another
// on the same database, so their order matters wherever a later case uses a name an earlier one
// stored.
class RecordRenames : public AppFixture {
protected:
  RecordRenames() {
    // Plain SQL avoids the name checks, which is how two suppliers can share one name here. RK1
    // names its zdry by name and RK2 by the number A1, so a test can see that a rename changes the
    // name and leaves the number. The goods rows are copied into both hpcrkdj and hpcrkdj_tmp,
    // since renames must reach either table.
    for (const char* sql : {
             "insert into zd_gys (mc) values ('晨光供应'),('华北文具'),('华北文具')",
             "insert into zd_hplb (mc,mrdw) values ('文具','个'),('耗材','包')",
             "insert into zd_jldw (mc) values ('个'),('包'),('Box')",
             "insert into zd_zgzw (mc) values ('科员'),('科长')",
             "insert into zd_bm (bm_no,bm_mc) values ('01','办公室'),('02','仓库')",
             "insert into zd_zg (zg_no,zg_xm,bm_no,bm_mc,zg_zw) values ('A1','张三','01','办公室','科员'),"
             "('A2','李四','02','仓库','科长')",
             "insert into hpzl (hpgg,hplbmc,jldw) values ('铅笔','文具','个'),('纸','耗材','包')",
             "insert into ywdj (djbh,djlx,zdry,gycs) values ('RK1','i','张三','晨光供应'),('RK2','i','A1','华北文具')",
             "insert into ywdj (djbh,djlx,zdry,lybm,lyry) values ('CK1','e','admin','办公室','张三')",
             "insert into hpcrkdj (djbh,djlx,hpid,hplbmc,jldw) select 'RK1','i',hpid,hplbmc,jldw from hpzl",
             "insert into hpcrkdj_tmp (djbh,djlx,hpid,hplbmc,jldw) select 'RK3','i',hpid,hplbmc,jldw from hpzl",
         })
      data->gdzccon->Execute(QString::fromUtf8(sql));
  }

  // Puts the row of the open data set whose key column holds keyValue in
  // edit, with the column name set to value.
  static void Change(TDataSet* rows, const char* key, const char* keyValue, const char* name, const char* value) {
    // A failed ASSERT leaves only this function; the caller goes on and would then post a row that
    // was never put in edit.
    ASSERT_TRUE(rows->Locate(QLatin1String(key), Variant(QString::fromUtf8(keyValue)), {}));
    rows->Edit();
    rows->FieldByName(QLatin1String(name))->SetAsString(QString::fromUtf8(value));
  }
  // Renames a row, posting it as a grid does when the row is left: no
  // transaction of the caller.
  static void PostName(TDataSet* rows, const char* from, const char* to) {
    // The row is found by the very column that is changed, so from must be the name stored at that
    // moment. If two rows bear it, the first one is taken.
    Change(rows, "mc", from, "mc", to);
    rows->Post();
  }

  // Uses the global dm because a static function cannot reach the fixture's data; that lets the
  // case tables call it from lambdas that capture nothing. The list is closed only if the post
  // succeeds, so a test that expects a refusal opens and closes the list itself.
  static void RenameInCodeList(int tag, const char* from, const char* to) {
    OpenCodeList(tag);
    PostName(dm->simplejczl, from, to);
    dm->simplejczl->Close();
  }

  QString Snapshot() const;

  // Reads only the first column and joins the rows with commas, so a statement needs a fixed order
  // for a stable result; no rows give an empty text. The shared query cxtmp2 is closed again for
  // the next call.
  QString Values(const char* sql) const {
    QStringList values;
    TADOQuery* query = data->cxtmp2;
    SetQuerySql(query, QString::fromUtf8(sql));
    query->Open();
    for (; !query->Eof(); query->Next()) values << query->Fields()->Fields(0)->AsString();
    query->Close();
    return values.join(u',');
  }
};

TEST_F(RecordRenames, DocumentsGoodsAndStaffFollowARenamedRecord) {
  struct TCase {
    const char* what;
    std::function<void()> rename;
    std::vector<std::pair<const char*, const char*>> stored;  // statement, its values joined by ','
  };
  // The cases build on one another: the second still expects the 晨光X of the first, and the change
  // of letter case starts from the OFFICE the category case stored. Moving or removing one changes
  // what the later ones must expect.
  const TCase cases[] = {
      {"supplier in its grid", [] { RenameInCodeList(4, "晨光供应", "晨光X"); },
       {{"select gycs from ywdj where djlx='i' order by djbh", "晨光X,华北文具"}}},
      {"supplier whose old name another supplier bears", [] { RenameInCodeList(4, "华北文具", "华北文具一"); },
       {{"select mc from zd_gys order by rowid", "晨光X,华北文具一,华北文具"},
        {"select gycs from ywdj where djbh='RK2'", "华北文具"}}},
      {"category", [] { RenameInCodeList(1, "文具", "OFFICE"); },
       {{"select hplbmc from hpzl order by hpid", "OFFICE,耗材"},
        {"select hplbmc from hpcrkdj order by hpid", "OFFICE,耗材"},
        {"select hplbmc from hpcrkdj_tmp order by hpid", "OFFICE,耗材"}}},
      {"category's letter case", [] { RenameInCodeList(1, "OFFICE", "Office"); },
       {{"select hplbmc from hpzl order by hpid", "Office,耗材"}}},
      {"position", [] { RenameInCodeList(3, "科员", "科员甲"); },
       {{"select zg_zw from zd_zg order by zg_no", "科员甲,科长"}}},
      {"unit", [] { RenameInCodeList(0, "个", "只"); },
       {{"select jldw from hpzl order by hpid", "只,包"},
        {"select jldw from hpcrkdj order by hpid", "只,包"},
        {"select jldw from hpcrkdj_tmp order by hpid", "只,包"},
        {"select mrdw from zd_hplb order by rowid", "只,包"}}},
      {"department in its editor",
       [] {
         OpenDepartmentsAndStaff();
         // Only the department's name changes. A1 belongs to code 01 and takes the new name, while
         // A2 in 02 keeps 仓库.
         Change(dm->bmxx, "bm_no", "01", "bm_mc", "行政部");
         ASSERT_EQ(SaveDepartment(), std::nullopt);
         CloseDepartmentsAndStaff();
       },
       {{"select bm_mc from zd_zg order by zg_no", "行政部,仓库"}, {"select lybm from ywdj where djbh='CK1'", "行政部"}}},
      {"staff member in the staff record",
       [] {
         dm->zgxx->Open();
         // Sorted by document number, zdry reads admin from CK1, the new name from RK1 and A1 from
         // RK2, so an account and a staff number are left as they are.
         Change(dm->zgxx, "zg_no", "A1", "zg_xm", "张叁");
         ASSERT_EQ(SaveStaffRecord(dm->zgxx), std::nullopt);
         dm->zgxx->Close();
       },
       {{"select lyry from ywdj where djbh='CK1'", "张叁"},
        {"select zdry from ywdj order by djbh", "admin,张叁,A1"}}},  // the staff number stays
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.rename();
    for (const auto& [sql, values] : c.stored) EXPECT_EQ(Values(sql), QString::fromUtf8(values)) << sql;
    // A transaction left open would swallow the writes of the next case, so each rename must have
    // ended its own.
    EXPECT_FALSE(data->gdzccon->InTransaction());
  }
  // The renamed supplier is in use under its new name.
  EXPECT_NE(RecordInUse(TMasterRecord::Supplier, {{QStringLiteral("mc"), Variant(QStringLiteral("晨光X"))}}),
            std::nullopt);
}

TEST_F(RecordRenames, ARefusedRenameOrAChangedCodeWritesNothing) {
  // A document that cannot be written fails the rename of its supplier.
  data->gdzccon->Execute(
      QStringLiteral("create trigger refuse before update on ywdj begin select raise(abort, 'refused'); end"));
  // Opened by hand and not through RenameInCodeList, because the post throws and the pending edit
  // has to be cancelled before the list is closed.
  OpenCodeList(4);
  EXPECT_THROW(PostName(data->simplejczl, "晨光供应", "晨光X"), Exception);
  data->simplejczl->Cancel();
  data->simplejczl->Close();
  // The trigger stops the update of the document. The supplier's own row must then read as before
  // too, since a new name there alone would cut it off from its documents.
  EXPECT_EQ(Values("select mc from zd_gys order by rowid"), QStringLiteral("晨光供应,华北文具,华北文具"));
  EXPECT_EQ(Values("select gycs from ywdj where djbh='RK1'"), QStringLiteral("晨光供应"));
  EXPECT_FALSE(data->gdzccon->InTransaction());

  // Documents and user accounts name staff by number, staff their department by code.
  data->zgxx->Open();
  // The key itself is edited here, not the name. This comes back as a returned message, unlike the
  // exception from the posted code list above.
  Change(data->zgxx, "zg_no", "A1", "zg_no", "B1");
  EXPECT_EQ(SaveStaffRecord(data->zgxx), TMasterDataMessage::StaffSaveFailed);
  data->zgxx->Close();
  data->bmxx->Open();
  Change(data->bmxx, "bm_no", "02", "bm_no", "03");
  EXPECT_EQ(SaveDepartment(), TMasterDataMessage::DepartmentSaveFailed);
  data->bmxx->Close();
  EXPECT_EQ(Values("select zg_no from zd_zg order by zg_no"), QStringLiteral("A1,A2"));
  EXPECT_EQ(Values("select bm_no from zd_bm order by bm_no"), QStringLiteral("01,02"));
}

// What every name the tests may touch reads, in stored order.
QString RecordRenames::Snapshot() const {
  // Each statement has a fixed order, so two snapshots differ only if a value does. In SQL,
  // joining null to a text gives null, so columns that may be null go through ifnull; otherwise
  // one of them would blank out the whole line.
  QStringList all;
  for (const char* sql : {"select mc from zd_gys order by rowid", "select mc from zd_hplb order by rowid",
                          "select mc from zd_jldw order by rowid", "select mc from zd_zgzw order by rowid",
                          "select bm_mc from zd_bm order by bm_no", "select zg_xm||zg_zw||bm_mc from zd_zg order by zg_no",
                          "select djbh||ifnull(gycs,'')||ifnull(lybm,'')||ifnull(lyry,'')||zdry from ywdj order by djbh",
                          "select hplbmc||jldw from hpzl order by hpid", "select hplbmc||jldw from hpcrkdj order by hpid"})
    all << Values(sql);
  return all.join(u'|');
}

TEST_F(RecordRenames, ANameAnotherRecordOfTheKindBearsIsRefusedAndNothingChanges) {
  // The refusal a save meets; the data set is left as the refusal leaves it.
  const auto refusal = [](const std::function<void()>& save) {
    // A save that goes through gives an empty text, so a missing refusal shows up as a mismatch.
    // Exceptions of other types are not caught here and fail the test.
    try {
      save();
    } catch (const ERecordRefused& refused) {
      return refused.Message();
    }
    return QString();
  };
  // A row of a code list renamed, or appended, and posted as its grid posts it.
  const auto inCodeList = [](int tag, const char* from, const char* to) {
    // The returned lambda runs long after this call has ended, so it copies its arguments; the
    // pointers stay valid because they point to string literals. A null from means a new row.
    return [=] {
      OpenCodeList(tag);
      if (from) Change(dm->simplejczl, "mc", from, "mc", to);
      else {
        AppendCodeRow(dm->simplejczl);
        dm->simplejczl->FieldByName(QStringLiteral("mc"))->SetAsString(QString::fromUtf8(to));
      }
      dm->simplejczl->Post();
    };
  };
  const auto department = [](const char* code, const char* name) {
    return [=] {
      if (!dm->bmxx->Active()) dm->bmxx->Open();
      // The code decides between rename and new record: 01 is found and edited, 03 is not found
      // and appended.
      if (!dm->bmxx->Locate(QStringLiteral("bm_no"), Variant(QString::fromUtf8(code)), {})) {
        dm->bmxx->Append();
        dm->bmxx->FieldByName(QStringLiteral("bm_no"))->SetAsString(QString::fromUtf8(code));
      } else {
        dm->bmxx->Edit();
      }
      dm->bmxx->FieldByName(QStringLiteral("bm_mc"))->SetAsString(QString::fromUtf8(name));
      // The returned message is ignored because the refusal tested here arrives as an exception.
      SaveDepartment();
    };
  };
  const auto staff = [](const char* number, const char* name) {
    return [=] {
      if (!dm->zgxx->Active()) dm->zgxx->Open();
      if (!dm->zgxx->Locate(QStringLiteral("zg_no"), Variant(QString::fromUtf8(number)), {})) {
        // A new row also gets a number and an existing department, so that the name is the only
        // thing left to refuse.
        AppendStaffRow(dm->zgxx);
        dm->zgxx->FieldByName(QStringLiteral("zg_no"))->SetAsString(QString::fromUtf8(number));
        dm->zgxx->FieldByName(QStringLiteral("bm_no"))->SetAsString(QStringLiteral("01"));
        dm->zgxx->FieldByName(QStringLiteral("bm_mc"))->SetAsString(QStringLiteral("办公室"));
      } else {
        dm->zgxx->Edit();
      }
      dm->zgxx->FieldByName(QStringLiteral("zg_xm"))->SetAsString(QString::fromUtf8(name));
      SaveStaffRecord(dm->zgxx);
    };
  };
  struct TCase {
    const char* what;
    std::function<void()> save;
    const char* refusal;
  };
  // Several names differ from the stored one only by blanks or letter case, such as " box" against
  // Box. They must count as the same name, and the message quotes the stored spelling.
  const TCase cases[] = {
      {"supplier renamed", inCodeList(4, "晨光供应", " 华北文具 "), "已有名为华北文具的供应商，不能保存"},
      {"new supplier", inCodeList(4, nullptr, "晨光供应"), "已有名为晨光供应的供应商，不能保存"},
      {"category renamed", inCodeList(1, "文具", "耗材"), "已有名为耗材的货品类别，不能保存"},
      {"new category", inCodeList(1, nullptr, "文具  "), "已有名为文具的货品类别，不能保存"},
      // The refusal names the record as it is stored (Box), not as typed.
      {"unit renamed", inCodeList(0, "个", "BOX"), "已有名为Box的计量单位，不能保存"},
      {"new unit", inCodeList(0, nullptr, " box"), "已有名为Box的计量单位，不能保存"},
      {"position renamed", inCodeList(3, "科员", "科长"), "已有名为科长的职工职位，不能保存"},
      {"new position", inCodeList(3, nullptr, "科员"), "已有名为科员的职工职位，不能保存"},
      {"department renamed", department("01", "仓库 "), "已有名为仓库的部门，不能保存"},
      {"new department", department("03", "办公室"), "已有名为办公室的部门，不能保存"},
      {"staff member renamed", staff("A1", "李四"), "已有名为李四的职工，不能保存"},
      {"new staff member", staff("A3", " 张三"), "已有名为张三的职工，不能保存"},
  };
  // Taken once for all cases, because none of them may change a name; each case is compared with
  // this same state.
  const QString before = Snapshot();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(refusal(c.save), QString::fromUtf8(c.refusal));
    EXPECT_FALSE(data->gdzccon->InTransaction());
    // A refused row is still pending in its data set, so it is cancelled before the close;
    // otherwise it could reach into the next case.
    for (TDataSet* rows : {static_cast<TDataSet*>(dm->simplejczl), static_cast<TDataSet*>(dm->bmxx),
                           static_cast<TDataSet*>(dm->zgxx)}) {
      if (rows->Active()) rows->Cancel();
      rows->Close();
    }
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(RecordRenames, TwoRecordsOfOneNameInAnOlderDatabaseKeepWorking) {
  // The fixture's suppliers: 晨光供应, then two named 华北文具 (RK2 names
  // that name); and two staff members named alike.
  data->gdzccon->Execute(QStringLiteral("update zd_zg set zg_xm='张三'"));
  // All staff have been given one name by now, so the staff save further down meets the same
  // situation as the suppliers.
  OpenCodeList(4);
  TDataSet* suppliers = data->simplejczl;
  // Records 2 and 3 bear the same name, so a Locate by name would always stop at the first; the
  // record number tells them apart. Only lxr is changed, and an unchanged name must not count as a
  // clash with the twin.
  for (int row : {2, 3}) {
    suppliers->SetRecNo(row);
    suppliers->Edit();
    suppliers->FieldByName(QStringLiteral("lxr"))->SetAsString(QStringLiteral("王%1").arg(row));
    ASSERT_NO_THROW(suppliers->Post());
  }
  data->zgxx->Open();
  // Only the telephone changes, so the save must go through although A1 bears the same name.
  Change(data->zgxx, "zg_no", "A2", "zg_tel", "123");
  ASSERT_EQ(SaveStaffRecord(data->zgxx), std::nullopt);

  // The first renamed to a free name leaves the documents to its twin; the
  // twin renamed next takes them along.
  suppliers->SetRecNo(2);
  suppliers->Edit();
  suppliers->FieldByName(QStringLiteral("mc"))->SetAsString(QStringLiteral("华北文具一"));
  suppliers->Post();
  // Record 3 still bears the old name, so the document has a supplier to refer to and must not
  // follow record 2.
  EXPECT_EQ(Values("select gycs from ywdj where djbh='RK2'"), QStringLiteral("华北文具"));
  suppliers->SetRecNo(3);
  suppliers->Edit();
  // Now no other record bears the old name, so this rename takes the document along.
  suppliers->FieldByName(QStringLiteral("mc"))->SetAsString(QStringLiteral("华北文具二"));
  suppliers->Post();
  // The contacts 王2 and 王3 show that each edit landed in the record it was meant for.
  EXPECT_EQ(Values("select mc||ifnull(lxr,'') from zd_gys order by rowid"),
            QStringLiteral("晨光供应,华北文具一王2,华北文具二王3"));
  EXPECT_EQ(Values("select gycs from ywdj where djbh='RK2'"), QStringLiteral("华北文具二"));
  EXPECT_EQ(Values("select zg_xm||ifnull(zg_tel,'') from zd_zg order by zg_no"), QStringLiteral("张三,张三123"));
}

// An older database's rows may name a record padded or in another letter
// case: they name it as the name rule reads names, so they follow its rename.
TEST_F(RecordRenames, RowsNamingARecordPaddedOrInAnotherCaseFollowItsRename) {
  // The unit Box is named as ' BOX ', 'box ' and ' bOX' in three different tables, and RK9 names
  // its people, supplier and department with blanks around them. Written by SQL, these spellings
  // are stored as they stand.
  for (const char* sql : {
           "insert into hpzl (hpgg,hplbmc,jldw) values ('胶水',' 文具 ',' BOX ')",
           "insert into hpcrkdj_tmp (djbh,djlx,hpid,jldw) values ('RK4','i',9,'box ')",
           "insert into zd_hplb (mc,mrdw) values ('纸品',' bOX')",
           "insert into zd_zg (zg_no,zg_xm,bm_no,bm_mc,zg_zw) values ('A3','王五','01','办公室',' 科员 ')",
           "insert into ywdj (djbh,djlx,zdry,gycs,lyry,lybm) values ('RK9','i',' 张三 ',' 晨光供应 ',' 张三','办公室 ')",
       })
    data->gdzccon->Execute(QString::fromUtf8(sql));
  struct TCase {
    const char* what;
    std::function<void()> rename;
    const char* sql;
    const char* stored;
  };
  // The new name replaces the whole old text, blanks included. The unit case joins its three
  // selects with union all, because a plain union would fold the three equal results into one. The
  // staff case reads two columns as one text, so the new name must appear twice.
  const TCase cases[] = {
      {"unit", [] { RenameInCodeList(0, "Box", "Carton"); },
       "select jldw from hpzl where hpgg='胶水' union all select jldw from hpcrkdj_tmp where djbh='RK4' "
       "union all select mrdw from zd_hplb where mc='纸品'",
       "Carton,Carton,Carton"},
      {"category", [] { RenameInCodeList(1, "文具", "OFFICE"); }, "select hplbmc from hpzl where hpgg='胶水'", "OFFICE"},
      {"position", [] { RenameInCodeList(3, "科员", "科员甲"); }, "select zg_zw from zd_zg where zg_no='A3'", "科员甲"},
      {"supplier", [] { RenameInCodeList(4, "晨光供应", "晨光X"); }, "select gycs from ywdj where djbh='RK9'", "晨光X"},
      {"staff member",
       [] {
         dm->zgxx->Open();
         Change(dm->zgxx, "zg_no", "A1", "zg_xm", "张叁");
         ASSERT_EQ(SaveStaffRecord(dm->zgxx), std::nullopt);
         dm->zgxx->Close();
       },
       "select lyry||zdry from ywdj where djbh='RK9'", "张叁张叁"},
      {"department",
       [] {
         OpenDepartmentsAndStaff();
         Change(dm->bmxx, "bm_no", "01", "bm_mc", "行政部");
         ASSERT_EQ(SaveDepartment(), std::nullopt);
         CloseDepartmentsAndStaff();
       },
       "select lybm from ywdj where djbh='RK9'", "行政部"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.rename();
    EXPECT_EQ(Values(c.sql), QString::fromUtf8(c.stored));
  }
}

// Every road that writes a unit, category, position or department into
// another record stores a name its list holds, as the list spells it, or
// is refused naming the field and the text; an empty one stays allowed.
TEST_F(RecordRenames, ANameGivenToAnotherRecordIsOneItsListHoldsSpelledAsTheListSpellsIt) {
  // Like the two helpers below it returns a save to be run later, inside the loop's try, so that a
  // refusal is caught there.
  const auto categoryDefaultUnit = [](const char* unit) {
    return [=] {
      OpenCodeList(1);
      Change(dm->simplejczl, "mc", "文具", "mrdw", unit);
      dm->simplejczl->Post();
    };
  };
  const auto goodsItem = [](const char* category, const char* unit) {
    return [=] {
      dm->hpzl->Open();
      const TGoodsEntry entry{
          .hplbmc = QString::fromUtf8(category), .hpgg = QStringLiteral("订书机"), .jldw = QString::fromUtf8(unit)};
      // The result is not looked at: a refusal arrives as an exception, and any other failure
      // shows when the stored value is compared.
      SaveGoodsEntry(entry, true);
    };
  };
  const auto staffPosition = [](const char* position) {
    return [=] {
      dm->zgxx->Open();
      Change(dm->zgxx, "zg_no", "A1", "zg_zw", position);
      SaveStaffRecord(dm->zgxx);
    };
  };
  // The statement runs after a refusal as well as after a save, so for a refused case stored holds
  // the old value or a count of 0.
  struct TCase {
    const char* what;
    std::function<void()> save;
    const char* refusal;  // nullptr: saved
    const char* sql;      // what is stored then
    const char* stored;
  };
  // The refused goods cases expect no 订书机 in the table, so they must come before the case that
  // really stores one. The unit cases likewise share one category row: 个 is still the fixture's
  // value and Box comes from the second case.
  const TCase cases[] = {
      {"category's default unit unknown", categoryDefaultUnit("zzz"), "默认单位“zzz”不存在，不能保存",
       "select mrdw from zd_hplb where mc='文具'", "个"},
      {"category's default unit padded", categoryDefaultUnit(" BOX "), nullptr,
       "select mrdw from zd_hplb where mc='文具'", "Box"},
      {"category's default unit emptied", categoryDefaultUnit(""), nullptr,
       "select count(*) from zd_hplb where mc='文具' and ifnull(mrdw,'')=''", "1"},
      {"goods item's unit unknown", goodsItem("文具", "瓶"), "计量单位“瓶”不存在，不能保存",
       "select count(*) from hpzl where hpgg='订书机'", "0"},
      {"goods item's category unknown", goodsItem("纸张", "个"), "货品类别“纸张”不存在，不能保存",
       "select count(*) from hpzl where hpgg='订书机'", "0"},
      {"goods item's unit in another case", goodsItem("耗材", "box"), nullptr,
       "select hplbmc||jldw from hpzl where hpgg='订书机'", "耗材Box"},
      {"staff position unknown", staffPosition("不存在职"), "职务“不存在职”不存在，不能保存",
       "select zg_zw from zd_zg where zg_no='A1'", "科员"},
      {"staff position padded", staffPosition(" 科长 "), nullptr, "select zg_zw from zd_zg where zg_no='A1'", "科长"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Stays empty when the save goes through, which is what a case without a refusal expects.
    QString refusal;
    try {
      c.save();
    } catch (const ERecordRefused& refused) {
      refusal = refused.Message();
    }
    EXPECT_EQ(refusal, c.refusal ? QString::fromUtf8(c.refusal) : QString());
    EXPECT_FALSE(data->gdzccon->InTransaction());
    // The helpers leave their data sets open, and a refused row is still pending in one of them,
    // so each is cancelled and closed before the next case opens it.
    for (TDataSet* rows : {static_cast<TDataSet*>(dm->simplejczl), static_cast<TDataSet*>(dm->hpzl),
                           static_cast<TDataSet*>(dm->zgxx)}) {
      if (rows->Active()) rows->Cancel();
      rows->Close();
    }
    EXPECT_EQ(Values(c.sql), QString::fromUtf8(c.stored));
  }
  // The data set shows the row as stored: the list's spelling.
  OpenCodeList(1);
  Change(dm->simplejczl, "mc", "文具", "mrdw", "bOx");
  dm->simplejczl->Post();
  // Read before the close, so the value comes from the open data set itself and not from a fresh
  // read of the table.
  EXPECT_EQ(dm->simplejczl->FieldByName(QStringLiteral("mrdw"))->AsString(), QStringLiteral("Box"));
  dm->simplejczl->Close();
}

}  // namespace
