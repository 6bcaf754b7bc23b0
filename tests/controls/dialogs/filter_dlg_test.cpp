// The filter window driven through the dialog sink over a small SQLite
// table: typed criteria reach the data set on OK, a value or bound its field
// cannot read keeps the selection and the form open, an emptied value drops
// its criterion, the "Searched" tab refuses to open without criteria, and
// Cancel changes nothing; the list keys move the selection and Delete drops
// a criterion; a query's parameters offered as its fields; proposed values
// and a mask of the selected field; a sizeable
// window grows its list and pages; the summary has one row per criterion.
// The window and the summary are rendered to PNG files.
#include "controls/dialogs/filter_dialog.h"
#include "controls/dialogs/filter_dlg.h"
#include "controls/dialogs/filter_summary.h"
#include "controls/edit/combo_box.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/foundation/db_picture.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/dialog_sink.h"
#include "tests/controls/dialogs/filter_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Fills just these four members; NonMatching and the bounds keep their defaults, and a test that
// needs them sets them on the returned value. A range criterion leaves value empty because its
// limits live in MinValue and MaxValue.
TdcFieldInfo Criterion(const QString& field, const QString& label, TdcFilterMatchType match,
                       const QString& value = QString()) {
  TdcFieldInfo info;
  info.FieldName = field;
  info.DisplayLabel = label;
  info.MatchType = match;
  info.FilterValue = value;
  return info;
}

// Three records tell the tests which criteria took effect: id and sl rise together (1 with 5, 2
// with 10, 3 with 15), so a bound on sl can be read off the ids kept. Changing these rows changes
// the expected ids throughout the tests below.
class FilterWindow : public FilterFixture {
protected:
  FilterWindow()
      : FilterFixture(QStringLiteral("create table wp (id INTEGER, mc TEXT(20), sl INTEGER, rq DATE)"),
                      QStringLiteral("insert into wp values (1,'Smith',5,46024), (2,'Jones',10,46025), (3,'钢笔',15,46026)")) {}
  // Runs fn on the open window; the window then closes with what fn left.
  void OnWindow(const std::function<void(TdcFilterDlg*)>& fn) {
    // fn is stored by value and runs later, inside Execute, so OnWindow has to come before
    // Execute, and whatever fn captures by reference must live until Execute returns. The hook
    // stays set until the next OnWindow replaces it. A form of another type would reach fn as
    // null.
    sink_.OnModal = [fn](TCustomForm* form) { fn(dynamic_cast<TdcFilterDlg*>(form)); };
  }
  // Moves the list index only. A test that wants to see whether the move is accepted follows it
  // with its own SaveAndLoadCriterion call and reads the result.
  static void Select(TdcFilterDlg* form, const QString& label) {
    form->FieldsListBox->SetItemIndex(form->FieldsListBox->Items()->IndexOf(label));
  }
  // Selects label as a click does.
  static void Click(TdcFilterDlg* form, const QString& label) {
    Select(form, label);
    // The handler is called by hand to stand in for the click, after the index has moved, because
    // it works on the newly selected item.
    form->FieldsListBox->OnClick(form->FieldsListBox);
  }
};

// A query's parameters are the fields offered; the criteria are kept for
// the program and the query is left as it was.
TEST_F(FilterWindow, QueryParametersAreOfferedAndNothingIsApplied) {
  SetSQL(QStringLiteral("select * from wp where sl > :minsl order by id"));
  // The parameter needs its value before Open. With 0 the condition sl > 0 passes 5, 10 and 15, so
  // the query starts with all three records.
  query_.Parameters()->FindParam(QStringLiteral("minsl"))->SetValue(0);
  query_.Open();
  dialog_.SetFilterMethod(fdByQueryParams);
  OnWindow([](TdcFilterDlg* form) {
    EXPECT_EQ(form->FieldsListBox->Items()->Count(), 1);
    Click(form, QStringLiteral("minsl"));
    EXPECT_EQ(form->SelectNotebook->ActivePage(), form->TabSheet2);  // a number: by range
    form->MinValueEdit->SetText(QStringLiteral("10"));
    form->SetModalResult(mrOk);
  });
  const QString sql = query_.SQL()->Text();
  ASSERT_TRUE(dialog_.Execute());
  EXPECT_EQ(query_.SQL()->Text(), sql);
  // Had the 10 typed in the window reached the parameter, sl > 10 would leave only id 3; three ids
  // show that the query still runs with 0.
  EXPECT_EQ(KeptIds(), (QList<int>{1, 2, 3}));
  // An ASSERT, because the lines below index into the list and must not run when it is empty.
  ASSERT_EQ(dialog_.FieldInfo().size(), 1);
  EXPECT_EQ(dialog_.FieldInfo()[0].FieldName, QStringLiteral("minsl"));
  EXPECT_EQ(dialog_.FieldInfo()[0].MinValue, QStringLiteral("10"));
}

TEST_F(FilterWindow, TypedCriteriaAreAppliedOnOk) {
  dialog_.SetDefaultField(QStringLiteral("rq"));
  TdcFilterDlg* initialised = nullptr;
  // The handler runs before the modal hook, so the pointer it stores can be compared with the form
  // inside the window.
  dialog_.OnInitDialog = [&initialised](TdcFilterDlg* form) { initialised = form; };
  OnWindow([&initialised](TdcFilterDlg* form) {
    EXPECT_EQ(initialised, form);
    EXPECT_EQ(form->FieldCriteria->Caption(), QStringLiteral("rq"));
    Click(form, QStringLiteral("mc"));
    EXPECT_EQ(form->SelectNotebook->ActivePage(), form->TabSheet1);  // text fields: by value
    form->FilterValueEdit->SetText(QStringLiteral("smith or 钢"));
    Click(form, QStringLiteral("sl"));
    EXPECT_EQ(form->SelectNotebook->ActivePage(), form->TabSheet2);  // numbers: by range
    // This field is not left again before OK, so its bound reaches the criteria only if closing
    // the window saves the page being edited.
    form->MaxValueEdit->SetText(QStringLiteral("12"));
    form->SetModalResult(mrOk);
  });
  ASSERT_TRUE(dialog_.Execute());
  ASSERT_EQ(dialog_.FieldInfo().size(), 2);
  EXPECT_EQ(dialog_.FieldInfo()[0].MatchType, fdMatchStart);
  EXPECT_EQ(dialog_.FieldInfo()[1].MatchType, fdMatchRange);
  // "smith or 钢" matches Smith whatever the case and 钢笔, so ids 1 and 3; the upper bound 12 on sl
  // then drops id 3 with its 15. Id 2 is within the bound but fails the name.
  EXPECT_EQ(KeptIds(), QList<int>{1});
}

TEST_F(FilterWindow, UnreadablePiecesAreRefused) {
  // sl is an integer field, so the value is judged piece by piece around "or": 5 and 7 can be
  // read, x cannot, and null is taken as a piece of its own.
  struct Case {
    const char* value;
    bool accepted;
  } cases[] = {{"5 or 7", true}, {"5 or x", false}, {"null or 5", true}};
  // Every case opens its own window and cancels it, so no value typed in one case is carried into
  // the next.
  for (const Case& c : cases) {
    bool refused = false;
    OnWindow([&](TdcFilterDlg* form) {
      Select(form, QStringLiteral("sl"));
      form->SaveAndLoadCriterion(true);
      // A number field opens on the range page, so the value page has to be brought up before a
      // list of values can be typed.
      form->SelectNotebook->SetActivePage(form->TabSheet1);
      form->FilterValueEdit->SetText(QString::fromUtf8(c.value));
      Select(form, QStringLiteral("mc"));
      // The value typed for sl is checked only now, when the selection tries to leave for mc;
      // false means that the move was refused.
      refused = !form->SaveAndLoadCriterion(true);
      if (refused) {
        EXPECT_EQ(form->SelectNotebook->ActivePage(), form->TabSheet1);
        // The refused text is kept and selected as a whole, so the next key typed replaces it.
        EXPECT_EQ(form->FilterValueEdit->SelText(), QString::fromUtf8(c.value));
      }
      form->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(dialog_.Execute());
    EXPECT_EQ(refused, !c.accepted) << c.value;
  }
  OnWindow([](TdcFilterDlg* form) {
    Select(form, QStringLiteral("rq"));
    form->SaveAndLoadCriterion(true);
    EXPECT_FALSE(form->MinValueEdit->Visible());  // date pickers unless disabled
    form->SetModalResult(mrCancel);
  });
  dialog_.Execute();
  // Added to the options already set, so the others stay. Without it the date bounds have pickers
  // in place of the edits, and unreadable text could not be entered.
  dialog_.SetOptions(dialog_.Options() | fdDisableDateTimePicker);
  OnWindow([](TdcFilterDlg* form) {
    Select(form, QStringLiteral("rq"));
    form->SaveAndLoadCriterion(true);
    form->MinValueEdit->SetText(QStringLiteral("not a date"));
    form->SetModalResult(mrOk);
    // Starts as true, so the check below passes only if the handler itself refuses the close.
    bool canClose = true;
    form->OnCloseQuery(form, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(form->SelectNotebook->ActivePage(), form->TabSheet2);
    // The unreadable date is still in the edit and would block OK again; cancelling lets the
    // window close and makes Execute return false.
    form->SetModalResult(mrCancel);
  });
  EXPECT_FALSE(dialog_.Execute());
}

TEST_F(FilterWindow, CancelChangesNothingAndEmptiedValuesDropCriteria) {
  dialog_.FieldInfo() = {Criterion(QStringLiteral("mc"), QStringLiteral("mc"), fdMatchStart, QStringLiteral("J"))};
  // Without the form, Execute applies the given criteria straight away. This puts the query in a
  // filtered state, Jones only, before a window is opened.
  dialog_.SetShowDialogForm(false);
  ASSERT_TRUE(dialog_.Execute());
  dialog_.SetShowDialogForm(true);
  ASSERT_EQ(KeptIds(), QList<int>{2});

  OnWindow([](TdcFilterDlg* form) {
    // With a criterion already present, the window opens on the "Searched" tab with that criterion
    // loaded.
    EXPECT_EQ(form->FieldTabSet->ActivePage(), form->SearchedFieldsTab);
    EXPECT_EQ(form->FilterValueEdit->Text(), QStringLiteral("J"));
    form->FilterValueEdit->SetText(QStringLiteral("S"));
    form->SetModalResult(mrCancel);
  });
  EXPECT_FALSE(dialog_.Execute());
  EXPECT_EQ(dialog_.FieldInfo()[0].FilterValue, QStringLiteral("J"));
  // The S typed before Cancel would have kept Smith, id 1. Still seeing id 2 shows that neither
  // the criteria nor the data set took the edit.
  EXPECT_EQ(KeptIds(), QList<int>{2});

  OnWindow([](TdcFilterDlg* form) {
    form->FilterValueEdit->SetText(QString());
    // ASSERT leaves only this lambda, not the test: the modal result would then stay unset and the
    // checks after Execute would still run.
    ASSERT_TRUE(form->SaveAndLoadCriterion(false));
    EXPECT_TRUE(form->Criteria().isEmpty());
    EXPECT_TRUE(form->CriteriaChanged());
    form->FieldTabSet->SetActivePage(form->AllFieldsTab);
    bool allow = true;
    // The handler is called directly to ask for the page change; its refusal also shows the
    // message checked after Execute.
    form->FieldTabSet->OnChanging(form->FieldTabSet, allow);  // back to "Searched": none left
    EXPECT_FALSE(allow);
    form->SetModalResult(mrOk);
  });
  // OK without criteria still counts as success, and it lifts the earlier filter, so all three
  // records come back.
  EXPECT_TRUE(dialog_.Execute());
  EXPECT_EQ(sink_.LastText(), QStringLiteral("You have not selected any search criteria"));
  EXPECT_TRUE(dialog_.FieldInfo().isEmpty());
  EXPECT_EQ(KeptIds(), (QList<int>{1, 2, 3}));
}

TEST_F(FilterWindow, SelectedFieldProposesValuesAndAMask) {
  QStringList asked;
  // The mask comes back through the reference and the proposals through the list. A field for
  // which neither is filled, such as id, gets the plain edit.
  dialog_.OnSelectField = [&asked](TObject*, const QString& field, QString& mask, TStrings* proposals) {
    asked << field;
    if (field == u"mc") {
      proposals->Add(QStringLiteral("Smith"));
      proposals->Add(QStringLiteral("Jones"));
    }
    if (field == u"sl") mask = QStringLiteral("##");
  };
  OnWindow([](TdcFilterDlg* form) {
    Click(form, QStringLiteral("mc"));
    EXPECT_TRUE(form->FilterValueCombo->Visible());
    EXPECT_FALSE(form->FilterValueEdit->Visible());
    EXPECT_EQ(form->FilterValueCombo->Items()->Count(), 2);
    EXPECT_TRUE(form->FilterValueCombo->ShowMatchText());
    form->FilterValueCombo->SetText(QStringLiteral("Jo"));
    QApplication::processEvents();
    EXPECT_TRUE(form->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("filter_window_proposals.png"))));

    // A match anywhere takes the plain edit, with the text and without a mask.
    form->MatchTypeGroup->SetItemIndex(2);
    // Setting the index and running the handler are separate steps here; the handler is what swaps
    // the combo box for the edit and carries the text over.
    form->MatchTypeGroup->OnClick(form->MatchTypeGroup);
    EXPECT_TRUE(form->FilterValueEdit->Visible());
    EXPECT_EQ(form->FilterValueEdit->Text(), QStringLiteral("Jo"));
    EXPECT_FALSE(form->FilterValueEdit->UsePictureMask());
    form->MatchTypeGroup->SetItemIndex(1);
    form->MatchTypeGroup->OnClick(form->MatchTypeGroup);
    EXPECT_TRUE(form->FilterValueCombo->Visible());

    // A field without proposals never shows another field's.
    Click(form, QStringLiteral("sl"));
    form->SelectNotebook->SetActivePage(form->TabSheet1);
    EXPECT_TRUE(form->FilterValueEdit->Visible());
    EXPECT_EQ(form->FilterValueCombo->Items()->Count(), 0);
    // The mask given for sl arrives in the edit and is switched on again, although the match
    // anywhere on mc had just turned it off.
    EXPECT_EQ(form->FilterValueEdit->Picture()->PictureMask(), QStringLiteral("##"));
    EXPECT_TRUE(form->FilterValueEdit->UsePictureMask());
    form->SetModalResult(mrOk);
  });
  ASSERT_TRUE(dialog_.Execute());
  // The first column is selected when the window opens, so the handler is asked about id before
  // any click.
  EXPECT_EQ(asked.first(), QStringLiteral("id"));
  EXPECT_TRUE(asked.contains(QStringLiteral("mc")));
  // sl was visited but left empty and so adds no criterion; "Jo" on mc alone keeps Jones.
  EXPECT_EQ(KeptIds(), QList<int>{2});
}

TEST_F(FilterWindow, SizeableWindowGrowsTheListAndThePages) {
  int listHeightAsDesigned = 0;
  OnWindow([&listHeightAsDesigned](TdcFilterDlg* form) {
    EXPECT_EQ(form->BorderStyle(), bsDialog);
    EXPECT_EQ(form->FieldTabSet->TabPosition(), tpBottom);
    // Taken from the fixed-size window, as the measure that the 400 high window must exceed.
    listHeightAsDesigned = form->FieldTabSet->Height();
    form->SetModalResult(mrCancel);
  });
  dialog_.Execute();
  dialog_.SetOptions(dialog_.Options() | fdSizeable | fdTabsAtTop);
  dialog_.SetDlgHeight(400);
  OnWindow([listHeightAsDesigned](TdcFilterDlg* form) {
    EXPECT_EQ(form->Height(), 400);
    EXPECT_GT(form->FieldTabSet->Height(), listHeightAsDesigned);
    EXPECT_EQ(form->BorderStyle(), bsSizeable);
    EXPECT_EQ(form->FieldTabSet->TabPosition(), tpTop);
    EXPECT_EQ(form->SelectNotebook->TabPosition(), tpTop);
    // Measured after the window has its opening height, so the differences below come only from
    // the resize: 100 of width goes to the list and pushes the panel and buttons right, while 60
    // of height goes to both the list and the pages.
    const int listWidth = form->FieldTabSet->Width(), listHeight = form->FieldTabSet->Height();
    const int pagesHeight = form->SelectNotebook->Height(), okLeft = form->OKButton->Left();
    const int panelLeft = form->FieldCriteriaPanel->Left();
    form->SetClientWidth(form->ClientWidth() + 100);
    form->SetClientHeight(form->ClientHeight() + 60);
    EXPECT_EQ(form->FieldTabSet->Width(), listWidth + 100);
    EXPECT_EQ(form->FieldTabSet->Height(), listHeight + 60);
    EXPECT_EQ(form->SelectNotebook->Height(), pagesHeight + 60);
    EXPECT_EQ(form->FieldCriteriaPanel->Left(), panelLeft + 100);
    EXPECT_EQ(form->OKButton->Left(), okLeft + 100);
    // Lets pending layout and paint events run, so that the picture shows the new size.
    QApplication::processEvents();
    EXPECT_TRUE(form->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("filter_window_sizeable.png"))));
    form->SetModalResult(mrCancel);
  });
  dialog_.Execute();
}

TEST_F(FilterWindow, RendersToPng) {
  OnWindow([](TdcFilterDlg* form) {
    Click(form, QStringLiteral("mc"));
    form->FilterValueEdit->SetText(QStringLiteral("钢笔 or smith"));
    QApplication::processEvents();
    const QPixmap picture = form->Handle()->grab();
    // Only the saving is checked; how the picture looks is left to the eye.
    EXPECT_TRUE(picture.save(QDir::temp().filePath(QStringLiteral("filter_window.png"))));
    form->SetModalResult(mrCancel);
  });
  dialog_.Execute();
}

}  // namespace

// Needs no window or database: the rows are computed from the criteria and the operator words
// alone.
TEST(FilterSummary, OneRowPerCriterion) {
  // "a or b" holds two alternatives, so its negation gets brackets; "a b" below has no operator
  // and is negated without them.
  TdcFieldInfo notList = Criterion(QStringLiteral("mc"), QStringLiteral("名称"), fdMatchAny, QStringLiteral("a or b"));
  notList.NonMatching = true;
  TdcFieldInfo notOne = Criterion(QStringLiteral("mc"), QStringLiteral("mc"), fdMatchExact, QStringLiteral("a b"));
  notOne.NonMatching = true;
  // With only the upper bound set the row reads "<=9"; the copy that adds a lower bound of 1 reads
  // ">=1, <=9", lower bound first.
  TdcFieldInfo range = Criterion(QStringLiteral("sl"), QStringLiteral("sl"), fdMatchRange);
  range.MaxValue = QStringLiteral("9");
  TdcFieldInfo both = range;
  both.MinValue = QStringLiteral("1");
  const QList<QStringList> expected{
      {"名称", "Partial Match Anywhere", "NOT (a or b)"},
      {"mc", "Exact Match", "NOT a b"},
      {"sl", "By Range", "<=9"},
      {"sl", "By Range", ">=1, <=9"},
  };
  EXPECT_EQ(FilterSummaryRows({notList, notOne, range, both}, TdcFieldOperators()), expected);

  TdcFilterDialogView view(nullptr);
  view.SetRows(expected);
  view.Handle()->show();
  QApplication::processEvents();
  EXPECT_TRUE(view.Handle()->grab().save(QDir::temp().filePath(QStringLiteral("filter_summary.png"))));
}

TEST_F(FilterWindow, NewSearchAndSummaryButtons) {
  dialog_.FieldInfo() = {Criterion(QStringLiteral("mc"), QStringLiteral("mc"), fdMatchStart, QStringLiteral("J"))};
  QList<TdcFieldInfo> summarised;
  // The criteria are copied because the test reads them after the window has closed.
  dialog_.OnDialogSummary = [&](TObject*, const QList<TdcFieldInfo>& criteria, bool&) { summarised = criteria; };
  OnWindow([](TdcFilterDlg* form) {
    EXPECT_TRUE(form->ClearSearchButton->Enabled());
    form->FilterValueEdit->SetText(QStringLiteral("Jo"));
    // The click takes in the text still being edited: the summary receives "Jo", not the "J" the
    // window was opened with.
    form->ViewButton->Click();
    form->ClearSearchButton->Click();
    EXPECT_TRUE(form->Criteria().isEmpty());
    EXPECT_EQ(form->FieldTabSet->ActivePage(), form->AllFieldsTab);
    EXPECT_FALSE(form->ClearSearchButton->Enabled());
    // The handler is not called this time. Had it been given the empty list, summarised would have
    // lost its one entry.
    form->ViewButton->Click();  // nothing to summarise
    form->SetModalResult(mrOk);
  });
  EXPECT_TRUE(dialog_.Execute());
  ASSERT_EQ(summarised.size(), 1);
  EXPECT_EQ(summarised[0].FilterValue, QStringLiteral("Jo"));
  EXPECT_EQ(sink_.LastText(), QStringLiteral("You have not selected any search criteria"));
  EXPECT_TRUE(dialog_.FieldInfo().isEmpty());
}

TEST_F(FilterWindow, ListKeysMoveTheSelectionAndDeleteDropsACriterion) {
  dialog_.FieldInfo() = {Criterion(QStringLiteral("mc"), QStringLiteral("mc"), fdMatchStart, QStringLiteral("J")),
                         Criterion(QStringLiteral("sl"), QStringLiteral("sl"), fdMatchExact, QStringLiteral("5"))};
  OnWindow([](TdcFilterDlg* form) {
    // FormKeyDown takes the key by reference and sets it to 0 once it has handled it, so press
    // returns what is left of its own copy.
    auto press = [form](Word key) {
      form->FormKeyDown(key, TShiftState());
      return key;
    };
    EXPECT_EQ(form->FieldsListBox->Items()->Count(), 2);  // the "Searched" list
    EXPECT_EQ(press(VK_DOWN), 0);
    EXPECT_EQ(form->FieldCriteria->Caption(), QStringLiteral("sl"));
    form->FilterValueEdit->SetText(QStringLiteral("x"));  // refused on leaving
    press(VK_PRIOR);
    EXPECT_EQ(form->FieldCriteria->Caption(), QStringLiteral("sl"));
    // The refusal has to put the list selection back as well, or the list would point to mc while
    // the page still edits sl.
    EXPECT_EQ(form->FieldsListBox->ItemIndex(), 1);
    form->FilterValueEdit->SetText(QStringLiteral("7"));
    press(VK_PRIOR);
    EXPECT_EQ(form->FieldCriteria->Caption(), QStringLiteral("mc"));
    // Delete is tried with the list as the active control, not an edit in which it would erase
    // text.
    form->SetActiveControl(form->FieldsListBox);
    EXPECT_EQ(press(VK_DELETE), 0);
    ASSERT_EQ(form->Criteria().size(), 1);
    // The criterion on mc is the one removed. What remains is sl with the 7 that was saved when
    // the selection moved off it, and the page moves on to sl.
    EXPECT_EQ(form->Criteria()[0].FilterValue, QStringLiteral("7"));
    EXPECT_EQ(form->FieldCriteria->Caption(), QStringLiteral("sl"));
    form->SetModalResult(mrCancel);
  });
  EXPECT_FALSE(dialog_.Execute());
}

TEST_F(FilterWindow, SelectedFieldsAreTheOnesOffered) {
  // An entry is a field name, optionally followed by a semicolon and the label to show. The list
  // keeps this order, not the table's, and an entry whose field does not exist is left out.
  dialog_.SetSelectedFields({QStringLiteral("sl;数量"), QStringLiteral("mc"), QStringLiteral("nosuch;x")});
  OnWindow([](TdcFilterDlg* form) {
    EXPECT_EQ(form->FieldsListBox->Items()->Text(), QStringLiteral("数量\r\nmc\r\n"));
    Click(form, QStringLiteral("数量"));
    form->SelectNotebook->SetActivePage(form->TabSheet1);
    form->FilterValueEdit->SetText(QStringLiteral("10"));
    form->SetModalResult(mrOk);
  });
  ASSERT_TRUE(dialog_.Execute());
  // The value was typed under the label 数量 but is applied to sl, where 10 belongs to id 2.
  EXPECT_EQ(KeptIds(), QList<int>{2});

  // The SQL builder finds a criterion that has only the label.
  dialog_.SetFilterMethod(fdByQueryModify);
  dialog_.SetShowDialogForm(false);
  // The field name is empty, so 数量 has to be traced back to sl through the selected fields set
  // above; 15 then gives id 3.
  dialog_.FieldInfo() = {Criterion(QString(), QStringLiteral("数量"), fdMatchExact, QStringLiteral("15"))};
  ASSERT_TRUE(dialog_.Execute());
  EXPECT_EQ(KeptIds(), QList<int>{3});
}

TEST_F(FilterWindow, OptionsLeaveControlsOut) {
  // dialog_.Options() is read while the array is built, before the loop changes anything, so the
  // third case gets the starting options back after the second has replaced them.
  struct Case {
    unsigned options;
    TdcDatasetFilterType filterType;
    bool okCancel, fieldOrder, viewSummary, caseBox;
    int matchItems;
  } cases[] = {
      {dialog_.Options(), fdUseOnFilter, true, true, true, true, 3},
      {fdHidePartialAnywhere | fdShowCaseSensitive, fdUseOnFilter, false, false, false, true, 2},
      {dialog_.Options(), fdUseFilterProp, true, true, true, false, 2},
  };
  for (const Case& c : cases) {
    dialog_.SetOptions(c.options);
    dialog_.FilterPropertyOptions().DatasetFilterType = c.filterType;
    OnWindow([&c](TdcFilterDlg* form) {
      // The buttons are left out by lying below the client area, so their position is tested and
      // not Visible.
      EXPECT_EQ(form->OKButton->Top() < form->ClientHeight(), c.okCancel);
      EXPECT_EQ(form->FieldOrder->Visible(), c.fieldOrder);
      EXPECT_EQ(form->ViewButton->Visible(), c.viewSummary);
      EXPECT_EQ(form->CaseSensitive->Visible(), c.caseBox);
      // An item goes missing for either of two reasons: the option that hides the match anywhere,
      // or the filter property as the way of filtering.
      EXPECT_EQ(form->MatchTypeGroup->Items()->Count(), c.matchItems);
      form->SetModalResult(mrCancel);
    });
    dialog_.Execute();
  }

  // The two texts match numbers only exactly; the record test in every way.
  for (TdcDatasetFilterType type : {fdUseFilterProp, fdUseOnFilter}) {
    dialog_.FilterPropertyOptions().DatasetFilterType = type;
    OnWindow([type](TdcFilterDlg* form) {
      Click(form, QStringLiteral("sl"));
      EXPECT_EQ(form->MatchTypeGroup->Enabled(), type == fdUseOnFilter);
      // Going on to a text field shows that the group is enabled again after a number field has
      // disabled it.
      Click(form, QStringLiteral("mc"));
      EXPECT_TRUE(form->MatchTypeGroup->Enabled());
      form->SetModalResult(mrCancel);
    });
    dialog_.Execute();
  }
}
