// TdcRichEditForm: the editor window a rich edit opens with Execute. It
// edits a copy of the caller's content in an inner editor of the caller's
// class ("RichEdit1") under a menu, a tool bar, a format bar with the font
// name and size, the ruler and a status bar; on OK the copy goes back to
// the caller or its field.
//
// Rules the window keeps:
//  1. Closing asks to save a modified, writable text unless the caller has
//     reoNoConfirmation, in which case every way of closing keeps the edits.
//  2. A read-only caller gets a viewer: no bars, ruler, Format and View
//     menus, Load, Save As or Save and Exit.
//  3. Every command, selection change and opening of the Edit menu ends in
//     UpdateEditorState, so buttons, combos and markers show the selection.
//  4. Text files are read as UTF-8 when they are valid UTF-8, else as GBK,
//     and written as UTF-8; a file that cannot be written is reported and
//     the text stays modified.
#pragma once

#include "platform/ui/core/form.h"

#include <QtCore/QString>
#include <functional>

class TBevel;
class TImageList;
class TMainMenu;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TStatusBar;
class TdcCustomRichEdit;
class TdcDBComboBox;
class TdcRulerPanel;

class TdcRichEditForm : public TForm {
public:
  // caller: the control whose content the window edits.
  TdcRichEditForm(TComponent* owner, TdcCustomRichEdit* caller);
  ~TdcRichEditForm() override;

  TdcCustomRichEdit* Caller() const { return caller_; }
  TdcCustomRichEdit* RichEdit1 = nullptr;
  TdcRulerPanel* Ruler = nullptr;

  TMainMenu* MainMenu1;
  TMenuItem *File1, *Load1, *SaveAs1, *SaveExit1, *FileSep1, *Print1, *PageSetup1, *FileSep2, *Exit1;
  TMenuItem *Edit1, *Undo1, *Redo1, *Cut1, *Copy1, *Paste1, *Clear1, *SelectAll1, *Find1, *FindNext1, *Replace1;
  TMenuItem *View1, *Toolbar1, *FormatBar1, *StatusBar1, *Ruler1;
  TMenuItem *Insert1, *Object1;
  TMenuItem *Format1, *Font1, *BulletStyle1, *Paragraph1, *Tabs1;
  TMenuItem *Tools1, *Spelling1;
  TPopupMenu* PopupMenu1;  // the colours
  TImageList* ImageList1;  // menu pictures
  TImageList* ColourSwatches;

  TBevel *ToolBarBevel, *FormatBarBevel, *RulerBevel, *UserButtonBevel;
  TPanel* Toolbar;
  TSpeedButton *NewButton, *PrintButton, *FindButton, *SpellButton, *CutButton, *CopyButton, *PasteButton,
      *UndoButton, *RedoButton, *LoadButton1, *SaveAsButton;
  TPanel* FormatBar;
  TdcDBComboBox* FontNameCombo;
  TdcDBComboBox* FontSizeCombo;
  TSpeedButton *BoldButton, *ItalicButton, *UnderlineButton, *ColorButton, *LeftButton, *CenterButton,
      *RightButton, *JustifyButton, *BulletButton, *HighlightButton;
  TStatusBar* StatusBar;

  // Refreshes buttons, combos, menu entries and markers from RichEdit1.
  void UpdateEditorState();
  void FormResize();

  // --- Commands (menu entries and buttons) ---
  void NewButtonClick();
  void Load1Click();
  void SaveAs1Click();
  void SaveExit1Click();
  void Print1Click();
  void PageSetup1Click();
  void Exit1Click();
  void ViewToggle(TMenuItem* item);
  void BoldButtonClick();
  void ItalicButtonClick();
  void UnderlineButtonClick();
  void BulletButtonClick();
  void AlignButtonClick(TSpeedButton* button);
  void HighlightButtonClick();
  void ColorChosen(TColor color);
  void FontNameChosen(const QString& name);
  void FontSizeChosen(const QString& size);
  // Loads a file as the Load command does (RTF, else text).
  void LoadFile(const QString& fileName);
  // Saves as the Save As command does; false (with a message) when the file
  // cannot be written.
  bool SaveFile(const QString& fileName, bool plainText);

  // The lock keys as the window saw them (the desktop cannot be asked).
  bool CapsLockOn() const { return capsLock_; }
  bool NumLockOn() const { return numLock_; }

protected:
  void DoShow() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyUp(Word& key, TShiftState shift) override;

private:
  void BuildMenu();
  void BuildToolbar();
  void BuildFormatBar();
  void BuildEditor();
  void BuildImages();
  void ApplyCaptionsAndHints();
  void ApplyOptions();
  void ShowUserButtons();
  void RestoreUserButtons();
  // While the window shows, hints go to the status bar's first panel.
  void TakeHints();
  void RestoreHints();
  void FormCloseQuery(bool& canClose);
  void UpdateLockPanels();
  bool Writable() const;
  // Runs the caller's menu event; false when it took the action over.
  bool DoDefault(const std::function<void(bool&)>& event);

  TdcCustomRichEdit* caller_;
  TWinControl* userButtonParent1_ = nullptr;
  TWinControl* userButtonParent2_ = nullptr;
  TNotifyEvent savedHintHandler_;
  bool hintsTaken_ = false;
  bool capsLock_ = false;
  bool numLock_ = false;
  bool resizing_ = false;
};
