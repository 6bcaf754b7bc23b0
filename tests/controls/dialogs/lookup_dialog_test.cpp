// The lookup and search dialogs headless over a real SQLite file, the form
// driven through the dialog sink: every refusal before the form opens; a
// search dialog over a shadow cursor moves its search table only on OK; a
// shadow on another file is refused, on another connection to the same file
// taken; two family tables on one table open it and find each other's
// record, over a descending index too; the form is centred unless
// OnInitDialog places it; Enter closes with OK and a search still waiting
// runs on closing; arrows in the search edit walk the grid; an open sort
// list keeps the form open; a double-click on a memo cell keeps the dialog
// open unless the grid's memo dialog is disabled; a query hides the sort
// combo and gets every visible field as a column; the grid is never
// narrower than the buttons below it; the status line shows the record
// position. One test renders the form to a PNG file.
#include "controls/dialogs/incremental_search.h"
#include "controls/dialogs/lookup_dialog.h"
#include "controls/foundation/dc_table.h"
#include "controls/grid/db_grid.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/screen.h"
#include "tests/controls/lookup/lookup_fixture.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Runs the lookup and search dialogs from Execute to close, with a callback standing in for the
// user. OnForm stores that callback in sink_, so it has to be called before Execute; during the
// modal call it types, clicks, reads the form and usually sets the modal result. What the dialog
// did is then read from the cursors, the handlers' counters and the messages kept by the sink. The
// fixture opens two separate cursors on gys, so that a search dialog can move shadow_ while
// searchTable_ stays where the caller left it.
class LookupDialogs : public SupplierDatabase {
protected:
  LookupDialogs() {
    for (TADOTable* table : {&searchTable_, &shadow_}) {
      table->SetConnection(&Connection());
      table->SetTableName(QStringLiteral("gys"));
      table->Open();
    }
  }

  // Runs fn on the open form; the form then closes with what fn left.
  void OnForm(const std::function<void(TdcLookupDlg*)>& fn) {
    // The callback is copied into the sink, but whatever it captured by reference must still be
    // alive when Execute runs.
    sink_.OnModal = [fn](TCustomForm* form) {
      QApplication::processEvents();
      fn(dynamic_cast<TdcLookupDlg*>(form));
    };
  }
  static QString Code(TDataSet& dataSet) { return dataSet.FieldByName(QStringLiteral("gysbm"))->AsString(); }
  // Sends keys to the edit and returns. The search may still be waiting on its timer afterwards,
  // so a test that needs the result must trigger the timer or close the form.
  static void Type(TdcLookupDlg* form, const QString& text) {
    TypeText(form->dcIncrementalSearch1->Handle(), text);
  }

  TTestDialogSink sink_;
  TADOTable searchTable_;
  TADOTable shadow_;
};

TEST_F(LookupDialogs, RefusalsComeBeforeTheForm) {
  TADOTable otherTable;
  otherTable.SetConnection(&Connection());
  Connection().Execute(QStringLiteral("create table rk (rkbh TEXT(10))"));
  otherTable.SetTableName(QStringLiteral("rk"));
  TADOTable closed;
  closed.SetConnection(&Connection());
  closed.SetTableName(QStringLiteral("gys"));

  struct Case {
    TDataSet* lookupOrSearch;
    TDataSet* shadow;
    const char* message;
  };
  // The third row shows the order of the checks: otherTable was never opened either, yet the
  // message is about different tables, so that comparison comes before the test for an active
  // table.
  const Case searches[] = {
      {nullptr, nullptr, "You must define a searchTable."},
      {&searchTable_, &searchTable_,
       "Your SearchTable and ShadowSearchTable must reference two distinct TDataSet objects, but each must "
       "reference the same physical table."},
      {&otherTable, &shadow_,
       "Your SearchTable and ShadowSearchTable must reference two distinct TDataSet objects, and each must "
       "reference the same physical table."},
      {&searchTable_, &closed, "Search Table is not active."},
      {&closed, &shadow_, "Search Table is not active."},
  };
  for (const Case& c : searches) {
    TdcSearchDialog dialog;
    dialog.SetSearchTable(c.lookupOrSearch);
    dialog.SetShadowSearchTable(c.shadow);
    EXPECT_FALSE(dialog.Execute()) << c.message;
    EXPECT_EQ(sink_.LastText(), c.message);
  }
  TdcLookupDialog lookup;
  EXPECT_FALSE(lookup.Execute());
  EXPECT_EQ(sink_.LastText(), "You must define a lookupTable.");
  lookup.SetLookupTable(&closed);
  EXPECT_FALSE(lookup.Execute());
  EXPECT_EQ(sink_.LastText(), "Search Table is not active.");
  // Seven refusals have been reported by now, five from the search dialog and two from the lookup
  // dialog, and none of them may have opened a form.
  EXPECT_EQ(sink_.ModalCount, 0);

  // The base dialog has no data set of its own to offer, so asking for it raises an exception
  // instead of returning null.
  TdcCustomLookupDialog base(nullptr, QStringLiteral("Search"));
  EXPECT_THROW(base.GetPrimaryDataSet(), EInvalidOperation);
}

TEST_F(LookupDialogs, TablesAreTheSameWhenTheirConnectionsOpenTheSameFile) {
  QTemporaryDir elsewhere;
  const QString otherFile = elsewhere.filePath(QStringLiteral("other.db"));
  SqliteDatabase::CreateDatabase(otherFile, QString());
  struct Case {
    QString connectionString;
    bool opens;
  };
  for (const Case& c : {Case{Connection().ConnectionString(), true},
                        Case{QStringLiteral("Data Source=") + otherFile, false}}) {
    TADOConnection connection;
    connection.SetConnectionString(c.connectionString);
    connection.Open();
    // The same statement serves both rounds: the first file already has the table, while the new
    // file gets an empty one of the same name.
    connection.Execute(QStringLiteral("create table if not exists gys (gysbm TEXT(10))"));
    TADOTable shadow;
    shadow.SetConnection(&connection);
    // The upper-case name must still count as the same table as gys.
    shadow.SetTableName(QStringLiteral("GYS"));
    shadow.Open();
    TdcSearchDialog dialog;
    dialog.SetSearchTable(&searchTable_);
    dialog.SetShadowSearchTable(&shadow);
    // The sink keeps counting across rounds, so each round compares with its own start: 1 - 0 for
    // the file that matches, then 1 - 1 for the other.
    const int shown = sink_.ModalCount;
    OnForm([](TdcLookupDlg*) {});
    dialog.Execute();
    EXPECT_EQ(sink_.ModalCount - shown, c.opens ? 1 : 0) << c.connectionString.toStdString();
  }
  EXPECT_EQ(sink_.LastText(),
            "Your SearchTable and ShadowSearchTable must reference two distinct TDataSet objects, and each must "
            "reference the same physical table.");
}

TEST_F(LookupDialogs, SearchTableMovesOnlyOnOkAndAPendingSearchRunsOnClosing) {
  // Ordering the shadow by name makes the dialog search names, which is how the typed word delta
  // can reach G04.
  shadow_.SetIndexFieldNames(QStringLiteral("gysmc"));
  TdcSearchDialog dialog;
  dialog.SetSearchTable(&searchTable_);
  dialog.SetShadowSearchTable(&shadow_);
  // The dialog says which cursor to move and which to follow, so one handler serves both
  // directions: shadow to search table on opening, and the reverse on OK.
  dialog.OnSyncDataSets = [](TObject*, TDataSet* move, TDataSet* base) {
    move->Locate(QStringLiteral("gysbm"), base->FieldByName(QStringLiteral("gysbm"))->AsVariant(), {});
  };
  searchTable_.Locate(QStringLiteral("gysbm"), Variant(QStringLiteral("G02")), {});

  // Cancel comes first and leaves the shadow on G04 with the search table on G02. The OK round
  // therefore also proves that the shadow is placed anew each time the dialog opens.
  for (const TModalResult answer : {mrCancel, mrOk}) {
    QString shadowWhenOpened;
    OnForm([&](TdcLookupDlg* form) {
      shadowWhenOpened = Code(shadow_);
      Type(form, QStringLiteral("delta"));
      // If the search had already run here, the G04 check after Execute would say nothing about
      // searching on close.
      EXPECT_TRUE(form->dcIncrementalSearch1->SearchPending());
      form->SetModalResult(answer);
    });
    EXPECT_EQ(dialog.Execute(), answer == mrOk);
    EXPECT_EQ(shadowWhenOpened, "G02") << "the shadow starts on the search table's record";
    EXPECT_EQ(Code(shadow_), "G04") << "the typed text was searched on closing";
    EXPECT_EQ(Code(searchTable_), answer == mrOk ? "G04" : "G02");
  }
}

// A search dialog opens over two of the family's own tables, which find
// each other's record themselves; over a descending index the search edit
// searches that index's field.
TEST_F(LookupDialogs, FamilyTablesOpenAndADescendingIndexIsSearched) {
  Connection().Execute(QStringLiteral("create index gys_desc on gys (gysbm desc)"));
  TdcTable search;
  TdcTable shadow;
  for (TdcTable* table : {&search, &shadow}) {
    table->SetConnection(&Connection());
    table->SetTableName(QStringLiteral("gys"));
    table->SetIndexName(QStringLiteral("gys_desc"));
    table->Open();
  }
  TdcSearchDialog dialog;
  dialog.SetSearchTable(&search);
  dialog.SetShadowSearchTable(&shadow);
  // No OnSyncDataSets handler is set in this test, so the move to G02 in the shadow has to come
  // from the tables themselves.
  search.Locate(QStringLiteral("gysbm"), Variant(QStringLiteral("G02")), {});
  OnForm([&](TdcLookupDlg* form) {
    EXPECT_EQ(Code(shadow), "G02") << "the shadow starts on the search table's record";
    EXPECT_EQ(form->dcKeyCombo1->Text(), "gysbm - Desc");
    EXPECT_EQ(form->dcIncrementalSearch1->SearchField(), "gysbm");
    Type(form, QStringLiteral("G03"));
    // Runs the waiting search at once, so the test does not depend on real time passing.
    form->dcIncrementalSearch1->SearchTimer();
    EXPECT_EQ(Code(shadow), "G03");
    form->SetModalResult(mrOk);
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(sink_.ModalCount, 1);
  EXPECT_EQ(Code(search), "G03");
}

TEST_F(LookupDialogs, EnterClosesWithOkAndTheHandlersFire) {
  TdcLookupDialog dialog;
  dialog.SetLookupTable(&searchTable_);
  int inits = 0;
  int closes = 0;
  int sortChanges = 0;
  dialog.OnInitDialog = [&](TdcLookupDlg*) { ++inits; };
  dialog.OnCloseDialog = [&](TdcLookupDlg*) { ++closes; };
  dialog.OnSortChange = [&](TObject*) { ++sortChanges; };
  OnForm([&](TdcLookupDlg* form) {
    // A failed ASSERT leaves just this lambda, not the test; the checks after Execute would still
    // run.
    ASSERT_TRUE(form->dcKeyCombo1->Visible());
    form->dcKeyCombo1->SetItemIndex(1);  // 供应商 name order
    EXPECT_EQ(searchTable_.IndexFieldNames(), "gysmc");
    EXPECT_EQ(form->dcIncrementalSearch1->SearchField(), "gysmc") << "the search follows the order";
    EXPECT_EQ(searchTable_.FieldByName(QStringLiteral("gysmc"))->Index(), 0) << "the order field comes first";
    Type(form, QStringLiteral("gam"));
    // Enter follows the typing directly, so the record checked after Execute must be the one for
    // gam even if the timer has not fired.
    PressKey(form->dcIncrementalSearch1->Handle(), Qt::Key_Return);
    EXPECT_EQ(form->ModalResult(), mrOk);
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(Code(searchTable_), "G03");
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(closes, 1);
  // One pick gives one event; filling the combo while the form opens must not add another.
  EXPECT_EQ(sortChanges, 1);
}

TEST_F(LookupDialogs, FormIsCentredUnlessOnInitDialogPlacesIt) {
  // A value of -1 means the handler leaves the form alone, and 17 is a left edge that centring
  // must not overwrite.
  for (const int placed : {-1, 17}) {
    TdcLookupDialog dialog;
    dialog.SetLookupTable(&searchTable_);
    dialog.OnInitDialog = [placed](TdcLookupDlg* form) {
      if (placed >= 0) form->SetLeft(placed);
    };
    int left = 0;
    int centred = 0;
    OnForm([&](TdcLookupDlg* form) {
      left = form->Left();
      // With a screen 1000 wide and a form 400 wide the left edge is expected at 300.
      centred = (Screen->Width() - form->Width()) / 2;
    });
    dialog.Execute();
    EXPECT_EQ(left, placed >= 0 ? placed : centred);
  }
}

TEST_F(LookupDialogs, ArrowsWalkTheGridAndAnOpenSortListKeepsTheFormOpen) {
  TdcLookupDialog dialog;
  dialog.SetLookupTable(&searchTable_);
  // The sink calls the callback again when the form refuses to close, so this counter tells the
  // first visit from the second.
  int rounds = 0;
  OnForm([&](TdcLookupDlg* form) {
    if (++rounds == 1) {
      form->dcIncrementalSearch1->SetFocus();
      PressKey(form->dcIncrementalSearch1->Handle(), Qt::Key_Down);
      // Two steps down from the first record, G01, end on G03.
      PressKey(form->dcIncrementalSearch1->Handle(), Qt::Key_Down);
      EXPECT_EQ(Code(searchTable_), "G03") << "the search edit hands arrows to the grid";
      EXPECT_EQ(form->ActiveControl(), form->dcIncrementalSearch1) << "typing goes on in the search edit";
      // The list is left open on purpose while OK is set, which must make the form refuse to close
      // and bring on round two.
      form->dcKeyCombo1->DropDown();
      form->SetModalResult(mrOk);
      return;
    }
    EXPECT_TRUE(form->dcKeyCombo1->IsDroppedDown()) << "the close was refused";
    form->dcKeyCombo1->CloseUp(false);
    form->SetModalResult(mrOk);
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(rounds, 2);
}

// Sends the four events of a real double-click to the middle of a cell. They are delivered
// synchronously, so the caller can check the effect as soon as this returns.
void DoubleClickCell(TdcDBGrid* grid, int col, int row) {
  const TRect cell = grid->CellRect(col, row);
  const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  QWidget* widget = grid->ContainerWidget();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
    // The last but one argument is the set of buttons still held down, which is empty once the
    // button has been released.
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

TEST_F(LookupDialogs, DoubleClickOnAMemoCellKeepsTheDialogOpenUnlessTheMemoDialogIsDisabled) {
  Connection().Execute(QStringLiteral("create table notes (code TEXT(10), bz MEMO)"));
  Connection().Execute(QStringLiteral("insert into notes values ('N1', 'first note')"));
  TADOTable notes;
  notes.SetConnection(&Connection());
  notes.SetTableName(QStringLiteral("notes"));
  notes.Open();
  TdcLookupDialog dialog;
  dialog.SetLookupTable(&notes);
  TModalResult afterMemoCell = mrNone;
  OnForm([&](TdcLookupDlg* lookup) {
    TdcDBGrid* grid = lookup->dcDBGrid1;
    // The offset skips the indicator column, so adding 1 gives the second field, bz; row 1 is the
    // first record below the titles.
    DoubleClickCell(grid, grid->IndicatorOffset() + 1, 1);
    afterMemoCell = lookup->ModalResult();
    grid->SetMemoAttributes(grid->MemoAttributes() | mDisableDialog);
    // The callback sets no modal result itself, so an Execute that returns true can only owe it to
    // this second double-click.
    DoubleClickCell(grid, grid->IndicatorOffset() + 1, 1);
  });
  EXPECT_TRUE(dialog.Execute()) << "with the memo dialog disabled the double-click chooses the record";
  EXPECT_EQ(afterMemoCell, mrNone);
}

TEST_F(LookupDialogs, QueryHidesTheSortComboAndShowsEveryVisibleField) {
  TdcLookupDialog dialog;
  dialog.SetLookupTable(&Query());
  Query().FieldByName(QStringLiteral("dj"))->SetVisible(false);
  QString columns;
  // Starts as true so that the check below fails if the form never opens.
  bool comboShown = true;
  OnForm([&](TdcLookupDlg* form) {
    comboShown = form->dcKeyCombo1->Visible() || (form->Options & opShowSearchBy);
    columns = form->dcDBGrid1->Selected()->Text();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_FALSE(comboShown);
  // Each field gives one line of tab-separated parts beginning with name, width and title. The
  // title is the field name here because no label was set, and the hidden dj has no line.
  EXPECT_EQ(columns, "gysbm\t10\tgysbm\tF\r\ngysmc\t40\tgysmc\tF\r\n");
}

TEST_F(LookupDialogs, GridIsNeverNarrowerThanTheButtonsBelowIt) {
  struct Case {
    const char* column;
    TdcDBLookupDlgOptions options;
    int maxWidth;
    bool widened;  // the grid takes the buttons' width
  };
  const TdcDBLookupDlgOptions grouped = TdcDBLookupDlgOptions(opShowOKCancel) | opShowSearchBy | opGroupControls;
  // The first column is so narrow that the buttons decide the grid's width. The second, 60
  // characters wide, would pass the limit and is cut to 300.
  const Case cases[] = {
      {"gysbm\t2\tA", grouped, 0, true},
      {"gysmc\t60\tName", TdcDBLookupDlgOptions(opShowOKCancel), 300, false},
  };
  for (const Case& c : cases) {
    TdcLookupDialog dialog;
    dialog.SetLookupTable(&searchTable_);
    TStringList columns;
    columns.Add(QString::fromUtf8(c.column));
    dialog.SetSelected(&columns);
    dialog.SetOptions(c.options);
    dialog.SetMaxWidth(c.maxWidth);
    OnForm([&](TdcLookupDlg* form) {
      TdcDBGrid* grid = form->dcDBGrid1;
      // Two buttons of 75 each would make this 168, the least width the grid may take.
      const int buttons = form->OKBtn->Width() + form->CancelBtn->Width() + 18;
      if (c.widened) {
        EXPECT_EQ(grid->Width(), buttons) << c.column;
        EXPECT_EQ(form->SearchCharacterLabel->Caption(), "&Search Char") << "the short label fits the half width";
      } else {
        EXPECT_EQ(grid->Width(), 300) << "a wide grid keeps to MaxWidth";
        EXPECT_EQ(form->SearchCharacterLabel->Caption(), "&Search Characters");
      }
      EXPECT_EQ(form->OKBtn->Top(), form->CancelBtn->Top());
      EXPECT_GT(form->OKBtn->Top(), grid->Top() + grid->Height());
      EXPECT_LE(form->CancelBtn->Left() + form->CancelBtn->Width(), form->ClientWidth());
    });
    dialog.Execute();
  }
}

TEST_F(LookupDialogs, StatusLineShowsTheRecordPositionAndTheFormRenders) {
  TdcLookupDialog dialog;
  dialog.SetLookupTable(&searchTable_);
  dialog.SetOptions(TdcDBLookupDlgOptions(opShowOKCancel) | opShowSearchBy | opShowStatusBar);
  dialog.SetUserButton1Caption(QStringLiteral("新增"));
  dialog.SetUserButton2Caption(QStringLiteral("修改"));
  TDataSet* clicked = nullptr;
  dialog.OnUserButton2Click = [&](TObject*, TDataSet* table) { clicked = table; };
  OnForm([&](TdcLookupDlg* form) {
    // Moves the table while the form is open, so the status text has to follow the cursor rather
    // than keep what it showed on opening.
    searchTable_.Next();
    EXPECT_TRUE(form->StatusHeader->Visible());
    EXPECT_EQ(form->StatusHeader->Panels()->Items(0)->Text(), "gys");
    EXPECT_EQ(form->StatusHeader->Panels()->Items(1)->Text(), "Rec # 2 of 5");
    EXPECT_TRUE(form->UserButton1->Visible());
    form->UserButton2->Click();
    QApplication::processEvents();
    // The picture goes to the system's temporary folder under a fixed name, so each run replaces
    // the one before and the last stays for viewing.
    const QString file = QDir::temp().filePath(QStringLiteral("velmora_lookup_dialog.png"));
    EXPECT_TRUE(form->Handle()->grab().save(file));
  });
  dialog.Execute();
  // The button's handler must be given the lookup table itself, the same object the caller passed
  // in.
  EXPECT_EQ(clicked, &searchTable_);
}

}  // namespace
