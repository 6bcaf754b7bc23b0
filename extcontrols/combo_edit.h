// TCustomComboEdit: a single-line edit with a small button at its right edge
// and an optional pop-up window that drops down below it (above when there
// is no room), like a combo box whose list is any control. TEditButton is
// the button. Enter and Escape without a pop-up go to the form, so that its
// default and cancel buttons work.
#pragma once

#include "extcontrols/speed_button.h"
#include "platform/data/alignment.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/mask_edit.h"
#include "platform/ui/controls/shortcut.h"

#include <QtCore/QString>
#include <memory>

class QPainter;
class TBitmap;
class TCustomComboEdit;
class TDropDown;
class TPopupWindow;

class TEditButton : public TExSpeedButton {
public:
  explicit TEditButton(TComponent* owner);
  void Click() override;

protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint() override;

private:
  TCustomComboEdit* Edit() const;
  bool skipNextClick_ = false;
};

enum TDropDownAlign { ddaRight, ddaLeft };
enum TButtonGlyphKind { bgkCustom, bgkDefault, bgkDropDown, bgkEllipsis };

class TCustomComboEdit : public TCustomMaskEdit {
public:
  explicit TCustomComboEdit(TComponent* owner);
  ~TCustomComboEdit() override;

  TEditButton* Button() const { return button_; }
  TWinControl* ButtonHolder() const { return holder_; }
  TShortCut EditButtonShortCut() const { return editButtonShortCut_; }
  void SetEditButtonShortCut(TShortCut value) { editButtonShortCut_ = value; }
  // The property; the edit window is also read-only while typing is not allowed.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool AllowTyping() const { return allowTyping_; }
  void SetAllowTyping(bool value);
  bool ButtonActiveWhenReadOnly() const { return buttonActiveWhenReadOnly_; }
  void SetButtonActiveWhenReadOnly(bool value) { buttonActiveWhenReadOnly_ = value; }
  TAlignment EditAlignment() const { return editAlignment_; }
  void SetEditAlignment(TAlignment value);
  bool PopupShown() const { return popupShown_; }
  bool HasFocus() const { return hasFocus_; }
  TDropDownAlign DropDownAlign() const { return dropDownAlign_; }
  void SetDropDownAlign(TDropDownAlign value) { dropDownAlign_ = value; }
  TButtonGlyphKind ButtonGlyphKind() const { return buttonGlyphKind_; }
  void SetButtonGlyphKind(TButtonGlyphKind value);
  // 0 hides the button; the text then uses the full width.
  int EditButtonWidth() const;
  void SetEditButtonWidth(int value);
  TBitmap* ButtonGlyph() const;
  void SetButtonGlyph(TBitmap* value);  // makes the kind bgkCustom
  // The drop-down window, made with the edit as its owner (which frees it).
  TPopupWindow* Popup() const { return popup_; }
  void SetPopup(TPopupWindow* value);
  // The height below which the edit does not shrink.
  int MinEditHeight() const;

  void OpenPopup(bool disableTyping);
  void FinishPopup(bool accept);
  // Clicks the button, unless read-only.
  void ButtonPressed();
  void SelectAllIfTyping();

  TNotifyEvent OnEditButtonClick;

protected:
  virtual TBitmap* DefaultButtonGlyph();
  virtual int DefaultNumGlyphs() const { return 1; }
  virtual void PlacePopup(const TPoint& screenPoint);
  virtual void ClosePopupWindow();
  virtual bool PopupMayAccept(Variant& value);
  virtual void TakePopupValue(const Variant& value);
  virtual void PutPopupValue(const Variant& value);
  virtual Variant ReadPopupValue();
  virtual void PopupEdited();
  virtual bool IsReadOnly() const { return readOnly_; }
  virtual void EditButtonClick();

  void Notification(TComponent* component, TOperation operation) override;
  bool EditCanModify() override;
  void Change() override;
  void CreateWnd() override;
  void Resize() override;
  bool CanResize(int& newWidth, int& newHeight) override;
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyPress(QChar& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void WMGetDlgCode(TMessage& message) override;
  void WMKillFocus(TMessage& message) override;
  void WMSetFocus(TMessage& message) override;
  void CMEnter(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  void Dispatch(TMessage& message) override;
  // Places the holder at the right edge and narrows the text to its left.
  void LayoutEditButton();
  void ApplyEditRect();
  // The edit window's read-only state from AllowTyping and ReadOnly.
  void ApplyWindowReadOnly();

private:
  void RebuildButtonGlyph();
  void CMCancelMode(TMessage& message);

  TWinControl* holder_ = nullptr;
  TEditButton* button_ = nullptr;
  TPopupWindow* popup_ = nullptr;
  std::unique_ptr<TDropDown> dropDown_;  // shows popup_
  TShortCut editButtonShortCut_ = scAlt | VK_DOWN;
  TAlignment editAlignment_ = taLeftJustify;
  TDropDownAlign dropDownAlign_ = ddaRight;
  TButtonGlyphKind buttonGlyphKind_ = bgkCustom;
  bool readOnly_ = false;
  bool allowTyping_ = true;
  bool buttonActiveWhenReadOnly_ = false;
  bool popupShown_ = false;
  bool hasFocus_ = false;
};

// The edit's text margins (x, y): where its own text starts.
TPoint TextMargins(TCustomComboEdit* edit);
// The smaller of the character heights of the system font and control's font.
int TextLineHeight(TControl* control);
// Paints text as the edit's face while the edit is not being edited (or
// shows a pop-up, or is painted as a copy); false when the edit is active
// and paints itself.
bool PaintInactiveText(TCustomComboEdit* edit, const QString& text, TAlignment alignment,
                       QPainter* painter, bool editActive);
