// The platform's data grid on a goods table in a temporary SQLite file,
// driven by keys and the mouse on a shown form: columns from the fields,
// moving through records, editing and posting, inserting and deleting with
// the confirmation answered through the dialog sink, column moving and
// sizing, multi-select, the editor's button and pick list, and the pixels of
// the indicator, the titles and the highlighted cell.
#include "grid_test_support.h"

#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/fields.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/grids/bookmark_list.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/grid_texts.h"
#include "platform/ui/grids/indicator_glyphs.h"
#include "platform/ui/grids/inplace_edit.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

using O = TDBGridOption;

// Puts a grid on a shown form over an open query of the goods table. The members are destroyed in
// reverse order, so the data source and the query go before the database they depend on.
class DBGridFixture : public ::testing::Test {
protected:
  explicit DBGridFixture(int rows = 5) : database(rows) {}

  // The query is attached to the source before the grid is made, so the grid finds its fields and
  // records as soon as it gets the source. The form must be active and the grid focused before a
  // test starts, since the tests drive it by keys.
  void SetUp() override {
    query = database.OpenGoods();
    source.SetDataSet(query.get());
    form = new TProbeForm(nullptr);
    form->SetClientWidth(520);
    form->SetClientHeight(320);
    grid = new TDBGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 500, 200);
    grid->SetDataSource(&source);
    // A second control below the grid, which ends at 200, gives the focus somewhere to go when a
    // test leaves the grid.
    other = new TProbeControl(form, &log, QStringLiteral("other"));
    other->SetParent(form);
    other->SetTop(250);
    ASSERT_TRUE(ShowActive(form));
    grid->SetFocus();
    ASSERT_TRUE(WaitFor([this] { return grid->Focused(); }));
  }
  // The form goes first and takes its controls with it, so no grid is left watching when the
  // source loses its data set.
  void TearDown() override {
    delete form;
    source.SetDataSet(nullptr);
  }

  // Counts by a separate SQL statement instead of asking the grid's query, so a record still being
  // inserted does not count until it is posted.
  int RecordsInFile() { return database.Value(QStringLiteral("select count(*) from hpzl")).toInt(); }
  TField* Field(const QString& name) { return query->FieldByName(name); }
  // The grid row of the current record.
  int CurrentRow() const { return grid->Row(); }

  TGoodsDatabase database;
  std::unique_ptr<TADOQuery> query;
  TDataSource source;
  TProbeForm* form = nullptr;
  TDBGrid* grid = nullptr;
  TProbeControl* other = nullptr;
  QStringList log;
};

using DBGridLayout = DBGridFixture;

TEST_F(DBGridLayout, ColumnsFollowTheVisibleFields) {
  ASSERT_EQ(grid->Columns()->Count(), 5);
  EXPECT_EQ(grid->Columns()->State(), TDBGridColumnsState::csDefault);
  // Five field columns and the indicator, which is grid column 0. Grid column numbers are
  // therefore one more than indexes into Columns while the indicator shows.
  EXPECT_EQ(grid->ColCount(), 6);
  EXPECT_EQ(grid->ColWidths(0), 11);
  EXPECT_EQ(grid->RowCount(), 6);  // the titles and five records
  EXPECT_EQ(grid->FieldCount(), 5);
  EXPECT_EQ(grid->Fields(2), Field("hpgg"));
  // Default columns follow their fields at once, without reopening the query. With hpid hidden the
  // order is hplbmc, hpgg, jldw, xkcl, so hpgg moves to index 1 and xkcl to 3.
  Field("hpid")->SetVisible(false);
  Field("hpgg")->SetDisplayLabel(QStringLiteral("品名规格"));
  ASSERT_EQ(grid->Columns()->Count(), 4);
  EXPECT_EQ(grid->Columns()->Items(1)->Title()->Caption(), QStringLiteral("品名规格"));
  EXPECT_EQ(grid->Columns()->Items(3)->Alignment(), taRightJustify);  // xkcl is a number
}

TEST_F(DBGridLayout, ColumnsDefinedByTheProgramReplaceTheDefaults) {
  TDBGridColumns* columns = grid->Columns();
  // The default columns are cleared first, so the three added below are the only ones. Columns
  // added by the program make the state csCustomized.
  columns->Clear();
  const struct {
    const char* field;
    const char16_t* title;
  } wanted[] = {{"hpgg", u"品名规格"}, {"jldw", u"计量单位"}, {"xkcl", u"现库存量"}};
  for (const auto& entry : wanted) {
    TColumn* column = columns->Add();
    column->SetFieldName(QString::fromLatin1(entry.field));
    column->Title()->SetCaption(QString::fromUtf16(entry.title));
    column->SetWidth(120);
  }
  columns->Items(2)->SetReadOnly(true);
  columns->Items(0)->SetColor(clAqua);
  ASSERT_EQ(columns->Count(), 3);
  EXPECT_EQ(columns->State(), TDBGridColumnsState::csCustomized);
  EXPECT_EQ(grid->ColWidths(1), 120);
  EXPECT_TRUE(grid->TabStops(1));
  // Grid column 3 is Items(2), the one made read-only above; Tab passes over it.
  EXPECT_FALSE(grid->TabStops(3));  // read-only
  EXPECT_EQ(grid->SelectedField(), Field("hpgg"));
  // Going back to the default state drops the program's three columns and builds one for each of
  // the five fields again.
  columns->SetState(TDBGridColumnsState::csDefault);
  EXPECT_EQ(columns->Count(), 5);
}

TEST_F(DBGridLayout, TheHorizontalBarShowsOnlyWhenTheColumnsAreWiderThanTheClient) {
  auto* area = static_cast<QAbstractScrollArea*>(grid->Handle());
  // Pending events are handled first, so the answer reflects the layout after the last change of
  // width.
  const auto barShown = [area] {
    QApplication::processEvents();
    return area->horizontalScrollBar()->isVisibleTo(area);
  };
  TDBGridColumns* columns = grid->Columns();
  columns->Clear();
  for (const char* name : {"hpid", "hpgg", "jldw"}) {
    TColumn* column = columns->Add();
    column->SetFieldName(QString::fromLatin1(name));
    column->SetWidth(100);
  }
  ASSERT_TRUE(area->verticalScrollBar()->isVisibleTo(area));
  EXPECT_FALSE(barShown());
  // The client is what the vertical bar leaves; the indicator and the
  // lines between the cells take their part of it.
  const int lastWidth = grid->ClientWidth() - (grid->ColWidths(0) + 1) - 2 * (100 + 1);
  // The last column now fills the client to the pixel. With a client of 480, for example, the
  // indicator takes 11 + 1 and the two other columns 2 * 101, which leaves 480 - 12 - 202 = 266.
  // One pixel more has to bring up the bar.
  columns->Items(2)->SetWidth(lastWidth);
  EXPECT_FALSE(barShown());
  columns->Items(2)->SetWidth(lastWidth + 1);
  EXPECT_TRUE(barShown());
  columns->Items(0)->SetVisible(false);  // a hidden column takes no width
  EXPECT_FALSE(barShown());
}

TEST_F(DBGridLayout, OptionsTakeTheTitlesAndTheIndicatorAway) {
  // Only these two options are cleared; the rest keep their values.
  grid->SetOptions(grid->Options() & ~TDBGridOptions(O::dgTitles | O::dgIndicator));
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->FixedCols(), 0);
  EXPECT_EQ(grid->FixedRows(), 0);
  EXPECT_EQ(grid->RowCount(), 5);
  query->Last();
  // Without a title row the records start at row 0, so the fifth is on row 4.
  EXPECT_EQ(CurrentRow(), 4);
  query->Close();
  EXPECT_EQ(grid->RowCount(), 1);  // one empty row without data
}

TEST(DBGridRegistry, GridsAreMadeAndSetByName) {
  TProbeForm form(nullptr);
  // The grid is made through the class registry with the form as its owner, so the test does not
  // delete it.
  TComponent* made = FindClass(QStringLiteral("TDBGrid"))->Create(&form);
  auto* grid = dynamic_cast<TDBGrid*>(made);
  ASSERT_NE(grid, nullptr);
  // The text gives the whole set: options it does not name are turned off, as the exact comparison
  // below requires.
  SetPropValue(grid, QStringLiteral("Options"), QStringLiteral("[dgTitles,dgRowSelect]"));
  EXPECT_EQ(grid->Options(), TDBGridOptions(O::dgTitles | O::dgRowSelect));
  SetPropValue(grid, QStringLiteral("ReadOnly"), true);
  EXPECT_TRUE(grid->ReadOnly());
  EXPECT_TRUE(FindClass(QStringLiteral("TStringGrid"))->InheritsFrom(QStringLiteral("TCustomGrid")));
  EXPECT_EQ(GetOrdProp(grid->Columns()->Add(), QStringLiteral("Width")), 64);  // no field: the default
}

class DBGridNavigation : public DBGridFixture {
protected:
  // Forty records are more than the grid can show, so moving through them has to scroll its
  // window.
  DBGridNavigation() : DBGridFixture(40) {}
};

TEST_F(DBGridNavigation, KeysMoveTheDataSetAndTheRowFollows) {
  const int visible = grid->VisibleRowCount();
  ASSERT_LT(visible, 40);
  // The grid has rows only for the titles and the records in its window, not for all 40. Scrolling
  // changes which records those rows stand for.
  EXPECT_EQ(grid->RowCount(), visible + 1);
  KeyClick(Qt::Key_Down);
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_EQ(CurrentRow(), 2);
  KeyClick(Qt::Key_PageDown);
  // Page Down moves by a full window from record 2. With 9 visible rows, for example, it reaches
  // record 11, shown on row 9.
  EXPECT_EQ(query->RecNo(), 2 + visible);
  EXPECT_EQ(CurrentRow(), visible);  // the last row shows the current record
  KeyClick(Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(query->Eof());
  EXPECT_EQ(query->RecNo(), 40);
  KeyClick(Qt::Key_Up, Qt::ControlModifier);  // the first record shown
  // At the end the window holds the last records up to 40. With 9 visible rows these are 32 to 40,
  // and 41 - 9 = 32 is the first.
  EXPECT_EQ(query->RecNo(), 41 - visible);
  EXPECT_EQ(CurrentRow(), 1);
  KeyClick(Qt::Key_Right);
  KeyClick(Qt::Key_Right);
  EXPECT_EQ(grid->SelectedIndex(), 2);
  EXPECT_EQ(grid->SelectedField(), Field("hpgg"));
  KeyClick(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(query->RecNo(), 1);
}

TEST_F(DBGridNavigation, AClickMovesToItsRecordAndColumn) {
  ClickCell(grid, 3, 4);
  // The window still starts at record 1, so row 4 is record 4. Grid column 3 is index 2 because
  // the indicator comes first.
  EXPECT_EQ(query->RecNo(), 4);
  EXPECT_EQ(grid->SelectedIndex(), 2);
  EXPECT_EQ(grid->Col(), 3);
}

TEST_F(DBGridNavigation, TheVerticalBarShowsTheRecordNumber) {
  auto* area = static_cast<QAbstractScrollArea*>(grid->Handle());
  QScrollBar* bar = area->verticalScrollBar();
  EXPECT_TRUE(bar->isVisibleTo(grid->Handle()));
  // The bar runs over record numbers, 1 to 40, not over grid rows or pixels.
  EXPECT_EQ(bar->minimum(), 1);
  EXPECT_EQ(bar->maximum(), 40);
  EXPECT_EQ(bar->value(), 1);
  query->SetRecNo(17);
  EXPECT_EQ(bar->value(), 17);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(query->RecNo(), 40);
  EXPECT_EQ(bar->value(), 40);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  // A page step goes back by as many records as the window shows.
  EXPECT_EQ(query->RecNo(), 40 - grid->VisibleRowCount());
  // The thumb is placed first and the scroll message sent after it, because the message itself
  // carries no position here.
  bar->setSliderPosition(12);  // a dragged thumb let go
  grid->Perform(WM_VSCROLL, SB_THUMBPOSITION);
  EXPECT_EQ(query->RecNo(), 12);
}

TEST_F(DBGridNavigation, MovingTheWindowByOneRecordPaintsOnlyTheRowsThatChanged) {
  const int visible = grid->VisibleRowCount();
  // Starting on the last row without scrolling means that the single step below must shift the
  // window. The events are handled before the handler is set, so earlier painting is not counted.
  query->SetRecNo(visible);  // the last row shows the current record
  QApplication::processEvents();
  QList<int> painted;
  grid->OnDrawColumnCell = [&](TObject*, const TRect& rect, int, TColumn*, TGridDrawState) {
    // The handler is called for each cell, so the row is worked out from a point just inside the
    // cell and noted once.
    const int row = grid->MouseCoord(rect.Left + 1, rect.Top + 1).Y;
    if (!painted.contains(row)) painted.append(row);
  };
  query->Next();  // the window moves by one record
  QApplication::processEvents();
  std::sort(painted.begin(), painted.end());
  // The record that was current, now one row up, and the new last row.
  EXPECT_EQ(painted, QList<int>({visible - 1, visible}));
  // What the window shows is what a full repaint shows.
  QWidget* port = grid->ContainerWidget();
  const auto shown = [port] {
    // The pixels are taken from the screen. Grabbing the widget would paint it again and hide
    // anything the scrolling had left wrong.
    const QPoint at = port->mapTo(port->window(), QPoint(0, 0));
    return port->screen()->grabWindow(port->window()->winId(), at.x(), at.y(), port->width(), port->height()).toImage();
  };
  const QImage scrolled = shown();
  // Everything is painted anew here, and the result must match the scrolled picture pixel for
  // pixel.
  grid->Invalidate();
  QApplication::processEvents();
  EXPECT_EQ(scrolled, shown());
}

using DBGridEditing = DBGridFixture;

TEST_F(DBGridEditing, ATypedCellIsPostedWhenTheRecordIsLeft) {
  ClickCell(grid, 3, 2);  // hpgg of the second record
  // Typing on a cell is enough to open the editor and put the record into edit state.
  TypeText(QStringLiteral("钢笔"));
  TInplaceEdit* editor = grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(query->State(), dsEdit);
  // Return closes the editor and hands its text to the field, but the record is not yet left. The
  // Down key below leaves it, and that posts it to the file.
  KeyClick(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(Field("hpgg")->AsString(), QStringLiteral("钢笔"));
  KeyClick(Qt::Key_Down);
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_EQ(database.Value(QStringLiteral("select hpgg from hpzl where hpid = 2")), QStringLiteral("钢笔"));
}

TEST_F(DBGridEditing, NumbersOnlyTakeNumberKeys) {
  ClickCell(grid, 5, 1);  // xkcl
  // The x is refused and the other keys go in, which leaves 12.5.
  TypeText(QStringLiteral("1x2.5"));
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(grid->InplaceEditor()->Text(), QStringLiteral("12.5"));
  KeyClick(Qt::Key_Down);
  EXPECT_EQ(database.Value(QStringLiteral("select xkcl from hpzl where hpid = 1")), QStringLiteral("12.5"));

  // A key that could not lead to a number stays out; one that still can
  // goes in ("1e" and "-" are on their way to one).
  const struct {
    int col;
    const char16_t* typed;
    const char16_t* shown;
  } cases[] = {
      {5, u"1..2", u"1.2"}, {5, u"1.2.3", u"1.23"}, {5, u"-e", u"-"},       {5, u"--1", u"-1"},
      {5, u"7\uFF11", u"7"}, {5, u"1e+5e", u"1e+5"}, {5, u"-1.5E-2", u"-1.5E-2"}, {5, u"1-", u"1"},
      {1, u"1.5e", u"15"},  {1, u"-7", u"-7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
    // The first Escape drops the cell's text and the second cancels the record, so each case
    // starts from a record in browse state.
    KeyClick(Qt::Key_Escape);
    KeyClick(Qt::Key_Escape);
    ClickCell(grid, c.col, 2);
    TypeText(QString::fromUtf16(c.typed));
    const TInplaceEdit* editor = grid->InplaceEditor();
    // A missing or hidden editor counts as empty text.
    EXPECT_EQ(editor && editor->Visible() ? editor->Text() : QString(), QString::fromUtf16(c.shown));
  }
}

// Text a number cell cannot read (typed part way, or pasted) is refused
// naming the column and the text, once on each road out of the cell, and
// stays in the cell.
TEST_F(DBGridEditing, ACellTextTheFieldCannotReadIsRefusedOnceNamingTheColumn) {
  QStringList refusals;
  // Refusals reach the application's exception handler, which notes them as column and text. Any
  // other exception is noted by its message, so it fails the comparison below too.
  Application->OnException = [&refusals](TObject*, const Exception& e) {
    const auto* cell = dynamic_cast<const EInvalidCellText*>(&e);
    refusals << (cell ? cell->Column() + u'|' + cell->Text() : e.Message());
  };
  // The handler refers to a local list, so it has to be taken off however the test ends, including
  // when a failed ASSERT returns early.
  struct Restore {
    ~Restore() { Application->OnException = nullptr; }
  } restore;
  const std::pair<const char*, std::function<void()>> roads[] = {
      {"Down", [] { KeyClick(Qt::Key_Down); }},
      {"Tab", [] { KeyClick(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")); }},
      {"a row click", [this] { ClickCell(grid, 5, 3); }},
  };
  for (const auto& [name, road] : roads) {
    SCOPED_TRACE(name);
    refusals.clear();
    ClickCell(grid, 5, 2);
    // 1e may be typed because it could still become a number such as 1e5, but as it stands it is
    // none.
    TypeText(QStringLiteral("1e"));
    road();
    // The whole list is compared, so a second report of the same text would fail as well as a
    // missing one.
    EXPECT_EQ(refusals, QStringList{QStringLiteral("xkcl|1e")});
    const TInplaceEdit* editor = grid->InplaceEditor();
    ASSERT_TRUE(editor && editor->Visible());
    EXPECT_EQ(editor->Text(), QStringLiteral("1e"));
    // The refused text holds the grid in place: neither the column nor the record has moved.
    EXPECT_EQ(grid->Col(), 5);
    EXPECT_EQ(query->RecNo(), 2);
    // Both the cell's text and the open record are dropped, so the next way out starts from the
    // same state.
    KeyClick(Qt::Key_Escape);
    KeyClick(Qt::Key_Escape);
  }
}

TEST_F(DBGridEditing, EscapeReloadsTheCellThenCancelsTheRecord) {
  ClickCell(grid, 3, 1);
  TypeText(QStringLiteral("改"));
  // Only the editor's text goes back; the typed character never reaches the field.
  KeyClick(Qt::Key_Escape);
  EXPECT_EQ(query->State(), dsEdit);  // the cell came back, the record is still open
  EXPECT_EQ(Field("hpgg")->AsString(), QStringLiteral("签字笔"));
  KeyClick(Qt::Key_Escape);
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_TRUE(database.Value(QStringLiteral("select hpgg from hpzl where hpid = 1")) == QStringLiteral("签字笔"));
}

TEST_F(DBGridEditing, DownAtTheEndAppendsAndAnUntouchedRecordIsDropped) {
  KeyClick(Qt::Key_End, Qt::ControlModifier);
  // Down on the last record opens a new one after it, on row 6: the titles are row 0 and the five
  // records rows 1 to 5.
  KeyClick(Qt::Key_Down);
  EXPECT_EQ(query->State(), dsInsert);
  EXPECT_EQ(CurrentRow(), 6);
  KeyClick(Qt::Key_Down);  // nothing typed: there is nothing to keep
  EXPECT_EQ(query->State(), dsInsert);
  // Moving up from a new record with nothing typed drops it instead of posting it, which leads
  // back to record 5.
  KeyClick(Qt::Key_Up);
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_EQ(query->RecNo(), 5);
  KeyClick(Qt::Key_Down);
  // Two steps right go from hpid in grid column 1 to hpgg in column 3.
  KeyClick(Qt::Key_Right);
  KeyClick(Qt::Key_Right);
  TypeText(QStringLiteral("白板笔"));
  KeyClick(Qt::Key_Down);  // posts, then opens the next new record
  EXPECT_EQ(RecordsInFile(), 6);
  // The new record got the key 6 although nothing was typed into hpid.
  EXPECT_EQ(database.Value(QStringLiteral("select hpgg from hpzl where hpid = 6")), QStringLiteral("白板笔"));
  EXPECT_EQ(query->State(), dsInsert);
}

TEST_F(DBGridEditing, InsertKeyOpensARecordAndReadOnlyRefusesEverything) {
  query->SetRecNo(3);
  KeyClick(Qt::Key_Insert);
  EXPECT_EQ(query->State(), dsInsert);
  // The new record takes the row of the one that was current, while Down at the end adds it after
  // the last.
  EXPECT_EQ(CurrentRow(), 3);
  KeyClick(Qt::Key_Escape);
  EXPECT_EQ(query->State(), dsBrowse);
  grid->SetReadOnly(true);
  // Each way to change data is tried in turn: a new record, typing into a cell, and deleting.
  KeyClick(Qt::Key_Insert);
  TypeText(QStringLiteral("x"));
  KeyClick(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(query->State(), dsBrowse);
  EXPECT_EQ(RecordsInFile(), 5);
}

TEST_F(DBGridEditing, CancelOnExitDropsAnUntouchedNewRecord) {
  KeyClick(Qt::Key_Insert);
  // Nothing was typed, so losing the focus cancels the new record.
  other->SetFocus();
  ASSERT_TRUE(WaitFor([this] { return other->Focused(); }));
  EXPECT_EQ(query->State(), dsBrowse);
  grid->SetFocus();
  ASSERT_TRUE(WaitFor([this] { return grid->Focused(); }));
  KeyClick(Qt::Key_Insert);
  KeyClick(Qt::Key_Right);
  KeyClick(Qt::Key_Right);
  TypeText(QStringLiteral("墨水"));
  other->SetFocus();  // the typed text reaches the record, which stays open
  ASSERT_TRUE(WaitFor([this] { return other->Focused(); }));
  EXPECT_EQ(query->State(), dsInsert);
  EXPECT_EQ(Field("hpgg")->AsString(), QStringLiteral("墨水"));
}

using DBGridDelete = DBGridFixture;

TEST_F(DBGridDelete, CtrlDeleteAsksAndCancelKeepsTheRecord) {
  // While the sink exists it answers message boxes in place of the user and keeps what each one
  // asked.
  TTestDialogSink sink;
  query->SetRecNo(2);
  // The answers are used in order: the first question is cancelled and the second agreed to.
  sink.Answers = {mrCancel, mrOk};
  KeyClick(Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("Delete record?"));
  EXPECT_EQ(sink.Calls[0].Type, mtConfirmation);
  EXPECT_EQ(sink.Calls[0].Buttons, mbOKCancel);
  EXPECT_EQ(RecordsInFile(), 5);
  KeyClick(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(RecordsInFile(), 4);
  EXPECT_TRUE(database.Value(QStringLiteral("select hpgg from hpzl where hpid = 2")).isEmpty());
  // With the option off the next key deletes at once, so the sink still has only two calls.
  grid->SetOptions(grid->Options() & ~TDBGridOptions(O::dgConfirmDelete));
  KeyClick(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(sink.Calls.size(), 2u);  // no question without the option
  EXPECT_EQ(RecordsInFile(), 3);
}

TEST_F(DBGridDelete, MultiSelectChoosesRecordsAndDeletesThemTogether) {
  TTestDialogSink sink;
  grid->SetOptions(grid->Options() | O::dgMultiSelect);
  // The plain click selects record 1, the click with Ctrl adds record 3, and Shift with Down
  // extends the selection to record 4.
  ClickCell(grid, 2, 1);
  ClickCell(grid, 2, 3, Qt::ControlModifier);
  EXPECT_EQ(grid->SelectedRows()->Count(), 2);
  KeyClick(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(grid->SelectedRows()->Count(), 3);  // records 1, 3 and 4
  KeyClick(Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("Delete all selected records?"));
  EXPECT_EQ(RecordsInFile(), 2);
  // The keys left in the file show that exactly the selected records went, not just the right
  // number of them.
  EXPECT_EQ(database.Value(QStringLiteral("select group_concat(hpid) from hpzl")), QStringLiteral("2,5"));
  // The selection is emptied with the deletion, so it holds no bookmarks of records that are gone.
  EXPECT_EQ(grid->SelectedRows()->Count(), 0);
}

using DBGridMouse = DBGridFixture;

TEST_F(DBGridMouse, TitleClicksAndColumnMovesAreTold) {
  std::vector<TColumn*> titleClicks;
  std::vector<std::pair<int, int>> moves;
  grid->OnTitleClick = [&](TColumn* column) { titleClicks.push_back(column); };
  grid->OnColumnMoved = [&](TObject*, int from, int to) { moves.emplace_back(from, to); };
  ClickCell(grid, 3, 0);
  ASSERT_EQ(titleClicks.size(), 1u);
  EXPECT_EQ(titleClicks[0]->FieldName(), QStringLiteral("hpgg"));
  const TRect source = grid->CellRect(1, 0);
  const TRect target = grid->CellRect(3, 0);
  // The drag starts and ends 10 pixels inside a title, away from the edges, where it would size a
  // column instead.
  Drag(grid, {source.Left + 10, 5}, {target.Left + 10, 5});
  ASSERT_EQ(moves.size(), 1u);
  // The event gives grid columns, with the indicator counted: 1 to 3 means Items(0) went to index
  // 2. The order hpid, hplbmc, hpgg becomes hplbmc, hpgg, hpid.
  EXPECT_EQ(moves[0], std::make_pair(1, 3));
  EXPECT_EQ(titleClicks.size(), 1u);  // a move is no click
  EXPECT_EQ(grid->Columns()->Items(2)->FieldName(), QStringLiteral("hpid"));
  EXPECT_EQ(grid->Columns()->Items(0)->FieldName(), QStringLiteral("hplbmc"));
  EXPECT_EQ(grid->Fields(2), Field("hpid"));
}

TEST_F(DBGridMouse, CellClicksAndDoubleClicksAreTold) {
  std::vector<QString> cellClicks;
  int doubleClicks = 0;
  grid->OnCellClick = [&](TColumn* column) { cellClicks.push_back(column->FieldName()); };
  grid->OnDblClick = [&](TObject*) { ++doubleClicks; };
  const TRect cell = grid->CellRect(2, 3);
  DoubleClick(grid->ContainerWidget(), cell.Left + 5, cell.Top + 5);
  EXPECT_EQ(doubleClicks, 1);
  // Both presses of the double click are told as cell clicks, and the double click itself is told
  // once.
  EXPECT_EQ(cellClicks, std::vector<QString>({"hplbmc", "hplbmc"}));
  EXPECT_EQ(query->RecNo(), 3);
  EXPECT_FALSE(grid->EditorMode());  // a double click is no edit by itself
}

TEST_F(DBGridMouse, DraggingATitleEdgeSizesTheColumn) {
  TColumn* column = grid->Columns()->Items(1);
  const int before = column->Width();
  const TRect title = grid->CellRect(2, 0);
  // The line at the right end of a title is what sizes its column, and the width grows by as much
  // as the mouse moves.
  Drag(grid, {title.Right, 5}, {title.Right + 25, 5});
  EXPECT_EQ(column->Width(), before + 25);
  EXPECT_EQ(grid->ColWidths(2), before + 25);
  // The indicator keeps its width.
  Drag(grid, {grid->CellRect(0, 0).Right, 5}, {40, 5});
  // Dragging the indicator's edge out to 40 changes nothing; it is still 11 wide.
  EXPECT_EQ(grid->ColWidths(0), 11);
}

TEST_F(DBGridMouse, TheEllipsisButtonAndThePickListHelpTheEditor) {
  TColumn* unit = grid->Columns()->Items(3);  // jldw
  TStringList units;
  units.SetText(QStringLiteral("个\n盒\n包"));
  unit->SetPickList(&units);
  TColumn* name = grid->Columns()->Items(2);
  // The style belongs to the column, and the editor takes it over when it opens there.
  name->SetButtonStyle(TColumnButtonStyle::cbsEllipsis);
  int buttonClicks = 0;
  grid->OnEditButtonClick = [&](TObject* sender) {
    EXPECT_EQ(sender, grid);
    ++buttonClicks;
  };
  ClickCell(grid, 3, 1);
  KeyClick(Qt::Key_F2);
  auto* editor = dynamic_cast<TInplaceEditList*>(grid->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->EditStyle(), esEllipsis);
  // Return with Ctrl presses the ellipsis button from the keyboard.
  KeyClick(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(buttonClicks, 1);
  KeyClick(Qt::Key_Right);  // the caret is at the end: Right stays in the editor
  // Escape closes the editor, so the next Right moves to the jldw cell instead of moving the
  // caret.
  KeyClick(Qt::Key_Escape);
  KeyClick(Qt::Key_Right);
  KeyClick(Qt::Key_F2);
  // The same editor object serves both columns, so the pointer taken above is still good and only
  // the style has changed.
  EXPECT_EQ(editor->EditStyle(), esPickList);
  KeyClick(Qt::Key_F4);
  ASSERT_TRUE(editor->ListVisible());
  KeyClick(Qt::Key_Down);  // in the list: from 个 to 盒
  // Return takes the chosen line into the editor and closes the list. The file is changed only by
  // the Down key below, which leaves the record.
  KeyClick(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_EQ(editor->Text(), QStringLiteral("盒"));
  KeyClick(Qt::Key_Down);
  EXPECT_EQ(database.Value(QStringLiteral("select jldw from hpzl where hpid = 1")), QStringLiteral("盒"));
}

using DBGridPainting = DBGridFixture;

// Only pure black counts, the colour the reference glyph is drawn in, so greys and other colours
// in the cell are not taken for ink.
bool IsInk(const QColor& color) { return color == QColor(Qt::black); }

// Whether a row's indicator cell shows exactly this glyph (or nothing, for
// none), compared pixel by pixel with the glyph drawn alone.
bool ShowsGlyph(const QImage& image, TCustomGrid* grid, int row, std::optional<TIndicatorGlyph> glyph) {
  QImage reference(kIndicatorGlyphWidth, kIndicatorGlyphHeight, QImage::Format_RGB32);
  // Without a glyph the reference stays white, and the whole cell must then be free of black.
  reference.fill(Qt::white);
  if (glyph) {
    TCanvas canvas;
    canvas.AttachDevice(&reference);
    DrawIndicatorGlyph(&canvas, *glyph, 0, 0, clBlack);
    canvas.Detach();
  }
  const TRect cell = grid->CellRect(0, row);
  // The glyph sits one pixel from the cell's right edge and is centred in height: in a cell 17
  // high from top 0, a glyph 11 high would start at (17 - 11) / 2 = 3.
  const int left = cell.Right - kIndicatorGlyphWidth - 1;
  const int top = (cell.Top + cell.Bottom - kIndicatorGlyphHeight) / 2;
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x) {
      const bool inBox = x >= left && x < left + kIndicatorGlyphWidth && y >= top && y < top + kIndicatorGlyphHeight;
      // The box test comes first, so the reference is never read outside its bounds.
      const bool wanted = inBox && IsInk(reference.pixelColor(x - left, y - top));
      // Missing ink and stray ink both fail, including ink outside the glyph's box.
      if (IsInk(image.pixelColor(x, y)) != wanted) return false;
    }
  return true;
}

TEST_F(DBGridPainting, TheIndicatorShowsTheRecordState) {
  // An image shows one moment only, so it is grabbed again after each change of state.
  QImage image = GrabClient(grid);
  EXPECT_TRUE(ShowsGlyph(image, grid, 1, igCurrent));
  EXPECT_TRUE(ShowsGlyph(image, grid, 2, std::nullopt));
  query->Edit();
  image = GrabClient(grid);
  EXPECT_TRUE(ShowsGlyph(image, grid, 1, igEdit));
  query->Cancel();
  query->Append();
  image = GrabClient(grid);
  EXPECT_TRUE(ShowsGlyph(image, grid, 6, igInsert));  // the new last row
  EXPECT_TRUE(ShowsGlyph(image, grid, 1, std::nullopt));
  query->Cancel();
  grid->SetOptions(grid->Options() | O::dgMultiSelect);
  // Record 1 is selected while current, then the next record is made current and selected too. Row
  // 1 is left with the plain selected mark and row 2 with the combined one.
  grid->SelectedRows()->SetCurrentRowSelected(true);
  query->Next();
  grid->SelectedRows()->SetCurrentRowSelected(true);
  image = GrabClient(grid);
  EXPECT_TRUE(ShowsGlyph(image, grid, 1, igSelected));
  EXPECT_TRUE(ShowsGlyph(image, grid, 2, igCurrentSelected));
}

TEST_F(DBGridPainting, TitlesAreRaisedAndTheCurrentCellIsHighlighted) {
  const QImage image = GrabClient(grid);
  const TRect title = grid->CellRect(3, 0);
  EXPECT_EQ(image.pixelColor(title.Left + 1, title.Bottom - 3), Rgb(clBtnFace));
  // The raised look is a highlight down the left edge and a shadow down the last column of pixels
  // inside the right edge. The line beyond it has the colour of the face.
  EXPECT_EQ(image.pixelColor(title.Left, title.Bottom - 3), Rgb(clBtnHighlight));
  EXPECT_EQ(image.pixelColor(title.Right - 1, title.Bottom - 3), Rgb(clBtnShadow));
  EXPECT_EQ(image.pixelColor(title.Right, title.Bottom - 3), Rgb(clBtnFace));  // no black line
  bool text = false;  // some stroke of the caption, drawn dark on the face
  // The search stops at the first dark pixel and keeps 2 pixels off the edges, so the border lines
  // cannot pass for text.
  for (int x = title.Left + 2; x < title.Left + 20 && !text; ++x)
    for (int y = title.Top + 2; y < title.Bottom - 2 && !text; ++y)
      text = image.pixelColor(x, y).lightness() < 96;
  EXPECT_TRUE(text);
  const TRect current = grid->CellRect(1, 1);
  EXPECT_EQ(image.pixelColor(current.Right - 2, current.Bottom - 3), Rgb(clHighlight));
  const TRect data = grid->CellRect(3, 2);
  // A cell that is not current keeps the window colour, and the line just beyond its right edge is
  // silver.
  EXPECT_EQ(image.pixelColor(data.Right - 2, data.Bottom - 2), Rgb(clWindow));
  EXPECT_EQ(image.pixelColor(data.Right, data.Top + 3), Rgb(clSilver));
}

TEST_F(DBGridPainting, HandlersDrawCellsWithTheirOwnColours) {
  std::vector<int> drawnColumns;
  grid->OnDrawColumnCell = [&](TObject*, const TRect& rect, int dataCol, TColumn* column, TGridDrawState state) {
    drawnColumns.push_back(dataCol);
    // Only the stock column is drawn again by the handler. The colours set on the grid's canvas
    // are the ones DefaultDrawColumnCell then uses, as the aqua pixel below shows.
    if (column->FieldName() != QStringLiteral("xkcl")) return;
    grid->Canvas()->Brush()->SetColor(clAqua);
    grid->Canvas()->Font()->SetColor(clRed);
    grid->DefaultDrawColumnCell(rect, dataCol, column, state);
  };
  const QImage image = GrabClient(grid);
  EXPECT_FALSE(drawnColumns.empty());
  const TRect stock = grid->CellRect(5, 3);
  EXPECT_EQ(image.pixelColor(stock.Left + 1, stock.Bottom - 2), Rgb(clAqua));
}

}  // namespace
