// The function table copied from the menu, rights strings applied to the
// actions, the side bar and the home links, and the administrators' group.
#include "app_fixture.h"
#include "function_menu.h"

#include "app/data_module/data_module.h"
#include "app/login/current_session.h"
#include "app/rights/function_table.h"
#include "app/rights/navigation_bar.h"
#include "app/rights/rights.h"
#include "navbar/button.h"
#include "navbar/header.h"
#include "navbar/side_bar.h"
#include "platform/data/ado_connection.h"
#include "platform/data/database_error.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/menus.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

class Rights : public AppFixture {
protected:
  void SetUp() override { RebuildFunctionTable(parts.menu); }

  TCustomAction* Action(int position) const {
    return static_cast<TCustomAction*>(parts.actions->Actions(position));
  }

  // Inserts the group, so the number must not exist yet, and makes it the session's group for the
  // GroupRights calls that follow.
  void SetGroup(const QString& group, const QString& rights) {
    data->gdzccon->Execute(QStringLiteral("insert into qx_zhms(zh,mc,gn) values(:zh,'组',:gn)"),
                           {{QStringLiteral("zh"), group}, {QStringLiteral("gn"), rights}});
    CurrentSession.zh = group;
  }

  // The home links are left empty; a test that needs them sets homeLinks on its own copy.
  TRightsTargets Targets() const { return {parts.menu, parts.actions, parts.sideBar, {}, {}}; }

  TFunctionMenu parts;
};

TEST_F(Rights, FunctionTableHoldsOneRowPerMenuFunctionInMenuOrder) {
  RebuildFunctionTable(parts.menu);  // a second start replaces the rows
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_sygn")), 24);
  QStringList codes;
  for (int gnid = 1; gnid <= 24; ++gnid)
    codes << Value(QStringLiteral("select dm from qx_sygn where gnid=%1").arg(gnid)).AsString();
  // A code is the index of the top menu and that of the item within it, both from 0. Separators
  // get no row but still use up an index, so 0-4 and 3-6 are absent while gnid runs on without a
  // gap: gnid 5 is 0-5.
  EXPECT_EQ(codes.join(u' '), QStringLiteral("0-0 0-1 0-2 0-3 0-5 0-6 1-0 1-1 1-2 2-0 2-1 2-2 2-3 2-4 "
                                             "3-0 3-1 3-2 3-3 3-4 3-5 3-7 3-8 4-0 4-1"));
  EXPECT_EQ(Value(QStringLiteral("select gn from qx_sygn where gnid=4")).AsString(), QStringLiteral("供  应  商"));
  EXPECT_EQ(Value(QStringLiteral("select gn from qx_sygn where gnid=21")).AsString(), QStringLiteral("重新登录"));
}

TEST_F(Rights, SubItemsGiveThreePartCodes) {
  // This is 帮助 under the last top menu, a function of its own until it gets sub-items.
  TMenuItem* parent = parts.menu->Items()->Items(4)->Items(0);
  for (const char* caption : {"目录", "-", "索引"}) {
    auto* sub = new TMenuItem(parts.form);
    sub->SetCaption(QString::fromUtf8(caption));
    parent->Add(sub);
  }
  RebuildFunctionTable(parts.menu);
  // The parent's row 4-0 gives way to its two sub-items: 24 - 1 + 2 = 25. The separator between
  // them again takes an index, so the second is 4-0-2.
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_sygn")), 25);
  EXPECT_EQ(Value(QStringLiteral("select group_concat(dm,' ') from qx_sygn where dm like '4-%'")).AsString(),
            QStringLiteral("4-0-0 4-0-2 4-1"));
}

TEST_F(Rights, FailedRebuildLeavesTheTableAsItWas) {
  // Makes the table differ from the menu, since a rebuild of an equal table writes nothing and
  // could not fail. The old name also marks the contents that must survive.
  data->gdzccon->Execute(QStringLiteral("update qx_sygn set gn='旧名称' where gnid=3"));
  // Only the row with the highest gnid is refused, so a rebuild that kept its partial work would
  // leave the table changed.
  data->gdzccon->Execute(QStringLiteral(
      "create trigger refuse before insert on qx_sygn when new.gnid=24 begin select raise(abort,'no'); end"));
  EXPECT_THROW(RebuildFunctionTable(parts.menu), EDatabaseError);
  EXPECT_EQ(RowCount(QStringLiteral("select * from qx_sygn")), 24);
  EXPECT_EQ(Value(QStringLiteral("select gn from qx_sygn where gnid=3")).AsString(), QStringLiteral("旧名称"));
}

TEST_F(Rights, RebuildWritesOnlyATableThatDiffersFromTheMenu) {
  // The rows are sorted inside the subquery, so equal tables give equal texts and one comparison
  // covers every column.
  const QString contents = QStringLiteral("select group_concat(gnid||'|'||dm||'|'||gn, ' ') from "
                                          "(select * from qx_sygn order by gnid)");
  const QString expected = Value(contents).AsString();
  // Any deletion now raises an error, so a rebuild that cleared the table before filling it would
  // throw.
  data->gdzccon->Execute(QStringLiteral(
      "create trigger refuse before delete on qx_sygn begin select raise(abort,'written'); end"));
  EXPECT_NO_THROW(RebuildFunctionTable(parts.menu));  // unchanged: nothing to write
  data->gdzccon->Execute(QStringLiteral("drop trigger refuse"));
  // One kind of difference each: a name, a code, a missing row, a surplus row and a wrong number.
  // Each round starts from the table the round before has repaired.
  const char* changes[] = {"update qx_sygn set gn='旧名称' where gnid=3", "update qx_sygn set dm='9-9' where gnid=5",
                           "delete from qx_sygn where gnid=24", "insert into qx_sygn(gnid,dm,gn) values(25,'5-0','多余')",
                           "update qx_sygn set gnid=30 where gnid=1"};
  for (const char* change : changes) {
    data->gdzccon->Execute(QString::fromUtf8(change));
    RebuildFunctionTable(parts.menu);
    EXPECT_EQ(Value(contents).AsString(), expected) << change;
  }
}

TEST_F(Rights, RightsStringGrantsByPosition) {
  struct TCase {
    const char* rights;
    int position;
    bool granted;
  };
  // Only the character 1 at the position itself grants: x1 refuses position 0, ten ones refuse
  // position 10, which lies past the end, and a negative position is refused as well.
  const TCase cases[] = {{"1", 0, true},      {"0", 0, false},     {"x1", 0, false}, {"01", 1, true},
                         {"1111111111", 9, true}, {"1111111111", 10, false}, {"", 0, false}, {"1", -1, false}};
  for (const auto& c : cases)
    EXPECT_EQ(RightGranted(QString::fromLatin1(c.rights), c.position), c.granted) << c.rights << " " << c.position;
}

TEST_F(Rights, TenCharacterStringShowsTheFirstTenActionsOnly) {
  SetGroup(QStringLiteral("002"), QStringLiteral("1111111111"));
  auto* rkLink = new TLabel(parts.form);
  auto* reportLink = new TLabel(parts.form);
  TRightsTargets targets = Targets();
  // The links stand on either side of the tenth action: 入库登记 at 6 is granted and 单据未结 at 11 is
  // not.
  targets.homeLinks = {{rkLink, Action(6)}, {reportLink, Action(11)}};
  ApplyRights(targets, GroupRights(CurrentSession.zh));
  for (int p = 0; p < 24; ++p) EXPECT_EQ(Action(p)->Visible(), p < 10) << p;
  EXPECT_FALSE(parts.menu->Items()->Items(3)->Items(0)->Visible());  // 密码设置 follows its action
  EXPECT_TRUE(rkLink->Enabled());
  EXPECT_FALSE(reportLink->Enabled());
}

TEST_F(Rights, AdministratorsHaveEveryRightWhateverTheirStoredString) {
  data->gdzccon->Execute(QStringLiteral("update qx_zhms set gn='000' where zh='001'"));
  CurrentSession.zh = QStringLiteral("001");
  ApplyRights(Targets(), GroupRights(CurrentSession.zh));
  for (int p = 0; p < 24; ++p) EXPECT_TRUE(Action(p)->Visible()) << p;
}

TEST_F(Rights, UnknownGroupHidesEveryAction) {
  // Joined into the SQL text, this value would make the condition true for every row. Taken as a
  // plain group number it matches none, so no right is granted.
  CurrentSession.zh = QStringLiteral("x' or 'a'='a");
  ApplyRights(Targets(), GroupRights(CurrentSession.zh));
  for (int p = 0; p < 24; ++p) EXPECT_FALSE(Action(p)->Visible()) << p;
}

TEST_F(Rights, SideBarHasAHeaderPerTopMenuAndAButtonPerFunction) {
  CurrentSession.zh = QStringLiteral("001");
  ApplyRights(Targets(), GroupRights(CurrentSession.zh));
  ApplyRights(Targets(), GroupRights(CurrentSession.zh));  // applying again rebuilds rather than adds
  TnbSideBar* bar = parts.sideBar;
  ASSERT_EQ(bar->GetHeaderCount(), 5);
  // The counts add up to the 24 functions, as separators get no button: the first top menu has
  // seven entries and six buttons.
  const int buttons[] = {6, 3, 5, 8, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bar->GetHeader(i)->Caption(), parts.menu->Items()->Items(i)->Caption());
    EXPECT_EQ(bar->GetHeader(i)->ButtonCount(), buttons[i]) << i;
  }
  TnbButton* supplier = bar->GetHeader(0)->GetButton(3);
  EXPECT_EQ(supplier->Caption(), QStringLiteral("供  应  商"));
  EXPECT_EQ(supplier->Action(), Action(3));
  EXPECT_EQ(bar->ActiveHeader(), bar->GetHeader(0));
}

TEST_F(Rights, AMenuOrSideBarGroupWithNothingToRunIsHiddenUntilALoginGrantsOne) {
  QString rights(24, u'0');
  // No position from 9 to 13 is set, and those are the five functions of 报表统计, so the third group
  // is the one left empty.
  for (int p : {2, 6, 20, 21, 22}) rights[p] = u'1';  // 货品资料, 入库登记, 重新登录, 系统退出, 帮助
  SetGroup(QStringLiteral("005"), rights);
  // Gives one digit per top menu, a slash, and one digit per side bar header, so that menu and
  // side bar can be seen to agree.
  const auto shown = [this] {
    QString menus, headers;
    for (int i = 0; i < parts.menu->Items()->Count(); ++i)
      menus += parts.menu->Items()->Items(i)->Visible() ? u'1' : u'0';
    for (int i = 0; i < parts.sideBar->GetHeaderCount(); ++i)
      headers += parts.sideBar->GetHeader(i)->Visible() ? u'1' : u'0';
    return menus + u'/' + headers;
  };
  ApplyRights(Targets(), GroupRights(CurrentSession.zh));
  EXPECT_EQ(shown(), QStringLiteral("11011/11011")) << "报表统计 has none of the group's functions";
  EXPECT_EQ(parts.sideBar->ActiveHeader(), parts.sideBar->GetHeader(0));

  // Position 9 is the first function of the third top menu, so the groups shown before are all
  // hidden and the hidden one returns.
  ApplyRights(Targets(), QString(24, u'0').replace(9, 1, u'1'));  // a relogin with 入库报表 only
  EXPECT_EQ(shown(), QStringLiteral("00100/00100"));
  EXPECT_EQ(parts.sideBar->ActiveHeader(), nullptr) << "a hidden first group is not made active";
  EXPECT_TRUE(parts.sideBar->GetHeader(2)->Opened()) << "the one group shown is open";
  // The same menu and side bar are used a third time, so this shows that groups hidden by earlier
  // rights come back.
  ApplyRights(Targets(), GroupRights(AdministratorGroup()));
  EXPECT_EQ(shown(), QStringLiteral("11111/11111"));
}

TEST_F(Rights, NavigationButtonJoinsTheHeaderOfItsTrimmedCaption) {
  AddNavigationButton(parts.sideBar, parts.actions, QStringLiteral("报表"), QStringLiteral("甲"), 0);
  // Blanks are put around the caption of the header just made. The next button must still find it,
  // giving two headers at the end and not three.
  parts.sideBar->GetHeader(0)->SetCaption(QStringLiteral(" 报表 "));
  AddNavigationButton(parts.sideBar, parts.actions, QStringLiteral("报表"), QStringLiteral("乙"), 1);
  AddNavigationButton(parts.sideBar, parts.actions, QStringLiteral("其它"), QStringLiteral("丙"), 2);
  ASSERT_EQ(parts.sideBar->GetHeaderCount(), 2);
  EXPECT_EQ(parts.sideBar->GetHeader(0)->ButtonCount(), 2);
  EXPECT_EQ(parts.sideBar->GetHeader(1)->GetButton(0)->Caption(), QStringLiteral("丙"));
}

}  // namespace
