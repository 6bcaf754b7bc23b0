/*
 * Checks a report designer on two levels: the workspace state and undo history driven directly
 * with mouse coordinates, and the complete designer window with its dialogs, clipboard, inspector
 * and files. The fixtures build on one another: WorkspaceTest lays out a report with one page, a
 * band and a memo, DesignerFormTest opens a window on that report, and the clipboard and tools
 * fixtures add helpers. The window finds its report through the global run state, so the base
 * SetUp has to run before the window is made. Modal dialogs are answered by a TTestDialogSink,
 * whose hook must be set before the action that opens the dialog. Several tests change
 * process-wide hooks, restrictions or the registered designer and put them back, because those
 * outlive a test.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/services/file_dialogs.h"
#include "report/designer/choosers.h"
#include "report/designer/designer_clipboard.h"
#include "report/designer/designer_component.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_page.h"
#include "report/designer/editor_settings.h"
#include "report/designer/expression_builder.h"
#include "report/designer/inspector.h"
#include "report/designer/undo_history.h"
#include "report/designer/workspace_state.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/objects/sub_report_view.h"
#include "report/windows/docking.h"
#include "report/windows/format_form.h"
#include "report/windows/preview_form.h"
#include "tests/report/designer_dialog_support.h"
#include "tests/support/file_probes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/key_input.h"
#include "tests/support/open_roads.h"
#include "tests/support/save_roads.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

// Made by the factory, so each object has its own ID.
template <class T>
T* AddFactoryObject(TbrPage* page, std::uint8_t typeCode, int left, int top, int width, int height) {
  // The cast is unchecked, so T has to fit the type code; TbrView itself will do where no special
  // member is needed. The object goes onto the page before it is named, and the page keeps it:
  // callers hold a borrowed pointer.
  T* object = static_cast<T*>(page->Add(CreateObjectOfType(typeCode, QString())));
  object->SetBounds(left, top, width, height);
  object->CreateUniqueName();
  return object;
}

// The layout that the numbers in the tests rest on: the band covers 0..700 by 100..220 and the
// memo lies inside it at 40..240 by 120..160. The band is added first, so it has index 0 and the
// memo index 1.
class WorkspaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The reset comes before the assignments to RunState() below, so it cannot undo them.
    ResetRunState();
    page_ = report_.Pages().GetPage(report_.Pages().Add());
    // Designer windows made later take no report argument; they work on the report named here.
    RunState().CurrentReport = &report_;
    RunState().CurrentPage = page_;
    band_ = AddFactoryObject<TbrBandView>(page_, brtype::Band, 0, 100, 700, 120);
    band_->SetBandType(btMasterData);
    memo_ = AddFactoryObject<TbrMemoView>(page_, brtype::Memo, 40, 120, 200, 40);
    state_.SetPage(page_);
    // Wires the workspace to the history: the hook runs before an edit changes the objects, so the
    // history records the old values. The steps are filed under page index 0, and undoing them
    // needs the same index.
    state_.BeforeEdit = [this](const std::vector<TbrView*>& objects) {
      history_.Record(TbrUndoKind::Edit, 0, objects, *page_);
    };
  }

  // One whole gesture with a single move between press and release. Alt is handed to the move, not
  // to the press. It drives state_, so it has no effect on a designer window's own workspace;
  // DesignerToolsTest has its own version for that.
  void Drag(int x0, int y0, int x1, int y1, bool alt = false) {
    state_.MouseDown(x0, y0, false, false);
    state_.MouseMove(x1, y1, alt);
    state_.MouseUp(x1, y1);
  }

  // Owns the pages and their objects. Being declared first it is destroyed last, after the
  // workspace and history that refer to its objects. The three pointers below are borrowed and
  // dangle once their page is cleared, deleted or reloaded.
  TbrReport report_;
  TbrPage* page_ = nullptr;
  TbrBandView* band_ = nullptr;
  TbrMemoView* memo_ = nullptr;
  TbrWorkspaceState state_;
  TbrUndoHistory history_;
};

TEST_F(WorkspaceTest, MovesBySnappedGridStepsAndAltInvertsSnapping) {
  // The offset is cut toward zero to whole steps of 8, so -17 becomes -16 and Left 40 goes to 24;
  // rounding downwards would give -24 and 16. The two axes are cut separately: in the second case
  // 9 gives 8 while 3 gives 0.
  struct Case { int dx, dy; bool alt; int left, top; } cases[] = {
      {5, 5, false, 40, 120},   // under a grid step: nothing moves
      {9, 3, false, 48, 120},   // truncated to whole steps
      {-17, 0, false, 24, 120},
      {5, 3, true, 45, 123},    // Alt: free movement
  };
  for (const Case& c : cases) {
    // Put back in each turn, because the expected values count from 40,120 and not from where the
    // last drag left the memo.
    memo_->SetBounds(40, 120, 200, 40);
    Drag(100, 140, 100 + c.dx, 140 + c.dy, c.alt);
    EXPECT_EQ(memo_->Left, c.left) << c.dx;
    EXPECT_EQ(memo_->Top, c.top) << c.dy;
    EXPECT_EQ(memo_->Width, 200);
  }
}

TEST_F(WorkspaceTest, ResizesByTheHandleAndFlipsPastTheOppositeEdge) {
  // The press points are handles of the memo at 40..240 by 120..160, with 140 as the middle of
  // both the width and the height. In the last case the right edge goes from 240 to 8 and passes
  // the left edge at 40, which then becomes the right one: Left is 8 and Width 40 - 8 = 32.
  struct Case { int x, y, dx, dy; int left, top, width, height; } cases[] = {
      {240, 160, 16, 8, 40, 120, 216, 48},   // bottom-right corner
      {40, 120, 8, 8, 48, 128, 192, 32},     // top-left corner
      {240, 140, 24, 0, 40, 120, 224, 40},   // right edge
      {140, 120, 0, -8, 40, 112, 200, 48},   // top edge
      {240, 140, -232, 0, 8, 120, 32, 40},   // right edge dragged past the left one
  };
  for (const Case& c : cases) {
    memo_->SetBounds(40, 120, 200, 40);
    // Selected before the press, as the drag has to start on a handle of the selection; an
    // unselected press inside the memo moves it instead.
    state_.Select(memo_);
    Drag(c.x, c.y, c.x + c.dx, c.y + c.dy);
    EXPECT_EQ((std::array{memo_->Left, memo_->Top, memo_->Width, memo_->Height}),
              (std::array{c.left, c.top, c.width, c.height}))
        << c.x << "," << c.y;
  }
  // Once flipped the drag goes on with the other edge.
  memo_->SetBounds(40, 120, 200, 40);
  // The gesture is sent in pieces here, since the mode can only be looked at while the button is
  // down.
  state_.Select(memo_);
  state_.MouseDown(240, 140, false, false);
  state_.MouseMove(8, 140, false);
  EXPECT_EQ(state_.ResizeMode(), 5);
  // The edge under the mouse is now the left one: it follows to 0 while the other stays at 40,
  // hence the width of 40.
  state_.MouseMove(0, 140, false);
  EXPECT_EQ(memo_->Left, 0);
  EXPECT_EQ(memo_->Width, 40);
}

TEST_F(WorkspaceTest, RestrictedObjectsNeitherMoveNorSize) {
  // Both drags cover 40 pixels, five whole grid steps, so it is the restrictions and not the
  // snapping that keep the memo in place. The first drag starts inside the memo and tests moving,
  // the second starts on its corner and tests sizing.
  memo_->Restrictions = rfDontMove | rfDontSize;
  Drag(100, 140, 140, 180);
  state_.Select(memo_);
  Drag(240, 160, 280, 200);
  EXPECT_EQ((std::array{memo_->Left, memo_->Top, memo_->Width, memo_->Height}), (std::array{40, 120, 200, 40}));
}

TEST_F(WorkspaceTest, BandDraggedAloneCarriesItsObjects) {
  // The press at x 600 hits the band to the right of the memo. 16 pixels are two grid steps, so
  // the band goes from 100 to 116 and the memo inside it from 120 to 136.
  Drag(600, 110, 600, 126);
  EXPECT_EQ(band_->Top, 116);
  EXPECT_EQ(memo_->Top, 136);
  state_.Select(band_);
  // The press is at y 120 because the band now begins at 116. The offset of 16 is a whole number
  // of steps, so Alt's free movement gives the same distance, and only the memo staying at 136
  // shows the difference.
  Drag(600, 120, 600, 136, true);  // Alt at the start: the band goes alone
  EXPECT_EQ(band_->Top, 132);
  EXPECT_EQ(memo_->Top, 136);
}

// memo_ (40..240) and a neighbour (240..340) share an edge; both selected.
class MultipleSelectionTest : public WorkspaceTest {
protected:
  // The base layout has to exist first, as the neighbour goes onto its page and its left edge is
  // placed on the memo's right edge at 240.
  void SetUp() override {
    WorkspaceTest::SetUp();
    neighbour_ = AddFactoryObject<TbrMemoView>(page_, brtype::Memo, 240, 120, 100, 40);
    // The flags are set on the objects directly, which leaves both selected without a click for
    // either.
    memo_->Selected = neighbour_->Selected = true;
  }
  std::array<int, 4> Bounds(const TbrView* o) const { return {o->Left, o->Top, o->Width, o->Height}; }
  TbrMemoView* neighbour_ = nullptr;
};

TEST_F(MultipleSelectionTest, TheRightBottomCornerScalesTheSelectionInProportion) {
  EXPECT_EQ(state_.HandleAt(340, 160), TbrHandle::Diagonal);
  // The selection spans 40..340, so widths scale by 380/300. The memo's right edge comes to 40 +
  // 253.3, rounded to 293, where the neighbour begins; the neighbour ends at 420 and is 127 wide.
  // Rounding edges rather than widths leaves no gap between the two.
  Drag(340, 160, 420, 200);  // 300 x 40 becomes 380 x 80
  EXPECT_EQ(Bounds(memo_), (std::array{40, 120, 253, 80}));
  EXPECT_EQ(Bounds(neighbour_), (std::array{293, 120, 127, 80})) << "right edges stay on their rounded places";
  // Two objects changed in one gesture, yet the history holds one step, so a single undo takes
  // back the whole scaling.
  EXPECT_EQ(history_.UndoCount(), 1);
  EXPECT_EQ(state_.Selection().size(), 2u);
}

TEST_F(MultipleSelectionTest, TheSharedEdgeMovesBetweenTheTwoUnlessAWidthWouldVanish) {
  // The edge is at 240 and the press one pixel beside it still finds it. The y of 140 keeps clear
  // of the corners.
  EXPECT_EQ(state_.HandleAt(239, 140), TbrHandle::SharedEdge);
  state_.MouseDown(239, 140, false, false);
  state_.MouseMove(255, 150, false);
  ASSERT_TRUE(state_.SplittingEdge());
  // The mouse is at 255 and the line stands at 256, on the grid. The vertical part of the movement
  // plays no role, as the unchanged tops and heights show after the release.
  EXPECT_EQ(state_.SplitLine().Left, 256);
  EXPECT_EQ(memo_->Width, 200) << "nothing changes before the release";
  state_.MouseUp(255, 150);
  EXPECT_EQ(Bounds(memo_), (std::array{40, 120, 216, 40}));
  // What the memo gains the neighbour loses: its left edge moves from 240 to 256 and its width
  // falls from 100 to 84, so its right edge stays at 340.
  EXPECT_EQ(Bounds(neighbour_), (std::array{256, 120, 84, 40}));
  // At 352 the neighbour would be 340 - 352 = -12 wide. The split is dropped entirely instead of
  // being cut down to the widest one possible.
  Drag(256, 140, 352, 140);  // past the neighbour's right edge
  EXPECT_EQ(Bounds(neighbour_), (std::array{256, 120, 84, 40}));
}

TEST_F(WorkspaceTest, TheLineToolStartsOnANearCornerElseOnTheNearestGridPoint) {
  // Away from a corner the start is rounded to the nearest step: 297 / 8 = 37.1 gives 37 and 296,
  // and 291 / 8 = 36.4 gives 36 and 288. Moving objects cuts the offset instead, so the two must
  // not share their rounding.
  struct Case { int x, y, startX, startY; } cases[] = {
      {243, 158, 240, 160},  // memo_'s bottom-right corner lies within a grid step
      {300, 300, 304, 304},  // 37.5 steps: halves go to the even step
      {297, 291, 296, 288},
  };
  for (const Case& c : cases) {
    state_.Tool = LineTool;
    state_.MouseDown(c.x, c.y, false, false);
    EXPECT_EQ(state_.RubberRect().Left, c.startX) << c.x;
    EXPECT_EQ(state_.RubberRect().Top, c.startY) << c.y;
    // The start point can be read as soon as the button is down. Cancelling ends the gesture
    // without inserting a line, so the next case starts from a fresh press.
    state_.CancelGesture();
  }
}

TEST_F(WorkspaceTest, ALostReleaseEndsTheDragAndTheInsertionPreviewFollowsTheMouse) {
  state_.MouseDown(100, 140, false, false);
  state_.MouseMove(116, 140, false);
  // Cancelling keeps the movement made so far: the memo stays at 40 + 16 = 56 and is not put back.
  // What must end is the pressed state, or the next move would drag the memo along without a
  // button.
  state_.CancelGesture();
  EXPECT_FALSE(state_.Pressed());
  state_.MouseMove(300, 300, false);
  EXPECT_EQ(memo_->Left, 56) << "no move without the button";

  state_.Tool = brtype::Memo;
  state_.Hover(101, 203);
  ASSERT_TRUE(state_.InsertPreviewShown());
  // The corner is cut down to the grid, 101 to 96 and 203 to 200, where the nearest step for 101
  // would be 104. The rectangle is 96 by 18, the size a clicked memo is inserted with.
  EXPECT_EQ(state_.InsertPreview(), (TRect{96, 200, 192, 218}));
  state_.Leave();
  EXPECT_FALSE(state_.InsertPreviewShown());
  state_.DropPreview(101, 203);
  // The same mouse position and the same 96 by 18, but with the corner 4 pixels further left and
  // up than for the hovering tool.
  EXPECT_EQ(state_.InsertPreview(), (TRect{92, 196, 188, 214})) << "a dragged field's rectangle";
}

TEST_F(WorkspaceTest, RubberBandTakesBandsOnlyWhenNothingElseIsCaught) {
  // The press at x 720 lies to the right of the band, which ends at 700, so it starts a rubber
  // band and no move. The rectangle is drawn from right to left, and touching is enough: 230
  // reaches just 10 pixels into the memo.
  Drag(720, 130, 230, 150);  // touches the band and the memo
  EXPECT_EQ(state_.Selection(), std::vector<TbrView*>{memo_});
  // This one covers 690..720 by 90..105 and meets only the band's top right corner, so the band is
  // taken.
  Drag(720, 90, 690, 105);
  EXPECT_EQ(state_.Selection(), std::vector<TbrView*>{band_});
  // The third argument of MouseDown is Shift. The band is still selected from the drag before, and
  // the click adds the memo to it.
  state_.MouseDown(100, 140, true, false);  // Shift toggles
  state_.MouseUp(100, 140);
  EXPECT_EQ(state_.Selection().size(), 2u);
}

TEST_F(WorkspaceTest, UndoAndRedoReplayOnlyOnTheirPage) {
  Drag(100, 140, 116, 156);
  ASSERT_EQ(memo_->Left, 56);
  // The refusal must leave the step where it is, as the next line undoes it with the right page
  // index.
  EXPECT_FALSE(history_.Undo(1, *page_)) << "a step waits for its own page";
  ASSERT_TRUE(history_.Undo(0, *page_));
  EXPECT_EQ((std::array{memo_->Left, memo_->Top}), (std::array{40, 120}));
  ASSERT_TRUE(history_.Redo(0, *page_));
  EXPECT_EQ((std::array{memo_->Left, memo_->Top}), (std::array{56, 136}));
  // Redo hands the step back to the undo side, so after undo and redo the history is where it was
  // after the drag.
  EXPECT_EQ(history_.RedoCount(), 0);
  EXPECT_EQ(history_.UndoCount(), 1);
}

TEST_F(WorkspaceTest, UndoSkipsObjectsGoneSinceTheStep) {
  Drag(100, 140, 116, 156);
  // Clears the objects without telling the history, so the recorded step names objects that no
  // longer exist. memo_ and band_ dangle from here on.
  page_->Clear();  // what a page type change does
  // The step is used up and counts as undone although nothing could be restored. An edit step must
  // not bring objects back; that is what a delete step does.
  EXPECT_TRUE(history_.Undo(0, *page_));
  EXPECT_EQ(page_->Count(), 0);
}

TEST_F(WorkspaceTest, DeleteUndoRestoresAtItsIndexAndTheRingIsBounded) {
  const QString bandName = band_->Name;
  // Recorded before the deletion, because the step needs the object's contents and its index while
  // it is still on the page.
  history_.Record(TbrUndoKind::Delete, 0, {band_}, *page_);
  page_->Delete(0);
  ASSERT_TRUE(history_.Undo(0, *page_));
  ASSERT_EQ(page_->Count(), 2);
  // The band returns to index 0 instead of the end of the list. It is checked through the page,
  // not through band_, which was deleted.
  EXPECT_EQ(page_->Object(0)->Name, bandName);
  EXPECT_EQ(page_->Object(0)->TypeCode, brtype::Band);
  EXPECT_EQ(page_->Object(0)->Top, 100);
  // Records five steps more than the ring holds. The count stops at Capacity, and the steps that
  // no longer fit are gone.
  for (int i = 0; i < TbrUndoHistory::Capacity + 5; ++i) history_.Record(TbrUndoKind::Edit, 0, {memo_}, *page_);
  EXPECT_EQ(history_.UndoCount(), TbrUndoHistory::Capacity);
}

// Answers the file dialogs with the names in order; an empty name cancels.
void AnswerFileDialogs(TTestDialogSink& sink, std::vector<QString> names) {
  // The lambda keeps its own copy of the names and its position in them, so one call of this
  // function can answer several dialogs in turn. When the names run out it cancels. A modal form
  // that is no file dialog fails the test.
  sink.OnModal = [names = std::move(names), next = std::size_t(0)](TCustomForm* form) mutable {
    auto* dialog = dynamic_cast<TFileDialogForm*>(form);
    ASSERT_NE(dialog, nullptr);
    const QString name = next < names.size() ? names[next++] : QString();
    if (name.isEmpty()) return dialog->Cancel();
    dialog->FileDialog()->selectFile(name);
    dialog->Accept();
  };
}

// Puts a designer window on the report of WorkspaceTest. The window has its own workspace and
// history, so tests reach them through form_; the inherited state_ and history_ see nothing of
// what is done in it.
class DesignerFormTest : public WorkspaceTest {
protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    memo_->Memo->SetText(QStringLiteral("入库单"));
    // The argument 1 makes a designer for a report template; 0, used in some tests below, makes an
    // editor for a prepared page.
    form_ = std::make_unique<TbrDesignerForm>(1);
    // Starts from the window's current settings and changes just the grid, so the others keep
    // their values.
    TbrDesignerSettings settings = form_->Settings();
    settings.GridSize = 8;  // the steps the tests count in
    form_->ApplySettings(settings);
  }
  // Calls the window's key handler directly, without a Qt event and without focus. PressKey in
  // other tests takes the road through Qt. The handler takes the key by reference, so it gets a
  // local variable.
  void Press(Word key, TShiftState shift = {}) {
    Word k = key;
    form_->OnKeyDown(form_.get(), k, shift);
  }
  // The saved form of the whole report, used as a fingerprint: comparing it before and after an
  // action shows a change anywhere in the report, not just in the properties a test thinks of.
  QByteArray Stream() {
    TMemoryStream stream;
    report_.SaveToStream(stream);
    return stream.Bytes();
  }
  // Declared before form_, so it is in place before a window is made and goes only after the
  // window has been destroyed.
  ConfigDirScope config_;
  std::unique_ptr<TbrDesignerForm> form_;
};

TEST_F(DesignerFormTest, KeysMoveSizeDeleteAndUndo) {
  form_->SelectObject(memo_->Name);
  // Ctrl with an arrow moves by one pixel, past the grid, and Shift with an arrow sizes by one
  // pixel. Each press is an undo step of its own, so both need undoing.
  Press(VK_RIGHT, ssCtrl);
  Press(VK_DOWN, ssShift);
  EXPECT_EQ((std::array{memo_->Left, memo_->Height}), (std::array{41, 41}));
  EXPECT_TRUE(form_->GetModified());
  Press('Z', ssCtrl);
  Press('Z', ssCtrl);
  EXPECT_EQ((std::array{memo_->Left, memo_->Height}), (std::array{40, 40}));
  form_->SelectObject(memo_->Name);
  Press(VK_DELETE);
  EXPECT_EQ(page_->Count(), 1);
  Press('Z', ssCtrl);
  // The undo after the deletion puts a new memo on the page, so the count is checked and memo_ is
  // no longer used.
  EXPECT_EQ(page_->Count(), 2);
}

TEST_F(DesignerFormTest, SelectObjectSwitchesPagesAndRejectsOtherTexts) {
  // With two pages the valid texts are Page1 and Page2, counted from 1, while CurPageIndex counts
  // from 0.
  report_.Pages().Add();
  form_->SelectObject(QStringLiteral("Page2"));
  EXPECT_EQ(form_->CurPageIndex(), 1);
  // One text for each way to go wrong: no number, a number below the range, one above it, and
  // nothing after the word. All must throw before the page is switched, as the index checked
  // afterwards is still 1.
  for (const char* bad : {"PageX", "Page0", "Page3", "Page"})
    EXPECT_THROW(form_->SelectObject(QString::fromLatin1(bad)), EConvertError) << bad;
  EXPECT_EQ(form_->CurPageIndex(), 1);
  form_->SelectObject(QStringLiteral("Page1"));
  // The new name begins with Page but has no number after it. It would be refused like PageX if
  // the text were read as a page before the objects are searched.
  band_->WriteProperty(QStringLiteral("Name"), Variant(QStringLiteral("PageHeader1")));
  form_->SelectObject(QStringLiteral("PageHeader1"));
  EXPECT_EQ(form_->Workspace().Selection(), std::vector<TbrView*>{band_}) << "an object's name comes first";
}

TEST_F(DesignerFormTest, SavesAndReopensTheSameReport) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stock.brf"));
  form_->SetModified(true);
  // Taken before saving. Saving sets the file name and clears the modified mark, and the
  // comparison after reopening shows that neither is part of the stream.
  const QByteArray before = Stream();
  ASSERT_TRUE(form_->SaveReport(path));
  EXPECT_FALSE(form_->GetModified());
  EXPECT_EQ(report_.FileName, path);
  // Emptied so that only the file can bring the objects back. page_, band_ and memo_ dangle
  // afterwards, which is why the end of the test asks form_->CurPage().
  report_.Pages().Clear();
  TTestDialogSink sink;
  AnswerFileDialogs(sink, {path});
  ASSERT_TRUE(form_->FileOpen());
  EXPECT_EQ(Stream(), before);
  EXPECT_EQ(form_->CurPage()->Count(), 2);
}

TEST_F(DesignerFormTest, TheCaptionNamesTheReportsFileAndOnePreparedPageNone) {
  EXPECT_EQ(form_->Caption(), QStringLiteral("设计器 - Untitled"));
  QTemporaryDir dir;
  ASSERT_TRUE(form_->SaveReport(dir.filePath(QStringLiteral("stock.brf"))));
  EXPECT_EQ(form_->Caption(), QStringLiteral("设计器 - stock.brf"));
  // The report has the file name stock.brf by now, but an editor for a prepared page does not show
  // it.
  const TbrDesignerForm preparedPage(0);
  EXPECT_EQ(preparedPage.Caption(), QStringLiteral("设计器 - Untitled"));
  form_->NewReport();
  EXPECT_EQ(form_->Caption(), QStringLiteral("设计器 - Untitled"));
}

// The message names the file and why it was not written: a folder that is
// not there, or a file where the folder should be.
TEST_F(DesignerFormTest, AFailedSaveIsReportedAndNothingIsMarkedSaved) {
  QTemporaryDir dir;
  // An ordinary file under a name that the second case uses as a folder.
  QFile notAFolder(dir.filePath(QStringLiteral("rep")));
  ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
  notAFolder.close();
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("/nonexistent-folder"), QStringLiteral("文件夹“/nonexistent-folder”不存在")},
      {notAFolder.fileName(), QStringLiteral("“%1”是文件，不是文件夹").arg(notAFolder.fileName())},
  };
  for (const auto& [folder, cause] : cases) {
    const QString path = folder + QStringLiteral("/stock.brf");
    // A new sink for each case, so the count of one box belongs to this save alone.
    TTestDialogSink sink;
    // Set before each attempt, so the check below can tell whether a failed save wrongly clears
    // it.
    form_->SetModified(true);
    EXPECT_FALSE(form_->SaveReport(path));
    EXPECT_TRUE(form_->GetModified());
    EXPECT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.LastText(), QStringLiteral("不能保存文件\n文件“%1”无法写入：").arg(path) + cause);
    EXPECT_NE(report_.FileName, path);
  }
}

TEST_F(DesignerFormTest, SaveOfAnUntitledReportAsksForTheNameAndTakesTheReportType) {
  QTemporaryDir dir;
  TTestDialogSink sink;
  form_->SetModified(true);
  AnswerFileDialogs(sink, {QString()});
  EXPECT_FALSE(form_->FileSave()) << "a cancelled name saves nothing";
  EXPECT_TRUE(form_->GetModified());
  // The extension is replaced, not appended: stock.txt is written as stock.brf, and the document
  // takes that name.
  AnswerFileDialogs(sink, {dir.filePath(QStringLiteral("stock.txt"))});
  Press('S', ssCtrl);
  EXPECT_FALSE(form_->GetModified());
  EXPECT_EQ(form_->CurDocName(), dir.filePath(QStringLiteral("stock.brf")));
  EXPECT_TRUE(QFileInfo::exists(form_->CurDocName()));
}

TEST_F(DesignerFormTest, ClosingAModifiedReportAsksToSave) {
  QTemporaryDir dir;
  TTestDialogSink sink;
  // Cancel keeps the window open. Yes closes it only if the save really happens, so a cancelled
  // name dialog also cancels the closing. No closes without saving.
  struct Case { TModalResult answer; QString name; bool closes; } cases[] = {
      {mrCancel, QString(), false},
      {mrYes, QString(), false},  // the Save as dialog cancelled
      {mrYes, dir.filePath(QStringLiteral("kept.brf")), true},
      {mrNo, QString(), true},
  };
  for (const Case& c : cases) {
    form_->SetModified(true);
    // Back to the untitled name, because the third case gives the report a file; a Yes after that
    // would save there without asking for a name.
    report_.FileName = LoadLocalizedString(brstr::Untitled);
    sink.Answers = {c.answer};
    AnswerFileDialogs(sink, {c.name});
    EXPECT_EQ(form_->CloseQuery(), c.closes) << c.answer;
    // The mark is cleared just by the case that saves, Yes with a name. After No the window may
    // close, but the report still counts as modified.
    EXPECT_EQ(form_->GetModified(), c.answer != mrYes || !c.closes) << c.answer;
  }
  EXPECT_EQ(sink.Calls.front().Text, QStringLiteral("保存变动 到 Untitled?"));
  form_->SetModified(false);
  EXPECT_TRUE(form_->CloseQuery());
}

TEST_F(DesignerFormTest, DeletingAPageRemovesItsSubReportsAndRenumbersTheOthers) {
  // The tabs' menu: add page, add dialog form, delete page.
  TPopupMenu* tabMenu = ControlOfWidget(form_->Handle()->findChild<QTabBar*>())->PopupMenu();
  ASSERT_NE(tabMenu, nullptr);
  ASSERT_EQ(tabMenu->Items()->Count(), 3);
  // Three new pages beside the first give the indexes 0..3.
  for (int i = 0; i < 3; ++i) tabMenu->Items()->Items(0)->Click();  // pages 0..3
  EXPECT_TRUE(form_->GetModified());
  // SubPage is a page index, so deleting a page affects it in two ways: a sub-report of the
  // deleted page has to go, and one of a later page has to count one less.
  auto* toPage2 = AddFactoryObject<TbrSubReportView>(page_, brtype::SubReport, 0, 300, 100, 40);
  auto* toPage3 = AddFactoryObject<TbrSubReportView>(page_, brtype::SubReport, 0, 400, 100, 40);
  toPage2->SubPage = 2;
  toPage3->SubPage = 3;
  const QString toPage3Name = toPage3->Name;
  form_->SelectObject(QStringLiteral("Page3"));
  QTabBar* tabs = form_->Handle()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("页2"));
  // A page that a sub-report prints shows the sub-report's name on its tab; other pages show their
  // number, counted from 1.
  EXPECT_EQ(tabs->tabText(3), toPage3Name);
  EXPECT_EQ(tabs->currentIndex(), 2);

  TTestDialogSink sink;
  // The first click on delete is answered with No and must change nothing, the second with Yes.
  sink.Answers = {mrNo, mrYes};
  tabMenu->Items()->Items(2)->Click();
  EXPECT_EQ(report_.Pages().Count(), 4);
  tabMenu->Items()->Items(2)->Click();
  ASSERT_EQ(report_.Pages().Count(), 3);
  EXPECT_EQ(sink.Calls.back().Text, QStringLiteral("删除该页吗?"));
  EXPECT_EQ(page_->FindObject(toPage3Name), toPage3);
  // Page index 2 was deleted, so the page that had index 3 now has 2. toPage2 went with its page
  // and may not be used any more.
  EXPECT_EQ(toPage3->SubPage, 2);
  EXPECT_EQ(page_->Count(), 3) << "the sub-report of the deleted page went with it";
  EXPECT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(2), toPage3Name);

  tabs->setCurrentIndex(1);
  EXPECT_EQ(form_->CurPageIndex(), 1);
  EXPECT_EQ(form_->CurPage(), report_.Pages().GetPage(1));
}

// Follows Qt's rules for mouse events: a move names no button but reports the left one as held,
// and a release names the left button but no longer reports it as held. The event is delivered
// before sendEvent returns, so it can live on the stack.
void SendPageMouse(QWidget* widget, QEvent::Type type, const QPoint& at) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST_F(DesignerFormTest, TheMouseAndKeysReachTheWorkspaceAndThePageIsDrawn) {
  form_->Show();
  QWidget* view = form_->PageView()->Handle();
  SendPageMouse(view, QEvent::MouseButtonPress, QPoint(100, 140));
  SendPageMouse(view, QEvent::MouseMove, QPoint(125, 140));
  SendPageMouse(view, QEvent::MouseButtonRelease, QPoint(125, 140));
  // 25 pixels are cut to three steps of 8, so Left goes from 40 to 64. This is the same rule as in
  // the workspace tests, now reached through real Qt events.
  EXPECT_EQ(memo_->Left, 64);
  PressKey(view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo_->Left, 40);
  // The memo has to be selected for its handles to be drawn; the pixel test below looks for one of
  // them.
  form_->SelectObject(memo_->Name);

  const QImage image = view->grab().toImage();
  // The pictures are left in the temporary folder for looking at. No check reads them, and a
  // failed save does not fail the test.
  image.save(QDir::temp().filePath(QStringLiteral("designer-page.png")));
  form_->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("designer-window.png")));
  EXPECT_EQ(image.width(), page_->PageWidthPixels());
  EXPECT_EQ(qGray(image.pixel(40, 120)), 0) << "the top-left handle";
  const auto* scroller = form_->Handle()->findChild<QScrollArea*>();
  ASSERT_NE(scroller, nullptr);
  EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0) << "the whole page can be reached";
}

TEST_F(DesignerFormTest, OnceRegisteredTheEngineOpensIt) {
  RegisterDesignerForm();
  TTestDialogSink sink;
  // Runs in place of the modal loop. It has to set a result, which OpenDesigner then returns.
  // While the window is open it must also be the current designer.
  sink.OnModal = [this](TCustomForm* form) {
    EXPECT_NE(dynamic_cast<TbrDesignerForm*>(form), nullptr);
    EXPECT_EQ(CurrentDesigner(), form);
    form->SetModalResult(mrOk);
  };
  EXPECT_EQ(OpenDesigner(report_), mrOk);
  EXPECT_EQ(sink.ModalCount, 1);
  // The registration is global and would stay for later tests, so it is removed here.
  DesignerClass() = {};
}

// Adds helpers for bands, since pasting treats bands by their type.
class DesignerClipboardTest : public DesignerFormTest {
protected:
  // Puts the band on the page directly, past the rules that pasting applies to types a page may
  // hold once.
  TbrBandView* AddBand(int type, int top) {
    auto* band = AddFactoryObject<TbrBandView>(page_, brtype::Band, 0, top, 700, 40);
    band->SetBandType(type);
    return band;
  }
  int CountBands(int type) const {
    int count = 0;
    for (int i = 0; i < page_->Count(); ++i) {
      const auto* band = dynamic_cast<const TbrBandView*>(page_->Object(i));
      // An object that is no band gives a null pointer and adds 0; otherwise the comparison adds 1
      // or 0.
      count += band && band->GetBandType() == type;
    }
    return count;
  }
};

TEST_F(DesignerClipboardTest, CopiedObjectsPasteIntoAnotherDesignersReport) {
  form_->SelectObject(memo_->Name);
  Press('C', ssCtrl);
  // The window that copied is gone before the paste, so the clipboard may not refer to it or its
  // objects.
  form_.reset();

  TbrReport other;
  TbrPage* otherPage = other.Pages().GetPage(other.Pages().Add());
  // Has to be set before the second window is made, as that window then works on this report.
  RunState().CurrentReport = &other;
  auto* taken = AddFactoryObject<TbrMemoView>(otherPage, brtype::Memo, 0, 0, 10, 10);
  taken->WriteProperty(QStringLiteral("Name"), Variant(memo_->Name));  // the name is taken there
  TbrDesignerForm second(1);
  Word key = VK_INSERT;
  second.OnKeyDown(&second, key, ssShift);
  ASSERT_EQ(otherPage->Count(), 2);
  const TbrView* pasted = otherPage->Object(1);
  EXPECT_EQ(pasted->Memo->Get(0), QStringLiteral("入库单"));
  EXPECT_NE(pasted->Name, memo_->Name);
  // The memo stood at 40,120 in the first report. The corner of what is pasted goes to the visible
  // corner of the page, here 0,0, and the size is kept.
  EXPECT_EQ((std::array{pasted->Left, pasted->Top, pasted->Width, pasted->Height}), (std::array{0, 0, 200, 40}));
  EXPECT_TRUE(pasted->Selected);
  EXPECT_NE(pasted->ID, memo_->ID);
  second.Undo();
  EXPECT_EQ(otherPage->Count(), 1) << "the paste is one undo step";
}

TEST_F(DesignerClipboardTest, PasteDropsBandsAPageMayHoldOnceAndFollowsTheTarget) {
  AddBand(btReportTitle, 10);
  // Copies three objects: the title band at 10, the master band at 100 and the memo at 120. The
  // corner of this group is 0,10.
  form_->SelectAll();
  form_->CopySelection();
  // Without a selected band the group moves up by 10, so the memo lands at 120 - 10 = 110. The
  // page has a title band already, so the copied one is dropped and the count stays 1, while each
  // paste adds a master band.
  struct Case { bool onBand; int titles, masters, memoTop; } cases[] = {
      {false, 1, 2, 110},  // the group's corner at the page's: the memo keeps its offset
      {true, 1, 3, 300},   // with a band selected every object takes its top
  };
  for (const Case& c : cases) {
    auto* target = AddBand(btPageFooter, 300);
    // The previous paste leaves its objects selected, so without this the case without a band
    // would paste onto one.
    form_->Workspace().ClearSelection();
    if (c.onBand) target->Selected = true;
    form_->Paste();
    EXPECT_EQ(CountBands(btReportTitle), c.titles);
    EXPECT_EQ(CountBands(btMasterData), c.masters);
    const std::vector<TbrView*> pasted = form_->Workspace().Selection();
    ASSERT_EQ(pasted.size(), 2u) << "the master band and the memo";
    // The pasted objects keep the order they were copied in, so the memo comes after the master
    // band.
    EXPECT_EQ(pasted.back()->Top, c.memoTop);
    EXPECT_FALSE(target->Selected);
  }
}

TEST_F(DesignerClipboardTest, PasteOnAScrolledPageLandsOnTheGridAtTheVisibleCorner) {
  form_->SelectObject(memo_->Name);
  form_->CopySelection();
  form_->Show();
  auto* scroller = form_->Handle()->findChild<QScrollArea*>();
  ASSERT_NE(scroller, nullptr);
  scroller->verticalScrollBar()->setValue(205);
  QApplication::processEvents();
  // Measures how much of the page lies above the visible part: the view's origin in the scroller's
  // coordinates is negative when scrolled down. The result is used instead of the 205 asked for,
  // as the scroll bar may settle elsewhere.
  const int hidden = -form_->PageView()->Handle()->mapTo(form_->Handle()->findChild<QScrollArea*>(), QPoint()).y();
  ASSERT_GT(hidden, 150);
  form_->Paste();
  const TbrView* pasted = page_->Object(page_->Count() - 1);
  EXPECT_EQ(pasted->Top % form_->Workspace().GridSize, 0);
  EXPECT_LE(pasted->Top, hidden);
  // With the check above it leaves a single place, the last grid line not below the visible edge.
  // With 205 pixels hidden that would be 200, as 205 - 8 = 197 < 200.
  EXPECT_GT(pasted->Top, hidden - form_->Workspace().GridSize);
}

TEST_F(DesignerClipboardTest, CutIsOneStepAndZOrderUndoRestoresTheList) {
  auto* second = AddFactoryObject<TbrMemoView>(page_, brtype::Memo, 300, 120, 50, 20);
  // SelectAll takes this memo too, so the cut has to pass it over while it removes the other two
  // objects.
  second->Restrictions = rfDontDelete;
  form_->SelectAll();
  Press('X', ssCtrl);
  EXPECT_EQ(page_->Count(), 1) << "the undeletable memo stays";
  EXPECT_FALSE(ClipboardEmpty());
  Press('Z', ssCtrl);
  ASSERT_EQ(page_->Count(), 3);
  // The undo has to put back the removed objects alone. Restoring the whole selection would give
  // the kept memo a twin.
  EXPECT_EQ(page_->FindObject(second->Name), second) << "exactly one copy of the kept object";
  EXPECT_EQ(page_->Object(0)->TypeCode, brtype::Band);

  auto* third = AddFactoryObject<TbrMemoView>(page_, brtype::Memo, 400, 120, 50, 20);
  // Compares by ID, because undo may replace objects, and a pointer kept from before would then
  // say nothing.
  const auto order = [this] {
    std::vector<std::int32_t> ids;
    for (int i = 0; i < page_->Count(); ++i) ids.push_back(page_->Object(i)->ID);
    return ids;
  };
  const std::vector<std::int32_t> before = order();
  const std::int32_t memo = page_->Object(1)->ID;  // the memo the undo put back
  // The memo is taken from the page at index 1, since memo_ was deleted by the cut.
  form_->Workspace().Select(page_->Object(1));
  form_->BringToFront();
  // The list was band, memo, second, third; with the memo in front it is band, second, third,
  // memo.
  EXPECT_EQ(page_->Object(3)->ID, memo);
  form_->Workspace().Select(third);
  form_->SendToBack();
  EXPECT_EQ(page_->Object(0)->TypeCode, brtype::Band) << "bands stay first";
  // Sent to the back, the third memo stops at index 1, behind the band. The two undos then take
  // back both changes of order.
  EXPECT_EQ(page_->Object(1), third);
  form_->Undo();
  form_->Undo();
  EXPECT_EQ(order(), before);
}

// Works with the window shown, and its mouse helpers act on the window's workspace.
class DesignerToolsTest : public DesignerFormTest {
protected:
  void SetUp() override {
    DesignerFormTest::SetUp();
    form_->Show();  // the inspector comes with the window's showing
  }
  void Click(int x, int y) { Drag(x, y, x, y); }
  // Hides the Drag of WorkspaceTest, which would act on state_ and leave the window untouched.
  void Drag(int x0, int y0, int x1, int y1) {
    TbrWorkspaceState& state = form_->Workspace();
    state.MouseDown(x0, y0, false, false);
    state.MouseMove(x1, y1, false);
    state.MouseUp(x1, y1);
  }
  // The rows depend on what is selected, so an index must be looked up anew after each change of
  // selection. -1 means that the selection has no such row.
  int Row(const QString& name) const {
    for (int i = 0; i < form_->Inspector()->RowCount(); ++i)
      if (form_->Inspector()->RowName(i) == name) return i;
    return -1;
  }
  // Types the text into the row's edit and presses Enter.
  void TypeIntoRow(const QString& name, const QString& text) {
    // SetText replaces the text without typing, so the edit is marked as modified by hand. Enter
    // then goes straight to the edit's key handler, which commits the text.
    TbrInspForm& inspector = *form_->Inspector();
    inspector.SelectRow(Row(name));
    inspector.ValueEdit()->SetText(text);
    inspector.ValueEdit()->SetModified(true);
    Word enter = VK_RETURN;
    inspector.ValueEdit()->OnKeyDown(inspector.ValueEdit(), enter, {});
  }
};

TEST_F(DesignerToolsTest, ThePaletteInsertsByClickOrDragAndEachInsertionUndoes) {
  form_->ToolButton(brtype::Memo)->Click();
  Click(301, 205);
  ASSERT_EQ(page_->Count(), 3);
  TbrView* text = page_->Object(2);
  EXPECT_EQ(text->TypeCode, brtype::Memo);
  // A click inserts the default size of 96 by 18 at the grid point up and left of the mouse: 301
  // is cut to 296 and 205 to 200.
  EXPECT_EQ((std::array{text->Left, text->Top, text->Width, text->Height}), (std::array{296, 200, 96, 18}));
  EXPECT_EQ(form_->Workspace().Selection(), std::vector<TbrView*>{page_->Object(2)});
  EXPECT_TRUE(form_->ToolButton(SelectTool)->Down()) << "the tool was not sticky";
  EXPECT_EQ(text->ReadProperty(QStringLiteral("Font.Name")).AsString(), InsertionDefaults().FontName);

  // The second argument makes the tool sticky, so the two drags below insert two pictures without
  // choosing the tool again.
  form_->SetTool(brtype::Picture, true);
  Drag(420, 300, 380, 340);
  Drag(500, 300, 540, 340);
  ASSERT_EQ(page_->Count(), 5);
  EXPECT_EQ((std::array{page_->Object(3)->Left, page_->Object(3)->Top, page_->Object(3)->Width}),
            (std::array{376, 296, 40}))
      << "the drag's rectangle, normalised, from the snapped press";
  EXPECT_EQ(form_->Workspace().Tool, brtype::Picture) << "a sticky tool stays";

  form_->SetTool(LineTool, false);
  Click(50, 50);
  EXPECT_EQ(page_->Count(), 5) << "a click draws no line";
  form_->SetTool(LineTool, false);
  Drag(200, 400, 120, 408);
  ASSERT_EQ(page_->Count(), 6);
  EXPECT_EQ((std::array{page_->Object(5)->Left, page_->Object(5)->Width}), (std::array{120, 80}));

  // Four insertions, the memo, two pictures and a line, take four undos. The click that drew no
  // line has left no step, or one of the four would be spent on it and an object would remain.
  for (int i = 0; i < 4; ++i) form_->Undo();
  EXPECT_EQ(page_->Count(), 2);
  form_->SetTool(brtype::Memo, true);
  Press(VK_ESCAPE);
  EXPECT_EQ(form_->Workspace().Tool, SelectTool) << "Esc leaves a sticky tool";
}

TEST_F(DesignerToolsTest, TheBandToolAsksForTheTypeAndTheBandsComeFirst) {
  form_->SetTool(brtype::Band, false);
  Click(0, 300);
  EXPECT_EQ(page_->Count(), 2) << "without the band dialog no band is made";
  // The hook stands for the band type dialog: it writes the type through the reference and returns
  // true to accept. It is global, so it is cleared after the click.
  DesignerWindows().ChooseBandType = [](int& type, bool) {
    type = btPageFooter;
    return true;
  };
  form_->SetTool(brtype::Band, false);
  Click(0, 300);
  DesignerWindows().ChooseBandType = {};
  ASSERT_EQ(page_->Count(), 3);
  // The new band is inserted at index 1, behind the first band and before the memo, not at the end
  // where other new objects go.
  EXPECT_EQ(page_->Object(1)->TypeCode, brtype::Band);
  EXPECT_EQ(static_cast<TbrBandView*>(page_->Object(1))->GetBandType(), btPageFooter);
  EXPECT_EQ(page_->Object(2), memo_);
}

TEST_F(DesignerToolsTest, TheInspectorEditsTheSelectionAndUndoRestoresIt) {
  form_->SelectObject(memo_->Name);
  TypeIntoRow(QStringLiteral("Left"), QStringLiteral("100"));
  EXPECT_EQ(memo_->Left, 100);
  EXPECT_EQ(form_->Inspector()->ObjectComboText(), memo_->Name + QStringLiteral(": TbrMemoView"));
  EXPECT_EQ(form_->Inspector()->RowText(Row(QStringLiteral("Left"))), QStringLiteral("100"));
  TypeIntoRow(QStringLiteral("FillColor"), QStringLiteral("clRed"));
  // In this colour form red is the lowest byte, so clRed is 0xFF.
  EXPECT_EQ(memo_->FillColor, 0xFF);
  form_->Undo();
  form_->Undo();
  EXPECT_EQ((std::array{memo_->Left, memo_->FillColor}), (std::array{40, clNone}));

  // A name another object has is refused; a band's child reference follows a rename.
  band_->ChildBand = memo_->Name;
  form_->SelectObject(memo_->Name);
  TypeIntoRow(QStringLiteral("Name"), band_->Name);
  EXPECT_NE(memo_->Name, band_->Name);
  // ChildBand holds a name and no pointer, so the rename has to rewrite it, or the band would
  // refer to a name that is gone.
  TypeIntoRow(QStringLiteral("Name"), QStringLiteral("Title"));
  EXPECT_EQ(memo_->Name, QStringLiteral("Title"));
  EXPECT_EQ(band_->ChildBand, QStringLiteral("Title"));
}

// A typed text that is no value of its row, or a length no page can hold,
// is refused with one box naming the property and the text, on every road
// that commits it; the report stays as it was and no undo step is made.
TEST_F(DesignerToolsTest, TheInspectorRefusesATextThatIsNoValueOfItsRowOnce) {
  TTestDialogSink sink;
  TbrInspForm& inspector = *form_->Inspector();
  // Runs one commit between two snapshots. A refusal has to show exactly one box with the row's
  // name and the text, leave the saved form of the report the same, and put the old value back in
  // the row. The road of the commit is passed in, so Enter, Down and leaving the window are held
  // to the same rule.
  const auto refusedOnce = [&](const QString& name, const QString& text, const std::function<void()>& commit) {
    const QByteArray before = Stream();
    const QString shown = inspector.RowText(Row(name));
    const std::size_t boxes = sink.Calls.size();
    commit();
    EXPECT_EQ(sink.Calls.size(), boxes + 1) << name.toStdString() << " " << text.toStdString();
    EXPECT_TRUE(sink.LastText().contains(name + QStringLiteral("的值“") + text + u'”')) << sink.LastText().toStdString();
    EXPECT_EQ(Stream(), before) << name.toStdString() << " " << text.toStdString();
    EXPECT_EQ(inspector.RowText(Row(name)), shown) << "the row shows its kept value";
  };
  struct Case { int units; const char* object; const char* row; } cases[] = {
      {unPixels, "memo", "Left"}, {unPixels, "memo", "Top"}, {unPixels, "memo", "Width"}, {unPixels, "memo", "Height"},
      {unPixels, "Page1", "LeftMargin"}, {unPixels, "Page1", "BottomMargin"}, {unPixels, "memo", "LineSpacing"},
      {unMillimetres, "memo", "Left"}, {unMillimetres, "memo", "Height"}, {unMillimetres, "Page1", "TopMargin"},
      {unInches, "memo", "FrameWidth"},
  };
  for (const Case& c : cases) {
    form_->SetUnits(c.units);
    // The memo's name is made up at run time, so the table says memo and the real name is put in
    // here. Page1 is used as written.
    form_->SelectObject(QString::fromLatin1(c.object) == u"memo" ? memo_->Name : QString::fromLatin1(c.object));
    // 1e308 is a readable number but far beyond a length in pixels, so parsing alone is not
    // enough. An empty text is refused in these rows, unlike in the yes/no rows below.
    for (const char* text : {"abc", "1..2", "1e308", "", "--1"})
      refusedOnce(QString::fromLatin1(c.row), QString::fromLatin1(text),
                  [&] { TypeIntoRow(QString::fromLatin1(c.row), QString::fromLatin1(text)); });
  }
  // In millimetres a number the row reads may still be more pixels than a length holds.
  form_->SetUnits(unMillimetres);
  form_->SelectObject(memo_->Name);
  refusedOnce(QStringLiteral("Width"), QStringLiteral("1e9"), [&] { TypeIntoRow(QStringLiteral("Width"), QStringLiteral("1e9")); });
  form_->SetUnits(unPixels);
  refusedOnce(QStringLiteral("FillColor"), QStringLiteral("abc"), [&] { TypeIntoRow(QStringLiteral("FillColor"), QStringLiteral("abc")); });
  EXPECT_TRUE(sink.LastText().contains(QStringLiteral("名称"))) << "a colour is a name or a number";

  // Leaving the row with Down, or the window, commits the text: refused the same way.
  const auto typed = [&](const char* text) {
    // Types without committing, so that the callers can choose what commits the text.
    inspector.SelectRow(Row(QStringLiteral("Top")));
    inspector.ValueEdit()->SetText(QString::fromLatin1(text));
    inspector.ValueEdit()->SetModified(true);
  };
  refusedOnce(QStringLiteral("Top"), QStringLiteral("x"), [&] {
    typed("x");
    Word down = VK_DOWN;
    inspector.ValueEdit()->OnKeyDown(inspector.ValueEdit(), down, {});
  });
  refusedOnce(QStringLiteral("Top"), QStringLiteral("x"), [&] {
    typed("x");
    inspector.OnDeactivate(&inspector);
    // The second call finds nothing left to commit. A refusal that kept the text pending would
    // show a second box here.
    inspector.OnDeactivate(&inspector);
  });
  EXPECT_EQ(memo_->Top, 120);
  // Holds for the whole test: none of the refused texts has left an undo step.
  EXPECT_EQ(form_->History().UndoCount(), 0);
}

// A yes/no row takes the words it shows and lists, True and False, in any
// case; any other text is refused once naming it, the report unchanged and no
// undo step made; an emptied text keeps the value without a word.
TEST_F(DesignerToolsTest, AYesNoRowTakesTrueOrFalseAndRefusesAnyOtherTextOnce) {
  TTestDialogSink sink;
  TbrInspForm& inspector = *form_->Inspector();
  struct YesNoRow { TbrView* object; const char* name; } rows[] = {{band_, "Stretched"}, {memo_, "WordWrap"}};
  // A null shown text means that the row keeps its value. Blank texts do so silently, other words
  // with a box. Spaces around a word and its case do not matter: " tRUE " sets True.
  struct Case { const char* text; const char* shown; bool refused; } cases[] = {
      {"abc", nullptr, true}, {"1e308", nullptr, true}, {"-", nullptr, true}, {"1", nullptr, true},
      {"yes", nullptr, true}, {"", nullptr, false},     {"   ", nullptr, false}, {"true", "True", false},
      {"FALSE", "False", false}, {" tRUE ", "True", false}, {"abc", nullptr, true},
  };
  for (const YesNoRow& r : rows) {
    form_->SelectObject(r.object->Name);
    const QString name = QString::fromLatin1(r.name);
    for (const Case& c : cases) {
      const QString text = QString::fromLatin1(c.text), kept = inspector.RowText(Row(name));
      const QByteArray before = Stream();
      const int steps = form_->History().UndoCount();
      const std::size_t boxes = sink.Calls.size();
      TypeIntoRow(name, text);
      const QString shown = c.shown ? QString::fromLatin1(c.shown) : kept;
      EXPECT_EQ(inspector.RowText(Row(name)), shown) << r.name << " \"" << c.text << '"';
      EXPECT_EQ(r.object->ReadProperty(name).AsBoolean(), shown == u"True") << r.name << " \"" << c.text << '"';
      EXPECT_EQ(sink.Calls.size(), boxes + (c.refused ? 1 : 0)) << r.name << " \"" << c.text << '"';
      if (c.refused) {
        EXPECT_EQ(sink.LastText(), QStringLiteral("属性%1的值“%2”无效：应为True或False。原值未改。").arg(name, text));
      }
      // Covers more than refusals: a word that names the value the row already has must not change
      // the report or add an undo step either.
      if (shown == kept) {
        EXPECT_EQ(Stream(), before) << r.name << " \"" << c.text << '"';
        EXPECT_EQ(form_->History().UndoCount(), steps) << r.name << " \"" << c.text << '"';
      }
    }
  }
}

// Tab out of a row's value commits the typed text as Return does: a yes/no
// row refuses any text but True or False once, naming it, the report as it
// was; choosing another object afterwards drops nothing and says nothing.
TEST_F(DesignerToolsTest, TabOutOfARowCommitsItsTextAsReturnDoes) {
  TTestDialogSink sink;
  TbrInspForm& inspector = *form_->Inspector();
  TEdit* edit = inspector.ValueEdit();
  const QString name = QStringLiteral("WordWrap");
  const struct {
    const char* text;
    bool refused;
  } cases[] = {{"abc", true}, {"false", false}, {"yes", true}, {"TRUE", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    form_->SelectObject(memo_->Name);
    inspector.SelectRow(Row(name));
    // A widget gets the keyboard focus only in the active window, so the inspector is activated
    // before its edit is focused.
    QApplication::setActiveWindow(inspector.Handle());
    inspector.FocusValue();
    ASSERT_TRUE(edit->Focused());
    const bool kept = memo_->ReadProperty(name).AsBoolean();
    const QByteArray before = Stream();
    const std::size_t boxes = sink.Calls.size();
    // Selects the old text, so that the typed characters replace it rather than join it. The keys
    // go through Qt here, because the subject is what Tab does to the focus.
    PressKey(edit->Handle(), Qt::Key_A, Qt::ControlModifier);
    TypeText(edit->Handle(), QString::fromLatin1(c.text));
    PressKey(edit->Handle(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_FALSE(edit->Focused()) << "Tab moves on";
    // Changing the object commits a text still waiting in the row. After Tab none is waiting, so
    // the count of boxes below must not grow a second time.
    form_->SelectObject(band_->Name);
    ASSERT_EQ(sink.Calls.size(), boxes + (c.refused ? 1 : 0));
    if (c.refused) {
      EXPECT_EQ(sink.LastText(),
                QStringLiteral("属性%1的值“%2”无效：应为True或False。原值未改。").arg(name, QString::fromLatin1(c.text)));
      EXPECT_EQ(Stream(), before);
    } else {
      EXPECT_EQ(memo_->ReadProperty(name).AsBoolean(), QString::fromLatin1(c.text).toLower() == u"true");
      // Rests on the order of the cases: WordWrap starts as True, false turns it off, the refused
      // yes leaves it off and TRUE turns it on again.
      EXPECT_NE(memo_->ReadProperty(name).AsBoolean(), kept) << "each taken text changes the value";
    }
  }
}

TEST_F(DesignerToolsTest, SeveralSelectedObjectsShareTheirCommonRows) {
  auto* other = AddFactoryObject<TbrMemoView>(page_, brtype::Memo, 40, 300, 50, 20);
  form_->SelectAll();
  // The flag is changed on the object directly, past the window, so the inspector has to be told
  // with RefreshInspector.
  band_->Selected = false;
  form_->RefreshInspector();
  EXPECT_EQ(Row(QStringLiteral("Name")), -1) << "a row of one object only";
  EXPECT_EQ(form_->Inspector()->RowText(Row(QStringLiteral("Left"))), QStringLiteral("40"));
  // The memos agree on Left 40, which is shown, but have the tops 120 and 300, so the row is
  // empty. A value typed there goes to both.
  EXPECT_EQ(form_->Inspector()->RowText(Row(QStringLiteral("Top"))), QString());
  TypeIntoRow(QStringLiteral("Top"), QStringLiteral("16"));
  EXPECT_EQ((std::array{memo_->Top, other->Top}), (std::array{16, 16}));
}

TEST_F(DesignerToolsTest, ChangingThePageTypeAsksAndClearsTheHistoryWithTheObjects) {
  form_->SelectObject(memo_->Name);
  // Makes one undo step, so that the empty history at the end can only come from the change of
  // type.
  TypeIntoRow(QStringLiteral("Left"), QStringLiteral("100"));
  form_->Workspace().ClearSelection();
  // With nothing selected the inspector shows the page, and just then is there a page type row to
  // edit.
  form_->RefreshInspector();
  EXPECT_EQ(form_->Inspector()->InspectedObjectName, QStringLiteral("Page1"));
  TTestDialogSink sink;
  sink.Answers = {mrNo, mrYes};
  TypeIntoRow(QStringLiteral("Type"), QStringLiteral("ptDialog"));
  EXPECT_EQ(page_->Count(), 2);
  EXPECT_EQ(page_->PageType, ptReport);
  TypeIntoRow(QStringLiteral("Type"), QStringLiteral("ptDialog"));
  EXPECT_EQ(sink.Calls.back().Text, QStringLiteral("这将删除该页所有对象."));
  EXPECT_EQ(page_->Count(), 0);
  EXPECT_EQ(page_->PageType, ptDialog);
  EXPECT_EQ(form_->History().UndoCount(), 0);
  // The deleted objects cannot be brought back: the history was cleared with them, so this undo
  // does nothing.
  form_->Undo();
  EXPECT_EQ(page_->Count(), 0);
}

TEST_F(DesignerToolsTest, InsertExpressionBracketsTheBuildersText) {
  TTestDialogSink sink;
  QString typed;
  // Takes the text by reference, so the hook is set once and the loop changes what it types.
  sink.OnModal = [&typed](TCustomForm* form) {
    auto* builder = dynamic_cast<TbrExprForm*>(form);
    ASSERT_NE(builder, nullptr);
    builder->ExprMemo->SetText(typed);
    builder->SetModalResult(mrOk);
  };
  struct Case { const char* typed; const char* result; } cases[] = {
      {"1 + 2", "[1 + 2]"}, {"[Goods.\"Name\"]", "[Goods.\"Name\"]"}, {"[a] + [b]", "[[a] + [b]]"}, {"", ""},
  };
  for (const Case& c : cases) {
    typed = QString::fromLatin1(c.typed);
    EXPECT_EQ(form_->InsertExpression(), QString::fromLatin1(c.result)) << c.typed;
  }
}

TEST_F(DesignerToolsTest, TheWindowShowsMenusToolbarsAndTheInspector) {
  form_->SelectObject(memo_->Name);
  form_->Show();
  QApplication::processEvents();
  TMainMenu* menu = form_->Menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items()->Count(), 4);
  EXPECT_EQ(menu->Items()->Items(1)->Caption(), QStringLiteral("编辑(&E)"));
  EXPECT_TRUE(form_->Inspector()->Visible());

  // A menu shortcut runs its command once.
  Drag(100, 140, 108, 140);
  Drag(108, 140, 116, 140);
  // The two drags took Left from 40 over 48 to 56, each as one step. One undo gives 48; a shortcut
  // handled by both the menu and the key handler would give 40.
  PressKey(form_->PageView()->Handle(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo_->Left, 48);

  form_->SelectObject(memo_->Name);
  form_->Inspector()->SelectRow(Row(QStringLiteral("FrameStyle")));
  form_->Inspector()->OpenValueList();
  form_->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("designer-frame.png")));
  form_->Inspector()->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("designer-inspector.png")));
}

TEST_F(DesignerFormTest, DraggingATabMovesThePageAndDeleteThenTakesThePageShown) {
  for (int i = 0; i < 2; ++i) form_->AddPage();  // pages 0..2
  auto* toPage2 = AddFactoryObject<TbrSubReportView>(page_, brtype::SubReport, 0, 300, 100, 40);
  toPage2->SubPage = 2;
  TbrPage* third = report_.Pages().GetPage(2);
  form_->SelectObject(QStringLiteral("Page3"));
  QTabBar* tabs = form_->Handle()->findChild<QTabBar*>();
  // Moving the tab in the bar is enough: the window follows it and moves the page in the report,
  // while the moved page stays the current one.
  tabs->moveTab(2, 1);
  EXPECT_EQ(report_.Pages().GetPage(1), third);
  EXPECT_EQ(toPage2->SubPage, 1) << "the sub-report still prints its page";
  EXPECT_EQ(form_->CurPage(), third);
  EXPECT_EQ(form_->CurPageIndex(), 1);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(tabs->tabText(1), toPage2->Name);

  TTestDialogSink sink;
  sink.Answers = {mrYes};
  // Deletes by the current index, which the move has changed from 2 to 1. A stale index would take
  // the wrong page. toPage2 is deleted together with its page.
  form_->DeletePage();
  ASSERT_EQ(report_.Pages().Count(), 2);
  EXPECT_NE(report_.Pages().GetPage(0), third);
  EXPECT_NE(report_.Pages().GetPage(1), third) << "the page shown was the one deleted";
}

TEST_F(DesignerClipboardTest, TheDesignersRestrictionsBarTheirCommands) {
  // The restrictions are global. A destructor resets them even when a failed ASSERT leaves the
  // test early.
  struct Restore {
    ~Restore() { DesignerRestrictions() = 0; }
  } restore;
  form_->SelectObject(memo_->Name);
  // Copied before the restrictions are set, so that the clipboard is filled and the paste fails
  // because it is barred, not because there is nothing to paste.
  form_->CopySelection();
  DesignerRestrictions() = drDeleteObjects | drInsertObjects | drMove | drProperties | drAddPages;
  TbrDesignerForm restricted(1);
  restricted.SelectObject(memo_->Name);
  restricted.DeleteSelection();
  restricted.CutSelection();
  restricted.Paste();
  restricted.AddPage();
  restricted.AddDialogForm();
  restricted.ApplyProperty(QStringLiteral("Width"), Variant(10));
  Word right = VK_RIGHT;
  restricted.OnKeyDown(&restricted, right, ssCtrl);
  EXPECT_EQ(page_->Count(), 2);
  EXPECT_EQ(report_.Pages().Count(), 1);
  EXPECT_EQ((std::array{memo_->Left, memo_->Width}), (std::array{40, 200}));
  EXPECT_EQ(restricted.History().UndoCount(), 0);
  const TMenuItem* edit = restricted.Menu()->Items()->Items(1);
  int disabled = 0;
  // Adds 1 for each item that is not enabled.
  for (int i = 0; i < edit->Count(); ++i) disabled += !edit->Items(i)->Enabled();
  EXPECT_EQ(disabled, 4) << "add page and add dialog form; undo and redo without a step";
}

TEST_F(DesignerToolsTest, TheDisplayFormatRowOpensTheFormatEditorOnTheSelectedTextObjects) {
  form_->SelectObject(memo_->Name);
  TTestDialogSink sink;
  int opened = 0;
  // There is no real event loop, so the hook plays the form's life in order: activation fills it
  // from the object, the click picks a category, the button closes it, and the deactivation writes
  // the result.
  sink.OnModal = [&opened](TCustomForm* form) {
    ++opened;
    auto* editor = dynamic_cast<TbrFmtForm*>(form);
    ASSERT_NE(editor, nullptr);
    editor->FormActivate(editor);
    editor->CatLB->SetItemIndex(1);  // numbers
    editor->CatLBClick(editor);
    editor->Button1->Click();
    editor->FormDeactivate(editor);  // its closing packs the choice
  };
  form_->Inspector()->SelectRow(Row(QStringLiteral("DisplayFormat")));
  form_->Inspector()->RunRowEditor();
  EXPECT_EQ(opened, 1);
  // The category sits in the four bits from bit 24 of the format code, so a code of 0x01000000
  // gives 1.
  EXPECT_EQ((memo_->FormatCode >> 24) & 0xF, 1) << "the number category";
}

TEST_F(DesignerToolsTest, PreviewShowsTheBuiltReportAndTheDesignerResumesOnItsPage) {
  // The designer has to show the preview modally whatever the report says and then put the setting
  // back, so the test starts with it off.
  report_.ModalPreview = false;
  report_.ShowProgress = false;
  form_->SelectObject(memo_->Name);
  const QString memoName = memo_->Name;  // the build may replace the objects
  TTestDialogSink sink;
  int previews = 0;
  sink.OnModal = [this, &previews](TCustomForm* form) {
    // Modal forms other than the preview are passed over and not counted.
    if (!dynamic_cast<TbrPreviewForm*>(form)) return;
    EXPECT_TRUE(form_->Previewing());
    EXPECT_TRUE(form_->Inspector()->PropertiesHidden);
    ++previews;
    form->SetModalResult(mrOk);
  };
  Press('P', ssCtrl);
  EXPECT_EQ(previews, 1);
  EXPECT_FALSE(form_->Previewing());
  EXPECT_FALSE(report_.ModalPreview) << "the report's own setting is back";
  ASSERT_EQ(report_.Pages().Count(), 1);
  // The page is asked from the report again, as page_ and memo_ may point to objects that the
  // build has replaced.
  EXPECT_EQ(form_->CurPage(), report_.Pages().GetPage(0)) << "the build may give the template new page objects";
  EXPECT_EQ(form_->CurPage()->Count(), 2);
  EXPECT_GT(form_->Inspector()->RowCount(), 0);
  const TbrView* memo = form_->CurPage()->FindObject(memoName);
  ASSERT_NE(memo, nullptr);
  const QImage page = form_->PageView()->Handle()->grab().toImage();
  EXPECT_EQ(QColor(page.pixel(memo->Left, memo->Top + 1)), QColor(Qt::black)) << "the object's corner mark";
}

TEST_F(DesignerToolsTest, TheObjectMenuEditsThroughTheEditorHooks) {
  TPopupMenu* menu = form_->PageView()->PopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items()->Count(), 7);
  int memoEdits = 0, sourceEdits = 0;
  // The hooks are global. The menu's last item picks one by the type of the selected object: the
  // memo editor for a memo, the data source for a band.
  DesignerEditorHooks()[ehMemoEditor] = [&memoEdits] { ++memoEdits; };
  DesignerEditorHooks()[ehDataSource] = [&sourceEdits] { ++sourceEdits; };
  form_->SelectObject(memo_->Name);
  menu->Items()->Items(6)->Click();
  form_->SelectObject(band_->Name);
  menu->Items()->Items(6)->Click();
  // The third click meets a memo whose contents may not be edited, so neither counter moves. The
  // copy and paste below still work, since this restriction bars editing alone.
  memo_->Restrictions = rfDontEditContents;
  form_->SelectObject(memo_->Name);
  menu->Items()->Items(6)->Click();
  DesignerEditorHooks()[ehMemoEditor] = {};
  DesignerEditorHooks()[ehDataSource] = {};
  EXPECT_EQ((std::array{memoEdits, sourceEdits}), (std::array{1, 1}));
  menu->Items()->Items(1)->Click();  // copy
  menu->Items()->Items(2)->Click();  // paste
  EXPECT_EQ(page_->Count(), 3);
}

}  // namespace

namespace {

// Answers one file dialog with the name under the filter of that index (1-based).
void AnswerWithFilter(TTestDialogSink& sink, const QString& name, int filter) {
  // Name and filter are captured by value because the hook runs after this function has returned.
  // It stays set and gives the same answer until another hook replaces it. The filter decides the
  // type of file, so it is chosen along with the name.
  sink.OnModal = [name, filter](TCustomForm* form) {
    auto* dialog = dynamic_cast<TFileDialogForm*>(form);
    ASSERT_NE(dialog, nullptr);
    dialog->FileDialog()->selectNameFilter(dialog->FileDialog()->nameFilters().at(filter - 1));
    dialog->FileDialog()->selectFile(name);
    dialog->Accept();
  };
}

TEST_F(DesignerFormTest, TheDictionaryGoesToItsOwnFileWithoutSavingTheReport) {
  QTemporaryDir dir;
  TTestDialogSink sink;
  report_.Dictionary.Variables = {{QStringLiteral(" 单据"), QString()}, {QStringLiteral("合计"), QStringLiteral("1+1")}};
  form_->SetModified(true);
  AnswerWithFilter(sink, dir.filePath(QStringLiteral("stock")), 3);
  // The result says whether the report was saved. Writing the dictionary returns false and leaves
  // the report modified, although the file is there with the extension .brd added.
  EXPECT_FALSE(form_->FileSaveAs());
  EXPECT_TRUE(form_->GetModified());
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("stock.brd"))));

  report_.Dictionary.Variables.clear();
  // Cleared so that opening does not ask to save first. The dictionary is the second filter when
  // opening and the third when saving.
  form_->SetModified(false);
  AnswerWithFilter(sink, dir.filePath(QStringLiteral("stock.brd")), 2);
  EXPECT_FALSE(form_->FileOpen()) << "the report stays the one designed";
  EXPECT_EQ(report_.Dictionary.Variables.size(), 2);
  EXPECT_EQ(page_->Count(), 2);
}

// On a full disk, Ctrl+S, 另存为 over an older report and the dictionary's
// save each name the file and why in the designer's box; every old file stays
// byte for byte and the report is neither marked saved nor renamed.
TEST_F(DesignerFormTest, SavesOntoAFullDiskKeepTheOldFilesAndSaySo) {
  QTemporaryDir dir;
  const QString report = dir.filePath(QStringLiteral("stock.brf"));
  const QString older = dir.filePath(QStringLiteral("older.brf"));
  const QString dictionary = dir.filePath(QStringLiteral("older.brd"));
  ASSERT_TRUE(form_->SaveReport(report));
  const QByteArray saved = SavedBytesOf(report);
  ASSERT_TRUE(PutSavedBytes(older, "older report"));
  ASSERT_TRUE(PutSavedBytes(dictionary, "older dictionary"));
  report_.Dictionary.Variables = {{QStringLiteral("合计"), QStringLiteral("1+1")}};
  form_->SelectObject(memo_->Name);
  // Changes the report after its first save, so its file would differ if the failed save touched
  // it.
  Press(VK_RIGHT, ssCtrl);
  ASSERT_TRUE(form_->GetModified());
  const QString caption = form_->Caption();
  TTestDialogSink sink;
  const struct {
    const char* name;
    QString file;
    std::function<void()> save;
  } saves[] = {
      {"Ctrl+S", report, [&] { Press('S', ssCtrl); }},
      {"另存为", older, [&] { AnswerWithFilter(sink, older, 1), form_->FileSaveAs(); }},
      {"dictionary", dictionary, [&] { AnswerWithFilter(sink, dictionary, 3), form_->FileSaveAs(); }},
  };
  for (const auto& save : saves) {
    SCOPED_TRACE(save.name);
    sink.Calls.clear();
    // Answers the question about replacing a file where one comes. The number of boxes therefore
    // differs between the roads, and the checks look at the last text.
    sink.Answers = {mrYes};  // to replace an existing file
    {
      // The limit is held around the save alone and ends with the block, before the files are
      // checked.
      const TScopedFileSizeLimit full(16);
      ASSERT_TRUE(full.Limited());
      save.save();
    }
    ASSERT_FALSE(sink.Calls.empty());
    EXPECT_EQ(sink.LastText(), QStringLiteral("不能保存文件\n文件“%1”无法写入：文件超出了允许的大小").arg(save.file));
    EXPECT_TRUE(form_->GetModified());
    EXPECT_EQ(form_->Caption(), caption);
    EXPECT_EQ(report_.FileName, report);
  }
  EXPECT_EQ(SavedBytesOf(report), saved);
  EXPECT_EQ(SavedBytesOf(older), "older report");
  EXPECT_EQ(SavedBytesOf(dictionary), "older dictionary");
  // The folder holds the three files and nothing else, so a failed save leaves no half-written or
  // temporary file behind.
  EXPECT_EQ(EntriesOf(dir.path()), QStringList({QStringLiteral("older.brd"), QStringLiteral("older.brf"),
                                                 QStringLiteral("stock.brf")}));
}

// A report or dictionary file cut short gets the unsupported-format box once;
// the report keeps the pages being designed.
// A report or dictionary file that 打开 cannot read (cut short, empty, noise)
// gets one box naming the file in the format's own words; the report opened
// before keeps its pages, its file name and the window's title.
TEST_F(DesignerFormTest, AReportOrDictionaryFileThatCannotBeReadIsRefusedNamingIt) {
  QTemporaryDir dir;
  TTestDialogSink sink;
  report_.Dictionary.Variables = {{QStringLiteral("合计"), QStringLiteral("1+1")}};
  const QString opened = dir.filePath(QStringLiteral("入库单.brf"));
  report_.SaveToFile(opened);
  // The report is saved to a file and opened through the dialog, so the window has a real file
  // name and title for the failed openings to keep.
  AnswerWithFilter(sink, opened, 1);
  ASSERT_TRUE(form_->FileOpen());
  const QString title = form_->Caption();
  const QByteArray report = SavedBytesOf(opened);
  const QString dictionaryFile = dir.filePath(QStringLiteral("入库单.brd"));
  report_.DataDictionary().SaveToFile(dictionaryFile);
  QByteArray noise(1 << 20, '\0');
  std::mt19937 generator(55345);  // the same bytes on every machine
  for (char& byte : noise) byte = static_cast<char>(generator());
  const struct {
    const char* what;
    QString file;
    QByteArray bytes;
    int filter;
  } cases[] = {
      {"a report cut short", dir.filePath(QStringLiteral("cut.brf")), report.left(report.size() - 3), 1},
      {"an empty report file", dir.filePath(QStringLiteral("empty.brf")), QByteArray(), 1},
      {"a report file of noise", dir.filePath(QStringLiteral("noise.brf")), noise, 1},
      {"a dictionary cut short", dictionaryFile, SavedBytesOf(dictionaryFile).chopped(3), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PutSavedBytes(c.file, c.bytes));
    sink.Calls.clear();
    AnswerWithFilter(sink, c.file, c.filter);
    EXPECT_FALSE(form_->FileOpen());
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("文件“%1”无法读取：不支持的BRF格式").arg(c.file));
    EXPECT_EQ(sink.Calls[0].Caption, LoadLocalizedString(brstr::Error));
    ASSERT_EQ(report_.Pages().Count(), 1);
    EXPECT_EQ(report_.Pages().GetPage(0)->Count(), 2) << "the pages being designed stay";
    EXPECT_EQ(form_->CurDocName(), opened);
    EXPECT_EQ(form_->Caption(), title);
  }
}

// A report or dictionary file where a pipe, a device, a socket or a file of
// gigabytes stands gets one box naming the file and its cause at once; the
// report keeps the pages being designed. (A folder named in the dialog is
// entered, never opened.)
TEST_F(DesignerFormTest, AReportOrDictionaryFileThatIsNoRegularFileIsNamedWithItsCause) {
  QTemporaryDir dir;
  TTestDialogSink sink;
  // The same path serves all four kinds of file, first as a report and then as a dictionary, and
  // the filter belongs to the file type.
  for (const auto& [file, filter] : {std::pair{dir.filePath(QStringLiteral("special.brf")), 1},
                                     std::pair{dir.filePath(QStringLiteral("special.brd")), 2}}) {
    for (const TSpecialFile& kind : {kPipeNobodyWrites, kLinkToDevZero, kSocket, kSparse64GiB}) {
      SCOPED_TRACE(file.toStdString() + ": " + kind.name);
      ASSERT_TRUE(PutSpecialFile(kind, file));
      sink.Calls.clear();
      AnswerWithFilter(sink, file, filter);
      {
        // Reading a pipe that nobody writes to, or a link to /dev/zero, could go on for ever. The
        // watchdog covers the opening alone.
        const THangWatchdog watchdog(kind.name);
        EXPECT_FALSE(form_->FileOpen());
      }
      // Removed before the checks, so that a failed one leaves nothing behind and the next kind
      // finds the path free.
      RemoveSpecialFile(file);
      ASSERT_EQ(sink.Calls.size(), 1u);
      EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("文件“%1”无法读取：%2").arg(file, QString::fromUtf8(kind.cause)));
      EXPECT_EQ(page_->Count(), 2) << "the pages being designed stay";
    }
  }
}

TEST_F(DesignerFormTest, NewAsksToSaveAndStartsAnEmptyUntitledReport) {
  TTestDialogSink sink;
  form_->SetModified(true);
  // The first new report is cancelled at the save question, the second is answered with No and
  // goes ahead without saving.
  sink.Answers = {mrCancel, mrNo};
  form_->NewReport();
  EXPECT_EQ(report_.Pages().GetPage(0)->Count(), 2) << "cancelled";
  form_->NewReport();
  // An empty report still has one page without objects. The old page is gone, so page_ is not used
  // here.
  ASSERT_EQ(report_.Pages().Count(), 1);
  EXPECT_EQ(form_->CurPage()->Count(), 0);
  EXPECT_FALSE(form_->GetModified());
  EXPECT_EQ(form_->CurDocName(), QStringLiteral("Untitled"));
}

TEST_F(DesignerFormTest, EditingAPreparedPageClosesWithoutTheSaveQuestion) {
  TbrDesignerForm pageEditor(0);
  // Marked as modified, because an unmodified designer would close without a question in any case.
  pageEditor.SetModified(true);
  TTestDialogSink sink;
  EXPECT_TRUE(pageEditor.CloseQuery());
  EXPECT_TRUE(sink.Calls.empty());
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, TheHostsDesignerComponentSavesOpensAndDecidesTheCloseQuestion) {
  TbrDesigner host;
  // There can be one designer component at a time. The failed second one must leave the first
  // registered, as the next check shows.
  EXPECT_THROW(TbrDesigner second, EComponentError);
  EXPECT_EQ(TheDesignerComponent(), &host);

  struct Case { bool saved; bool saveAs; bool result; } cases[] = {{true, true, true}, {false, false, false}};
  // The report's name decides whether the host is asked to save under a new name: untitled gives
  // saveAs, kept.brf does not. What the host puts into saved becomes the result of FileSave, and
  // the modified mark is cleared only when it is true.
  for (const Case& c : cases) {
    report_.FileName = c.saveAs ? LoadLocalizedString(brstr::Untitled) : QStringLiteral("kept.brf");
    form_->SetModified(true);
    // Set anew in each turn, as it holds a reference to that turn's case.
    host.OnSaveReport = [&c](TbrReport&, QString& name, bool saveAs, bool& saved) {
      EXPECT_EQ(saveAs, c.saveAs);
      name = QStringLiteral("db:stock");
      saved = c.saved;
    };
    EXPECT_EQ(form_->FileSave(), c.result);
    EXPECT_EQ(form_->GetModified(), !c.result);
  }
  EXPECT_EQ(form_->CurDocName(), QStringLiteral("kept.brf")) << "Save keeps the name";

  host.OnLoadReport = [this](TbrReport& report, QString& name, bool& opened) {
    EXPECT_EQ(&report, &report_);
    report.Pages().Clear();
    name = QStringLiteral("db:goods");
    opened = true;
  };
  form_->SetModified(false);
  EXPECT_TRUE(form_->FileOpen());
  EXPECT_EQ(form_->CurDocName(), QStringLiteral("db:goods"));
  // The host returned a report without pages, and the designer has given it one, since it needs a
  // page to show. page_ dangles from here on.
  EXPECT_EQ(report_.Pages().Count(), 1);

  TTestDialogSink sink;
  form_->SetModified(true);
  // Turns the save question off for this host, so a modified report closes without a box.
  host.CloseQuery = false;
  EXPECT_TRUE(form_->CloseQuery());
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(DesignerFormTest, BarredButtonsHideWhenTheHostAsks) {
  struct Restore {
    ~Restore() { DesignerRestrictions() = 0; }
  } restore;
  DesignerRestrictions() = drAddPages;
  // Finds the button by its hint, which is compared with the same localized text the window uses.
  // The null pointer is cast because both returns of the lambda must have one type.
  const auto addPageButton = [](TbrDesignerForm& form) {
    for (int i = 0; i < form.ComponentCount(); ++i)
      if (auto* control = dynamic_cast<TbrTBButton*>(form.Components(i));
          control && control->Hint() == LoadLocalizedString(53099))
        return control;
    return static_cast<TbrTBButton*>(nullptr);
  };
  {
    // Without a host component a barred button stays in view but is disabled.
    TbrDesignerForm plain(1);
    ASSERT_NE(addPageButton(plain), nullptr);
    EXPECT_FALSE(addPageButton(plain)->Enabled());
    EXPECT_TRUE(addPageButton(plain)->Visible());
  }
  // The component exists before the window is made; with it present the barred button is hidden.
  TbrDesigner host;
  TbrDesignerForm hosted(1);
  EXPECT_FALSE(addPageButton(hosted)->Visible());
}

}  // namespace

namespace {

TEST_F(DesignerFormTest, ThePictureDataFieldEditorTakesTheChosenFieldAsOneStep) {
  auto* picture = AddFactoryObject<TbrView>(page_, brtype::Picture, 300, 120, 60, 60);
  // Closes the fixture's window, so that the one opened through the engine is the only designer
  // and the editor hook belongs to it.
  form_.reset();
  RegisterDesignerForm();
  TTestDialogSink sink;
  QString chosen, undone;
  // Called for two forms, one inside the other: first for the designer, and while that call runs
  // the data field hook opens the chooser, which comes back here and returns early.
  sink.OnModal = [&](TCustomForm* form) {
    if (auto* chooser = dynamic_cast<TbrFieldsForm*>(form)) {
      chooser->DatasetsLB->Items()->Add(QStringLiteral("Goods"));
      chooser->DatasetsLB->SetItemIndex(0);
      chooser->FieldsLB->Items()->Add(QStringLiteral("Photo"));
      chooser->FieldsLB->SetItemIndex(0);
      chooser->SetModalResult(mrOk);
      return;
    }
    auto* designer = dynamic_cast<TbrDesignerForm*>(form);
    ASSERT_NE(designer, nullptr);
    designer->SelectObject(picture->Name);
    ASSERT_TRUE(DesignerEditorHooks()[ehDataField]) << "showing lends the hook";
    DesignerEditorHooks()[ehDataField]();
    chosen = picture->ReadProperty(QStringLiteral("DataField")).AsString();
    designer->Undo();
    undone = picture->ReadProperty(QStringLiteral("DataField")).AsString();
    // The undo leaves the designer modified or not as it may; clearing the mark lets it close
    // without a save question.
    designer->SetModified(false);
    designer->SetModalResult(mrOk);
  };
  OpenDesigner(report_);
  DesignerClass() = {};
  // Dataset and field become one bracketed expression with the field name in quotes: Goods and
  // Photo give [Goods."Photo"]. One undo then empties the property again.
  EXPECT_EQ(chosen, QStringLiteral("[Goods.\"Photo\"]"));
  EXPECT_EQ(undone, QString());
  DesignerEditorHooks()[ehDataField]();  // no designer open: nothing happens
}

}  // namespace
