/*
 * Drives the report designer's window through its real menus, mouse events and dialogs, then
 * checks the page, the undo history and the modified flag. Modal forms do not wait for a user:
 * they arrive at the OnModal callback of a TTestDialogSink, where test code fills the controls and
 * clicks a button. The first fixture opens the designer through OpenDesigner and runs each test's
 * body inside that callback; the second makes a TbrDesignerForm itself, and the third adds a data
 * set for inserting fields. Run state, installed hooks, insertion defaults and the designer's
 * clipboard outlive a single test, so fixtures and tests set them up and put them back.
 */
#include "platform/data/ado_query.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/services/file_dialogs.h"
#include "platform/ui/services/font_dialog.h"
#include "report/data/report_dataset.h"
#include "report/designer/band_forms.h"
#include "report/designer/band_source_forms.h"
#include "report/designer/designer_clipboard.h"
#include "report/designer/designer_component.h"
#include "report/designer/designer_contract.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_page.h"
#include "report/designer/designer_windows.h"
#include "report/designer/dictionary_form.h"
#include "report/designer/editor_hooks.h"
#include "report/designer/editor_settings.h"
#include "report/designer/expression_builder.h"
#include "report/designer/expression_hook.h"
#include "report/designer/field_windows.h"
#include "report/designer/inspector.h"
#include "report/designer/options_forms.h"
#include "report/designer/small_forms.h"
#include "report/designer/template_forms.h"
#include "report/designer/text_editor.h"
#include "report/designer/toolbar_combos.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/globals.h"
#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "report/objects/band_view.h"
#include "report/objects/barcode_view.h"
#include "report/objects/control_view.h"
#include "report/objects/memo_layout.h"
#include "report/objects/memo_view.h"
#include "report/objects/picture_view.h"
#include "report/windows/barcode_form.h"
#include "report/windows/combo_edit.h"
#include "report/windows/docking.h"
#include "report/windows/format_form.h"

#include "tests/report/designer_dialog_support.h"
#include "tests/report/report_test_support.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <gtest/gtest.h>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// The page takes over the new object, and the pointer returned is only borrowed: it ends with the
// page's Clear or with a new report. The cast relies on brtype::Band yielding a TbrBandView. A
// band added at top 100 covers 0 to 700 across and 100 to 140 down, which the double-click tests
// count on.
TbrBandView* AddBand(TbrPage* page, int type, int top) {
  auto* band = static_cast<TbrBandView*>(page->Add(CreateObjectOfType(brtype::Band, QString())));
  band->SetBandType(type);
  band->SetBounds(0, top, 700, 40);
  band->CreateUniqueName();
  return band;
}

// Searches depth first: an item is compared before its submenu, and a submenu is finished before
// the next sibling. The caption must match exactly, the parent passed in is not compared itself,
// and with two equal captions the first in that order wins. Null means that no item matched.
TMenuItem* FindMenuItem(TMenuItem* parent, const QString& caption) {
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (item->Caption() == caption) return item;
    if (TMenuItem* found = FindMenuItem(item, caption)) return found;
  }
  return nullptr;
}

// The designer window opened by the engine, with its dialogs installed; every
// dialog it shows goes to Dialog, the window itself to the test's body.
class DesignerWindowsTest : public ::testing::Test {
protected:
  // The run state is reset before the report is made current, as the other order would lose that
  // setting. The page header added here stands on the page in each test of this fixture, so object
  // counts start at one and heights 20 to 60 are taken.
  void SetUp() override {
    ResetRunState();
    page_ = report_.Pages().GetPage(report_.Pages().Add());
    header_ = AddBand(page_, btPageHeader, 20);
    RunState().CurrentReport = &report_;
    RegisterDesignerForm();
    InstallEditorHooks();
    InstallDesignerWindows();
  }
  // These hooks are reached through functions and not held by the fixture, so they would still be
  // installed when the next test starts. Emptying them makes that test depend on its own SetUp.
  void TearDown() override {
    DesignerWindows() = {};
    DesignerEditorHooks() = {};
    ExpressionBuilderHook() = nullptr;
    DesignerClass() = {};
  }

  // Runs the body while the designer is open. OpenDesigner shows the window modally, the sink
  // calls back with it, and the body runs there to its end, so the body may safely capture the
  // caller's locals by reference. ClickMenu and DoubleClick need designer_, which is set here, so
  // they work only from inside a body.
  void InDesigner(const std::function<void(TbrDesignerForm&)>& body) {
    sink_.OnModal = [this, &body](TCustomForm* form) {
      // The one callback serves two levels: the designer's own window first, then the dialogs that
      // the body makes it open. Those come back in here nested, while the body is still running.
      if (auto* designer = dynamic_cast<TbrDesignerForm*>(form)) {
        designer_ = designer;
        body(*designer);
        // A fatal assertion in the body returns from the body alone, so these two lines still run
        // and the window is told to close. The flag is lowered first, leaving no unsaved edits at
        // that moment.
        designer->SetModified(false);
        designer->SetModalResult(mrCancel);
        return;
      }
      // The type is noted before the handler runs, so a dialog counts as shown even when Dialog is
      // empty. Without a handler the form is left as it came, which the tests use as a cancelled
      // dialog.
      shown_.push_back(typeid(*form).name());
      if (Dialog) Dialog(form);
    };
    OpenDesigner(report_);
  }
  // Takes the number of a string in the localized table, not the text, so the lookup follows the
  // language in use. The item must also be enabled, since a user could not click it otherwise. A
  // failed assertion leaves only this helper; the calling test goes on.
  void ClickMenu(int caption) {
    TMenuItem* item = FindMenuItem(designer_->Menu()->Items(), LoadLocalizedString(caption));
    ASSERT_NE(item, nullptr) << caption;
    ASSERT_TRUE(item->Enabled()) << caption;
    item->Click();
  }
  // The coordinates are those of the page view's widget. The tests use them as page coordinates
  // too: a click at 300, 110 is meant for the band lying between 100 and 140.
  void DoubleClick(int x, int y) {
    QWidget* widget = designer_->PageView()->Handle();
    const QPointF at(x, y);
    const QPointF global = widget->mapToGlobal(at);
    // Qt reports a double-click as press, release, double-click and release, so all four are sent
    // to keep the view's mouse state as it would be with a user.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      // The buttons argument holds what is still down after the event, hence no button on a
      // release.
      QMouseEvent event(type, at, global, Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      // sendEvent delivers at once and leaves the event with the caller, so an object on the stack
      // will do, and a dialog opened by the click has already been handled when the loop goes on.
      QApplication::sendEvent(widget, &event);
    }
  }
  template <class Form>
  static Form& As(TCustomForm* form) {
    // A reference cannot be null, and a fatal assertion cannot be used in a function that returns
    // a value. A dialog of the wrong type therefore throws, which ends the handler before it
    // touches controls that are not there.
    auto* typed = dynamic_cast<Form*>(form);
    if (!typed) throw std::bad_cast();
    return *typed;
  }

  TTestDialogSink sink_;
  TbrReport report_;
  // This pointer and the two after it are borrowed: page_ and header_ belong to the report,
  // designer_ is the window of the current InDesigner call. header_ no longer points to a live
  // object once the report has been replaced.
  TbrPage* page_ = nullptr;
  TbrBandView* header_ = nullptr;
  TbrDesignerForm* designer_ = nullptr;
  // Read anew for each dialog, so a test can change it between two clicks, or from inside a
  // handler to prepare for the dialog that follows.
  std::function<void(TCustomForm*)> Dialog;
  // Type names in the order of opening. Tests compare back() with typeid, or the size before and
  // after a step to prove that exactly one dialog, or none, was opened.
  std::vector<std::string> shown_;
};

TEST_F(DesignerWindowsTest, TheBandToolAsksTheBandDialogForThePageAndInsertsTheChosenBand) {
  // The cancelled pass has to come first, because both passes work on the same page: it leaves the
  // header alone, count 1, and the accepted pass then makes it 2.
  struct Case { bool ok; int pageCount; } cases[] = {{false, 1}, {true, 2}};
  InDesigner([&](TbrDesignerForm& designer) {
    for (const Case& c : cases) {
      Dialog = [&c](TCustomForm* form) {
        // Two dialogs can come from one insertion, the choice of band type and then the editor of
        // the new band. The handler tells them apart by type and leaves the second without an
        // answer.
        if (dynamic_cast<TbrGroupEditorForm*>(form)) return;  // the new band's editor, cancelled
        auto& types = As<TbrBandTypesForm>(form);
        EXPECT_FALSE(types.Buttons[btPageHeader]->Enabled()) << "the page has its page header";
        types.Buttons[btGroupHeader]->Click();
        (c.ok ? types.OkBtn : types.CancelBtn)->Click();
      };
      designer.SetTool(brtype::Band, false);
      // Pressing and releasing at the same point is a plain click, with no rectangle drawn. The
      // tool is chosen again in each pass before the click.
      designer.Workspace().MouseDown(0, 200, false, false);
      designer.Workspace().MouseUp(0, 200);
      EXPECT_EQ(page_->Count(), c.pageCount) << c.ok;
    }
  });
  ASSERT_EQ(page_->Count(), 2);
  EXPECT_EQ(static_cast<TbrBandView*>(page_->Object(1))->GetBandType(), btGroupHeader);
  EXPECT_EQ(shown_.back(), typeid(TbrGroupEditorForm).name()) << "the inserted band's editor opened";
}

TEST_F(DesignerWindowsTest, DoubleClickOpensTheEditorOfTheObjectOrThePageOptions) {
  // With the header of the fixture the page has bands at 20 to 60, 100 to 140 and 200 to 240. The
  // clicks below at heights 110, 210, 30 and 600 thus hit the master band, the group band, the
  // header and the empty page.
  TbrBandView* master = AddBand(page_, btMasterData, 100);
  TbrBandView* group = AddBand(page_, btGroupHeader, 200);
  InDesigner([&](TbrDesignerForm& designer) {
    designer.Show();
    Dialog = [](TCustomForm* form) {
      auto& source = As<TbrBandEditorForm>(form);
      source.LB1->SetItemIndex(1);  // a virtual data set of a record count
      // The click handler is called directly after the index is set, so that the form takes up the
      // new choice before the count is typed into E1.
      source.LB1Click();
      source.E1->SetText(QStringLiteral("5"));
      source.OkBtn->Click();
    };
    DoubleClick(300, 110);
    EXPECT_EQ(master->FormatString, QStringLiteral("5"));

    Dialog = [](TCustomForm* form) {
      auto& condition = As<TbrGroupEditorForm>(form);
      condition.Edit1->SetText(QStringLiteral("[Goods.\"kind\"]"));
      condition.OkBtn->Click();
    };
    DoubleClick(300, 210);
    EXPECT_EQ(group->FormatString, QStringLiteral("[Goods.\"kind\"]"));
    EXPECT_TRUE(designer.GetModified());

    // Counting the dialogs is needed here: the last type shown would look the same whether the
    // header opened nothing or the group editor once more.
    const std::size_t before = shown_.size();
    DoubleClick(300, 30);
    EXPECT_EQ(shown_.size(), before) << "a page header has nothing to edit";

    Dialog = [](TCustomForm* form) { As<TbrPgoptForm>(form).CancelBtn->Click(); };
    DoubleClick(300, 600);
    ASSERT_EQ(shown_.size(), before + 1);
    EXPECT_EQ(shown_.back(), typeid(TbrPgoptForm).name());
  });
}

// Each menu item opens its window; OK stores what the window shows, Cancel nothing.
TEST_F(DesignerWindowsTest, TheMenusOpenTheirWindowsAndOkTakesEffect) {
  // Held for the whole test, because the options case below stores designer settings, which every
  // window made later reads.
  ConfigDirScope config;
  const int oldMargin = page_->MarginLeft;
  // The cases share one report and run in this order. The cancelled page options come before the
  // accepted ones, so the second case can also check that Edit1 still shows 1 and that the earlier
  // 10 was not kept. The drive function runs while the dialog is open, took after it has closed.
  struct Case {
    int caption;
    std::function<void(TCustomForm*)> drive;
    std::function<bool(TbrDesignerForm&)> took;
  } cases[] = {
      {53160,
       [](TCustomForm* form) {
         auto& options = As<TbrPgoptForm>(form);
         options.E3->SetText(QStringLiteral("10"));
         options.CancelBtn->Click();
       },
       [&](TbrDesignerForm&) { return page_->MarginLeft == oldMargin; }},
      {53160,
       [](TCustomForm* form) {
         auto& options = As<TbrPgoptForm>(form);
         EXPECT_EQ(options.Edit1->Text(), QStringLiteral("1"));
         options.E3->SetText(QStringLiteral("10"));
         options.Edit1->SetText(QStringLiteral("2"));
         options.OkBtn->Click();
       },
       [&](TbrDesignerForm& d) { return page_->MarginLeft == 36 && page_->Columns == 2 && d.GetModified(); }},
      {53159,
       [](TCustomForm* form) {
         auto& options = As<TbrDocOptForm>(form);
         EXPECT_FALSE(options.CB2->Checked());
         options.CB2->SetChecked(true);
         options.OkBtn->Click();
       },
       [&](TbrDesignerForm& d) { return report_.DoublePass && d.GetModified(); }},
      {53158,
       [](TCustomForm* form) {
         auto& dictionary = As<TbrDictForm>(form);
         // The category is made before the variable. Nothing is typed, so the check below looks
         // for Variable1, the name the dialog gives the new variable by itself.
         dictionary.NewCategory();
         dictionary.NewVariable();
         dictionary.OkBtn->Click();
       },
       [&](TbrDesignerForm& d) { return report_.DataDictionary().IsVariable(QStringLiteral("Variable1")) && d.GetModified(); }},
      {53179,
       [](TCustomForm* form) {
         auto& options = As<TbrDesOptionsForm>(form);
         EXPECT_TRUE(options.RB1->Checked());
         options.RB3->SetChecked(true);
         options.CB4->SetChecked(false);
         options.OkBtn->Click();
       },
       [](TbrDesignerForm& d) { return d.Workspace().GridSize == 18 && !d.EditAfterInsert; }},
      {53187, [](TCustomForm* form) { As<TbrAboutForm>(form).OkBtn->Click(); }, [](TbrDesignerForm&) { return true; }},
  };
  InDesigner([&](TbrDesignerForm& designer) {
    for (const Case& c : cases) {
      // Lowered before each case, so a raised flag afterwards was set by this dialog and not left
      // over from the one before.
      designer.SetModified(false);
      Dialog = c.drive;
      const std::size_t before = shown_.size();
      ClickMenu(c.caption);
      EXPECT_EQ(shown_.size(), before + 1) << c.caption;
      EXPECT_TRUE(c.took(designer)) << c.caption;
    }
  });
}

// A dialog form is shown in a window of its own with the page's bounds;
// moving the window moves the form, and a report page takes the workspace back.
TEST_F(DesignerWindowsTest, ADialogFormIsDesignedInItsOwnWindow) {
  InDesigner([&](TbrDesignerForm& designer) {
    designer.Show();
    ClickMenu(53192);
    ASSERT_EQ(report_.Pages().Count(), 2);
    // The fixture's report page has index 0, so the new form is page 1 and at once the current
    // page.
    TbrPage& form = *report_.Pages().GetPage(1);
    EXPECT_EQ(form.PageType, ptDialog);
    EXPECT_EQ(designer.CurPageIndex(), 1);
    EXPECT_TRUE(designer.GetModified());
    // The kind of design surface shows in the view's parent: a TbrPageForm for a dialog form,
    // something else for a report page.
    auto* window = dynamic_cast<TbrPageForm*>(designer.PageView()->Parent());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Width(), form.WindowWidth);
    EXPECT_EQ(window->Caption(), form.Caption);

    // The flag was raised by adding the form. It is lowered so that the check after SetBounds
    // proves that resizing the window counts as an edit of its own.
    designer.SetModified(false);
    window->SetBounds(window->Left(), window->Top(), 420, 320);
    EXPECT_EQ(form.WindowWidth, 420);
    EXPECT_TRUE(designer.GetModified());

    designer.SetCurPage(0);
    EXPECT_EQ(dynamic_cast<TbrPageForm*>(designer.PageView()->Parent()), nullptr);
    designer.SetCurPage(1);
    // Looked up again and not taken from before, because showing page 0 took the view out of its
    // former window, as the check above proves.
    window = dynamic_cast<TbrPageForm*>(designer.PageView()->Parent());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Width(), 420) << "the form keeps its size between visits";
    SaveWindowPicture(*window, QStringLiteral("dialog_form_page"));
    designer.SetCurPage(0);
  });
}

// With nothing selected, a double-click on a dialog form edits the form's
// script in the script pane alone, never the script of an object on it; the
// inspector's script rows of both page kinds open the same editor.
TEST_F(DesignerWindowsTest, ADoubleClickOnAnEmptySpotOfADialogFormEditsTheFormsScript) {
  const QString script = QStringLiteral("begin\r\n  Visible := False\r\nend\r\n");
  InDesigner([&](TbrDesignerForm& designer) {
    designer.Show();
    ClickMenu(53192);
    TbrPage& form = *designer.CurPage();
    TbrView* control = form.Add(std::make_unique<TbrControl>());
    // The control covers 200 to 260 across and 200 to 220 down. The double-clicks at 20, 20 miss
    // it and select nothing, although the control has a script that could be edited by mistake.
    control->SetBounds(200, 200, 60, 20);
    control->Script->SetText(QStringLiteral("begin\r\nend"));
    designer.SetModified(false);
    int editors = 0;
    // Makes the handler for the next script editor. The decision is copied into it, while the
    // counter and the text are shared by reference, so the count runs on through all the openings
    // in the test.
    const auto editScript = [&](bool ok) {
      Dialog = [&editors, ok, &script](TCustomForm* shown) {
        auto& editor = As<TbrEditorForm>(shown);
        ++editors;
        EXPECT_FALSE(editor.M1->Visible()) << "a script has no text pane";
        // Only the first opening starts from an empty script, where the pane offers a begin and
        // end frame with an indented blank line between them.
        if (editors == 1) {
          EXPECT_EQ(editor.M2->Lines()->Text(), QStringLiteral("begin\r\n  \r\nend\r\n")) << "an empty script";
          SaveWindowPicture(editor, QStringLiteral("designer-dialog-form-script"));
        }
        editor.M2->Lines()->SetText(script);
        (ok ? editor.OkBtn : editor.CancelBtn)->Click();
      };
    };
    editScript(true);
    DoubleClick(20, 20);
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(form.Script->Text(), script);
    // Text() closes each line with a break, so the script set as two lines without a final break
    // reads back with one.
    EXPECT_EQ(control->Script->Text(), QStringLiteral("begin\r\nend\r\n")) << "the object keeps its own";
    EXPECT_TRUE(designer.GetModified());

    editScript(false);
    // Emptied first, so the check can tell two things: the text typed before Cancel is dropped,
    // and so is the begin and end frame that the editor offers for an empty script.
    form.Script->Clear();
    DoubleClick(20, 20);
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(form.Script->Count(), 0) << "cancelled";

    // The rows of the form's OnActivate and of a report page's OnBeforePrint.
    const std::pair<int, const char*> rows[] = {{1, "OnActivate"}, {0, "OnBeforePrint"}};
    // The dialog form comes first, its script still empty from the cancelled round, then the
    // report page, which never had one. The same text on both afterwards must therefore come from
    // these two openings, which bring the count from 2 to 4.
    for (const auto& [pageIndex, rowName] : rows) {
      designer.SetCurPage(pageIndex);
      editScript(true);
      TbrInspForm* inspector = designer.Inspector();
      ASSERT_NE(inspector, nullptr);
      int row = 0;
      while (row < inspector->RowCount() && inspector->RowName(row) != QLatin1String(rowName)) ++row;
      // The search stops at RowCount when no row has the name, so this also guards SelectRow
      // against an index past the end.
      ASSERT_LT(row, inspector->RowCount()) << rowName;
      inspector->SelectRow(row);
      inspector->RunRowEditor();
      EXPECT_EQ(report_.Pages().GetPage(pageIndex)->Script->Text(), script) << rowName;
    }
    EXPECT_EQ(editors, 4);
    EXPECT_EQ(EditorHookObject(), nullptr) << "the editors act on the selection again";
  });
}

// One bad box refuses OK with a message and leaves every option as it was.
TEST_F(DesignerWindowsTest, APageOptionsBoxWithoutANumberLeavesThePageWhole) {
  // Each case spoils a single box: letters, nothing at all, letters in the column count, and a
  // column count that is a number but below zero.
  struct Case { const char* box; const char* text; } cases[] = {
      {"E4", "abc"}, {"E7", ""}, {"Edit1", "x"}, {"Edit1", "-1"}};
  const int oldMargin = page_->MarginLeft, oldTop = page_->MarginTop, oldColumns = page_->Columns;
  InDesigner([&](TbrDesignerForm& designer) {
    for (const Case& c : cases) {
      designer.SetModified(false);
      Dialog = [&c](TCustomForm* form) {
        auto& options = As<TbrPgoptForm>(form);
        // Good values go in first and the bad one last. Had OK stored box by box until it met the
        // bad one, one of the checks on the check box, the margins or the columns below would show
        // it.
        options.CB1->SetChecked(true);
        options.E3->SetText(QStringLiteral("10"));
        options.Edit1->SetText(QStringLiteral("3"));
        // Finding the box by its component name lets the table say which one to spoil. For Edit1
        // this overwrites the 3 typed just before.
        dynamic_cast<TEdit*>(options.FindComponent(QString::fromLatin1(c.box)))->SetText(QString::fromLatin1(c.text));
        options.OkBtn->Click();
      };
      // Counts the message boxes, not the dialogs: a single refusal must bring exactly one
      // message.
      const std::size_t boxes = sink_.Calls.size();
      ClickMenu(53160);
      EXPECT_EQ(sink_.Calls.size(), boxes + 1) << c.box << c.text;
      EXPECT_FALSE(page_->PrintToPrevPage) << c.box << c.text;
      EXPECT_EQ(page_->MarginLeft, oldMargin) << c.box << c.text;
      EXPECT_EQ(page_->MarginTop, oldTop) << c.box << c.text;
      EXPECT_EQ(page_->Columns, oldColumns) << c.box << c.text;
      EXPECT_FALSE(designer.GetModified()) << c.box << c.text;
    }
  });
}

TEST_F(DesignerWindowsTest, TheDesignerOptionsSurviveANewDesignerAndOddGridSizesReadAsFour) {
  ConfigDirScope config;
  InDesigner([&](TbrDesignerForm&) {
    Dialog = [](TCustomForm* form) {
      auto& options = As<TbrDesOptionsForm>(form);
      // The defaults: pixels, coloured buttons, the page centred.
      EXPECT_TRUE(options.RB6->Checked() && options.CB3->Checked() && options.RB9->Checked());
      // How the choices read back below: RB3 gives a grid of 18, CB2 the alignment to the grid,
      // CB4 editing after insertion, RB8 inches and RB11 page position 4. CB3 is stored the other
      // way round, since clearing it sets GrayButtons.
      options.RB3->SetChecked(true);
      options.CB2->SetChecked(false);
      options.CB4->SetChecked(false);
      options.RB8->SetChecked(true);
      options.CB3->SetChecked(false);
      options.RB11->SetChecked(true);
      options.OkBtn->Click();
    };
    ClickMenu(53179);
  });
  {
    // A window made from scratch can know the choices only from the stored settings. The block
    // ends its life before the settings are written again below.
    TbrDesignerForm next(1);
    EXPECT_EQ(next.Workspace().GridSize, 18);
    EXPECT_FALSE(next.Workspace().GridAlign);
    EXPECT_FALSE(next.EditAfterInsert);
    EXPECT_EQ(next.Settings().Units, unInches);
    EXPECT_TRUE(next.Settings().GrayButtons);
    EXPECT_EQ(next.Settings().PagePosition, 4);  // right
  }
  // The sizes are written straight into the settings, past the dialog, to give the window values
  // that the dialog does not offer. A stored 5 and a stored 0 both read as 4, while 4 and 8 come
  // back as they are.
  struct Case { int stored, read; } cases[] = {{0, 4}, {5, 4}, {4, 4}, {8, 8}};
  for (const Case& c : cases) {
    TbrDesignerSettings settings;
    settings.GridSize = c.stored;
    settings.Save();
    TbrDesignerForm next(1);
    EXPECT_EQ(next.Workspace().GridSize, c.read) << c.stored;
  }
}

TEST_F(DesignerWindowsTest, ANewPageTakesItsOptionsAndGoesAgainWhenTheyAreCancelled) {
  InDesigner([&](TbrDesignerForm& designer) {
    // The menu item adds the page and then shows its options. Cancelled, the page must go again,
    // so after both passes there are two pages and not three, and the 3 columns belong to the
    // second one.
    for (bool ok : {false, true}) {
      Dialog = [ok](TCustomForm* form) {
        auto& options = As<TbrPgoptForm>(form);
        options.Edit1->SetText(QStringLiteral("3"));
        (ok ? options.OkBtn : options.CancelBtn)->Click();
      };
      ClickMenu(53172);
    }
    ASSERT_EQ(report_.Pages().Count(), 2);
    EXPECT_EQ(designer.CurPageIndex(), 1);
    EXPECT_EQ(report_.Pages().GetPage(1)->Columns, 3);
  });
}

TEST_F(DesignerWindowsTest, TheToolbarsMenuHidesAndShowsEachToolbar) {
  InDesigner([&](TbrDesignerForm& designer) {
    designer.Show();
    const std::pair<int, const char*> items[] = {{53181, "StandardBar"}, {53185, "AlignmentBar"}};
    for (const auto& [caption, name] : items) {
      auto* bar = dynamic_cast<TbrToolBar*>(designer.FindComponent(QString::fromLatin1(name)));
      ASSERT_NE(bar, nullptr) << name;
      TMenuItem* item = FindMenuItem(designer.Menu()->Items(), LoadLocalizedString(caption));
      // The first click is expected to hide, so the test relies on both toolbars being visible in
      // a new window. The item's check mark has to follow the toolbar each time.
      for (bool shown : {false, true}) {
        item->Click();
        EXPECT_EQ(bar->IsVisible(), shown) << name;
        EXPECT_EQ(item->Checked(), shown) << name;
      }
    }
  });
}

TEST_F(DesignerWindowsTest, TheFieldListOpensOnceFromTheToolbarsMenu) {
  InDesigner([&](TbrDesignerForm& designer) {
    ClickMenu(53450);
    ClickMenu(53450);
    int lists = 0;
    // The list is a component of the designer's window, so counting the components of that type
    // tells a reused list from a second one made by the second click.
    for (int i = 0; i < designer.ComponentCount(); ++i)
      if (auto* fields = dynamic_cast<TbrInsFieldsForm*>(designer.Components(i))) {
        ++lists;
        EXPECT_TRUE(fields->Visible());
        EXPECT_EQ(fields->Report, &report_);
      }
    EXPECT_EQ(lists, 1);
  });
}

// Saved as a template into the host's folder, whatever folder the file dialog
// showed, then started again from the gallery.
TEST_F(DesignerWindowsTest, ATemplateSavedAsGoesToTheHostsFolderAndTheGalleryStartsFromIt) {
  // Two separate folders: the file dialog is pointed at one, the host's setting at the other, so
  // the test can tell which of them decides.
  QTemporaryDir templates, elsewhere;
  TbrDesigner host;
  // Nothing hands the host to the window. Having a TbrDesigner alive with its folder set is
  // enough, and it stays in scope during the whole InDesigner call.
  host.TemplateDir = templates.path();
  report_.FileName = QStringLiteral("stock.brf");
  InDesigner([&](TbrDesignerForm& designer) {
    Dialog = [&](TCustomForm* form) {
      auto& dialog = As<TFileDialogForm>(form);
      // The second filter of the dialog is the one that saves a template. The name is given
      // without an extension, and the file is later found with .brt, in the host's folder: only
      // the bare name of the chosen path counts.
      dialog.FileDialog()->selectNameFilter(dialog.FileDialog()->nameFilters().at(1));
      dialog.FileDialog()->selectFile(elsewhere.filePath(QStringLiteral("入库单")));
      dialog.Accept();
      // Installed once the file dialog has been accepted, so that the form which then asks for the
      // template's description gets this handler.
      Dialog = [](TCustomForm* form) {
        auto& describe = As<TbrTemplNewForm>(form);
        describe.Memo1->Lines()->SetText(QStringLiteral("入库单模板"));
        describe.OkBtn->Click();
      };
    };
    designer.SetModified(true);
    EXPECT_TRUE(designer.FileSaveAs());
    EXPECT_TRUE(designer.GetModified()) << "only saving the report itself clears its edits";
    // The flag has been checked by now. It is lowered so that NewReport starts with no unsaved
    // edits.
    designer.SetModified(false);
    EXPECT_EQ(designer.CurDocName(), QStringLiteral("stock.brf")) << "the report keeps its name";
    EXPECT_TRUE(QFileInfo::exists(templates.filePath(QStringLiteral("入库单.brt"))));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("入库单.brt"))));

    // The name is copied before NewReport, which drops the objects of the report, header_ among
    // them. From here on the band can be looked for by name only.
    const QString headerName = header_->Name;
    designer.NewReport();
    ASSERT_EQ(report_.FindObject(headerName), nullptr);
    Dialog = [](TCustomForm* form) {
      auto& gallery = As<TbrTemplForm>(form);
      ASSERT_EQ(gallery.LB1->Items()->Count(), 1);
      gallery.LB1->SetItemIndex(0);
      // Selecting an entry by code is followed by a direct call of its click handler, which loads
      // the description checked next.
      gallery.LB1Click();
      EXPECT_EQ(gallery.Memo1->Lines()->Text(), QStringLiteral("入库单模板\r\n"));
      gallery.OkBtn->Click();
    };
    ClickMenu(53155);
    EXPECT_NE(report_.FindObject(headerName), nullptr);
    // The report started from a template is untitled: neither the template's name nor the earlier
    // stock.brf stays with it, so a later save cannot fall on either by itself.
    EXPECT_EQ(designer.CurDocName(), LoadLocalizedString(brstr::Untitled));
  });
}

// A gallery template whose description cannot be read is said when clicked and
// cannot be chosen; one whose pages cannot be read is said when chosen. Either
// way once, and the report being designed stays.
TEST_F(DesignerWindowsTest, ADamagedGalleryTemplateIsSaidOnceAndTheReportStays) {
  QTemporaryDir templates;
  TbrDesigner host;
  host.TemplateDir = templates.path();
  const QString file = templates.filePath(QStringLiteral("入库单.brt"));
  TStringList description;
  description.Add(QStringLiteral("入库单模板"));
  // Writes a whole template made from the report on the page. The damage is then done by cutting
  // bytes off its end, which needs the full length measured first.
  report_.SaveTemplate(file, description, nullptr);
  const qint64 whole = QFile(file).size();
  const QString headerName = header_->Name;
  // The order matters, because resizing a file cannot bring back bytes once cut. The first pass
  // removes only the last 3 bytes, which spoils the pages; the second cuts the same file down to
  // 10, too short for the description.
  for (const bool descriptionReadable : {true, false}) {
    SCOPED_TRACE(descriptionReadable ? "pages cut" : "description cut");
    QFile::resize(file, descriptionReadable ? whole - 3 : 10);
    InDesigner([&](TbrDesignerForm&) {
      // Cleared in each pass, so the counts are per pass. With the pages cut there is no message
      // on the click and one after OK; with the description cut the one message comes on the click
      // and Cancel adds none.
      sink_.Calls.clear();
      Dialog = [&](TCustomForm* form) {
        auto& gallery = As<TbrTemplForm>(form);
        gallery.LB1->SetItemIndex(0);
        gallery.LB1Click();
        EXPECT_EQ(gallery.OkBtn->Enabled(), descriptionReadable);
        EXPECT_EQ(sink_.Calls.size(), descriptionReadable ? 0u : 1u);
        (descriptionReadable ? gallery.OkBtn : gallery.CancelBtn)->Click();
      };
      ClickMenu(53155);
      ASSERT_EQ(sink_.Calls.size(), 1u);
      EXPECT_EQ(sink_.LastText(), LoadLocalizedString(brstr::UnsupportedTemplate));
      EXPECT_NE(report_.FindObject(headerName), nullptr) << "the report being designed stays";
    });
  }
}

TEST_F(DesignerWindowsTest, AnAddInOpensItsOwnEditorOnADoubleClickAndAfterItsInsertion) {
  TbrView* barcode = page_->Add(CreateObjectOfType(brtype::AddIn, QStringLiteral("TbrBarCodeView")));
  // The barcode covers 100 to 260 across and 100 to 160 down, so the double-click at 150, 120
  // falls on it.
  barcode->SetBounds(100, 100, 160, 60);
  barcode->CreateUniqueName();
  InDesigner([&](TbrDesignerForm& designer) {
    designer.Show();
    Dialog = [](TCustomForm* form) {
      auto& editor = As<TbrBarCodeForm>(form);
      editor.cbType->SetItemIndex(4);
      editor.bOk->Click();
    };
    DoubleClick(150, 120);
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_.back(), typeid(TbrBarCodeForm).name());
    EXPECT_EQ(static_cast<TbrBarCodeView*>(barcode)->Params.BarType, 4);
    EXPECT_EQ(designer.History().UndoCount(), 1) << "the editor's OK is one undo step";

    Dialog = nullptr;  // cancelled
    const std::size_t before = shown_.size();
    // The base number with nothing added selects an add-in tool, and the editor checked below
    // shows that it stands for the barcode.
    designer.SetTool(AddInToolBase, false);
    designer.Workspace().MouseDown(300, 300, false, false);
    designer.Workspace().MouseUp(300, 300);
    ASSERT_EQ(shown_.size(), before + 1) << "the editor opens after the insertion";
    EXPECT_EQ(shown_.back(), typeid(TbrBarCodeForm).name());
    // A barcode takes its size when drawn: the status bar shows that size.
    designer.PageView()->Handle()->grab();
    // The grab above paints the widget, and the barcode takes its size during that painting. The
    // object just inserted is the last of the selection, and the status text is compared with its
    // size after drawing.
    const TbrView& inserted = *designer.Workspace().Selection().back();
    EXPECT_EQ(designer.StatusBar()->Panels()->Items(2)->Text(),
              QStringLiteral("%1;%2").arg(inserted.Width).arg(inserted.Height));
    EXPECT_NE(inserted.Width, 96) << "not the insertion rectangle";
  });
}

TEST_F(DesignerWindowsTest, UndoAndRedoAreEnabledOnlyWithAStepToReplay) {
  InDesigner([&](TbrDesignerForm& designer) {
    TMenuItem* undo = FindMenuItem(designer.Menu()->Items(), LoadLocalizedString(53164));
    TMenuItem* redo = FindMenuItem(designer.Menu()->Items(), LoadLocalizedString(53165));
    ASSERT_TRUE(undo && redo);
    // The items are refreshed when the page is redrawn, so this gives them their state for an
    // empty history before the first check.
    designer.RedrawPage();
    EXPECT_FALSE(undo->Enabled());
    EXPECT_FALSE(redo->Enabled());
    // Equal top and bottom make this a horizontal line. One insertion is one step, and undoing it
    // moves that step over to the redo side.
    designer.InsertObjectAt(LineTool, TRect{10, 300, 200, 300});
    EXPECT_TRUE(undo->Enabled());
    EXPECT_FALSE(redo->Enabled());
    designer.Undo();
    EXPECT_FALSE(undo->Enabled());
    EXPECT_TRUE(redo->Enabled());
  });
}

TEST_F(DesignerWindowsTest, ANewTextObjectTakesTheLastStyleAndAlignmentAndASizeChangeIsOneStep) {
  auto* first = static_cast<TbrMemoView*>(page_->Add(CreateObjectOfType(brtype::Memo, QString())));
  first->SetBounds(20, 100, 200, 20);
  first->CreateUniqueName();
  auto* large = static_cast<TbrMemoView*>(page_->Add(CreateObjectOfType(brtype::Memo, QString())));
  large->SetBounds(20, 200, 200, 20);
  large->CreateUniqueName();
  large->Font().SetSize(20);
  InDesigner([&](TbrDesignerForm& designer) {
    designer.Show();
    designer.SelectObject(first->Name);
    // Each of these commands changes the selected object and is also remembered for objects
    // inserted later, which the last part of the test looks at.
    designer.SetFontStyle(fsBold, true);
    designer.SetTextAlignment(2);
    designer.SetVerticalAlignment(1);
    const int steps = designer.History().UndoCount();
    // Picked from the box's list.
    auto* sizes = static_cast<QComboBox*>(designer.FontSizeBox()->Handle());
    // Works on the underlying Qt box, as choosing from the list can report more than one change
    // there. The step count after it must still rise by one only.
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("14")));
    EXPECT_EQ(first->Font().Size(), 14);
    EXPECT_EQ(designer.History().UndoCount(), steps + 1) << "one change, one step";
    // The box changes its text to 20 here because another object was selected. If that were taken
    // for a choice by the user, it would add a step.
    designer.SelectObject(large->Name);
    EXPECT_EQ(designer.FontSizeBox()->GetText(), QStringLiteral("20"));
    EXPECT_EQ(designer.History().UndoCount(), steps + 1) << "showing the selection's size changes nothing";

    designer.InsertObjectAt(brtype::Memo, TRect{20, 300, 120, 318});  // its editor is cancelled
    auto* inserted = static_cast<TbrMemoView*>(designer.Workspace().Selection().back());
    EXPECT_TRUE(inserted->Font().Style().testFlag(fsBold));
    // SetTextAlignment(2) contributes the 2 and SetVerticalAlignment(1) the 8. The size checked
    // next is 14, the last one chosen, and not the 20 last shown in the box.
    EXPECT_EQ(inserted->Alignment, 2 | 8) << "centred both ways";
    EXPECT_EQ(inserted->Font().Size(), 14);
  });
  // The defaults are shared by every designer window, so bold, centring and size 14 would
  // otherwise reach the objects inserted by other tests.
  InsertionDefaults() = {};
}

// OK in an editor that changed nothing makes no undo step, keeps the step
// to redo and leaves the report unchanged, to the byte; a change is one step.
TEST_F(DesignerWindowsTest, AnEditorsOkWithoutAChangeIsNoStepAndNoChange) {
  auto* text = static_cast<TbrMemoView*>(page_->Add(CreateObjectOfType(brtype::Memo, QString())));
  text->SetBounds(20, 100, 200, 20);
  text->CreateUniqueName();
  text->Memo->SetText(QStringLiteral("[Total]"));
  TbrView* code = page_->Add(CreateObjectOfType(brtype::AddIn, QStringLiteral("TbrBarCodeView")));
  code->SetBounds(20, 140, 200, 60);
  code->CreateUniqueName();
  code->Memo->SetText(QStringLiteral("6901234567892"));
  code->Restrictions = rfDontDelete;  // differs from the others of a selection
  TbrView* picture = page_->Add(CreateObjectOfType(brtype::Picture, QString()));
  picture->SetBounds(240, 140, 60, 60);
  picture->CreateUniqueName();
  // Writes the whole report to memory. Comparing the bytes before and after finds a change in any
  // stored property, also in those that no check names.
  const auto saved = [this] {
    TMemoryStream stream;
    report_.SaveToStream(stream);
    return stream.Bytes();
  };
  InDesigner([&](TbrDesignerForm& designer) {
    designer.Show();
    designer.SelectObject(text->Name);
    // Making a change and undoing it leaves 0 steps to undo and 1 to redo. That redo step is the
    // sensitive part: it disappears as soon as an editor records something, as the end of the test
    // shows.
    designer.SetFontStyle(fsBold, true);
    designer.Undo();  // a step to redo
    designer.SelectObject(text->Name);
    designer.SetModified(false);
    QString typed;  // what the text editor's user types; nothing keeps the text
    // One handler answers all the editors by accepting what they show. The text editor gets new
    // text only when typed is not empty, so the same handler serves the unchanged rounds and the
    // final change.
    Dialog = [&typed](TCustomForm* shown) {
      if (auto* font = dynamic_cast<TFontDialogForm*>(shown)) {
        font->Accept();
      } else if (auto* format = dynamic_cast<TbrFmtForm*>(shown)) {
        // The activate and deactivate handlers are called by hand around the click, in the order a
        // shown window would run them, as the choice is put together in the second one.
        format->FormActivate(format);
        format->Button1->Click();
        format->FormDeactivate(format);  // its closing packs the choice
      } else if (auto* editor = dynamic_cast<TbrEditorForm*>(shown)) {
        if (!typed.isEmpty()) editor->M1->Lines()->SetText(typed);
        editor->OkBtn->Click();
      } else {
        shown->SetModalResult(mrOk);
      }
    };
    // A row's "…" in the inspector.
    const auto rowEditor = [&designer](const char* name) {
      // Returns a function to be run later, from the table below, once the right object is
      // selected. The assertion on the row's name catches a name that the inspector does not list
      // for the selection.
      return [&designer, name] {
        TbrInspForm& inspector = *designer.Inspector();
        for (int i = 0; i < inspector.RowCount(); ++i)
          if (inspector.RowName(i) == QLatin1String(name)) inspector.SelectRow(i);
        ASSERT_EQ(inspector.RowName(inspector.CurrentRow()), QLatin1String(name));
        inspector.RunRowEditor();
      };
    };
    const QByteArray before = saved();
    // Every entry finds the text object selected and leaves it selected. Those that need the
    // barcode, the picture, all objects or the page choose them first and select the text again,
    // so the entries do not depend on each other.
    const struct {
      const char* editor;
      std::function<void()> open;
    } editors[] = {
        {"font", [&] { designer.EditFont(); }},
        {"text", [] { DesignerEditorHooks()[ehMemoEditor](); }},
        {"tag", [] { DesignerEditorHooks()[ehTag](); }},
        {"display format", rowEditor("DisplayFormat")},
        {"highlight", rowEditor("Highlight")},
        {"restrictions", rowEditor("Restrictions")},
        {"barcode", [&] {
           designer.SelectObject(code->Name);
           rowEditor("Barcode")();
         }},
        {"picture", [&] {
           designer.SelectObject(picture->Name);
           rowEditor("Picture")();
           designer.SelectObject(text->Name);
         }},
        {"restrictions of a mixed selection", [&] {
           designer.SelectAll();
           rowEditor("Restrictions")();
           designer.SelectObject(text->Name);
         }},
        {"page width", [&] {
           designer.Workspace().ClearSelection();
           // With nothing selected the property goes to the page. Writing back the value just read
           // must count as no change, as with OK in an editor.
           designer.ApplyProperty(QStringLiteral("Width"), page_->ReadProperty(QStringLiteral("Width")));
           designer.SelectObject(text->Name);
         }},
    };
    for (const auto& e : editors) {
      e.open();
      EXPECT_EQ(designer.History().UndoCount(), 0) << e.editor;
      EXPECT_EQ(designer.History().RedoCount(), 1) << e.editor;
      EXPECT_FALSE(designer.GetModified()) << e.editor;
      EXPECT_EQ(saved(), before) << e.editor;
    }
    // The counterpart to the loop: a real change gives one step to undo, discards the step to redo
    // and raises the flag. Without it the checks above would also pass if the editors stored
    // nothing at all.
    typed = QStringLiteral("[Total] + 1");
    DesignerEditorHooks()[ehMemoEditor]();
    EXPECT_EQ(text->Memo->Text().trimmed(), typed);
    EXPECT_EQ(designer.History().UndoCount(), 1);
    EXPECT_EQ(designer.History().RedoCount(), 0);
    EXPECT_TRUE(designer.GetModified());
  });
}

// The "…" button of a row lies inside the visible area while the rows
// scroll and while they do not.
TEST_F(DesignerWindowsTest, TheInspectorsRowButtonStaysClearOfItsScrollBar) {
  auto* text = static_cast<TbrMemoView*>(page_->Add(CreateObjectOfType(brtype::Memo, QString())));
  text->SetBounds(20, 100, 200, 20);
  text->CreateUniqueName();
  InDesigner([&](TbrDesignerForm& designer) {
    designer.Show();
    designer.SelectObject(text->Name);
    TbrInspForm* inspector = designer.Inspector();
    ASSERT_NE(inspector, nullptr);
    auto* area = inspector->Handle()->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // A height of 120 is too small for the rows and brings the scroll bar, 900 has room for all of
    // them. Both are tried because the visible width differs between the two.
    for (const int height : {120, 900}) {
      inspector->SetClientHeight(height);
      designer.RefreshInspector();
      QApplication::processEvents();  // the scroll range follows the rows
      int memoRow = -1;
      for (int i = 0; i < inspector->RowCount(); ++i)
        if (inspector->RowName(i) == u"Memo") memoRow = i;
      ASSERT_GE(memoRow, 0);
      inspector->SelectRow(memoRow);
      QApplication::processEvents();
      const bool scrolls = area->verticalScrollBar()->isVisible();
      EXPECT_EQ(scrolls, height == 120);
      // The grid, with the row's buttons at its right edge, fits the area shown.
      const QWidget* grid = area->widget()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      ASSERT_NE(grid, nullptr);
      // right() is the last column inside a rectangle, one less than left plus width. In a
      // viewport 200 wide the grid may therefore reach 199 at most.
      EXPECT_LE(grid->geometry().right(), area->viewport()->width() - 1) << "client height " << height;
      SaveWindowPicture(*inspector, QStringLiteral("inspector-rows-%1").arg(height));
    }
  });
}

TEST_F(DesignerWindowsTest, TheEditorsGetTheBuilderPresetWithTheirText) {
  // Takes the place of the usual callback, since no designer is open here: EditExpression reaches
  // the builder through the hook installed in SetUp.
  sink_.OnModal = [](TCustomForm* form) {
    auto& builder = As<TbrExprForm>(form);
    EXPECT_EQ(builder.ExprMemo->GetText(), QStringLiteral("[Total]"));
    builder.InsertText(QStringLiteral(" > 0"));
    builder.SetModalResult(mrOk);
  };
  QString text = QStringLiteral("[Total]");
  ASSERT_TRUE(EditExpression(text));
  // The text goes in and comes back through the same variable. Only the presence of both parts is
  // checked, so the place where the builder inserts is left open.
  EXPECT_TRUE(text.contains(QStringLiteral("[Total]")) && text.contains(QStringLiteral(" > 0"))) << text.toStdString();
}

}  // namespace

namespace {

// The window's formatting and alignment commands on a page built here.
class DesignerFormattingTest : public ::testing::Test {
protected:
  // No designer is registered and no hooks are installed: the window is made directly by Form(),
  // and the tests call its commands without menus or OpenDesigner.
  void SetUp() override {
    ResetRunState();
    page_ = report_.Pages().GetPage(report_.Pages().Add());
    RunState().CurrentReport = &report_;
  }
  // Selected; the window's page shows it (made first: a new window clears the selection).
  TbrView* Add(std::uint8_t type, int left, int top, int width) {
    TbrView* object = page_->Add(CreateObjectOfType(type, QString()));
    object->SetBounds(left, top, width, 20);
    object->CreateUniqueName();
    // Each added object joins the selection, so a test that wants only some of them selected has
    // to clear the flag on the others. The height is always 20 unless the test changes it later.
    object->Selected = true;
    return object;
  }
  TbrDesignerForm& Form() {
    // Made on the first call and kept after that. Tests therefore open with a bare call to Form()
    // before adding objects, and one that needs a fresh window resets form_ first.
    if (!form_) form_ = std::make_unique<TbrDesignerForm>(1);
    return *form_;
  }

  // Members are destroyed in reverse order, so the window goes first, while the report it shows,
  // the sink and the configuration it read are still there.
  ConfigDirScope config_;  // the settings a new window reads
  TTestDialogSink sink_;
  TbrReport report_;
  TbrPage* page_ = nullptr;
  std::unique_ptr<TbrDesignerForm> form_;
};

// The top selected object (the last) is the reference; positions sort as numbers.
TEST_F(DesignerFormattingTest, AlignmentCommandsMoveAgainstTheReferenceAndSpaceByNumber) {
  struct Case {
    int command;
    std::array<int, 3> lefts, widths, expected;
  } cases[] = {
      {TbrDesignerForm::SpaceHorizontally, {0, 100, 10}, {20, 20, 20}, {0, 100, 50}},
      {TbrDesignerForm::SpaceHorizontally, {-100, 20, -8}, {20, 20, 20}, {-100, 20, -40}},
      {TbrDesignerForm::AlignLeftEdges, {5, -30, 60}, {20, 40, 10}, {60, 60, 60}},
      {TbrDesignerForm::AlignRightEdges, {5, -30, 60}, {20, 40, 10}, {50, 30, 60}},
      {TbrDesignerForm::AlignHorizontalCentres, {5, -30, 60}, {20, 40, 10}, {55, 45, 60}},
  };
  for (const Case& c : cases) {
    // A new window in each pass starts with an empty history. It has to exist before the objects
    // are added, because making it would clear their selection.
    form_.reset();
    page_->Clear();
    Form();
    std::array<TbrView*, 3> objects{};
    for (int i = 0; i < 3; ++i) objects[i] = Add(brtype::Memo, c.lefts[i], 40 * i, c.widths[i]);
    Form().AlignSelection(c.command);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(objects[i]->Left, c.expected[i]) << c.command << " object " << i;
    Form().Undo();
    EXPECT_EQ(objects[0]->Left, c.lefts[0]) << "one undo step";
  }
}

TEST_F(DesignerFormattingTest, AligningLeftWithABandLaysItsObjectsSideBySideFromTheMargin) {
  Form();
  // Only the band stays selected. It reaches from 100 to 160, so the three objects at 110, 120 and
  // 130 lie on it and the one at 300 does not.
  TbrView* band = Add(brtype::Band, 0, 100, 700);
  band->Height = 60;
  TbrView* third = Add(brtype::Memo, 300, 120, 50);
  TbrView* first = Add(brtype::Memo, 100, 110, 40);
  TbrView* second = Add(brtype::Memo, 200, 130, 30);
  third->Selected = first->Selected = second->Selected = false;
  TbrView* outside = Add(brtype::Memo, 150, 300, 30);
  outside->Selected = false;
  Form().AlignSelection(TbrDesignerForm::AlignLeftEdges);
  const int margin = page_->LeftMargin();
  // The objects are added out of order on purpose of the check: the row follows their left edges,
  // 100, 200 and 300. Widths 40 and 30 put the second at margin + 40 and the third at margin + 70,
  // all at the top of the leftmost, 110.
  EXPECT_EQ((std::array{first->Left, second->Left, third->Left}), (std::array{margin, margin + 40, margin + 70}));
  EXPECT_EQ((std::array{first->Top, second->Top, third->Top}), (std::array{110, 110, 110}));
  EXPECT_EQ(outside->Left, 150);
}

// Bands and objects that may not be modified keep their style; text commands skip pictures.
TEST_F(DesignerFormattingTest, FormattingAMixedSelectionChangesOnlyWhatApplies) {
  Form();
  auto* memo = static_cast<TbrMemoView*>(Add(brtype::Memo, 0, 0, 100));
  TbrView* picture = Add(brtype::Picture, 0, 40, 100);
  TbrView* band = Add(brtype::Band, 0, 100, 700);
  auto* locked = static_cast<TbrMemoView*>(Add(brtype::Memo, 0, 200, 100));
  locked->Restrictions = rfDontModify;
  // Horizontal and vertical alignment share one field. SetTextAlignment(2) has to leave this 8 in
  // place, so the sum 10 is expected.
  memo->Alignment = 8;  // vertically centred
  Form().SetFontStyle(fsBold, true);
  Form().SetTextAlignment(2);
  Form().SetFrameSides(frTop | frLeft | frBottom | frRight, true);
  // Takes away one side only: with all four set before, the top, bottom and right ones stay. The
  // two calls are separate steps, which the undo checks at the end rely on.
  Form().SetFrameSides(frLeft, false);
  Form().SetFrameStyle(2);
  EXPECT_TRUE(memo->Font().Style().testFlag(fsBold));
  EXPECT_EQ(memo->Alignment, 8 + 2);
  EXPECT_EQ(memo->FrameTyp, frTop | frBottom | frRight);
  EXPECT_EQ(picture->FrameTyp, frTop | frBottom | frRight);
  EXPECT_EQ(band->FrameTyp, 0);
  EXPECT_EQ((std::array{memo->FrameStyle, picture->FrameStyle, band->FrameStyle}),
            (std::array<std::uint16_t, 3>{2, 2, frameSolid}));
  EXPECT_FALSE(locked->Font().Style().testFlag(fsBold));
  EXPECT_EQ(locked->FrameTyp, 0);
  Form().Undo();
  EXPECT_EQ(memo->FrameStyle, frameSolid) << "each command is one step";
  // The first Undo took back the frame style, this one takes back the removal of the left side, so
  // all four sides are there again.
  Form().Undo();
  EXPECT_EQ(memo->FrameTyp, frTop | frLeft | frBottom | frRight);
}

TEST_F(DesignerFormattingTest, TheStatusBarShowsThePlaceSizeAndNameOfTheSelection) {
  Form();
  auto* memo = static_cast<TbrMemoView*>(Add(brtype::Memo, 16, 24, 100));
  memo->Memo->SetText(QStringLiteral("入库单\r\n合计"));
  auto* band = static_cast<TbrBandView*>(Add(brtype::Band, 0, 8, 700));
  band->SetBandType(btPageHeader);
  // A prepared page's line ends with its paragraph mark; breaks and tabs show as one space.
  auto* prepared = static_cast<TbrMemoView*>(Add(brtype::Memo, 16, 48, 100));
  // Added as a single entry with a break inside it, unlike the memo above, whose text is split
  // into two entries. The status bar shows the first entry only, so this one appears whole and the
  // other stops at its first line.
  prepared->Memo->Add(QStringLiteral("\t签字笔\r\n3支") + ParagraphMark);
  // Panels 1 to 3 hold place, size and name. For two objects the place is the smallest left and
  // top, 0;8, while size and name stay empty. A band shows the name of its type instead of a text.
  struct Case { std::vector<TbrView*> selected; std::array<QString, 3> texts; } cases[] = {
      {{memo}, {QStringLiteral("16;24"), QStringLiteral("100;20"), memo->Name + QStringLiteral(": 入库单")}},
      {{prepared}, {QStringLiteral("16;48"), QStringLiteral("100;20"), prepared->Name + QStringLiteral(": 签字笔 3支")}},
      {{band}, {QStringLiteral("0;8"), QStringLiteral("700;20"), band->Name + QStringLiteral(": ") + BandTypeName(btPageHeader)}},
      {{memo, band}, {QStringLiteral("0;8"), QString(), QString()}},
      {{}, {QString(), QString(), QString()}},
  };
  for (const Case& c : cases) {
    memo->Selected = band->Selected = prepared->Selected = false;
    for (TbrView* object : c.selected) object->Selected = true;
    Form().RefreshInspector();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Form().StatusBar()->Panels()->Items(i + 1)->Text(), c.texts[i]) << i;
  }
}

TEST_F(DesignerFormattingTest, AlignmentRotationFrameWidthAndFitToGridKeepTheOtherBits) {
  Form();
  auto* memo = static_cast<TbrMemoView*>(Add(brtype::Memo, 12, 20, 3));
  memo->Alignment = 2 | 4;  // centred, rotated
  // Each command replaces only its own bits. Vertical 2 sets 0x10, vertical 1 swaps that for 0x8,
  // and ending the rotation removes the 4, while the horizontal 2 stays throughout.
  Form().SetVerticalAlignment(2);
  EXPECT_EQ(memo->Alignment, 2 | 4 | 0x10);
  Form().SetVerticalAlignment(1);
  Form().SetRotated(false);
  EXPECT_EQ(memo->Alignment, 2 | 0x8);

  // Both a comma and a point are accepted as the decimal sign. The last case depends on the one
  // before it: text that is no number keeps the 2.5 already set.
  struct Width { const char* text; float width; } widths[] = {{"0,5", 0.5f}, {"2.5", 2.5f}, {"x", 2.5f}};
  for (const Width& w : widths) {
    Form().SetFrameWidth(QString::fromLatin1(w.text));
    EXPECT_FLOAT_EQ(memo->FrameWidth, w.width) << w.text;
  }
  // The key handler takes the key by reference, so a variable is needed and not a literal.
  Word key = '3';
  Form().OnKeyDown(&Form(), key, ssCtrl);
  EXPECT_FLOAT_EQ(memo->FrameWidth, 3);
  EXPECT_FLOAT_EQ(InsertionDefaults().FrameWidth, 3) << "new frames take it";

  TbrDesignerSettings settings = Form().Settings();
  settings.GridSize = 8;
  Form().ApplySettings(settings);
  // With a grid of 8, left 12 is 1.5 steps and goes to 2, which is 16; top and height 20 are 2.5
  // steps and go to 2 as well. A width of 3 would round to 0 and is kept at one step, 8.
  Form().FitToGrid();  // halves go to the even step; no size shrinks to nothing
  EXPECT_EQ((std::array{memo->Left, memo->Top, memo->Width, memo->Height}), (std::array{16, 16, 8, 16}));
  // The shared default was changed to 3 by the key above and would otherwise stay for the tests
  // that follow.
  InsertionDefaults().FrameWidth = 1;
}

// S at 100..140 across 100..120; A to its right, B further right, C to its left, D below.
TEST_F(DesignerFormattingTest, ArrowsJumpToTheNearestObjectAltPlacesAgainstItAndShiftSizesOrMoves) {
  Form();
  TbrView* s = Add(brtype::Memo, 100, 100, 40);
  TbrView* a = Add(brtype::Memo, 200, 100, 40);
  TbrView* b = Add(brtype::Memo, 300, 100, 40);
  TbrView* c = Add(brtype::Memo, 10, 100, 40);
  TbrView* d = Add(brtype::Memo, 100, 300, 40);
  const auto press = [this](Word key, TShiftState shift) {
    Word k = key;
    Form().OnKeyDown(&Form(), k, shift);
  };
  // Where nothing lies in the direction pressed, as to the right of B or above S, the selection
  // stays as it is.
  struct Case { Word key; TbrView* from; TbrView* selected; } cases[] = {
      {VK_RIGHT, s, a}, {VK_RIGHT, a, b}, {VK_RIGHT, b, b}, {VK_LEFT, s, c}, {VK_DOWN, s, d}, {VK_UP, s, s}};
  for (const Case& k : cases) {
    Form().Workspace().Select(k.from);
    press(k.key, {});
    const std::vector<TbrView*> selection = Form().Workspace().Selection();
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection.front(), k.selected) << k.key << " from " << k.from->Left;
  }
  Form().Workspace().Select(s);
  // S is 40 wide and its neighbour begins at 200, so it moves to 160. Undo brings it back to 100,
  // which the next part needs as its start.
  press(VK_RIGHT, ssAlt);
  EXPECT_EQ(s->Left + s->Width, a->Left) << "placed against the next one";
  Form().Undo();
  EXPECT_EQ(s->Left, 100);

  s->Restrictions = rfDontSize;
  Form().Workspace().Select(s);
  press(VK_RIGHT, ssShift);
  // Shift and an arrow would change the width by 1. As this object may not be sized, the same 1
  // goes to its position, from 100 to 101.
  EXPECT_EQ((std::array{s->Left, s->Width}), (std::array{101, 40})) << "may not size: moves";
}

// Only what the dialog changed reaches each selected text object.
TEST_F(DesignerFormattingTest, TheFontDialogChangesOnlyTheAttributesChangedInIt) {
  Form();
  auto* small = static_cast<TbrMemoView*>(Add(brtype::Memo, 0, 0, 100));
  auto* large = static_cast<TbrMemoView*>(Add(brtype::Memo, 0, 40, 100));
  // The two objects differ in size and colour, so anything copied whole from the dialog's starting
  // font, which is the large one's, would show on the small one as size 14 or red.
  small->Font().SetSize(10);
  large->Font().SetSize(14);
  large->Font().SetColor(clRed);
  const TColor smallColor = small->Font().Color();
  sink_.OnModal = [](TCustomForm* form) {
    auto& dialog = dynamic_cast<TFontDialogForm&>(*form);
    QFont font = dialog.FontWidget()->currentFont();
    font.setStyleName(QString());  // the dialog names the face's style; this one goes by weight
    font.setBold(true);
    dialog.FontWidget()->setCurrentFont(font);
    dialog.Accept();
  };
  Form().EditFont();  // seeded from the top selected: the large one
  EXPECT_TRUE(small->Font().Style().testFlag(fsBold));
  EXPECT_TRUE(large->Font().Style().testFlag(fsBold));
  EXPECT_EQ((std::array{small->Font().Size(), large->Font().Size()}), (std::array{10, 14}));
  EXPECT_EQ(small->Font().Color(), smallColor) << "the seed's colour was not changed";
}

TEST_F(DesignerFormattingTest, DeletingAChildBandLeavesNoBandNamingIt) {
  Form();
  auto* master = static_cast<TbrBandView*>(Add(brtype::Band, 0, 0, 700));
  master->SetBandType(btMasterData);
  auto* child = static_cast<TbrBandView*>(Add(brtype::Band, 0, 40, 700));
  child->SetBandType(btChild);
  // The link between the bands is a name and not a pointer, so deleting the child does not end it
  // by itself; the deletion has to look for bands that hold the name.
  master->ChildBand = child->Name;
  // Adding selects, so the master is taken out of the selection or it would be deleted with its
  // child.
  master->Selected = false;
  Form().DeleteSelection();
  ASSERT_EQ(page_->Count(), 1);
  EXPECT_TRUE(master->ChildBand.isEmpty());
}

// The text toolbar serves text objects, the frame toolbar every object but bands.
TEST_F(DesignerFormattingTest, TheFormattingToolbarsFollowTheKindOfSelection) {
  Form();
  TbrView* memo = Add(brtype::Memo, 0, 0, 100);
  TbrView* picture = Add(brtype::Picture, 0, 40, 100);
  TbrView* band = Add(brtype::Band, 0, 100, 700);
  // One fitting object is enough: text and picture together enable both toolbars, although the
  // text commands will pass over the picture.
  struct Case { std::vector<TbrView*> selected; bool text, frame; } cases[] = {
      {{}, false, false}, {{band}, false, false}, {{memo}, true, true}, {{picture}, false, true},
      {{memo, picture}, true, true},
  };
  for (const Case& c : cases) {
    memo->Selected = picture->Selected = band->Selected = false;
    for (TbrView* object : c.selected) object->Selected = true;
    Form().RefreshInspector();
    EXPECT_EQ(Form().FontSizeBox()->Enabled(), c.text) << c.selected.size();
    EXPECT_EQ(Form().FrameWidthBox()->Enabled(), c.frame) << c.selected.size();
  }
}

// The Edit menu's commands follow the kind of selection as the toolbars do;
// paste waits for the clipboard.
TEST_F(DesignerFormattingTest, TheEditMenuFollowsTheKindOfSelection) {
  // The clipboard is shared beyond this window, so it is emptied here and again at the end.
  // Otherwise the first cases could find paste enabled by another test.
  ClearDesignerClipboard();
  Form();
  TbrView* memo = Add(brtype::Memo, 0, 0, 100);
  TbrView* picture = Add(brtype::Picture, 0, 40, 100);
  TbrView* band = Add(brtype::Band, 0, 100, 700);
  const auto item = [this](int caption) {
    return FindMenuItem(Form().Menu()->Items(), LoadLocalizedString(caption));
  };
  TMenuItem* cut = item(53166);
  TMenuItem* paste = item(53168);
  TMenuItem* edit = item(53171);
  TMenuItem* front = item(53174);
  ASSERT_TRUE(cut && paste && edit && front);
  // Cut and the front item share a column, since both need only some selection. Edit needs exactly
  // one object, so two disable it. The copying case stands last because the clipboard stays filled
  // from then on.
  struct Case { std::vector<TbrView*> selected; bool copied, cut, paste, edit; } cases[] = {
      {{}, false, false, false, false},         {{band}, false, true, false, true},
      {{memo}, false, true, false, true},       {{picture}, false, true, false, true},
      {{memo, picture}, false, true, false, false}, {{}, true, false, true, false},
  };
  for (const Case& c : cases) {
    memo->Selected = picture->Selected = band->Selected = false;
    if (c.copied) CopyObjectsToClip({memo});
    for (TbrView* object : c.selected) object->Selected = true;
    Form().RefreshInspector();
    const size_t n = c.selected.size();
    EXPECT_EQ(cut->Enabled(), c.cut) << n;
    EXPECT_EQ(front->Enabled(), c.cut) << n;
    EXPECT_EQ(paste->Enabled(), c.paste) << n;
    EXPECT_EQ(edit->Enabled(), c.edit) << n;
  }
  ClearDesignerClipboard();
}

// A text object that offers one item of its own: it widens the object.
class TWideningMemo : public TbrMemoView {
public:
  void AddPopupItems(TPopupMenu& menu) override {
    // The menu owns the item, but the click handler holds a pointer to this object, so the item
    // may be clicked only while the object lives.
    auto* item = new TMenuItem(&menu);
    item->SetCaption(QStringLiteral("Widen"));
    item->OnClick = [this](TObject*) { Width += 10; };
    menu.Items()->Add(item);
  }
};

// Captions of the string table; 0 stands for a line.
QStringList Captions(std::initializer_list<int> ids) {
  // Keeps the order of the numbers given, so the list can be compared directly with the captions
  // read from a menu.
  QStringList texts;
  for (int id : ids) texts << (id ? LoadLocalizedString(id) : QStringLiteral("-"));
  return texts;
}

// The page's menu: the standard seven, then the object's own items for one
// object or for several of its kind only; the items of the last time go.
TEST_F(DesignerFormattingTest, ThePagesMenuAddsTheSelectedObjectsOwnItems) {
  Form();
  TbrView* memo = Add(brtype::Memo, 0, 0, 100);
  TbrView* picture = Add(brtype::Picture, 0, 40, 100);
  TbrView* band = Add(brtype::Band, 0, 100, 700);
  TbrView* widening = page_->Add(std::make_unique<TWideningMemo>());
  widening->SetBounds(0, 60, 50, 20);
  widening->CreateUniqueName();
  TPopupMenu* menu = Form().PageView()->PopupMenu();
  ASSERT_NE(menu, nullptr);
  const auto captions = [menu] {
    QStringList texts;
    for (int i = 0; i < menu->Items()->Count(); ++i) texts << menu->Items()->Items(i)->Caption();
    return texts;
  };
  QStringList standard;
  for (int caption : {53148, 53149, 53150, 53151, 53152}) standard << LoadLocalizedString(caption);
  standard << QStringLiteral("-") << LoadLocalizedString(53153);
  const QStringList widen{QStringLiteral("Widen")};
  // A text object and the widening one count as the same kind, and the items come from the
  // widening one, the last on the page. A picture with it is a different kind, so only the
  // standard items remain.
  struct Case { std::vector<TbrView*> selected; QStringList own; } cases[] = {
      {{memo}, Captions({55191, 55334, 55347, 0, 55190, 55192, 55335, 55433, 55434, 55438, 55441})},
      {{band}, Captions({0, 55190, 55194, 55196, 55440})},
      {{picture}, Captions({0, 55190, 55197, 55198})},
      {{widening}, widen},
      {{memo, widening}, widen},
      {{picture, widening}, {}},
  };
  for (const Case& c : cases) {
    memo->Selected = picture->Selected = band->Selected = widening->Selected = false;
    for (TbrView* object : c.selected) object->Selected = true;
    // Called as if the menu were about to open, which is when it is rebuilt. Comparing the whole
    // list each time would show items left over from the case before.
    menu->OnPopup(menu);
    EXPECT_EQ(captions(), standard + c.own) << c.selected.size();
  }
  picture->Selected = false;
  menu->OnPopup(menu);
  // The standard items take places 0 to 6, so place 7 is the first of the object's own. Only the
  // widening object is still selected by then, and its width goes from 50 to 60.
  menu->Items()->Items(7)->Click();
  EXPECT_EQ(widening->Width, 60);
}

// A band offers the flags its type uses; the picture's keep-aspect item
// only while the picture is stretched.
TEST_F(DesignerFormattingTest, BandsAndPicturesOfferTheFlagsTheyUse) {
  Form();
  auto* band = static_cast<TbrBandView*>(Add(brtype::Band, 0, 100, 700));
  auto* picture = static_cast<TbrPictureView*>(Add(brtype::Picture, 0, 40, 100));
  // The flags offered depend on the band type, and so does the dividing line: the overlay band
  // brings a single item without one.
  struct Case { int type; QStringList own; } cases[] = {
      {btPageFooter, Captions({0, 55231, 55232})},
      {btGroupHeader, Captions({0, 55190, 55194, 55196, 55233, 55440})},
      {btOverlay, Captions({55440})},
  };
  TPopupMenu menu(nullptr);
  for (const Case& c : cases) {
    band->SetBandType(c.type);
    // AddPopupItems appends to what is there, so the menu has to be emptied before each band type
    // and before each state of the picture below.
    menu.Items()->Clear();
    band->AddPopupItems(menu);
    QStringList texts;
    for (int i = 0; i < menu.Items()->Count(); ++i) texts << menu.Items()->Items(i)->Caption();
    EXPECT_EQ(texts, c.own) << c.type;
  }
  for (const std::uint16_t flags : {std::uint16_t(pfStretched | pfKeepAspect), std::uint16_t(pfKeepAspect)}) {
    picture->Flags = flags;
    menu.Items()->Clear();
    picture->AddPopupItems(menu);
    // Place 3 counts the dividing line as place 0. With only pfKeepAspect set the item is disabled
    // and also unchecked, although the flag itself is still there.
    const TMenuItem* keepAspect = menu.Items()->Items(3);
    EXPECT_EQ(keepAspect->Enabled(), bool(flags & pfStretched)) << flags;
    EXPECT_EQ(keepAspect->Checked(), bool(flags & pfStretched)) << flags;
  }
}

// Clearing the contents empties text and script of every selected text
// object but one whose contents may not be edited.
TEST_F(DesignerFormattingTest, ClearingTheContentsKeepsAnObjectWhoseContentsMayNotBeEdited) {
  Form();
  TbrView* cleared = Add(brtype::Memo, 0, 0, 100);
  TbrView* kept = Add(brtype::Memo, 0, 40, 100);
  kept->Restrictions = rfDontEditContents;
  for (TbrView* memo : {cleared, kept}) {
    memo->Memo->SetText(QStringLiteral("[dwmc]"));
    memo->Script->SetText(QStringLiteral("begin end"));
  }
  TPopupMenu menu(nullptr);
  // The menu is built from the protected object, yet its command works on the whole selection: the
  // other object is emptied and this one is passed over. Both are selected because Add left them
  // so.
  kept->AddPopupItems(menu);
  menu.Items()->Find(LoadLocalizedString(55347))->Click();
  EXPECT_EQ(cleared->Memo->Count() + cleared->Script->Count(), 0);
  EXPECT_EQ(kept->Memo->Text().trimmed(), QStringLiteral("[dwmc]"));
  EXPECT_EQ(kept->Script->Text().trimmed(), QStringLiteral("begin end"));
}

// Keys: Ctrl+F and Ctrl+D frame, Ctrl+B toggles bold; a font size that is no
// whole number is refused with a message and changes nothing.
TEST_F(DesignerFormattingTest, KeysFormatAndAFontSizeThatIsNoWholeNumberIsRefused) {
  Form();
  auto* memo = static_cast<TbrMemoView*>(Add(brtype::Memo, 0, 0, 100));
  Form().RefreshInspector();
  const auto press = [this](Word key, TShiftState shift) {
    Word k = key;
    Form().OnKeyDown(&Form(), k, shift);
  };
  press('F', ssCtrl);
  EXPECT_EQ(memo->FrameTyp, frTop | frLeft | frBottom | frRight);
  press('D', ssCtrl);
  EXPECT_EQ(memo->FrameTyp, 0);
  press('B', ssCtrl);
  EXPECT_TRUE(memo->Font().Style().testFlag(fsBold));
  press('B', ssCtrl);
  EXPECT_FALSE(memo->Font().Style().testFlag(fsBold));

  const int size = memo->Font().Size();
  // The message counts add up over the cases: one after 12.5, two after abc, and still two after
  // 14, which is accepted. The refused entries leave the size the object had at the start.
  struct Case { const char* typed; int size; std::size_t messages; } cases[] = {
      {"12.5", size, 1}, {"abc", size, 2}, {"14", 14, 2}};
  for (const Case& c : cases) {
    Form().FontSizeBox()->SetText(QString::fromLatin1(c.typed));
    // Setting the text does not apply it here, so the selection handler is called as the box would
    // do when the user confirms.
    Form().FontSizeBox()->OnSelect(Form().FontSizeBox());
    EXPECT_EQ(memo->Font().Size(), c.size) << c.typed;
    EXPECT_EQ(sink_.Calls.size(), c.messages) << c.typed;
  }
}

}  // namespace

namespace {

// The items table reached as Items, walked by the report data set ItemsData.
class InsertFieldsTest : public ::testing::Test {
protected:
  // The query and the data set get their names before they join the same owner, under which the
  // report can find them as Items and ItemsData.
  InsertFieldsTest() : db_(2), report_(&owner_) {
    ResetRunState();
    db_.Query().SetName(QStringLiteral("Items"));
    owner_.InsertComponent(&db_.Query());
    adapter_.SetName(QStringLiteral("ItemsData"));
    adapter_.SetDataSet(&db_.Query());
    owner_.InsertComponent(&adapter_);
    page_ = report_.Pages().GetPage(report_.Pages().Add());
    RunState().CurrentReport = &report_;
    InstallDesignerWindows();
  }
  // Both components are members of this fixture or of its database and are not the owner's to
  // destroy. They are taken out before member destruction begins, in which the owner goes before
  // the database.
  ~InsertFieldsTest() override {
    DesignerWindows() = {};
    ExpressionBuilderHook() = nullptr;
    owner_.RemoveComponent(&adapter_);
    owner_.RemoveComponent(&db_.Query());
    ResetRunState();
  }

  TTestDialogSink sink_;
  ItemsDatabase db_;
  TComponent owner_;
  TbrDBDataSet adapter_;
  TbrReport report_;
  TbrPage* page_ = nullptr;
};

TEST_F(InsertFieldsTest, ChosenFieldsBecomeTextObjectsWithHeadersAndTheBandsThatPrintThem) {
  // The counts add up from two fields: two headers, two fields and two bands make 6, two fields
  // and one band make 3, and the bare fields 2. Without headers no page header band is made.
  struct Case { bool horizontal, headers, bands; int objects; } cases[] = {
      {true, true, true, 6},     // headers, fields, page header and master data bands
      {false, false, true, 3},   // fields in a column and their master data band
      {true, false, false, 2},
  };
  for (const Case& c : cases) {
    // The page is emptied and a new window made in each pass, so the count and the single undo
    // step belong to that pass alone.
    page_->Clear();
    TbrDesignerForm designer(1);
    sink_.OnModal = [&c](TCustomForm* form) {
      auto& fields = dynamic_cast<TbrInsertFieldsForm&>(*form);
      fields.FieldsL->SetSelected(fields.FieldsL->Items()->IndexOf(QStringLiteral("name")), true);
      fields.FieldsL->SetSelected(fields.FieldsL->Items()->IndexOf(QStringLiteral("qty")), true);
      (c.horizontal ? fields.HorzRB : fields.VertRB)->SetChecked(true);
      fields.HeaderCB->SetChecked(c.headers);
      fields.BandCB->SetChecked(c.bands);
      fields.OkBtn->Click();
    };
    DesignerWindows().InsertFields(designer);
    ASSERT_EQ(page_->Count(), c.objects) << c.horizontal << c.headers << c.bands;
    const TbrView *name = nullptr, *qty = nullptr;
    const TbrBandView* master = nullptr;
    for (int i = 0; i < page_->Count(); ++i) {
      // Text() ends with a break, which is part of the comparison. The headers hold other text, so
      // only the field objects match.
      const QString text = page_->Object(i)->Memo->Text();
      if (text == QStringLiteral("[Items.\"name\"]\r\n")) name = page_->Object(i);
      if (text == QStringLiteral("[Items.\"qty\"]\r\n")) qty = page_->Object(i);
      if (auto* band = dynamic_cast<const TbrBandView*>(page_->Object(i)); band && band->GetBandType() == btMasterData)
        master = band;
    }
    ASSERT_TRUE(name && qty);
    if (c.horizontal) EXPECT_GT(qty->Left, name->Left);
    else EXPECT_GT(qty->Top, name->Top);
    if (c.bands) {
      ASSERT_NE(master, nullptr);
      // The two names differ by design of the data: the field texts name the table, Items, while
      // the band names the report data set that walks it, ItemsData.
      EXPECT_EQ(master->FormatString, QStringLiteral("ItemsData"));
    }
    designer.Undo();
    EXPECT_EQ(page_->Count(), 0) << "one undo step";
  }
}

TEST_F(InsertFieldsTest, ADialogFormTakesNoFields) {
  TbrDesignerForm designer(1);
  // Makes the form the current page, and that alone has to stop the command before its dialog: the
  // sink sees no modal form and the page stays empty.
  designer.AddDialogForm();
  DesignerWindows().InsertFields(designer);
  EXPECT_EQ(sink_.ModalCount, 0);
  EXPECT_EQ(designer.CurPage()->Count(), 0);
}

}  // namespace
