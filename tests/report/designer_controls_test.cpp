/*
 * Exercises the designer's smaller parts without opening the designer itself: the colour selector,
 * the font combo with its recent fonts, the conversion between property values and row texts, the
 * expression builder and the property inspector. Clicks and choices are made by calling the
 * controls' own methods, and a dialog sink answers the modal forms they open. The font tests also
 * read the settings store, which their fixture moves to a temporary folder. The inspector tests
 * record each committed row text, so they can check the number and order of commits as well as the
 * values.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/services/color_dialog.h"
#include "report/designer/choosers.h"
#include "report/designer/color_selector.h"
#include "report/designer/expression_builder.h"
#include "report/designer/inspector.h"
#include "report/designer/inspector_values.h"
#include "report/designer/toolbar_combos.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"
#include "report/objects/report_object.h"
#include "report/windows/speed_button.h"
#include "tests/support/scoped_process_state.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ColorSelectorTest, PicksPaletteTransparentAndDialogColours) {
  TForm form(nullptr);
  TColorSelector selector(&form);
  int reports = 0;
  // Counting the calls separately from reading the colour shows that a cancelled dialog neither
  // changes the colour nor reports one.
  selector.OnColorSelected = [&reports](TColorSelector*) { ++reports; };
  selector.Button(10)->Click();
  EXPECT_EQ(selector.SelectedColor(), 0xFF) << "clRed";
  selector.Button(16)->Click();
  EXPECT_EQ(selector.SelectedColor(), 0x1FFFFFFF);
  EXPECT_EQ(reports, 2);

  TTestDialogSink sink;
  sink.OnModal = [](TCustomForm* dialog) { static_cast<TColorDialogForm*>(dialog)->Cancel(); };
  selector.Button(17)->Click();
  EXPECT_EQ(selector.SelectedColor(), 0x1FFFFFFF) << "a cancelled dialog changes nothing";
  EXPECT_EQ(reports, 2);
  sink.OnModal = [](TCustomForm* dialog) {
    static_cast<TColorDialogForm*>(dialog)->ColorWidget()->setCurrentColor(QColor(0x12, 0x34, 0x56));
    static_cast<TColorDialogForm*>(dialog)->Accept();
  };
  selector.Button(17)->Click();
  // Colours are integers with red in the lowest byte: 0x12 red, 0x34 green and 0x56 blue give
  // 0x563412. For the same reason pure red is 0xFF.
  EXPECT_EQ(selector.SelectedColor(), 0x563412);
  EXPECT_EQ(reports, 3);

  // Setting the colour from code has to pick the matching button too. 0xFF has a palette button,
  // so that one goes down and the other button's glyph is empty; 0x563412 has none and needs the
  // glyph.
  selector.SetSelectorColor(0xFF);
  EXPECT_TRUE(selector.Button(10)->Down());
  EXPECT_TRUE(selector.Button(17)->Glyph()->Empty());
  selector.SetSelectorColor(0x563412);
  EXPECT_FALSE(selector.Button(17)->Glyph()->Empty()) << "an unlisted colour shows on the other button";
}

class FontComboTest : public ::testing::Test {
protected:
  // Reads the stored slot straight from the registry, so the tests check what was saved and not
  // just what the combo lists.
  QString Slot(int n) {
    TRegistry registry;
    registry.OpenKey(combo_.MRURegKey(), true);
    return registry.ReadString(QStringLiteral("Font%1").arg(n));
  }
  // Chooses the installed font of that rank in the list after the recent ones.
  void ChooseInstalled(int rank) { combo_.ChooseFont(combo_.MRUCount() + 1 + rank); }

  QTemporaryDir dir_;
  // Members are built in the order of declaration: the folder exists before the variable names it,
  // and the variable is set before the combo is made. Moving this line below combo_ would let the
  // combo start with the process's usual settings.
  const TScopedEnvironmentVariable configFolder_{"VELMORA_CONFIG_DIR", QFile::encodeName(dir_.path())};
  TForm form_{nullptr};
  TbrFontComboBox combo_{&form_};
};

TEST_F(FontComboTest, RecentFontsHeadTheListAndTheOldestDropsOut) {
  combo_.PopulateFonts();
  ASSERT_GE(combo_.Items()->Count(), 7);
  // MRUCount is the index of the last recent font, not a count: -1 with none, 0 with one, 4 with
  // five. Adding 1 gives the item where the installed fonts begin.
  EXPECT_EQ(combo_.MRUCount(), -1);
  combo_.ChooseFont(0);
  EXPECT_EQ(combo_.MRUCount(), -1) << "item 0 records nothing";
  QStringList chosen;
  for (int rank = 0; rank < 6; ++rank) {
    // The name is read before the choice, because recording a font lengthens the recent section
    // and shifts the installed ones down. Prepending keeps the latest choice at chosen[0], the
    // order in which the combo lists them.
    chosen.prepend(combo_.Items()->Get(combo_.MRUCount() + 1 + rank));
    ChooseInstalled(rank);
  }
  EXPECT_EQ(combo_.MRUCount(), 4);
  EXPECT_EQ(combo_.Items()->Get(0), chosen[0]);
  EXPECT_EQ(Slot(4), chosen[4]) << "the sixth font pushed out the first";
  // Item 3 is chosen[3]. It goes to slot 0 and the former head moves to slot 1, while the last
  // index stays 4 because no new name was added.
  combo_.ChooseFont(3);
  EXPECT_EQ(combo_.MRUCount(), 4) << "a recent font again moves up without growing the section";
  EXPECT_EQ(Slot(0), chosen[3]);
  EXPECT_EQ(Slot(1), chosen[0]);

  {
    // Puts a face that is not installed into the middle of the five stored names. The second combo
    // must skip it while filling its list, which leaves four recent fonts and so a last index of
    // 3.
    TRegistry registry;
    registry.OpenKey(combo_.MRURegKey(), true);
    registry.WriteString(QStringLiteral("Font2"), QStringLiteral("No Such Face"));
  }
  TbrFontComboBox reopened(&form_);
  reopened.PopulateFonts();
  EXPECT_EQ(reopened.MRUCount(), 3);
  EXPECT_EQ(reopened.Items()->Get(0), chosen[3]);
  EXPECT_EQ(Slot(2), QString()) << "a font no longer installed is cleared";
}

TEST_F(FontComboTest, WithoutRecentFontsTheStoreIsUntouched) {
  // Switched off before the list is filled, so neither filling it nor choosing a font may create
  // the registry key.
  combo_.SetShowMRU(false);
  combo_.PopulateFonts();
  ChooseInstalled(2);
  TRegistry registry;
  EXPECT_FALSE(registry.KeyExists(combo_.MRURegKey()));
}


TEST_F(FontComboTest, TheOpenListMarksScalableFacesAndPreviewsTheFaceBesideTheBox) {
  combo_.PopulateFonts();
  ChooseInstalled(1);  // one recent font heads the list
  ASSERT_EQ(combo_.MRUCount(), 0);
  // The combo needs a parent, bounds and a shown form before its list opens, since the preview's
  // place is worked out from its screen position.
  form_.SetBounds(50, 50, 400, 300);
  combo_.SetParent(&form_);
  combo_.SetBounds(10, 10, 150, 22);
  form_.Show();
  combo_.SetDroppedDown(true);
  auto* list = static_cast<QComboBox*>(combo_.Handle())->view();
  // The picture is taken while the list is open; the pixels are checked further down, after it has
  // closed.
  const QImage shown = list->grab().toImage();
  // Finds the preview as a visible top-level window of the tooltip type. It searches afresh on
  // each call, so a hidden preview gives null.
  const auto preview = [] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && window->windowType() == Qt::ToolTip) return window;
    return static_cast<QWidget*>(nullptr);
  };
  ASSERT_NE(preview(), nullptr) << "the open list has its preview";
  // The combo's bottom right corner in screen coordinates, where the preview's top left corner has
  // to be.
  const TPoint corner = combo_.ClientToScreen(TPoint{combo_.Width(), combo_.Height()});
  EXPECT_EQ(preview()->geometry().topLeft(), QPoint(corner.X, corner.Y));
  combo_.SetDroppedDown(false);
  EXPECT_EQ(preview(), nullptr) << "closing the list hides it";
  const QRect first = list->visualRect(list->model()->index(0, 0));
  // The mark's black T: a bar across at row 6 and a stem down column 9.
  const int markTop = first.top() + (first.height() - 16) / 2;
  // The mark is 16 pixels high and centred in its row. In a row 20 pixels high it starts 2 pixels
  // down, so the sampled pixel is 12 down, on the stem below the bar.
  EXPECT_EQ(QColor(shown.pixel(first.left() + 9, markTop + 10)), QColor(Qt::black)) << "a scalable face's mark";
  // With one recent font, item 0 is also the last of the section, so the dividing line runs along
  // its bottom pixel row. Column 20 keeps the sample clear of the stem in column 9.
  EXPECT_EQ(QColor(shown.pixel(first.left() + 20, first.bottom())).name(), QColor(0x80, 0x80, 0x80).name())
      << "the line under the recent fonts";
}

TEST(InspectorValuesTest, RowTextsFollowThePropertyKind) {
  const QStringList styles{QStringLiteral("psSolid"), QStringLiteral("psDash")};
  // Runs parallel to styles: psSolid stands for 0 and psDash for 5. The value looks up its name
  // through this list, not by its position among the names.
  const Variant codes(std::vector<Variant>{Variant(0), Variant(5)});
  // Values without a name fall back to a number: colour 0x123456 becomes $123456 with its hex
  // digits in the integer's own order, and enumeration value 7, which is not among the codes,
  // stays 7. A null value gives an empty text.
  struct Case { Variant value; std::uint16_t kind; const char* text; } formats[] = {
      {Variant(1.5), brprop::Float, "1.50"},
      {Variant(QStringLiteral("yes")), brprop::Boolean, "True"},  // what parses must format
      {Variant(0), brprop::Boolean, "False"},
      {Variant(QStringLiteral("true")), brprop::Boolean, "True"},
      {Variant(0xFF00), brprop::Colour, "clLime"},
      {Variant(255), brprop::Colour, "clRed"},
      {Variant(0x123456), brprop::Colour, "$123456"},
      {Variant(0x1FFFFFFF), brprop::Colour, "clTransparent"},
      {Variant(5), brprop::Enumeration, "psDash"},
      {Variant(7), brprop::Enumeration, "7"},
      {Variant::Null(), brprop::Integer, ""},
  };
  for (const Case& c : formats)
    EXPECT_EQ(FormatRowValue(c.value, c.kind, styles, codes), QString::fromUtf8(c.text)) << c.text;
  EXPECT_THROW(FormatRowValue(Variant(QStringLiteral("abc")), brprop::Colour, {}, Variant::Null()), EConvertError);

  EXPECT_EQ(ParseRowValue(QStringLiteral("$00FF00"), brprop::Colour, {}, Variant::Null()).AsInteger(), 0xFF00);
  EXPECT_EQ(ParseRowValue(QStringLiteral("CLRED"), brprop::Colour, {}, Variant::Null()).AsInteger(), 255);
  // A comma is accepted as the decimal separator.
  EXPECT_EQ(ParseRowValue(QStringLiteral("1,25"), brprop::Float, {}, Variant::Null()).AsDouble(), 1.25);
  EXPECT_EQ(ParseRowValue(QStringLiteral("psDash"), brprop::Enumeration, styles, codes).AsInteger(), 5);
  // Without codes there is no number to map the name to, so the name itself is the value.
  EXPECT_EQ(ParseRowValue(QStringLiteral("psDash"), brprop::Enumeration, styles, Variant::Null()).AsString(),
            QStringLiteral("psDash"));
  // The text need not be a known word: even x counts as true, while false, 0 and an empty text
  // count as false.
  for (const char* text : {"yes", "TRUE", "x"}) EXPECT_TRUE(ParseBooleanText(QString::fromLatin1(text))) << text;
  for (const char* text : {"false", "", "0"}) EXPECT_FALSE(ParseBooleanText(QString::fromLatin1(text))) << text;
  // Kind 0 matches no property kind handled here, and the result is null instead of an error. A
  // malformed number of a known kind, such as 1a, does throw.
  EXPECT_TRUE(VarIsNull(ParseRowValue(QStringLiteral("1"), 0, {}, Variant::Null())));
  EXPECT_THROW(ParseRowValue(QStringLiteral("1a"), brprop::Integer, {}, Variant::Null()), EConvertError);
}

TEST(ExpressionBuilderTest, BracketsWhatIsNoPlainName) {
  // ASCII letters, digits, underscores and dots pass as they are. A single #, quote, space or
  // Chinese character is enough to put the whole text in brackets.
  struct Case { const char* text; const char* result; } cases[] = {
      {"DATE", "DATE"}, {"PAGE#", "[PAGE#]"}, {"Goods.\"Name\"", "[Goods.\"Name\"]"},
      {"a_1.b", "a_1.b"}, {"总计", "[总计]"}, {"two words", "[two words]"},
  };
  for (const Case& c : cases) EXPECT_EQ(BracketIfNeeded(QString::fromUtf8(c.text)), QString::fromUtf8(c.result));
}

// Answers the chooser and builder dialogs by their class.
class BuilderDialogs : public TTestDialogSink {
public:
  BuilderDialogs() {
    OnModal = [this](TCustomForm* form) {
      if (auto* chooser = dynamic_cast<TbrVarForm*>(form)) {
        // The order matters: the category is chosen and taken over by CategorySelected first, and
        // only then does the row number refer to that category's variables.
        chooser->CategoryLB->SetItemIndex(chooser->CategoryLB->Items()->Count() - 1);  // the system variables
        chooser->CategorySelected();
        chooser->VarLB->SetItemIndex(variableRow);
        chooser->SetModalResult(mrOk);
      } else if (auto* functions = dynamic_cast<TbrFuncForm*>(form)) {
        functions->FuncLB->SetItemIndex(functions->FuncLB->Items()->IndexOf(function));
        functions->FunctionSelected();
        functions->SetModalResult(mrOk);
      } else if (auto* arguments = dynamic_cast<TbrFuncArgForm*>(form)) {
        for (int i = 0; i < 3; ++i) {
          // Adds one for each enabled argument row and fills it with a1, a2 or a3 by its position.
          // The sum runs on over several dialogs, so a test sets it to zero before each case.
          enabledRows += arguments->ArgEdits[i]->Enabled();
          if (arguments->ArgEdits[i]->Enabled()) arguments->ArgEdits[i]->SetText(QStringLiteral("a%1").arg(i + 1));
        }
        arguments->SetModalResult(mrOk);
      } else if (OnBuilder) {
        OnBuilder(dynamic_cast<TbrExprForm*>(form));
      }
    };
  }
  int variableRow = 0;
  QString function;
  int enabledRows = 0;
  // Optional handler for the remaining forms. It receives null if the form is not a TbrExprForm.
  std::function<void(TbrExprForm*)> OnBuilder;
};

TEST(ExpressionBuilderTest, OperatorsVariablesAndCallsGoInAtTheCaret) {
  TbrReport report;  // its start fills the function catalogue
  BuilderDialogs dialogs;
  TbrExprForm builder(nullptr);
  builder.ExprMemo->SetText(QStringLiteral("1"));
  // Puts the caret behind the 1. Each insertion then leaves it behind the new text, so the pieces
  // stand in the order of the calls. PAGE# gets its brackets because of the #, while DATE is a
  // plain name.
  builder.ExprMemo->SetSelStart(1);
  builder.OperatorButtons()[0]->Click();
  builder.InsertVariable();  // row 0: PAGE#
  builder.OperatorButtons()[11]->Click();
  dialogs.variableRow = 1;   // DATE
  builder.InsertVariable();
  EXPECT_EQ(builder.ExprMemo->GetText(), QStringLiteral("1+ [PAGE#]Or DATE"));

  // The number of enabled rows is the function's argument count. DATE takes none, so it goes in
  // without parentheses, and its count is 0 whether or not the arguments dialog appears.
  struct Case { const char* function; int rows; const char* inserted; } cases[] = {
      {"IF", 3, "IF(a1, a2, a3)"}, {"MAXNUM", 2, "MAXNUM(a1, a2)"}, {"INC", 1, "INC(a1)"}, {"DATE", 0, "DATE"},
  };
  for (const Case& c : cases) {
    builder.ExprMemo->SetText(QString());
    dialogs.function = QString::fromLatin1(c.function);
    dialogs.enabledRows = 0;
    builder.InsertFunction();
    EXPECT_EQ(builder.ExprMemo->GetText(), QString::fromLatin1(c.inserted)) << c.function;
    EXPECT_EQ(dialogs.enabledRows, c.rows) << c.function;
  }
}

class InspectorTest : public ::testing::Test {
protected:
  // Rows keep the order of appending, so the tests know Visible as row 0, BlobType as row 1 and
  // Left as row 2. Appended properties are turned into rows by the RebuildRows call at the end.
  InspectorTest() {
    inspector_.OnPropertyChanged = [this](int row) { committed_.push_back(inspector_.RowText(row)); };
    inspector_.AppendProperty(QStringLiteral("Visible"), Variant(true), {}, Variant::Null(), {}, brprop::Boolean);
    inspector_.AppendProperty(QStringLiteral("BlobType"), Variant(3), {}, codes_, names_, brprop::Enumeration);
    inspector_.AppendProperty(QStringLiteral("Left"), Variant(40), {}, Variant::Null(), {}, brprop::Integer);
    inspector_.RebuildRows();
  }
  const QStringList names_{QStringLiteral("btBMP"), QStringLiteral("btJPG"), QStringLiteral("btICO"), QStringLiteral("btWMF")};
  // Runs parallel to names_, so the starting BlobType value 3 shows as btWMF.
  const Variant codes_{std::vector<Variant>{Variant(0), Variant(1), Variant(2), Variant(3)}};
  TbrInspForm inspector_{nullptr};
  QStringList committed_;
};

TEST_F(InspectorTest, DoubleClicksStepListsCommitAndTypedTextsCommitOnLeaving) {
  EXPECT_EQ(inspector_.RowText(1), QStringLiteral("btWMF"));
  inspector_.SelectRow(1);
  // BlobType goes from 3, the last code, round to 0, which is btBMP. The same double click on
  // Visible turns True into False, and each step commits at once.
  inspector_.RowDoubleClick();  // the last value wraps to the first
  EXPECT_EQ(inspector_.RowValue(1).AsInteger(), 0);
  inspector_.SelectRow(0);
  inspector_.RowDoubleClick();
  inspector_.OpenValueList();
  ASSERT_TRUE(inspector_.ValueList()->Visible());
  inspector_.ChooseListValue(0);  // "False" again: still committed
  EXPECT_EQ(committed_, (QStringList{QStringLiteral("btBMP"), QStringLiteral("False"), QStringLiteral("False")}));

  inspector_.SelectRow(2);
  inspector_.ValueEdit()->SetText(QStringLiteral("64"));
  // Stands in for the user's typing, since the text was set from code. OnDeactivate then commits
  // it as if the user had left the window.
  inspector_.ValueEdit()->SetModified(true);
  inspector_.OnDeactivate(&inspector_);
  EXPECT_EQ(committed_.back(), QStringLiteral("64"));

  // A position that is too small is not moved to the nearest allowed one: 3 gives 75, while 6 is
  // accepted as it is.
  inspector_.SetSplitPosition(3);
  EXPECT_EQ(inspector_.SplitPosition(), 75);
  inspector_.SetSplitPosition(6);
  EXPECT_EQ(inspector_.SplitPosition(), 6);
}

// Rolling up leaves the title bar; rolling down, or showing the window,
// gives back its height at creation with the rows; each roll is reported.
TEST_F(InspectorTest, TheWindowRollsUpAndDownToItsFirstHeight) {
  int rolls = 0;
  inspector_.OnRollChanged = [&rolls] { ++rolls; };
  const int height = inspector_.Height();
  inspector_.SelectRow(2);
  inspector_.ToggleRoll();
  EXPECT_TRUE(inspector_.RolledUp());
  EXPECT_EQ(inspector_.ClientHeight(), 0);
  inspector_.ToggleRoll();
  EXPECT_FALSE(inspector_.RolledUp());
  EXPECT_EQ(inspector_.Height(), height);
  EXPECT_EQ(inspector_.CurrentRow(), 2) << "the rows are laid again on the same row";
  inspector_.ToggleRoll();
  // Showing the inspector while it is rolled up also unrolls it, and this counts as a roll: three
  // toggles and this call make the four reported.
  inspector_.ShowInspector();
  EXPECT_EQ(inspector_.Height(), height);
  EXPECT_EQ(rolls, 4);
}

TEST_F(InspectorTest, ARebuildKeepsTheCurrentRowByNameOrFallsBackToTheFirst) {
  inspector_.SelectRow(2);
  // The current row has to be remembered across the clearing. Left was row 2 and is found again as
  // row 0 of the new list.
  inspector_.ClearPropertyRows();
  inspector_.AppendProperty(QStringLiteral("Left"), Variant(1), {}, Variant::Null(), {}, brprop::Integer);
  inspector_.AppendProperty(QStringLiteral("Top"), Variant(2), {}, Variant::Null(), {}, brprop::Integer);
  inspector_.RebuildRows();
  EXPECT_EQ(inspector_.CurrentRow(), 0);
  inspector_.SelectRow(1);
  // The row selected now is Top, which the next list lacks, so the selection falls back to row 0.
  inspector_.ClearPropertyRows();
  inspector_.AppendProperty(QStringLiteral("Name"), Variant(QStringLiteral("Memo1")), {}, Variant::Null(), {}, brprop::Text);
  inspector_.RebuildRows();
  EXPECT_EQ(inspector_.CurrentRow(), 0);
  // With no rows at all there is nothing to fall back to: the current property is null and the
  // edit box is hidden.
  inspector_.ClearPropertyRows();
  inspector_.RebuildRows();
  EXPECT_EQ(inspector_.CurrentProperty(), nullptr);
  EXPECT_FALSE(inspector_.ValueEdit()->Visible());
}

}  // namespace
