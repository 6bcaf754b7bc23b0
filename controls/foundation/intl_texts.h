// The text groups of the texts-and-options object: every label, hint and
// message of the data-aware control family's dialogs, navigator and rich-text
// editor, with their default (English) texts. Each group copies itself as a
// whole through Assign.
#pragma once

#include "platform/rtl/persistent.h"

#include <QtCore/QString>
#include <memory>

// Carries a search option instead of texts. It derives from TPersistent like the text groups, so
// it is copied through the same Assign call as they are.
class TdcADOIntl : public TPersistent {
public:
  // No constructor body is needed because the member initializer below supplies the default. The
  // other groups hold strings, which start out empty until their constructors fill them.
  TdcADOIntl() = default;
  // The parameter has the base type, so the compiler accepts any persistent object here. An
  // override has to find out what the source really is before it reads fields of its own group.
  void Assign(TPersistent* source) override;

  // The locate engine searches an ADO data set with Locate.
  bool UseLocateWhenFindingValue = true;
};

// Kept apart from TdcDBNavigatorIntl, which owns one instance and hands it out through Hints(). A
// string added here needs its default set in the constructor and its copy made in Assign; one that
// is forgotten compiles and simply stays empty.
class TdcDBNavigatorIntlHints : public TPersistent {
public:
  TdcDBNavigatorIntlHints();
  void Assign(TPersistent* source) override;

  QString FirstHint, PriorHint, NextHint, LastHint, InsertHint, DeleteHint, EditHint, PostHint,
      CancelHint, RefreshHint;
  // The marker is in printf style, unlike the numbered %1 markers of the pasted-text messages in
  // TdcUserMessagesIntl. QString::arg does not fill a "%d", so the two styles can't be exchanged
  // when a text is reworded.
  QString PriorPageHint, NextPageHint;  // "%d" receives the navigator's page size
  QString SaveBookmarkHint, RestoreBookmarkHint, RecordViewDialogHint, LocateDialogHint,
      FilterDialogHint, SearchDialogHint;
};

// The unique_ptr member rules out copying by constructor or by the = operator, so Assign is the
// way to transfer the contents. It has to copy the nested hints by value, since two objects can't
// own the same hints object.
class TdcDBNavigatorIntl : public TPersistent {
public:
  TdcDBNavigatorIntl();
  ~TdcDBNavigatorIntl() override;
  void Assign(TPersistent* source) override;

  // The group keeps ownership: the pointer is valid only as long as this object lives and must not
  // be deleted by the caller.
  TdcDBNavigatorIntlHints* Hints() const { return hints_.get(); }

  QString ConfirmDeleteMessage;

private:
  // Null until the constructor creates the hints, because there is no initializer here.
  std::unique_ptr<TdcDBNavigatorIntlHints> hints_;
};

class TdcSearchDialogIntl : public TPersistent {
public:
  TdcSearchDialogIntl();
  void Assign(TPersistent* source) override;

  QString SearchCharLabel, SearchCharShortLabel, SearchByLabel, StatusRecLabel, StatusOfLabel,
      SearchCharHint, SearchByHint;
};

// Shares many field names with TdcFilterDialogIntl, such as MatchExactLabel and CaseSensitiveHint,
// but these are separate strings. Rewording one dialog leaves the other as it was.
class TdcLocateDialogIntl : public TPersistent {
public:
  TdcLocateDialogIntl();
  void Assign(TPersistent* source) override;

  QString FieldValueLabel, SearchTypeLabel, CaseSensitiveLabel, MatchExactLabel, MatchStartLabel,
      MatchAnyLabel, FieldsLabel, BtnFirst, BtnNext, BtnCancel, BtnClose, FieldValueHint,
      CaseSensitiveHint, MatchExactHint, MatchStartHint, MatchAnyHint, BtnFirstHint, BtnNextHint,
      FieldNameHint;
};

class TdcMonthCalendarIntl : public TPersistent {
public:
  TdcMonthCalendarIntl();
  void Assign(TPersistent* source) override;

  QString PopupYearLabel, EnterYearPrompt;
};

// Covers both ways of filtering a field, by value and by range, along with the summary view.
// Labels and their hints are independent strings, so a renamed button needs its Hint twin changed
// as well.
class TdcFilterDialogIntl : public TPersistent {
public:
  TdcFilterDialogIntl();
  void Assign(TPersistent* source) override;

  QString BtnViewSummary, BtnViewSummaryHint, ViewSummaryNotText, BtnNewSearch, BtnNewSearchHint,
      FieldOrderLabel, FieldOrderHint, AlphabeticLabel, LogicalLabel, AllFieldsLabel,
      SearchedFieldsLabel, StartingRangeLabel, EndingRangeLabel, StartingRangeHint,
      EndingRangeHint, BtnClearMin, BtnClearMax, BtnClearFilterValue, BtnClearMinHint,
      BtnClearMaxHint, BtnClearFilterValueHint, ByValueLabel, ByRangeLabel, FieldValueLabel,
      FieldValueHint, SearchTypeLabel, SearchTypeHint, MatchExactLabel, MatchStartLabel,
      MatchAnyLabel, CaseSensitiveLabel, CaseSensitiveHint, NonMatchingLabel, NonMatchingHint,
      SummaryFieldLabel, SummarySearchLabel, SummaryValueLabel, SummaryCaption, FieldsLabel,
      ValueRangeTabHint, AllSearchedTabHint;
};

// Messages shared by several controls, so a changed text can show up in more than one place. The
// texts with numbered markers are filled by position: a translation may reorder %1, %2 and %3, but
// dropping one loses that value from the message.
class TdcUserMessagesIntl : public TPersistent {
public:
  TdcUserMessagesIntl();
  void Assign(TPersistent* source) override;

  QString dcDBGridDiscardChanges, PictureValidateError, LocateNoMatches, LocateNoMoreMatches,
      MemoChangesWarning, RichEditExitWarning, RichEditClearWarning, RichEditSpellCheckComplete,
      RichEditMSWordNotFound, FilterDlgNoCriteria, RecordViewExitWarning;
  // A date/time picker's refusal of a pasted text: %1 the text; %2 and %3
  // the picker's first and last dates.
  QString PastedTextNotADate, PastedTextNotATime, PastedDateOutOfRange;
};

// Holds captions only; the matching hints, such as PageSetupHint for PageSetupCaption, are in
// TdcDBRichEditIntl.
class TdcRichEditMenuLabels : public TPersistent {
public:
  TdcRichEditMenuLabels();
  void Assign(TPersistent* source) override;

  QString FileCaption, LoadCaption, SaveAsCaption, SaveExitCaption, PrintCaption,
      PageSetupCaption, ExitCaption, EditCaption, UndoCaption, CutCaption, CopyCaption,
      PasteCaption, ClearCaption, SelectallCaption, FindCaption, FindNextCaption, ReplaceCaption,
      InsertObjectCaption, SpellCheckCaption, InsertCaption, RulerCaption, RedoCaption,
      ViewCaption, ToolbarCaption, FormatBarCaption, ViewStatusBarCaption, OptionsCaption,
      FormatCaption, ToolCaption, FontCaption, BulletStyleCaption, ParagraphCaption, TabsCaption,
      HelpCaption;
};

// Repeats captions of TdcRichEditMenuLabels, such as CutCaption and FindCaption, as strings of its
// own. A translation has to set both groups, or the main menu and the popup menu name the same
// command differently.
class TdcRichEditPopupMenuLabels : public TPersistent {
public:
  TdcRichEditPopupMenuLabels();
  void Assign(TPersistent* source) override;

  QString EditCaption, ViewCaption, CutCaption, CopyCaption, PasteCaption, FontCaption,
      BulletStyleCaption, BoldCaption, ItalicCaption, UnderlineCaption, ParagraphCaption,
      TabsCaption, FindCaption, ReplaceCaption, InsertObjectCaption, SpellCheckCaption,
      ObjectPropertiesCaption;
};

// Mixes two kinds of text: for the spacing items an empty string has a meaning of its own, so a
// check that treats empty texts as missing translations must leave them out.
class TdcRichEditParagraphDlg : public TPersistent {
public:
  TdcRichEditParagraphDlg();
  void Assign(TPersistent* source) override;

  QString ParagraphDlgCaption, IndentationGroupBoxCaption, LeftEditCaption, RightEditCaption,
      FirstLineEditCaption, AlignmentCaption, LeftEditHint, RightEditHint, FirstLineEditHint,
      SpacingGroupCaption, BeforeParagraphCaption, AfterParagraphCaption, WithinParagraphCaption,
      WithinParagraphAtCaption, AlignmentHint, AlignLeft, AlignRight, AlignCenter, AlignJustify;
  // Empty: the dialog keeps its own wording of that item.
  QString SpacingSingle, Spacing1_5, SpacingDouble, SpacingAtLeast, SpacingExactly,
      SpacingMultiple;
  // An integer among the texts. The initializer gives it a defined value even if the constructor
  // doesn't mention it.
  int HelpContext = 0;
};

class TdcRichEditTabDlg : public TPersistent {
public:
  TdcRichEditTabDlg();
  void Assign(TPersistent* source) override;

  QString TabDlgCaption, TabGroupBoxCaption, SetTabButtonCaption, ClearTabButtonCaption,
      ClearAllButtonCaption, TabPositionEditHint, ListBoxHint, SetButtonHint, ClearButtonHint,
      ClearAllButtonHint;
  int HelpContext = 0;
};

// Hints of the form "title | description" show the title as the short hint.
class TdcDBRichEditIntl : public TPersistent {
public:
  TdcDBRichEditIntl();
  ~TdcDBRichEditIntl() override;
  void Assign(TPersistent* source) override;

  // This accessor and the three below are const but return pointers to modifiable groups, so the
  // texts of a const TdcDBRichEditIntl can still be changed through them. The objects stay owned
  // by this one.
  TdcRichEditMenuLabels* MenuLabels() const { return menuLabels_.get(); }
  TdcRichEditPopupMenuLabels* PopupMenuLabels() const { return popupMenuLabels_.get(); }
  TdcRichEditParagraphDlg* ParagraphDialog() const { return paragraphDialog_.get(); }
  TdcRichEditTabDlg* TabDialog() const { return tabDialog_.get(); }

  QString FontNameComboHint, FontSizeComboHint, NewButtonHint, LoadButtonHint, SaveAsButtonHint,
      PrintButtonHint, FindButtonHint, CutButtonHint, CopyButtonHint, UndoButtonHint,
      RedoButtonHint, PasteButtonHint, BoldButtonHint, ColorButtonHint, UnderlineButtonHint,
      ItalicButtonHint, LeftButtonHint, CenterButtonHint, RightButtonHint, JustifyButtonHint,
      BulletButtonHint, HighlightButtonHint, SaveExitHint, PageSetupHint, ExitHint, ClearHint,
      SelectAllHint, FindNextHint, ReplaceHint, InsertObjectHint, SpellCheckHint, ToolbarHint,
      FormatBarHint, ViewStatusBarHint, OptionsHint, FontHint, ParagraphHint, TabsHint;
  QString CAPLockCaption, NUMLockCaption;

private:
  // The four nested groups start as null pointers and the constructor has to create them before an
  // accessor can return something usable. They are freed together with this object, which makes
  // pointers kept from the accessors invalid.
  std::unique_ptr<TdcRichEditMenuLabels> menuLabels_;
  std::unique_ptr<TdcRichEditPopupMenuLabels> popupMenuLabels_;
  std::unique_ptr<TdcRichEditParagraphDlg> paragraphDialog_;
  std::unique_ptr<TdcRichEditTabDlg> tabDialog_;
};
