// TEdit: typing, OnChange, MaxLength, CharCase, PasswordChar and the
// disabled look.
#include "controls_fixture.h"
#include "controls_test_support.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace {

// The fixture hooks one counter to OnChange before a test starts, so a test can tell how many
// changes its own typing and setting caused.
class StdCtrlEdit : public ControlsFixture {
protected:
  // A member initialiser runs after the ControlsFixture base is built, so Make can already be
  // called here, and the edit exists before SetUp hooks its handler.
  TEdit* edit = Make<TEdit>();
  int changes = 0;
  void SetUp() override {
    edit->OnChange = [this](TObject*) { ++changes; };
  }
};

TEST_F(StdCtrlEdit, TypingChangesTextFiresOnChangeAndMarksModified) {
  TypeText(WidgetOf(edit), QStringLiteral("abc"));
  EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
  // One OnChange per typed character: three keys, three changes.
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(edit->Modified());
}

TEST_F(StdCtrlEdit, SettingTextFiresOnChangeAndClearsModified) {
  TypeText(WidgetOf(edit), QStringLiteral("x"));
  edit->SetText(QStringLiteral("货品"));
  EXPECT_EQ(edit->Text(), QStringLiteral("货品"));
  // One change from the typed x and one from SetText, so text set by code is reported like typing;
  // what differs is Modified, which SetText clears.
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(edit->Modified());
}

TEST_F(StdCtrlEdit, TextSetBeforeTheWidgetExistsReachesIt) {
  // Made with an owner but no parent, so the text below has to be kept by the control until
  // SetParent gives it a place for a widget.
  auto* late = new TEdit(Form());
  int lateChanges = 0;
  late->OnChange = [&](TObject*) { ++lateChanges; };
  late->SetText(QStringLiteral("early"));
  EXPECT_EQ(lateChanges, 1);
  late->SetParent(Form());
  EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(late))->text(), QStringLiteral("early"));
  // Handing the kept text to the new widget must not count as a second change.
  EXPECT_EQ(lateChanges, 1);
}

TEST_F(StdCtrlEdit, MaxLengthStopsTyping) {
  edit->SetMaxLength(3);
  TypeText(WidgetOf(edit), QStringLiteral("abcdef"));
  EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
}

TEST_F(StdCtrlEdit, CharCaseConvertsTypedAndPresentText) {
  edit->SetText(QStringLiteral("Ab"));
  edit->SetCharCase(ecUpperCase);
  EXPECT_EQ(edit->Text(), QStringLiteral("AB"));
  // Puts the caret behind AB, so the typed cd is appended wherever the case change left the caret.
  edit->SetSelStart(2);
  TypeText(WidgetOf(edit), QStringLiteral("cd"));
  EXPECT_EQ(edit->Text(), QStringLiteral("ABCD"));
  edit->SetCharCase(ecLowerCase);
  edit->SetText(QStringLiteral("XyZ"));
  EXPECT_EQ(edit->Text(), QStringLiteral("xyz"));
}

TEST_F(StdCtrlEdit, PasswordCharHidesTheTextOnly) {
  edit->SetPasswordChar(u'*');
  TypeText(WidgetOf(edit), QStringLiteral("pw1"));
  // The cast is unchecked: it holds as long as the control's widget is a QLineEdit. The pointer is
  // used again after later SetPasswordChar calls, so those must keep the same widget.
  auto* line = static_cast<QLineEdit*>(WidgetOf(edit));
  EXPECT_EQ(line->echoMode(), QLineEdit::Password);
  EXPECT_EQ(line->displayText(), QStringLiteral("***"));
  EXPECT_EQ(edit->Text(), QStringLiteral("pw1"));
  edit->SetPasswordChar(u'#');
  EXPECT_EQ(line->displayText(), QStringLiteral("###"));
  // A null character means no hiding, so the plain text shows again.
  edit->SetPasswordChar(QChar());
  EXPECT_EQ(line->displayText(), QStringLiteral("pw1"));
}

TEST_F(StdCtrlEdit, SelectionProperties) {
  edit->SetText(QStringLiteral("hello world"));
  // Positions count from 0: in "hello world" the w is at 6, and a length of 5 selects the rest.
  edit->SetSelStart(6);
  edit->SetSelLength(5);
  EXPECT_EQ(edit->SelText(), QStringLiteral("world"));
  edit->SetSelText(QStringLiteral("there"));
  EXPECT_EQ(edit->Text(), QStringLiteral("hello there"));
  edit->SelectAll();
  EXPECT_EQ(edit->SelLength(), 11);
}

TEST_F(StdCtrlEdit, ReadOnlyRefusesTyping) {
  edit->SetText(QStringLiteral("fixed"));
  edit->SetReadOnly(true);
  TypeText(WidgetOf(edit), QStringLiteral("zz"));
  EXPECT_EQ(edit->Text(), QStringLiteral("fixed"));
}

TEST_F(StdCtrlEdit, ADisabledEditIsGreyedAndAReadOnlyOneIsNot) {
  const QPalette palette = QApplication::palette();
  const QColor greyedBase = palette.color(QPalette::Disabled, QPalette::Base);
  // The ink is the darkest pixel found, so one lower bound covers the whole sampled area. The 8
  // leaves room for pixels painted slightly darker than the palette's colour.
  const int greyedInk = palette.color(QPalette::Disabled, QPalette::Text).lightness() - 8;
  // If the greyed and the normal background were the same colour, the background checks below
  // could not tell the two states apart, so the test stops here.
  ASSERT_NE(greyedBase, ColorToQColor(clWindow));
  edit->SetText(QStringLiteral("货品"));
  edit->SetReadOnly(true);
  TFieldLook look = FieldLook(WidgetOf(edit));
  EXPECT_EQ(look.background, ColorToQColor(clWindow));
  EXPECT_LT(look.ink, 64);
  edit->SetEnabled(false);
  look = FieldLook(WidgetOf(edit));
  EXPECT_EQ(look.background, greyedBase);
  EXPECT_GE(look.ink, greyedInk);
  // The program's own text colour gives way to the greyed look; a colour of
  // its own stays the background (a number shown in aqua while it may not
  // be changed).
  const TColor cream = RGB(255, 255, 225);
  // The edit is still disabled here; the background and the text colour are set together to show
  // that one is kept and the other is not.
  edit->SetColor(cream);
  edit->Font()->SetColor(clRed);
  look = FieldLook(WidgetOf(edit));
  EXPECT_EQ(look.background, ColorToQColor(cream));
  EXPECT_GE(look.ink, greyedInk);
}

}  // namespace
