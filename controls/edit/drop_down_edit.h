// TdcDBCustomCombo: the family's data-aware edit with an embedded button at
// its right edge (a drop-down arrow, an ellipsis or a custom glyph). It fixes
// the protocol of every combo-like editor of the family: the button, F4,
// Alt+Down/Up and (for list-only editors) a click in the text toggle a
// drop-down through DropDown and CloseUp; Enter accepts and Escape cancels an
// open one. The base shows no drop-down: descendants supply it.
#pragma once

#include "controls/edit/combo_button_style.h"
#include "controls/foundation/db_custom_edit.h"

#include <memory>

class TBitmap;
class TdcButtonEffects;
class TdcComboButton;
class TdcDropDownButton;

class TdcDBCustomCombo : public TdcDBCustomEdit {
public:
  explicit TdcDBCustomCombo(TComponent* owner);
  ~TdcDBCustomCombo() override;

  // --- Button ---
  TdcComboButtonStyle ButtonStyle() const;
  void SetButtonStyle(TdcComboButtonStyle value);
  // 0: the larger of the scroll bar width and 15.
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int value);
  // The button's glyph; stored with the form only for cbsCustom.
  TBitmap* ButtonGlyph() const;
  void SetButtonGlyph(TBitmap* value);
  bool IsButtonGlyphStored() const { return ButtonStyle() == cbsCustom; }
  TdcButtonEffects* ButtonEffects() const;
  // The text rectangle is a hard limit (kept for stored forms).
  bool LimitEditRect() const { return limitEditRect_; }
  void SetLimitEditRect(bool value) { limitEditRect_ = value; }
  TdcComboButton* Button() const;
  TWinControl* ButtonHost() const;
  bool GetShowButton() const override;
  void SetShowButton(bool value) override;

  // --- Drop-down protocol ---
  // Opens the drop-down (nothing in the base).
  virtual void DropDown() {}
  // Closes it; accepting marks the edit modified.
  virtual void CloseUp(bool accept);
  // A press in the text goes to the edit (false: it toggles the drop-down).
  virtual bool AcceptsTextClicks() const { return true; }
  // CloseUp(true) when open, DropDown when closed.
  void ToggleDropDown();

  int GetButtonWidth() const override;
  int GetTextRightEdge() const override;
  void SetEnabled(bool value) override;
  void Invalidate() override;
  void Loaded() override;

protected:
  // Draws the button face; false lets the button paint its glyph.
  virtual bool DrawButtonFace(TCanvas* canvas, const TRect& rect);
  void SetEditRect() override;
  void KeyDown(Word& key, TShiftState shift) override;
  void CNKeyDown(TMessage& message) override;
  void CMEnter(TMessage& message) override;
  void CMExit(TMessage& message) override;
  void WMSize(TMessage& message) override;
  void WMLButtonDown(TMessage& message) override;
  void WMLButtonDblClk(TMessage& message) override;

private:
  void ButtonClicked();
  void LayoutButton();
  TRect ButtonHostBounds() const;
  int AutomaticButtonWidth() const;
  // A press in the text of an editor that does not accept text clicks.
  void TextClick(TMessage& message);

  std::unique_ptr<TdcDropDownButton> button_;
  int buttonWidth_ = 0;
  bool limitEditRect_ = false;
};
