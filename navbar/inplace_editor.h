// The side bar's in-place caption editor: TnbInplaceEdit, an edit placed on
// the bar over a caption, and TnbInplaceEditor, the bar's published settings
// object that owns it and writes the edited text back when the edit ends.
#pragma once

#include "platform/data/alignment.h"
#include "platform/rtl/events.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/controls/memo.h"

#include <memory>

class TFont;
class TPopupMenu;
class TnbButton;
class TnbHeader;
class TnbInplaceEditor;
class TnbSideBar;

// Always multi-line; Alignment and WordWrap are the memo's.
class TnbInplaceEdit : public TCustomMemo {
public:
  TnbInplaceEdit(TComponent* owner, TnbInplaceEditor* editor = nullptr);

  // Lights the frame while the pointer is over the edit (with Flat).
  bool Activate() const { return activate_; }
  void SetActivate(bool value) { activate_ = value; }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool ShowBorder() const { return showBorder_; }
  void SetShowBorder(bool value);
  bool Hot() const { return hot_; }

  // The edit's change notification (its font or frame settings changed).
  TNotifyEvent OnSettingsChange;

protected:
  void CreateWnd() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void DoExit() override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;

private:
  // Paints the frame by Flat, ShowBorder and BorderColor.
  void ApplyFrame();

  TnbInplaceEditor* editor_;
  bool activate_ = false;
  TColor borderColor_ = clBtnShadow;
  bool flat_ = true;
  bool showBorder_ = true;
  bool hot_ = false;
};

class TnbInplaceEditor : public TPersistent {
public:
  explicit TnbInplaceEditor(TnbSideBar* bar);
  ~TnbInplaceEditor() override;

  // Takes the other editor's edit settings (font, Flat, BorderColor,
  // ShowBorder), then fires OnChange.
  void Assign(TPersistent* source) override;

  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  TColor BorderColor() const;
  void SetBorderColor(TColor value);
  bool Flat() const;
  void SetFlat(bool value);
  TFont* Font() const;
  void SetFont(TFont* value);  // copies
  TPopupMenu* PopupMenu() const;
  template <class Menu>
  void SetPopupMenu(Menu* menu) { edit_->SetPopupMenu(menu); }
  bool ShowBorder() const;
  void SetShowBorder(bool value);
  bool WordWrap() const;
  void SetWordWrap(bool value);
  void SetOnContextPopup(const TContextPopupEvent& handler);

  // Opens the edit over the caption of a header or a button (not for a
  // read-only caption); false when it did not open.
  bool EditHeader(TnbHeader* header);
  bool EditButton(TnbButton* button);
  // Ends an open edit: unless cancelled, the text becomes the target's caption.
  void FinishEdit(bool cancel);
  // Cancels the edit of target (it is being freed).
  void ForgetTarget(const TPersistent* target);
  bool Editing() const { return editing_; }
  TnbInplaceEdit* Edit() const { return edit_; }
  // The edit's place on the bar.
  TRect EditBounds() const;

  TNotifyEvent OnChange;

protected:
  virtual void DoEditDone(bool cancel);

private:
  bool Open(TPersistent* target, bool isHeader, const QString& text, const TRect& place);

  TnbSideBar* bar_;
  TnbInplaceEdit* edit_;  // owned by the bar as a component
  bool editing_ = false;
  TPersistent* target_ = nullptr;
  bool targetIsHeader_ = false;
};
