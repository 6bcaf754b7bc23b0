// TdcGridPaintOptions: property setters that mark the tinted copies for
// rebuilding, and the build of the background and its copies.
#include "controls/grid/grid_paint_options.h"

#include "controls/grid/dc_bitmap.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/grids/custom_grid.h"

namespace {

// A copy of the background's top width x height part, tinted unless the
// tint is clNone.
void BuildTint(std::unique_ptr<TdcBitmap>& blend, TBitmap* background, int width, int height, TColor tint) {
  // The bitmap is created on first need and reused by later builds, which only resize it.
  if (!blend) blend = std::make_unique<TdcBitmap>();
  blend->SetSize(width, height);
  blend->Canvas()->CopyRect(Rect(0, 0, width, height), background->Canvas(), Rect(0, 0, width, height));
  if (tint == clNone) return;
  // A system colour such as clBtnFace is an index, not a colour value, so it must be resolved
  // before its channels are read.
  const TColor rgb = ColorToRGB(tint);
  blend->EffectTint(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

const bool grid_paint_options_registered = [] {
  RegisterClassInfo<TdcGridPaintOptions, TPersistent>(QStringLiteral("TdcGridPaintOptions"));
  return true;
}();

}  // namespace

// Grid and GridPaintBitmap are borrowed and may be null. The picture object exists from the start,
// so the other methods use it without a null test.
TdcGridPaintOptions::TdcGridPaintOptions(TCustomGrid* grid, TBitmap* gridPaintBitmap)
    : Grid(grid), GridPaintBitmap(gridPaintBitmap), backgroundBitmap_(std::make_unique<TPicture>()) {}

// Defined here because the header only forward-declares the bitmap and picture types, and
// unique_ptr needs them complete to delete them.
TdcGridPaintOptions::~TdcGridPaintOptions() = default;

// Only sets the flag and asks for a repaint; the costly rebuild waits for BuildBackgroundBitmaps,
// so several property changes in a row cost one build.
void TdcGridPaintOptions::MarkDirty() {
  BlendBitmapsDirty = true;
  if (Grid) Grid->Invalidate();
}

void TdcGridPaintOptions::SetAlternatingRowColor(TColor value) {
  if (value == alternatingRowColor_) return;
  alternatingRowColor_ = value;
  MarkDirty();
}

void TdcGridPaintOptions::SetActiveRecordColor(TColor value) {
  if (value == activeRecordColor_) return;
  activeRecordColor_ = value;
  MarkDirty();
}

void TdcGridPaintOptions::SetBackgroundOptions(TdcBackgroundOptions value) {
  if (value == backgroundOptions_) return;
  backgroundOptions_ = value;
  MarkDirty();
}

// The content is copied into the owned picture without a comparison, so every call marks the
// copies dirty, even for the same picture.
void TdcGridPaintOptions::SetBackgroundBitmap(TPicture* value) {
  backgroundBitmap_->Assign(value);
  MarkDirty();
}

void TdcGridPaintOptions::SetBackgroundDrawStyle(TdcBackgroundDrawStyle value) {
  if (value == backgroundDrawStyle_) return;
  backgroundDrawStyle_ = value;
  MarkDirty();
}

void TdcGridPaintOptions::SetAlternatingRowRegions(TdcAlternatingRowRegions value) {
  if (value == alternatingRowRegions_) return;
  alternatingRowRegions_ = value;
  if (Grid) Grid->Invalidate();
}

// Copies through the setters, so this object's own grid is repainted and its copies are rebuilt
// later. Grid, GridPaintBitmap, the two fixed tints and the built bitmaps stay untouched, as they
// belong to the target. A source of another class goes to the base class.
void TdcGridPaintOptions::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TdcGridPaintOptions*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  SetAlternatingRowColor(other->alternatingRowColor_);
  SetActiveRecordColor(other->activeRecordColor_);
  SetBackgroundOptions(other->backgroundOptions_);
  SetBackgroundBitmap(other->backgroundBitmap_.get());
  SetBackgroundDrawStyle(other->backgroundDrawStyle_);
  SetAlternatingRowRegions(other->alternatingRowRegions_);
  fastRecordScrolling_ = other->fastRecordScrolling_;
}

TCanvas* TdcGridPaintOptions::PaintCanvas() const { return GridPaintBitmap ? GridPaintBitmap->Canvas() : nullptr; }

// Stays false until a build has produced BackgroundCopy, even when the option is set.
bool TdcGridPaintOptions::FillsDataCells() const {
  return BackgroundCopy && (backgroundOptions_ & coFillDataCells);
}

bool TdcGridPaintOptions::HasBackground() const { return backgroundBitmap_->Width() != 0; }

void TdcGridPaintOptions::PaintBackground(int width, int height) {
  GridPaintBitmap->SetSize(width, height);
  TCanvas* canvas = GridPaintBitmap->Canvas();
  canvas->Brush()->SetColor(clWhite);
  // The white ground shows wherever the picture is transparent or does not reach. Whatever the
  // off-screen bitmap held before is lost.
  canvas->FillRect(Rect(0, 0, width, height));
  TGraphic* picture = backgroundBitmap_->Graphic();
  // The width test also keeps the tile division below from dividing by a zero width.
  if (!HasBackground() || !picture) return;
  const int pw = backgroundBitmap_->Width();
  const int ph = backgroundBitmap_->Height();
  switch (backgroundDrawStyle_) {
    case bdsTile:
      // Running to width / pw inclusive covers a partial last tile: width 250 with 100-pixel tiles
      // draws at 0, 100 and 200.
      for (int i = 0; i <= width / pw; ++i)
        for (int j = 0; j <= height / ph; ++j) canvas->Draw(i * pw, j * ph, picture);
      break;
    case bdsStretch: canvas->StretchDraw(Rect(0, 0, width, height), picture); break;
    case bdsTopLeft: canvas->Draw(0, 0, picture); break;
    // A picture larger than the area gets a negative offset and is cropped on both sides: width
    // 100 and pw 160 start at -30.
    case bdsCenter: canvas->Draw((width - pw) / 2, (height - ph) / 2, picture); break;
  }
}

// Every screen here is deeper than 8 bits, so the copies are always built.
void TdcGridPaintOptions::BuildBackgroundBitmaps(bool force) {
  if (!force && !BlendBitmapsDirty) return;
  // Clears the flag on every way out, including the return for a missing grid or bitmap.
  struct ClearDirty {
    bool& flag;
    ~ClearDirty() { flag = false; }
  } clearDirty{BlendBitmapsDirty};
  if (!Grid || !GridPaintBitmap) return;
  const int width = Grid->Width();
  const int height = Grid->Height();
  PaintBackground(width, height);
  const bool picture = HasBackground();
  if (picture) {
    if (!BackgroundCopy) BackgroundCopy = std::make_unique<TBitmap>();
    // The copy is needed because the off-screen bitmap is drawn over by later painting. The tints
    // below still read the bitmap itself, so nothing may draw into it before they are done.
    BackgroundCopy->Assign(GridPaintBitmap);
  } else {
    BackgroundCopy.reset();
  }
  if (picture && alternatingRowColor_ != clNone && alternatingRowRegions_ &&
      (backgroundOptions_ & coBlendAlternatingRow))
    BuildTint(AlternatingRowBlend, GridPaintBitmap, width, height, alternatingRowColor_);
  else
    AlternatingRowBlend.reset();
  if (picture && (backgroundOptions_ & coBlendFixedRow))
    BuildTint(FixedRowBlend, GridPaintBitmap, width, Grid->RowHeights(0), FixedRowTint);
  else
    FixedRowBlend.reset();
  if (picture && (backgroundOptions_ & coBlendFixedColumn)) {
    BuildTint(FixedColumnBlend, GridPaintBitmap, width, height, Grid->FixedColor() == clNone ? clNone : FixedColumnTint);
  } else {
    FixedColumnBlend.reset();
  }
}
