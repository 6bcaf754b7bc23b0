// The data navigator: enabled buttons by the data set's state, the actions
// of clicked buttons, the delete question, visible buttons and hints.
#include "db_controls_fixture.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/db_controls/db_navigator.h"

#include <string>

namespace {

// Sends clicks to a navigator bound to the staff query and compares its buttons, the query's state
// and the table. Enabled sums up all the buttons as one string, and ClickOn goes through real
// mouse positions, so layout and action are tested together. The data set's state decides which
// buttons are on, and a click in turn changes that state, so the order of steps inside a test
// matters.
class DBNavigator : public DBControlsFixture {
protected:
  void SetUp() override {
    // The base has to run first, since Place needs the form it creates.
    DBControlsFixture::SetUp();
    navigator = Place<TDBNavigator>(10, 10, 240, 25);
    navigator->SetDataSource(&source);
  }
  // "1" per enabled button, "0" per disabled one, in button order.
  std::string Enabled() const {
    std::string states;
    for (int i = 0; i < kNavigateBtnCount; ++i)
      states += navigator->Buttons(static_cast<TNavigateBtn>(i))->Enabled() ? '1' : '0';
    return states;
  }
  void ClickOn(TNavigateBtn button) {
    const TSpeedButton* speed = navigator->Buttons(button);
    // The click goes to the navigator's own handle at the button's middle. Ten buttons share 240
    // pixels, 24 each, so the third, nbNext, is hit at 48 + 12 = 60.
    Click(navigator->Handle(), speed->Left() + speed->Width() / 2, speed->Height() / 2);
  }

  TDBNavigator* navigator = nullptr;
};

TEST_F(DBNavigator, ButtonsFollowTheDataSetsState) {
  //                              first prior next last insert delete edit post cancel refresh
  EXPECT_EQ(Enabled(), "0011111001");
  query->Next();
  EXPECT_EQ(Enabled(), "1111111001");
  query->Last();
  // On the last row next and last go off, while first and prior stay on.
  EXPECT_EQ(Enabled(), "1100111001");
  query->Edit();
  // During an edit the edit button goes off and post and cancel come on; the moving buttons still
  // follow the row.
  EXPECT_EQ(Enabled(), "1100110111");
  query->Cancel();
  navigator->SetEnabled(false);
  // A disabled navigator turns off every button whatever the data set allows, and so does a closed
  // data set below.
  EXPECT_EQ(Enabled(), "0000000000");
  navigator->SetEnabled(true);
  query->Close();
  EXPECT_EQ(Enabled(), "0000000000");
}

TEST_F(DBNavigator, ClickedButtonsMoveAndEdit) {
  std::vector<TNavigateBtn> clicked;
  // Records the clicks in order, to show that the event comes once for each button.
  navigator->OnNavClick = [&clicked](TObject*, TNavigateBtn button) { clicked.push_back(button); };
  ClickOn(nbNext);
  EXPECT_EQ(query->RecNo(), 2);
  ClickOn(nbLast);
  EXPECT_EQ(query->RecNo(), 3);
  ClickOn(nbEdit);
  EXPECT_EQ(query->State(), dsEdit);
  ClickOn(nbCancel);
  EXPECT_EQ(query->State(), dsBrowse);
  ClickOn(nbFirst);
  EXPECT_EQ(query->RecNo(), 1);
  EXPECT_EQ(clicked, (std::vector<TNavigateBtn>{nbNext, nbLast, nbEdit, nbCancel, nbFirst}));
}

TEST_F(DBNavigator, DeleteAsksFirst) {
  TTestDialogSink dialogs;
  // The answers are used in turn: the first click is cancelled and leaves three rows, the second
  // is confirmed and leaves two.
  dialogs.Answers = {mrCancel, mrOk};
  ClickOn(nbDelete);
  ASSERT_EQ(dialogs.Calls.size(), 1u);
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("Delete record?"));
  EXPECT_EQ(database.Value(QStringLiteral("select count(*) from zg")), QStringLiteral("3"));
  ClickOn(nbDelete);
  EXPECT_EQ(database.Value(QStringLiteral("select count(*) from zg")), QStringLiteral("2"));
  navigator->SetConfirmDelete(false);
  ClickOn(nbDelete);
  // Still two questions after the third click: without confirmation the row goes at once.
  EXPECT_EQ(dialogs.Calls.size(), 2u);
  EXPECT_EQ(database.Value(QStringLiteral("select count(*) from zg")), QStringLiteral("1"));
}

TEST_F(DBNavigator, VisibleButtonsShareTheWidth) {
  // Four visible buttons over 240 pixels give 60 each, so they start at 0, 60, 120 and 180.
  navigator->SetVisibleButtons(NavButtonBit(nbFirst) | NavButtonBit(nbPrior) | NavButtonBit(nbNext) |
                               NavButtonBit(nbLast));
  for (int i = 0; i < kNavigateBtnCount; ++i) {
    const TSpeedButton* button = navigator->Buttons(static_cast<TNavigateBtn>(i));
    EXPECT_EQ(button->Visible(), i <= nbLast) << i;
    if (i > nbLast) continue;
    EXPECT_EQ(button->Left(), i * 60);
    EXPECT_EQ(button->Width(), 60);
  }
}

TEST_F(DBNavigator, HintsAreStandardUnlessGiven) {
  EXPECT_EQ(navigator->Buttons(nbFirst)->Hint(), QStringLiteral("First record"));
  // Lines match buttons by position. The blank second line keeps the standard hint for prior, and
  // buttons past the end of the list, such as refresh, keep theirs too.
  navigator->Hints()->SetText(QString::fromUtf8("第一条\n\n下一条"));
  EXPECT_EQ(navigator->Buttons(nbFirst)->Hint(), QString::fromUtf8("第一条"));
  EXPECT_EQ(navigator->Buttons(nbPrior)->Hint(), QStringLiteral("Prior record"));
  EXPECT_EQ(navigator->Buttons(nbNext)->Hint(), QString::fromUtf8("下一条"));
  EXPECT_EQ(navigator->Buttons(nbRefresh)->Hint(), QStringLiteral("Refresh data"));
}

}  // namespace
