// The caption editor (Enter commits, Escape cancels, Shift+Enter does
// nothing) and the close button's box.
#include "side_bar_test_support.h"

#include "navbar/close_button.h"
#include "navbar/inplace_editor.h"

namespace {

// Opens edits on header and button captions and ends them through key messages, then compares the
// captions, the Editing state and a running count of OnChange calls. The fixture activates header
// 0 and lays the bar out before a test opens an edit. The close button test reads rectangles, so
// it calls Layout again after changing the button.
class SideBarCaptionEditor : public SideBarFixture {
protected:
  void SetUp() override {
    Fill({"a", "b"}, 2);
    bar->SetActiveHeader(H(0));
    Layout();
    editor = bar->InplaceEditor();
    editor->OnChange = [this](TObject*) { ++changes; };
  }

  void Key(Word key, TShiftState shift = TShiftState()) {
    editor->Edit()->Perform(WM_KEYDOWN, key, ShiftStateToKeyData(shift));
  }

  TnbInplaceEditor* editor = nullptr;
  int changes = 0;
};

TEST_F(SideBarCaptionEditor, EnterCommitsAndEscapeCancels) {
  ASSERT_TRUE(editor->EditHeader(H(1)));
  EXPECT_TRUE(editor->Editing());
  EXPECT_TRUE(editor->Edit()->Visible());
  EXPECT_EQ(editor->Edit()->Text(), "b");
  Key(VK_RETURN, TShiftState(ssShift));
  EXPECT_TRUE(editor->Editing()) << "Shift+Enter does not end the edit";
  editor->Edit()->SetText(QStringLiteral("库存"));
  Key(VK_RETURN);
  EXPECT_FALSE(editor->Editing());
  EXPECT_FALSE(editor->Edit()->Visible());
  EXPECT_EQ(H(1)->Caption(), "库存");
  EXPECT_EQ(changes, 1);

  // The count is still 1 from the commit above, so a cancel that notified would show as 2.
  ASSERT_TRUE(editor->EditButton(B(0, 0)));
  editor->Edit()->SetText(QStringLiteral("不要"));
  Key(VK_ESCAPE);
  EXPECT_FALSE(editor->Editing());
  EXPECT_EQ(B(0, 0)->Caption(), "a 1");
  EXPECT_EQ(changes, 1);

  editor->FinishEdit(false);
  EXPECT_EQ(changes, 1) << "finishing with no edit open does nothing";
}

TEST_F(SideBarCaptionEditor, ReadOnlyCaptionsAndFreedTargets) {
  H(1)->SetOptions(H(1)->Options() | hoReadOnlyCaption);
  EXPECT_FALSE(editor->EditHeader(H(1)));
  ASSERT_TRUE(editor->EditButton(B(0, 1)));
  H(0)->DeleteButtonAt(1);
  EXPECT_FALSE(editor->Editing()) << "the edit of a freed button ends";
}

class SideBarCloseButton : public SideBarFixture {};

TEST_F(SideBarCloseButton, TheBoxShowsOnlyWhenTheCaptionLeavesRoomForIt) {
  Fill({"a"}, 1);
  TnbCloseButton* close = bar->CloseButton();
  EXPECT_EQ(close->Caption(), "Favorites");
  close->SetVisible(true);
  Layout();
  // The strip is 158 x 22 inside the one-pixel bevel; the 18 x 18 box keeps 2 pixels from its
  // right, top and bottom edges.
  EXPECT_EQ(bar->CloseButtonRect(), Rect(1, 1, 159, 23));
  EXPECT_EQ(bar->CloseBoxRect(), Rect(139, 3, 157, 21));
  EXPECT_EQ(H(0)->HeaderRect().Top, 23) << "the headers start below it";
  // Forty wide characters overflow the 158-pixel strip, which leaves the box an empty rectangle.
  close->SetCaption(QString(40, QChar(0x6536)));
  Layout();
  EXPECT_TRUE(IsRectEmpty(bar->CloseBoxRect()));
}

}  // namespace
