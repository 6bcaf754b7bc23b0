/*
 * Covers the meeting point of the engine and a registered designer window: opening the designer on
 * a template or a prepared page, the result handed back and the state left behind. The fixture
 * builds a report of one band with one memo, and RegisterDesigner puts a factory into the global
 * DesignerClass slot while the dialog sink answers for the user. The checks passed to
 * RegisterDesigner therefore run inside the modal call, before OpenDesigner or EditPreparedPage
 * returns.
 */
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/message_dialogs.h"
#include "report/designer/designer_contract.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/memo_view.h"
#include "report/windows/barcode_form.h"
#include "report/windows/combo_edit.h"
#include "report/windows/speed_button.h"
#include "report_test_support.h"
#include "test_designer.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

class DesignerContractTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetRunState();
    report_.ShowProgress = false;  // the windows these tests answer are the designer's and the dialog page's
    build_.AddBand(btReportTitle, QStringLiteral("Title1"), 0, 40);
    build_.AddMemo(QStringLiteral("入库单"), 20, 0, 300, 20);
  }
  // DesignerClass is global, so a factory left in it would still be registered when the test that
  // needs no designer runs.
  void TearDown() override { DesignerClass() = {}; }

  // Registers the test designer; each window it makes goes to shown.
  void RegisterDesigner(std::function<void(TestDesigner&)> shown) {
    DesignerClass() = [](std::uint8_t mode) { return new TestDesigner(mode); };
    // The handler holds its own copy of shown because it runs after this function has returned.
    // The reference cast throws if a form other than the test designer is shown modally.
    sink_.OnModal = [shown](TCustomForm* form) {
      auto& designer = dynamic_cast<TestDesigner&>(*form);
      EXPECT_EQ(CurrentDesigner(), &designer);
      shown(designer);
    };
  }

  TTestDialogSink sink_;
  TComponent owner_;
  TbrReport report_{&owner_};
  ReportBuilder build_{report_};
};

TEST_F(DesignerContractTest, WithoutADesignerTheDesignCallsDoNothing) {
  TbrReport empty;
  EXPECT_EQ(OpenDesigner(empty), mrCancel);
  EXPECT_EQ(empty.Pages().Count(), 1) << "a report without pages gets one";
  ASSERT_TRUE(report_.PrepareReport());
  EditPreparedPage(report_, 0);
  EXPECT_EQ(sink_.ModalCount, 0);
  EXPECT_EQ(TextsOfPage(report_, 0), QStringList{QStringLiteral("入库单")});
}

TEST_F(DesignerContractTest, OpenDesignerShowsTheRegisteredWindowOnTheTemplate) {
  int mode = -1;
  RegisterDesigner([&](TestDesigner& designer) {
    mode = designer.TemplateMode();
    EXPECT_EQ(RunState().CurrentReport, &report_);
    // An object editor reaches the designer's expression builder.
    TbrBarCodeForm editor(nullptr);
    // The click runs while the designer is current, so the text in M1 comes from that designer's
    // answer.
    editor.ExprBtn->Click();
    EXPECT_EQ(editor.M1->Text(), QStringLiteral("[Goods.\"barcode\"]"));
    designer.SetModalResult(mrOk);
  });
  EXPECT_EQ(OpenDesigner(report_), mrOk);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(CurrentDesigner(), nullptr);
}

// The designer edits a copy of the prepared page as the template's only
// page; Yes to the save question writes it back, and the template returns.
TEST_F(DesignerContractTest, EditPreparedPageWritesTheEditedPageBackOnYes) {
  ASSERT_TRUE(report_.PrepareReport());
  const int templatePages = report_.Pages().Count();
  // No has to come before Yes: its pass expects the original text on the prepared page, and the
  // Yes pass replaces that text for good.
  for (const int answer : {IDNO, IDYES}) {
    int mode = -1;
    RegisterDesigner([&](TestDesigner& designer) {
      mode = designer.TemplateMode();
      ASSERT_EQ(report_.Pages().Count(), 1);
      TbrPage& page = *report_.Pages().GetPage(0);
      ASSERT_EQ(page.Count(), 1);
      page.Object(0)->Memo->SetText(QStringLiteral("出库单"));
      designer.Modified = true;
      designer.SetModalResult(mrOk);
    });
    sink_.Answers = {answer};
    EditPreparedPage(report_, 0);
    EXPECT_EQ(mode, 0);
    ASSERT_FALSE(sink_.Calls.empty());
    EXPECT_EQ(sink_.Calls.back().Text, QStringLiteral("保存变动?"));
    EXPECT_EQ(TextsOfPage(report_, 0), QStringList{answer == IDYES ? QStringLiteral("出库单") : QStringLiteral("入库单")});
    EXPECT_EQ(report_.Pages().Count(), templatePages);
    EXPECT_NE(report_.FindObject(QStringLiteral("Title1")), nullptr) << "the template is back";
  }
}

}  // namespace
