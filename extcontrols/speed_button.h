// TExSpeedButton: a windowless push button with a multi-cell glyph from the
// shared glyph cache, grouping (one down button per GroupIndex), a flat look
// lit under the mouse, a drop-down menu with its mark, and auto-repeat while
// held down. The base of the combo edit's button and the calculator keys.
#pragma once

#include "extcontrols/button_glyph.h"
#include "platform/ui/core/graphic_control.h"
#include "platform/ui/core/modal_result.h"

#include <memory>

class QObject;
class TBitmap;
class TPopupMenu;
class TTimer;

// The library's own message to the buttons of a group: WParam the group
// index, LParam the button that went down.
constexpr unsigned CM_RXGROUPPRESSED = CM_BASE + 81;

enum TExDropDownMenuPos { dmpBottom, dmpRight };
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

class TExSpeedButton : public TGraphicControl {
public:
  explicit TExSpeedButton(TComponent* owner);
  ~TExSpeedButton() override;

  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value);
  bool AllowTimer() const { return allowTimer_; }
  void SetAllowTimer(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  bool Down() const { return down_; }
  void SetDown(bool value);
  TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(TPopupMenu* value);
  TExDropDownMenuPos MenuPosition() const { return menuPosition_; }
  void SetMenuPosition(TExDropDownMenuPos value) { menuPosition_ = value; }
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  TBitmap* Glyph() const;
  void SetGlyph(TBitmap* value);  // copies
  bool GrayedInactive() const { return grayedInactive_; }
  void SetGrayedInactive(bool value);
  int InitPause() const { return initPause_; }
  void SetInitPause(int value) { initPause_ = value; }
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value);
  int Margin() const { return margin_; }
  void SetMargin(int value);  // values below -1 are ignored
  bool MarkDropDown() const { return markDropDown_; }
  void SetMarkDropDown(bool value);
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) { modalResult_ = value; }
  int NumGlyphs() const;
  void SetNumGlyphs(int value);  // above 5 becomes 5
  int RepeatInterval() const { return repeatInterval_; }
  void SetRepeatInterval(int value) { repeatInterval_ = value; }
  int Spacing() const { return spacing_; }
  void SetSpacing(int value);
  TButtonStyle Style() const { return style_; }
  void SetStyle(TButtonStyle value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool WordWrap() const;
  void SetWordWrap(bool value);

  // The state the button shows (not counting the inactive look).
  SpeedButtonState PressState() const { return pressState_; }
  bool Hovered() const { return hovered_; }
  TExButtonGlyph* ButtonGlyph() const { return glyph_.get(); }

  // Shows the key pressed for a moment and clicks it, as a typed key does.
  void PressByCode();
  // Copies ModalResult to the parent form, then OnClick.
  void Click() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

protected:
  void Paint() override;
  // Glyph and caption of state inside rect.
  virtual void PaintFace(TCanvas* canvas, const TRect& rect, bool drawMark, SpeedButtonState state);
  // Where the drop-down menu opens, in client coordinates.
  TPoint MenuOrigin() const;
  // Pops the menu up at the client point; false when it did not show.
  bool OpenDropDownMenu(const TPoint& point, bool forced);
  // The left button went up at (x, y) while pressing.
  void FinishPress(int x, int y);
  void NotifyGroup();
  void RefreshHover();
  void RepeatTick();
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DblClick() override;
  // A press taken away (a box raised while it is held) ends without a click.
  void WMCancelMode(TMessage& message) override;
  void Dispatch(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;
  void CMVisibleChanged(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;

private:
  void SetPressState(SpeedButtonState state);
  // The image of the state the button starts or is enabled in.
  void BuildStartImage();
  void CMGroupPressed(TMessage& message);
  void CMDialogChar(TMessage& message);
  bool Inside(int x, int y) const;

  std::unique_ptr<TExButtonGlyph> glyph_;
  std::unique_ptr<TBitmap> faceBitmap_;
  std::unique_ptr<TTimer> autoRepeatTimer_;
  std::unique_ptr<TTimer> codePressTimer_;  // lifts a key pressed by code
  TPopupMenu* dropDownMenu_ = nullptr;
  SpeedButtonState pressState_ = sbsUp;
  TExDropDownMenuPos menuPosition_ = dmpBottom;
  TButtonLayout layout_ = blGlyphTop;
  TButtonStyle style_ = bsAutoDetect;
  TModalResult modalResult_ = 0;
  int groupIndex_ = 0;
  int initPause_ = 500;
  int repeatInterval_ = 100;
  int margin_ = -1;
  int spacing_ = 1;
  bool allowAllUp_ = false;
  bool allowTimer_ = false;
  bool down_ = false;
  bool flat_ = false;
  bool grayedInactive_ = true;
  bool markDropDown_ = true;
  bool transparent_ = false;
  bool pressing_ = false;
  bool hovered_ = false;
  bool inMenu_ = false;
  // The press that closes the drop-down menu on the button is not a new press.
  bool swallowNextPress_ = false;
  // Lives with the button: what watches the menu closing goes with it.
  std::unique_ptr<QObject> menuWatch_;
};
