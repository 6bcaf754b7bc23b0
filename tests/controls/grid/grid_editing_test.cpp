// The family's data grid driven by keys and the mouse on a goods table in a
// SQLite file: editing a cell and posting, picture masks while typing, Tab
// across records, appending with Down, Ctrl+Delete and Escape answered
// through the dialog sink, clicks on cells and title buttons, and leaving
// the grid with a text its mask refuses.
#include "grid_fixture.h"

#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/grids/inplace_edit.h"
#include "tests/support/picture_output.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QPlainTextEdit>
#include <algorithm>

namespace {

constexpr int kHpggColumn = 3;  // grid column of hpgg (indicator, hpid, hplbmc, hpgg)

// Each test starts from a focused grid on the first record and the first data column. A fatal
// failure in SetUp makes the test framework skip the test body, so no key is sent to a grid
// without the focus.
class GridEditing : public GridFixture {
protected:
  void SetUp() override {
    MakeGrid();
    ASSERT_TRUE(FocusGrid());
  }
  // Moves the current cell to hpgg with the keys.
  void ToNameColumn() {
    // Works only from grid column 1, where a new grid starts: two steps lead from 1 to 3. The
    // ASSERT returns from this helper alone, so a test body would still go on after it fails.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    ASSERT_EQ(grid->Col(), kHpggColumn);
  }
  // One entry is the field name, the mask and two flags, parted by tabs. The list is local, so it
  // is gone once this helper returns.
  void UseNameMask(const QString& mask) {
    TStringList masks;
    masks.Add(QStringLiteral("hpgg\t") + mask + QStringLiteral("\tT\tT"));
    grid->SetPictureMasks(&masks);
  }
  // Counts with SQL on the table instead of asking query, so the number shows what was really
  // posted or deleted.
  int RecordsInFile() { return FileValue(QStringLiteral("select count(*) from hpzl")).toInt(); }
  // Returns an empty string both for an empty editor and for no editor at all. A test that expects
  // empty text has to check separately that the editor is open.
  QString EditorText() { return grid->InplaceEditor() ? grid->InplaceEditor()->Text() : QString(); }
};

TEST_F(GridEditing, TypedTextIsPostedVerbatimWhenMovingDown) {
  // The quotes, the semicolon, the double dash and the wildcards all mean something in SQL. The
  // update must carry them as plain data for the same text to come back from the file.
  const QString typed = QStringLiteral("墨'水\";--%_");
  ToNameColumn();
  Type(typed);
  EXPECT_EQ(query->State(), dsEdit);
  EXPECT_EQ(EditorText(), typed);
  // Leaving the record is what posts it: the state goes from dsEdit back to dsBrowse, and the
  // value is then read for hpid 1, the record just left.
  Key(Qt::Key_Down);
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_EQ(FileValue(QStringLiteral("select hpgg from hpzl where hpid = 1")), typed);
}

TEST_F(GridEditing, PictureMaskRefusesAKeyAndFillsLiterals) {
  UseNameMask(QStringLiteral("###-##"));
  std::vector<bool> checks;
  grid->OnCheckValue = [&](TObject*, bool passes) { checks.push_back(passes); };
  ToNameColumn();
  Type(QStringLiteral("1"));
  Type(QStringLiteral("a"));  // a letter where a digit belongs: dropped
  EXPECT_EQ(EditorText(), QStringLiteral("1"));
  // With "1" already there, 2 and 3 fill the first group, the mask adds the dash by itself, and 4
  // and 5 complete "123-45".
  Type(QStringLiteral("2345"));
  EXPECT_EQ(EditorText(), QStringLiteral("123-45"));
  ASSERT_FALSE(checks.empty());
  // The first report is for an unfinished text and the last for the complete one. The reports in
  // between are left open.
  EXPECT_FALSE(checks.front());
  EXPECT_TRUE(checks.back());
  Key(Qt::Key_Down);
  EXPECT_EQ(FileValue(QStringLiteral("select hpgg from hpzl where hpid = 1")), QStringLiteral("123-45"));
}

TEST_F(GridEditing, TabPastTheLastColumnGoesToTheNextRecord) {
  Key(Qt::Key_End);
  ASSERT_EQ(grid->Col(), grid->ColCount() - 1);
  Key(Qt::Key_Tab);
  EXPECT_EQ(query->RecNo(), 2);
  // The next record starts at column 1, because column 0 is the indicator. Shift+Tab from there
  // takes the same step backwards, to the last column of record 1.
  EXPECT_EQ(grid->Col(), 1);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(query->RecNo(), 1);
  EXPECT_EQ(grid->Col(), grid->ColCount() - 1);
}

TEST_F(GridEditing, DownAtTheEndAppendsAndDownAgainDropsTheUntouchedRecord) {
  query->Last();
  Key(Qt::Key_Down);
  EXPECT_EQ(query->State(), dsInsert);
  // Nothing was typed into the new record, so the second Down cancels it instead of posting an
  // empty one, and the file still holds 8 records.
  Key(Qt::Key_Down);
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_EQ(RecordsInFile(), 8);
  Key(Qt::Key_Down);
  ToNameColumn();
  Type(QStringLiteral("订书机"));
  // This time the new record has a value, so moving away posts it, although no hpid was typed.
  Key(Qt::Key_Up);
  EXPECT_EQ(RecordsInFile(), 9);
  EXPECT_EQ(FileValue(QStringLiteral("select count(*) from hpzl where hpgg = '订书机'")), QStringLiteral("1"));
}

TEST_F(GridEditing, CtrlDeleteAsksFirst) {
  TTestDialogSink sink;
  query->SetRecNo(3);
  // The answers are used up in order: the first Ctrl+Delete is cancelled and leaves 8 records, the
  // second is confirmed and leaves 7.
  sink.Answers = {mrCancel, mrOk};
  Key(Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("Delete record?"));
  EXPECT_EQ(RecordsInFile(), 8);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(RecordsInFile(), 7);
  EXPECT_EQ(FileValue(QStringLiteral("select count(*) from hpzl where hpid = 3")), QStringLiteral("0"));
  grid->SetReadOnly(true);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  // Still two calls: a read-only grid does not even ask. No answer is left in the sink for a third
  // question.
  EXPECT_EQ(sink.Calls.size(), 2u);
  EXPECT_EQ(RecordsInFile(), 7);
}

TEST_F(GridEditing, EscapeReloadsTheCellThenAsksBeforeDiscardingTheRecord) {
  TTestDialogSink sink;
  ToNameColumn();
  Type(QStringLiteral("改"));
  Key(Qt::Key_Tab);  // the text reaches the field; the record stays open
  EXPECT_EQ(query->State(), dsEdit);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  // Now three values exist: "物品1" in the file, "改" in the field and "再" in the editor alone. Each
  // level of Escape gives up one of them.
  Type(QStringLiteral("再"));
  Key(Qt::Key_Escape);  // the cell goes back to what the field holds
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(query->FieldByName(QStringLiteral("hpgg"))->AsString(), QStringLiteral("改"));
  // No keeps the record in dsEdit with its changes; Yes cancels the edit, and the field shows
  // "物品1" again.
  sink.Answers = {mrNo, mrYes};
  Key(Qt::Key_Escape);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("Discard changes to this record?"));
  EXPECT_EQ(query->State(), dsEdit);
  Key(Qt::Key_Escape);
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_EQ(query->FieldByName(QStringLiteral("hpgg"))->AsString(), QStringLiteral("物品1"));
}

TEST_F(GridEditing, ClickMovesTheDataSetAndTitleButtonsAnswerTheField) {
  // Grid row 0 is the title row, so with the window at the top row 4 is record 4. The later click
  // on row 0 therefore hits a title, which reports its field name.
  ClickCell(kHpggColumn, 4);
  EXPECT_EQ(query->RecNo(), 4);
  EXPECT_EQ(grid->Col(), kHpggColumn);
  QStringList clicked;
  grid->OnTitleButtonClick = [&](TObject*, const QString& name) { clicked << name; };
  grid->SetTitleButtons(true);
  ClickCell(kHpggColumn, 0);
  EXPECT_EQ(clicked, QStringList{QStringLiteral("hpgg")});
}

TEST_F(GridEditing, LeavingWithARefusedTextKeepsTheRecordAndTheFocus) {
  TTestDialogSink sink;
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetTop(260);
  UseNameMask(QStringLiteral("###"));
  ToNameColumn();
  // One digit is only the start of "###", so the text cannot be accepted when the focus leaves.
  Type(QStringLiteral("1"));
  other->SetFocus();
  // The focus comes back through the event loop, not within SetFocus, so the test has to wait.
  // Either the grid or its cell editor may end up with it.
  WaitFor([this] { return grid->Focused() || (grid->InplaceEditor() && grid->InplaceEditor()->Focused()); });
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_TRUE(sink.Calls[0].Text.startsWith(QStringLiteral("Invalid input value.  Use escape key to abandon changes")));
  EXPECT_EQ(query->State(), dsEdit);
  EXPECT_FALSE(other->Focused());
  EXPECT_EQ(FileValue(QStringLiteral("select hpgg from hpzl where hpid = 1")), QStringLiteral("物品1"));
}

TEST_F(GridEditing, CtrlAndShiftClicksSelectRecordsUntilTheDataSetReopens) {
  grid->SetOptions(grid->Options() | dgMultiSelect);
  grid->SetMultiSelectOptions(msoShiftSelect);
  // Visiting the bookmarks moves the data set and leaves it on the last one visited. The ids are
  // sorted so that the order of the selection does not matter.
  const auto selectedIds = [this] {
    QList<int> ids;
    for (const TBookmark& bookmark : grid->GridSelectedBookmarks()) {
      query->GotoBookmark(bookmark);
      ids << query->FieldByName(QStringLiteral("hpid"))->AsInteger();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  ClickCell(kHpggColumn, 2, Qt::ControlModifier);
  // Shift extends the selection from record 2 to record 5; the Ctrl click on 3 below then takes
  // that one record out again.
  ClickCell(kHpggColumn, 5, Qt::ShiftModifier);
  EXPECT_EQ(selectedIds(), (QList<int>{2, 3, 4, 5}));
  ClickCell(kHpggColumn, 3, Qt::ControlModifier);
  EXPECT_EQ(selectedIds(), (QList<int>{2, 4, 5}));
  grid->SelectAllRecords();
  EXPECT_EQ(grid->GridSelectedBookmarks().size(), 8u);
  query->Close();
  query->Open();
  EXPECT_TRUE(grid->GridSelectedBookmarks().empty());
}

TEST_F(GridEditing, DeleteOnACellClearsItThroughTheEditor) {
  ToNameColumn();
  Key(Qt::Key_Delete);
  // Needed beside the text check, since EditorText is also empty without an editor.
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(EditorText(), QString());
  EXPECT_EQ(query->State(), dsEdit);
  Key(Qt::Key_Down);
  // The cleared cell is stored as null, not as an empty string.
  EXPECT_EQ(FileValue(QStringLiteral("select count(*) from hpzl where hpid = 1 and hpgg is null")), QStringLiteral("1"));
}

TEST_F(GridEditing, AWrappingGridEditsInAWrappingEditorExceptOnLinks) {
  grid->SetOptions(grid->Options() | dgWordWrap);
  grid->SetRowHeightPercent(250);
  TStringList types;
  types.Add(QStringLiteral("hplbmc;URL-Link"));
  grid->SetControlType(&types);
  grid->LayoutChanged();
  ASSERT_TRUE(FocusGrid());
  Key(Qt::Key_Right);
  Key(Qt::Key_F2);
  ASSERT_TRUE(grid->InplaceEditor());
  // The link column keeps a single-line editor although the grid wraps; the next column, hpgg,
  // gets the wrapping one. That is why the editor's widget is asked for again after the move.
  EXPECT_FALSE(qobject_cast<QPlainTextEdit*>(grid->InplaceEditor()->Handle()));
  Key(Qt::Key_Escape);
  Key(Qt::Key_Right);
  const QString typed = QStringLiteral("长长的名称 很长的名称");
  Type(typed);
  auto* wrapping = qobject_cast<QPlainTextEdit*>(grid->InplaceEditor()->Handle());
  ASSERT_TRUE(wrapping);
  EXPECT_EQ(wrapping->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(EditorText(), typed);
  SavePictureToLookAt(Grab(), QStringLiteral("velmora-grid-wrapping-editor.png"));
  // The stored text below equals the typed one, which proves that Return added nothing to it.
  Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));  // no line break
  Key(Qt::Key_Down);
  EXPECT_EQ(FileValue(QStringLiteral("select hpgg from hpzl where hpid = 1")), typed);
}

TEST_F(GridEditing, PastedTextIsPostedLikeTypedText) {
  QGuiApplication::clipboard()->setText(QStringLiteral("回形针"));
  ToNameColumn();
  Key(Qt::Key_F2);
  // Selecting everything first makes the paste replace "物品1" instead of joining it.
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(EditorText(), QStringLiteral("回形针"));
  EXPECT_EQ(query->State(), dsEdit);
  Key(Qt::Key_Down);
  EXPECT_EQ(FileValue(QStringLiteral("select hpgg from hpzl where hpid = 1")), QStringLiteral("回形针"));
}

}  // namespace
