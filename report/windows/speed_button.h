// TbrSpeedButton: the report library's speed button. It is the platform's
// speed button (states, groups, flat look, glyph strip, layout) plus the
// inactive state: an enabled flat button with GrayedInactive shows its glyph
// in grey until the mouse touches it. The state pictures are built once and
// kept in the shared glyph cache, one list per glyph size.
#pragma once

#include "platform/ui/controls/speed_button.h"

#include <memory>

class TGlyphStateImages;

// The state index of the grey picture, after the platform's four.
constexpr int bsInactive = 4;

class TbrSpeedButton : public TSpeedButton {
public:
  explicit TbrSpeedButton(TComponent* owner);
  ~TbrSpeedButton() override;

  // An enabled flat button greys its glyph while the mouse is away.
  bool GrayedInactive() const { return grayedInactive_; }
  void SetGrayedInactive(bool value);
  // Copies; a strip of up to four square pictures tells NumGlyphs, a longer
  // one counts as a single picture.
  void SetGlyph(TBitmap* value);

  // The state the button paints in now: bsInactive for a grey flat button.
  int PaintState() const;
  // The glyph at (x, y) over what is drawn there, up when enabled, else
  // disabled (the designer's menus draw their icons with it).
  void DrawGlyph(TCanvas* canvas, int x, int y, bool enabled);

protected:
  QImage StateGlyph(TButtonState state) override;
  void GlyphChanged() override;
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;

private:
  const QImage& CachedImage(int state);

  std::unique_ptr<TGlyphStateImages> images_;
  bool grayedInactive_ = true;
  bool mouseInside_ = false;
};
