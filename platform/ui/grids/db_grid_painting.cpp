// TCustomDBGrid painting: titles, the record indicator and the data cells,
// each data cell read from its buffered record without moving the data set.
#include "platform/ui/grids/db_grid.h"

#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/number_fit.h"
#include "platform/ui/grids/db_grid_private.h"
#include "platform/ui/grids/indicator_glyphs.h"

// Paints the grid cell by cell: DrawCell takes the title and indicator offsets off the raw
// coordinates and hands negative rows to the title painter, negative columns to the indicator
// painter and the rest to the data cell painter. Data and indicator cells enter a
// TActiveRecordScope for their row, and field texts and RowIsMultiSelected depend on it.
// WriteCellText draws with the font and brush already set on the canvas, so callers set them
// first. The drawing events fire after the default text, within the same scope.
void TCustomDBGrid::DrawCell(int ACol, int ARow, const TRect& rect, TGridDrawState state) {
  using O = TDBGridOption;
  TCanvas* canvas = Canvas();
  if (IsLoading()) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    return;
  }
  // Fixed cells with both kinds of lines cover the lines around them and
  // stand out with raised edges.
  const bool raised = (state & gdFixed) && (db_->options & O::dgRowLines) && (db_->options & O::dgColLines);
  TRect area = rect;
  if (raised) InflateRect(area, 1, 1);
  const int dataRow = ARow - db_->titleOffset;
  const int dataCol = ACol - db_->indicatorOffset;
  if (dataRow < 0)
    DrawTitleCell(dataCol, area, state);
  else if (dataCol < 0)
    DrawIndicatorCell(dataRow, rect);
  else
    DrawDataCellAt(dataCol, dataRow, area, state);
  if (raised) {
    TRect bottomRight = rect;
    TRect topLeft = rect;
    DrawEdge(canvas, bottomRight, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
    DrawEdge(canvas, topLeft, BDR_RAISEDINNER, BF_TOPLEFT);
  }
}

// Text keeps 2 pixels from the left edge and 3 from the right one; a numeric
// field's number too wide for that shows as '#' marks, other text clips.
void TCustomDBGrid::WriteCellText(const TRect& rect, const QString& text, TAlignment alignment, const TField* field) {
  TCanvas* canvas = Canvas();
  const bool number = dynamic_cast<const TNumericField*>(field) != nullptr;
  // The 5 pixels are the two margins together, 2 on the left and 3 on the right. A title passes no
  // field, so its caption is never turned into marks.
  const QString shown = number ? FitNumberText(text, rect.Width() - 5, canvas) : text;
  int left = rect.Left + 2;
  if (alignment != taLeftJustify) {  // only then does the text's width matter
    const int width = canvas->TextWidth(shown);
    // With Left 0, Right 100 and a text 30 wide, right alignment starts at 67 and centring at 35.
    left = alignment == taRightJustify ? rect.Right - width - 3 : rect.Left + rect.Width() / 2 - width / 2;
  }
  canvas->TextRect(rect, left, rect.Top + 2, shown);
}

void TCustomDBGrid::DrawTitleCell(int dataCol, const TRect& rect, TGridDrawState) {
  TCanvas* canvas = Canvas();
  // The corner above the indicator arrives here with a negative column, because DrawCell tests the
  // row first.
  if (dataCol < 0 || dataCol >= db_->columns->Count()) {
    canvas->Brush()->SetColor(FixedColor());
    canvas->FillRect(rect);
    return;
  }
  const TColumn* column = db_->columns->Items(dataCol);
  if (!column->Showing()) return;
  const TColumnTitle* title = column->Title();
  canvas->SetFont(title->Font());
  canvas->Brush()->SetColor(title->Color());
  WriteCellText(rect, title->Caption(), title->Alignment(), nullptr);
}

bool TCustomDBGrid::RowIsMultiSelected() const {
  // Find needs a place for the position, which is not used here.
  int index = -1;
  // The bookmark is that of the link's active record, so a painter must call this inside the scope
  // of the row it means.
  return (db_->options & TDBGridOption::dgMultiSelect) && db_->dataLink->Active() &&
         db_->bookmarks->Find(db_->dataLink->DataSet()->GetBookmark(), index);
}

void TCustomDBGrid::DrawIndicatorCell(int dataRow, const TRect& rect) {
  TCanvas* canvas = Canvas();
  TRect area = rect;
  // DrawCell passes the plain rectangle, so the widening over the lines is done here, and rect
  // itself stays exact for placing the glyph.
  if ((db_->options & TDBGridOption::dgRowLines) && (db_->options & TDBGridOption::dgColLines))
    InflateRect(area, 1, 1);
  canvas->Brush()->SetColor(FixedColor());
  canvas->FillRect(area);
  TGridDataLink* link = db_->dataLink.get();
  if (!link->Active()) return;
  bool multiSelected = false;
  {
    TActiveRecordScope scope(link, dataRow);
    multiSelected = RowIsMultiSelected();
  }
  // Compared after the scope above has closed, when ActiveRecord is again the real current row;
  // inside it every row would look current.
  const bool current = dataRow == link->ActiveRecord();
  if (!current && !multiSelected) return;
  TIndicatorGlyph glyph = igCurrent;
  // A row that is not current gets here only when multi-selected, hence igSelected; the edit and
  // insert glyphs belong to the current row alone.
  switch (link->DataSet()->State()) {
    case dsEdit: glyph = current ? igEdit : igSelected; break;
    case dsInsert: glyph = current ? igInsert : igSelected; break;
    default:
      if (multiSelected) glyph = current ? igCurrentSelected : igSelected;
      break;
  }
  const int left = rect.Right - kIndicatorGlyphWidth - 1;
  const int top = (rect.Top + rect.Bottom - kIndicatorGlyphHeight) / 2;
  DrawIndicatorGlyph(canvas, glyph, left, top, clBlack);
  // Painting also records the raw row that last showed the current-record glyph.
  if (current) db_->selRow = dataRow + db_->titleOffset;
}

void TCustomDBGrid::DrawDataCellAt(int dataCol, int dataRow, const TRect& rect, TGridDrawState state) {
  TCanvas* canvas = Canvas();
  if (dataCol >= db_->columns->Count()) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    return;
  }
  TColumn* column = db_->columns->Items(dataCol);
  if (!column->Showing()) return;
  // Fixed cells keep the font and brush the canvas already has.
  if (!(state & gdFixed)) {
    canvas->SetFont(column->Font());
    canvas->Brush()->SetColor(column->Color());
  }
  TGridDataLink* link = db_->dataLink.get();
  if (!link->Active()) {
    canvas->FillRect(rect);
    return;
  }
  {
    // Stays open through both drawing events, so that handlers reading the field get this row's
    // value.
    TActiveRecordScope scope(link, dataRow);
    TField* field = column->Field();
    const QString value = field ? field->DisplayText() : QString();
    if (HighlightCell(dataCol, dataRow, value, state)) {
      canvas->Brush()->SetColor(clHighlight);
      canvas->Font()->SetColor(clHighlightText);
    }
    // Comes after the highlight, so the text of a disabled grid is grey even in selected cells.
    if (!Enabled()) canvas->Font()->SetColor(clGrayText);
    if (db_->defaultDrawing) WriteCellText(rect, value, column->Alignment(), field);
    // OnDrawDataCell fires only while the grid makes its own columns, and before OnDrawColumnCell.
    if (db_->columns->State() == TDBGridColumnsState::csDefault) DrawDataCell(rect, field, state);
    DrawColumnCell(rect, dataCol, column, state);
  }
  const TCustomForm* form = GetParentForm(this);
  // The focus frame marks a single cell, so it is left out with whole-row selection, and also
  // during updates and in a form where another control is active.
  if (db_->defaultDrawing && (state & gdSelected) &&
      ((db_->options & TDBGridOption::dgAlwaysShowSelection) || Focused()) && !IsDesigning() &&
      !(db_->options & TDBGridOption::dgRowSelect) && db_->updateLock == 0 && form &&
      form->ActiveControl() == this)
    canvas->DrawFocusRect(rect);
}

bool TCustomDBGrid::HighlightCell(int, int, const QString&, TGridDrawState state) {
  // Multi-selected rows stay highlighted without the focus and during updates.
  if (RowIsMultiSelected()) return true;
  // While updateLock is held a single selected cell loses its highlight, but a selected row keeps
  // it.
  return (state & gdSelected) && ((db_->options & TDBGridOption::dgAlwaysShowSelection) || Focused()) &&
         (db_->updateLock == 0 || (db_->options & TDBGridOption::dgRowSelect));
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect& rect, int, TColumn* column, TGridDrawState) {
  // A missing column or field gives empty, left-aligned text instead of failing.
  const TField* field = column ? column->Field() : nullptr;
  WriteCellText(rect, field ? field->DisplayText() : QString(), column ? column->Alignment() : taLeftJustify, field);
}

void TCustomDBGrid::DefaultDrawDataCell(const TRect& rect, TField* field, TGridDrawState) {
  // Aligns by the field, not by a column, so an alignment set on the column has no effect here.
  WriteCellText(rect, field ? field->DisplayText() : QString(), field ? field->Alignment() : taLeftJustify, field);
}

void TCustomDBGrid::DrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state) {
  if (OnDrawColumnCell) OnDrawColumnCell(this, rect, dataCol, column, state);
}

void TCustomDBGrid::DrawDataCell(const TRect& rect, TField* field, TGridDrawState state) {
  if (OnDrawDataCell) OnDrawDataCell(this, rect, field, state);
}
