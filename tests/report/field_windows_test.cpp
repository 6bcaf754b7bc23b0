/*
 * Opens the designer's field list, insert-fields and about windows against a test report and
 * checks their contents and results. The fixture makes a query reachable under the name Items and
 * publishes the report through RunState, where the windows look for it. State kept between
 * windows, such as the last data set and the rolled-up form, is checked by closing one window and
 * opening another. Modal dialogs are driven from the sink's OnModal callback, which acts as the
 * user.
 */
#include "platform/data/ado_query.h"
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/core/dialog_sink.h"
#include "report/designer/field_windows.h"
#include "report/designer/small_forms.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"
#include "report/windows/placement.h"

#include "tests/report/designer_dialog_support.h"
#include "tests/report/report_test_support.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// A report reaching the items table as Items, with its field name shown as 名称.
class FieldWindowTest : public ::testing::Test {
protected:
  FieldWindowTest() : db_(2), report_(&owner_) {
    ResetRunState();
    db_.Query().SetName(QStringLiteral("Items"));
    owner_.InsertComponent(&db_.Query());
    report_.Dictionary.Aliases = {{QStringLiteral("Items"), QString()},
                                  {QStringLiteral("Items.name"), QStringLiteral("名称")}};
    RunState().CurrentReport = &report_;
    // This value is static and outlasts each window, so it is cleared to keep one test's choice
    // out of the next.
    TbrInsFieldsForm::LastInsDataSet().clear();
  }
  ~FieldWindowTest() override {
    // Members are destroyed in reverse order, so owner_ goes before db_. The query belongs to db_
    // and must be taken out of owner_ first.
    owner_.RemoveComponent(&db_.Query());
    ResetRunState();
  }

  ConfigDirScope config_;
  TTestDialogSink sink_;
  ItemsDatabase db_;
  TComponent owner_;
  TbrReport report_;
};

TEST_F(FieldWindowTest, TheFieldListGivesTheDraggedFieldAndRemembersTheDataSet) {
  {
    TbrInsFieldsForm window(nullptr);
    window.Show();
    ASSERT_EQ(window.DatasetsLB->Items()->Count(), 1);
    EXPECT_EQ(window.FieldsLB->Items()->Count(), 4);
    window.FieldsLB->SetItemIndex(window.FieldsLB->Items()->IndexOf(QStringLiteral("名称")));
    // The dragged text joins the data set name and the field's alias in quotes, not the column
    // name behind it.
    EXPECT_EQ(window.DraggedField(), QStringLiteral("Items.\"名称\""));
    SaveWindowPicture(window, QStringLiteral("field_list"));
    window.Hide();
  }
  // Checked after the window is gone, because the choice has to survive it.
  EXPECT_EQ(TbrInsFieldsForm::LastInsDataSet(), QStringLiteral("Items"));

  // A report without data sets shows empty lists and keeps the last field.
  TbrReport empty;
  RunState().CurrentReport = &empty;
  TbrInsFieldsForm window(nullptr);
  window.Show();
  EXPECT_EQ(window.DatasetsLB->Items()->Count(), 0);
  EXPECT_EQ(window.FieldsLB->Items()->Count(), 0);
  EXPECT_EQ(window.DraggedField(), QString());
  window.Hide();
}

TEST_F(FieldWindowTest, AWindowSavedRolledUpOpensRolledUpAndUnrollsTo300) {
  {
    TbrInsFieldsForm window(nullptr);
    window.Show();
    window.ToggleRoll();
    EXPECT_TRUE(window.RolledUp());
    window.Hide();
  }
  TbrInsFieldsForm window(nullptr);
  int rolls = 0;
  // Attached after construction, so opening in the saved rolled-up state is not counted and the
  // single roll comes from the unroll call.
  window.OnRollChanged = [&] { ++rolls; };
  EXPECT_TRUE(window.RolledUp());
  EXPECT_FALSE(window.DatasetsLB->Visible());
  window.UnrollFieldWindow();
  EXPECT_EQ(window.Height(), 300);
  EXPECT_TRUE(window.DatasetsLB->Visible());
  EXPECT_EQ(rolls, 1);
}

TEST_F(FieldWindowTest, TheInsertFieldsDialogChoosesTheDataSetBehindTheEntry) {
  TbrInsertFieldsForm form(nullptr);
  // Runs while ShowModal is active. An ASSERT that fails here leaves only the callback, so the
  // button below would not be clicked.
  sink_.OnModal = [&](TCustomForm*) {
    ASSERT_EQ(form.DatasetCB->Items()->Count(), 1);
    EXPECT_EQ(form.ChosenDataSet, &db_.Query());
    EXPECT_EQ(form.FieldsL->Items()->Count(), 4);
    EXPECT_TRUE(form.HorzRB->Checked());
    EXPECT_TRUE(form.HeaderCB->Checked());
    EXPECT_TRUE(form.BandCB->Checked());
    SaveWindowPicture(form, QStringLiteral("insert_fields"));
    form.DatasetCB->Items()->Add(QStringLiteral("Missing"));
    form.DatasetCB->SetItemIndex(form.DatasetCB->Items()->IndexOf(QStringLiteral("Missing")));
    // The change handler is called directly after the index is set from code. Missing names no
    // data set, so the choice becomes null instead of keeping the previous query, and OK still
    // closes the form.
    form.DatasetCBChange();
    EXPECT_EQ(form.ChosenDataSet, nullptr);
    form.OkBtn->Click();
  };
  EXPECT_EQ(form.ShowModal(), mrOk);
}

// The about box needs no report, so this test has its own sink instead of the fixture.
TEST(AboutBoxTest, ShowsTheCaptionAndVersion) {
  TTestDialogSink sink;
  TbrAboutForm form(nullptr);
  EXPECT_EQ(form.Caption(), QStringLiteral("关于ZoraZerore"));
  EXPECT_EQ(form.VersionLabel->Caption(), QStringLiteral("Version 2.46"));
  SaveWindowPicture(form, QStringLiteral("about"));
}

}  // namespace
