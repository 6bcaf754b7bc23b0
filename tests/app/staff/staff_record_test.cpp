// The staff record's checks, its photo kept as JPEG bytes through a save,
// and the staff query's conditions.
#include "app_fixture.h"

#include "app/data_module/data_module.h"
#include "app/staff/staff_query.h"
#include "app/staff/staff_record.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics/jpeg_codec.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtGui/QImage>

namespace {

// Tests the staff functions without their dialogs. AddStaff writes rows straight to zd_zg, past
// the checks and the save under test. Record tests then call CheckStaffRecord, or fill the shared
// dataset data->zgxx and pass it to SaveStaffRecord, while query tests go through Found, which
// builds a query, opens it on that same dataset and returns the names. Sorting them makes the
// expected text independent of row order.
class StaffRecord : public AppFixture {
protected:
  void AddStaff(const QString& number, const QString& name, const QString& department, bool departed = false) {
    data->gdzccon->Execute(
        QStringLiteral("insert into zd_zg (zg_no,zg_xm,bm_mc,sflz) values (:pno,:pxm,:pmc,:plz)"),
        {{QStringLiteral("pno"), Variant(number)}, {QStringLiteral("pxm"), Variant(name)},
         {QStringLiteral("pmc"), Variant(department)}, {QStringLiteral("plz"), Variant(departed)}});
  }
  // The defaults give a single condition. Names sort by character code, so Latin letters come
  // before Chinese ones and "张%三" before "张三".
  QString Found(const TStaffQueryCondition& first, TStaffQueryJoin join = TStaffQueryJoin::None,
                const TStaffQueryCondition& second = {}) {
    OpenStaffQuery(BuildStaffQuery(first, join, second));
    QStringList names;
    for (data->zgxx->First(); !data->zgxx->Eof(); data->zgxx->Next())
      names << data->zgxx->FieldByName(QStringLiteral("zg_xm"))->AsString();
    names.sort();
    return names.join(u',');
  }
};

TEST_F(StaffRecord, ChecksNumberNameAndDepartmentInOrder) {
  AddStaff(QStringLiteral("O'1号"), QStringLiteral("张三"), QStringLiteral("行政部"));
  struct TCase {
    bool addMode;
    const char* number;
    const char* name;
    const char* department;
    std::optional<TMasterDataMessage> message;
    TStaffField focus;
  };
  // The first failing check decides: number missing, number taken, name, then department. " O'1号 "
  // still counts as taken, so it is compared without its outer spaces. In edit mode the number is
  // not checked, and even an empty one passes.
  const TCase cases[] = {
      {true, "  ", "李四", "行政部", TMasterDataMessage::StaffNumberMissing, TStaffField::Number},
      {true, " O'1号 ", "李四", "行政部", TMasterDataMessage::StaffNumberTaken, TStaffField::Number},
      {true, "002", " ", "行政部", TMasterDataMessage::StaffNameMissing, TStaffField::Name},
      {true, "002", "李四", " ", TMasterDataMessage::StaffDepartmentMissing, TStaffField::Department},
      {false, "O'1号", "张三", "行政部", std::nullopt, TStaffField::Number},  // its own number in edit mode
      {false, "", "张三", "行政部", std::nullopt, TStaffField::Number},
  };
  for (const TCase& c : cases) {
    const auto refusal = CheckStaffRecord(c.addMode, QString::fromUtf8(c.number), QString::fromUtf8(c.name),
                                          QString::fromUtf8(c.department));
    // Reduces the refusal to its message, so that a pass compares equal to nullopt. The focus
    // column matters only for refused rows; in the two passing rows it is a filler.
    EXPECT_EQ(refusal ? std::optional(refusal->message) : std::nullopt, c.message) << c.number << c.name;
    if (refusal) {
      EXPECT_EQ(refusal->focus, c.focus) << c.number;
    }
  }
  EXPECT_EQ(MasterDataMessage(TMasterDataMessage::StaffNumberTaken), QStringLiteral("职员编号重复，请重新输入！"));
}

TEST_F(StaffRecord, APhotoFileIsStoredAsItsJpegBytesAndReadBack) {
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QByteArray jpeg = EncodeJpeg(image, 90, false, false);
  const QString photo = TempPath(QStringLiteral("照片.jpg"));
  QFile file(photo);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(jpeg);
  // Closed before loading, so that LoadStaffPhoto finds all the bytes on disk.
  file.close();

  data->gdzccon->Execute(QStringLiteral("insert into zd_bm (bm_no,bm_mc) values ('01','行政部')"));
  TADOQuery* staff = data->zgxx;
  staff->Open();
  // Also fills in defaults: zg_xb is not set in this test, yet 男 is expected in the table below.
  AppendStaffRow(staff);
  staff->FieldByName(QStringLiteral("zg_no"))->SetAsString(QStringLiteral("007"));
  staff->FieldByName(QStringLiteral("zg_xm"))->SetAsString(QStringLiteral("王\"五\""));
  staff->FieldByName(QStringLiteral("bm_mc"))->SetAsString(QStringLiteral("行政部"));
  SetStaffPhoto(staff, LoadStaffPhoto(photo));
  ASSERT_EQ(SaveStaffRecord(staff), std::nullopt);

  // Closing and reopening reads the row from the database again, so the comparison covers the
  // stored bytes and not those still held in memory.
  staff->Close();
  staff->Open();
  EXPECT_EQ(StaffPhoto(staff), jpeg);
  EXPECT_EQ(JpegSize(StaffPhoto(staff), 1), QSize(32, 24));
  EXPECT_EQ(Value(QStringLiteral("select zg_xb from zd_zg")).AsString(), QStringLiteral("男"));
  EXPECT_EQ(Value(QStringLiteral("select zg_xm from zd_zg")).AsString(), QStringLiteral("王\"五\""));

  staff->Edit();
  // Empty bytes remove the photo, and the column becomes NULL.
  SetStaffPhoto(staff, QByteArray());
  ASSERT_EQ(SaveStaffRecord(staff), std::nullopt);
  EXPECT_TRUE(VarIsNull(Value(QStringLiteral("select zgpic from zd_zg"))));

  const QString text = TempPath(QStringLiteral("notes.jpg"));
  QFile notJpeg(text);
  ASSERT_TRUE(notJpeg.open(QIODevice::WriteOnly));
  notJpeg.write("not a picture");
  notJpeg.close();
  // Content that is not JPEG and a file that does not exist both end in an exception, so a caller
  // never receives bytes it could store by mistake.
  EXPECT_THROW(LoadStaffPhoto(text), Exception);
  EXPECT_THROW(LoadStaffPhoto(TempPath(QStringLiteral("absent.jpg"))), Exception);
}

TEST_F(StaffRecord, ARefusedSaveIsReportedAndLeavesNothing) {
  AddStaff(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("行政部"));
  TADOQuery* staff = data->zgxx;
  staff->Open();
  // CheckStaffRecord is not called here, so the duplicate number reaches the database.
  // SaveStaffRecord must turn that refusal into a returned message and not let an exception
  // through.
  staff->Append();
  staff->FieldByName(QStringLiteral("zg_no"))->SetAsString(QStringLiteral("001"));  // the number is unique
  staff->FieldByName(QStringLiteral("zg_xm"))->SetAsString(QStringLiteral("李四"));
  staff->FieldByName(QStringLiteral("bm_mc"))->SetAsString(QStringLiteral("行政部"));
  EXPECT_EQ(SaveStaffRecord(staff), TMasterDataMessage::StaffSaveFailed);
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_zg")), 1);
}

TEST_F(StaffRecord, QueryConditionsAreParametersAndMatchTypedTextLiterally) {
  // Two names contain % and _, the LIKE wildcards, so a search that failed to escape them would
  // find too many rows.
  AddStaff(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("行政部"));
  AddStaff(QStringLiteral("002"), QStringLiteral("张%三"), QStringLiteral("财务部"));
  AddStaff(QStringLiteral("003"), QStringLiteral("O'Brien"), QStringLiteral("财务部"), true);
  AddStaff(QStringLiteral("004"), QStringLiteral("李_四"), QStringLiteral("行政部"));
  using Op = TStaffQueryOperator;
  const QString name = QStringLiteral("zg_xm"), department = QStringLiteral("bm_mc");

  const TStaffQuery query = BuildStaffQuery({name, Op::Contains, QStringLiteral(" 张 ")}, TStaffQueryJoin::And,
                                            {department, Op::Equals, QStringLiteral("行政部")});
  // Typed values appear only as parameters. Each condition has its own parentheses, and LIKE names
  // its escape character so that typed wildcards match themselves.
  EXPECT_EQ(query.sql, "select * from zd_zg where zg_no<>'' and (zg_xm like :pvalue1 escape '\\') and (bm_mc = :pvalue2)");
  EXPECT_EQ(Found({name, Op::Contains, QStringLiteral(" 张 ")}, TStaffQueryJoin::And, {department, Op::Equals, QStringLiteral("行政部")}),
            "张三");
  EXPECT_EQ(Found({name, Op::Contains, QStringLiteral("%")}), "张%三");
  EXPECT_EQ(Found({name, Op::Contains, QStringLiteral("_")}), "李_四");
  EXPECT_EQ(Found({name, Op::Equals, QStringLiteral("O'Brien")}), "O'Brien");  // departed staff are found too
  // Only the two staff of 行政部 remain, 001 and 004.
  EXPECT_EQ(Found({department, Op::NotEquals, QStringLiteral("财务部")}), "张三,李_四");
  EXPECT_EQ(Found({name, Op::Contains, QStringLiteral("张")}, TStaffQueryJoin::Or, {name, Op::Equals, QStringLiteral("O'Brien")}),
            "O'Brien,张%三,张三");
  AddStaff(QString(), QStringLiteral("张空"), QStringLiteral("行政部"));  // no number: never listed
  // The empty-number test must hold for both sides of the Or. AND binds tighter than OR in SQL, so
  // without grouping the second condition alone would let 张空 in.
  EXPECT_EQ(Found({name, Op::Equals, QStringLiteral("O'Brien")}, TStaffQueryJoin::Or, {name, Op::Contains, QStringLiteral("张")}),
            "O'Brien,张%三,张三");
  // A second condition alone narrows the list rather than listing everyone.
  EXPECT_EQ(Found({name, Op::Contains, QString()}, TStaffQueryJoin::Or, {name, Op::Contains, QStringLiteral("李")}), "李_四");
  // With no join the second condition is ignored, and the empty first one restricts nothing, so
  // all four numbered staff are listed.
  EXPECT_EQ(Found({name, Op::Contains, QString()}, TStaffQueryJoin::None, {name, Op::Contains, QStringLiteral("李")}),
            "O'Brien,张%三,张三,李_四");
  // A column name cannot be a parameter and has to go into the SQL text, so a field that is not a
  // known column is refused before any query is built.
  EXPECT_THROW(BuildStaffQuery({QStringLiteral("1=1) or (zg_no"), Op::Equals, QStringLiteral("x")}, TStaffQueryJoin::None, {}),
               EInvalidArgument);
}

}  // namespace
