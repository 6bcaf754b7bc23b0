// The published grid as forms use it: properties set and events read by
// name, fixed data columns that Tab and scrolling leave alone, the edited
// text written back into date and formatted number fields (an unreadable
// date reported, not dropped), OnFieldChanged once per edit, and a text its
// mask refuses handed to the data set's handler.
#include "grid_fixture.h"

#include "controls/foundation/control_routines.h"
#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/published_access.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/grids/inplace_edit.h"
#include "tests/support/picture_output.h"

namespace {

// A data set with the family's handler of values its masks refuse.
class TCheckedQuery : public TADOQuery {
public:
  using TADOQuery::TADOQuery;
  TdcInvalidValueEvent OnInvalidValue;
};

// Initialising this constant registers the class during static initialisation, ahead of the tests.
// The class goes first because the event is attached to its class info.
const bool grid_published_test_registered = [] {
  RegisterClassInfo<TCheckedQuery, TADOQuery>(QStringLiteral("TCheckedQuery"));
  PublishEvent(ClassInfoOf<TCheckedQuery>(), QStringLiteral("OnInvalidValue"), &TCheckedQuery::OnInvalidValue);
  return true;
}();

class GridPublished : public GridFixture {};

TEST_F(GridPublished, FormsSetPropertiesAndReadHandlersByName) {
  MakeGrid();
  // The text replaces the whole set and does not add to it, so Options must then equal exactly
  // these four flags. Reading a set back, as with KeyOptions below, gives the names without
  // brackets.
  SetPropValue(grid, QStringLiteral("Options"), QStringLiteral("[dgTitles,dgIndicator,dgColLines,dgRowLines]"));
  SetPropValue(grid, QStringLiteral("FixedCols"), 1);
  SetPropValue(grid, QStringLiteral("TitleColor"), static_cast<int>(clYellow));
  SetPropValue(grid, QStringLiteral("MemoAttributes"), QStringLiteral("[mGridShow]"));
  EXPECT_EQ(grid->Options(), TdcDBGridOptions(dgTitles | dgIndicator | dgColLines | dgRowLines));
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->TitleColor(), clYellow);
  EXPECT_EQ(grid->MemoAttributes(), TdcMemoAttributes(mGridShow));
  EXPECT_EQ(GetPropValue(grid, QStringLiteral("KeyOptions")).AsString(), QStringLiteral("dgAllowDelete,dgAllowInsert"));
  EXPECT_TRUE(IsPublishedProp(grid, QStringLiteral("IniAttributes")));
  EXPECT_TRUE(IsPublishedProp(grid, QStringLiteral("PaintOptions")));
  int calls = 0;
  // The handler is read back and called directly, and its arguments can be null because the lambda
  // looks at none of them.
  grid->OnCalcCellColors = [&calls](TObject*, TField*, TGridDrawState, bool, TFont*, TBrush*) { ++calls; };
  const TCalcCellColorsEvent handler = GetOnCalcCellColors(grid);
  ASSERT_TRUE(handler);
  handler(grid, nullptr, {}, false, nullptr, nullptr);
  EXPECT_EQ(calls, 1);
}

TEST_F(GridPublished, ThePlatformsPropertiesArePublishedInTheOrderFormsStoreThem) {
  MakeGrid();
  QStringList names;
  for (const TPropInfo* prop : GetPropList(grid)) names << prop->Name;
  const QStringList order = QStringLiteral("Anchors BiDiMode ParentBiDiMode Align Ctl3D DataSource DragCursor DragMode "
                                           "Font ImeMode ImeName KeyOptions ParentColor ParentCtl3D ParentFont")
                                .split(u' ');
  // A name that is not published has index -1, which is never above its predecessor's, so the loop
  // also catches a missing name after the first. Other properties may stand between these.
  for (int i = 1; i < order.size(); ++i)
    EXPECT_LT(names.indexOf(order[i - 1]), names.indexOf(order[i])) << order[i].toStdString();
  // Anchors and BiDiMode must be direct neighbours, which is stricter than the order the loop asks
  // for.
  EXPECT_EQ(names.indexOf(order[0]) + 1, names.indexOf(order[1]));
  EXPECT_TRUE(grid->ParentBiDiMode());
  form->SetBiDiMode(bdRightToLeft);  // the grid follows its form
  EXPECT_EQ(GetPropValue(grid, QStringLiteral("BiDiMode")).AsString(), QStringLiteral("bdRightToLeft"));
  SetPropValue(grid, QStringLiteral("ImeMode"), QStringLiteral("imChinese"));
  SetPropValue(grid, QStringLiteral("ImeName"), QStringLiteral("拼音"));
  // Setting Ctl3D directly ends the inheritance from the parent, so ParentCtl3D turns false
  // without being set.
  SetPropValue(grid, QStringLiteral("Ctl3D"), false);
  EXPECT_FALSE(grid->ParentCtl3D());
  ASSERT_TRUE(FocusGrid());
  Key(Qt::Key_F2);
  const TInplaceEdit* editor = grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);  // the editor takes the grid's input method
  EXPECT_EQ(editor->ImeMode(), imChinese);
  EXPECT_EQ(editor->ImeName(), QStringLiteral("拼音"));
  int drops = 0;
  grid->OnDragDrop = [&drops](TObject*, TObject*, int, int) { ++drops; };
  const auto handler = GetEventPropertyAs<TDragDropEvent>(grid, QStringLiteral("OnDragDrop"));
  ASSERT_TRUE(handler);
  handler(grid, nullptr, 0, 0);
  EXPECT_EQ(drops, 1);
}

TEST_F(GridPublished, FixedColumnsStayWhileTabAndScrollingMove) {
  MakeGrid();
  // Narrow enough that the columns do not fit, so End has to scroll.
  grid->SetWidth(200);
  grid->SetFixedCols(2);
  ASSERT_TRUE(FocusGrid());
  // The base class counts the indicator as a fixed column, while the grid's own FixedCols counts
  // data columns alone: 2 + 1 = 3. Column 3 is then the first scrollable one and takes the cursor.
  EXPECT_EQ(grid->TCustomGrid::FixedCols(), 3);
  EXPECT_EQ(grid->Col(), 3);
  for (int col = 0; col < 3; ++col) EXPECT_FALSE(grid->TabStops(col)) << col;
  Key(Qt::Key_End);
  EXPECT_GT(grid->LeftCol(), 3);
  SavePictureToLookAt(Grab(), QStringLiteral("velmora-grid-fixed-columns.png"));
  // From the last column Tab goes on to the next record and lands on column 3, past the fixed
  // ones, with the scrolling undone. Shift+Tab takes the way back to the last column of record 1.
  Key(Qt::Key_Tab);
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->LeftCol(), 3);
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(query->RecNo(), 1);
  EXPECT_EQ(grid->Col(), grid->ColCount() - 1);
  grid->SetFixedCols(0);
  // Without fixed data columns the indicator still counts, hence 1.
  EXPECT_EQ(grid->TCustomGrid::FixedCols(), 1);
}

// With dgFixedEditable a fixed data column is entered and edited while the
// scrolling columns keep their place.
TEST_F(GridPublished, AFixedColumnIsEnteredAndEditedWithFixedEditable) {
  // hpgg comes first so that the column fixed by SetFixedCols(1) holds a text to edit.
  MakeGrid(QStringLiteral("select hpgg, hpid, hplbmc, jldw, xkcl, sfjz from hpzl order by hpid"));
  grid->SetWidth(200);
  grid->SetFixedCols(1);
  grid->SetOptions(grid->Options() | dgFixedEditable);
  ASSERT_TRUE(FocusGrid());
  Key(Qt::Key_End);
  const int left = grid->LeftCol();
  // Column 0 is the indicator, 1 is fixed and 2 is the first scrollable one, so a LeftCol above 2
  // proves that the grid has scrolled; without that the checks below would show nothing.
  ASSERT_GT(left, 2);
  Key(Qt::Key_Home);  // data column 0 is the fixed one
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->LeftCol(), left);
  Key(Qt::Key_F2);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->InplaceEditor()->Left(), grid->CellRect(1, grid->Row()).Left);
  Key(Qt::Key_A, Qt::ControlModifier);
  Type(QStringLiteral("新名称"));
  SavePictureToLookAt(Grab(), QStringLiteral("velmora-grid-fixed-editable.png"));
  Key(Qt::Key_Down);
  EXPECT_EQ(FileValue(QStringLiteral("select hpgg from hpzl where hpid = 1")), QStringLiteral("新名称"));
  EXPECT_EQ(grid->Col(), 1);
  grid->SetTitleLines(2);  // a new layout keeps the fixed column current
  EXPECT_EQ(grid->Col(), 1);
  Key(Qt::Key_Right);  // from the last fixed column to the first scrollable one shown
  EXPECT_EQ(grid->Col(), left);
}

TEST_F(GridPublished, EditedTextsReachDateAndFormattedNumberFields) {
  connection.Execute(QStringLiteral("create table rk (id INTEGER PRIMARY KEY, rkrq DATETIME, sl INTEGER, je REAL)"));
  // Dates are stored as a count of days with the time as the fraction, so 46000.25 is six in the
  // morning.
  connection.Execute(QStringLiteral("insert into rk values (1, 46000.25, 7, 1.5)"));
  MakeGrid(QStringLiteral("select id, rkrq, sl, je from rk"));
  query->FieldByName(QStringLiteral("sl"))->SetDisplayFormat(QStringLiteral("#,##0;(#,##0)"));
  query->FieldByName(QStringLiteral("je"))->SetDisplayFormat(QStringLiteral("#,##0.00"));
  grid->SetEditControlOptions(grid->EditControlOptions() | ecoDisableDateTimePicker);  // dates typed in the editor
  ASSERT_TRUE(FocusGrid());
  struct Case {
    int col;
    QString typed;
    QString stored;  // as the file gives it back (dates in seconds)
  };
  // Dates are compared as whole seconds, matching the cast in the SQL, so the text form of a
  // fraction plays no part. 2026-12-12 10:30 is day 46368.4375, which times 86400 gives
  // 4006233000.
  const auto seconds = [](double days) { return QString::number(static_cast<qint64>(days * 86400)); };
  // In column 3 parentheses mean a negative number, as in the second section of the display
  // format, and halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. In column 4 the
  // thousands separator is dropped on reading.
  const Case cases[] = {
      {2, QStringLiteral("2026-12-12 10:30"), seconds(46368 + 10.5 / 24)},
      {2, QStringLiteral("2026-12-13"), seconds(46369)},
      {3, QStringLiteral("(5)"), QStringLiteral("-5")},
      {3, QStringLiteral("2.5"), QStringLiteral("2")},
      {3, QStringLiteral("3.5"), QStringLiteral("4")},
      {4, QStringLiteral("1,234.50"), QStringLiteral("1234.5")},
  };
  // Indexed by grid column: 0 is the indicator and 1 is id, which no case edits, so their entries
  // are fillers.
  const QString columns[] = {QString(), QString(), QStringLiteral("cast(rkrq * 86400 as integer)"),
                             QStringLiteral("sl"), QStringLiteral("je")};
  for (const Case& c : cases) {
    ClickCell(c.col, 1);
    Key(Qt::Key_F2);
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(c.typed);
    Key(Qt::Key_Up);  // leaving the record posts it
    EXPECT_EQ(query->State(), dsBrowse) << c.typed.toStdString();
    EXPECT_EQ(FileValue(QStringLiteral("select %1 from rk").arg(columns[c.col])), c.stored) << c.typed.toStdString();
  }
  // A date whose date part cannot be read is reported; the record keeps the
  // typed text open and nothing reaches the file.
  TTestDialogSink sink;
  ClickCell(2, 1);
  Key(Qt::Key_F2);
  Key(Qt::Key_A, Qt::ControlModifier);
  Type(QStringLiteral("2026-13-45"));
  Key(Qt::Key_Up);
  EXPECT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(query->State(), dsEdit);
  // Still 46369, the last date the loop stored in the table's single record.
  EXPECT_EQ(FileValue(QStringLiteral("select cast(rkrq * 86400 as integer) from rk")), seconds(46369));
}

TEST_F(GridPublished, FieldChangedFiresOncePerEdit) {
  MakeGrid();
  ASSERT_TRUE(FocusGrid());
  QStringList changed;
  grid->OnFieldChanged = [&changed](TObject*, TField* field) { changed << field->FieldName(); };
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  // Three characters are typed, yet one entry is expected after Tab, not one per character.
  Type(QStringLiteral("订书钉"));
  Key(Qt::Key_Tab);
  EXPECT_EQ(changed, QStringList{QStringLiteral("hpgg")});
  Key(Qt::Key_F2);
  Key(Qt::Key_Tab);  // nothing typed: no change
  EXPECT_EQ(changed.size(), 1);
}

TEST_F(GridPublished, SelectedGoesToTheFieldsWhenTheLinkOpensUnlessAFieldIsCalculated) {
  MakeGrid();
  TStringList lines;
  lines.Add(QStringLiteral("hpgg\t6\t名称"));
  lines.Add(QStringLiteral("hpid\t4\t编号"));
  grid->SetSelected(&lines);
  // The lines are applied as the link opens, so after reopening the fields follow them: two
  // fields, hpgg first.
  query->Close();
  query->Open();
  ASSERT_EQ(grid->FieldCount(), 2);
  EXPECT_EQ(grid->Fields(0)->FieldName(), QStringLiteral("hpgg"));
  EXPECT_EQ(grid->Fields(0)->DisplayLabel(), QStringLiteral("名称"));
  query->Close();
  // The calculated field is built and attached while the query is closed, so that opening finds
  // it. With it present Selected no longer cuts the fields down, and the grid has seven instead of
  // two.
  auto* calculated = new TFloatField(query.get());
  calculated->SetFieldName(QStringLiteral("je"));
  calculated->SetFieldKind(fkCalculated);
  calculated->SetDataSet(query.get());
  query->Open();
  EXPECT_EQ(grid->FieldCount(), 7);
}

TEST_F(GridPublished, ATextItsMaskRefusesGoesToTheDataSetsHandler) {
  auto checked = std::make_unique<TCheckedQuery>();
  checked->SetConnection(&connection);
  checked->SQL()->SetText(QStringLiteral("select hpid, hplbmc, hpgg from hpzl order by hpid"));
  QStringList refused;
  checked->OnInvalidValue = [&refused](TDataSet*, TField* field) { refused << field->FieldName(); };
  // This replaces the fixture's query, so the source must be pointed at the new one before
  // MakeGrid builds the grid.
  query = std::move(checked);
  source->SetDataSet(query.get());
  MakeGrid(query->SQL()->Text());
  TStringList masks;
  // A lone 1 does not satisfy ###, so the mask refuses it when the cursor leaves the record. The
  // query lists hpgg last, which is why End reaches it.
  masks.Add(QStringLiteral("hpgg\t###\tT\tT"));
  grid->SetPictureMasks(&masks);
  ASSERT_TRUE(FocusGrid());
  TTestDialogSink sink;
  Key(Qt::Key_End);
  Type(QStringLiteral("1"));
  Key(Qt::Key_Down);
  EXPECT_EQ(refused, QStringList{QStringLiteral("hpgg")});
  EXPECT_TRUE(sink.Calls.empty());  // the handler, not the mask error
  EXPECT_EQ(FileValue(QStringLiteral("select hpgg from hpzl where hpid = 1")), QStringLiteral("物品1"));
}

}  // namespace
