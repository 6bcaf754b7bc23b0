/*
 * Plays a user against the designer's band dialogs: a handler in sink_.OnModal acts on the form
 * while it is shown, and the test then checks the modal result and the band's FormatString. The
 * fixture publishes its report and page in the global run state, so both must stay alive until
 * that state is reset. The handler has to be set before the call that opens a form, because that
 * call returns only once the dialog has ended. The band type dialog is the exception: it is not
 * shown modally, and its FormShow is called directly.
 */
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/core/dialog_sink.h"
#include "report/data/report_dataset.h"
#include "report/designer/band_forms.h"
#include "report/designer/band_source_forms.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/band_view.h"
#include "report/windows/combo_edit.h"

#include "tests/report/designer_dialog_support.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// A report reaching two band data sources, Items under the alias 货品.
class BandDialogTest : public ::testing::Test {
protected:
  // The run state is global to the process, so it is reset before this test's report is entered.
  // The page has to be added before CurrentPage is set, since Page() looks it up by index.
  BandDialogTest() : report_(&owner_) {
    ResetRunState();
    for (const char* name : {"Items", "Staff"}) {
      auto* source = new TbrDataset(&owner_);
      source->SetName(QString::fromLatin1(name));
    }
    // Staff is listed with an empty alias, so the dialogs have to fall back to its own name, while
    // Items appears as 货品.
    report_.Dictionary.BandSourceAliases = {{QStringLiteral("Items"), QStringLiteral("货品")},
                                            {QStringLiteral("Staff"), QString()}};
    report_.Pages().Add();
    RunState().CurrentReport = &report_;
    RunState().CurrentPage = Page();
  }
  // The destructor body runs before the members go, so the run state is reset while report_ and
  // its page still exist.
  ~BandDialogTest() override { ResetRunState(); }

  TbrPage* Page() { return report_.Pages().GetPage(0); }
  // The page takes ownership of the band. The returned pointer is only borrowed and must not be
  // deleted or used after the page drops the band.
  TbrBandView* AddBand(int type, const QString& name, const QString& text = QString()) {
    auto band = std::make_unique<TbrBandView>();
    band->SetBandType(type);
    band->Name = name;
    band->FormatString = text;
    return static_cast<TbrBandView*>(Page()->Add(std::move(band)));
  }

  TTestDialogSink sink_;
  // Declared before report_, whose constructor receives its address, and therefore destroyed after
  // it.
  TComponent owner_;
  TbrReport report_;
};

// The band's stored text, the list entry it must select and what the count box must then show.
struct ShownSourceCase {
  const char16_t* text;
  const char16_t* selected;
  const char16_t* count;
};

TEST_F(BandDialogTest, TheDataSourceDialogShowsTheBandsTextAsItsEntry) {
  // A positive number means the virtual data set with that many rows. Zero, an empty text and a
  // name that no data set has (Gone) all select [无].
  const ShownSourceCase cases[] = {
      {u"25", u"虚拟数据集", u"25"}, {u"0", u"[无]", u""},  {u"", u"[无]", u""},
      {u"[无]", u"[无]", u""},      {u"Items", u"货品", u""}, {u"Staff", u"Staff", u""},
      {u"Gone", u"[无]", u""},
  };
  TbrBandView* band = AddBand(btMasterData, QStringLiteral("MasterData1"));
  TbrBandEditorForm form(nullptr);
  for (const ShownSourceCase& c : cases) {
    for (TButton* button : {form.CancelBtn, form.OkBtn}) {
      band->FormatString = QString::fromUtf16(c.text);
      sink_.OnModal = [&](TCustomForm*) {
        EXPECT_EQ(form.LB1->Items()->Get(form.LB1->ItemIndex()), QString::fromUtf16(c.selected));
        EXPECT_EQ(form.E1->Text(), QString::fromUtf16(c.count));
        // Entry 1 is the virtual data set, the one choice for which a count can be typed.
        EXPECT_EQ(form.E1->Enabled(), form.LB1->ItemIndex() == 1);
        button->Click();
      };
      EXPECT_EQ(form.ShowEditor(band), button->ModalResult());
      // Gone and 0 are displayed as [无], yet OK must not write that entry back over them.
      EXPECT_EQ(band->FormatString, QString::fromUtf16(c.text)) << "Cancel, or OK touching nothing, changes nothing";
    }
  }
  EXPECT_EQ(form.LB1->Items()->Get(0), QStringLiteral("[无]"));
  EXPECT_EQ(form.LB1->Items()->Get(1), QStringLiteral("虚拟数据集"));
}

TEST_F(BandDialogTest, OkStoresTheRealNameTheCountOrTheNoneText) {
  TbrBandView* band = AddBand(btDetailData, QStringLiteral("DetailData1"), QStringLiteral("Staff"));
  TbrBandEditorForm form(nullptr);
  auto choose = [&](const QString& entry, const QString& count) {
    // The entry and the count are captured by value, the form by reference.
    sink_.OnModal = [&, entry, count](TCustomForm*) {
      // The click handler is called by hand after the index is set, and the count is typed after
      // that, in the order a user would work.
      form.LB1->SetItemIndex(form.LB1->Items()->IndexOf(entry));
      form.LB1Click();
      form.E1->SetText(count);
      SaveWindowPicture(form, QStringLiteral("band_source"));
      form.OkBtn->Click();
    };
    EXPECT_EQ(form.ShowEditor(band), mrOk);
    return band->FormatString;
  };
  // One band and one form serve the three calls, so each opens on the text the previous one
  // stored: Staff, then Items, then 12.
  EXPECT_EQ(choose(QStringLiteral("货品"), QString()), QStringLiteral("Items"));
  EXPECT_EQ(choose(QStringLiteral("虚拟数据集"), QStringLiteral("12")), QStringLiteral("12"));
  EXPECT_EQ(choose(QStringLiteral("[无]"), QString()), QStringLiteral("[无]"));
}

TEST_F(BandDialogTest, TheCrossDialogGivesEachBandItsValueAndWritesTheList) {
  TbrBandView* cross = AddBand(btCrossData, QStringLiteral("CrossData1"), QStringLiteral("Items"));
  AddBand(btPageHeader, QStringLiteral("PageHeader1"));
  AddBand(btMasterData, QStringLiteral("MasterData1"));
  AddBand(btGroupHeader, QStringLiteral("GroupHeader1"));
  TbrVBandEditorForm form(nullptr);
  // The older single value applies to every band.
  sink_.OnModal = [&](TCustomForm*) {
    // The page header is left out, so two of the three added bands are listed: MasterData1 and
    // GroupHeader1. A failed ASSERT here leaves only the lambda, not the test.
    ASSERT_EQ(form.LB1->Items()->Count(), 2);
    EXPECT_EQ(form.LB1->Items()->Get(0), QStringLiteral("MasterData1: 主项数据"));
    EXPECT_EQ(form.CB1->Items()->Get(form.CB1->ItemIndex()), QStringLiteral("货品"));
    form.LB1->SetItemIndex(1);
    form.LB1Click();
    EXPECT_EQ(form.CB1->Items()->Get(form.CB1->ItemIndex()), QStringLiteral("货品"));
    // MasterData1 has been left at the inherited Items; only the second row gets a value of its
    // own, the count 7.
    form.CB1->SetItemIndex(1);
    form.E1->SetText(QStringLiteral("7"));
    SaveWindowPicture(form, QStringLiteral("cross_band_source"));
    form.OkBtn->Click();
  };
  EXPECT_EQ(form.ShowEditor(cross), mrOk);
  // The single value has become a list of name=value pairs in page order, each closed by a
  // semicolon.
  EXPECT_EQ(cross->FormatString, QStringLiteral("MasterData1=Items;GroupHeader1=7;"));
  // Band names are looked up without regard to case, and a band missing from the list yields "0".
  EXPECT_EQ(TbrVBandEditorForm::BandValue(cross->FormatString, QStringLiteral("groupheader1")), QStringLiteral("7"));
  EXPECT_EQ(TbrVBandEditorForm::BandValue(cross->FormatString, QStringLiteral("Other")), QStringLiteral("0"));
}

// The older single value, a list and a data set gone from the dictionary
// stay as they were after an OK that chose nothing.
TEST_F(BandDialogTest, TheCrossDialogsOkTouchingNothingKeepsTheText) {
  TbrBandView* cross = AddBand(btCrossData, QStringLiteral("CrossData1"));
  AddBand(btMasterData, QStringLiteral("MasterData1"));
  AddBand(btGroupHeader, QStringLiteral("GroupHeader1"));
  TbrVBandEditorForm form(nullptr);
  // One form is opened for four different texts, so a choice left over from an earlier opening
  // would show up as a changed text.
  sink_.OnModal = [&](TCustomForm*) { form.OkBtn->Click(); };
  for (const char16_t* text : {u"Items", u"MasterData1=Items;", u"Gone", u"MasterData1=12;GroupHeader1=0;"}) {
    cross->FormatString = QString::fromUtf16(text);
    EXPECT_EQ(form.ShowEditor(cross), mrOk);
    EXPECT_EQ(cross->FormatString, QString::fromUtf16(text));
  }
}

TEST_F(BandDialogTest, TheCrossDialogOnAPageWithoutDataBandsShowsNothing) {
  TbrBandView* cross = AddBand(btCrossData, QStringLiteral("CrossData1"), QStringLiteral("Items"));
  AddBand(btPageHeader, QStringLiteral("PageHeader1"));
  AddBand(btCrossHeader, QStringLiteral("CrossHeader1"));
  TbrVBandEditorForm form(nullptr);
  // With only header bands beside the cross band there is nothing to assign, so the dialog reports
  // mrCancel without being shown, which is why no handler is set.
  EXPECT_EQ(form.ShowEditor(cross), mrCancel);
  EXPECT_EQ(sink_.ModalCount, 0);
  EXPECT_EQ(cross->FormatString, QStringLiteral("Items"));
}

TEST_F(BandDialogTest, NewBandTypesFollowThePageAndTheSubReport) {
  AddBand(btPageHeader, QStringLiteral("PageHeader1"));
  AddBand(btMasterData, QStringLiteral("MasterData1"));
  TbrBandTypesForm form(nullptr);
  // Page and InSubReportPage are inputs of FormShow, which works out the enabled buttons and the
  // first choice. After changing either, it has to run again.
  form.Page = Page();
  form.FormShow(&form);
  // A page header is already on the page and cannot be added twice, whereas master data may
  // repeat.
  EXPECT_FALSE(form.Buttons[btPageHeader]->Enabled());
  EXPECT_TRUE(form.Buttons[btMasterData]->Enabled());
  EXPECT_TRUE(form.Buttons[btGroupHeader]->Enabled());
  EXPECT_TRUE(form.Buttons[btPageFooter]->Enabled());
  EXPECT_EQ(form.ChosenBandType, btReportTitle);
  SaveWindowPicture(form, QStringLiteral("band_types"));

  form.InSubReportPage = true;
  form.FormShow(&form);
  for (int type : {0, 1, 2, 3, 14, 15, 16, 17}) EXPECT_FALSE(form.Buttons[type]->Enabled()) << type;
  // The earlier choice, the report title, is disabled in a sub-report page, so the choice moves on
  // to the master header.
  EXPECT_EQ(form.ChosenBandType, btMasterHeader);
  EXPECT_TRUE(form.Buttons[btMasterHeader]->Checked());
  form.Buttons[btChild]->Click();
  EXPECT_EQ(form.ChosenBandType, btChild);
}

TEST_F(BandDialogTest, TheGroupConditionChangesOnlyOnOk) {
  TbrBandView* group = AddBand(btGroupHeader, QStringLiteral("GroupHeader1"), QStringLiteral("[Items.\"kind\"]"));
  TbrGroupEditorForm form(nullptr);
  sink_.OnModal = [&](TCustomForm*) {
    form.Edit1->SetText(QStringLiteral("[Staff.\"dept\"]"));
    form.CancelBtn->Click();
  };
  EXPECT_EQ(form.EditGroupCondition(group), mrCancel);
  EXPECT_EQ(group->FormatString, QStringLiteral("[Items.\"kind\"]"));
  // The first lambda runs with a recording designer in place, the second plays the user in the
  // dialog.
  WithDesigner(
      report_, sink_,
      [&](RecordingDesigner& designer) {
        EXPECT_EQ(form.EditGroupCondition(group), mrOk);
        EXPECT_EQ(designer.Changes, 1);
      },
      [&](TCustomForm*) {
        // Nothing is typed this time: the [Total] checked at the end comes from the edit's own
        // button.
        form.Edit1->ButtonClick();
        SaveWindowPicture(form, QStringLiteral("group_condition"));
        form.OkBtn->Click();
      });
  EXPECT_EQ(group->FormatString, QStringLiteral("[Total]"));
}

}  // namespace
