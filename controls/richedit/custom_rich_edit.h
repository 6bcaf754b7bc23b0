// TdcCustomRichEdit: the family's rich-text edit over a QTextEdit. The
// control owns its QTextDocument, so the content outlives the widget: a
// re-created window shows the same document. Content moves as RTF (the
// codec of rtf/) or, while PlainText, as GBK text. Descendants bound to a
// field supply the hooks (IsReadOnly, StartEditing, UpdateField,
// LoadFromField, GetField). Embedded objects have no runtime on this
// desktop: every control acts as with reoDisableOLE, the object dialogs
// answer false, and "{\object...}" groups are kept as they were read.
#pragma once

#include "controls/richedit/measure_units.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <functional>
#include <memory>
#include <optional>

class QTextDocument;
class TFindDialog;
class TFontDialog;
class TMenuItem;
class TPopupMenu;
class TReplaceDialog;
class TField;
class TStream;
class TStrings;
class TdcCustomRichEdit;
class TdcRTFHeaderFooter;

enum TdcRichEditOleOption : unsigned { reoAdjustPopupMenu = 0x1, reoDisableOLE = 0x2 };
enum TdcRichEditWidth { rewWindowSize, rewPrinterSize };
enum TdcRichEditScrollBars { rsbNone, rsbHorizontal, rsbVertical, rsbBoth };
// Bits of PopupOptions, bit 0 first.
enum TdcRichEditPopupOption {
  rpoPopupEdit, rpoPopupCut, rpoPopupCopy, rpoPopupPaste, rpoPopupBold, rpoPopupItalic,
  rpoPopupUnderline, rpoPopupFont, rpoPopupBullet, rpoPopupParagraph, rpoPopupTabs, rpoPopupFind,
  rpoPopupReplace, rpoPopupInsertObject, rpoPopupMSWordSpellCheck
};
// Bits of EditorOptions, bit 0 first: what the editor window offers.
enum TdcRichEditOption {
  reoShowLoad, reoShowSaveAs, reoShowSaveExit, reoShowPrint, reoShowPageSetup, reoShowFormatBar,
  reoShowToolBar, reoShowStatusBar, reoShowHints, reoShowRuler, reoShowInsertObject, reoCloseOnEscape,
  reoFlatButtons, reoShowSpellCheck, reoShowMainMenuIcons, reoShowJustifyButton, reoUseBackColor,
  reoNoConfirmation
};
enum TdcSearchType : unsigned { stWholeWord = 0x1, stMatchCase = 0x2 };
// Effects of SetSelectionEffect.
enum TdcFontEffect { feBold, feItalic, feUnderline, feStrikeOut };
// Bits of SetParagraphFormat's Attributes: which arguments apply.
enum TdcParagraphAttribute : unsigned {
  paAlignment = 1, paNumbering = 2, paOffset = 4, paRightIndent = 8, paStartIndent = 16, paTabs = 32,
  paSpaceBefore = 64, paSpaceAfter = 128, paLineSpacing = 256
};
// Line spacing rules: single, one and a half, double, at least (twips),
// exactly (twips), multiple (twentieths of a line).
enum TdcLineSpacingRule { lsSingle, lsOneAndHalf, lsDouble, lsAtLeast, lsExactly, lsMultiple };
inline constexpr int kMaxParagraphTabs = 32;

// The paragraph format of the caret's paragraph, in the units callers pass.
struct TdcParagraphFormat {
  int startIndent = 0;  // the first line's indent
  int offset = 0;       // the other lines' indent from the first line's
  int rightIndent = 0;
  int spaceBefore = 0, spaceAfter = 0;
  TdcLineSpacingRule lineSpacingRule = lsSingle;
  int lineSpacing = 0;
  Qt::Alignment alignment = Qt::AlignLeft;
  bool numbering = false;
  QList<int> tabs;
};

inline constexpr unsigned kDefaultPopupOptions = 32655;
inline constexpr unsigned kDefaultEditorOptions = 32764;

using TdcURLOpenEvent = std::function<void(TObject* Sender, const QString& URLLink, bool& UseDefault)>;

// Sender, the header's or footer's rectangle (printer pixels), the page
// number from 1, the three texts, and whether the texts print as given.
using TdcRTFDrawHeaderFooter =
    std::function<void(TdcCustomRichEdit* Sender, const TRect& DrawRect, int PageNumber, QString& LeftText,
                       QString& CenterText, QString& RightText, bool& DoDefault)>;

class TForm;
using TdcRichEditFormEvent = std::function<void(TdcCustomRichEdit* Sender, TForm* Form)>;
using TdcRichEditMenuEvent = std::function<void(TdcCustomRichEdit* Sender, bool& DoDefault)>;

// The editor window's place; a value of 0 leaves that one to the window.
struct TdcEditorPosition {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// Page margins in MeasurementUnits.
struct TdcPrintMargins {
  double Top = 1.0, Bottom = 1.0, Left = 1.0, Right = 1.0;
};

// The two form-data properties of the control: "RichEditVersion" and
// "Data" (a 4-byte little-endian length and that many bytes of RTF).
struct TdcRichEditFormData {
  std::optional<int> richEditVersion;
  std::optional<QByteArray> data;
  QString lines;  // the published Lines as text
};

class TdcCustomRichEdit : public TWinControl {
public:
  explicit TdcCustomRichEdit(TComponent* owner);
  ~TdcCustomRichEdit() override;

  QTextDocument* Document() const;
  // Paragraphs of the document; see rich_edit_strings.h.
  TStrings* Lines() const;
  void SetLines(TStrings* value);  // copies

  // --- Properties ---
  bool AutoURLDetect() const { return autoURLDetect_; }
  void SetAutoURLDetect(bool value);
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool value) { autoSelect_ = value; }
  int GutterWidth() const { return gutterWidth_; }
  void SetGutterWidth(int value);
  // reoDisableOLE always holds.
  unsigned OleOptions() const { return oleOptions_ | reoDisableOLE; }
  // A change makes a new window (the content stays).
  void SetOleOptions(unsigned value);
  int PrintPageSize() const { return printPageSize_; }
  void SetPrintPageSize(int value);
  TColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(TColor value) { highlightColor_ = value; }
  QString Title() const { return title_; }
  void SetTitle(const QString& value) { title_ = value; }
  QString PrintJobName() const { return printJobName_; }
  void SetPrintJobName(const QString& value) { printJobName_ = value; }
  bool WantNavigationKeys() const { return wantNavigationKeys_; }
  void SetWantNavigationKeys(bool value) { wantNavigationKeys_ = value; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  unsigned PopupOptions() const { return popupOptions_; }
  void SetPopupOptions(unsigned value) { popupOptions_ = value; }
  bool HasPopupOption(TdcRichEditPopupOption option) const { return popupOptions_ & (1u << option); }
  unsigned EditorOptions() const { return editorOptions_; }
  void SetEditorOptions(unsigned value) { editorOptions_ = value; }
  bool HasEditorOption(TdcRichEditOption option) const { return editorOptions_ & (1u << option); }
  QString EditorCaption() const { return editorCaption_; }
  void SetEditorCaption(const QString& value) { editorCaption_ = value; }
  TdcMeasurementUnits MeasurementUnits() const { return measurementUnits_; }
  void SetMeasurementUnits(TdcMeasurementUnits value) { measurementUnits_ = value; }
  TdcRichEditWidth EditWidth() const { return editWidth_; }
  void SetEditWidth(TdcRichEditWidth value);
  TdcRichEditScrollBars ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TdcRichEditScrollBars value);
  TdcPrintMargins& PrintMargins() { return printMargins_; }
  int MSVersion() const { return msVersion_; }
  void SetMSVersion(int value) { msVersion_ = value; }
  // 0: no limit. Typed and pasted text stop at it; loads do not.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value) { maxLength_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool value) { wantReturns_ = value; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool value) { wantTabs_ = value; }
  // Content moves as text instead of RTF.
  bool PlainText() const { return plainText_; }
  void SetPlainText(bool value) { plainText_ = value; }
  // 1 for content read from form data without "RichEditVersion", else 2.
  int RichEditVersion() const { return richEditVersion_; }

  // --- Content ---
  QString GetText() const override;
  void SetText(const QString& value) override;
  int SelStart() const;
  void SetSelStart(int value);
  int SelLength() const;
  void SetSelLength(int value);
  QString SelText() const;
  void SetSelText(const QString& value);
  void SelectAll();
  void Clear();
  // The content as RTF, or as GBK text while PlainText.
  QByteArray ContentBytes() const;
  void StreamOut(TStream& stream) const;
  // Loads from the stream's position (see stream_in.h); the load does not
  // count as a user change.
  virtual void StreamIn(TStream& stream, bool intoSelection, int chunkLimit);
  // The position of SearchStr within StartPos..StartPos+Length, or -1.
  int FindTextInRange(const QString& searchStr, int startPos, int length, unsigned options) const;
  // The lines finished an update: repaint and report the change.
  void LinesChanged();
  // True while the control itself loads or moves content.
  bool InternalChange() const { return internalChange_ > 0; }

  // --- Form data ---
  TdcRichEditFormData WriteFormData();
  void ReadFormData(const TdcRichEditFormData& data);
  bool LoadedFromFormData() const { return fromFormData_; }
  static QByteArray EncodeDataProperty(const QByteArray& rtf);
  // Raises EReadError for a length past the bytes.
  static QByteArray DecodeDataProperty(const QByteArray& property);

  // --- Hooks of field-bound descendants ---
  virtual bool IsReadOnly() const { return readOnly_; }
  virtual void StartEditing() {}
  virtual void UpdateField() {}
  virtual bool IsFieldLoaded() const { return true; }
  virtual TField* GetField() const { return nullptr; }
  virtual void LoadFromField() {}
  // A field whose content is not loaded gives it straight to dest; false
  // when there is none.
  virtual bool CopyFieldContentTo(TdcCustomRichEdit*) const { return false; }
  // The editor window's edited content for the bound field.
  virtual void StoreInField(const QByteArray&) {}
  virtual void DoURLOpen(const QString& url, bool& useDefault);

  // --- Embedded objects: no runtime here ---
  virtual bool InsertObjectDialog() { return false; }
  virtual bool ObjectPropertiesDialog() { return false; }
  void RunVerb(int) {}
  virtual bool SpellCheck() { return true; }

  // --- Formatting (the selection, or the caret's paragraph) ---
  // Color clNone leaves the colours alone; Size in points; styles TFontStyle bits.
  void SetSelectionFont(const QString& name, int size, TColor color, unsigned styles);
  void SetSelectionEffect(TdcFontEffect effect, bool on);
  // Distances in twips; only the arguments named by attributes apply.
  // AlignText is compared with the paragraph dialog's texts: AlignLeft,
  // AlignRight, AlignJustify, and anything else centres.
  void SetParagraphFormat(unsigned attributes, const QString& alignText, int lineSpacingRule,
                          int lineSpacing, int spaceAfter, int spaceBefore, const QList<int>& tabs,
                          int tabCount, int startIndent, int rightIndent, int offset, bool numbering);
  TdcParagraphFormat GetParagraphFormat() const;
  // The character format at the selection, and a change merged into it.
  QTextCharFormat SelectionFormat() const;
  void MergeSelectionFormat(const QTextCharFormat& format);
  void ToggleBullets(bool on);
  // -1 removes the highlight. A version 1 control shows no highlight.
  void SetSelectionBackColor(TColor color);
  TColor GetSelectionBackColor() const;
  // Strips "\highlightN" from the selection's RTF and loads it back.
  void RemoveHighlight();
  bool HasSelection() const;
  // The clipboard holds something the control pastes; a bitmap alone does not count.
  bool CanPasteNow() const;
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();
  // Cutting, pasting and clearing change the content: StartEditing first.
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearSelection();

  // --- Find and replace ---
  // Show the modeless windows with the selection (one line of it) or the
  // last find text.
  void ExecuteFindDialog();
  void ExecuteReplaceDialog();
  // One step of the search loop: each step selects the next match of the
  // last find text; the loop goes on while the dialog reported Replace All.
  // The end of a pass shows "no more matches" once and starts a new pass.
  void FindNext();
  void ReplaceAndFindNext();
  // Replaces the next match from the caret; false when there is none.
  bool ReplaceOnce(const QString& findStr, const QString& replaceStr, unsigned options);
  bool CanFindNext() const { return !lastFindText_.isEmpty(); }
  TFindDialog* FindDialog() const { return findDialog_.get(); }
  TReplaceDialog* ReplaceDialog() const { return replaceDialog_.get(); }
  // Loads the font dialog with the selection's font; applies the choice.
  bool ExecuteFontDialog();

  // --- Printing (rich_edit_printing.cpp) ---
  TdcRTFHeaderFooter* PrintHeader() const { return printHeader_.get(); }
  TdcRTFHeaderFooter* PrintFooter() const { return printFooter_.get(); }
  // The body's place in printer pixels; empty: the margins decide.
  TRect PageRect() const { return pageRect_; }
  void SetPageRect(const TRect& value) { pageRect_ = value; }
  // Prints the whole content on the program's printer (or its PDF file),
  // the header and footer on every page; caption names the job.
  void Print(const QString& caption);
  // The body's rectangle from PrintMargins in twips, relative to the
  // printable area and kept inside it.
  TRect ComputePageRect() const;
  // The printer takes PrintPageSize as its paper (when there is one).
  void ApplyPaperSize();
  // No word processor can be automated here: the texts object's message
  // and false, as when none is installed.
  bool PrintThroughWordProcessor(const QString& templateFile);
  virtual void DoPrintHeader(const TRect& rect, int pageNumber, QString& leftText, QString& centerText,
                             QString& rightText, bool& doDefault);
  virtual void DoPrintFooter(const TRect& rect, int pageNumber, QString& leftText, QString& centerText,
                             QString& rightText, bool& doDefault);
  TdcRTFDrawHeaderFooter OnPrintHeader;
  TdcRTFDrawHeaderFooter OnPrintFooter;

  // --- Editor window and dialogs: true on OK ---
  // The editor window on a copy of the content (rich_edit_form.h).
  virtual bool Execute();
  // Copies source's content into dest as RTF (text while source is PlainText).
  static void CopyRichText(TdcCustomRichEdit* source, TdcCustomRichEdit* dest);
  // A new control of this class for the editor window.
  virtual TdcCustomRichEdit* NewEditor(TComponent* owner) const;
  // Where the editor window opens; 0 keeps the form's size or centres it.
  TdcEditorPosition EditorPosition() const { return editorPosition_; }
  void SetEditorPosition(const TdcEditorPosition& value) { editorPosition_ = value; }
  // Buttons of the caller shown on the editor window's tool bar.
  TControl* UserSpeedButton1() const { return userSpeedButton1_; }
  void SetUserSpeedButton1(TControl* value) { userSpeedButton1_ = value; }
  TControl* UserSpeedButton2() const { return userSpeedButton2_; }
  void SetUserSpeedButton2(TControl* value) { userSpeedButton2_ = value; }
  // The editor window while it is open, and its inner editor.
  TForm* EditorForm() const { return editorForm_; }
  TdcCustomRichEdit* InnerEditor() const { return innerEditor_; }
  TdcRichEditFormEvent OnCreateDialog;
  TdcRichEditFormEvent OnInitDialog;
  TdcRichEditFormEvent OnCloseDialog;
  // Each may clear DoDefault to replace the window's own action.
  TdcRichEditMenuEvent OnMenuLoadClick;
  TdcRichEditMenuEvent OnMenuSaveAsClick;
  TdcRichEditMenuEvent OnMenuPrintClick;
  TdcRichEditMenuEvent OnMenuSaveAndExitClick;
  // The caret paragraph's indents, spacing and alignment (paragraph_dialog.h).
  virtual bool ExecuteParagraphDialog();
  // The caret paragraph's tab stops (tab_dialog.h).
  virtual bool ExecuteTabDialog();

  // --- Context menu ---
  // The control's own menu (installed as PopupMenu when it had none); its
  // entries show by PopupOptions and the control's state when it pops up.
  TPopupMenu* RichEditPopupMenu() const { return popupMenu_.get(); }
  // Applies the visibility, enabled and check rules to the menu's entries.
  void UpdatePopupMenu();

  // The link at a document position (AutoURLDetect), or empty.
  QString LinkAt(int position) const;
  // Opens the link as a click does: OnURLOpen, then the desktop's opener.
  void OpenLink(const QString& url);

  // The text area inside the window, in pixels (see FormattingRectangle).
  TRect FormattingRect() const;

  TdcURLOpenEvent OnURLOpen;
  TNotifyEvent OnChange;
  TNotifyEvent OnSelectionChange;

protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  QWidget* CreateWindowHandle(const TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WMSize(TMessage& message) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void WMGetDlgCode(TMessage& message) override;
  // Inside the family's grid a double click opens the editor window.
  void DblClick() override;
  void DoEnter() override;
  // Fires OnChange; every change of the content comes here.
  virtual void Change();

  // The window is about to paint its text.
  virtual void BeforePaint() {}

  // Marks the content changes made while it lives as the control's own.
  class InternalChangeScope {
  public:
    explicit InternalChangeScope(TdcCustomRichEdit* edit) : edit_(edit) { ++edit_->internalChange_; }
    ~InternalChangeScope() { --edit_->internalChange_; }
    InternalChangeScope(const InternalChangeScope&) = delete;
    InternalChangeScope& operator=(const InternalChangeScope&) = delete;

  private:
    TdcCustomRichEdit* edit_;
  };

private:
  void CreateStandardDialogs();
  void BuildPopupMenu();
  void SearchLoop(TFindDialog* dialog, const QString* replacement);
  // The position of text from from, or -1 (options TFindOption bits).
  int Search(const QString& text, int from, unsigned options) const;
  void ToggleEffectFromMenu(TMenuItem* item, TdcFontEffect effect);
  void MarkLinks();
  int LinkPositionAt(int x, int y) const;
  // The selection: the widget's while there is one, else the kept one.
  QTextCursor Cursor() const;
  void SetCursor(const QTextCursor& cursor);
  bool RefusesLineKey(char16_t key) const;
  void ApplyWidgetOptions();
  void UpdateFormattingRect();
  int PrinterTextWidth() const;

  std::unique_ptr<QTextDocument> document_;
  std::unique_ptr<TStrings> lines_;
  std::unique_ptr<TFindDialog> findDialog_;
  std::unique_ptr<TReplaceDialog> replaceDialog_;
  std::unique_ptr<TFontDialog> fontDialog_;
  std::unique_ptr<TPopupMenu> popupMenu_;
  std::unique_ptr<TdcRTFHeaderFooter> printHeader_;
  std::unique_ptr<TdcRTFHeaderFooter> printFooter_;
  TRect pageRect_{};
  TdcEditorPosition editorPosition_{};
  TControl* userSpeedButton1_ = nullptr;
  TControl* userSpeedButton2_ = nullptr;
  TForm* editorForm_ = nullptr;
  TdcCustomRichEdit* innerEditor_ = nullptr;
  QString lastFindText_;
  int passStart_ = 0;
  bool wrapped_ = false;
  QString armedLink_;
  QTextCursor selection_;
  int internalChange_ = 0;
  bool fromFormData_ = false;
  int richEditVersion_ = 2;

  bool autoURLDetect_ = false;
  bool autoSelect_ = false;
  int gutterWidth_ = 3;
  unsigned oleOptions_ = reoAdjustPopupMenu;
  int printPageSize_ = 1;
  TColor highlightColor_ = 65535;
  QString title_;
  QString printJobName_;
  bool wantNavigationKeys_ = false;
  bool wordWrap_ = true;
  unsigned popupOptions_ = kDefaultPopupOptions;
  unsigned editorOptions_ = kDefaultEditorOptions;
  QString editorCaption_ = QStringLiteral("Edit Rich Text");
  TdcMeasurementUnits measurementUnits_ = muInches;
  TdcRichEditWidth editWidth_ = rewWindowSize;
  TdcRichEditScrollBars scrollBars_ = rsbNone;
  TdcPrintMargins printMargins_;
  int msVersion_ = 3;
  int maxLength_ = 0;
  bool readOnly_ = false;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  bool plainText_ = false;
};
