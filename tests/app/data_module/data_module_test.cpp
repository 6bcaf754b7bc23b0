// The data module's routines: pinyin initials, message boxes through the
// dialog sink, the login log, the event handlers of its data sets, and its
// data sets reached by report templates under its name.
#include "app_fixture.h"

#include "app/data_module/data_module.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/rtl/code_pages.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/global_components.h"
#include "platform/rtl/string_list.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// --- Pinyin initials ---

struct TPinyinCase {
  QString text;
  QString initials;
};

// Characters go through one by one: in "A4纸 B5" the letters, digits and blank pass unchanged and 纸
// becomes Z, giving "A4Z B5". An empty text gives an empty result.
TEST(PinyinInitials, ConvertsCharacterByCharacter) {
  const TPinyinCase cases[] = {
      {QStringLiteral("A4纸 B5"), QStringLiteral("A4Z B5")},
      {QStringLiteral("办公用品"), QStringLiteral("BGYP")},
      {QStringLiteral("abc~!"), QStringLiteral("abc~!")},              // case and symbols kept
      {QStringLiteral("纸\t张\r\n"), QStringLiteral("ZZ")},            // control bytes dropped
      {QStringLiteral("笔，墨（红）"), QStringLiteral("BMH")},         // outside the first level: nothing
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(Tdm::PinyinInitials(c.text), c.initials) << c.text.toStdString();
}

// The limit counts characters, not bytes. 纸 takes two bytes in a Chinese code page, so a limit of
// 256 bytes would yield 128 letters where the test wants 256.
TEST(PinyinInitials, ReadsAtMost256Characters) {
  EXPECT_EQ(Tdm::PinyinInitials(QString(300, u'纸')), QString(256, u'Z'));
  EXPECT_EQ(Tdm::PinyinInitials(QString(300, u'a')).size(), 256);
}

TEST(PinyinInitialOfChar, FollowsTheFirstLevelRanges) {
  struct TCodeCase {
    // Both bytes of the character as one number, high byte times 256 plus low byte: 0xB0A1 is 176
    // * 256 + 161 = 45217.
    int code;
    char letter;  // 0: no initial
  };
  // The cases sit on the edges of ranges: 45252 is still A and 45253 already B, and T at 52697 is
  // followed directly by W at 52698, with no letter between. One below the first code and one
  // above the last give no initial.
  const TCodeCase cases[] = {{45216, 0},     {45217, 'A'}, {45252, 'A'}, {45253, 'B'},
                             {50614, 'O'},   {50621, 'O'}, {52697, 'T'}, {52698, 'W'},
                             {55289, 'Z'},   {55290, 0},   {0xB0A1, 'A'}};
  for (const auto& c : cases) {
    QByteArray bytes;
    // The high byte goes first, so 45217 is passed as B0 A1; swapped bytes would name another
    // character.
    bytes.append(static_cast<char>(c.code >> 8)).append(static_cast<char>(c.code & 0xFF));
    const QString expected = c.letter ? QString(QChar::fromLatin1(c.letter)) : QString();
    EXPECT_EQ(Tdm::PinyinInitialOfChar(bytes), expected) << c.code;
  }
}

TEST(WeekdayName, StartsOnSunday) {
  const TDateTime sunday = EncodeDate(2024, 5, 5);
  const char* const names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  // The added 0.75 makes each value 18:00 of its day. The time must be cut off, not rounded, or
  // Sunday evening would already be named 星期一.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Tdm::WeekdayName(sunday + i + 0.75), QString::fromUtf8(names[i]));
}

// --- With a database ---

class DataModule : public AppFixture {};

// Kind 0 informs and returns 0 though the box is answered with OK; kind 1 asks and returns 1 for
// OK, 2 for Cancel. Other kinds, above or below these, show no box and return 0.
TEST_F(DataModule, ShowMessageTextKinds) {
  struct TKindCase {
    int kind;
    TModalResult answer;
    int result;
    unsigned flags;  // 0: no box
  };
  const TKindCase cases[] = {
      {0, mrOk, 0, MB_OK | MB_ICONINFORMATION},
      {1, mrOk, 1, MB_OKCANCEL | MB_ICONQUESTION},
      {1, mrCancel, 2, MB_OKCANCEL | MB_ICONQUESTION},
      {2, mrOk, 0, 0},
      {-1, mrOk, 0, 0},
  };
  for (const auto& c : cases) {
    // The sink gathers calls across the loop, so it is emptied here for the count of one box to
    // hold per case.
    sink.Calls.clear();
    sink.Answers = {c.answer};
    EXPECT_EQ(data->ShowMessageText(c.kind, QStringLiteral("文本")), c.result) << c.kind;
    if (c.flags == 0) {
      EXPECT_TRUE(sink.Calls.empty()) << c.kind;
      // Without a box there is no call to look at, and the checks below would index an empty list.
      continue;
    }
    ASSERT_EQ(sink.Calls.size(), 1u) << c.kind;
    EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("文本"));
    EXPECT_EQ(sink.Calls[0].Caption, QStringLiteral("Velmora办公用品管理系统 V2.0"));
    EXPECT_EQ(sink.Calls[0].Flags, c.flags);
  }
}

// At midnight the time part of a date-time is zero, the value for which a general conversion to
// text may leave the time out. The login log looks a row up by this text, so its form must not
// vary with the hour.
TEST_F(DataModule, NowAsTextHasDateAndWholeSecondsEvenAtMidnight) {
  ScopedClock clock(EncodeDate(2024, 5, 5));
  const QString text = Tdm::NowAsText();
  EXPECT_EQ(StrToDateTime(text), EncodeDate(2024, 5, 5));
  EXPECT_TRUE(text.endsWith(QStringLiteral("0:00:00"))) << text.toStdString();
}

// Kind 1 adds a row with the user and login time; kind 0 looks for the row with that same user and
// login text and fills in its logout time. The caller therefore has to keep the text it logged in
// with.
TEST_F(DataModule, LoginLogWritesTheLoginAndFindsItAgainForTheLogout) {
  const TDateTime login = EncodeDate(2024, 5, 6) + EncodeTime(8, 30, 15, 0);
  QString loginText;
  {
    ScopedClock clock(login + EncodeTime(0, 0, 0, 400));  // milliseconds are not kept
    loginText = Tdm::NowAsText();
  }
  data->WriteLoginLog(QStringLiteral("张三"), loginText, 1);
  EXPECT_EQ(RowCount(QStringLiteral("select * from sys_log where yh_lksj is null")), 1);
  // The tolerance is in days: 1e-9 is under a tenth of a millisecond, while the 400 ms of the
  // clock would be about 4.6e-6. The check fails if they are stored.
  EXPECT_NEAR(Value(QStringLiteral("select yh_dlsj from sys_log")).AsDouble(), login, 1e-9);

  // The logout time is no argument of the call but comes from the clock, now 10:30:15, two hours
  // after the login.
  ScopedClock later(login + EncodeTime(2, 0, 0, 0));
  // Each of these three calls differs from the right one in a single argument, so each shows that
  // this argument alone keeps the row from being touched.
  data->WriteLoginLog(QStringLiteral("李四"), loginText, 0);  // another user: no row
  data->WriteLoginLog(QStringLiteral("张三"), QStringLiteral("2024-5-6 9:00:00"), 0);  // another time
  data->WriteLoginLog(QStringLiteral("张三"), loginText, 7);  // unknown kind
  EXPECT_TRUE(VarIsNull(Value(QStringLiteral("select yh_lksj from sys_log"))));

  data->WriteLoginLog(QStringLiteral("张三"), loginText, 0);
  EXPECT_NEAR(Value(QStringLiteral("select yh_lksj from sys_log")).AsDouble(),
              login + EncodeTime(2, 0, 0, 0), 1e-9);
  // Counted last, this also shows that none of the logout calls, matching or not, added a row.
  EXPECT_EQ(RowCount(QStringLiteral("select * from sys_log")), 1);
}

// A new row whose key is taken is given up by the failed Post itself: the query is back in browse
// state, and the exception still reaches the caller. The test below shows the other outcome for a
// refused update.
TEST_F(DataModule, ARefusedGroupOrUserIsCancelledAndStillRaises) {
  struct TCase {
    TADOQuery* query;
    const char* uniqueField;  // takes a value a seed row holds
    const char* duplicate;
    const char* requiredField;
  };
  const TCase cases[] = {{data->yhxx, "yhname", "ADMIN", "zh"}, {data->zhms, "zh", "001", "mc"}};
  for (const auto& c : cases) {
    c.query->Open();
    const int rows = c.query->RecordCount();
    c.query->Append();
    c.query->FieldByName(QString::fromLatin1(c.uniqueField))->SetAsString(QString::fromLatin1(c.duplicate));
    // The required field is filled so that the duplicate is the only ground for the refusal.
    c.query->FieldByName(QString::fromLatin1(c.requiredField))->SetAsString(QStringLiteral("x"));
    EXPECT_THROW(c.query->Post(), EDatabaseError) << c.uniqueField;
    EXPECT_EQ(c.query->State(), dsBrowse) << c.uniqueField;
    // The count must be back at its value from before Append, with no unsaved row left in the data
    // set.
    EXPECT_EQ(c.query->RecordCount(), rows) << c.uniqueField;
    c.query->Close();
  }
}

// A write the database refuses leaves the row in edit with what was typed,
// so that the window that posted it can try again.
TEST_F(DataModule, AWriteTheDatabaseRefusesKeepsTheChange) {
  data->gdzccon->Execute(QStringLiteral("insert into zd_bm(bm_no,bm_mc) values('01','行政部')"));
  data->gdzccon->Execute(QStringLiteral("insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc) values('A01','张三','01','行政部')"));
  const struct {
    TADOQuery* query;
    const char* table;
    const char* field;
  } cases[] = {{data->bmxx, "zd_bm", "bm_mc"}, {data->zgxx, "zd_zg", "zg_xm"}, {data->zhms, "qx_zhms", "mc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const QString table = QLatin1String(c.table);
    // The trigger aborts any update of the table, standing for a refusal that has nothing to do
    // with the values typed. Its name is the same in each round, so it has to be dropped before
    // the next one creates it.
    data->gdzccon->Execute(
        QStringLiteral("create trigger refuse before update on %1 begin select raise(abort, 'no'); end").arg(table));
    c.query->Open();
    c.query->Edit();
    c.query->FieldByName(QLatin1String(c.field))->SetAsString(QStringLiteral("改名"));
    EXPECT_THROW(c.query->Post(), EDatabaseError);
    EXPECT_EQ(c.query->State(), dsEdit);
    EXPECT_EQ(c.query->FieldByName(QLatin1String(c.field))->AsString(), QStringLiteral("改名"));
    data->gdzccon->Execute(QStringLiteral("drop trigger refuse"));
    // Posted again with no new Edit and no value set: the text can reach the table only if the
    // failed Post left it in the row.
    c.query->Post();
    EXPECT_EQ(Value(QStringLiteral("select %1 from %2").arg(QLatin1String(c.field), table)).AsString(),
              QStringLiteral("改名"));
    c.query->Close();
  }
}

TEST_F(DataModule, CodeListRefusesAnEmptyNameAndStaysInEditState) {
  // This one data set serves several code lists, so the table has to be named before it is opened.
  data->simplejczl->SetTableName(QStringLiteral("zd_jldw"));
  data->simplejczl->Open();
  data->simplejczl->Append();
  // Two blanks, not an empty string: a name of nothing but spaces counts as empty too.
  data->simplejczl->FieldByName(QStringLiteral("mc"))->SetAsString(QStringLiteral("  "));
  // The user is told through the message box, and EAbort, the exception that by convention shows
  // no message of its own, only stops the Post.
  EXPECT_THROW(data->simplejczl->Post(), EAbort);
  EXPECT_EQ(sink.LastText(), QStringLiteral("名称不能为空"));
  EXPECT_EQ(data->simplejczl->State(), dsInsert);

  data->simplejczl->Close();  // the refused row is dropped on closing
  EXPECT_EQ(RowCount(QStringLiteral("select * from zd_jldw")), 0);

  data->simplejczl->Open();
  data->simplejczl->Append();
  data->simplejczl->FieldByName(QStringLiteral("mc"))->SetAsString(QStringLiteral("个"));
  data->simplejczl->Close();  // a sound row is posted on closing
  EXPECT_EQ(Value(QStringLiteral("select mc from zd_jldw")).AsString(), QStringLiteral("个"));
}

// Only the header set is opened and moved here; the lines open with it and are read again for each
// current header. RK1 has one line and RK2 two, so the count goes from 1 to 2 on Next.
TEST_F(DataModule, DocumentLinesFollowTheCurrentHeader) {
  data->gdzccon->Execute(QStringLiteral(
      "insert into ywdj(djbh,djlx) values('RK1','i'),('RK2','i');"));
  data->gdzccon->Execute(QStringLiteral(
      "insert into hpcrkdj(djbh,hpid,hpgg) values('RK1',1,'a'),('RK2',1,'b'),('RK2',2,'c')"));
  data->ywdj->Open();
  EXPECT_TRUE(data->hpcrkdj->Active());
  EXPECT_EQ(data->hpcrkdj->RecordCount(), 1);
  data->ywdj->Next();
  EXPECT_EQ(data->hpcrkdj->RecordCount(), 2);
  EXPECT_EQ(data->DS_crkdj->DataSet(), data->hpcrkdj);
}

// FindComponent goes by the name a component was given at run time, not by the C++ member, so the
// compiler would not notice a name that is missing or misspelt.
TEST_F(DataModule, ComponentsAreReachableByName) {
  for (const char* name : {"gdzccon", "xlsconnect", "cxtmp", "cxtmp2", "hpcrkdj_tmp", "yhxx", "zhms",
                           "sygn", "bmxx", "zgxx", "hplb", "gys", "hpzl", "ywdj", "hpcrkdj", "reminder",
                           "repcent", "yzbm", "xlsxx", "griddisp", "sysinfo", "simplejczl", "allpic",
                           "DS_gys", "DS_rep", "DS_ywdj", "DS_crkdj"})
    EXPECT_NE(data->FindComponent(QString::fromLatin1(name)), nullptr) << name;
}

// The memo's expression names the module, the data set and the field. The test neither opens hpzl
// nor registers it with the report, so the engine has to find it through the module's global name.
TEST_F(DataModule, ReportTemplatesReachItsDataSetsUnderItsName) {
  data->gdzccon->Execute(QStringLiteral("insert into hpzl(hpbm,hplbmc,hpgg) values('001','纸张','A4纸')"));
  TbrReport report;
  TbrPage* page = report.Pages().GetPage(report.Pages().Add());
  auto title = std::make_unique<TbrBandView>();
  title->SetBandType(btReportTitle);
  title->Name = QStringLiteral("ReportTitle1");
  title->SetBounds(0, 0, 700, 20);
  // The page takes ownership and the pointer is empty afterwards, so everything is set on the band
  // before this line; the same goes for the memo.
  page->Add(std::move(title));
  auto memo = std::make_unique<TbrMemoView>();
  memo->Name = QStringLiteral("Memo1");
  memo->Memo->SetText(QStringLiteral("[dm.hpzl.\"hpgg\"]"));
  // The memo's rectangle lies within the band's, which covers 0 to 20 in height.
  memo->SetBounds(20, 0, 200, 20);
  page->Add(std::move(memo));
  ASSERT_TRUE(report.PrepareReport()) << RunState().ErrorMessage.toStdString();
  // The text ends in a line break because a string list closes each of its lines with one, the
  // last included.
  EXPECT_EQ(report.EMFPages.ObjectsToPage(0).Object(0)->Memo->Text(), QStringLiteral("A4纸\r\n"));
  EXPECT_TRUE(report.DataDictionary().GetDataSetList().contains(QStringLiteral("dm.hpzl")));
  // Preparing the report must leave the module listed once among the global components, the list
  // in which names such as dm are looked up.
  EXPECT_EQ(std::count(GlobalComponents().begin(), GlobalComponents().end(), data), 1);
}

}  // namespace
