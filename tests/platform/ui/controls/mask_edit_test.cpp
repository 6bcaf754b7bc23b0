// The edit-mask language and TMaskEdit: accepted and refused characters,
// Text and EditText with and without saved literals, and the check on exit.
#include "controls_fixture.h"
#include "controls_test_support.h"
#include "platform/ui/controls/edit_mask.h"
#include "platform/ui/controls/mask_edit.h"
#include "platform/ui/core/dialog_sink.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

// The profile's date separator is '-', its time separator ':'.
struct TypingCase {
  const char* mask;
  const char16_t* typed;
  const char16_t* editText;
  const char16_t* text;
};

const TypingCase kTypingCases[] = {
    {"!99/99/0000;1;_", u"01022024", u"01-02-2024", u"01-02-2024"},
    {"!99/99/0000;1;_", u"0102", u"01-02-____", u"01-02-    "},
    {"!99/99/0000;0;_", u"0102", u"01-02-____", u"0102    "},  // '!' trims leading blanks only
    {"000-0000;0;_", u"5551234", u"555-1234", u"5551234"},
    {"000-0000;1;_", u"555", u"555-____", u"555-    "},
    {"(999)000;0;*", u"12", u"(12*)***", u"12"},
    {">LL-00;1;_", u"ab12", u"AB-12", u"AB-12"},
    {"<LL;1;_", u"QW", u"qw", u"qw"},
    {"LL;1;_", u"1a2b", u"ab", u"ab"},         // digits refused where letters go
    {"00;1;_", u"a1b2", u"12", u"12"},         // letters refused where digits go
    {"#99;1;_", u"-5", u"-5_", u"-5 "},         // '#' takes a sign
    {"AAA;1;_", u"a1-", u"a1_", u"a1 "},        // '-' is no letter or digit
    {"CC;1;_", u"-.", u"-.", u"-."},            // 'C' takes anything
    {"99:99;1;_", u"1230", u"12:30", u"12:30"},
    {"\\A00;1;_", u"12", u"A12", u"A12"},       // an escaped mask character is a literal
};

class StdCtrlMaskEdit : public ControlsFixture {
protected:
  TMaskEdit* edit = Make<TMaskEdit>();
};

TEST_F(StdCtrlMaskEdit, TypingFillsTheMaskAndRefusesBadCharacters) {
  for (const TypingCase& c : kTypingCases) {
    SCOPED_TRACE(c.mask);
    edit->SetEditMask(QString());
    edit->SetText(QString());
    edit->SetEditMask(QString::fromLatin1(c.mask));
    edit->SetSelStart(0);
    TypeText(WidgetOf(edit), QString::fromUtf16(c.typed));
    EXPECT_EQ(edit->EditText(), QString::fromUtf16(c.editText));
    EXPECT_EQ(edit->Text(), QString::fromUtf16(c.text));
  }
}

struct TextCase {
  const char* mask;
  const char16_t* text;
  const char16_t* editText;
};

const TextCase kTextCases[] = {
    {"!99/99/0000;1;_", u"01-02-2024", u"01-02-2024"},
    {"!99/99/0000;1;_", u"1-2-2024", u"1_-2_-2024"},  // each run fills its own field
    {"000-0000;0;_", u"5551234", u"555-1234"},
    {"000-0000;0;_", u"55", u"55_-____"},
    {"!999;0;_", u"12", u"_12"},                        // '!' fills from the right
    {"(999)000;1;_", u"(12 )345", u"(12 )345"},
};

TEST_F(StdCtrlMaskEdit, TextSetsTheEditTextByTheSaveLiteralsField) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.mask);
    edit->SetEditMask(QString::fromLatin1(c.mask));
    edit->SetText(QString::fromUtf16(c.text));
    EXPECT_EQ(edit->EditText(), QString::fromUtf16(c.editText));
  }
}

TEST_F(StdCtrlMaskEdit, BackspaceAndDeleteBlankPositionsAndSkipLiterals) {
  edit->SetEditMask(QStringLiteral("000-000;1;_"));
  edit->SetSelStart(0);
  TypeText(WidgetOf(edit), QStringLiteral("1234"));
  PressKey(WidgetOf(edit), Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
  EXPECT_EQ(edit->EditText(), QStringLiteral("123-___"));
  PressKey(WidgetOf(edit), Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
  EXPECT_EQ(edit->EditText(), QStringLiteral("12_-___"));
  edit->SetSelStart(0);
  PressKey(WidgetOf(edit), Qt::Key_Delete);
  EXPECT_EQ(edit->EditText(), QStringLiteral("_2_-___"));
}

TEST_F(StdCtrlMaskEdit, ChangingTheMaskKeepsTheCharactersTyped) {
  edit->SetEditMask(QStringLiteral("0000;0;_"));
  edit->SetText(QStringLiteral("1234"));
  edit->SetEditMask(QStringLiteral("00-00;0;_"));
  EXPECT_EQ(edit->EditText(), QStringLiteral("12-34"));
  edit->SetEditMask(QString());
  EXPECT_EQ(edit->Text(), QStringLiteral("1234"));
}

// Moving the focus away, as code does it: the refusal either raises out of
// SetFocus or reaches the message box sink.
QString LeaveTo(TWinControl* target, TTestDialogSink& sink) {
  const size_t shown = sink.Calls.size();
  try {
    target->SetFocus();
  } catch (const EDBEditError& e) {
    return e.Message();
  }
  QApplication::processEvents();
  return sink.Calls.size() > shown ? sink.Calls.back().Text : QString();
}

TEST_F(StdCtrlMaskEdit, LeavingAnIncompleteTextIsRefused) {
  auto* other = Make<TEdit>();
  TTestDialogSink sink;
  Form()->Show();
  Form()->Handle()->activateWindow();
  QApplication::processEvents();
  edit->SetEditMask(QStringLiteral("!99/99/0000;1;_"));
  edit->SetFocus();
  TypeText(WidgetOf(edit), QStringLiteral("0102"));
  EXPECT_TRUE(LeaveTo(other, sink).startsWith(QStringLiteral("Invalid input value. Use escape key to abandon changes")));
  EXPECT_TRUE(edit->Focused());
  // Escape gives back the text the edit was entered with; then leaving is allowed.
  PressKey(WidgetOf(edit), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_EQ(edit->EditText(), QStringLiteral("__-__-____"));
  EXPECT_EQ(LeaveTo(other, sink), QString());
  EXPECT_TRUE(other->Focused());
}

TEST_F(StdCtrlMaskEdit, ValidateEditRaisesForAnIncompleteModifiedText) {
  edit->SetEditMask(QStringLiteral("00;1;_"));
  edit->SetText(QStringLiteral("1"));
  EXPECT_NO_THROW(edit->ValidateEdit());  // not modified by the user
  edit->SetModified(true);
  EXPECT_THROW(edit->ValidateEdit(), EDBEditError);
  edit->SetText(QStringLiteral("12"));
  edit->SetModified(true);
  EXPECT_NO_THROW(edit->ValidateEdit());
}

TEST(StdCtrlEditMaskLanguage, FieldsAndFormatting) {
  EXPECT_TRUE(MaskGetMaskSave(QStringLiteral("00")));
  EXPECT_FALSE(MaskGetMaskSave(QStringLiteral("00;0;_")));
  EXPECT_EQ(MaskGetMaskBlank(QStringLiteral("00;1;*")), u'*');
  EXPECT_EQ(MaskGetMaskBlank(QStringLiteral("00")), u'_');
  EXPECT_EQ(MaskGetCharType(QStringLiteral("\\L0;1"), 1), mcLiteral);
  EXPECT_EQ(MaskGetCharType(QStringLiteral("\\L0;1"), 2), mcMask);
  EXPECT_EQ(MaskGetCharType(QStringLiteral("\\L0;1"), 3), mcFieldSeparator);
  EXPECT_EQ(FormatMaskText(QStringLiteral("000-0000;0;_"), QStringLiteral("5551234")), QStringLiteral("555-1234"));
  EXPECT_EQ(FormatMaskText(QStringLiteral("!99/99/0000;1;_"), QStringLiteral("1-2-2024")),
            QStringLiteral("1 -2 -2024"));
}

}  // namespace
