// TdcGridPaintOptions: the grid's alternating row colour and where it
// applies, the active record's colour, a background picture with its draw
// style, and the tinted copies of that picture for the fixed row, the fixed
// column and the alternating rows. The grid reads the prepared copies while
// it paints (BuildBackgroundBitmaps prepares them).
#pragma once

#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QFlags>
#include <memory>

class TBitmap;
class TCanvas;
class TCustomGrid;
class TdcBitmap;
class TPicture;

enum TdcBackgroundDrawStyle { bdsTile, bdsStretch, bdsTopLeft, bdsCenter };

enum TdcAlternatingRowRegion : unsigned {
  arrFixedColumns = 0x1,
  arrDataColumns = 0x2,
  arrActiveDataColumn = 0x4,
};
Q_DECLARE_FLAGS(TdcAlternatingRowRegions, TdcAlternatingRowRegion)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcAlternatingRowRegions)

enum TdcBackgroundOption : unsigned {
  coFillDataCells = 0x01,
  coBlendFixedRow = 0x02,
  coBlendFixedColumn = 0x04,
  coBlendActiveRecord = 0x08,
  coBlendAlternatingRow = 0x10,
};
Q_DECLARE_FLAGS(TdcBackgroundOptions, TdcBackgroundOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcBackgroundOptions)

class TdcGridPaintOptions : public TPersistent {
public:
  // grid: repainted on changes and measured for the background;
  // gridPaintBitmap: the grid's off-screen bitmap (not owned).
  TdcGridPaintOptions(TCustomGrid* grid, TBitmap* gridPaintBitmap);
  ~TdcGridPaintOptions() override;

  // --- Published ---
  TColor AlternatingRowColor() const { return alternatingRowColor_; }
  virtual void SetAlternatingRowColor(TColor value);
  TColor ActiveRecordColor() const { return activeRecordColor_; }
  virtual void SetActiveRecordColor(TColor value);
  TdcBackgroundOptions BackgroundOptions() const { return backgroundOptions_; }
  virtual void SetBackgroundOptions(TdcBackgroundOptions value);
  TPicture* BackgroundBitmap() const { return backgroundBitmap_.get(); }
  virtual void SetBackgroundBitmap(TPicture* value);  // copies
  TdcBackgroundDrawStyle BackgroundDrawStyle() const { return backgroundDrawStyle_; }
  virtual void SetBackgroundDrawStyle(TdcBackgroundDrawStyle value);
  TdcAlternatingRowRegions AlternatingRowRegions() const { return alternatingRowRegions_; }
  virtual void SetAlternatingRowRegions(TdcAlternatingRowRegions value);
  // The grid scrolls its painted rows instead of repainting them when the
  // current record moves.
  bool FastRecordScrolling() const { return fastRecordScrolling_; }
  void SetFastRecordScrolling(bool value) { fastRecordScrolling_ = value; }

  void Assign(TPersistent* source) override;

  // --- What the grid uses ---
  // The canvas of the grid's off-screen bitmap.
  virtual TCanvas* PaintCanvas() const;
  // Data cells copy their background from BackgroundCopy.
  virtual bool FillsDataCells() const;
  bool HasBackground() const;
  // Prepares the background and its tinted copies (only when dirty unless forced).
  void BuildBackgroundBitmaps(bool force);

  TCustomGrid* Grid = nullptr;
  bool BlendBitmapsDirty = false;
  TColor FixedColumnTint = clBtnFace;  // set by the grid: its title colour
  TColor FixedRowTint = clBtnFace;
  TBitmap* GridPaintBitmap = nullptr;
  std::unique_ptr<TBitmap> BackgroundCopy;
  std::unique_ptr<TdcBitmap> AlternatingRowBlend;
  std::unique_ptr<TdcBitmap> FixedColumnBlend;
  std::unique_ptr<TdcBitmap> FixedRowBlend;

private:
  void MarkDirty();
  void PaintBackground(int width, int height);

  TColor alternatingRowColor_ = clNone;
  TColor activeRecordColor_ = clNone;
  TdcBackgroundOptions backgroundOptions_;
  std::unique_ptr<TPicture> backgroundBitmap_;
  TdcBackgroundDrawStyle backgroundDrawStyle_ = bdsTile;
  TdcAlternatingRowRegions alternatingRowRegions_ = arrFixedColumns | arrDataColumns | arrActiveDataColumn;
  bool fastRecordScrolling_ = true;
};
