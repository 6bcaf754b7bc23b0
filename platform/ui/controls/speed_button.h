// TSpeedButton: a windowless button painted in the classic look. Buttons
// of one GroupIndex (and parent) act as radio buttons that stay down;
// Flat buttons show their edge only under the mouse.
#pragma once

#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/button_glyph.h"
#include "platform/ui/core/graphic_control.h"

#include <memory>

class QImage;
class TBitmap;

class TSpeedButton : public TGraphicControl, public TActionClient {
public:
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;

  // 0: a plain button that never stays down.
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  // Pressing it lets the others of its group up.
  bool Down() const { return down_; }
  void SetDown(bool value);
  // The down button of a group may be clicked up again.
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* value);  // copies
  // 1..4 pictures in the glyph: up, disabled, clicked, down.
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value);
  int Margin() const { return margin_; }
  void SetMargin(int value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int value);
  // Without it the parent shows behind a flat button.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

  // OnClick, or the action when there is no OnClick.
  void Click() override;

protected:
  TButtonState State() const { return state_; }
  // The picture of state drawn on the face (the glyph's, cut and masked).
  virtual QImage StateGlyph(TButtonState state);
  // The glyph's bitmap or its number of pictures changed.
  virtual void GlyphChanged();
  // The number of pictures a newly assigned glyph holds: its width in
  // squares of its height when that is 1 to 4, else NumGlyphs as it was.
  virtual int GlyphCountOf(const TBitmap& glyph) const;
  // The number of pictures SetNumGlyphs(value) keeps: value within 1 to 4.
  virtual int AcceptedNumGlyphs(int value) const;

  void Paint() override;
  void ActionChange(TBasicAction* sender) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;
  // CM_BUTTONPRESSED from a button of the same group.
  void Dispatch(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;
  void CMTextChanged(TMessage& message) override;

private:
  void UpdateExclusive();

  std::unique_ptr<TBitmap> glyph_;
  TButtonState state_ = bsUp;
  int groupIndex_ = 0;
  bool down_ = false;
  bool allowAllUp_ = false;
  bool flat_ = false;
  bool transparent_ = true;
  bool mouseInControl_ = false;
  bool dragging_ = false;
  int numGlyphs_ = 1;
  TButtonLayout layout_ = blGlyphLeft;
  int margin_ = -1;
  int spacing_ = 4;
};
