// The locate dialog over a real SQLite file: First and Next move the data
// set and report misses with the family's messages, a match closes the form
// when asked to, and the next Execute shows the last search again.
#include "controls/lookup/locate_dialog.h"
#include "lookup_fixture.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/dialog_sink.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

namespace {

// The sink stands in for the modal loop: Execute hands the form to OnModal, whose body plays the
// user, so the handler has to be set before Execute is called. The sink also keeps the reported
// messages in Calls, across several Execute calls within one test.
class LocateDialog : public SupplierDatabase {
protected:
  LocateDialog() { dialog_.SetDataSource(&Suppliers()); }

  // Picks the field's entry and types the value into the open form.
  static void Fill(TdcLocateDlg* form, const QString& label, const QString& value) {
    form->FieldNameComboBox->SetItemIndex(form->FieldNameComboBox->Items()->IndexOf(label));
    form->SearchValue->SetText(value);
  }

  TdcLocateDialog dialog_;
  TTestDialogSink sink_;
};

TEST_F(LocateDialog, FirstThenNextWalkTheMatchesAndReportTheEnd) {
  dialog_.SetOptions({});  // stay open after a match
  sink_.OnModal = [this](TCustomForm* shown) {
    // The cast is unchecked and relies on the locate form being the one shown.
    auto* form = static_cast<TdcLocateDlg*>(shown);
    Fill(form, QStringLiteral("gysmc"), QStringLiteral("paper"));
    form->PartialMatchAnyBtn->SetChecked(true);
    form->FirstButton->Click();
    EXPECT_EQ(Current(), QStringLiteral("G02"));
    form->NextButton->Click();
    EXPECT_EQ(Current(), QStringLiteral("G04"));
    EXPECT_TRUE(sink_.Calls.empty());
    // G02 and G04 are the matches for paper. The third search finds nothing beyond G04, leaves the
    // record there and reports once.
    form->NextButton->Click();
    EXPECT_EQ(Current(), QStringLiteral("G04"));
    ASSERT_EQ(sink_.Calls.size(), 1u);
    EXPECT_EQ(sink_.Calls[0].Text, QStringLiteral("No more matches found"));
    EXPECT_EQ(form->CancelBtn->Caption(), QStringLiteral("Close"));
  };
  // False because no match closed the form, yet the dialog still takes over the field, value and
  // match type from it.
  EXPECT_FALSE(dialog_.Execute());
  EXPECT_EQ(dialog_.SearchField(), QStringLiteral("gysmc"));
  EXPECT_EQ(dialog_.LastSearchValue(), QStringLiteral("paper"));
  EXPECT_EQ(dialog_.MatchType(), mtPartialMatchAny);
}

TEST_F(LocateDialog, MatchClosesWithOkAndTheNextExecuteShowsTheLastSearch) {
  sink_.OnModal = [this](TCustomForm* shown) {
    auto* form = static_cast<TdcLocateDlg*>(shown);
    Fill(form, QStringLiteral("gysmc"), QStringLiteral("Gamma"));
    form->CaseSensitiveCheckBox->SetChecked(true);
    form->FirstButton->Click();
  };
  EXPECT_TRUE(dialog_.Execute());
  EXPECT_EQ(Current(), QStringLiteral("G03"));
  EXPECT_TRUE(dialog_.CaseSensitive());

  sink_.OnModal = [this](TCustomForm* shown) {
    auto* form = static_cast<TdcLocateDlg*>(shown);
    EXPECT_EQ(form->FieldNameComboBox->GetText(), QStringLiteral("gysmc"));
    EXPECT_EQ(form->SearchValue->GetText(), QStringLiteral("Gamma"));
    EXPECT_TRUE(form->CaseSensitiveCheckBox->Checked());
    // The first run did not touch the match type, so matching at the start is the default, carried
    // over to this run with the rest of the search.
    EXPECT_TRUE(form->PartialMatchStartBtn->Checked());
    form->SearchValue->SetText(QStringLiteral("gamma"));
    form->FirstButton->Click();  // case-sensitive: no match, the form stays
    EXPECT_EQ(form->ModalResult(), 0);
  };
  EXPECT_FALSE(dialog_.Execute());
  // The sink covers both runs, so a count of 1 also shows that the first, successful search
  // reported nothing.
  ASSERT_EQ(sink_.Calls.size(), 1u);
  EXPECT_EQ(sink_.Calls[0].Text, QStringLiteral("No matches found"));
  EXPECT_EQ(Current(), QStringLiteral("G03"));
}

TEST_F(LocateDialog, InactiveDataSetIsRefused) {
  Query().Close();
  EXPECT_FALSE(dialog_.Execute());
  ASSERT_EQ(sink_.Calls.size(), 1u);
  EXPECT_EQ(sink_.Calls[0].Text, QStringLiteral("DataSource does not reference an active DataSet"));
  // The refusal comes before any form is shown.
  EXPECT_EQ(sink_.ModalCount, 0);
}

TEST_F(LocateDialog, RendersItsControlsAtTheirPlaces) {
  sink_.OnModal = [](TCustomForm* shown) {
    auto* form = static_cast<TdcLocateDlg*>(shown);
    const QImage image = form->Handle()->grab().toImage();
    image.save(QDir::temp().filePath(QStringLiteral("velmora-locate-dialog.png")));
    EXPECT_EQ(form->ClientWidth(), 212);
    EXPECT_EQ(form->ClientHeight(), 238);
    // The value edit's white field stands out from the dialog's face.
    const QWidget* edit = form->SearchValue->Handle();
    // The point lies 4 pixels from the field's right end, away from where text would start, and is
    // mapped to the form's coordinates because the picture shows the whole form.
    const QPoint inEdit = edit->mapTo(form->Handle(), QPoint(edit->width() - 4, edit->height() / 2));
    EXPECT_NE(image.pixel(inEdit), image.pixel(QPoint(2, 2)));
    // The button's right edge comes to 204, which leaves 8 pixels to the client width of 212.
    EXPECT_EQ(form->CancelBtn->Left() + form->CancelBtn->Width(), 4 + 201 - 1);
  };
  dialog_.Execute();
}

}  // namespace
