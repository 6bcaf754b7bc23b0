// TdcCustomDBGrid pointer feedback while the mouse moves: the column drag,
// the hand cursor and hot painting over URL-link cells, and the hint that
// shows a cell's whole text when it does not fit. The hint follows the
// mouse on a 250 ms tick and goes when the mouse leaves its cell or the
// application's hint pause (at least 16 ticks) has passed.
#include "controls/grid/custom_db_grid_private.h"
#include "platform/data/field.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"

#include <QtWidgets/QWidget>
#include <algorithm>

namespace {

constexpr int kHintTickInterval = 250;
// A floor for how long a hint stays up: a hide pause of 2500 ms gives 10 ticks, so 16 wins and the
// hint goes on tick 17, after about 4.25 s. A pause of 5000 ms gives 20 and is used as it is.
constexpr int kMinHintTicks = 16;

// The control's cursor, shown at once over the cells.
void ShowCursor(TCustomGrid* grid, TCursor cursor) {
  grid->SetCursor(cursor);
  if (grid->HandleAllocated()) grid->ContainerWidget()->setCursor(Screen->Cursors(cursor == crDefault ? crArrow : cursor));
}

// DT_CALCRECT makes DrawText measure only. UpdateCellHint uses these flags twice: for the cell
// with the grid's wrapping, and for the window with the wrapping left by the event handler.
unsigned HintTextFlags(const QString& text, bool wordWrap) {
  unsigned flags = DT_NOPREFIX | DT_CALCRECT;
  if (wordWrap) flags |= DT_EDITCONTROL | DT_WORDBREAK;
  if (text.contains(u'\t')) flags |= DT_EXPANDTABS;
  return flags;
}

}  // namespace

void TdcCustomDBGrid::MouseMove(TShiftState shift, int X, int Y) {
  TCustomGrid::MouseMove(shift, X, Y);
  // Stored before the drag can return early, since CellHintTick judges by this position and not by
  // the live mouse.
  dc_->pointer = {X, Y};
  if (MoveColumnDrag(X, Y)) return;
  const TGridCoord cell = MouseCoord(X, Y);
  TrackURLCell(cell);
  UpdateCellHint(cell);
}

void TdcCustomDBGrid::WMTimer(TMessage& message) {
  if (message.WParam == kDragScrollTimerId)
    ScrollColumnDrag();
  else if (message.WParam == kCellHintTimerId)
    CellHintTick();
  else
    TCustomGrid::WMTimer(message);
}

void TdcCustomDBGrid::CMMouseLeave(TMessage& message) {
  // This point lies outside the client area, so the next CellHintTick finds the mouse gone and
  // hides the hint.
  dc_->pointer = {-1, -1};
  ResetURLHotTracking();
  TCustomGrid::CMMouseLeave(message);
}

// Splits at the first '#': "Docs#page.htm#top" gives the caption "Docs" and the address
// "page.htm#top". Without a '#', or with nothing after it, the address is the caption.
void TdcCustomDBGrid::SplitURLLink(const QString& text, QString& caption, QString& address) {
  const qsizetype hash = text.indexOf(u'#');
  caption = hash >= 0 ? text.left(hash) : text;
  address = hash >= 0 ? text.mid(hash + 1) : QString();
  if (address.isEmpty()) address = caption;
}

QString TdcCustomDBGrid::MailToAddress(const QString& address) {
  const qsizetype at = address.indexOf(u'@');
  const qsizetype dot = address.indexOf(u'.');
  // The '@' must have text before it and the first dot must come after it. The search for an
  // existing prefix ignores case, so it is not added twice.
  if (at > 0 && dot > at && !address.contains(QStringLiteral("MAILTO:"), Qt::CaseInsensitive))
    return QStringLiteral("MailTo:") + address;
  return address;
}

// --- URL hot tracking ---

void TdcCustomDBGrid::RepaintHotCell() {
  const TGridCoord hot = dc_->hotCell;
  if (hot.X >= dc_->indicatorOffset && hot.Y >= dc_->titleRows && hot.X < ColCount() && hot.Y < RowCount())
    InvalidateCell(hot.X, hot.Y);
}

void TdcCustomDBGrid::TrackURLCell(const TGridCoord& cell) {
  Private& d = *dc_;
  const bool urlCell = cell.X >= 0 && cell.Y >= d.titleRows && d.Info(cell.X).controlType == QStringLiteral("URL-Link");
  if (!urlCell) {
    if (d.hotTracking && Cursor() == crHandPoint) ResetURLHotTracking();
    return;
  }
  if (cell == d.hotCell) return;
  // Taken only when the hand is not showing yet. Going straight from one link cell to the next
  // would otherwise save the hand as the cursor to restore.
  if (Cursor() != crHandPoint) d.cursorBeforeHot = Cursor();
  ShowCursor(this, crHandPoint);
  d.hotTracking = true;
  RepaintHotCell();
  d.hotCell = cell;
  RepaintHotCell();
}

void TdcCustomDBGrid::ResetURLHotTracking() {
  Private& d = *dc_;
  d.hotTracking = false;
  if (d.hotCell.X >= 0) {
    ShowCursor(this, d.cursorBeforeHot);
    RepaintHotCell();
  }
  // Cleared last: RepaintHotCell above still needs the old cell.
  d.hotCell = {-1, -1};
}

// --- Cell hints ---

TdcGridHintWindow* TdcCustomDBGrid::CreateCellHintWindow(TField* field) {
  auto window = std::make_unique<TdcGridHintWindow>(nullptr);
  window->SetColor(clInfoBk);
  window->Font()->Assign(Font());
  window->Font()->SetColor(clInfoText);
  window->SetField(field);
  dc_->hintWindow = std::move(window);
  return dc_->hintWindow.get();
}

void TdcCustomDBGrid::DoCreateHintWindow(TdcGridHintWindow* window, TField* field, TRect rect, bool& wordWrap,
                                         int& maxWidth, int& maxHeight, bool& doDefault) {
  if (OnCreateHintWindow) OnCreateHintWindow(this, window, field, rect, wordWrap, maxWidth, maxHeight, doDefault);
}

// Leaves hintCell alone: while the mouse stays in that cell UpdateCellHint returns early, so a
// hint that timed out or was refused by the handler does not come straight back.
void TdcCustomDBGrid::HideCellHint() {
  Private& d = *dc_;
  d.hintTicks = 0;
  d.hintWindow.reset();
  if (HandleAllocated()) KillTimer(kCellHintTimerId);
}

void TdcCustomDBGrid::UpdateCellHint(const TGridCoord& cell) {
  Private& d = *dc_;
  if (!(d.options & dgShowCellHint) || !d.dataLink->Active() || cell == d.hintCell) return;
  TRect rect = CellRect(cell.X, cell.Y);
  // Noted before the tests below, so a cell that needs no hint is not measured again at each mouse
  // move within it.
  d.hintCell = cell;
  HideCellHint();
  if (cell.X == Col() && cell.Y == Row() && EditorMode()) return;
  if (cell.Y < d.titleRows || cell.X < d.indicatorOffset) return;
  const int dataCol = cell.X - d.indicatorOffset;
  TField* field = Fields(dataCol);
  if (!field || (field->IsBlob() && !IsMemoType(field->DataType()))) return;
  QString text;
  TCanvas* canvas = GetPaintCanvas();
  canvas->SetFont(Font());
  {
    // The colour handler may change the font for the record it sees.
    TActiveRecordScope record(d.dataLink.get(), RecordOfDataRow(cell.Y - d.titleRows));
    // The text must be read inside the scope, while the link points at the hovered row's record
    // instead of the current one.
    text = GetCellText(dataCol);
    CalcCellColors(field, {}, canvas->Brush(), canvas->Font(), false);
  }
  if (text.isEmpty()) return;
  const bool gridWraps = d.options & dgWordWrap;
  TRect measured = Rect(0, 0, rect.Width() - 4, 0);
  canvas->DrawText(text, measured, HintTextFlags(text, gridWraps));
  // In a cell 100 wide a text of 98 fits and one of 99 gets a hint. A text too high for the cell
  // gets one at any width.
  if (measured.Height() <= rect.Height() && measured.Width() < rect.Width() - 1) return;

  TdcGridHintWindow* window = CreateCellHintWindow(field);
  window->Font()->Assign(canvas->Font());
  SetTimer(kCellHintTimerId, kHintTickInterval);
  window->SetAlignment(field->Alignment());
  bool wordWrap = true;
  bool doDefault = true;
  // Kept to tell later whether the handler changed maxHeight; only then may the hint grow taller
  // than the cell.
  const int givenMaxHeight = rect.Height() - 2;
  int maxHeight = givenMaxHeight;
  int maxWidth = Screen->Width();
  window->SetCaption(text);
  DoCreateHintWindow(window, field, rect, wordWrap, maxWidth, maxHeight, doDefault);
  maxWidth = std::max(rect.Width() - 4, maxWidth);
  if (!doDefault) {
    HideCellHint();
    return;
  }
  window->SetWordWrap(wordWrap);
  rect.Bottom -= 2;
  TRect calc = Rect(0, 0, maxWidth, maxHeight);
  {
    // The window's canvas is only attached while it paints: measure with a
    // canvas of the window's font.
    TBitmap measure(1, 1);
    measure.Canvas()->SetFont(window->Font());
    measure.Canvas()->DrawText(text, calc, HintTextFlags(text, wordWrap));
  }
  const int textWidth = calc.Width();
  calc.Right = std::min(calc.Right, calc.Left + maxWidth);
  calc.Bottom = std::min(calc.Bottom, calc.Top + maxHeight);
  if (maxHeight != givenMaxHeight) rect.Bottom = std::max(rect.Top + calc.Height(), rect.Bottom);
  // Left-aligned text starts at the cell's left edge, with 8 pixels to spare. On a screen 1920
  // wide with maxWidth unchanged, text 300 wide in a cell from 1700 to 1800 would end at 2008, so
  // the right edge stays and Left becomes 1492. With a smaller maxWidth the last branch uses the
  // text width before clipping.
  if (window->Alignment() == taLeftJustify) {
    if (rect.Left + calc.Width() + 8 <= maxWidth)
      rect.Right = rect.Left + calc.Width() + 8;
    else if (maxWidth != 0 && Screen->Width() < rect.Left + calc.Width() + 8)
      rect.Left = rect.Right - calc.Width() - 8;
    else if (maxWidth != 0)
      rect.Right = rect.Left + textWidth + 8;
  } else {
    rect.Left = rect.Right - calc.Width() - 8;
  }
  const TPoint origin = ClientToScreen({0, 0});
  window->ActivateHint(Rect(rect.Left + origin.X, rect.Top + origin.Y - 1, rect.Right + origin.X,
                            rect.Bottom + origin.Y - 1),
                       text);
}

void TdcCustomDBGrid::CellHintTick() {
  Private& d = *dc_;
  if (!d.hintWindow) return;
  TRect cell = CellRect(d.hintCell.X, d.hintCell.Y);
  cell = Rect(cell.Left - 1, cell.Top - 1, cell.Right + 1, cell.Bottom + 1);
  const TPoint at = d.pointer;
  const bool inside = PtInRect(cell, at) && PtInRect(ClientRect(), at);
  if (!inside) {
    HideCellHint();
    // Forgets the cell, so that coming back to it can show the hint again.
    d.hintCell = {0, 0};
    return;
  }
  if (++d.hintTicks > std::max(Application->HintHidePause() / kHintTickInterval, kMinHintTicks)) HideCellHint();
}
