// Routines of the control family about controls: their data binding read and
// written by published name, where a control sits (in a grid, in a data
// inspector, painted as a copy), the grid's cell-colour event, which control
// edits a field in place, and the drawing of cell text and focus rectangles.
#pragma once

#include "platform/data/alignment.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/grids/grid_types.h"

#include <QtCore/QString>
#include <functional>

class TBrush;
class TCanvas;
class TComponent;
class TControl;
class TDataSource;
class TField;
class TFont;
class TObject;
class TWinControl;
class QLineEdit;
class QColor;
class QPainter;
class QRect;
class QWidget;

// A grid's handler that may change the colours of one cell.
using TCalcCellColorsEvent = std::function<void(TObject* Sender, TField* Field, TGridDrawState State,
                                                bool Highlight, TFont* AFont, TBrush* ABrush)>;

// --- Binding by published name (windowed controls only where noted) ---
// Sets the windowed control's "DataSource"; false when absent.
bool SetControlDataSource(TComponent* control, TDataSource* source);
// Sets the windowed control's string "DataField"; false when absent.
bool SetControlDataField(TComponent* control, const QString& fieldName);
QString GetControlDataField(const TComponent* control);
// "BorderStyle": bsSingle for true, bsNone for false; false when absent.
bool SetBorderStyleByName(TControl* control, bool border);
bool HasBorderStyle(const TControl* control);
bool GetWantReturns(const TControl* control);
bool GetEditCalculated(const TControl* control);
TCalcCellColorsEvent GetOnCalcCellColors(const TControl* control);

// --- Placement (the direct parent only) ---
bool ParentIsGrid(const TControl* control);           // a "TCustomGrid"
bool ParentIsDataInspector(const TControl* control);  // a "TdcDataInspector"
bool IsPaintCopyInGrid(const TControl* control);
bool IsPaintCopyInwwGrid(const TControl* control);    // a "TdcCustomDBGrid"
bool IsPaintCopyInDataInspector(const TControl* control);
// A grid asks a control hosted in a cell for a copy of itself: the control,
// marked as painting a copy, paints on painter with its top-left at area's
// and clipped to area, showing the values of the grid's active record, read
// from its field, in textColor (the painter's pen colour meanwhile) where the
// control takes the cell's text colour; then each visible windowed child
// paints at its own place, marked the same way (not those of a data
// inspector). height is the cell's height (0: the control's own).
void PaintControlCopy(TWinControl* control, QPainter& painter, const QRect& area, int height,
                      const QColor& textColor);
// The painter's pen colour while control paints a copy inside a grid (the
// text colour the grid chose for the cell), else clNone.
TColor PaintCopyTextColor(const TControl* control, TCanvas* canvas);
// A family grid ("TdcDBGrid") whose Options (read by name) draw row lines or
// do not keep them off: its in-place editor's text sits one pixel lower.
bool IsRowLinesFamilyGrid(const TControl* grid);
// The parent form is being designed (the control itself without a form).
bool IsDesigning(const TControl* control);
// A visible windowed child starts outside the client area (an open drop-down).
bool HasChildOutsideClient(const TWinControl* control);
// Qt already paints a parent under its children, which is what removing the
// clip-children style gave transparent controls; nothing is left to remove.
inline void ClearClipChildrenStyle(TWinControl*) {}
// Themed drawing is never used by the family.
inline bool ControlUsesThemes(const TControl*) { return false; }

// The control on owner that a ControlType line names for the field (kinds
// "CustomEdit", "LookupCombo", "Combo", "RichEdit"); the list comes from the
// field's data set when control's ControlInfoInDataSet says so, else from
// control. False without such a windowed control.
bool FindCustomEditControl(TComponent* control, TComponent* owner, TField* field, TWinControl*& editControl);

// --- Drawing ---
int ClampInt(int value, int low, int high);
// ctfNumber for a field holding numbers (amounts, quantities, prices); a text
// field's digits (codes, bar codes, document numbers) are text.
unsigned NumberCellFlag(const TField* field);

// DrawCellText flags.
enum TdcCellTextFlag : unsigned {
  ctfAllowPrefix = 1,     // "&" marks an accelerator
  ctfEllipsis = 2,        // single line ending in "..." when too long
  ctfWordWrap = 4,
  ctfNoFill = 16,         // the background is not filled
  ctfVCenter = 32,        // single line, centred vertically
  ctfNumber = 64,         // a numeric value: too wide, it shows as '#' marks
};
// Draws text at (x, y) inside rect, clipped 2 pixels before its right edge
// (left-aligned or right-aligned), filling rect with the canvas brush first
// unless ctfNoFill. With ctfNumber a number too wide for that space shows as
// '#' marks; other text clips (or wraps) however it reads.
void DrawCellText(TCanvas* canvas, const TRect& rect, int x, int y, const QString& text,
                  TAlignment alignment, unsigned flags);
// Draws a line edit's border inside rect as the widget's style draws it
// (unfocused look); answers the border's width.
int DrawLineEditFrame(QWidget* widget, TCanvas* canvas, const TRect& rect);
// Where a line edit puts the baseline of text (its contents rectangle less
// its text margins, by its vertical alignment): text painted by the control
// itself sits there too, so that it does not move when the line edit takes over.
int LineEditBaseline(const QLineEdit* line, const QString& text);
// A clHighlight outline and a focus rectangle inside it.
void DrawHighlightFocusRect(TCanvas* canvas, const TRect& rect);
// The rectangle is at most one text line (by flags) plus borders high.
bool RectHoldsOneTextLine(TCanvas* canvas, const TRect& rect, unsigned textFlags);
