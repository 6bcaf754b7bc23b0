/*
 * Checks a numeric edit that keeps a number next to two texts: the plain one being edited and the
 * formatted one shown when the focus is elsewhere. Keys and pastes that would break the number are
 * refused with a beep, though deleting may leave just the start of one. Leaving turns the text
 * into the value, or raises, in which case the edit keeps the focus with its text selected. Tests
 * that run a table of cases reuse one edit, so each round first sets its limits, decimals or text
 * and, where it counts them, zeroes the beeps.
 */
#include "ext_fixture.h"

#include "extcontrols/currency_edit.h"
#include "extcontrols/number_text.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/services/clipboard.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

class CurrencyEditTest : public ExtFixture {
protected:
  TCurrencyEdit* edit = Make<TCurrencyEdit>(10, 10, 160, 24);
  TEdit* other = Make<TEdit>(10, 60, 160, 24);
  QWidget* Widget() { return edit->Handle(); }
};

struct RangeCase {
  double min, max, input, expected;
};

TEST_F(CurrencyEditTest, CheckValueRangeClampsByTheBoundsThatApply) {
  const double inf = std::numeric_limits<double>::infinity();
  // With the maximum above the minimum both bounds apply, a zero one included: 0 to 10 turns minus
  // infinity into 0. Otherwise a bound of 0 counts as not set and the other applies alone, so 1
  // and 0 lift 0 to 1 but let 5000 through. Two non-zero bounds the wrong way round limit nothing.
  const RangeCase cases[] = {
      {0, 0, -5, -5},        {0, 0, 1e9, 1e9},        // no range
      {1, 100, 0, 1},        {1, 100, 200, 100},      {1, 100, 50, 50},
      {1, 0, 0, 1},          {1, 0, 5000, 5000},      // only the lower bound
      {0, -10, 5, -10},      {0, -10, -20, -20},      // only the upper bound
      {5, 2, 0, 0},          {5, 2, 10, 10},          // both non-zero, inverted: nothing
      {0, 10, -inf, 0},
  };
  for (const RangeCase& c : cases) {
    edit->SetMinValue(c.min);
    edit->SetMaxValue(c.max);
    EXPECT_EQ(edit->CheckValueRange(c.input, false), c.expected)
        << "min " << c.min << " max " << c.max << " input " << c.input;
    edit->SetMinValue(0);
    edit->SetMaxValue(0);
  }
}

TEST_F(CurrencyEditTest, CheckValueRangeRaisesWithTheBoundsInTheEditsDecimals) {
  edit->SetMaxValue(100);
  edit->SetMinValue(1);
  try {
    // The second argument picks raising over clamping; with false, as in the test above, 200 would
    // come back as 100.
    edit->CheckValueRange(200, true);
    FAIL() << "no range error";
  } catch (const ERangeError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Value must be between 1.00 and 100.00"));
  }
  EXPECT_EQ(edit->CheckValueRange(50, true), 50);
}

struct DisplayCase {
  double value;
  int decimals;
  const char* format;
  const char* display;
  const char* editText;
};

TEST_F(CurrencyEditTest, DisplayAndEditTextsFollowFormatAndDecimals) {
  // The semicolon parts the formats for positive and negative numbers. Here both texts round
  // 1234.567 to two decimals, but the edit text drops trailing zeros and grouping, and a zero has
  // an empty edit text while the display still shows ￥0.00.
  const DisplayCase cases[] = {
      {-1234.5, 2, "￥,0.00;-￥,0.00", "-￥1,234.50", "-1234.5"},
      {1234.567, 2, "￥,0.00;-￥,0.00", "￥1,234.57", "1234.57"},
      {3, 0, "0;-0", "3", "3"},
      {-7, 0, "0;-0", "-7", "-7"},
      {0, 2, "￥,0.00;-￥,0.00", "￥0.00", ""},
      {1234567.25, 2, ",0.##", "1,234,567.25", "1234567.25"},
      {2.5, 2, "", "2.5", "2.5"},
  };
  for (const DisplayCase& c : cases) {
    edit->SetDecimalPlaces(c.decimals);
    edit->SetDisplayFormat(QString::fromUtf8(c.format));
    edit->SetValue(c.value);
    EXPECT_EQ(edit->FormatDisplayText(), QString::fromUtf8(c.display)) << c.value << " " << c.format;
    EXPECT_EQ(edit->Text(), QString::fromUtf8(c.editText)) << c.value << " " << c.format;
  }
}

// A text typed stays the edit text when the edit is left and entered
// again; the display shows the value in its format only where it shows the
// typed number digit for digit: never rounded (more digits than a value
// holds, including those a value holds whole, or decimals beyond the places
// shown), nor in an exponent not typed. Setting the value ends it.
TEST_F(CurrencyEditTest, LeavingKeepsTheTypedTextAndNeverShowsItRounded) {
  const char* const money = "￥,0.00;-￥,0.00";
  // The first group loses nothing in its format: 1.2300 becomes ￥1.23 by dropping zeros. The
  // second would: 9007199254740993 is 2^53+1, which a double rounds to an even neighbour, and
  // 1.2345 in a format of two decimals would lose its last two digits, so the typed text is shown
  // instead. 1e20 and 100000000000000000000 are the same value, yet with no format only the first
  // may show as 1E20, having been typed with an exponent.
  const struct {
    int decimals;
    const char* format;
    const char* typed;
    const char* display;
  } cases[] = {
      // Shown formatted: the display names the typed number.
      {2, money, "007", "￥7.00"},
      {2, money, "1234.5", "￥1,234.50"},
      {2, money, "12.5", "￥12.50"},
      {2, money, "1,234", "￥1,234.00"},
      {2, money, "-0", "￥0.00"},
      {2, money, "12345678901234.5", "￥12,345,678,901,234.50"},
      {2, money, "100000000000000000000", "￥100,000,000,000,000,000,000.00"},
      {2, money, "-1000000000000000000000000", "-￥1,000,000,000,000,000,000,000,000.00"},
      {2, money, "1e5", "￥100,000.00"},
      {2, "0.00;(0.00)", "-5", "(5.00)"},
      {4, money, "1.2300", "￥1.23"},
      {15, "", "123456789012345", "123456789012345"},
      {15, "", "1e20", "1E20"},
      {15, "", "1.5", "1.5"},
      // Shown as typed: 17 to 25 digits, a value's neighbours held whole.
      {2, money, "123456789012345678", "123456789012345678"},
      {2, money, "-1234567890123456.5", "-1234567890123456.5"},
      {2, money, "10000000000000001", "10000000000000001"},
      {2, money, "99999999999999999999", "99999999999999999999"},
      {2, money, "-99999999999999999999", "-99999999999999999999"},
      {2, money, "9007199254740993", "9007199254740993"},
      {2, money, "1000000000000000000000001", "1000000000000000000000001"},
      {2, money, "1234567890123456789012345", "1234567890123456789012345"},
      {15, "", "12345678901234567", "12345678901234567"},
      {15, "", "99999999999999999999", "99999999999999999999"},
      {15, "", "-10000000000000001", "-10000000000000001"},
      // Decimals beyond the places shown, and an exponent the display adds.
      {4, money, "1.2345", "1.2345"},
      {4, money, "-0.001", "-0.001"},
      {3, ",0.##", "2.005", "2.005"},
      {15, "", "1000.000000000000001", "1000.000000000000001"},
      {15, "", "100000000000000000000", "100000000000000000000"},
      {15, "", "0.000000000000001", "0.000000000000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    edit->SetDecimalPlaces(c.decimals);
    edit->SetDisplayFormat(QString::fromUtf8(c.format));
    // Setting 0 ends the typed text of the case before and leaves the edit text empty, so the
    // typing below starts on a blank line.
    edit->SetValue(0);
    Focus(edit);
    const QString typed = QString::fromUtf8(c.typed);
    if (typed.contains(u'e')) {  // typing stops at "1e", the start of a number
      Clipboard()->SetAsText(typed);
      PressKey(Widget(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    } else {
      TypeText(Widget(), typed);
    }
    Focus(other);
    EXPECT_FALSE(edit->InEditMode());
    EXPECT_EQ(edit->Text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(edit->FormatDisplayText(), QString::fromUtf8(c.display));
    Focus(edit);
    EXPECT_EQ(edit->Text(), QString::fromUtf8(c.typed)) << "entered again";
    EXPECT_TRUE(edit->HoldsTypedText());
    Focus(other);
  }
  // Digits that were shown in full when typed are rounded to fifteen when set as a value; the last
  // case's 15 decimals and empty format still hold.
  edit->SetValue(12345678901234567);
  EXPECT_FALSE(edit->HoldsTypedText());
  EXPECT_EQ(edit->FormatDisplayText(), QStringLiteral("1.23456789012346E16"));
}

TEST_F(CurrencyEditTest, NewEditIsEmptyWithTheLocaleCurrencyFormat) {
  EXPECT_EQ(edit->Text(), QString());
  EXPECT_EQ(edit->Value(), 0);
  EXPECT_EQ(edit->DisplayFormat(), QStringLiteral("￥,0.00;-￥,0.00"));
  EXPECT_EQ(DefaultCurrencyFormat(), QStringLiteral("￥,0.00;-￥,0.00"));
  EXPECT_FALSE(edit->ButtonHolder()->Visible());
  EXPECT_EQ(edit->Alignment(), taRightJustify);
}

TEST_F(CurrencyEditTest, PropertiesAreReachableByName) {
  SetPropValue(edit, QStringLiteral("DisplayFormat"), QStringLiteral("0;-0"));
  // Set before Value, so that the 0 written next is clamped and reads back as 1.
  SetPropValue(edit, QStringLiteral("MinValue"), 1.0);
  SetPropValue(edit, QStringLiteral("Value"), 0.0);
  EXPECT_EQ(edit->DisplayFormat(), QStringLiteral("0;-0"));
  EXPECT_EQ(GetPropValue(edit, QStringLiteral("Value")), Variant(1.0));
}

TEST_F(CurrencyEditTest, SetTextConvertsClampsAndRefusesNonNumbers) {
  // Spaces around the number and the thousands separator are dropped; a lone minus reads as 0; a
  // text that is no number raises and leaves both value and text alone.
  edit->SetText(QStringLiteral("  1,234.5  "));
  EXPECT_EQ(edit->Value(), 1234.5);
  EXPECT_EQ(edit->Text(), QStringLiteral("1234.5"));
  edit->SetText(QStringLiteral("-"));
  EXPECT_EQ(edit->Value(), 0);
  edit->SetValue(8);
  EXPECT_THROW(edit->SetText(QStringLiteral("abc")), EConvertError);
  EXPECT_EQ(edit->Value(), 8);
  EXPECT_EQ(edit->Text(), QStringLiteral("8"));
  edit->Clear();
  EXPECT_EQ(edit->Value(), 0);
}

TEST_F(CurrencyEditTest, QuantityEditWithOnlyALowerBound) {
  edit->SetDisplayFormat(QStringLiteral("0;-0"));
  edit->SetMinValue(1);
  edit->SetValue(0);
  EXPECT_EQ(edit->Text(), QStringLiteral("1"));
  edit->SetValue(5000);
  EXPECT_EQ(edit->Value(), 5000);
  Focus(edit);
  edit->SelectAll();
  // The typed 0 stays as text while editing, yet GetValue already applies the lower bound and
  // answers 1.
  TypeText(Widget(), QStringLiteral("0"));
  EXPECT_EQ(edit->Text(), QStringLiteral("0"));
  EXPECT_EQ(edit->GetValue(), 1);
}

TEST_F(CurrencyEditTest, GetValueReadsTheRoundedEditTextAndNeverRaises) {
  // As a double 1.005 lies slightly below 1.005, so rounding the binary value would give 1.00; the
  // edit rounds the decimal digits and gets 1.01.
  edit->SetValue(1.005);
  EXPECT_EQ(edit->GetValue(), edit->Text().toDouble());
  EXPECT_EQ(edit->Text(), QStringLiteral("1.01"));  // halves of the decimal value go up
  // A minimum other than 0 tells the two apart: an unfinished number reads as MinValue, not as 0.
  edit->SetMinValue(-3);
  Focus(edit);
  edit->SelectAll();
  TypeText(Widget(), QStringLiteral("45"));
  edit->SetSelStart(1);
  // Makes 4e5, which is a number; Delete then takes the 5. Typing 4e straight away would be
  // refused at the e.
  TypeText(Widget(), QStringLiteral("e"));
  PressKey(Widget(), Qt::Key_Delete);
  // "4e": the start of a number that deleting left reads as MinValue.
  EXPECT_EQ(edit->Text(), QStringLiteral("4e"));
  EXPECT_EQ(edit->GetValue(), -3);
}

struct TypingCase {
  const char* typed;
  const char* text;
  int beeps;
  int decimals = 2;
};

TEST_F(CurrencyEditTest, TypingKeepsTheTextANumber) {
  // Each refused character beeps once and is left out while the rest goes on: in 1.2.3 the second
  // point is dropped and the 3 follows the 2, giving 1.23 with one beep.
  const TypingCase cases[] = {
      {"12.34", "12.34", 0},
      {"12.345", "12.34", 1},   // a third decimal
      {"1.2.3", "1.23", 1},     // a second decimal point
      {"1,5", "1,5", 0},        // the thousands separator may be typed
      {"1.5", "1.5", 0},
      {"-42", "-42", 0},
      {"4-2", "42", 1},
      {"a1b", "1", 2},
      {"1e3", "13", 1},         // "1e" does not convert
      {"2.5", "25", 1, 0},      // a whole number takes no decimal point
      {"-1.", "-1", 1, 0},
  };
  Focus(edit);
  for (const TypingCase& c : cases) {
    edit->SetDecimalPlaces(c.decimals);
    edit->SelectAll();
    TypeText(Widget(), QStringLiteral(" "));  // refused: not part of a number
    beeps = 0;
    edit->SelectAll();
    PressKey(Widget(), Qt::Key_Backspace);
    TypeText(Widget(), QString::fromUtf8(c.typed));
    EXPECT_EQ(edit->Text(), QString::fromUtf8(c.text)) << c.typed;
    EXPECT_EQ(beeps, c.beeps) << c.typed;
  }
}

TEST_F(CurrencyEditTest, NonNegativeRangeRefusesADigitAfterAMinus) {
  // A maximum of 10 with the minimum at 0 makes the range 0 to 10. The minus is still taken as the
  // start of a number, and the digit that would make it negative is what gets refused.
  edit->SetMaxValue(10);
  Focus(edit);
  TypeText(Widget(), QStringLiteral("-"));
  EXPECT_EQ(edit->Text(), QStringLiteral("-"));
  TypeText(Widget(), QStringLiteral("5"));
  EXPECT_EQ(edit->Text(), QStringLiteral("-"));
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(edit->GetValue(), 0);
}

TEST_F(CurrencyEditTest, PastingANonNumberRestoresTheTextWithABeep) {
  Focus(edit);
  TypeText(Widget(), QStringLiteral("12"));
  Clipboard()->SetAsText(QStringLiteral("abc"));
  PressKey(Widget(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  EXPECT_EQ(edit->Text(), QStringLiteral("12"));
  EXPECT_EQ(beeps, 1);
  edit->SelectAll();
  Clipboard()->SetAsText(QStringLiteral("3.5"));
  PressKey(Widget(), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(edit->Text(), QStringLiteral("3.5"));
  EXPECT_EQ(edit->GetValue(), 3.5);
}

// The flag taken says whether the whole text goes in; a refused paste leaves the 7 that stood
// there.
struct PasteCase {
  const char* pasted;
  int decimals;
  bool taken;
};

// A paste keeps to the rules of typing: a text that is no number, or with
// more decimal places than the edit takes, is refused whole, never rounded
// or refused later when the edit is left.
// Qt's own roads into the line (its context menu, a drop) are held to them too.
TEST_F(CurrencyEditTest, APasteOrDropKeepsToTheDecimalPlacesAsTypingDoes) {
  // The places are counted as written, not by value: 2.50 and even 3. are refused where no
  // decimals are allowed, though 3 is taken. Starts of numbers such as 1e- or +, which deleting
  // may leave, are refused from a paste.
  const PasteCase cases[] = {
      {"2.5", 0, false}, {"2.50", 0, false}, {"3.", 0, false}, {"3", 0, true},
      {"1E308", 0, true},  // the range is the caller's
      {"1308.25", 2, true}, {"1,308.2", 2, true}, {"1308.255", 2, false},
      {"abc", 2, false}, {"INF", 2, false}, {"1e", 2, false}, {"1e-", 2, false}, {"+", 2, false},
  };
  auto* line = qobject_cast<QLineEdit*>(Widget());
  ASSERT_NE(line, nullptr);
  for (const PasteCase& c : cases) {
    for (const bool byQt : {false, true}) {
      SCOPED_TRACE(std::string(c.pasted) + (byQt ? " by the line itself" : " pasted"));
      edit->SetDecimalPlaces(c.decimals);
      edit->SetValue(7);
      Focus(edit);
      edit->SelectAll();
      beeps = 0;
      if (byQt) {
        line->insert(QString::fromUtf8(c.pasted));
      } else {
        Clipboard()->SetAsText(QString::fromUtf8(c.pasted));
        PressKey(Widget(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
      }
      const QString expected = c.taken ? QString::fromUtf8(c.pasted) : QStringLiteral("7");
      EXPECT_EQ(edit->Text(), expected);
      EXPECT_EQ(beeps, c.taken ? 0 : 1);
      // Read while still editing and compared after leaving: a text that leaving would round or
      // reject gives a difference.
      const double value = edit->GetValue();
      Focus(other);
      EXPECT_EQ(edit->Value(), value) << "leaving changes no value";
      EXPECT_EQ(StrToFloat(NormalizeNumberText(edit->Text())), value);
    }
  }
}

// Deleting characters may leave the start of a number, so that the user can
// go on typing; leaving the edit with it is refused naming the text, the
// edit keeping the focus with the text selected. Digits past what a number
// holds (typing reads the first 63 characters) are refused the same way as
// a number too large.
TEST_F(CurrencyEditTest, LeavingTheStartOfANumberIsRefusedNamingIt) {
  // Backspace shortens each pasted text to the one in left, since pasting 1e directly is refused.
  // The 320 nines are beyond the largest double, about 1.8E308, and so count as too large.
  const struct {
    QString pasted, left;
    bool tooLarge;
  } cases[] = {
      {QStringLiteral("1e5"), QStringLiteral("1e"), false},  {QStringLiteral("-5"), QStringLiteral("-"), false},
      {QStringLiteral("+5"), QStringLiteral("+"), false},    {QStringLiteral("1e-5"), QStringLiteral("1e-"), false},
      {QString(321, u'9'), QString(320, u'9'), true},
  };
  edit->SetMinValue(1);
  auto* line = qobject_cast<QLineEdit*>(Widget());
  ASSERT_NE(line, nullptr);
  for (const auto& [pasted, left, tooLarge] : cases) {
    SCOPED_TRACE(left.left(10).toStdString());
    Focus(edit);
    // From the second round on the edit still holds the refused text and the focus, so the
    // selection lets the next paste replace it.
    edit->SelectAll();
    beeps = 0;
    line->insert(pasted);
    PressKey(Widget(), Qt::Key_End);
    PressKey(Widget(), Qt::Key_Backspace);
    ASSERT_EQ(edit->Text(), left);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(edit->GetValue(), 1) << "reads as MinValue";
    try {
      // Sends the leave message directly, so that the exception comes back to this catch.
      edit->Perform(CM_EXIT);
      FAIL() << "left with " << left.left(10).toStdString();
    } catch (const EInvalidNumberText& refusal) {
      EXPECT_EQ(refusal.Text(), left);
      EXPECT_EQ(refusal.Edit(), edit);
      EXPECT_EQ(refusal.TooLarge(), tooLarge);
    }
    EXPECT_TRUE(edit->InEditMode());
    EXPECT_EQ(edit->SelLength(), edit->Text().size());
  }
}

TEST_F(CurrencyEditTest, EscapeReturnsTheEditTextToTheValue) {
  edit->SetValue(7);
  Focus(edit);
  edit->SelectAll();
  TypeText(Widget(), QStringLiteral("99"));
  // The 99 is not yet the value, which is what Escape brings back.
  PressKey(Widget(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_EQ(edit->Text(), QStringLiteral("7"));
}

TEST_F(CurrencyEditTest, EnterAndEscapeReachTheFormsDefaultAndCancelButtons) {
  auto* ok = Make<TButton>(200, 10, 75, 25);
  auto* cancel = Make<TButton>(200, 40, 75, 25);
  ok->SetDefault(true);
  cancel->SetCancel(true);
  int okClicks = 0;
  int cancelClicks = 0;
  ok->OnClick = [&okClicks](TObject*) { ++okClicks; };
  cancel->OnClick = [&cancelClicks](TObject*) { ++cancelClicks; };
  Focus(edit);
  TypeText(Widget(), QStringLiteral("5"));
  PressKey(Widget(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(beeps, 0);
  PressKey(Widget(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_EQ(cancelClicks, 1);
}

TEST_F(CurrencyEditTest, EnteringAndLeavingSwitchEditModeWithoutChangeEvents) {
  int changes = 0;
  edit->OnChange = [&changes](TObject*) { ++changes; };
  edit->SetValue(2);
  // The one change comes from SetValue; swapping display and edit text on entering and leaving
  // must not add to it.
  EXPECT_EQ(changes, 1);
  Focus(edit);
  EXPECT_TRUE(edit->InEditMode());
  other->SetFocus();
  QApplication::processEvents();
  EXPECT_FALSE(edit->InEditMode());
  EXPECT_EQ(changes, 1);
}

TEST_F(CurrencyEditTest, CheckOnExitKeepsTheFocusAndRaisesTheRangeError) {
  edit->SetCheckOnExit(true);
  edit->SetMaxValue(100);
  edit->SetMinValue(1);
  Focus(edit);
  edit->SelectAll();
  // Typing 200 goes in without complaint, since the range is checked on leaving; all three digits
  // are then selected, ready to be typed over.
  TypeText(Widget(), QStringLiteral("200"));
  try {
    edit->Perform(CM_EXIT);
    FAIL() << "no range error";
  } catch (const ERangeError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Value must be between 1.00 and 100.00"));
  }
  EXPECT_TRUE(edit->InEditMode());
  EXPECT_EQ(edit->SelLength(), 3);
}

// OnExit sees the text as left and may refuse it, as the range check does.
TEST_F(CurrencyEditTest, AnOnExitThatRaisesKeepsTheFocusAndTheText) {
  double seen = 0;
  edit->OnExit = [this, &seen](TObject*) {
    // Recorded before the throw, to show that the handler already reads the 1234 just typed.
    seen = edit->GetValue();
    throw EConvertError(QStringLiteral("refused"));
  };
  Focus(edit);
  TypeText(Widget(), QStringLiteral("1234"));
  EXPECT_THROW(edit->Perform(CM_EXIT), EConvertError);
  EXPECT_EQ(seen, 1234);
  EXPECT_TRUE(edit->InEditMode());
  EXPECT_EQ(edit->Text(), QStringLiteral("1234"));
  EXPECT_EQ(edit->SelLength(), 4);
}

TEST_F(CurrencyEditTest, FormatOnEditingGroupsThousandsWhileTyping) {
  edit->SetFormatOnEditing(true);
  Focus(edit);
  TypeText(Widget(), QStringLiteral("1234567"));
  EXPECT_EQ(edit->Text(), QStringLiteral("1,234,567"));
  EXPECT_EQ(edit->GetValue(), 1234567);
  // Only the digits of the whole part are grouped: the four decimals stay 5678 and the exponent E3
  // is not counted among the digits.
  EXPECT_EQ(GroupThousands(QStringLiteral("-1234.5678"), true), QStringLiteral("-1,234.5678"));
  EXPECT_EQ(GroupThousands(QStringLiteral("12345E3"), true), QStringLiteral("12,345E3"));
}

// The face of an unfocused edit is its display text, right-aligned; the
// focused edit shows the plain number.
TEST_F(CurrencyEditTest, PaintsTheDisplayTextWhenNotEdited) {
  edit->SetValue(-1234.5);
  Focus(other);
  SaveRender(form_->Handle(), QStringLiteral("currency_edit_display.png"));
  const QImage unfocused = Grab(Widget());
  // Finds the first and last column with a dark pixel, skipping 3 columns and 4 rows at the
  // borders. With no ink it returns the image width and -1, which fails the check on the right
  // edge.
  const auto inkColumns = [](const QImage& image) {
    int first = image.width(), last = -1;
    for (int x = 3; x < image.width() - 3; ++x)
      for (int y = 4; y < image.height() - 4; ++y)
        if (qGray(image.pixel(x, y)) < 100) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    return std::pair{first, last};
  };
  const auto [left, right] = inkColumns(unfocused);
  EXPECT_GT(left, unfocused.width() / 3) << "right-aligned display text";
  EXPECT_GT(right, unfocused.width() - 12);
  Focus(edit);
  edit->SetSelStart(0);
  QApplication::processEvents();
  SaveRender(form_->Handle(), QStringLiteral("currency_edit_editing.png"));
  // Right-aligned, the wider -￥1,234.50 ends near the right edge; the edited -1234.5 starts at the
  // left and spans fewer columns.
  const auto [editLeft, editRight] = inkColumns(Grab(Widget()));
  EXPECT_LT(editLeft, 12) << "the edit text starts at the left";
  EXPECT_LT(editRight - editLeft, right - left) << "no currency sign or grouping while editing";
}

}  // namespace
