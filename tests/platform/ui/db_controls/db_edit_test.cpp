// The data-aware edit, memo and text: following the record, typing that
// puts the data set in edit state, writing on exit and on post, Escape,
// the cases that refuse typing, and the disabled look.
#include "controls/controls_test_support.h"
#include "db_controls_fixture.h"

#include "platform/data/field.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/db_controls/db_combo_box.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/db_controls/db_memo.h"
#include "platform/ui/db_controls/db_text.h"

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <functional>
#include <utility>

namespace {

using DBEdit = DBControlsFixture;

// No events are pumped between a move and the checks, so the controls must follow the query at
// once.
TEST_F(DBEdit, EditMemoAndTextFollowTheCurrentRecord) {
  auto* edit = PlaceBound<TDBEdit>(QStringLiteral("zg_xm"), 10, 10);
  auto* text = PlaceBound<TDBText>(QStringLiteral("bm_no"), 10, 40);
  auto* memo = PlaceBound<TDBMemo>(QStringLiteral("resume"), 10, 70, 200, 60);
  EXPECT_EQ(edit->Text(), QStringLiteral("张三"));
  EXPECT_EQ(text->Caption(), QStringLiteral("01"));
  EXPECT_EQ(memo->Text(), QStringLiteral("第一行"));
  query->Next();
  EXPECT_EQ(edit->Text(), QStringLiteral("李四"));
  EXPECT_EQ(text->Caption(), QStringLiteral("0101"));
  query->Last();
  // The third row's resume is null, which shows as empty text.
  EXPECT_EQ(memo->Text(), QString());
  // Closing the query must empty the controls, or they would go on showing a row that is gone.
  query->Close();
  EXPECT_EQ(edit->Text(), QString());
  EXPECT_EQ(text->Caption(), QString());
}

TEST_F(DBEdit, DisabledEditMemoAndComboAreGreyed) {
  const std::vector<TWinControl*> fields = {PlaceBound<TDBEdit>(QStringLiteral("zg_xm"), 10, 10),
                                            PlaceBound<TDBMemo>(QStringLiteral("resume"), 10, 40, 200, 60),
                                            PlaceBound<TDBComboBox>(QStringLiteral("zg_xl"), 10, 110)};
  const QPalette palette = QApplication::palette();
  for (TWinControl* field : fields) {
    // The ink must be dark while the control is enabled; otherwise the grey checked below would
    // prove nothing.
    EXPECT_LT(FieldLook(field->Handle()).ink, 64) << field->ClassName().toStdString();
    field->SetEnabled(false);
    const TFieldLook look = FieldLook(field->Handle());
    EXPECT_EQ(look.background, palette.color(QPalette::Disabled, QPalette::Base)) << field->ClassName().toStdString();
    // A larger lightness is paler, so the ink may be at most 8 darker than the palette's disabled
    // text colour.
    EXPECT_GE(look.ink, palette.color(QPalette::Disabled, QPalette::Text).lightness() - 8)
        << field->ClassName().toStdString();
  }
}

TEST_F(DBEdit, TypingEditsTheRecordAndLeavingWritesTheField) {
  auto* edit = PlaceBound<TDBEdit>(QStringLiteral("zg_xm"), 10, 10);
  // Taking the focus selects the whole text, which is why 赵六 replaces 张三 and does not join it.
  ASSERT_TRUE(FocusOn(edit));
  TypeText(QStringLiteral("赵六"));
  // Typing alone opens the edit; the field is written only when the focus leaves.
  EXPECT_EQ(query->State(), dsEdit);
  EXPECT_EQ(Field(QStringLiteral("zg_xm"))->AsString(), QStringLiteral("张三"));  // not yet written
  ASSERT_TRUE(LeaveToOther());
  EXPECT_EQ(Field(QStringLiteral("zg_xm"))->AsString(), QStringLiteral("赵六"));
  query->Post();
  EXPECT_EQ(Stored(QStringLiteral("zg_xm"), 1), QStringLiteral("赵六"));
}

// Covers both ways into the field: the edit writes when the focus moves to the memo, while the
// memo still has the focus at Post and must be asked for its text then.
TEST_F(DBEdit, PostingWritesTheTextOfTheFocusedEditAndMemo) {
  auto* edit = PlaceBound<TDBEdit>(QStringLiteral("zg_xm"), 10, 10);
  auto* memo = PlaceBound<TDBMemo>(QStringLiteral("resume"), 10, 70, 200, 60);
  ASSERT_TRUE(FocusOn(edit));
  TypeText(QStringLiteral("甲"));
  ASSERT_TRUE(FocusOn(memo));
  // The caret goes to the very end first, so that Return opens a second line after 第一行.
  KeyClick(Qt::Key_End, Qt::ControlModifier);
  KeyClick(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  TypeText(QStringLiteral("第二行"));
  query->Post();
  EXPECT_EQ(Stored(QStringLiteral("zg_xm"), 1), QStringLiteral("甲"));
  // The line break is stored as CR LF, and the memo's own text uses the same form.
  EXPECT_EQ(Stored(QStringLiteral("resume"), 1), QStringLiteral("第一行\r\n第二行"));
  EXPECT_EQ(memo->Text(), QStringLiteral("第一行\r\n第二行"));
}

TEST_F(DBEdit, EscapeShowsTheStoredValueAgain) {
  auto* edit = PlaceBound<TDBEdit>(QStringLiteral("zg_xm"), 10, 10);
  auto* memo = PlaceBound<TDBMemo>(QStringLiteral("resume"), 10, 70, 200, 60);
  ASSERT_TRUE(FocusOn(edit));
  TypeText(QStringLiteral("错"));
  KeyClick(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_EQ(edit->Text(), QStringLiteral("张三"));
  // Escape also selects the text again: 2 is the full length of 张三.
  EXPECT_EQ(edit->SelLength(), 2);
  ASSERT_TRUE(FocusOn(memo));
  TypeText(QStringLiteral("错"));
  KeyClick(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_EQ(memo->Text(), QStringLiteral("第一行"));
  ASSERT_TRUE(LeaveToOther());
  // Checks the table as well as the controls: neither cancelled 错 may reach the stored row.
  query->Post();
  EXPECT_EQ(Stored(QStringLiteral("zg_xm"), 1), QStringLiteral("张三"));
  EXPECT_EQ(Stored(QStringLiteral("resume"), 1), QStringLiteral("第一行"));
}

// Each case leaves the record browsing and the text as it was.
TEST_F(DBEdit, TypingIsRefusedWhereTheFieldCannotChange) {
  // Each entry sets up one reason for refusal and leaves the other two out, so every reason is
  // shown to be enough alone.
  const std::pair<const char*, std::function<void(TDBEdit*)>> cases[] = {
      {"read-only field", [this](TDBEdit*) { Field(QStringLiteral("zg_xm"))->SetReadOnly(true); }},
      {"read-only edit", [](TDBEdit* edit) { edit->SetReadOnly(true); }},
      {"no AutoEdit", [this](TDBEdit*) { source.SetAutoEdit(false); }},
  };
  for (const auto& [name, prepare] : cases) {
    SCOPED_TRACE(name);
    // A new edit for each case keeps one case's read-only flag from reaching the next.
    auto* edit = PlaceBound<TDBEdit>(QStringLiteral("zg_xm"), 10, 10);
    prepare(edit);
    ASSERT_TRUE(FocusOn(edit));
    TypeText(QStringLiteral("x"));
    // Delete changes text without typing a character, so it has to be refused separately.
    KeyClick(Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), QStringLiteral("张三"));
    EXPECT_EQ(query->State(), dsBrowse);
    ASSERT_TRUE(LeaveToOther());
    delete edit;
    // The field and the source outlive the deleted edit, so their flags are put back by hand for
    // the next case.
    Field(QStringLiteral("zg_xm"))->SetReadOnly(false);
    source.SetAutoEdit(true);
  }
}

// The department chooser's way: the program sets the text of a read-only
// edit while the record is being edited, and posting stores it.
TEST_F(DBEdit, TextSetByTheProgramWhileEditingIsPosted) {
  auto* edit = PlaceBound<TDBEdit>(QStringLiteral("bm_no"), 10, 10);
  edit->SetReadOnly(true);
  edit->SetText(QStringLiteral("99"));  // browsing: only shown
  // Entering edit state shows the field's value again, so the 99 is dropped.
  query->Edit();
  EXPECT_EQ(edit->Text(), QStringLiteral("01"));
  // ReadOnly holds back the user's typing, not the program: text set during an edit counts as a
  // change and is written by Post.
  edit->SetText(QStringLiteral("0202"));
  query->Post();
  EXPECT_EQ(Stored(QStringLiteral("bm_no"), 1), QStringLiteral("0202"));
}

TEST_F(DBEdit, AValueTheFieldRefusesKeepsTheFocus) {
  // Takes the error message in place of a shown dialog and records the call for the count below.
  TTestDialogSink dialogs;
  auto* edit = PlaceBound<TDBEdit>(QStringLiteral("gl"), 10, 10);
  ASSERT_TRUE(FocusOn(edit));
  TypeText(QStringLiteral("abc"));
  // LeaveToOther would wait for the spare edit to get the focus, which must not happen here. The
  // focus is only asked for, and the events are pumped.
  other->SetFocus();
  Pump();
  EXPECT_TRUE(edit->Focused());
  // Exactly one message: handing the focus back must not check the value and complain a second
  // time.
  ASSERT_EQ(dialogs.Calls.size(), 1u);
  EXPECT_EQ(Field(QStringLiteral("gl"))->AsInteger(), 3);
}

}  // namespace
