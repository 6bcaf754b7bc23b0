// TExButtonGlyph: the glyph strip of an extended speed button, its per-state
// images in the shared glyph cache, and the layout and painting of glyph,
// caption and drop-down mark on the button face.
#pragma once

#include "platform/data/alignment.h"
#include "platform/ui/controls/button_glyph.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>
#include <functional>
#include <memory>

class TBitmap;
class TCanvas;
class TGlyphStateImages;

// A button's state; also the index of its glyph cell.
enum SpeedButtonState { sbsUp, sbsDisabled, sbsDown, sbsExclusive, sbsInactive };

// Where glyph, caption and drop mark go inside a client rectangle.
struct TExButtonLayout {
  TRect glyph;    // empty without a glyph
  TRect caption;  // empty without a caption
  QString fittedCaption;
};

class TExButtonGlyph {
public:
  TExButtonGlyph();
  ~TExButtonGlyph();
  TExButtonGlyph(const TExButtonGlyph&) = delete;
  TExButtonGlyph& operator=(const TExButtonGlyph&) = delete;

  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(TBitmap* value);  // copies
  // 1..5 cells in the strip: up, disabled, down, exclusive, inactive.
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int value);
  TColor TransparentColor() const { return transparentColor_; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value) { wordWrap_ = value; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  // The button repaints through it.
  std::function<void()> OnChange;

  // The cache slot of the state's image, built on demand; -1 without a glyph.
  int GlyphIndexForState(SpeedButtonState state);
  // Frees the slots and hands the list back to the cache.
  void ReleaseCache();

  TExButtonLayout ComputeLayout(TCanvas* canvas, const TRect& client, const QString& caption,
                                TButtonLayout layout, int margin, int spacing, bool dropMark);
  // Glyph, caption and drop mark of state; returns the caption's rectangle.
  void PaintButton(TCanvas* canvas, const TRect& client, const QString& caption,
                   TButtonLayout layout, int margin, int spacing, bool dropMark,
                   SpeedButtonState state);

private:
  void OriginalChanged();
  QString FitCaption(TCanvas* canvas, const QString& caption, int width) const;
  unsigned TextFlags() const;

  std::unique_ptr<TBitmap> glyph_;
  std::unique_ptr<TGlyphStateImages> images_;
  TColor transparentColor_ = clFuchsia;
  int numGlyphs_ = 1;
  bool wordWrap_ = false;
  TAlignment alignment_ = taCenter;
};

// A solid triangle pointing down, rows of 7, 5, 3 and 1 pixels, the first
// one pixel above y; embossed when disabled.
void PaintDropMark(TCanvas* canvas, int x, int y, bool enabled);
