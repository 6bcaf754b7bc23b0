// The family's masked edit bound to a field: typing into the record, the
// number and picture rules per key (beep, no message), commit on leaving,
// mask errors through GlobalIntl, read-only fields, Escape, date auto-fill
// and input-method text.
#include "controls/foundation/foundation.h"
#include "controls/foundation/intl.h"
#include "edit_fixture.h"
#include "platform/data/data_link.h"
#include "platform/data/field.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_profile.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/services/clipboard.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <vector>

namespace {

using DcEditBinding = DcEditFixture;

// Follows a text through its stages: the first key puts the table into edit mode, the typed text
// stays in the control, leaving the control moves it into the field, and Post ends the edit of the
// record.
TEST_F(DcEditBinding, TypingEditsTheRecordAndLeavingCommits) {
  TdcDBEdit* edit = BoundEdit(QStringLiteral("mc"));
  auto* other = Make<TEdit>();
  EXPECT_EQ(edit->Text(), QStringLiteral("笔"));
  Focus(edit);
  ASSERT_TRUE(edit->Focused());
  // Because the old text is selected on entry, the typed word replaces it instead of being added
  // to it.
  EXPECT_EQ(edit->SelLength(), 1);  // entering selects all
  TypeText(WidgetOf(edit), QStringLiteral("ruler"));
  EXPECT_EQ(Table()->State(), dsEdit);
  EXPECT_EQ(edit->Text(), QStringLiteral("ruler"));
  // The field still has its old value while the control has the focus. Code that reads the field
  // at this point does not see what was typed.
  EXPECT_EQ(Table()->FieldByName(QStringLiteral("mc"))->AsString(), QStringLiteral("笔"));
  MoveFocusTo(other);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(Table()->FieldByName(QStringLiteral("mc"))->AsString(), QStringLiteral("ruler"));
  Table()->Post();
  EXPECT_EQ(Table()->FieldByName(QStringLiteral("mc"))->AsString(), QStringLiteral("ruler"));
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(DcEditBinding, UnfocusedEditShowsTheDisplayText) {
  TdcDBEdit* edit = BoundEdit(QStringLiteral("sl"));
  TField* quantity = Table()->FieldByName(QStringLiteral("sl"));
  // The edit format applies to the focused text alone. Without focus the display format shows 1234
  // with a thousands separator, and the control must switch between the two on entering and on
  // leaving.
  quantity->SetEditFormat(QStringLiteral("0"));
  Table()->Edit();
  quantity->SetAsInteger(1234);
  Table()->Post();
  EXPECT_EQ(edit->Text(), QStringLiteral("1,234"));
  Focus(edit);
  EXPECT_EQ(edit->Text(), QStringLiteral("1234"));  // the edit text while focused
  auto* other = Make<TEdit>();
  MoveFocusTo(other);
  EXPECT_EQ(edit->Text(), QStringLiteral("1,234"));
}

TEST_F(DcEditBinding, NumberFieldsRefuseOtherKeysWithABeep) {
  TdcDBEdit* edit = BoundEdit(QStringLiteral("sl"));
  auto* other = Make<TEdit>();
  Focus(edit);
  // Traced key by key: the minus, the 1 and the 2 are taken, while the a and the dot are refused
  // with one beep each. That leaves -12 and two beeps, and a refused key does not stop the ones
  // after it.
  TypeText(WidgetOf(edit), QStringLiteral("-1a2."));
  EXPECT_EQ(edit->Text(), QStringLiteral("-12"));
  EXPECT_EQ(beeps, 2);
  EXPECT_TRUE(sink.Calls.empty());  // a refused key shows no message
  MoveFocusTo(other);
  EXPECT_EQ(Table()->FieldByName(QStringLiteral("sl"))->AsInteger(), -12);
}

TEST_F(DcEditBinding, NumberTheDisplayFormatCannotReadIsReportedNotDropped) {
  TdcDBEdit* edit = BoundEdit(QStringLiteral("sl"));
  auto* other = Make<TEdit>();
  Focus(edit);
  // A lone minus passes the key rules, since a negative number has to start with it, but it does
  // not convert to a number. The error therefore comes up on leaving, when the text is written to
  // the field; the focus stays and the field keeps its 3.
  TypeText(WidgetOf(edit), QStringLiteral("-"));
  MoveFocusTo(other);
  ASSERT_EQ(sink.Calls.size(), 1u);  // the field's conversion error, not a silent loss
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(Table()->FieldByName(QStringLiteral("sl"))->AsInteger(), 3);
}

TEST_F(DcEditBinding, PastedTextPutsTheRecordIntoEditMode) {
  TdcDBEdit* name = BoundEdit(QStringLiteral("mc"));
  auto* other = Make<TEdit>();
  Focus(name);
  Clipboard()->SetAsText(QStringLiteral("铅笔"));
  // Shift+Insert pastes without a typed character, so the key rules for characters do not see it.
  // The table must enter edit mode all the same, or the pasted text would have no open record to
  // be committed to.
  PressKey(WidgetOf(name), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Table()->State(), dsEdit);
  EXPECT_EQ(name->Text(), QStringLiteral("铅笔"));
  MoveFocusTo(other);
  EXPECT_EQ(Table()->FieldByName(QStringLiteral("mc"))->AsString(), QStringLiteral("铅笔"));
}

TEST_F(DcEditBinding, ReadOnlyFieldIsNotEdited) {
  // Two locks are tried: here the field is read-only, further down the control is while its field
  // could be edited. In both cases the key must leave the text alone and the table in browse
  // state, with no edit begun that someone would have to cancel.
  Table()->FieldByName(QStringLiteral("mc"))->SetReadOnly(true);
  TdcDBEdit* edit = BoundEdit(QStringLiteral("mc"));
  Focus(edit);
  TypeText(WidgetOf(edit), QStringLiteral("x"));
  EXPECT_EQ(edit->Text(), QStringLiteral("笔"));
  EXPECT_EQ(Table()->State(), dsBrowse);
  EXPECT_FALSE(edit->Modified());

  TdcDBEdit* locked = BoundEdit(QStringLiteral("bm"));
  locked->SetReadOnly(true);
  Focus(locked);
  TypeText(WidgetOf(locked), QStringLiteral("x"));
  EXPECT_EQ(locked->Text(), QStringLiteral("G01"));
  EXPECT_EQ(Table()->State(), dsBrowse);
}

TEST_F(DcEditBinding, UnboundUpperCaseAndReadOnlyEdits) {
  auto* upper = Make<TdcDBEdit>();
  upper->SetCharCase(ecUpperCase);
  Focus(upper);
  TypeText(WidgetOf(upper), QStringLiteral("ab"));
  // Upper case applies to text committed by an input method as well as to typed keys. The Chinese
  // character has no case and passes through unchanged.
  CommitInput(WidgetOf(upper), QStringLiteral("c号"));
  EXPECT_EQ(upper->Text(), QStringLiteral("ABC号"));
  EXPECT_TRUE(upper->Modified());

  auto* locked = Make<TdcDBEdit>();
  locked->SetReadOnly(true);
  locked->SetText(QStringLiteral("只读"));
  Focus(locked);
  TypeText(WidgetOf(locked), QStringLiteral("x"));
  CommitInput(WidgetOf(locked), QStringLiteral("铅"));
  // Space has a meaning of its own in date edits, where it fills in text, so it is tried
  // separately here: a read-only edit must ignore it too.
  PressKey(WidgetOf(locked), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_EQ(locked->Text(), QStringLiteral("只读"));
  // A read-only edit ignores input silently, unlike a key refused by the number or picture rules,
  // which beeps.
  EXPECT_EQ(beeps, 0);
}

TEST_F(DcEditBinding, EscapeRestoresTheFieldOrTheTextOnEntry) {
  TdcDBEdit* edit = BoundEdit(QStringLiteral("bm"));
  Focus(edit);
  TypeText(WidgetOf(edit), QStringLiteral("X9"));
  PressKey(WidgetOf(edit), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  // With a field behind it, the edit goes back to the field's value. All 3 characters are selected
  // again and Modified is cleared, so the state is the same as right after entering.
  EXPECT_EQ(edit->Text(), QStringLiteral("G01"));
  EXPECT_EQ(edit->SelLength(), 3);
  EXPECT_FALSE(edit->Modified());

  auto* unbound = Make<TdcDBEdit>();
  // The text is set before the focus arrives, because without a field Escape returns to what the
  // edit held on entry.
  unbound->SetText(QStringLiteral("张三"));
  Focus(unbound);
  TypeText(WidgetOf(unbound), QStringLiteral("li"));
  PressKey(WidgetOf(unbound), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_EQ(unbound->Text(), QStringLiteral("张三"));
}

TEST_F(DcEditBinding, MaxLengthFollowsTheStringField) {
  TdcDBEdit* edit = BoundEdit(QStringLiteral("bm"));
  EXPECT_EQ(edit->MaxLength(), 20);
  // The limit comes from the size of the bound string field, so binding the same edit to another
  // field must replace the old limit of 20 and not keep it.
  edit->SetDataField(QStringLiteral("mc"));
  EXPECT_EQ(edit->MaxLength(), 10);
}

TEST_F(DcEditBinding, EmptyTextMakesNumberAndDateFieldsNull) {
  // One number field and one date field, each with a new edit. An empty text is not handed to the
  // conversion, which would report an error as it does for a lone minus; it makes the field null
  // instead of zero.
  for (const char* name : {"sl", "rq"}) {
    TdcDBEdit* edit = BoundEdit(QString::fromLatin1(name));
    auto* other = Make<TEdit>();
    Focus(edit);
    PressKey(WidgetOf(edit), Qt::Key_Delete);  // the text is all selected on entering
    EXPECT_EQ(edit->Text(), QString()) << name;
    MoveFocusTo(other);
    EXPECT_TRUE(Table()->FieldByName(QString::fromLatin1(name))->IsNull()) << name;
  }
}

TEST_F(DcEditBinding, DateTextIsReadWithTheFixedPivot) {
  TdcDBEdit* edit = BoundEdit(QStringLiteral("rq"));
  auto* other = Make<TEdit>();
  Focus(edit);
  // The parts are read as year, month and day, and the two-digit year 49 becomes 2049, not 1949.
  TypeText(WidgetOf(edit), QStringLiteral("49-3-5"));
  MoveFocusTo(other);
  EXPECT_EQ(Table()->FieldByName(QStringLiteral("rq"))->AsDateTime(), EncodeDate(2049, 3, 5));
}

TEST_F(DcEditBinding, InputMethodTextGoesThroughTheKeyRules) {
  TdcDBEdit* edit = BoundEdit(QStringLiteral("sl"));
  Focus(edit);
  // The committed text is taken apart and each character has to pass the number rules: 1 and 2 go
  // in, the third is refused with one beep. The accepted part stays and puts the table into edit
  // mode.
  CommitInput(WidgetOf(edit), QStringLiteral("12个"));
  EXPECT_EQ(edit->Text(), QStringLiteral("12"));
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Table()->State(), dsEdit);

  TdcDBEdit* name = BoundEdit(QStringLiteral("mc"));
  Focus(name);
  CommitInput(WidgetOf(name), QStringLiteral("铅笔"));
  EXPECT_EQ(name->Text(), QStringLiteral("铅笔"));
}

TEST_F(DcEditBinding, InputMethodStaysOnWhileTypingCouldEdit) {
  TdcDBEdit* name = BoundEdit(QStringLiteral("mc"));
  Focus(name);
  EXPECT_EQ(Table()->State(), dsBrowse);  // the window is read-only while browsing
  // Qt sends input-method text just to widgets with this attribute. The window is read-only until
  // an edit begins, yet the attribute has to stay on, or composing a character could not start the
  // edit.
  EXPECT_TRUE(WidgetOf(name)->testAttribute(Qt::WA_InputMethodEnabled));
  Table()->FieldByName(QStringLiteral("bm"))->SetReadOnly(true);
  TdcDBEdit* code = BoundEdit(QStringLiteral("bm"));
  Focus(code);
  EXPECT_FALSE(WidgetOf(code)->testAttribute(Qt::WA_InputMethodEnabled));
  // This commit goes straight to the widget, past the disabled attribute, and the read-only field
  // must still keep its text.
  CommitInput(WidgetOf(code), QStringLiteral("铅"));
  EXPECT_EQ(code->Text(), QStringLiteral("G01"));
}

// --- Picture masks ---

class DcEditPicture : public DcEditFixture {
protected:
  // Makes an unbound edit with the mask and records the outcome of its checks in the order they
  // happen, so a test can compare the whole sequence with the keys it sent.
  TdcDBEdit* PictureEdit(const QString& mask) {
    auto* edit = Make<TdcDBEdit>();
    edit->Picture()->SetPictureMask(mask);
    edit->OnCheckValue = [this](TObject*, bool passes) { checks.push_back(passes); };
    return edit;
  }
  // True stands for a text that fulfils the whole mask. A text that is merely on its way there is
  // recorded as false, although its keys were accepted.
  std::vector<bool> checks;
};

TEST_F(DcEditPicture, TypingFillsInTheLiterals) {
  TdcDBEdit* edit = PictureEdit(QStringLiteral("###-####"));
  Focus(edit);
  TypeText(WidgetOf(edit), QStringLiteral("5551234"));
  EXPECT_EQ(edit->Text(), QStringLiteral("555-1234"));
  // Seven keys give seven results. The hyphen comes in with a digit and causes no check of its
  // own, and the text is complete with the last digit alone.
  EXPECT_EQ(checks, (std::vector<bool>{false, false, false, false, false, false, true}));
  EXPECT_EQ(beeps, 0);
}

TEST_F(DcEditPicture, AFirstDigitBringsInTheOpeningLiteral) {
  TdcDBEdit* edit = PictureEdit(QStringLiteral("(###) ###-####"));
  Focus(edit);
  // The mask starts with a bracket, but the first digit is accepted and the bracket placed before
  // it. Four digits and three literals, the two brackets and the blank, make 7 characters, with
  // the caret behind them.
  TypeText(WidgetOf(edit), QStringLiteral("0105"));
  EXPECT_EQ(edit->Text(), QStringLiteral("(010) 5"));
  EXPECT_EQ(edit->SelStart(), 7);
}

TEST_F(DcEditPicture, RefusedKeyAtTheEndBeepsInsideItGoesOn) {
  TdcDBEdit* edit = PictureEdit(QStringLiteral("&##"));
  Focus(edit);
  // The a becomes a capital A through the mask, the 1 fits the first digit place, and the x does
  // not fit the second: it is refused with a beep because the caret is at the end.
  TypeText(WidgetOf(edit), QStringLiteral("a1x"));
  EXPECT_EQ(edit->Text(), QStringLiteral("A1"));
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(sink.Calls.empty());
  // Cleared so that the result below belongs to the inserted key alone.
  checks.clear();
  edit->SetSelStart(1);
  TypeText(WidgetOf(edit), QStringLiteral("x"));
  // Inside the text the same x goes in without a beep, even though the mask no longer fits. The
  // check reports false, and an edit with such a text is held back when the user tries to leave
  // it.
  EXPECT_EQ(edit->Text(), QStringLiteral("Ax1"));
  EXPECT_EQ(checks, std::vector<bool>{false});
  EXPECT_EQ(beeps, 1);
}

TEST_F(DcEditPicture, InputMethodTextIsCheckedCharacterByCharacter) {
  TdcDBEdit* edit = PictureEdit(QStringLiteral("###-####"));
  Focus(edit);
  // The seven digits arrive in one commit but are run through the mask singly, so the hyphen is
  // filled in just as with typing.
  CommitInput(WidgetOf(edit), QStringLiteral("5551234"));  // full-width digits arrive as ASCII
  EXPECT_EQ(edit->Text(), QStringLiteral("555-1234"));
  EXPECT_EQ(checks.back(), true);
  // The mask is already full, so the extra character is refused with one beep and the text stays
  // complete.
  CommitInput(WidgetOf(edit), QStringLiteral("号"));
  EXPECT_EQ(edit->Text(), QStringLiteral("555-1234"));
  EXPECT_EQ(beeps, 1);
}

TEST_F(DcEditPicture, PasteRunsThePictureOverTheWholeText) {
  TdcDBEdit* edit = PictureEdit(QStringLiteral("###-####"));
  Focus(edit);
  Clipboard()->SetAsText(QStringLiteral("555"));
  PressKey(WidgetOf(edit), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  // The mask works on the whole pasted text and appends the hyphen that must follow three digits.
  // The caret moves behind it, to 4, and the check is false because four digits are still to come.
  EXPECT_EQ(edit->Text(), QStringLiteral("555-"));
  EXPECT_EQ(edit->SelStart(), 4);
  EXPECT_EQ(checks.back(), false);
}

TEST_F(DcEditPicture, LeavingAnInvalidTextIsRefused) {
  TdcDBEdit* edit = PictureEdit(QStringLiteral("###-####"));
  auto* other = Make<TEdit>();
  Focus(edit);
  TypeText(WidgetOf(edit), QStringLiteral("12"));
  MoveFocusTo(other);
  EXPECT_TRUE(edit->Focused());
  // For an edit without a field the refusal is a beep, with no message box. The bound edits below
  // report through the dialog sink instead.
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(edit->SelLength(), 2);  // the refused text is selected: typing replaces it
  TypeText(WidgetOf(edit), QStringLiteral("1234567"));
  MoveFocusTo(other);
  EXPECT_TRUE(other->Focused());

  TdcDBEdit* lenient = PictureEdit(QStringLiteral("###"));
  // With this switch a lone 1 may be left standing although the mask wants three digits.
  lenient->Picture()->SetAllowInvalidExit(true);
  Focus(lenient);
  TypeText(WidgetOf(lenient), QStringLiteral("1"));
  MoveFocusTo(other);
  EXPECT_TRUE(other->Focused());
}

TEST_F(DcEditPicture, MaskFromTheDataSetFailsTheCommitThroughGlobalIntl) {
  // One tab-separated line ties a mask to the field bm. It is in place before the edit is bound,
  // and the edit takes its mask from there.
  Table()->PictureMasks()->SetText(QStringLiteral("bm\t&##\tT\tT"));
  TdcDBEdit* edit = BoundEdit(QStringLiteral("bm"));
  auto* other = Make<TEdit>();
  EXPECT_EQ(edit->Picture()->PictureMask(), QStringLiteral("&##"));
  Focus(edit);
  // Text set by code bypasses the key check; the commit catches it.
  Table()->Edit();
  edit->SetText(QStringLiteral("12"));
  // Text set by code does not count as a user's change, so the link is told about it; otherwise
  // leaving would have nothing to commit and the mask would not be checked.
  edit->DataLink()->Modified();
  MoveFocusTo(other);
  ASSERT_EQ(sink.Calls.size(), 1u);
  // The platform's error box ends the message with a full stop.
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("Invalid input value.  Use escape key to abandon changes."));
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->SelLength(), 2);
  EXPECT_EQ(Table()->FieldByName(QStringLiteral("bm"))->AsString(), QStringLiteral("G01"));

  // A handler that clears DoDefault lets the text through without a message.
  GlobalIntl()->OnValidationErrorUsingMask = [](TObject*, TField*, QString&, bool& doDefault) {
    doDefault = false;
  };
  // The focus is still in the edit with the same text, so moving away a second time repeats the
  // commit, now with the handler deciding.
  MoveFocusTo(other);
  // GlobalIntl is shared with the other tests, so the handler is taken off again at once.
  GlobalIntl()->OnValidationErrorUsingMask = nullptr;
  EXPECT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(Table()->FieldByName(QStringLiteral("bm"))->AsString(), QStringLiteral("12"));
}

TEST_F(DcEditPicture, TheDataSetsHandlerDecidesInsteadOfTheMaskError) {
  Table()->PictureMasks()->SetText(QStringLiteral("bm\t&##\tT\tT"));
  int told = 0;
  bool refuse = true;
  // The handler decides by how it ends. An exception refuses the text, with its message shown in
  // place of the mask error and the focus kept; a normal return accepts the text.
  Table()->OnInvalidValue = [&](TDataSet*, TField*) {
    ++told;
    if (refuse) throw Exception(QStringLiteral("refused by the handler"));
  };
  TdcDBEdit* edit = BoundEdit(QStringLiteral("bm"));
  auto* other = Make<TEdit>();
  Focus(edit);
  Table()->Edit();
  edit->SetText(QStringLiteral("12"));
  edit->DataLink()->Modified();
  MoveFocusTo(other);
  EXPECT_EQ(told, 1);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.Calls[0].Text, QStringLiteral("refused by the handler."));
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(Table()->FieldByName(QStringLiteral("bm"))->AsString(), QStringLiteral("G01"));

  // A handler that returns lets the text through; the mask error is not reported.
  refuse = false;
  MoveFocusTo(other);
  // Called once per attempt to commit: the first was refused, the second let through. The message
  // count stays at 1.
  EXPECT_EQ(told, 2);
  EXPECT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(Table()->FieldByName(QStringLiteral("bm"))->AsString(), QStringLiteral("12"));
}

// --- Date auto-fill ---

class DcEditDateFill : public DcEditFixture {
protected:
  // Pins the date order, the separator and the AM and PM texts, so that the expected strings do
  // not depend on the machine's settings.
  DcEditDateFill() {
    TFormatSettings s = ChineseDesktopFormatSettings();
    s.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.DateSeparator = u'/';
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    locale_ = std::make_unique<ScopedFormatSettings>(s);
  }
  // Held by pointer because the settings are put together in the constructor body, after the
  // members have been set up.
  std::unique_ptr<ScopedFormatSettings> locale_;
  // The clock stands still at 5 June 2024, 14:07:09. In day-month order this reads 05/06, and 14
  // hours become 2 PM.
  ScopedClock clock_{EncodeDateTime(2024, 6, 5, 14, 7, 9, 0)};
};

TEST_F(DcEditDateFill, SpaceFillsTodayPartByPart) {
  auto* edit = Make<TdcDBEdit>();
  edit->SetUnboundDataType(dcEdtDateTime);
  Focus(edit);
  // One Space adds one part together with the separator that follows it. Day, month, minutes and
  // seconds get two digits while the hour stays a plain 2; the blank between date and time and the
  // PM take a press each.
  const char* expected[] = {"05/", "05/06/", "05/06/2024", "05/06/2024 ", "05/06/2024 2:",
                            "05/06/2024 2:07:", "05/06/2024 2:07:09", "05/06/2024 2:07:09 PM"};
  for (const char* text : expected) {
    PressKey(WidgetOf(edit), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(edit->Text(), QString::fromLatin1(text));
  }
  EXPECT_EQ(edit->SelStart(), static_cast<int>(edit->Text().size()));

  auto* dateOnly = Make<TdcDBEdit>();
  dateOnly->SetUnboundDataType(dcEdtDate);
  Focus(dateOnly);
  // Three presses complete the date. The fourth must add nothing, since this edit has no time
  // part.
  for (int i = 0; i < 4; ++i) PressKey(WidgetOf(dateOnly), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  EXPECT_EQ(dateOnly->Text(), QStringLiteral("05/06/2024"));
}

// Without a date type Space is an ordinary character, even while the fixture's clock and date
// format are in force.
TEST_F(DcEditDateFill, SpaceIsABlankInOtherEdits) {
  auto* edit = Make<TdcDBEdit>();
  Focus(edit);
  TypeText(WidgetOf(edit), QStringLiteral("a b"));
  EXPECT_EQ(edit->Text(), QStringLiteral("a b"));
}

}  // namespace
