// The default texts of the family's text groups. One table per group gives
// each published name, its member and its default text; the constructors,
// Assign and the class registry all read the same table. ("Two blanks after
// '!'" in the messages are part of the texts.)
#include "controls/foundation/intl_texts.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/pasted_date.h"

#include <cstddef>

namespace {

// One row of a group's table. It holds only pointers to literals and a pointer to member, so one
// constant table serves all objects of T. The compiler checks that the member belongs to T, but
// not that name and member match: a row pairing one text's name with another's member still
// compiles.
template <class T>
struct TextField {
  // Read only by PublishTexts. This is the name under which the class registry knows the text, so
  // renaming it changes the published property even when the C++ member keeps its name.
  const char16_t* name;
  // Says which string of an object is meant without naming an object; it is combined with a
  // concrete one through .* or ->* in the helpers below.
  QString T::*member;
  // Read only by SetDefaults, that is, at construction. Changing a text later, by Assign or
  // through the registry, does not touch the table, so a new object starts with the default again.
  const char16_t* text;
};

// N is deduced from the array, so a new row is picked up without a count to maintain. A member
// that has no row gets no default here, is not copied by CopyTexts and is not published.
template <class T, std::size_t N>
void SetDefaults(T& target, const TextField<T> (&fields)[N]) {
  // Member access binds tighter than .*, so this reads as target.*(f.member). fromUtf16 without a
  // length reads up to the terminating zero of the literal.
  for (const TextField<T>& f : fields) target.*f.member = QString::fromUtf16(f.text);
}

// Copies every text of source when it is a T; false when it is not.
template <class T, std::size_t N>
bool CopyTexts(T& target, TPersistent* source, const TextField<T> (&fields)[N]) {
  // The cast decides at run time whether source is a T or derived from T. A null source gives a
  // null result too, and so takes the same path as a foreign type.
  const auto* from = dynamic_cast<const T*>(source);
  // Leaves before anything is written, so the target is unchanged when the caller hands the source
  // to TPersistent::Assign.
  if (!from) return false;
  // Copies only what the table lists. Owned sub-objects and numbers such as HelpContext have no
  // row, and the Assign methods that need them copy them after this call has returned true.
  for (const TextField<T>& f : fields) target.*f.member = from->*f.member;
  return true;
}

// Adds one readable and writable property per row and returns the same builder, so that a caller
// can chain the properties that are not texts. Builder and table must agree on T, otherwise the
// template does not match.
template <class T, std::size_t N>
TClassBuilder<T>& PublishTexts(TClassBuilder<T>& builder, const TextField<T> (&fields)[N]) {
  for (const TextField<T>& f : fields) {
    // Copied into a local so that the lambdas capture the pointer to member by value. They are
    // handed to the builder and must not depend on the loop variable f.
    QString T::*member = f.member;
    builder.Property(
        QString::fromUtf16(f.name), [member](T* o) { return o->*member; },
        [member](T* o, const QString& value) { o->*member = value; });
  }
  return builder;
}

using Hints = TdcDBNavigatorIntlHints;
// Names, members and texts are all constants, so the table is ready before any static initializer
// runs. That matters because GlobalIntl may be reached from one, and it constructs every group.
// The two page hints contain a %d for the number of records, so they are format strings and not
// finished texts; a translation has to keep the placeholder.
const TextField<Hints> kNavigatorHints[] = {
    {u"FirstHint", &Hints::FirstHint, u"Move to first record"},
    {u"PriorHint", &Hints::PriorHint, u"Move to prior record"},
    {u"NextHint", &Hints::NextHint, u"Move to next record"},
    {u"LastHint", &Hints::LastHint, u"Move to last record"},
    {u"InsertHint", &Hints::InsertHint, u"Insert new record"},
    {u"DeleteHint", &Hints::DeleteHint, u"Delete current record"},
    {u"EditHint", &Hints::EditHint, u"Edit current record"},
    {u"PostHint", &Hints::PostHint, u"Post changes of current record"},
    {u"CancelHint", &Hints::CancelHint, u"Cancel changes made to current record"},
    {u"RefreshHint", &Hints::RefreshHint, u"Refresh the contents of the dataset"},
    {u"PriorPageHint", &Hints::PriorPageHint, u"Move backward %d records"},
    {u"NextPageHint", &Hints::NextPageHint, u"Move forward %d records"},
    {u"SaveBookmarkHint", &Hints::SaveBookmarkHint, u"Bookmark current record"},
    {u"RestoreBookmarkHint", &Hints::RestoreBookmarkHint, u"Go back to saved bookmark"},
    {u"RecordViewDialogHint", &Hints::RecordViewDialogHint, u"View current record"},
    {u"LocateDialogHint", &Hints::LocateDialogHint, u"Locate a specific record"},
    {u"FilterDialogHint", &Hints::FilterDialogHint, u"Filter the dataset"},
    {u"SearchDialogHint", &Hints::SearchDialogHint, u"Search the dataset"},
};

using Navigator = TdcDBNavigatorIntl;
// Has only the navigator's own text. The button hints belong to a separate object with its own
// table, which is why Assign and the registration of the navigator each need an extra step for
// them.
const TextField<Navigator> kNavigator[] = {
    {u"ConfirmDeleteMessage", &Navigator::ConfirmDeleteMessage, u"Delete record?"},
};

using Search = TdcSearchDialogIntl;
// An ampersand marks the letter after it as the access key of the caption, here S for the
// characters and B for the order. "Rec #" and "of" are fragments of a status text, not complete
// sentences.
const TextField<Search> kSearch[] = {
    {u"SearchCharLabel", &Search::SearchCharLabel, u"&Search Characters"},
    {u"SearchCharShortLabel", &Search::SearchCharShortLabel, u"&Search Char"},
    {u"SearchByLabel", &Search::SearchByLabel, u"Search &By"},
    {u"StatusRecLabel", &Search::StatusRecLabel, u"Rec #"},
    {u"StatusOfLabel", &Search::StatusOfLabel, u"of"},
    {u"SearchCharHint", &Search::SearchCharHint, u"Enter characters for incremental search"},
    {u"SearchByHint", &Search::SearchByHint, u"Incremental searching and sorting order"},
};

using Locate = TdcLocateDialogIntl;
// The nine marked letters V, S, C, E, P, A, F, R and N are all different; that is why "Fi&rst"
// marks its r, as F belongs to "&Fields". A changed label should keep the letters distinct. Cancel
// and Close mark none.
const TextField<Locate> kLocate[] = {
    {u"FieldValueLabel", &Locate::FieldValueLabel, u"Field &Value"},
    {u"SearchTypeLabel", &Locate::SearchTypeLabel, u"&Search Type"},
    {u"CaseSensitiveLabel", &Locate::CaseSensitiveLabel, u"&Case-sensitive"},
    {u"MatchExactLabel", &Locate::MatchExactLabel, u"&Exact Match"},
    {u"MatchStartLabel", &Locate::MatchStartLabel, u"&Partial Match at Beginning"},
    {u"MatchAnyLabel", &Locate::MatchAnyLabel, u"Partial Match &Anywhere"},
    {u"FieldsLabel", &Locate::FieldsLabel, u"&Fields"},
    {u"BtnFirst", &Locate::BtnFirst, u"Fi&rst"},
    {u"BtnNext", &Locate::BtnNext, u"&Next"},
    {u"BtnCancel", &Locate::BtnCancel, u"Cancel"},
    {u"BtnClose", &Locate::BtnClose, u"Close"},
    {u"FieldValueHint", &Locate::FieldValueHint, u"Enter field's search value"},
    {u"CaseSensitiveHint", &Locate::CaseSensitiveHint, u"Searching is case-sensitive"},
    {u"MatchExactHint", &Locate::MatchExactHint, u"Match occurs only if there is an exact match"},
    {u"MatchStartHint", &Locate::MatchStartHint, u"Match occurs if the start of the field's value matches"},
    {u"MatchAnyHint", &Locate::MatchAnyHint, u"Match occurs if any part of the field matches"},
    {u"BtnFirstHint", &Locate::BtnFirstHint, u"Find first match"},
    {u"BtnNextHint", &Locate::BtnNextHint, u"Find next match from current record"},
    {u"FieldNameHint", &Locate::FieldNameHint, u"Select the field to search on"},
};

using Calendar = TdcMonthCalendarIntl;
// Both texts concern entering a year: one labels the action, the other is the prompt for a valid
// value.
const TextField<Calendar> kCalendar[] = {
    {u"PopupYearLabel", &Calendar::PopupYearLabel, u"Edit Year"},
    {u"EnterYearPrompt", &Calendar::EnterYearPrompt, u"Enter Valid Year"},
};

using Filter = TdcFilterDialogIntl;
// Letters are not unique across this whole table: "&Clear" stands for both BtnClearMin and
// BtnClearFilterValue, and V is marked in "By &Value" and "Field &Value". Within the range pair
// they differ, "&Clear" for the start and "Cl&ear" for the end. "Any&where" marks w, unlike the
// locate dialog's "&Anywhere", since "&All" has the A here.
const TextField<Filter> kFilter[] = {
    {u"BtnViewSummary", &Filter::BtnViewSummary, u"View Su&mmary"},
    {u"BtnViewSummaryHint", &Filter::BtnViewSummaryHint, u"View summary of current search criteria"},
    {u"ViewSummaryNotText", &Filter::ViewSummaryNotText, u"NOT"},
    {u"BtnNewSearch", &Filter::BtnNewSearch, u"&New Search"},
    {u"BtnNewSearchHint", &Filter::BtnNewSearchHint, u"Start a new search"},
    {u"FieldOrderLabel", &Filter::FieldOrderLabel, u"Field Order"},
    {u"FieldOrderHint", &Filter::FieldOrderHint, u"Sort field list alphabetically or in their natural logical order"},
    {u"AlphabeticLabel", &Filter::AlphabeticLabel, u"Alpha&betic"},
    {u"LogicalLabel", &Filter::LogicalLabel, u"&Logical"},
    {u"AllFieldsLabel", &Filter::AllFieldsLabel, u"&All"},
    {u"SearchedFieldsLabel", &Filter::SearchedFieldsLabel, u"&Searched"},
    {u"StartingRangeLabel", &Filter::StartingRangeLabel, u"&Starting Range"},
    {u"EndingRangeLabel", &Filter::EndingRangeLabel, u"En&ding Range"},
    {u"StartingRangeHint", &Filter::StartingRangeHint, u"Enter starting range for field"},
    {u"EndingRangeHint", &Filter::EndingRangeHint, u"Enter ending range for field"},
    {u"BtnClearMin", &Filter::BtnClearMin, u"&Clear"},
    {u"BtnClearMax", &Filter::BtnClearMax, u"Cl&ear"},
    {u"BtnClearFilterValue", &Filter::BtnClearFilterValue, u"&Clear"},
    {u"BtnClearMinHint", &Filter::BtnClearMinHint, u"Clear starting range for field"},
    {u"BtnClearMaxHint", &Filter::BtnClearMaxHint, u"Clear ending range for field"},
    {u"BtnClearFilterValueHint", &Filter::BtnClearFilterValueHint, u"Clear the current field's search value"},
    {u"ByValueLabel", &Filter::ByValueLabel, u"By &Value"},
    {u"ByRangeLabel", &Filter::ByRangeLabel, u"By &Range"},
    {u"FieldValueLabel", &Filter::FieldValueLabel, u"Field &Value"},
    {u"FieldValueHint", &Filter::FieldValueHint, u"Enter field's search value"},
    {u"SearchTypeLabel", &Filter::SearchTypeLabel, u"Search Type"},
    {u"SearchTypeHint", &Filter::SearchTypeHint, u"Specify how the Field Value should be compared"},
    {u"MatchExactLabel", &Filter::MatchExactLabel, u"&Exact Match"},
    {u"MatchStartLabel", &Filter::MatchStartLabel, u"&Partial Match at Beginning"},
    {u"MatchAnyLabel", &Filter::MatchAnyLabel, u"Partial Match Any&where"},
    {u"CaseSensitiveLabel", &Filter::CaseSensitiveLabel, u"Case Sensi&tive"},
    {u"CaseSensitiveHint", &Filter::CaseSensitiveHint, u"Searching is case-sensitive"},
    {u"NonMatchingLabel", &Filter::NonMatchingLabel, u"N&on-matching records"},
    {u"NonMatchingHint", &Filter::NonMatchingHint, u"Show records that do not match the field value criteria"},
    {u"SummaryFieldLabel", &Filter::SummaryFieldLabel, u"Field"},
    {u"SummarySearchLabel", &Filter::SummarySearchLabel, u"Search Type"},
    {u"SummaryValueLabel", &Filter::SummaryValueLabel, u"Value"},
    {u"SummaryCaption", &Filter::SummaryCaption, u""},
    {u"FieldsLabel", &Filter::FieldsLabel, u"&Fields"},
    {u"ValueRangeTabHint", &Filter::ValueRangeTabHint, u"Search fields by value or by range"},
    {u"AllSearchedTabHint", &Filter::AllSearchedTabHint, u"Show all fields or only currently searched fields"},
};

using Messages = TdcUserMessagesIntl;
// The three texts on pasted dates and times take their defaults from the constants of
// pasted_date.h, so their wording is changed there and not in this table. PictureValidateError
// ends in a colon and a blank, which leaves room for a field name after it. RichEditExitWarning
// and RecordViewExitWarning start out equal but are separate members, so each can be reworded
// without the other.
const TextField<Messages> kMessages[] = {
    {u"dcDBGridDiscardChanges", &Messages::dcDBGridDiscardChanges, u"Discard changes to this record?"},
    {u"PictureValidateError", &Messages::PictureValidateError, u"Invalid characters. Field : "},
    {u"LocateNoMatches", &Messages::LocateNoMatches, u"No matches found"},
    {u"LocateNoMoreMatches", &Messages::LocateNoMoreMatches, u"No more matches found"},
    {u"MemoChangesWarning", &Messages::MemoChangesWarning, u"Changes have been made!  Are you sure you wish to cancel?"},
    {u"RichEditExitWarning", &Messages::RichEditExitWarning, u"Changes have been made!  Do you wish to save your changes?"},
    {u"RichEditClearWarning", &Messages::RichEditClearWarning, u"Clear entire text?"},
    {u"RichEditSpellCheckComplete", &Messages::RichEditSpellCheckComplete, u"The spell check is complete."},
    {u"RichEditMSWordNotFound", &Messages::RichEditMSWordNotFound, u"Unable to start Microsoft Word's Spell Checker."},
    {u"FilterDlgNoCriteria", &Messages::FilterDlgNoCriteria, u"You have not selected any search criteria"},
    {u"RecordViewExitWarning", &Messages::RecordViewExitWarning, u"Changes have been made!  Do you wish to save your changes?"},
    {u"PastedTextNotADate", &Messages::PastedTextNotADate, kPastedTextNotADate},
    {u"PastedTextNotATime", &Messages::PastedTextNotATime, kPastedTextNotATime},
    {u"PastedDateOutOfRange", &Messages::PastedDateOutOfRange, kPastedDateOutOfRange},
};

using Menu = TdcRichEditMenuLabels;
// Holds menu titles and menu items in one flat list, so marked letters repeat: F is marked in
// File, Find, Format Bar and Font. When changing one, compare it with the captions that appear in
// the same menu, not with the whole table.
const TextField<Menu> kMenu[] = {
    {u"FileCaption", &Menu::FileCaption, u"&File"},
    {u"LoadCaption", &Menu::LoadCaption, u"&Load"},
    {u"SaveAsCaption", &Menu::SaveAsCaption, u"Save &As"},
    {u"SaveExitCaption", &Menu::SaveExitCaption, u"&Save and Exit"},
    {u"PrintCaption", &Menu::PrintCaption, u"&Print"},
    {u"PageSetupCaption", &Menu::PageSetupCaption, u"Page Set&up"},
    {u"ExitCaption", &Menu::ExitCaption, u"E&xit"},
    {u"EditCaption", &Menu::EditCaption, u"&Edit"},
    {u"UndoCaption", &Menu::UndoCaption, u"&Undo"},
    {u"CutCaption", &Menu::CutCaption, u"Cu&t"},
    {u"CopyCaption", &Menu::CopyCaption, u"&Copy"},
    {u"PasteCaption", &Menu::PasteCaption, u"&Paste"},
    {u"ClearCaption", &Menu::ClearCaption, u"Cle&ar"},
    {u"SelectallCaption", &Menu::SelectallCaption, u"Select A&ll"},
    {u"FindCaption", &Menu::FindCaption, u"&Find"},
    {u"FindNextCaption", &Menu::FindNextCaption, u"Find &Next"},
    {u"ReplaceCaption", &Menu::ReplaceCaption, u"R&eplace"},
    {u"InsertObjectCaption", &Menu::InsertObjectCaption, u"&Object..."},
    {u"SpellCheckCaption", &Menu::SpellCheckCaption, u"Check &Spelling"},
    {u"InsertCaption", &Menu::InsertCaption, u"&Insert"},
    {u"RulerCaption", &Menu::RulerCaption, u"&Ruler"},
    {u"RedoCaption", &Menu::RedoCaption, u""},
    {u"ViewCaption", &Menu::ViewCaption, u"&View"},
    {u"ToolbarCaption", &Menu::ToolbarCaption, u"&Toolbar"},
    {u"FormatBarCaption", &Menu::FormatBarCaption, u"&Format Bar"},
    {u"ViewStatusBarCaption", &Menu::ViewStatusBarCaption, u"&Status Bar"},
    {u"OptionsCaption", &Menu::OptionsCaption, u"&Options"},
    {u"FormatCaption", &Menu::FormatCaption, u"F&ormat"},
    {u"ToolCaption", &Menu::ToolCaption, u"&Tools"},
    {u"FontCaption", &Menu::FontCaption, u"&Font"},
    {u"BulletStyleCaption", &Menu::BulletStyleCaption, u"&Bullet Style"},
    {u"ParagraphCaption", &Menu::ParagraphCaption, u"&Paragraph"},
    {u"TabsCaption", &Menu::TabsCaption, u"&Tabs"},
    {u"HelpCaption", &Menu::HelpCaption, u"Help"},
};

using Popup = TdcRichEditPopupMenuLabels;
// Several names also occur in kMenu but are members of another class with their own values, so
// changing a caption there has no effect here. The access keys differ as well: "P&aragraph" leaves
// P to "&Paste" and "B&old" leaves B to "&Bullet Style", while kMenu has "&Paragraph".
const TextField<Popup> kPopup[] = {
    {u"EditCaption", &Popup::EditCaption, u"&Edit"},
    {u"ViewCaption", &Popup::ViewCaption, u"&View"},
    {u"CutCaption", &Popup::CutCaption, u"Cu&t"},
    {u"CopyCaption", &Popup::CopyCaption, u"&Copy"},
    {u"PasteCaption", &Popup::PasteCaption, u"&Paste"},
    {u"FontCaption", &Popup::FontCaption, u"&Font"},
    {u"BulletStyleCaption", &Popup::BulletStyleCaption, u"&Bullet Style"},
    {u"BoldCaption", &Popup::BoldCaption, u"B&old"},
    {u"ItalicCaption", &Popup::ItalicCaption, u"&Italic"},
    {u"UnderlineCaption", &Popup::UnderlineCaption, u"&Underline"},
    {u"ParagraphCaption", &Popup::ParagraphCaption, u"P&aragraph"},
    {u"TabsCaption", &Popup::TabsCaption, u"&Tabs"},
    {u"FindCaption", &Popup::FindCaption, u"Fin&d"},
    {u"ReplaceCaption", &Popup::ReplaceCaption, u"&Replace"},
    {u"InsertObjectCaption", &Popup::InsertObjectCaption, u"Insert &Object..."},
    {u"SpellCheckCaption", &Popup::SpellCheckCaption, u"Check &Spelling"},
    {u"ObjectPropertiesCaption", &Popup::ObjectPropertiesCaption, u"Object P&roperties"},
};

using Paragraph = TdcRichEditParagraphDlg;
// The dialog's HelpContext is a number and cannot be a row of strings; Assign and the registration
// treat it separately. The four spacing captions mark B, e, n and A: "Aft&er" avoids the A that
// "&At" uses.
const TextField<Paragraph> kParagraph[] = {
    {u"ParagraphDlgCaption", &Paragraph::ParagraphDlgCaption, u"Paragraph"},
    {u"IndentationGroupBoxCaption", &Paragraph::IndentationGroupBoxCaption, u"Indentation"},
    {u"LeftEditCaption", &Paragraph::LeftEditCaption, u"Left:"},
    {u"RightEditCaption", &Paragraph::RightEditCaption, u"Right:"},
    {u"FirstLineEditCaption", &Paragraph::FirstLineEditCaption, u"First line:"},
    {u"AlignmentCaption", &Paragraph::AlignmentCaption, u"Alignment"},
    {u"LeftEditHint", &Paragraph::LeftEditHint, u"Left Indentation"},
    {u"RightEditHint", &Paragraph::RightEditHint, u"Right Indentation"},
    {u"FirstLineEditHint", &Paragraph::FirstLineEditHint, u"First Line of Paragraph Indentation"},
    {u"SpacingGroupCaption", &Paragraph::SpacingGroupCaption, u"Spacing"},
    {u"BeforeParagraphCaption", &Paragraph::BeforeParagraphCaption, u"&Before"},
    {u"AfterParagraphCaption", &Paragraph::AfterParagraphCaption, u"Aft&er"},
    {u"WithinParagraphCaption", &Paragraph::WithinParagraphCaption, u"Li&ne Spacing"},
    {u"WithinParagraphAtCaption", &Paragraph::WithinParagraphAtCaption, u"&At"},
    {u"AlignmentHint", &Paragraph::AlignmentHint, u"Changes Alignment of Paragraph"},
    {u"AlignLeft", &Paragraph::AlignLeft, u"Left"},
    {u"AlignRight", &Paragraph::AlignRight, u"Right"},
    {u"AlignCenter", &Paragraph::AlignCenter, u"Center"},
    {u"AlignJustify", &Paragraph::AlignJustify, u"Justify"},
    {u"SpacingSingle", &Paragraph::SpacingSingle, u""},
    {u"Spacing1_5", &Paragraph::Spacing1_5, u""},
    {u"SpacingDouble", &Paragraph::SpacingDouble, u""},
    {u"SpacingAtLeast", &Paragraph::SpacingAtLeast, u""},
    {u"SpacingExactly", &Paragraph::SpacingExactly, u""},
    {u"SpacingMultiple", &Paragraph::SpacingMultiple, u""},
};

using Tabs = TdcRichEditTabDlg;
// As with the paragraph dialog, HelpContext is kept out of the table because it is not a string.
// The captions of the buttons and the hints for them are separate rows, so a translation has to
// cover both.
const TextField<Tabs> kTabs[] = {
    {u"TabDlgCaption", &Tabs::TabDlgCaption, u"Tab"},
    {u"TabGroupBoxCaption", &Tabs::TabGroupBoxCaption, u"&Tab Stop Position"},
    {u"SetTabButtonCaption", &Tabs::SetTabButtonCaption, u"Set"},
    {u"ClearTabButtonCaption", &Tabs::ClearTabButtonCaption, u"Clear"},
    {u"ClearAllButtonCaption", &Tabs::ClearAllButtonCaption, u"Clear All"},
    {u"TabPositionEditHint", &Tabs::TabPositionEditHint, u"Tab Position Edit Box"},
    {u"ListBoxHint", &Tabs::ListBoxHint, u"List of tabs and their positions"},
    {u"SetButtonHint", &Tabs::SetButtonHint, u"Set a new tab position"},
    {u"ClearButtonHint", &Tabs::ClearButtonHint, u"Clear the selected tab position"},
    {u"ClearAllButtonHint", &Tabs::ClearAllButtonHint, u"Clear all the tabs"},
};

using RichEdit = TdcDBRichEditIntl;
// Rows up to PageSetupHint hold two texts around a bar: a short name before it and a full
// description after it, as in "Cut | Cuts the selection and puts it on the Clipboard". A
// replacement must keep the bar for the two parts to stay distinguishable. From ExitHint on, the
// rows are single texts, ending with the two short lock-key captions.
const TextField<RichEdit> kRichEdit[] = {
    {u"FontNameComboHint", &RichEdit::FontNameComboHint, u"Font | Changes the font of the selection"},
    {u"FontSizeComboHint", &RichEdit::FontSizeComboHint, u"Font Size | Changes the font size of the selection"},
    {u"NewButtonHint", &RichEdit::NewButtonHint, u"New | Creates a new document"},
    {u"LoadButtonHint", &RichEdit::LoadButtonHint, u"Load | Load from file"},
    {u"SaveAsButtonHint", &RichEdit::SaveAsButtonHint, u"Save As | Save to file"},
    {u"PrintButtonHint", &RichEdit::PrintButtonHint, u"Print | Prints the active document"},
    {u"FindButtonHint", &RichEdit::FindButtonHint, u"Find | Finds the specified text"},
    {u"CutButtonHint", &RichEdit::CutButtonHint, u"Cut | Cuts the selection and puts it on the Clipboard"},
    {u"CopyButtonHint", &RichEdit::CopyButtonHint, u"Copy | Copies the selection and puts it on the Clipboard"},
    {u"UndoButtonHint", &RichEdit::UndoButtonHint, u"Undo | Reverses the last action"},
    {u"RedoButtonHint", &RichEdit::RedoButtonHint, u"Redo | Reverses the last undo action"},
    {u"PasteButtonHint", &RichEdit::PasteButtonHint, u"Paste | Inserts Clipboard contents"},
    {u"BoldButtonHint", &RichEdit::BoldButtonHint, u"Bold | Makes the selection bold (toggle)"},
    {u"ColorButtonHint", &RichEdit::ColorButtonHint, u"Color | Formats the selection with a color"},
    {u"UnderlineButtonHint", &RichEdit::UnderlineButtonHint, u"Underline | Formats the selection with a continuous underline (toggle)"},
    {u"ItalicButtonHint", &RichEdit::ItalicButtonHint, u"Italic | Makes the selection italic (toggle)"},
    {u"LeftButtonHint", &RichEdit::LeftButtonHint, u"Align Left | Left-justifies paragraph (toggle)"},
    {u"CenterButtonHint", &RichEdit::CenterButtonHint, u"Center | Center-justifies paragraph (toggle)"},
    {u"RightButtonHint", &RichEdit::RightButtonHint, u"Align Right | Right-justifies paragraph (toggle)"},
    {u"JustifyButtonHint", &RichEdit::JustifyButtonHint, u"Justify | Full Justification for paragraph (toggle)"},
    {u"BulletButtonHint", &RichEdit::BulletButtonHint, u"Bullets | Inserts a bullet on this line (toggle)"},
    {u"HighlightButtonHint", &RichEdit::HighlightButtonHint, u"Highlight Text | Makes the selection highlighted"},
    {u"SaveExitHint", &RichEdit::SaveExitHint, u"Save And Exit | Saves changes and exits editor"},
    {u"PageSetupHint", &RichEdit::PageSetupHint, u"Page Setup | Changes page layout settings"},
    {u"ExitHint", &RichEdit::ExitHint, u"Exit"},
    {u"ClearHint", &RichEdit::ClearHint, u"Erases the Selection"},
    {u"SelectAllHint", &RichEdit::SelectAllHint, u"Selects all of the text"},
    {u"FindNextHint", &RichEdit::FindNextHint, u"Repeats the last find"},
    {u"ReplaceHint", &RichEdit::ReplaceHint, u"Replaces specific text with different text"},
    {u"InsertObjectHint", &RichEdit::InsertObjectHint, u"Inserts new embedded object"},
    {u"SpellCheckHint", &RichEdit::SpellCheckHint, u"Check spelling"},
    {u"ToolbarHint", &RichEdit::ToolbarHint, u"Shows or hides the toolbar"},
    {u"FormatBarHint", &RichEdit::FormatBarHint, u"Shows or hides the format bar"},
    {u"ViewStatusBarHint", &RichEdit::ViewStatusBarHint, u"Shows or hides the status bar"},
    {u"OptionsHint", &RichEdit::OptionsHint, u"Sets options"},
    {u"FontHint", &RichEdit::FontHint, u"Selects font for current selection"},
    {u"ParagraphHint", &RichEdit::ParagraphHint, u"Formats current or selected paragraph(s)"},
    {u"TabsHint", &RichEdit::TabsHint, u"Sets tabs"},
    {u"CAPLockCaption", &RichEdit::CAPLockCaption, u"CAP"},
    {u"NUMLockCaption", &RichEdit::NUMLockCaption, u"NUM"},
};

}  // namespace

// This group has a single flag and no texts, so it does the type test itself instead of going
// through CopyTexts.
void TdcADOIntl::Assign(TPersistent* source) {
  const auto* from = dynamic_cast<const TdcADOIntl*>(source);
  // A null or foreign source is left to the base class, and the flag keeps its value. The other
  // Assign methods follow the same rule.
  if (!from) return TPersistent::Assign(source);
  UseLocateWhenFindingValue = from->UseLocateWhenFindingValue;
}

// Fills the strings from the same table that Assign and the registry use, so an object has its
// default texts as soon as it is constructed.
TdcDBNavigatorIntlHints::TdcDBNavigatorIntlHints() { SetDefaults(*this, kNavigatorHints); }

// The base class is called only when CopyTexts refuses the source; after a successful copy nothing
// is left to do, as this class has no state copied outside its table.
void TdcDBNavigatorIntlHints::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kNavigatorHints)) TPersistent::Assign(source);
}

// The hints object is created before the body runs and fills in its own defaults, so the body
// needs to set only the navigator's own text.
TdcDBNavigatorIntl::TdcDBNavigatorIntl() : hints_(std::make_unique<TdcDBNavigatorIntlHints>()) {
  SetDefaults(*this, kNavigator);
}

// Frees the owned hints object, so a pointer to it must not be kept beyond the life of the
// navigator group.
TdcDBNavigatorIntl::~TdcDBNavigatorIntl() = default;

// Copies in two steps, own text first and then the hints. A source of another type returns before
// the second step, so the hints stay untouched as well.
void TdcDBNavigatorIntl::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kNavigator)) return TPersistent::Assign(source);
  // The static_cast relies on CopyTexts having returned true, which proves the type. Contents are
  // copied into the existing hints object, so the two navigator groups never share one and
  // pointers to this one remain valid.
  hints_->Assign(static_cast<TdcDBNavigatorIntl*>(source)->Hints());
}

// Later edits to kSearch reach only objects constructed from it; texts already assigned from
// another object come from that object, not from the table.
TdcSearchDialogIntl::TdcSearchDialogIntl() { SetDefaults(*this, kSearch); }

// Copies all rows of kSearch, empty strings included: a text blanked in the source becomes blank
// here and does not fall back to the default.
void TdcSearchDialogIntl::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kSearch)) TPersistent::Assign(source);
}

TdcLocateDialogIntl::TdcLocateDialogIntl() { SetDefaults(*this, kLocate); }

// Strings only, so the table copy is complete; a member added without a row in kLocate would be
// silently left out.
void TdcLocateDialogIntl::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kLocate)) TPersistent::Assign(source);
}

TdcMonthCalendarIntl::TdcMonthCalendarIntl() { SetDefaults(*this, kCalendar); }

// A source of a class derived from TdcMonthCalendarIntl is accepted too, but only the texts listed
// in kCalendar are taken from it.
void TdcMonthCalendarIntl::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kCalendar)) TPersistent::Assign(source);
}

TdcFilterDialogIntl::TdcFilterDialogIntl() { SetDefaults(*this, kFilter); }

// Takes over the whole group at once; there is no merging of single texts, so a source that
// changed one label also brings its defaults for the others.
void TdcFilterDialogIntl::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kFilter)) TPersistent::Assign(source);
}

TdcUserMessagesIntl::TdcUserMessagesIntl() { SetDefaults(*this, kMessages); }

// The texts on pasted dates and times are copied like the others; once assigned, they no longer
// follow the constants that supplied their defaults.
void TdcUserMessagesIntl::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kMessages)) TPersistent::Assign(source);
}

TdcRichEditMenuLabels::TdcRichEditMenuLabels() { SetDefaults(*this, kMenu); }

// Reached through TdcDBRichEditIntl::Assign when a complete rich-edit group is copied, and usable
// alone to replace just the menu captions.
void TdcRichEditMenuLabels::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kMenu)) TPersistent::Assign(source);
}

TdcRichEditPopupMenuLabels::TdcRichEditPopupMenuLabels() { SetDefaults(*this, kPopup); }

// Accepts popup labels only. The main menu's labels share many property names but are a different
// class, so they fail the cast and go to the base class.
void TdcRichEditPopupMenuLabels::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kPopup)) TPersistent::Assign(source);
}

TdcRichEditParagraphDlg::TdcRichEditParagraphDlg() { SetDefaults(*this, kParagraph); }

// Returns early for a foreign source, so the cast below runs only on an object whose type
// CopyTexts has confirmed.
void TdcRichEditParagraphDlg::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kParagraph)) return TPersistent::Assign(source);
  // Needs its own line because the table covers strings only; without it a copied dialog group
  // would keep its old help number.
  HelpContext = static_cast<TdcRichEditParagraphDlg*>(source)->HelpContext;
}

TdcRichEditTabDlg::TdcRichEditTabDlg() { SetDefaults(*this, kTabs); }

// Same two steps as the paragraph dialog: the strings by table, then the help number, which must
// follow the successful type test.
void TdcRichEditTabDlg::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kTabs)) return TPersistent::Assign(source);
  HelpContext = static_cast<TdcRichEditTabDlg*>(source)->HelpContext;
}

// Each of the four sub-objects is allocated first and sets its own defaults in its constructor.
// The body then sets only the hints and captions held directly by this class, so a complete group
// exists when construction ends.
TdcDBRichEditIntl::TdcDBRichEditIntl()
    : menuLabels_(std::make_unique<TdcRichEditMenuLabels>()),
      popupMenuLabels_(std::make_unique<TdcRichEditPopupMenuLabels>()),
      paragraphDialog_(std::make_unique<TdcRichEditParagraphDlg>()),
      tabDialog_(std::make_unique<TdcRichEditTabDlg>()) {
  SetDefaults(*this, kRichEdit);
}

// Releases the four owned label and dialog groups together with this object.
TdcDBRichEditIntl::~TdcDBRichEditIntl() = default;

// Copies the whole tree: the direct texts through the table, then each sub-object through its own
// Assign. A new owned sub-object needs a line here, or connecting a TdcIntl would leave that part
// of the global texts unchanged.
void TdcDBRichEditIntl::Assign(TPersistent* source) {
  if (!CopyTexts(*this, source, kRichEdit)) return TPersistent::Assign(source);
  const auto* from = static_cast<TdcDBRichEditIntl*>(source);
  // Assigns contents and does not replace the pointer, so source and target keep separate objects
  // and a later change to one does not show in the other.
  menuLabels_->Assign(from->MenuLabels());
  popupMenuLabels_->Assign(from->PopupMenuLabels());
  paragraphDialog_->Assign(from->ParagraphDialog());
  tabDialog_->Assign(from->TabDialog());
}

namespace {

// Registration runs while this constant is initialized at program start. Each class is registered
// with TPersistent as its base and then given its properties from the same table its constructor
// reads, so a row added to a table is published without a change here.
const bool intl_texts_registered = [] {
  RegisterClassInfo<TdcADOIntl, TPersistent>(QStringLiteral("TdcADOIntl"))
      .Property(QStringLiteral("UseLocateWhenFindingValue"),
                [](TdcADOIntl* o) { return o->UseLocateWhenFindingValue; },
                [](TdcADOIntl* o, bool value) { o->UseLocateWhenFindingValue = value; }, true);
  // The builder needs a name because PublishTexts takes it by non-const reference, which a
  // temporary cannot bind to. The same holds for the builders below.
  auto hints = RegisterClassInfo<Hints, TPersistent>(QStringLiteral("TdcDBNavigatorIntlHints"));
  PublishTexts(hints, kNavigatorHints);
  auto navigator = RegisterClassInfo<Navigator, TPersistent>(QStringLiteral("TdcDBNavigatorIntl"));
  // PublishTexts hands back the builder, so Hints is added to the same class. It has no setter:
  // the navigator owns the object, and only the texts inside it can be changed.
  PublishTexts(navigator, kNavigator)
      .Property(QStringLiteral("Hints"), &Navigator::Hints, nullptr);
  auto search = RegisterClassInfo<Search, TPersistent>(QStringLiteral("TdcSearchDialogIntl"));
  PublishTexts(search, kSearch);
  auto locate = RegisterClassInfo<Locate, TPersistent>(QStringLiteral("TdcLocateDialogIntl"));
  PublishTexts(locate, kLocate);
  auto calendar = RegisterClassInfo<Calendar, TPersistent>(QStringLiteral("TdcMonthCalendarIntl"));
  PublishTexts(calendar, kCalendar);
  auto filter = RegisterClassInfo<Filter, TPersistent>(QStringLiteral("TdcFilterDialogIntl"));
  PublishTexts(filter, kFilter);
  // The published names come from the table, including the lower-case start of
  // dcDBGridDiscardChanges; they are used exactly as written there.
  auto messages = RegisterClassInfo<Messages, TPersistent>(QStringLiteral("TdcUserMessagesIntl"));
  PublishTexts(messages, kMessages);
  auto menu = RegisterClassInfo<Menu, TPersistent>(QStringLiteral("TdcRichEditMenuLabels"));
  PublishTexts(menu, kMenu);
  auto popup = RegisterClassInfo<Popup, TPersistent>(QStringLiteral("TdcRichEditPopupMenuLabels"));
  PublishTexts(popup, kPopup);
  auto paragraph = RegisterClassInfo<Paragraph, TPersistent>(QStringLiteral("TdcRichEditParagraphDlg"));
  // HelpContext is added by hand with its own getter and setter lambdas, since the table cannot
  // carry a number. The tab dialog below does the same.
  PublishTexts(paragraph, kParagraph)
      .Property(QStringLiteral("HelpContext"), [](Paragraph* o) { return o->HelpContext; },
                [](Paragraph* o, int value) { o->HelpContext = value; }, 0);
  auto tabs = RegisterClassInfo<Tabs, TPersistent>(QStringLiteral("TdcRichEditTabDlg"));
  PublishTexts(tabs, kTabs)
      .Property(QStringLiteral("HelpContext"), [](Tabs* o) { return o->HelpContext; },
                [](Tabs* o, int value) { o->HelpContext = value; }, 0);
  auto richEdit = RegisterClassInfo<RichEdit, TPersistent>(QStringLiteral("TdcDBRichEditIntl"));
  // The four owned groups are published without setters, like the navigator's Hints: they can be
  // reached and edited in place but not exchanged for other objects.
  PublishTexts(richEdit, kRichEdit)
      .Property(QStringLiteral("MenuLabels"), &RichEdit::MenuLabels, nullptr)
      .Property(QStringLiteral("PopupMenuLabels"), &RichEdit::PopupMenuLabels, nullptr)
      .Property(QStringLiteral("ParagraphDialog"), &RichEdit::ParagraphDialog, nullptr)
      .Property(QStringLiteral("TabDialog"), &RichEdit::TabDialog, nullptr);
  // Only gives the constant a value; the effect lies in the calls above.
  return true;
}();

}  // namespace
