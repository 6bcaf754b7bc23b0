// The combo box: display texts mapped to stored values and back, a bound box
// edited by keys and mouse and posted to the file, the list opened by F4, the
// button and a list-only click, closed by Enter, Escape, a click in it and a
// click elsewhere, and searching the list while typing.
#include "controls/edit/combo_box.h"
#include "controls/edit/combo_button.h"
#include "controls/edit/combo_popup_list.h"
#include "platform/data/field.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/messages.h"
#include "staff_database_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>

namespace {

// The tests work a combo box the way a user would, with keys and clicks sent to its widget, and
// compare its text, the highlighted row of its list and the value that reaches the record. Combo
// builds an unbound box from a list of items; SexCombo builds a list-only one bound to the field
// xb, whose items carry a display text and a stored value. With a bound box the path is from key
// or click to row, from the row's stored value to the field, and through query_.Post to the file.
class ComboBoxTest : public StaffDatabaseFixture {
protected:
  TdcDBComboBox* Combo(std::initializer_list<const char*> items) {
    auto* combo = Make<TdcDBComboBox>();
    // In an item the tab separates the display text from the stored value. An item without a tab
    // has only a display text.
    for (const char* item : items) combo->Items()->Add(QString::fromUtf8(item));
    return combo;
  }
  TdcDBComboBox* SexCombo() {
    TdcDBComboBox* combo = Combo({"男\tM", "女\tF"});
    // Items and mapping are in place before the field is bound, so the stored F can be found in
    // the list and shown as its display text from the start.
    combo->SetMapList(true);
    combo->SetStyle(csDropDownList);
    combo->SetDataSource(&source_);
    combo->SetDataField(QStringLiteral("xb"));
    return combo;
  }
  void Press(TWinControl* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString()) {
    // Events that the key leaves in the queue, such as opening or closing the list, are run before
    // the caller looks at the result.
    PressKey(WidgetOf(control), key, modifiers, text);
    QApplication::processEvents();
  }
  // The centre of a row of the open list, in the list's viewport.
  static QPoint RowCentre(TdcPopupListbox* list, int row) {
    // The rectangle of an item is in coordinates of the list's viewport, so the click has to be
    // sent to Viewport(list) and not to the list widget itself.
    auto* widget = static_cast<QListWidget*>(list->Handle());
    return widget->visualItemRect(widget->item(row)).center();
  }
  static QWidget* Viewport(TdcPopupListbox* list) { return static_cast<QListWidget*>(list->Handle())->viewport(); }
};

// One row checks both directions with unrelated inputs: stored must give display, and typed must
// give back. The two halves need not belong to the same item.
struct MapCase {
  bool mapList, twoColumns;
  const char* stored;   // StoredToDisplay of this...
  const char* display;  // ...gives this
  const char* typed;    // DisplayToStored of this...
  const char* back;     // ...gives this
};

TEST_F(ComboBoxTest, MapsDisplayTextsToStoredValuesAndBack) {
  const MapCase cases[] = {
      {true, false, "F", "Female", "female", "F"},     // display pieces match case-blind
      {true, false, "f", "", "FEMALE", "F"},           // stored pieces match exactly
      {true, false, "X", "", "Other", ""},             // absent from the list: nothing
      {false, true, "M", "Male", "Other", "Other"},    // two columns keep an unknown text
      {false, false, "M", "M", "Male", "Male"},        // no mapping at all
      {true, false, "", "Unknown", "unknown", ""},     // an item without stored piece
  };
  for (const MapCase& c : cases) {
    // The third item has no stored value and so stands for the empty one: an empty field shows
    // Unknown, and choosing Unknown stores an empty text.
    TdcDBComboBox* combo = Combo({"Male\tM", "Female\tF", "Unknown"});
    combo->SetMapList(c.mapList);
    combo->SetTwoColumnDisplay(c.twoColumns);
    EXPECT_EQ(combo->StoredToDisplay(QString::fromUtf8(c.stored)), QString::fromUtf8(c.display)) << c.stored;
    EXPECT_EQ(combo->DisplayToStored(QString::fromUtf8(c.typed)), QString::fromUtf8(c.back)) << c.typed;
    // Round trip of every item's stored value.
    if (!c.mapList) continue;
    // Only the mapped cases get here. M becomes Male and then M again, and F goes the same way
    // through Female.
    for (const char* value : {"M", "F"})
      EXPECT_EQ(combo->DisplayToStored(combo->StoredToDisplay(QString::fromUtf8(value))), QString::fromUtf8(value));
  }
}

TEST_F(ComboBoxTest, ABoundMappedBoxShowsTheDisplayTextAndStoresTheValueChosenByKeys) {
  TdcDBComboBox* sex = SexCombo();
  EXPECT_EQ(sex->Text(), QStringLiteral("女"));
  Focus(sex);
  Press(sex, Qt::Key_Up);
  EXPECT_EQ(sex->Text(), QStringLiteral("男"));
  EXPECT_EQ(query_.State(), dsEdit);
  // Posted while the focus is still in the box, so the choice made with the arrow key must reach
  // the field without the box being left.
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("xb")), QStringLiteral("M"));
}

TEST_F(ComboBoxTest, AStoredValueAbsentFromTheListShowsNothingAndIsKeptUntilChanged) {
  query_.Edit();
  query_.FieldByName(QStringLiteral("xb"))->SetAsString(QStringLiteral("X"));
  query_.Post();
  TdcDBComboBox* sex = SexCombo();
  EXPECT_TRUE(sex->Text().isEmpty());
  EXPECT_EQ(sex->ItemIndex(), -1);
  Focus(sex);
  // Leaving the box is a moment at which it could write. Its text is empty because X is not in the
  // list, and writing that would lose the X; an unchanged box must leave the field alone.
  MoveFocusTo(BoundTo<TdcDBEdit>(QStringLiteral("xm")));
  EXPECT_EQ(Stored(QStringLiteral("xb")), QStringLiteral("X"));
}

TEST_F(ComboBoxTest, FourOpensTheListEnterAcceptsTheRowAndEscapeCancels) {
  TdcDBComboBox* sex = SexCombo();
  Focus(sex);
  Press(sex, Qt::Key_F4);
  ASSERT_TRUE(sex->IsDroppedDown());
  // The list object outlives its closing: it is only hidden, so the pointer is still used after
  // Escape to check that nothing is visible.
  TdcPopupListbox* list = sex->PopupList();
  EXPECT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->ItemIndex(), 1);  // the current value's row
  Press(sex, Qt::Key_Up);
  Press(sex, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_FALSE(sex->IsDroppedDown());
  EXPECT_FALSE(list->Handle()->isVisible());

  // Alt+Down is the second way to open the list. This time Return takes the highlighted row, while
  // Escape above gave it up.
  Press(sex, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(sex->IsDroppedDown());
  Press(sex, Qt::Key_Up);
  Press(sex, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_FALSE(sex->IsDroppedDown());
  EXPECT_EQ(sex->Text(), QStringLiteral("男"));
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("xb")), QStringLiteral("M"));
}

TEST_F(ComboBoxTest, AClickInTheListChoosesTheRowAndPostsIt) {
  TdcDBComboBox* sex = SexCombo();
  Focus(sex);
  // A list-only box opens on a click in its text.
  ClickWidget(WidgetOf(sex), QPoint(5, 5));
  ASSERT_TRUE(sex->IsDroppedDown());
  TdcPopupListbox* list = sex->PopupList();
  // A single click both chooses the row and closes the list; no Return is needed before the record
  // is posted.
  ClickWidget(Viewport(list), RowCentre(list, 0));
  EXPECT_FALSE(sex->IsDroppedDown());
  EXPECT_EQ(sex->Text(), QStringLiteral("男"));
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("xb")), QStringLiteral("M"));
}

TEST_F(ComboBoxTest, TheButtonTogglesTheListAndAClickElsewhereAcceptsTheHighlightedRow) {
  TdcDBComboBox* sex = SexCombo();
  TdcDBEdit* other = BoundTo<TdcDBEdit>(QStringLiteral("xm"));
  other->SetBounds(200, 300, 120, 21);  // away from the list under the box
  Focus(sex);
  // The button has a widget of its own, so the click goes to the middle of that and not to the
  // box.
  QWidget* host = sex->ButtonHost()->Handle();
  ClickWidget(host, QPoint(host->width() / 2, host->height() / 2));
  ASSERT_TRUE(sex->IsDroppedDown());
  // This only moves the highlight. The click in the other editor then closes the list and takes
  // the highlighted row, unlike Escape, which drops it.
  Press(sex, Qt::Key_Up);
  ClickWidget(WidgetOf(other), QPoint(5, 5));
  QApplication::processEvents();
  EXPECT_FALSE(sex->IsDroppedDown());
  EXPECT_EQ(sex->Text(), QStringLiteral("男"));
}

TEST_F(ComboBoxTest, TypingSearchesTheOpenListAndCompletesOrJumpsByLetter) {
  TdcDBComboBox* city = Combo({"Beijing", "Shanghai", "Shenzhen", "Guangzhou"});
  Focus(city);
  Press(city, Qt::Key_F4);
  // "she" passes over Shanghai and stops at Shenzhen, row 2, although the case differs. With
  // "shex" nothing matches, so the highlight goes but the typed text stays, as this box accepts
  // free text.
  TypeText(WidgetOf(city), QStringLiteral("she"));
  EXPECT_EQ(city->PopupList()->ItemIndex(), 2);
  TypeText(WidgetOf(city), QStringLiteral("x"));
  EXPECT_EQ(city->PopupList()->ItemIndex(), -1);
  EXPECT_EQ(city->Text(), QStringLiteral("shex"));
  Press(city, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));

  TdcDBComboBox* matched = Combo({"Beijing", "Shanghai", "Shenzhen"});
  matched->SetStyle(csDropDownList);
  matched->SetShowMatchText(true);
  Focus(matched);
  // The first match, Shanghai, is filled in and the part not typed is selected: it starts after
  // the 2 typed letters and is 8 - 2 = 6 long, so the next letter replaces it.
  TypeText(WidgetOf(matched), QStringLiteral("sh"));
  EXPECT_EQ(matched->Text(), QStringLiteral("Shanghai"));
  EXPECT_EQ(matched->SelStart(), 2);
  EXPECT_EQ(matched->SelLength(), 6);

  TdcDBComboBox* listOnly = Combo({"Beijing", "Shanghai", "Shenzhen"});
  listOnly->SetStyle(csDropDownList);
  Focus(listOnly);
  // Without ShowMatchText the same letter moves on to the next item that starts with it and wraps
  // at the end: Shanghai, Shenzhen, then Shanghai again.
  TypeText(WidgetOf(listOnly), QStringLiteral("s"));
  EXPECT_EQ(listOnly->Text(), QStringLiteral("Shanghai"));
  TypeText(WidgetOf(listOnly), QStringLiteral("s"));
  EXPECT_EQ(listOnly->Text(), QStringLiteral("Shenzhen"));
  TypeText(WidgetOf(listOnly), QStringLiteral("s"));
  EXPECT_EQ(listOnly->Text(), QStringLiteral("Shanghai"));
}

TEST_F(ComboBoxTest, AnOwnerDrawnListSearchesWhatIsTypedWithinAPauseOfOneAndAHalfSeconds) {
  TDateTime now = EncodeDateTime(2024, 3, 13, 9, 30, 0, 0);
  // The clock is replaced by now, which wait moves forward, so the pauses are exact and the test
  // does not really sleep.
  ScopedClock clock([&] { return now; });
  // A TDateTime counts in days, so milliseconds are divided by the 86,400,000 that make up a day.
  const auto wait = [&](int milliseconds) { now += milliseconds / (24.0 * 60 * 60 * 1000); };
  TdcDBComboBox* fruit = Combo({"Apple", "Apricot", "Banana", "Blueberry"});
  fruit->SetStyle(csOwnerDrawFixed);
  Focus(fruit);
  Press(fruit, Qt::Key_F4);
  TdcPopupListbox* list = fruit->PopupList();
  // Letters add up while the pause is short: "a" finds Apple, and after 1400 ms "pr" makes it
  // "apr", Apricot. After 1600 ms "b" starts afresh at Banana, "l" makes "bl", Blueberry, and
  // Backspace returns to "b". "bx" matches nothing, giving -1, and 1501 ms later "ap" is a new
  // search that finds Apple.
  const struct {
    int pause;
    const char* typed;  // "\b": Backspace
    int row;
  } steps[] = {{0, "a", 0},    {1400, "pr", 1}, {1600, "b", 2}, {100, "l", 3},
               {100, "\b", 2}, {100, "x", -1},  {1501, "ap", 0}};
  for (const auto& step : steps) {
    wait(step.pause);
    if (QString::fromLatin1(step.typed) == QStringLiteral("\b"))
      Press(fruit, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    else
      TypeText(WidgetOf(fruit), QString::fromLatin1(step.typed));
    EXPECT_EQ(list->ItemIndex(), step.row) << step.typed;
  }
  Press(fruit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_FALSE(fruit->IsDroppedDown());
  EXPECT_EQ(fruit->Text(), QStringLiteral("Apple"));
}

TEST_F(ComboBoxTest, TheListIsAsHighAsItsRowsUpToDropDownCount) {
  TdcDBComboBox* few = Combo({"a", "b", "c"});
  Focus(few);
  Press(few, Qt::Key_F4);
  const int rowHeight = few->PopupList()->ItemHeight();
  // Three rows plus 4 pixels: with rows 16 high that is 52. The box of twenty items below stops at
  // 8 rows, 132, and scrolls the rest.
  EXPECT_EQ(few->PopupList()->Height(), 3 * rowHeight + 4);
  Press(few, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));

  TdcDBComboBox* many = Combo({});
  for (int i = 0; i < 20; ++i) many->Items()->Add(QString::number(i));
  Focus(many);
  Press(many, Qt::Key_F4);
  EXPECT_EQ(many->PopupList()->Height(), 8 * rowHeight + 4);
}

TEST_F(ComboBoxTest, DeleteClearsAListOnlyValueOnlyWithAllowClearKey) {
  TdcDBComboBox* sex = SexCombo();
  Focus(sex);
  // Both keys are ignored at first and leave the value as it was. Once AllowClearKey is set,
  // Delete also takes away the row, so ItemIndex is -1 and the field becomes null.
  Press(sex, Qt::Key_Delete);
  Press(sex, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
  EXPECT_EQ(sex->Text(), QStringLiteral("女"));
  sex->SetAllowClearKey(true);
  Press(sex, Qt::Key_Delete);
  EXPECT_TRUE(sex->Text().isEmpty());
  EXPECT_EQ(sex->ItemIndex(), -1);
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("xb")), QString());  // null
}

TEST_F(ComboBoxTest, AListOnlyBoxRefusesPastedText) {
  TdcDBComboBox* sex = SexCombo();
  Focus(sex);
  QGuiApplication::clipboard()->setText(QStringLiteral("其他"));
  // Pasting can arrive in two ways, as the key combination and as a WM_PASTE message; both are
  // tried, with a text that is not in the list.
  Press(sex, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  sex->Perform(WM_PASTE);
  EXPECT_EQ(sex->Text(), QStringLiteral("女"));
}

TEST_F(ComboBoxTest, AutoDropDownOpensTheListWhenTypingStarts) {
  TdcDBComboBox* city = Combo({"Beijing", "Shanghai"});
  city->SetAutoDropDown(true);
  Focus(city);
  TypeText(WidgetOf(city), QStringLiteral("s"));
  EXPECT_TRUE(city->IsDroppedDown());
  EXPECT_EQ(city->Text(), QStringLiteral("s"));  // the typed letter is kept, not selected away
  EXPECT_EQ(city->PopupList()->ItemIndex(), 1);
}

TEST_F(ComboBoxTest, ASortedBoxListsItsItemsInOrderAndStillMapsThem) {
  auto* unit = Make<TdcDBComboBox>();
  // Set before the items are added, in an order that is not alphabetical. The list shows only the
  // display texts, sorted.
  unit->SetSorted(true);
  for (const char* item : {"Piece\t3", "Box\t1", "Dozen\t2"}) unit->Items()->Add(QString::fromLatin1(item));
  unit->SetMapList(true);
  Focus(unit);
  Press(unit, Qt::Key_F4);
  EXPECT_EQ(unit->PopupList()->Items()->CommaText(), QStringLiteral("Box,Dozen,Piece"));
  // No row is chosen at first, so the first Down goes to Box and the second to Dozen. The stored
  // value 2 shows that each value moved together with its text when the items were sorted.
  Press(unit, Qt::Key_Down);
  Press(unit, Qt::Key_Down);
  Press(unit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(unit->Text(), QStringLiteral("Dozen"));
  EXPECT_EQ(unit->GetStoredValue(), QStringLiteral("2"));
}

TEST_F(ComboBoxTest, OnDropDownRefillsTheItemsTheListThenShows) {
  TdcDBComboBox* department = Combo({"stale"});
  department->SetStyle(csDropDownList);
  // The event comes before the list is filled, so the item stale is already gone when the rows are
  // taken from Items.
  department->OnDropDown = [department](TObject*) {
    department->Items()->Clear();
    department->Items()->Add(QStringLiteral("办公室"));
    department->Items()->Add(QStringLiteral("财务部"));
  };
  Focus(department);
  Press(department, Qt::Key_F4);
  EXPECT_EQ(department->PopupList()->Items()->CommaText(), QStringLiteral("办公室,财务部"));
  Press(department, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));

  // DisableDropDownList: the event fires, no list shows.
  department->SetDisableDropDownList(true);
  Press(department, Qt::Key_F4);
  EXPECT_FALSE(department->IsDroppedDown());
}

TEST_F(ComboBoxTest, ASimpleBoxHasNoButtonAndNeverDropsDown) {
  TdcDBComboBox* simple = Combo({"a", "b"});
  simple->SetStyle(csSimple);
  EXPECT_FALSE(simple->GetShowButton());
  Focus(simple);
  Press(simple, Qt::Key_F4);
  EXPECT_FALSE(simple->IsDroppedDown());
  // The button depends on the current style and not on how the box was made: going back to
  // csDropDown brings it up again.
  simple->SetStyle(csDropDown);
  EXPECT_TRUE(simple->GetShowButton());
}

}  // namespace
