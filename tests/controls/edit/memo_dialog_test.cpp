// The memo dialog: editing the component's Lines or a memo column of the
// file, OK disabled until the text changes (F2 and Ctrl+Enter close with OK
// all the same), the changes warning when a modified text is cancelled, a
// view-only window, the requested size, a field name that names nothing,
// and a data set queried again while the window is open.
#include "controls/edit/memo_dialog.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/memo.h"
#include "staff_database_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

class MemoDialogTest : public StaffDatabaseFixture {
protected:
  MemoDialogTest() : dialog_(std::make_unique<TdcMemoDialog>(nullptr)) {
    dialog_->Lines()->SetText(QStringLiteral("line one\r\n"));
  }
  // Runs script on the open window, then answers what it left open.
  bool Execute(std::function<void(TdcMemoDlg*)> script) {
    sink.OnModal = [script](TCustomForm* form) { script(static_cast<TdcMemoDlg*>(form)); };
    return dialog_->Execute();
  }
  static void Type(TdcMemoDlg* window, const QString& text) {
    QWidget* memo = window->Memo->Handle();
    memo->setFocus();
    TypeText(memo, text);
  }

  std::unique_ptr<TdcMemoDialog> dialog_;
};

TEST_F(MemoDialogTest, OKCopiesTheEditedTextIntoLines) {
  bool okEnabledAtFirst = true, okEnabledAfterTyping = false;
  const bool ok = Execute([&](TdcMemoDlg* window) {
    okEnabledAtFirst = window->OKBtn->Enabled();
    EXPECT_EQ(window->Memo->Lines()->Text(), QStringLiteral("line one\r\n"));
    window->Memo->SelectAll();
    Type(window, QStringLiteral("new text"));
    okEnabledAfterTyping = window->OKBtn->Enabled();
    PressKey(window->Memo->Handle(), Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
  });
  EXPECT_TRUE(ok);
  EXPECT_FALSE(okEnabledAtFirst);
  EXPECT_TRUE(okEnabledAfterTyping);
  EXPECT_EQ(dialog_->Lines()->Text(), QStringLiteral("new text\r\n"));
}

TEST_F(MemoDialogTest, FTwoClosesWithOKWhileOKIsStillDisabled) {
  EXPECT_TRUE(Execute([](TdcMemoDlg* window) { PressKey(window->Memo->Handle(), Qt::Key_F2); }));
  EXPECT_EQ(dialog_->Lines()->Text(), QStringLiteral("line one\r\n"));
}

TEST_F(MemoDialogTest, CancellingAModifiedTextAsksAndNoKeepsTheWindowOpen) {
  sink.Answers = {mrNo, mrYes};
  int rounds = 0;
  const bool ok = Execute([&](TdcMemoDlg* window) {
    if (++rounds == 1) Type(window, QStringLiteral("x"));
    PressKey(window->Memo->Handle(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(rounds, 2);  // No kept it open, Yes let it close
  ASSERT_EQ(sink.Calls.size(), 2u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("Changes have been made!  Are you sure you wish to cancel?"));
  EXPECT_EQ(dialog_->Lines()->Text(), QStringLiteral("line one\r\n"));

  // An unmodified text closes without asking.
  sink.Calls.clear();
  EXPECT_FALSE(Execute([](TdcMemoDlg* window) { window->CancelBtn->Click(); }));
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(MemoDialogTest, ABoundDialogWritesTheFieldInEditModeWithoutPosting) {
  dialog_->SetDataSource(&source_);
  dialog_->SetDataField(QStringLiteral("bz"));
  EXPECT_TRUE(Execute([](TdcMemoDlg* window) {
    EXPECT_EQ(window->Memo->Text(), QStringLiteral("first line"));
    window->Memo->SelectAll();
    Type(window, QStringLiteral("new"));
    window->OKBtn->Click();
  }));
  EXPECT_EQ(query_.State(), dsEdit);
  EXPECT_EQ(Stored(QStringLiteral("bz")), QStringLiteral("first line"));
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("bz")), QStringLiteral("new"));
}

// A handler of the open window (a user button, OnCloseDialog) may query the
// data set again: OK writes the field the data set has then.
TEST_F(MemoDialogTest, OKWritesTheFieldOfADataSetQueriedAgainMeanwhile) {
  dialog_->SetDataSource(&source_);
  dialog_->SetDataField(QStringLiteral("bz"));
  dialog_->UserButton1Caption = QStringLiteral("重新查询");
  dialog_->OnUserButton1Click = [this](TdcMemoDlg*, TMemo*) {
    query_.Close();
    query_.SQL()->SetText(QStringLiteral("select bz, ygbm from ygda"));
    query_.Open();
  };
  EXPECT_TRUE(Execute([](TdcMemoDlg* window) {
    window->UserButton1->Click();
    window->Memo->SelectAll();
    Type(window, QStringLiteral("new"));
    window->OKBtn->Click();
  }));
  ASSERT_EQ(query_.State(), dsEdit);
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("bz")), QStringLiteral("new"));
}

TEST_F(MemoDialogTest, AViewOnlyWindowHasNoCancelAndWritesNothing) {
  dialog_->SetMemoAttributes(mViewOnly | mWordWrap);
  bool cancelShown = true, readOnly = false;
  EXPECT_TRUE(Execute([&](TdcMemoDlg* window) {
    cancelShown = window->CancelBtn->Visible();
    readOnly = window->Memo->ReadOnly();
    window->OKBtn->Click();
  }));
  EXPECT_FALSE(cancelShown);
  EXPECT_TRUE(readOnly);

  // A field that cannot be written opens the same way: nothing typed is lost on OK.
  dialog_->SetMemoAttributes(mWordWrap);
  dialog_->SetDataSource(&source_);
  dialog_->SetDataField(QStringLiteral("bz"));
  query_.FieldByName(QStringLiteral("bz"))->SetReadOnly(true);
  EXPECT_TRUE(Execute([&](TdcMemoDlg* window) {
    readOnly = window->Memo->ReadOnly();
    window->OKBtn->Click();
  }));
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(query_.State(), dsBrowse);
}

TEST_F(MemoDialogTest, LeftAndTopZeroKeepTheWindowCentredAtTheRequestedSize) {
  dialog_->DlgWidth = 600;
  TPosition position = poDefault;
  int width = 0;
  Execute([&](TdcMemoDlg* window) {
    position = window->Position();
    width = window->Width();
  });
  EXPECT_EQ(position, poScreenCenter);
  EXPECT_EQ(width, 600);
}

TEST_F(MemoDialogTest, AFieldNameThatNamesNothingRaisesBeforeTheWindowShows) {
  EXPECT_THROW(
      {
        dialog_->SetDataSource(&source_);
        dialog_->SetDataField(QStringLiteral("nothing"));
        Execute([](TdcMemoDlg*) {});
      },
      EDatabaseError);
  EXPECT_EQ(sink.ModalCount, 0);
}

}  // namespace
