// TdcComboButton: the push button that the family's combo-like editors embed
// (date/time picker, combo box, lookup combo, numeric edits). It is a speed
// button whose state pictures are made once per glyph and state and kept in
// the process-wide glyph cache, shared by every combo button.
#pragma once

#include "platform/ui/controls/speed_button.h"

#include <memory>

class TdcComboButtonGlyph;

class TdcComboButton : public TSpeedButton {
public:
  explicit TdcComboButton(TComponent* owner);
  ~TdcComboButton() override;

  // Up, Disabled, Down or Exclusive, as the face was last painted.
  TButtonState ButtonState() const { return State(); }

  // Fires OnDblClick only while the button is down.
  void DblClick() override;

protected:
  QImage StateGlyph(TButtonState state) override;
  void GlyphChanged() override;
  // Square pictures side by side: 1 to 4 of them count, five or more count
  // as one picture; other sizes keep NumGlyphs.
  int GlyphCountOf(const TBitmap& glyph) const override;
  // Values above 4 become 4; 0 (and below) leaves NumGlyphs as it is.
  int AcceptedNumGlyphs(int value) const override;
  // A system colour change makes the pictures again; the caption's
  // accelerator clicks an enabled, visible button.
  void Dispatch(TMessage& message) override;

private:
  std::unique_ptr<TdcComboButtonGlyph> glyphImages_;
};
