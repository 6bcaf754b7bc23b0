// The editor window's ruler: TdcTrackIcon, a bitmap marker dragged along
// the ruler, and TdcRulerPanel, the scale in inches (eighths) or
// centimetres (quarters) with three markers for the caret paragraph's left,
// first-line and right indents. A dropped marker snaps to the scale, keeps
// 48 pixels from the right marker, and its indent goes to the paragraph.
// Every conversion cuts toward zero, so indents land on the ticks users see.
#pragma once

#include "platform/ui/controls/panel.h"
#include "platform/ui/core/graphic_control.h"

#include <QtGui/QImage>

class TdcCustomRichEdit;

class TdcTrackIcon : public TGraphicControl {
public:
  explicit TdcTrackIcon(TComponent* owner);

  // A bitmap of the program (LoadBitmapResource); the control takes its size.
  QString BitmapName() const { return bitmapName_; }
  void SetBitmapName(const QString& value);
  // Limits of Left while dragging; 0 leaves that side open.
  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }

  // After a drag that moved the marker.
  TNotifyEvent OnEndDrag;

protected:
  // The bitmap with the colour of its bottom-left pixel left out.
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  QString bitmapName_;
  QImage bitmap_;
  int minValue_ = 0;
  int maxValue_ = 0;
  int pressX_ = 0, pressY_ = 0;
  bool dragging_ = false;
  bool moved_ = false;
};

class TdcRulerPanel : public TPanel {
public:
  // editor: the rich edit whose caret paragraph the markers show.
  TdcRulerPanel(TComponent* owner, TdcCustomRichEdit* editor);

  // Always (6, 4, width - 6, height - 4).
  TRect DrawRect() const;
  TdcTrackIcon* LeftMarker() const { return leftMarker_; }
  TdcTrackIcon* RightMarker() const { return rightMarker_; }
  TdcTrackIcon* FirstLineMarker() const { return firstLineMarker_; }
  // Screen pixels of one inch or centimetre, and its ticks.
  double PixelsPerUnit() const;
  int Subdivisions() const;

  // The markers' limits and first places for the ruler's present size.
  void ResetMarkers();
  // Width of the printer's page less the margins (the editor at printer width).
  void SetRulerWidth();
  // The markers show the caret paragraph's indents.
  void PlaceMarkers();
  // Moves the dropped marker onto the scale, 48 pixels clear of the right one.
  void SnapMarker(TdcTrackIcon* dropped);
  // Snaps the marker and gives its indent to the editor's paragraph.
  void MarkerDropped(TdcTrackIcon* marker);

protected:
  void Paint() override;

private:
  TdcTrackIcon* MakeMarker(const QString& bitmapName);
  // The scale's length in units.
  double Extent() const;
  // The printer's page less the margins, in inches.
  double PrinterTextInches() const;
  int PixelsToTwips(int pixels) const;
  int TwipsToPixels(int twips) const;

  TdcCustomRichEdit* editor_;
  TdcTrackIcon* leftMarker_;
  TdcTrackIcon* rightMarker_;
  TdcTrackIcon* firstLineMarker_;
};
