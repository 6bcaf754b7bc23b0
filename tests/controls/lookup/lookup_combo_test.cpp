// The lookup combo headless over a real SQLite file: the stock-in record's
// supplier key shows as the supplier's name, the pop-up grid is walked with
// keys, wheel and mouse and the close-up writes the chosen key, typing
// completes a name, a key the supplier table lacks shows nothing, a drop-down
// list clears only when allowed, typed names the table lacks go to
// OnNotInList, a custom search replaces the combo's own, and in a grid cell
// the open list keeps its keys.
#include "controls/foundation/db_picture.h"
#include "controls/grid/db_grid.h"
#include "controls/lookup/lookup_combo.h"
#include "lookup_fixture.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/color.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/timer_mark.h"

#include <QtCore/QDir>
#include <QtCore/QRect>
#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Sets up a stock-in query whose gysbm refers to the supplier query, and a shown form with a
// focused combo over the suppliers. The combo starts unbound; tests that call Bind follow a choice
// from the combo into stockIn_, and after a post into the file, while the others look at the
// combo's own value. Keys, clicks and wheel turns are sent as Qt events, and PerformSearch runs
// the search for typed text without waiting for its timer. Opening, walking and searching the list
// move the supplier query itself, so Current() tells which row the list stands on.
class LookupCombo : public SupplierDatabase {
protected:
  LookupCombo() {
    Connection().Execute(QStringLiteral("create table rk (rkbh TEXT(10) PRIMARY KEY, gysbm TEXT(10))"));
    // G99 has no supplier, which gives the tests a record whose key cannot be looked up.
    Connection().Execute(QStringLiteral("insert into rk values ('R1', 'G01'), ('R2', 'G99')"));
    stockIn_.SetConnection(&Connection());
    stockIn_.SQL()->SetText(QStringLiteral("select rkbh, gysbm from rk order by rkbh"));
    stockIn_.Open();
    stockInSource_.SetDataSet(&stockIn_);
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(100, 100, 320, 200);
    combo_ = new TdcDBLookupCombo(form_.get());
    combo_->SetParent(form_.get());
    combo_->SetBounds(10, 10, 200, 21);
    combo_->SetLookupTable(&Query());
    TStringList columns;
    // The first column is the one the combo shows and searches; the key gysbm comes second and is
    // named separately as the lookup field.
    columns.Add(QStringLiteral("gysmc\t20\t供应商名称"));
    columns.Add(QStringLiteral("gysbm\t6\t编码"));
    combo_->SetSelected(&columns);
    combo_->SetLookupField(QStringLiteral("gysbm"));
    combo_->SetOptions(TdcDBLookupListOptions(loTitles) | loColLines | loRowLines);
    form_->Show();
    // Focus needs a visible window, so the form is shown first, and the pending events are handled
    // before a test sends its first key.
    combo_->SetFocus();
    QApplication::processEvents();
  }

  // Ties the combo to the current stock-in record, R1 at the start, so it shows the name for G01.
  // It is kept out of the constructor for the tests that need a combo without a data field.
  void Bind() {
    combo_->SetDataSource(&stockInSource_);
    combo_->SetDataField(QStringLiteral("gysbm"));
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    PressKey(combo_->Handle(), key, modifiers);
  }
  // The supplier key of the first stock-in record as the file holds it.
  QString StoredSupplier() {
    // A query of its own reads the table afresh, so an edit in stockIn_ that is not yet posted
    // does not show here. A null comes back as "<null>" to keep it apart from an empty text.
    TADOQuery read;
    read.SetConnection(&Connection());
    read.SQL()->SetText(QStringLiteral("select gysbm from rk where rkbh = 'R1'"));
    read.Open();
    return read.FieldByName(QStringLiteral("gysbm"))->IsNull() ? QStringLiteral("<null>")
                                                               : read.FieldByName(QStringLiteral("gysbm"))->AsString();
  }

  // Members are destroyed in reverse order: the form goes first, then the data source, then the
  // query they refer to. combo_ is a plain pointer because the combo is created with form_ as its
  // owner.
  TADOQuery stockIn_;
  TDataSource stockInSource_;
  std::unique_ptr<TForm> form_;
  TdcDBLookupCombo* combo_ = nullptr;
};

TEST_F(LookupCombo, KeysWalkTheDropDownAndCloseUpWritesTheKey) {
  Bind();
  EXPECT_EQ(combo_->Text(), QStringLiteral("华东文具"));
  bool modified = false;
  // The flag is shared by both drop-downs below: Return must set it to true, and Escape must set
  // it back to false.
  combo_->OnCloseUp = [&](TObject*, bool changed) { modified = changed; };

  Press(Qt::Key_F4);
  ASSERT_TRUE(combo_->IsDroppedDown());
  EXPECT_EQ(Current(), QStringLiteral("G01"));
  // From G01 the keys go to G02, G03, back to G02 and again to G03, so both directions are covered
  // before the choice.
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  Press(Qt::Key_Up);
  Press(Qt::Key_Down);
  EXPECT_EQ(Current(), QStringLiteral("G03"));
  Press(Qt::Key_Return);
  EXPECT_FALSE(combo_->IsDroppedDown());
  EXPECT_TRUE(modified);
  EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G03"));
  // Choosing a row changes the record in the edit buffer; the post carries G03 into the file,
  // where StoredSupplier can read it.
  stockIn_.Post();
  EXPECT_EQ(StoredSupplier(), QStringLiteral("G03"));

  // Escape puts back the value from before the drop-down.
  Press(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(combo_->IsDroppedDown());
  // The list moves off G03, but Escape must leave the text and the field as they were and report
  // no change.
  Press(Qt::Key_Down);
  Press(Qt::Key_Escape);
  EXPECT_FALSE(modified);
  EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));
  EXPECT_EQ(stockIn_.FieldByName(QStringLiteral("gysbm"))->AsString(), QStringLiteral("G03"));
}

TEST_F(LookupCombo, TypedPrefixIsCompletedWithTheMatchingName) {
  combo_->SetShowMatchText(true);
  // After three typed letters the name is completed in the record's own case, "Gamma Pens", and
  // the added rest "ma Pens" is selected, so the next key typed would replace it.
  TypeText(combo_->Handle(), QStringLiteral("gam"));
  combo_->PerformSearch();
  EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));
  EXPECT_EQ(combo_->SelText(), QStringLiteral("ma Pens"));
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G03"));
  EXPECT_TRUE(combo_->Found());

  // A search without a match must leave the typed text alone, even with completion on.
  combo_->SetText(QString());
  TypeText(combo_->Handle(), QStringLiteral("zz"));
  combo_->PerformSearch();
  EXPECT_EQ(combo_->Text(), QStringLiteral("zz"));
  EXPECT_FALSE(combo_->Found());
}

TEST_F(LookupCombo, LeavingAfterTypingWritesTheKeyFound) {
  Bind();
  // This second combo has no lookup table; it is there to take the focus away.
  auto* other = new TdcDBLookupCombo(form_.get());
  other->SetParent(form_.get());
  other->SetBounds(10, 40, 200, 21);
  // The combo shows the name of G01, so it is selected for the typed text to replace it.
  combo_->SelectAll();
  TypeText(combo_->Handle(), QStringLiteral("delta"));
  // PerformSearch is not called here: losing the focus must itself finish the search, and the
  // prefix "delta" leads to G04.
  other->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G04"));
  EXPECT_EQ(stockIn_.FieldByName(QStringLiteral("gysbm"))->AsString(), QStringLiteral("G04"));
}

TEST_F(LookupCombo, KeyMissingFromTheLookupTableShowsNothing) {
  Bind();
  stockIn_.Last();  // R2 refers to G99
  // The key survives although no name is found for it, so showing such a record does not lose what
  // it refers to.
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G99"));
  EXPECT_FALSE(combo_->Found());
  EXPECT_EQ(combo_->Text(), QString());
  // Going back to R1 shows that the failed lookup leaves nothing behind.
  stockIn_.First();
  EXPECT_TRUE(combo_->Found());
  EXPECT_EQ(combo_->Text(), QStringLiteral("华东文具"));
}

TEST_F(LookupCombo, DropDownListClearsOnlyWhenAllowed) {
  Bind();
  combo_->SetStyle(csDropDownList);
  // With the clear key not allowed, Delete must change neither the text nor the record.
  Press(Qt::Key_Delete);
  EXPECT_EQ(combo_->Text(), QStringLiteral("华东文具"));
  combo_->SetAllowClearKey(true);
  Press(Qt::Key_Delete);
  EXPECT_EQ(combo_->Text(), QString());
  EXPECT_EQ(combo_->LookupValue(), QString());
  // The combo reports the cleared key as an empty text, but the file receives a null.
  stockIn_.Post();
  EXPECT_EQ(StoredSupplier(), QStringLiteral("<null>"));
}

// A left click at a point of widget.
void ClickAt(QWidget* widget, const QPoint& at) {
  // Qt reports the buttons still held after the event, so the press carries the left button and
  // the release carries none. The screen position is passed too, for code that compares it with
  // another window.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
  QApplication::processEvents();
}

TEST_F(LookupCombo, ClickOutsideOrOnARowClosesTheListAccepting) {
  Bind();
  Press(Qt::Key_F4);
  Press(Qt::Key_Down);
  // The point lies near the lower right corner of the form, away from the combo. The list stood on
  // G02 after one Down, and closing it this way accepts that row as Return would.
  ClickAt(form_->Handle(), QPoint(form_->Width() - 10, form_->Height() - 10));
  EXPECT_FALSE(combo_->IsDroppedDown());
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G02"));

  // A click on a row of the list takes that row and closes it.
  Press(Qt::Key_F4);
  ASSERT_TRUE(combo_->IsDroppedDown());
  TdcPopupGrid* grid = combo_->Grid();
  const TRect cell = grid->CellRect(0, 3);  // titles, then G01..G05
  // The middle of the cell keeps the click off the grid lines. Row 0 holds the titles, so row 3 is
  // the third supplier, G03.
  ClickAt(grid->ContainerWidget(), QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
  EXPECT_FALSE(combo_->IsDroppedDown());
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G03"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));
}

// Where the list opens, in screen coordinates.
QRect ListGeometry(TdcDBCustomLookupCombo* combo) {
  // The list and the combo are separate widgets with different origins; taking both in screen
  // coordinates makes their edges comparable.
  QWidget* list = combo->Grid()->Handle();
  return QRect(list->mapToGlobal(QPoint(0, 0)), list->size());
}

QRect ComboGeometry(TdcDBCustomLookupCombo* combo) {
  return QRect(combo->Handle()->mapToGlobal(QPoint(0, 0)), combo->Handle()->size());
}

TEST_F(LookupCombo, DroppedDownListFitsItsRowsAndColumnsAndHighlightsTheValue) {
  Bind();
  Press(Qt::Key_F4);
  ASSERT_TRUE(combo_->IsDroppedDown());
  QApplication::processEvents();
  TdcPopupGrid* grid = combo_->Grid();
  const QRect list = ListGeometry(combo_);
  const QRect combo = ComboGeometry(combo_);
  // QRect::bottom() is the last pixel row inside the rectangle, so one more means that the list
  // touches the combo without a gap or an overlap.
  EXPECT_EQ(list.top(), combo.bottom() + 1);
  EXPECT_EQ(list.left(), combo.left());
  EXPECT_GE(list.width(), combo.width());
  // Titles and the five records exactly: no empty band under the last row,
  // no scroll bar of either kind.
  EXPECT_EQ(grid->ClientHeight(), grid->RowHeights(0) + 1 + 5 * (grid->DefaultRowHeight() + 1));
  EXPECT_FALSE(grid->ShowHorzScrollBar());
  EXPECT_FALSE(grid->ShowVertScrollBar());
  EXPECT_EQ(grid->VisibleRowCount(), 5);

  // Draws the form and then the list at its offset from the form into one image. The height runs
  // from the top of the form to the bottom of the list with 10 pixels to spare.
  const auto render = [&] {
    QImage image(form_->Width(), list.bottom() - form_->Handle()->mapToGlobal(QPoint(0, 0)).y() + 10,
                 QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    form_->Handle()->render(&painter);
    grid->Handle()->render(&painter, list.topLeft() - form_->Handle()->mapToGlobal(QPoint(0, 0)));
    painter.end();
    return image;
  };
  // The row of the record holding the value is highlighted, and follows the keys.
  const QColor highlight = ColorToQColor(clHighlight);
  // Picks a pixel near the right edge of a record's row. The position is worked out from the
  // grid's own row heights, so it holds for other font sizes; record 1 lies one default row height
  // plus one line below record 0.
  const auto rowColor = [&](const QImage& image, int record) {
    const QPoint origin = list.topLeft() - form_->Handle()->mapToGlobal(QPoint(0, 0));
    const int y = origin.y() + 2 + grid->RowHeights(0) + 1 + record * (grid->DefaultRowHeight() + 1) + 3;
    return QColor(image.pixel(origin.x() + list.width() - 12, y));
  };
  QImage image = render();
  image.save(QDir::temp().filePath(QStringLiteral("velmora-lookup-dropdown.png")));
  EXPECT_EQ(rowColor(image, 0), highlight);
  EXPECT_NE(rowColor(image, 1), highlight);
  Press(Qt::Key_Down);
  // An image is a snapshot, so the moved highlight is seen only after drawing again.
  image = render();
  EXPECT_NE(rowColor(image, 0), highlight);
  EXPECT_EQ(rowColor(image, 1), highlight);
}

TEST_F(LookupCombo, ListPlacementFollowsTheWidthOptionsAndTheRoomBelow) {
  // A dropDownWidth of 0 leaves the width to the list; a larger value must be taken exactly.
  struct Case {
    const char* name;
    int dropDownWidth;
    TAlignment alignment;
    bool nearBottom;
  };
  const Case cases[] = {
      {"fitted below", 0, taLeftJustify, false},
      {"given width", 320, taLeftJustify, false},
      {"right edges kept", 320, taRightJustify, false},
      {"upwards near the bottom", 0, taLeftJustify, true},
  };
  const QRect work = form_->Handle()->screen()->availableGeometry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Near the bottom the form starts 60 pixels above the end of the usable screen. That is too
    // little for the titles and five rows under the combo, so the list has to open upwards.
    form_->SetBounds(200, c.nearBottom ? work.bottom() - 60 : 100, 320, 50);
    QApplication::processEvents();
    combo_->SetDropDownWidth(c.dropDownWidth);
    combo_->SetDropDownAlignment(c.alignment);
    combo_->DropDown();
    ASSERT_TRUE(combo_->IsDroppedDown());
    const QRect list = ListGeometry(combo_);
    const QRect combo = ComboGeometry(combo_);
    if (c.dropDownWidth > 0) {
      EXPECT_EQ(list.width(), c.dropDownWidth);
    }
    // The list of 320 pixels is wider than the combo of 200. Aligned right it reaches past the
    // combo's left edge, otherwise past its right edge.
    if (c.alignment == taRightJustify)
      EXPECT_EQ(list.right(), combo.right());
    else
      EXPECT_EQ(list.left(), combo.left());
    if (c.nearBottom)
      EXPECT_EQ(list.bottom(), combo.top() - 1);
    else
      EXPECT_EQ(list.top(), combo.bottom() + 1);
    // Closes without accepting, so that the next case opens the list anew and its place is worked
    // out again.
    combo_->CloseUp(false);
  }
}

TEST_F(LookupCombo, RowsShownFollowDropDownCountAndTheRecords) {
  struct Case {
    int dropDownCount;
    bool fixedHeight;
    int rows;
  };
  // A count of 0 still shows one row and 3 limits the list to three. A count of 8 shrinks to the
  // five records there are, unless the fixed height is asked for, which keeps room for eight.
  const Case cases[] = {{0, false, 1}, {3, false, 3}, {8, false, 5}, {8, true, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropDownCount);
    combo_->SetDropDownCount(c.dropDownCount);
    // The options stay on the combo between cases, so the flag is taken out before the case
    // decides whether to set it.
    TdcDBLookupListOptions options = combo_->Options() & ~TdcDBLookupListOptions(loFixedDropDownHeight);
    if (c.fixedHeight) options |= loFixedDropDownHeight;
    combo_->SetOptions(options);
    combo_->DropDown();
    TdcPopupGrid* grid = combo_->Grid();
    EXPECT_EQ(grid->ClientHeight(), grid->RowHeights(0) + 1 + c.rows * (grid->DefaultRowHeight() + 1));
    combo_->CloseUp(false);
  }
  // A combo 20 pixels wide never opens.
  combo_->SetWidth(20);
  combo_->DropDown();
  EXPECT_FALSE(combo_->IsDroppedDown());
}

TEST_F(LookupCombo, TypingSearchesTheOpenListAndAutoDropDownOpensIt) {
  Bind();
  Press(Qt::Key_F4);
  combo_->SelectAll();
  TypeText(combo_->Handle(), QStringLiteral("del"));
  combo_->PerformSearch();
  EXPECT_TRUE(combo_->IsDroppedDown());
  // The search moves the open list to the match, and the key the pop-up grid holds moves along, so
  // Return writes G04 and not the row on which the list was opened.
  EXPECT_EQ(Current(), QStringLiteral("G04"));
  EXPECT_EQ(combo_->Grid()->KeyText(0), QStringLiteral("G04"));
  Press(Qt::Key_Return);
  EXPECT_EQ(stockIn_.FieldByName(QStringLiteral("gysbm"))->AsString(), QStringLiteral("G04"));

  combo_->SetAutoDropDown(true);
  combo_->SelectAll();
  TypeText(combo_->Handle(), QStringLiteral("gam"));
  // Typing alone does not open the list; the search that follows it does.
  EXPECT_FALSE(combo_->IsDroppedDown());
  combo_->PerformSearch();
  ASSERT_TRUE(combo_->IsDroppedDown());
  EXPECT_EQ(Current(), QStringLiteral("G03"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("gam")) << "the typed text stays while the list opens";
}

TEST_F(LookupCombo, SecondKeyFieldIsMatchedAndWrittenToTheFieldOfItsName) {
  // Two suppliers share the code G01 and differ by price: the bound record's
  // price picks one of them, and choosing writes both keys.
  Connection().Execute(QStringLiteral("insert into gys values ('G01b', 'Other', 9)"));
  Connection().Execute(QStringLiteral("create table rk2 (rkbh TEXT(10), gysbm TEXT(10), dj REAL)"));
  Connection().Execute(QStringLiteral("insert into rk2 values ('R1', 'G02', 3.25)"));
  TADOQuery stockIn;
  stockIn.SetConnection(&Connection());
  stockIn.SQL()->SetText(QStringLiteral("select rkbh, gysbm, dj from rk2"));
  stockIn.Open();
  TDataSource source;
  source.SetDataSet(&stockIn);
  // The data field binds the first key alone. The second, dj, is taken from the field of that name
  // in the bound record, so G02 and 3.25 together pick the supplier.
  combo_->SetLookupField(QStringLiteral("gysbm;dj"));
  combo_->SetDataSource(&source);
  combo_->SetDataField(QStringLiteral("gysbm"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("Beta paper"));
  EXPECT_EQ(combo_->Grid()->KeyText(1), QStringLiteral("3.25"));

  Press(Qt::Key_F4);
  // One step down goes from G02 to G03, whose price is 1.5. Both keys must change together, or the
  // record would hold a pair that no supplier has.
  Press(Qt::Key_Down);
  Press(Qt::Key_Return);
  stockIn.Post();
  TADOQuery read;
  read.SetConnection(&Connection());
  read.SQL()->SetText(QStringLiteral("select gysbm, dj from rk2"));
  read.Open();
  EXPECT_EQ(read.FieldByName(QStringLiteral("gysbm"))->AsString(), QStringLiteral("G03"));
  EXPECT_DOUBLE_EQ(read.FieldByName(QStringLiteral("dj"))->AsFloat(), 1.5);
}

TEST_F(LookupCombo, LookupFieldBringsItsTableAndWritesItsKeyField) {
  TADOQuery stockIn;
  stockIn.SetConnection(&Connection());
  stockIn.SQL()->SetText(QStringLiteral("select rkbh, gysbm from rk order by rkbh"));
  // The field follows gysbm of the stock-in record to gysbm of the suppliers and yields gysmc. It
  // is fully described and attached before the query opens.
  auto* name = new TStringField(&stockIn);
  name->SetFieldName(QStringLiteral("gysmc"));
  name->SetFieldKind(fkLookup);
  name->SetLookupDataSet(&Query());
  name->SetKeyFields(QStringLiteral("gysbm"));
  name->SetLookupKeyFields(QStringLiteral("gysbm"));
  name->SetLookupResultField(QStringLiteral("gysmc"));
  name->SetDataSet(&stockIn);
  stockIn.Open();
  TDataSource source;
  source.SetDataSet(&stockIn);
  auto* combo = new TdcDBLookupCombo(form_.get());
  combo->SetParent(form_.get());
  combo->SetBounds(10, 40, 200, 21);
  // No lookup table, field or columns are given to this combo: binding it to the lookup field must
  // supply the table and the key.
  combo->SetDataSource(&source);
  combo->SetDataField(QStringLiteral("gysmc"));
  EXPECT_EQ(combo->LookupTable(), &Query());
  EXPECT_EQ(combo->LookupField(), QStringLiteral("gysbm"));
  EXPECT_EQ(combo->Text(), QStringLiteral("华东文具"));

  combo->SetFocus();
  PressKey(combo->Handle(), Qt::Key_F4);
  PressKey(combo->Handle(), Qt::Key_Down);
  PressKey(combo->Handle(), Qt::Key_Return);
  // The bound field is computed from the key, so a choice is written to gysbm and the shown name
  // follows from it.
  EXPECT_EQ(stockIn.FieldByName(QStringLiteral("gysbm"))->AsString(), QStringLiteral("G02"));
  EXPECT_EQ(combo->Text(), QStringLiteral("Beta paper"));
  stockIn.Post();
  EXPECT_EQ(StoredSupplier(), QStringLiteral("G02"));
}

TEST_F(LookupCombo, DropDownListOpensOnAClickInItsTextAndTakesNoTyping) {
  Bind();
  combo_->SetStyle(csDropDownList);
  EXPECT_EQ(combo_->ButtonStyle(), cbsDownArrow);
  TypeText(combo_->Handle(), QStringLiteral("x"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("华东文具"));
  // The point is 20 pixels from the left, in the text and clear of the button. The press alone
  // opens the list, without a release.
  const QPoint inText(20, combo_->Height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, inText, combo_->Handle()->mapToGlobal(inText), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(combo_->Handle(), &press);
  EXPECT_TRUE(combo_->IsDroppedDown());

  // Without its button the text reaches the right edge.
  combo_->CloseUp(false);
  // The edge is measured while the button is still shown, when the text must end more than 10
  // pixels before the client edge.
  const int withButton = combo_->GetTextRightEdge();
  EXPECT_LT(withButton, combo_->ClientWidth() - 10);
  combo_->SetShowButton(false);
  EXPECT_FALSE(combo_->ButtonHost()->Visible());
  EXPECT_EQ(static_cast<QLineEdit*>(combo_->Handle())->textMargins().right(), 0);
}

TEST_F(LookupCombo, PaintsItsStates) {
  Bind();
  struct State {
    const char* name;
    TdcDBLookupComboStyle style;
    TdcComboButtonStyle button;
    bool enabled;
    bool showButton;
  };
  // Style, button and enabled state must change the look and not the content: the combos are bound
  // to the same record and must show the same name.
  const State states[] = {
      {"drop-down", csDropDown, cbsDownArrow, true, true},
      {"drop-down list", csDropDownList, cbsDownArrow, true, true},
      {"ellipsis", csDropDown, cbsEllipsis, true, true},
      {"disabled", csDropDown, cbsDownArrow, false, true},
      {"no button", csDropDown, cbsDownArrow, true, false},
  };
  // Five combos 28 pixels apart start at 40, so the last covers 152 to 173 and fits in the height
  // of 208.
  form_->SetBounds(100, 100, 240, 40 + 28 * 6);
  std::vector<TdcDBLookupCombo*> combos;
  int top = 40;
  for (const State& state : states) {
    auto* combo = new TdcDBLookupCombo(form_.get());
    combo->SetParent(form_.get());
    combo->SetBounds(10, top, 200, 21);
    combo->SetLookupTable(&Query());
    TStringList columns;
    columns.Add(QStringLiteral("gysmc\t20\t供应商名称"));
    combo->SetSelected(&columns);
    combo->SetLookupField(QStringLiteral("gysbm"));
    combo->SetDataSource(&stockInSource_);
    combo->SetDataField(QStringLiteral("gysbm"));
    combo->SetStyle(state.style);
    combo->SetButtonStyle(state.button);
    combo->SetEnabled(state.enabled);
    combo->SetShowButton(state.showButton);
    combos.push_back(combo);
    top += 28;
  }
  combos[1]->SetFocus();  // a focused drop-down list shows its text selected
  QApplication::processEvents();
  const QString path = QDir::temp().filePath(QStringLiteral("velmora-lookup-states.png"));
  // The picture is for looking at; the test itself checks the texts alone.
  form_->Handle()->grab().save(path);
  for (TdcDBLookupCombo* combo : combos) EXPECT_EQ(combo->Text(), QStringLiteral("华东文具"));
}

TEST_F(LookupCombo, MissingLookupTableIsReported) {
  auto* bare = new TdcDBLookupCombo(form_.get());
  bare->SetParent(form_.get());
  bare->SetBounds(10, 40, 200, 21);
  // The sink is set up before the call so that the warning is recorded in it. Exactly one is
  // expected, and the list stays closed.
  TTestDialogSink sink;
  bare->DropDown();
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("No lookup table specified!"));
  EXPECT_EQ(sink.Calls[0].Type, mtWarning);
  EXPECT_FALSE(bare->IsDroppedDown());
}

// Types text over the whole of the combo's text.
void TypeOver(TdcDBCustomLookupCombo* combo, const QString& text) {
  combo->SelectAll();
  TypeText(combo->Handle(), text);
}

// Without a handler, or when it refuses, the typed name is dropped and the record keeps G01. When
// the handler adds a supplier, its key G06 is written. When it accepts without adding one, the
// text stays and the key becomes null. OnCloseUp is heard when the open list closes, except after
// a refusal, and not when the combo is simply left.
TEST_F(LookupCombo, NotInListDecidesOnTypedTextTheListLacks) {
  enum Handler { kNone, kRefuses, kAddsTheRecord, kAcceptsAsItIs };
  struct Case {
    const char* name;
    Handler handler;
    bool listOpen;  // Enter in the open list; otherwise the combo is left
    const char* text;
    const char* key;  // "<null>" when the record holds no key
    bool closeUpHeard;
  };
  const Case cases[] = {
      {"no handler, list", kNone, true, "华东文具", "G01", true},
      {"no handler, leaving", kNone, false, "华东文具", "G01", false},
      {"refused, list", kRefuses, true, "华东文具", "G01", false},
      {"refused, leaving", kRefuses, false, "华东文具", "G01", false},
      {"added, list", kAddsTheRecord, true, "Zeta", "G06", true},
      {"added, leaving", kAddsTheRecord, false, "Zeta", "G06", false},
      {"accepted without a record", kAcceptsAsItIs, true, "Zeta", "<null>", true},
  };
  Bind();
  auto* other = new TdcDBLookupCombo(form_.get());
  other->SetParent(form_.get());
  other->SetBounds(10, 40, 200, 21);
  combo_->SetShowHint(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have added G06, which would put "Zeta" in the list and keep OnNotInList
    // from being called. The query is read again so that it forgets the row too.
    Connection().Execute(QStringLiteral("delete from gys where gysbm = 'G06'"));
    Query().Requery();
    stockIn_.First();
    combo_->SetFocus();
    QApplication::processEvents();
    std::vector<QString> heard;
    combo_->OnNotInList = nullptr;
    if (c.handler != kNone) {
      combo_->OnNotInList = [&](TObject*, TDataSet* table, const QString& value, bool& accept) {
        heard.push_back(value);
        accept = c.handler != kRefuses;
        // Accepting without a record ends here. Otherwise the new supplier is posted inside the
        // handler, which leaves the table on the row whose key the combo then takes.
        if (c.handler != kAddsTheRecord) return;
        table->Append();
        table->FieldByName(QStringLiteral("gysbm"))->SetAsString(QStringLiteral("G06"));
        table->FieldByName(QStringLiteral("gysmc"))->SetAsString(value);
        table->Post();
      };
    }
    bool closeUpHeard = false;
    combo_->OnCloseUp = [&](TObject*, bool) { closeUpHeard = true; };
    if (c.listOpen) {
      Press(Qt::Key_F4);
      EXPECT_FALSE(combo_->ShowHint()) << "no hints over the open list";
    }
    TypeOver(combo_, QStringLiteral("Zeta"));
    if (c.listOpen)
      Press(Qt::Key_Return);
    else
      other->SetFocus();
    QApplication::processEvents();
    EXPECT_FALSE(combo_->IsDroppedDown());
    // Opening the list turned the hints off, so closing it has to bring the former setting back,
    // whichever way it was closed.
    EXPECT_TRUE(combo_->ShowHint());
    if (c.handler != kNone) {
      EXPECT_EQ(heard, std::vector<QString>{QStringLiteral("Zeta")});
    }
    EXPECT_EQ(closeUpHeard, c.closeUpHeard);
    EXPECT_EQ(combo_->Text(), QString::fromUtf8(c.text));
    // Saves a pending edit if there is one. A plain Post would not suit the cases in which the
    // record was left untouched.
    stockIn_.CheckBrowseMode();
    EXPECT_EQ(StoredSupplier(), QString::fromUtf8(c.key));
    // Gives R1 its old key again for the next case, then reads the stock-in records anew to match
    // the file.
    Connection().Execute(QStringLiteral("update rk set gysbm = 'G01' where rkbh = 'R1'"));
    stockIn_.Requery();
  }
}

TEST_F(LookupCombo, BeforeDropDownComesFirstEvenWithoutALookupTable) {
  std::vector<QString> events;
  combo_->OnBeforeDropDown = [&](TObject*) { events.push_back(QStringLiteral("before")); };
  combo_->OnDropDown = [&](TObject*) { events.push_back(QStringLiteral("drop")); };
  Press(Qt::Key_F4);
  // Comparing the whole list checks the order of the two events and that neither fires twice.
  EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("before"), QStringLiteral("drop")}));
  Press(Qt::Key_Escape);

  events.clear();
  combo_->SetLookupTable(nullptr);
  TTestDialogSink sink;
  Press(Qt::Key_F4);
  // The handler still gets its chance before the missing table is noticed; after the warning
  // OnDropDown does not follow.
  EXPECT_EQ(events, std::vector<QString>{QStringLiteral("before")});
  EXPECT_EQ(sink.Calls.size(), 1u);
}

TEST_F(LookupCombo, CustomSearchReplacesTheSearchAndWhatItFindsMustHoldTheText) {
  struct Case {
    const char* typed;
    const char* standsOn;  // where the handler leaves the supplier table
    bool reportsFound;
    const char* value;  // the lookup value after the search
  };
  const QString tooLong(45, u'x');
  const Case cases[] = {
      {"gam", "G03", true, "G03"},
      {"gam", "G04", true, ""},   // Delta Paper does not hold "gam"
      {"gam", "G03", false, ""},
      {"Paper", "G04", true, "G04"},
  };
  QString searchedField;
  QString searchedValue;
  QString goTo;
  bool reportFound = false;
  // The handler places the table and reports its result independently, so the cases can combine a
  // wrong record with a claim of success. The variables it captures are set by the loop before
  // each search.
  combo_->OnPerformCustomSearch = [&](TObject*, TDataSet* table, const QString& field, const QString& value, bool,
                                      bool& found) {
    searchedField = field;
    searchedValue = value;
    table->Locate(QStringLiteral("gysbm"), Variant(goTo), TLocateOptions());
    found = reportFound;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Empties the value first, so that a key found by the case before cannot pass for a new one.
    combo_->SetLookupValue(QString());
    goTo = QString::fromUtf8(c.standsOn);
    reportFound = c.reportsFound;
    TypeOver(combo_, QString::fromUtf8(c.typed));
    combo_->PerformSearch();
    EXPECT_EQ(searchedField, QStringLiteral("gysmc"));
    EXPECT_EQ(searchedValue, QString::fromUtf8(c.typed));
    // For the second case the handler claims success on G04, but "Delta Paper" lacks "gam", so the
    // value stays empty. "Paper" stands at the end of that name and is accepted: the text need not
    // begin it.
    EXPECT_EQ(combo_->LookupValue(), QString::fromUtf8(c.value));
    EXPECT_EQ(combo_->Found(), !QString::fromUtf8(c.value).isEmpty());
  }
  // A text longer than the column is searched at the column's size.
  TypeOver(combo_, tooLong);
  combo_->PerformSearch();
  // Of the 45 letters typed, the handler receives the first 40.
  EXPECT_EQ(searchedValue, tooLong.left(40));

  // With the lookup table closed the handler looks a value up for it.
  Query().Close();
  bool performLookup = false;
  combo_->OnPerformCustomSearch = [&](TObject*, TDataSet* table, const QString& field, const QString& value,
                                      bool lookup, bool& found) {
    searchedField = field;
    performLookup = lookup;
    // The table is handed over closed, so the handler opens it before it can locate anything. This
    // time the field is the key gysbm, not the shown name, and the lookup flag is set.
    table->Open();
    found = table->Locate(field, Variant(value), TLocateOptions());
  };
  combo_->SetLookupValue(QStringLiteral("G02"));
  EXPECT_EQ(searchedField, QStringLiteral("gysbm"));
  EXPECT_TRUE(performLookup);
  EXPECT_EQ(combo_->Text(), QStringLiteral("Beta paper"));
}

TEST_F(LookupCombo, SeqSearchOptionsEnableTheSearchAndItsCaseRule) {
  struct Case {
    TdcSeqSearchOptions options;
    const char* typed;
    const char* value;
  };
  // "gam" finds Gamma Pens until case matters, and then "Gam" still does. With searching off, even
  // the right case finds nothing.
  const Case cases[] = {
      {ssoEnabled, "gam", "G03"},
      {TdcSeqSearchOptions(ssoEnabled) | ssoCaseSensitive, "gam", ""},
      {TdcSeqSearchOptions(ssoEnabled) | ssoCaseSensitive, "Gam", "G03"},
      {TdcSeqSearchOptions(), "Gam", ""},
  };
  EXPECT_EQ(combo_->SeqSearchOptions(), TdcSeqSearchOptions(ssoEnabled));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    combo_->SetSeqSearchOptions(c.options);
    // The previous case may have left its key in the combo and the table on G03; both are reset so
    // that the result comes from this search.
    combo_->SetLookupValue(QString());
    Query().First();
    TypeOver(combo_, QString::fromUtf8(c.typed));
    combo_->PerformSearch();
    EXPECT_EQ(combo_->LookupValue(), QString::fromUtf8(c.value));
  }
}

// Turns the mouse wheel over widget by one notch (down when steps is negative).
// A wheel turn over widget, delivered as Qt does: to the open pop-up, if any.
void Wheel(QWidget* widget, int steps) {
  const QPointF at(widget->width() / 2, widget->height() / 2);
  // An event sent directly does not pass through Qt's own redirection to an open pop-up, so the
  // receiver is chosen here and the position converted to its coordinates.
  QWidget* receiver = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : widget;
  const QPointF global = widget->mapToGlobal(at);
  // Qt counts 120 units of angle for one notch, and a negative angle turns towards the user, which
  // moves down the list.
  QWheelEvent event(receiver->mapFromGlobal(global), global, QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(receiver, &event);
}

TEST_F(LookupCombo, WheelWalksOnlyTheOpenList) {
  Bind();
  // A closed combo must ignore the wheel, or scrolling past it would change the record unnoticed.
  Wheel(combo_->Handle(), -1);
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G01"));
  EXPECT_EQ(Current(), QStringLiteral("G01"));
  Press(Qt::Key_F4);
  Wheel(combo_->Handle(), -1);
  Wheel(combo_->Handle(), -1);
  Wheel(combo_->Handle(), 1);
  // Two notches down and one up lead from G01 over G02 and G03 back to G02.
  EXPECT_EQ(Current(), QStringLiteral("G02"));
  Press(Qt::Key_Return);
  EXPECT_EQ(stockIn_.FieldByName(QStringLiteral("gysbm"))->AsString(), QStringLiteral("G02"));
}

TEST_F(LookupCombo, RefreshDisplayFromDataShowsTheRecordAndKeepsTheLookupValue) {
  Bind();
  // Holds back the notices to bound controls, so the combo still shows the old name after the
  // field has changed.
  stockIn_.DisableControls();
  stockIn_.Edit();
  stockIn_.FieldByName(QStringLiteral("gysbm"))->SetAsString(QStringLiteral("G04"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("华东文具"));
  combo_->RefreshDisplayFromData();
  EXPECT_EQ(combo_->Text(), QStringLiteral("Delta Paper"));
  // The refresh changes the display alone: the text now belongs to G04 while the lookup value is
  // still G01.
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G01"));
  stockIn_.EnableControls();
}

TEST_F(LookupCombo, PasteAndCutLeaveAClosedDropDownListAlone) {
  QApplication::clipboard()->setText(QStringLiteral("Delta"));
  combo_->SetLookupValue(QStringLiteral("G03"));
  combo_->SetStyle(csDropDownList);
  combo_->SelectAll();
  // The whole text is selected, so either message would change it if the list style let it
  // through.
  for (unsigned message : {WM_PASTE, WM_CUT}) {
    combo_->Perform(message);
    EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));
  }
  // Pasted into the open list, the text is searched at once.
  combo_->SetStyle(csDropDown);
  Press(Qt::Key_F4);
  combo_->SelectAll();
  // PerformSearch is not called: the paste has to search by itself and take both the table and the
  // grid's key to G04.
  combo_->Perform(WM_PASTE);
  EXPECT_EQ(combo_->Text(), QStringLiteral("Delta"));
  EXPECT_EQ(Current(), QStringLiteral("G04"));
  EXPECT_EQ(combo_->Grid()->KeyText(0), QStringLiteral("G04"));
}

TEST_F(LookupCombo, KeyTakenByThePictureMaskIsSearchedAtOnce) {
  combo_->Picture()->SetPictureMask(QStringLiteral("*!"));  // any letters, upper-cased
  combo_->SetShowMatchText(true);
  // The mask turns the letter into "G" and the name is completed within the same key press,
  // leaving "amma Pens" selected.
  TypeText(combo_->Handle(), QStringLiteral("g"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));
  EXPECT_EQ(combo_->SelText(), QStringLiteral("amma Pens"));
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G03"));

  // Without completion a closed list waits for the search timer.
  combo_->SetShowMatchText(false);
  combo_->SetLookupValue(QString());
  TypeText(combo_->Handle(), QStringLiteral("d"));
  EXPECT_EQ(combo_->Text(), QStringLiteral("D"));
  // No events are handled between the key and this check, so the search timer has had no turn and
  // the value is still empty.
  EXPECT_EQ(combo_->LookupValue(), QString());
}

TEST_F(LookupCombo, InAGridCellTheOpenListKeepsItsKeys) {
  auto* grid = new TdcDBGrid(form_.get());
  grid->SetParent(form_.get());
  grid->SetBounds(10, 40, 300, 120);
  grid->SetDataSource(&stockInSource_);
  Bind();
  // Moves the combo into the grid, where it acts as the editor of a cell; both are bound to the
  // same stock-in query.
  combo_->SetParent(grid);
  combo_->SetBounds(2, 20, 200, 21);
  grid->SetFocus();  // the grid's keyboard hook starts
  combo_->SetFocus();
  QApplication::processEvents();

  Press(Qt::Key_F4);
  ASSERT_TRUE(combo_->IsDroppedDown());
  // Down goes to G02, Page Down to the last row G05, and Up to G04.
  Press(Qt::Key_Down);
  Press(Qt::Key_PageDown);  // five rows: the last
  Press(Qt::Key_Up);
  QApplication::processEvents();
  combo_->Grid()->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("velmora-lookup-grid-list.png")));
  form_->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("velmora-lookup-grid-cell.png")));
  // The record still being R1 shows that the grid did not take these keys as moves of its own.
  EXPECT_EQ(stockIn_.FieldByName(QStringLiteral("rkbh"))->AsString(), QStringLiteral("R1"));
  EXPECT_EQ(Current(), QStringLiteral("G04"));
  Press(Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(combo_->IsDroppedDown());
  EXPECT_EQ(stockIn_.FieldByName(QStringLiteral("gysbm"))->AsString(), QStringLiteral("G04"));

  // With the list closed Down is the grid's: it saves the row and moves on.
  Press(Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(stockIn_.FieldByName(QStringLiteral("rkbh"))->AsString(), QStringLiteral("R2"));
  // The test never posts: leaving the row by Down must have saved R1, so the file already holds
  // G04.
  EXPECT_EQ(StoredSupplier(), QStringLiteral("G04"));
}

TEST_F(LookupCombo, NavigatorTextFollowsTheLookupTableButNotItsSearch) {
  combo_->SetNavigator(true);
  // Nothing was typed or chosen in the combo; in navigator mode a move of the supplier table from
  // outside is enough to change its text.
  Query().Locate(QStringLiteral("gysbm"), Variant(QStringLiteral("G03")), TLocateOptions());
  EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));
  EXPECT_EQ(combo_->SelText(), QStringLiteral("Gamma Pens"));

  // The typed text stays while the search moves the table.
  TypeOver(combo_, QStringLiteral("del"));
  combo_->PerformSearch();
  EXPECT_EQ(Current(), QStringLiteral("G04"));
  // The search moves the same table to Delta Paper, but that move must not overwrite what the user
  // is typing.
  EXPECT_EQ(combo_->Text(), QStringLiteral("del"));

  combo_->SetNavigator(false);
  // With navigator mode off the table moves to another supplier and the text no longer follows.
  Query().First();
  EXPECT_EQ(combo_->Text(), QStringLiteral("del"));
}

TEST_F(LookupCombo, EscapeDropsTheSearchStillPending) {
  Bind();
  // With this option a search that still ran after Escape would open the list again, which is what
  // the test watches for.
  combo_->SetAutoDropDown(true);
  combo_->SetSearchDelay(5);
  Press(Qt::Key_F4);
  TypeOver(combo_, QStringLiteral("gam"));
  Press(Qt::Key_Escape);
  // Waits ten times the search delay, long enough for a search that was not dropped to have run.
  TTimerMark pastTheDelay(50, [this] { return combo_->IsDroppedDown(); });
  EXPECT_EQ(pastTheDelay.Seen(), false) << "no search opens the list again";
  EXPECT_EQ(combo_->Text(), QStringLiteral("华东文具"));
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G01"));
}

// Escape as the keyboard sends it: the key and its character.
void PressEscape(QWidget* widget) { PressKey(widget, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); }

TEST_F(LookupCombo, EscapeKeepsTheUnboundValueShownBeforeTheDropDownOrTheTyping) {
  // The combo is unbound here, so Escape has no record to restore the value from and must use the
  // one the combo itself kept.
  Press(Qt::Key_F4);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  Press(Qt::Key_Return);
  ASSERT_EQ(combo_->LookupValue(), QStringLiteral("G03"));

  Press(Qt::Key_F4);
  Press(Qt::Key_Down);
  // The escape character arrives with the key and must not count as typed text.
  PressEscape(combo_->Handle());
  EXPECT_FALSE(combo_->IsDroppedDown());
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G03")) << "list open";
  EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));

  // The same holds with the list closed: the three typed letters and their pending search are
  // dropped and G03 stays.
  TypeOver(combo_, QStringLiteral("del"));
  PressEscape(combo_->Handle());
  EXPECT_EQ(combo_->LookupValue(), QStringLiteral("G03")) << "list closed";
  EXPECT_EQ(combo_->Text(), QStringLiteral("Gamma Pens"));
}

}  // namespace
