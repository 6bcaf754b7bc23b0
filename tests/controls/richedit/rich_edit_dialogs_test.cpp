// The paragraph, tab and page setup dialogs driven through the dialog sink:
// values shown in inches and centimetres, typed values applied in twips,
// refused entries keeping the window open, and Cancel changing nothing.
#include "controls/richedit/custom_rich_edit.h"
#include "controls/richedit/paragraph_dialog.h"
#include "controls/richedit/rich_page_setup_dialog.h"
#include "controls/richedit/tab_dialog.h"

#include "controls/edit/combo_box.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/services/embedded_dialog.h"
#include "platform/ui/services/printer.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/replaced_printer.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// Runs the rich edit's dialogs without a user. The helpers store a handler in sink_.OnModal and
// then call edit_, so the script runs inside that call, reads the boxes, types and clicks.
// Afterwards the tests read edit_'s paragraph format or margins to see what was applied. Within a
// test edit_ keeps its format from one run to the next, and several checks build on that. A script
// that ends without an accepted OK makes the call return false.
class RichEditDialogs : public ::testing::Test {
protected:
  RichEditDialogs() { edit_.SetText(QStringLiteral("paragraph")); }

  // Runs the paragraph dialog with script driving its window.
  bool Paragraph(const std::function<void(TdcRichParagraphDialog*)>& script) {
    // The handler refers to script by reference, so it is good just until this function returns.
    // The cast is unchecked and relies on the paragraph dialog being the window that opens.
    sink_.OnModal = [&](TCustomForm* form) { script(static_cast<TdcRichParagraphDialog*>(form)); };
    return edit_.ExecuteParagraphDialog();
  }
  bool Tabs(const std::function<void(TdcRichTabDialog*)>& script) {
    sink_.OnModal = [&](TCustomForm* form) { script(static_cast<TdcRichTabDialog*>(form)); };
    return edit_.ExecuteTabDialog();
  }
  // Gives no result of its own: a refused position shows as an unchanged list, which the tests
  // read through Listed.
  static void Set(TdcRichTabDialog* dialog, const QString& position) {
    dialog->Edit1->SetText(position);
    dialog->SetButtonClick();
  }
  static QStringList Listed(TdcRichTabDialog* dialog) {
    QStringList items;
    for (int i = 0; i < dialog->ListBox1->Items()->Count(); ++i) items << dialog->ListBox1->Items()->Get(i);
    return items;
  }
  // Takes the offset second, while SetParagraphFormat takes it after the right indent. The mask
  // names the three values set here, and the zeros fill the other places.
  void SetParagraph(int startIndent, int offset, int rightIndent) {
    edit_.SetParagraphFormat(paOffset | paStartIndent | paRightIndent, QString(), 0, 0, 0, 0, {}, 0, startIndent,
                             rightIndent, offset, false);
  }

  // Declared before edit_, so it is destroyed after it.
  TTestDialogSink sink_;
  TdcCustomRichEdit edit_{nullptr};
};

TEST_F(RichEditDialogs, ParagraphValuesInBothUnitsBecomeTwips) {
  const struct {
    TdcMeasurementUnits units;
    const char* shownLeft;
    const char* shownFirst;
    const char* typedLeft;
    // The left box stands for the lines after the first, so this is startIndent plus offset. With
    // 720 and 720 it starts at 1440 twips, shown as 1'', and the first line lies 720 twips before
    // it, shown as -0.5''.
    int expectedLeftTwips;
    int expectedOffset, expectedRight;  // centimetres show in twentieths
  } cases[] = {
      {muInches, "1''", "-0.5''", "2", 2880, 720, 360},
      {muCentimeters, "2.55 cm", "-1.3 cm", "2.537", 1440, 737, 368},
      // Units typed are stripped; the number counts in the control's unit.
      {muInches, "1''", "-0.5''", "1.5 cm", 2160, 720, 360},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typedLeft);
    edit_.SetMeasurementUnits(c.units);
    // Must be set again in each round, because the OK of the round before has changed the format.
    SetParagraph(720, 720, 360);  // a hanging first line: left 1'', first line -0.5''
    QString left, first;
    EXPECT_TRUE(Paragraph([&](TdcRichParagraphDialog* dialog) {
      left = dialog->LeftEdit->Text();
      first = dialog->FirstLineEdit->Text();
      dialog->LeftEdit->SetText(QString::fromLatin1(c.typedLeft));
      dialog->OKClick();
    }));
    EXPECT_EQ(left, QString::fromLatin1(c.shownLeft));
    EXPECT_EQ(first, QString::fromLatin1(c.shownFirst));
    const TdcParagraphFormat format = edit_.GetParagraphFormat();
    EXPECT_EQ(format.startIndent + format.offset, c.expectedLeftTwips);
    // Nobody typed in these boxes, yet OK reads them back, so the rounded text becomes the value.
    // 1.3 cm gives 737 twips instead of 720; 360 twips are 0.635 cm, and 0.65 cm is 368.5, cut to
    // 368.
    EXPECT_EQ(format.offset, c.expectedOffset);
    EXPECT_EQ(format.rightIndent, c.expectedRight);
  }
}

TEST_F(RichEditDialogs, ParagraphRefusesADistanceBeyondTwentyTwoInchesAndCancelKeepsTheFormat) {
  SetParagraph(720, 0, 0);
  int rounds = 0;
  TWinControl* focused = nullptr;
  EXPECT_FALSE(Paragraph([&](TdcRichParagraphDialog* dialog) {
    ++rounds;
    // The unit is still inches here, so -23 lies just past the limit, which also holds for
    // negative distances.
    dialog->FirstLineEdit->SetText(QStringLiteral("-23"));
    dialog->OKClick();
    // Read while the window still exists. After the call the pointer is compared with null and not
    // followed.
    focused = dialog->ActiveControl();
  }));
  EXPECT_EQ(rounds, 1);
  EXPECT_NE(focused, nullptr);
  EXPECT_EQ(edit_.GetParagraphFormat().startIndent, 720);
}

TEST_F(RichEditDialogs, AnEmptyIndentOrSpacingBoxCountsAsZero) {
  // Both values start away from zero, so the zeros read at the end can come only from the emptied
  // boxes.
  edit_.SetParagraphFormat(paStartIndent | paSpaceBefore, QString(), 0, 0, 0, 240, {}, 0, 1440, 0, 0, false);
  EXPECT_TRUE(Paragraph([](TdcRichParagraphDialog* dialog) {
    dialog->LeftEdit->SetText(QString());
    dialog->BeforeParagraphEdit->SetText(QString());
    dialog->OKClick();
    EXPECT_EQ(dialog->ModalResult(), mrOk);
  }));
  const TdcParagraphFormat format = edit_.GetParagraphFormat();
  EXPECT_EQ(format.startIndent, 0);
  EXPECT_EQ(format.spaceBefore, 0);
}

TEST_F(RichEditDialogs, SpacingRulesAndTheAtBox) {
  // One and a half lines come back as Multiple 1.5.
  EXPECT_TRUE(Paragraph([](TdcRichParagraphDialog* dialog) {
    dialog->LineSpacingComboBox->SetItemIndex(lsOneAndHalf);
    // Run by hand after the index is set, as this handler brings the At box in line with the rule.
    // One and a half lines needs no number, so the box goes empty.
    dialog->LineSpacingComboBoxChange();
    EXPECT_EQ(dialog->WithinParagraphEdit->Text(), QString());
    dialog->OKClick();
  }));
  EXPECT_EQ(edit_.GetParagraphFormat().lineSpacingRule, lsMultiple);
  // A multiple counts in twentieths of a line: 1.5 times 20 is 30.
  EXPECT_EQ(edit_.GetParagraphFormat().lineSpacing, 30);
  const struct {
    TdcMeasurementUnits units;
    int entry;
    const char* at;
  } atTexts[] = {{muInches, lsExactly, "0.16''"}, {muCentimeters, lsAtLeast, "0.42 cm"}, {muInches, lsMultiple, "1"}};
  for (const auto& c : atTexts) {
    edit_.SetMeasurementUnits(c.units);
    // No OK is pressed, so nothing is applied and each round opens again with Multiple 1.5 from
    // the first run.
    Paragraph([&](TdcRichParagraphDialog* dialog) {
      EXPECT_EQ(dialog->LineSpacingComboBox->ItemIndex(), lsMultiple);
      EXPECT_EQ(dialog->WithinParagraphEdit->Text(), QStringLiteral("1.5"));
      dialog->LineSpacingComboBox->SetItemIndex(c.entry);
      dialog->LineSpacingComboBoxChange();
      EXPECT_EQ(dialog->WithinParagraphEdit->Text(), QString::fromLatin1(c.at));
    });
  }
  // Typing in the box while a fixed rule shows switches to Multiple.
  Paragraph([](TdcRichParagraphDialog* dialog) {
    dialog->LineSpacingComboBox->SetItemIndex(lsDouble);
    QChar key = u'2';
    dialog->WithinParagraphEditKeyPress(key);
    EXPECT_EQ(dialog->LineSpacingComboBox->ItemIndex(), lsMultiple);
  });
}

TEST_F(RichEditDialogs, TabListRules) {
  EXPECT_TRUE(Tabs([](TdcRichTabDialog* dialog) {
    Set(dialog, QStringLiteral("1"));
    Set(dialog, QStringLiteral("1.00"));  // formats to the same text
    // The repeated position adds no entry, and the box keeps the text as typed.
    EXPECT_EQ(dialog->Edit1->Text(), QStringLiteral("1.00"));
    Set(dialog, QStringLiteral("0.5"));
    Set(dialog, QStringLiteral("2 cm"));
    Set(dialog, QStringLiteral("-1"));
    Set(dialog, QStringLiteral("23"));
    Set(dialog, QStringLiteral("x"));
    // The list is ordered by position, not by entry: 0.5 came after 1. "2 cm" counts as 2 inches,
    // while -1, 23 and x added nothing.
    EXPECT_EQ(Listed(dialog), QStringList({"0.5''", "1''", "2''"}));
    dialog->ListBox1->SetSelected(1, true);
    dialog->Button2Click();
    EXPECT_EQ(Listed(dialog), QStringList({"0.5''", "2''"}));
    dialog->Edit1->SetText(QStringLiteral("3"));
    dialog->OKButtonClick();  // sets the typed position and closes
  }));
  // Positions times 1440: 0.5, 2 and 3 inches. The 3 was never put in with Set.
  EXPECT_EQ(edit_.GetParagraphFormat().tabs, QList<int>({720, 2880, 4320}));

  // A negative position with OK keeps the window open on the box.
  int rounds = 0;
  EXPECT_FALSE(Tabs([&](TdcRichTabDialog* dialog) {
    ++rounds;
    // The applied twips come back as inches, including the position that OK itself added.
    EXPECT_EQ(Listed(dialog), QStringList({"0.5''", "2''", "3''"}));
    dialog->Button4Click();
    dialog->Edit1->SetText(QStringLiteral("-1"));
    dialog->OKButtonClick();
    EXPECT_EQ(dialog->ModalResult(), mrNone);
  }));
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(edit_.GetParagraphFormat().tabs.size(), 3);  // Cancel kept them
}

TEST_F(RichEditDialogs, AtMostThirtyTwoTabsApply) {
  edit_.SetMeasurementUnits(muCentimeters);
  EXPECT_TRUE(Tabs([](TdcRichTabDialog* dialog) {
    // Reaches 17 cm, well inside 22 inches, so no entry is refused for its distance. The dialog's
    // list has no limit of 32; the cut comes when the tabs are applied.
    for (int i = 1; i <= 34; ++i) Set(dialog, QString::number(i * 0.5));
    EXPECT_EQ(dialog->ListBox1->Items()->Count(), 34);
    EXPECT_EQ(dialog->ListBox1->Items()->Get(0), QStringLiteral("0.5 cm"));
    dialog->OKButtonClick();
  }));
  const QList<int> tabs = edit_.GetParagraphFormat().tabs;
  ASSERT_EQ(tabs.size(), kMaxParagraphTabs);
  EXPECT_EQ(tabs.first(), 283);  // 0.5 cm, cut to whole twips
}

TEST_F(RichEditDialogs, PageSetupMarginsTravelInThousandthsOfTheUnit) {
  const TReplacedPrinter printer;
  QTemporaryDir dir;
  Printer()->SetFileName(dir.filePath(QStringLiteral("page.pdf")));
  edit_.SetMeasurementUnits(muCentimeters);
  // 2.5 cm is 2500 thousandths of a centimetre. One of these is 0.01 mm, so the same number counts
  // hundredths of a millimetre.
  edit_.PrintMargins() = TdcPrintMargins{2.5, 2.0, 1.5, 1.0};
  TdcPageSetupDialog dialog(nullptr, &edit_);
  double shownTop = 0;
  bool paperEnabled = true;
  sink_.OnModal = [&](TCustomForm* form) {
    auto* setup = static_cast<TCommonDialogForm*>(form);
    // Copied out of the spin box here, to be checked once the window is done.
    shownTop = Named<QDoubleSpinBox>(setup->Body(), "marginTop")->value();
    paperEnabled = Named<QWidget>(setup->Body(), "paperBox")->isEnabled();
    Named<QDoubleSpinBox>(setup->Body(), "marginLeft")->setValue(20.0);  // millimetres
    setup->Accept();
  };
  EXPECT_TRUE(dialog.Execute());
  EXPECT_DOUBLE_EQ(shownTop, 25.0);  // 2500 hundredths of a millimetre
  EXPECT_FALSE(paperEnabled);        // the text follows the window, not the paper
  // Top was only shown, so it must survive the way to millimetres and back unchanged.
  EXPECT_DOUBLE_EQ(edit_.PrintMargins().Top, 2.5);
  EXPECT_DOUBLE_EQ(edit_.PrintMargins().Left, 2.0);

  // Replaces the first handler. The 1.0 typed here must be dropped by Cancel, leaving the 2.5 from
  // before.
  sink_.OnModal = [](TCustomForm* form) {
    auto* setup = static_cast<TCommonDialogForm*>(form);
    Named<QDoubleSpinBox>(setup->Body(), "marginTop")->setValue(1.0);
    setup->Cancel();
  };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_DOUBLE_EQ(edit_.PrintMargins().Top, 2.5);
}

TEST_F(RichEditDialogs, DialogsRenderForALook) {
  // The option names a bit position, hence the shift. Adding it to the present options leaves the
  // others as they are.
  edit_.SetEditorOptions(edit_.EditorOptions() | (1u << reoShowJustifyButton));
  Paragraph([](TdcRichParagraphDialog* dialog) {
    dialog->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("velmora-rich-paragraph.png")));
    EXPECT_EQ(dialog->AlignmentCombo->Items()->Count(), 4);
  });
  Tabs([](TdcRichTabDialog* dialog) {
    Set(dialog, QStringLiteral("1"));
    dialog->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("velmora-rich-tabs.png")));
  });
}

}  // namespace
