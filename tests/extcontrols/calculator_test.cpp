/*
 * Feeds characters, button clicks and clipboard text to a calculator panel, then to the same kind
 * of calculator dropped down from a numeric edit. The panel keeps its pending operation, memory
 * and failed state between calls, so a test may split a key sequence over several Keys() calls,
 * and clears the panel where it needs a fresh start. In the pop-up tests the keys go to the edit,
 * which passes them on while the pop-up is open; the edit's value changes when a result is
 * accepted.
 */
#include "ext_fixture.h"

#include "extcontrols/calculator.h"
#include "extcontrols/currency_edit.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/services/clipboard.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

class CalculatorTest : public ExtFixture {
protected:
  CalculatorTest() : panel(new TCalculatorPanel(form_.get(), clPanel)) { panel->SetParent(form_.get()); }
  TCalculatorPanel* panel;
  // Sends each character as a calculator key; "\b" is Backspace.
  QString Keys(const QString& keys) {
    for (const QChar key : keys) panel->CalculatorKey(key);
    return panel->DisplayText();
  }
};

struct KeyCase {
  const char* keys;
  const char* display;
};

TEST_F(CalculatorTest, KeySequencesShowTheirResult) {
  // Operations run left to right without precedence: 2+3*4= is (2+3)*4 = 20, and a second = does
  // not repeat the last step. After + or - a percentage is taken of the left operand (200+10% is
  // 200+20), after * or / it is a plain fraction (50/0.1 = 500). The underscore changes the sign,
  // Q takes the square root, R the reciprocal, and Error stays until C.
  const KeyCase cases[] = {
      {"200+10%", "220"},  {"200*10%", "20"},  {"200-10%", "180"},  {"50/10%", "500"},
      {"2+3=", "5"},       {"2+3==", "5"},     {"2+3*4=", "20"},    {"7/0=", "Error"},
      {"7/0=5+", "Error"}, {"7/0=C", "0"},     {"5\b", "0"},        {"12\b", "1"},
      {"5_\b", "0"},       {"..5", "0.5"},     {"2=.", "0."},       {"9Q", "3"},
      {"4R", "0.25"},      {"0R", "Error"},    {"1_Q", "Error"},    {"3_", "-3"},
      {"1/3=", "0.333333333333333"},
  };
  for (const KeyCase& c : cases) {
    // One panel serves all cases, and a case such as 7/0= leaves it failed, where the next case's
    // digits would be ignored.
    panel->ClearCalc();
    EXPECT_EQ(Keys(QString::fromLatin1(c.keys)), QString::fromLatin1(c.display)) << c.keys;
  }
}

TEST_F(CalculatorTest, DisplayTakesPrecisionDigitsAndASign) {
  panel->ClearCalc();
  Keys(QStringLiteral("123456789012345"));
  // The sixteenth digit is refused with a beep; a count of exactly 1 also shows that the first
  // fifteen went in silently.
  EXPECT_EQ(Keys(QStringLiteral("6")), QStringLiteral("123456789012345"));
  EXPECT_EQ(beeps, 1);
  panel->ClearCalc();
  Keys(QStringLiteral("1_"));
  panel->CalculatorKey(u'\b');
  EXPECT_EQ(panel->DisplayText(), QStringLiteral("0"));
}

TEST_F(CalculatorTest, ResultEventFiresOnEqualsAndErrorsIgnoreKeysButClear) {
  int results = 0;
  panel->OnCalcResult = [&results](TObject*) { ++results; };
  Keys(QStringLiteral("2+3="));
  EXPECT_EQ(results, 1);
  Keys(QStringLiteral("8/0="));
  EXPECT_EQ(panel->CalcState(), cstFailed);
  EXPECT_EQ(Keys(QStringLiteral("123+")), QStringLiteral("Error"));
  EXPECT_EQ(Keys(QStringLiteral("c")), QStringLiteral("0"));
  EXPECT_EQ(panel->CalcState(), cstFresh);
}

TEST_F(CalculatorTest, MemoryKeysStoreAddRecallAndMark) {
  const auto click = [this](int kind) {
    for (int i = 0; i < panel->ControlCount(); ++i)
      if (auto* key = dynamic_cast<TCalcButton*>(panel->Controls(i)); key && key->Kind() == kind) key->Click();
  };
  Keys(QStringLiteral("12"));
  click(24);  // MS
  EXPECT_EQ(panel->MemoryLabel()->Caption(), QStringLiteral("M"));
  // The 3 starts a new number after storing: appended to the 12 on display it would add 123 and
  // make the memory 135, not 15.
  Keys(QStringLiteral("3"));
  click(23);  // MP
  EXPECT_EQ(panel->Memory(), 15);
  // Clears the display but not the memory, which the recall still finds at 15.
  Keys(QStringLiteral("C"));
  click(25);  // MR
  EXPECT_EQ(panel->DisplayText(), QStringLiteral("15"));
  EXPECT_EQ(Keys(QStringLiteral("+1=")), QStringLiteral("16"));
  click(26);  // MC
  EXPECT_EQ(panel->MemoryLabel()->Caption(), QString());
}

TEST_F(CalculatorTest, ClipboardCopiesAndPastesWithoutTheCurrencySign) {
  Keys(QStringLiteral("42"));
  panel->CalculatorKey(u'\x03');
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("42"));
  Clipboard()->SetAsText(QStringLiteral(" ￥12.5 "));
  panel->CalculatorKey(u'\x16');
  EXPECT_EQ(panel->DisplayText(), QStringLiteral("12.5"));
  Clipboard()->SetAsText(QStringLiteral("twelve"));
  panel->CalculatorKey(u'\x16');
  EXPECT_EQ(panel->DisplayText(), QStringLiteral("0"));
}

TEST_F(CalculatorTest, PanelKeysShowTheirCaptionsAndGlyphs) {
  ShowForm();
  SaveRender(form_->Handle(), QStringLiteral("calculator_panel.png"));
  const QImage image = Grab(form_->Handle());
  // The "=" key's caption is purple; the OK key's glyph holds its green tick.
  const auto hasColour = [&image](const TRect& area, QRgb colour) {
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
  };
  EXPECT_TRUE(hasColour(Bounds(10 + 199, 10 + 104, 36, 22), qRgb(0x80, 0, 0x80)));
  EXPECT_TRUE(hasColour(Bounds(10 + 47, 10 + 6, 36, 22), qRgb(0, 0x80, 0)));
}

TEST_F(CalculatorTest, TypedKeysFindTheirButtons) {
  EXPECT_EQ(panel->FindKeyButton(u'7')->Kind(), 8);
  EXPECT_EQ(panel->FindKeyButton(u'\r')->Kind(), 20);
  EXPECT_EQ(panel->FindKeyButton(u'\x1b')->Kind(), 22);
  EXPECT_EQ(panel->FindKeyButton(u',')->Kind(), 12);
  auto* compact = new TLocCalculator(form_.get());
  compact->SetParent(form_.get());
  EXPECT_EQ(compact->FindKeyButton(u'q'), nullptr) << "no square root key in the pop-up layout";
  // The root works though the layout has no button for it: 9 then q shows 3, so a key may act
  // without one.
  compact->CalcKeyPress(u'9');
  compact->CalcKeyPress(u'q');
  EXPECT_EQ(compact->DisplayText(), QStringLiteral("3"));
}

// The calculator drops down from a numeric edit, shows its display in the
// edit, and writes its result back on "=".
class PopupCalculatorTest : public ExtFixture {
protected:
  // The edit is declared below but already made here, since member initializers run before the
  // constructor's body.
  PopupCalculatorTest() {
    edit->SetPopup(new TPopupCalculator(edit));
    edit->SetButtonGlyphKind(bgkDropDown);
  }
  TCustomNumEdit* edit = Make<TCurrencyEdit>(20, 20, 160, 24);
  TPopupCalculator* Popup() { return static_cast<TPopupCalculator*>(edit->Popup()); }
  // The form with the pop-up window drawn where it lies on the screen.
  void SaveComposite(const QString& fileName) {
    QWidget* window = form_->Handle();
    QImage image = Grab(window);
    QPainter painter(&image);
    // The pop-up is a window of its own and missing from the form's picture, so its picture is
    // drawn at the distance between the two windows' screen origins.
    const QPoint offset = Popup()->Handle()->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint());
    painter.drawImage(offset, Grab(Popup()->Handle()));
    painter.end();
    image.save(QDir(QDir::temp().filePath(QStringLiteral("extcontrols-renders"))).filePath(fileName));
  }
};

TEST_F(PopupCalculatorTest, EqualsWritesTheResultBackToTheEdit) {
  edit->SetEditButtonWidth(20);
  edit->SetValue(12);
  Focus(edit);
  PressKey(edit->Handle(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(edit->PopupShown());
  EXPECT_EQ(Popup()->Calculator()->DisplayText(), QStringLiteral("12"));
  // The pop-up opened with the edit's 12 as first operand, so this enters 12*3; the display shows
  // just the 3 until = makes it 36.
  TypeText(edit->Handle(), QStringLiteral("*3"));
  EXPECT_EQ(Popup()->PopupDisplayText(), QStringLiteral("3"));
  SaveComposite(QStringLiteral("popup_calculator_open.png"));
  TypeText(edit->Handle(), QStringLiteral("="));
  EXPECT_FALSE(edit->PopupShown());
  EXPECT_EQ(edit->GetValue(), 36);
}

TEST_F(PopupCalculatorTest, EscapeAndOutsideClicksCloseWithoutTakingTheValue) {
  edit->SetEditButtonWidth(20);
  edit->SetValue(5);
  Focus(edit);
  edit->OpenPopup(true);
  TypeText(edit->Handle(), QStringLiteral("9"));
  PressKey(edit->Handle(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_FALSE(edit->PopupShown());
  EXPECT_EQ(edit->GetValue(), 5);

  edit->OpenPopup(true);
  ASSERT_TRUE(edit->PopupShown());
  ClickAt(form_->ContainerWidget(), QPoint(300, 250));
  QApplication::processEvents();
  EXPECT_FALSE(edit->PopupShown());
  EXPECT_EQ(edit->GetValue(), 5);
}

TEST_F(PopupCalculatorTest, TheButtonOpensAndAcceptsAndAnOutsideClickStillLands) {
  edit->SetEditButtonWidth(20);
  edit->SetValue(4);
  auto* other = Make<TButton>(250, 200, 75, 25);
  int otherClicks = 0;
  other->OnClick = [&otherClicks](TObject*) { ++otherClicks; };
  ShowForm();
  QWidget* holder = edit->ButtonHolder()->Handle();
  ClickAt(holder, QPoint(5, 5));
  ASSERT_TRUE(edit->PopupShown());
  // Leaves 4+1 pending with 1 on the display. Accepting by the button does not work the sum out,
  // so the edit gets 1, not 5.
  TypeText(edit->Handle(), QStringLiteral("+1"));
  ClickAt(holder, QPoint(5, 5));
  EXPECT_FALSE(edit->PopupShown());
  EXPECT_EQ(edit->GetValue(), 1) << "the button accepts the display as it stands";

  ClickAt(holder, QPoint(5, 5));
  ASSERT_TRUE(edit->PopupShown());
  ClickAt(other->Handle(), QPoint(10, 10));
  EXPECT_FALSE(edit->PopupShown());
  EXPECT_EQ(otherClicks, 1) << "the click that closes the pop-up is not lost";
}

TEST_F(PopupCalculatorTest, AFailedCalculationLeavesTheEditsValue) {
  edit->SetEditButtonWidth(20);
  edit->SetValue(8);
  Focus(edit);
  edit->OpenPopup(true);
  // Unlike a good result, a failed one does not close the pop-up on =, and accepting it afterwards
  // writes nothing, so the 8 stays.
  TypeText(edit->Handle(), QStringLiteral("/0="));
  ASSERT_TRUE(edit->PopupShown());
  EXPECT_EQ(Popup()->PopupDisplayText(), QStringLiteral("Error"));
  edit->FinishPopup(true);
  EXPECT_EQ(edit->GetValue(), 8);
  EXPECT_GE(beeps, 1);
}

TEST_F(PopupCalculatorTest, OpensBelowOrAboveAndStaysOnTheScreen) {
  edit->SetEditButtonWidth(20);
  ShowForm();
  edit->OpenPopup(true);
  const TPoint origin = edit->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(Popup()->Top(), origin.Y + edit->Height());
  EXPECT_EQ(Popup()->Left(), origin.X + edit->Width() - Popup()->Width());
  edit->FinishPopup(false);

  // With the form's top 120 pixels above the screen's bottom edge the pop-up has no room below the
  // edit, so its bottom has to meet the edit's top.
  form_->SetBounds(0, Screen->Height() - 120, 400, 100);
  edit->SetLeft(0);
  QApplication::processEvents();
  edit->SetDropDownAlign(ddaRight);
  edit->SetWidth(60);  // narrower than the pop-up, at the screen's left edge
  // Aligned right, the pop-up would start at about 60 minus its own width, a negative position; it
  // has to be held at 0 or more.
  edit->OpenPopup(true);
  const TPoint low = edit->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(Popup()->Top(), low.Y - Popup()->Height());
  EXPECT_GE(Popup()->Left(), 0);
  edit->FinishPopup(false);
}

TEST_F(PopupCalculatorTest, HiddenButtonIgnoresAltDownAndTheHeightHasAFloor) {
  edit->SetEditButtonWidth(0);
  Focus(edit);
  PressKey(edit->Handle(), Qt::Key_Down, Qt::AltModifier);
  EXPECT_FALSE(edit->PopupShown());
  edit->SetHeight(10);
  EXPECT_EQ(edit->Height(), edit->MinEditHeight());
}

}  // namespace
