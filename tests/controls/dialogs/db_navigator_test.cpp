// The data navigator over a query on a small SQLite table: which buttons are
// enabled in each state of the data set, the bookmark, page moves by the
// absolute MoveBy, the delete confirmation, the dialogs made by class name,
// the layout in rows, and the first paint making the default buttons. A
// navigator with every button is rendered to PNG.
#include "controls/dialogs/db_navigator.h"
#include "controls/dialogs/filter_dialog.h"
#include "controls/lookup/locate_dialog.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/image_list.h"
#include "tests/support/picture_output.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

// Each test starts from an open query on twenty rows ordered by id, and a navigator that already
// holds the default and the dialog buttons and is attached to source_. Members are destroyed in
// reverse order of declaration, so the form with its navigator goes before the source, the query,
// the connection and the directory of the database file; a new member has to respect that order.
class Navigator : public ::testing::Test {
protected:
  Navigator() {
    const QString file = dir_.filePath(QStringLiteral("navigator.db"));
    SqliteDatabase::CreateDatabase(file, QString());
    connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
    connection_.Open();
    connection_.Execute(QStringLiteral("create table wp (id INTEGER PRIMARY KEY, mc TEXT(20))"));
    // The ids run from 1 to 20 without gaps, so a record's id is also its position. The tests
    // count on this: MoveBy(6) from the first record lands on id 7.
    for (int id = 1; id <= 20; ++id)
      connection_.Execute(QStringLiteral("insert into wp values (%1, 'item %1')").arg(id));
    query_.SetConnection(&connection_);
    TStringList sql;
    sql.SetText(QStringLiteral("select * from wp order by id"));
    query_.SetSQL(&sql);
    query_.Open();
    source_.SetDataSet(&query_);
    navigator_ = new TdcDBNavigator(&form_);
    navigator_->SetParent(&form_);
    // Asking for a set makes its buttons at once, without waiting for a paint, so tests that show
    // nothing can still click them.
    navigator_->SetVisibleButtons(kDefaultNavButtons);
    // The four dialog buttons come after the fourteen default ones and are not governed by the
    // visible set.
    navigator_->Buttons()->AddDialogButtons();
    navigator_->SetDataSource(&source_);
  }
  // Returns the first button of the style, or null. Callers use the result unchecked, so ask only
  // for a style the navigator holds.
  TdcNavButton* Button(TdcNavButtonStyle style) {
    for (int i = 0; i < navigator_->Buttons()->Count(); ++i)
      if (navigator_->Buttons()->Items(i)->Style() == style) return navigator_->Buttons()->Items(i);
    return nullptr;
  }
  // The enabled buttons' style names, in button order.
  QString Enabled() {
    // Expected strings must list the names in button order with single spaces. With nothing
    // enabled the result is empty and compares equal to QString().
    QStringList names;
    for (int i = 0; i < navigator_->Buttons()->Count(); ++i) {
      const TdcNavButton* button = navigator_->Buttons()->Items(i);
      if (button->Enabled()) names << NavButtonStyleName(button->Style());
    }
    return names.join(u' ');
  }
  int CurrentId() { return query_.FieldByName(QStringLiteral("id"))->AsInteger(); }

  // Records the message boxes and supplies their answers, so a test never waits for a user.
  // Declared first, it outlives the other members.
  TTestDialogSink sink_;
  QTemporaryDir dir_;
  TADOConnection connection_;
  TADOQuery query_;
  TDataSource source_;
  TForm form_{nullptr};
  // Made with form_ as its owner and not deleted here.
  TdcDBNavigator* navigator_ = nullptr;
};

// The leading space lets this be appended to an expected list. The same four names close every
// list of an open data set, whatever the record position.
const QString kDialogs = QStringLiteral(" FilterDialog RecordViewDialog LocateDialog SearchDialog");

// The cases share one query and build on each other, so their order matters. "empty" closes the
// query that "editing" left in edit state, and filters on id 0, which no row has; "read-only"
// switches that filter off and changes the lock type while closed, then steps to record 2 so that
// both directions are possible. RestoreBookmark appears nowhere because no bookmark was saved.
TEST_F(Navigator, ButtonsFollowTheDataSetState) {
  struct Case {
    const char* state;
    std::function<void(TADOQuery&)> reach;
    QString enabled;
  } cases[] = {
      {"first record", [](TADOQuery& q) { q.First(); },
       QStringLiteral("Next NextPage Last Insert Delete Edit Refresh SaveBookmark") + kDialogs},
      {"middle", [](TADOQuery& q) { q.First(), q.Next(); },
       QStringLiteral("First PriorPage Prior Next NextPage Last Insert Delete Edit Refresh SaveBookmark") + kDialogs},
      {"last record", [](TADOQuery& q) { q.Last(); },
       QStringLiteral("First PriorPage Prior Insert Delete Edit Refresh SaveBookmark") + kDialogs},
      {"editing", [](TADOQuery& q) { q.First(), q.Next(), q.Edit(); },
       QStringLiteral("First PriorPage Prior Next NextPage Last Insert Delete Post Cancel Refresh SaveBookmark") +
           kDialogs},
      {"empty", [](TADOQuery& q) { q.Close(), q.SetFiltered(true), q.SetFilter(QStringLiteral("id = 0")), q.Open(); },
       QStringLiteral("Insert Edit Refresh SaveBookmark") + kDialogs},
      {"read-only", [](TADOQuery& q) { q.Close(), q.SetFiltered(false), q.SetLockType(ltReadOnly), q.Open(), q.Next(); },
       QStringLiteral("First PriorPage Prior Next NextPage Last SaveBookmark") + kDialogs},
      {"closed", [](TADOQuery& q) { q.Close(); }, QString()},
  };
  for (Case& c : cases) {
    c.reach(query_);
    // Read right after the change with no event processing between, so the buttons have to follow
    // the data set immediately.
    EXPECT_EQ(Enabled(), c.enabled) << c.state;
  }
  navigator_->SetDataSource(nullptr);
  // The last case left the query closed. It is opened again so that the empty list can only come
  // from the missing data source.
  query_.Open();
  EXPECT_EQ(Enabled(), QString()) << "no data source";
  navigator_->SetDataSource(&source_);
  navigator_->SetEnabled(false);
  EXPECT_EQ(Enabled(), QString()) << "navigator disabled";
}

TEST_F(Navigator, BookmarkIsRestoredAndForgottenWhenTheDataSetCloses) {
  EXPECT_FALSE(Button(nbsRestoreBookmark)->Enabled());
  // Six steps from record 1 reach id 7, the record the restore below must return to after Last()
  // has moved to 20.
  query_.MoveBy(6);
  Button(nbsSaveBookmark)->Click();
  EXPECT_TRUE(Button(nbsRestoreBookmark)->Enabled());
  query_.Last();
  Button(nbsRestoreBookmark)->Click();
  EXPECT_EQ(CurrentId(), 7);
  query_.Edit();
  EXPECT_TRUE(Button(nbsRestoreBookmark)->Enabled()) << "editing leaves it alone";
  query_.Cancel();
  query_.Close();
  EXPECT_FALSE(Button(nbsRestoreBookmark)->Enabled());
  // Reopening the same query must not bring the old bookmark back to life.
  query_.Open();
  EXPECT_FALSE(Button(nbsRestoreBookmark)->Enabled()) << "the bookmark went with the closed data set";
}

// The button gives the direction and MoveBy only the distance: -5 with NextPage goes from 1
// forward to 6, and with PriorPage from 16 back to 11. A move past the end stops at the last
// record, so 10 from 15 gives 20, not 25.
TEST_F(Navigator, PageButtonsMoveByTheAbsoluteCount) {
  struct Case {
    int moveBy;
    TdcNavButtonStyle button;
    int from, to;
  } cases[] = {{10, nbsNextPage, 1, 11}, {-5, nbsNextPage, 1, 6}, {-5, nbsPriorPage, 16, 11},
               {5, nbsPriorPage, 16, 11}, {10, nbsNextPage, 15, 20}};
  for (const Case& c : cases) {
    navigator_->SetMoveBy(c.moveBy);
    query_.First();
    // Counted from the first record, so a start of 16 takes 15 steps.
    query_.MoveBy(c.from - 1);
    Button(c.button)->Click();
    EXPECT_EQ(CurrentId(), c.to) << c.moveBy << " from " << c.from;
  }
}

TEST_F(Navigator, PageHintsShowTheCountAndFollowIt) {
  EXPECT_EQ(Button(nbsNextPage)->Hint(), QStringLiteral("Move forward 10 records"));
  // The hint shows the distance without its sign, as the buttons move by it.
  navigator_->SetMoveBy(-3);
  EXPECT_EQ(Button(nbsPriorPage)->Hint(), QStringLiteral("Move backward 3 records"));
  // A hint set by hand replaces the generated one and is no longer rewritten when the count
  // changes.
  Button(nbsNextPage)->SetHint(QStringLiteral("own"));
  navigator_->SetMoveBy(4);
  EXPECT_EQ(Button(nbsNextPage)->Hint(), QStringLiteral("own"));
  EXPECT_EQ(Button(nbsFirst)->Hint(), QStringLiteral("Move to first record"));
}

// The deletes add up over the cases: Cancel leaves 20 records, Ok leaves 19, and the run without
// the option leaves 18. In that last run no box appears, so its mrCancel answer is never used and
// the record goes.
TEST_F(Navigator, DeleteAsksOnlyWithConfirmDelete) {
  struct Case {
    TdcNavigatorOptions options;
    TModalResult answer;
    int boxes, recordsLeft;
  } cases[] = {{noConfirmDelete, mrCancel, 1, 20}, {noConfirmDelete, mrOk, 1, 19}, {{}, mrCancel, 0, 18}};
  for (const Case& c : cases) {
    sink_.Calls.clear();
    sink_.Answers = {c.answer};
    navigator_->SetOptions(c.options);
    query_.First();
    Button(nbsDelete)->Click();
    // Stops the test on a wrong count, so that Calls[0] below exists whenever a box is expected.
    ASSERT_EQ(int(sink_.Calls.size()), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(sink_.Calls[0].Text, QStringLiteral("Delete record?"));
    }
    EXPECT_EQ(query_.RecordCount(), c.recordsLeft);
  }
  // Reopening reads the rows from SQLite again, so the count no longer rests on what the data set
  // holds in memory.
  query_.Close();
  query_.Open();
  EXPECT_EQ(query_.RecordCount(), 18) << "the deletes reached the table";
}

TEST_F(Navigator, DialogButtonsMakeTheirDialogsByClassName) {
  TdcCustomDialog* created = nullptr;
  // Called while GetDialog() makes the dialog, which is how created gets its value before the
  // comparison below.
  Button(nbsLocateDialog)->OnAfterCreateDialog = [&created](TdcCustomDialog* d) { created = d; };
  TdcCustomDialog* locate = Button(nbsLocateDialog)->GetDialog();
  ASSERT_TRUE(dynamic_cast<TdcLocateDialog*>(locate));
  EXPECT_EQ(created, locate);
  // The owner depends on the kind of dialog: the navigator owns the locate dialog, while the data
  // set owns the filter dialog further down.
  EXPECT_EQ(locate->Owner(), navigator_);
  EXPECT_EQ(locate->GetPrimaryDataSet(), &query_);
  EXPECT_EQ(Button(nbsLocateDialog)->GetDialog(), locate) << "made once";

  TdcCustomDialog* filter = Button(nbsFilterDialog)->GetDialog();
  ASSERT_TRUE(dynamic_cast<TdcFilterDialog*>(filter));
  EXPECT_EQ(filter->Owner(), &query_) << "a filter dialog belongs to the data set";

  // Deleting a dialog from outside must clear the button's pointer to it. Dialog() only reports
  // that pointer, whereas GetDialog() makes a dialog when there is none.
  delete locate;
  EXPECT_EQ(Button(nbsLocateDialog)->Dialog(), nullptr);
  TdcFilterDialog own(&form_);
  own.SetDataSource(&source_);
  TdcNavButton* custom = navigator_->Buttons()->AddButton(nbsCustom);
  custom->SetDialog(&own);
  EXPECT_EQ(custom->Style(), nbsFilterDialog) << "a dialog gives its style";
}

TEST_F(Navigator, NavigatorRefusesOtherChildren) {
  TForm other(nullptr);
  TdcNavButton stray(&other);
  // Owning a button is allowed to any form; only the parent is restricted. The message has already
  // gone to the sink when EAbort arrives.
  EXPECT_THROW(stray.SetParent(&other), EAbort);
  EXPECT_EQ(sink_.LastText(), QStringLiteral("Parent of TdcNavButton must be TdcDBNavigator"));
  EXPECT_THROW(navigator_->Buttons()->Items(99), EInvalidOperation);
  TLabel label(&form_);
  EXPECT_THROW(label.SetParent(navigator_), EInvalidOperation);
  // A refused parent must not stay behind half set.
  EXPECT_EQ(label.Parent(), nullptr);
}

TEST_F(Navigator, VisibleButtonsShowAndHideByStyle) {
  const TdcNavButtonSet moving = NavButtonBit(nbsFirst) | NavButtonBit(nbsPrior) | NavButtonBit(nbsNext) |
                                 NavButtonBit(nbsLast);
  navigator_->SetVisibleButtons(moving);
  EXPECT_EQ(navigator_->VisibleButtons(), moving);
  // Four moving buttons plus the four dialog buttons, which the set does not hide.
  // VisibleButtons() above does not report them either.
  EXPECT_EQ(navigator_->Buttons()->VisibleCount(), 4 + 4) << "the dialog buttons stay";
  EXPECT_TRUE(navigator_->Buttons()->IsHiddenButton(nbsInsert));
  // Counts visible buttons only: index 1 is Prior here, while among all the default buttons it is
  // PriorPage.
  EXPECT_EQ(navigator_->Buttons()->VisibleItems(1)->Style(), nbsPrior);
}

TEST_F(Navigator, LineBreakStartsARowAndSizedButtonsShareTheHeight) {
  navigator_->Buttons()->Clear();
  // Without autosizing the navigator keeps the 100 by 51 given next and the buttons keep their own
  // size, so the second row starts at 25.
  navigator_->SetAutosizeStyle(asNone);
  navigator_->SetBounds(0, 0, 100, 51);
  for (TdcNavButtonStyle style : {nbsFirst, nbsPrior, nbsNext, nbsLast}) navigator_->Buttons()->AddButton(style);
  Button(nbsNext)->SetLineBreak(true);
  EXPECT_EQ(Button(nbsNext)->Left(), 0);
  EXPECT_EQ(Button(nbsNext)->Top(), 25);
  // Now the buttons fill the navigator. Two per row makes each 50 wide, and the odd height of 51
  // splits into 26 for the first row and 25 for the second.
  navigator_->SetAutosizeStyle(asSizeNavButtons);
  for (TdcNavButtonStyle style : {nbsFirst, nbsPrior, nbsNext, nbsLast}) {
    const TdcNavButton* b = Button(style);
    // Relies on the enum order, in which First and Prior come before Next.
    const bool firstRow = style < nbsNext;
    EXPECT_EQ(b->Height(), firstRow ? 26 : 25) << qPrintable(NavButtonStyleName(style));
    EXPECT_EQ(b->Width(), 50);
    EXPECT_EQ(b->Top(), firstRow ? 0 : 26);
  }
}

TEST_F(Navigator, FirstPaintMakesTheDefaultButtonsAndSizesAroundThem) {
  TdcDBNavigator* fresh = new TdcDBNavigator(&form_);
  fresh->SetParent(&form_);
  fresh->SetDataSource(&source_);
  // Grabbing paints the widget without showing its window. No visible set was given before, so
  // this paint is what creates the buttons.
  fresh->Handle()->grab();
  ASSERT_EQ(fresh->Buttons()->Count(), 14);
  EXPECT_EQ(fresh->VisibleButtons(), kDefaultNavButtons);
  EXPECT_EQ(fresh->Width(), 14 * 25);
  EXPECT_EQ(fresh->Height(), 25);
  EXPECT_EQ(fresh->Buttons()->Items(13)->Left(), 13 * 25);
  EXPECT_EQ(fresh->Buttons()->Items(1)->Style(), nbsPriorPage);
}

TEST(NavigatorGlyphs, EveryStyleHasAnEnabledAndADisabledPicture) {
  TImageList* glyphs = TdcDBNavigator::DefaultGlyphs();
  // Two pictures for each of the eighteen styles.
  ASSERT_EQ(glyphs->Count(), 36);
  for (int i = 0; i < glyphs->Count(); ++i) {
    const QImage image = glyphs->GetImage(i);
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
      for (int x = 0; x < image.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) != 0;
    EXPECT_TRUE(drawn) << "picture " << i << " is blank";
  }
}

TEST_F(Navigator, RendersEveryButton) {
  // Two navigators: one at a middle record, one on a closed data set.
  navigator_->SetAutosizeStyle(asSizeNavigator);
  navigator_->SetBounds(4, 4, 18 * 25, 25);
  navigator_->Buttons()->Relayout();
  query_.MoveBy(3);
  // Editing at id 4 enables Post and Cancel along with the moving buttons.
  query_.Edit();
  // With no data set behind it, this source leaves the second navigator wholly disabled.
  TDataSource closedSource(nullptr);
  TdcDBNavigator* disabled = new TdcDBNavigator(&form_);
  disabled->SetParent(&form_);
  disabled->SetVisibleButtons(kDefaultNavButtons);
  disabled->Buttons()->AddDialogButtons();
  disabled->SetDataSource(&closedSource);
  disabled->SetBounds(4, 34, 18 * 25, 25);
  disabled->Buttons()->Relayout();
  form_.SetClientWidth(navigator_->Width() + 8);
  // The second navigator ends at 34 + 25 = 59, and 4 more pixels match the margin above the first.
  form_.SetClientHeight(63);
  EXPECT_EQ(navigator_->Width(), 18 * 25);
  form_.Show();
  QApplication::processEvents();
  QImage picture(form_.Handle()->size(), QImage::Format_ARGB32);
  form_.Handle()->render(&picture);
  EXPECT_TRUE(SavePictureToLookAt(picture.scaled(picture.size() * 2), QStringLiteral("navigator.png")));
  // The first button's arrow: navy while enabled, grey while disabled.
  const auto holds = [this, &picture](TdcDBNavigator* navigator, QColor color) {
    // The picture has the form's coordinates, so the navigator's corner is mapped there and only
    // its first 25 by 25 square is searched for the exact colour.
    const QPoint origin = navigator->Handle()->mapTo(form_.Handle(), QPoint(0, 0));
    for (int x = 0; x < 25; ++x)
      for (int y = 0; y < 25; ++y)
        if (picture.pixelColor(origin + QPoint(x, y)) == color) return true;
    return false;
  };
  EXPECT_TRUE(holds(navigator_, QColor(0, 0, 128)));
  EXPECT_FALSE(holds(disabled, QColor(0, 0, 128)));
  EXPECT_TRUE(holds(disabled, QColor(128, 128, 128)));
}

}  // namespace
