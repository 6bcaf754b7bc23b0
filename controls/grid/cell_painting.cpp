// TdcCustomDBGrid cell painting: title cells with group headers and title
// images, indicator glyphs, data cells by control type (text, check box,
// bitmap from a blob, image by number, URL link, copies of embedded
// controls), groups of equal values, the colour events and the backgrounds
// of the paint options.
#include "controls/foundation/control_routines.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/published_access.h"
#include "controls/foundation/rich_text.h"
#include "controls/grid/custom_db_grid_private.h"
#include "controls/grid/dc_bitmap.h"
#include "controls/grid/grid_column.h"
#include "controls/grid/grid_companions.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"
#include "platform/ui/grids/indicator_glyphs.h"

#include <QtGui/QImage>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <algorithm>

namespace {

// Side of the check box in pixels. DrawCheckBox gives the marks as offsets from the box edges; at
// 10 the long stroke of the check mark runs six pixels across and six up, so another size changes
// its slope.
constexpr int kCheckBoxSize = 10;

// Names are compared exactly, case included; an unknown or missing name falls back to a plain
// copy.
TCopyMode CopyModeByName(const QString& name) {
  static const struct {
    const char* name;
    TCopyMode mode;
  } kModes[] = {{"Source Copy", cmSrcCopy},          {"Source Paint", cmSrcPaint},
                {"Source And", cmSrcAnd},            {"Source Invert", cmSrcInvert},
                {"Source Erase", cmSrcErase},        {"Not Source Copy", cmNotSrcCopy},
                {"Not Source Erase", cmNotSrcErase}, {"Merge Paint", cmMergePaint}};
  for (const auto& entry : kModes)
    if (name == QLatin1String(entry.name)) return entry.mode;
  return cmSrcCopy;
}

// The picture of a blob field; a stored picture may carry an 8-byte header
// (1, 256, length of the rest) that is skipped. Null when it cannot be read.
QImage ReadBlobPicture(TField* field) {
  const auto* blob = dynamic_cast<TBlobField*>(field);
  if (!blob) return {};
  QByteArray bytes = blob->AsBytes();
  // The header test reads bytes 0 to 7, so at least eight must be there.
  if (bytes.size() > 7) {
    // Reads two bytes, low byte first. The cast through unsigned char keeps a byte above 127 from
    // being sign-extended and filling the upper bits.
    const auto u16 = [&bytes](int at) {
      return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
             (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
    };
    // The length is a 32-bit value made of two halves. It must equal the number of bytes after the
    // header, so data that merely starts with the same two numbers is not cut.
    const unsigned length = u16(4) | (u16(6) << 16);
    if (u16(0) == 1 && u16(2) == 256 && length == static_cast<unsigned>(bytes.size() - 8)) bytes.remove(0, 8);
  }
  QImage image;
  image.loadFromData(bytes);
  return image;
}

// These controls show as copies in the rows they are not shown over whether
// or not their column paints in every row: they have no text of their own.
bool AlwaysPaintsCopies(const TWinControl* control) {
  // The test goes by class name along the inheritance chain, so descendants of these controls
  // count too and their headers are not needed here.
  for (const char16_t* name : {u"TdcExpandButton", u"TdcRadioGroup", u"TdcCheckBox", u"TdcMonthCalendar"})
    if (InheritsFromName(control, QString::fromUtf16(name))) return true;
  return false;
}

}  // namespace

// --- Text ---

void TdcCustomDBGrid::WriteCellText(TCanvas* canvas, const TRect& rect, int leftMargin, unsigned flags,
                                    TAlignment alignment, const QString& text, int topMargin) {
  // DrawCellText takes its arguments in another order than this method: both margins come before
  // the text, and the flags come last.
  DrawCellText(canvas, rect, leftMargin, topMargin, text, alignment, flags);
}

// Reads the record the data link stands on, so the painting methods open a TActiveRecordScope for
// the row before they call this. Rich text loses its formatting, and a memo gives its content
// through AsString instead of its display text.
QString TdcCustomDBGrid::GetCellText(int dataCol) {
  TField* field = Fields(dataCol);
  if (!field) return {};
  const auto* blob = dynamic_cast<const TBlobField*>(field);
  if (blob && IsRichTextField(field, true)) return RichTextToPlainText(blob->AsBytes());
  if (field->IsBlob() && IsMemoType(field->DataType())) return field->AsString();
  return field->DisplayText();
}

// Takes grid coordinates, titles and indicator column included, and turns them into a data column
// for Fields.
bool TdcCustomDBGrid::IsMemoCell(int ACol, int ARow) {
  if (ARow < dc_->titleRows) return false;
  const TField* field = Fields(ACol - dc_->indicatorOffset);
  return field && field->IsBlob() && (IsMemoType(field->DataType()) || IsRichTextField(field, false));
}

void TdcCustomDBGrid::DefaultDrawDataCell(const TRect& rect, TField* field, TGridDrawState) {
  if (!field) return;
  // A field can stand in more than one column, so the search goes on after a match. If one of its
  // columns is a check box, no text is written, as it would land on the box that DrawControlCell
  // paints.
  for (int i = 0; i < FieldCount(); ++i) {
    if (Fields(i) != field) continue;
    QString kind, parameters;
    GetControlInfo(i + dc_->indicatorOffset, kind, parameters);
    if (kind.compare(QStringLiteral("CheckBox"), Qt::CaseInsensitive) == 0) return;
  }
  WriteCellText(GetPaintCanvas(), rect, 2, NumberCellFlag(field), field->Alignment(), field->DisplayText(), 2);
}

// --- Colours and backgrounds ---

bool TdcCustomDBGrid::IsRowHighlighted(int dataCol, int dataRow, TGridDrawState state, const QString&) {
  Private& d = *dc_;
  // With multi-selection the highlight marks selected records and not the current row, and neither
  // focus nor dgAlwaysShowSelection plays a part.
  if ((d.options & dgMultiSelect) && !(state & gdFixed) && dataCol >= 0) return IsRecordSelected(dataRow);
  const bool current = d.dataLink->Active() && RecordOfDataRow(dataRow) == d.dataLink->ActiveRecord();
  // The current row counts beyond the selected cell only when a colour for the active record is
  // set.
  bool highlight = (state & gdSelected) || (current && d.paintOptions->ActiveRecordColor() != clNone);
  // Without dgAlwaysShowSelection the highlight disappears while the grid lacks the focus.
  if (highlight && !(d.options & dgAlwaysShowSelection)) highlight = Focused();
  return highlight;
}

bool TdcCustomDBGrid::CalcCellColors(TField* field, TGridDrawState state, TBrush* brush, TFont* font,
                                     bool highlight) {
  // The handler changes the brush in place, so the earlier colour has to be kept for the
  // comparison. The result reports a new brush colour only; a changed font takes effect but does
  // not make callers refill the cell.
  const TColor before = brush->Color();
  DoCalcCellColors(field, state, highlight, font, brush);
  // ColorToRGB resolves system colours first, so a window colour that happens to be white counts
  // as white.
  dc_->lastBrushWhite = ColorToRGB(brush->Color()) == clWhite;
  return brush->Color() != before;
}

void TdcCustomDBGrid::DoCalcTitleAttributes(const QString& name, TFont* font, TAlignment& alignment, TBrush* brush) {
  if (OnCalcTitleAttributes) OnCalcTitleAttributes(this, name, font, brush, alignment);
}

// The blend bitmap is copied from the same rectangle it is painted to. It is therefore laid out in
// grid coordinates, and its pattern runs on from cell to cell without a seam.
void TdcCustomDBGrid::PaintAlternatingRow(const TRect& rect) {
  TCanvas* canvas = GetPaintCanvas();
  if (TdcBitmap* blend = dc_->paintOptions->AlternatingRowBlend.get()) {
    canvas->CopyRect(rect, blend->Canvas(), rect);
    return;
  }
  // The brush colour is put back because the caller goes on painting the cell with this canvas.
  const TColor saved = canvas->Brush()->Color();
  canvas->Brush()->SetColor(dc_->paintOptions->AlternatingRowColor());
  canvas->FillRect(rect);
  canvas->Brush()->SetColor(saved);
}

// The alternating colour must be set even when a blend bitmap does the painting. alternatingPhase
// swaps the parity: while it is false, data rows 1, 3 and 5 alternate, while it is true rows 0, 2
// and 4. Title rows have a negative dataRow and never do.
bool TdcCustomDBGrid::IsAlternatingRow(int dataRow, TdcAlternatingRowRegion region) const {
  const TdcGridPaintOptions* paint = dc_->paintOptions.get();
  return paint->AlternatingRowColor() != clNone && (paint->AlternatingRowRegions() & region) && dataRow >= 0 &&
         (dataRow % 2 != 0) != dc_->alternatingPhase;
}

// The first source that applies wins: alternating row, background copy, the handler's own
// painting, then a plain fill. Passing clNone keeps the brush colour that is already set.
void TdcCustomDBGrid::PaintDataCellBackground(const TRect& rect, int dataRow, TColor color) {
  Private& d = *dc_;
  TdcGridPaintOptions* paint = d.paintOptions.get();
  TCanvas* canvas = GetPaintCanvas();
  TRect area = rect;
  // With neither option set, the area takes in the pixel row below the cell. The plain fill at the
  // end uses the cell rectangle without this extension.
  if (!(d.options & (dgRowLines | dgHideBottomDataLine))) area.Bottom += 1;
  if (IsAlternatingRow(dataRow, arrDataColumns)) {
    if (!(d.options & dgColLinesDisableFixed)) area.Left -= 1;
    PaintAlternatingRow(area);
  } else if (paint->BackgroundCopy) {
    canvas->CopyRect(area, paint->BackgroundCopy->Canvas(), area);
  } else if (OnBeforePaint) {
    // The handler painted the background.
  } else {
    if (color != clNone) canvas->Brush()->SetColor(color);
    canvas->FillRect(rect);
  }
}

// An alternating row takes precedence over the blend bitmap of the fixed columns. The plain fill
// leaves its colour in the brush, so callers that need another colour set it afterwards.
void TdcCustomDBGrid::PaintFixedCellBackground(const TRect& rect, int dataRow, TColor color) {
  Private& d = *dc_;
  TdcGridPaintOptions* paint = d.paintOptions.get();
  TCanvas* canvas = GetPaintCanvas();
  if (IsAlternatingRow(dataRow, arrFixedColumns)) {
    PaintAlternatingRow(rect);
  } else if (TdcBitmap* blend = paint->FixedColumnBlend.get()) {
    canvas->CopyRect(rect, blend->Canvas(), rect);
  } else {
    if (color != clNone) canvas->Brush()->SetColor(color);
    canvas->FillRect(rect);
  }
}

// --- Control types ---

void TdcCustomDBGrid::RebuildControlInfoCache() {
  Private& d = *dc_;
  d.controlInfo.assign(static_cast<std::size_t>(ColCount()), {});
  TDataSet* dataSet = d.dataLink->DataSet();
  const TObject* source = ControlTypeSource(this, dataSet);
  for (int col = d.indicatorOffset; col < ColCount(); ++col) {
    TdcCacheColInfoItem& item = d.controlInfo[static_cast<std::size_t>(col)];
    GetControlTypeOfField(source, FieldNameOfColumn(col), item.controlType, item.parameters);
    // The second parameter decides, counted from 0 by section: "Name;T" paints in every row, while
    // "Name;F" or a lone "Name" does not.
    item.paintInEveryRow = item.parameters.section(u';', 1, 1) == QStringLiteral("T");
  }
}

void TdcCustomDBGrid::GetControlInfo(int ACol, QString& controlType, QString& parameters) {
  const TdcCacheColInfoItem& item = dc_->Info(ACol);
  controlType = item.controlType;
  parameters = item.parameters;
}

void TdcCustomDBGrid::DrawCheckBox(const TRect& rect, int ACol, bool checked, int) {
  TCanvas* canvas = GetPaintCanvas();
  const bool readOnly = ColumnByIndex(ACol - dc_->indicatorOffset)->GetReadOnly();
  const TdcCheckBoxInGridStyle style = GlobalIntl()->CheckBoxInGridStyle();
  // The frame reaches one pixel beyond the box at the left and top and two at the right and
  // bottom, so a box of 10 gets a frame of 13 by 13.
  const TRect frame = Rect(rect.Left - 1, rect.Top - 1, rect.Right + 2, rect.Bottom + 2);
  const TColor savedBrush = canvas->Brush()->Color();
  const TColor savedPen = canvas->Pen()->Color();
  canvas->Brush()->SetColor(readOnly ? clBtnFace : clWindow);
  canvas->FillRect(frame);
  canvas->Brush()->SetColor(readOnly ? clGrayText : clBtnShadow);
  canvas->FrameRect(frame);
  canvas->Pen()->SetColor(readOnly ? clGrayText : clWindowText);
  const int L = rect.Left, T = rect.Top, R = rect.Right, B = rect.Bottom;
  if (checked && style == cbStyleXmark) {
    // Each diagonal of the cross is drawn as three neighbouring lines, which gives it its
    // thickness.
    const int lines[6][4] = {{R - 2, T + 2, L + 1, B - 1}, {R - 3, T + 2, L + 1, B - 2}, {R - 2, T + 3, L + 2, B - 1},
                             {L + 2, T + 2, R - 1, B - 1}, {L + 3, T + 2, R - 1, B - 2}, {L + 2, T + 3, R - 2, B - 1}};
    for (const auto& line : lines) {
      canvas->MoveTo(line[0], line[1]);
      canvas->LineTo(line[2], line[3]);
    }
  } else if (checked) {
    // A check mark three pixels thick from the lower left up to the right.
    for (int i = 0; i < 3; ++i) {
      canvas->MoveTo(L + 1, T + 4 + i);
      canvas->LineTo(L + 3, T + 6 + i);
      canvas->LineTo(R - 1, T + i);
    }
  }
  canvas->Brush()->SetColor(savedBrush);
  canvas->Pen()->SetColor(savedPen);
}

// Sets brush and font for a cell with its own control type, in rising priority: base colour,
// highlight, then the colour event. The canvas keeps these colours for the drawing that follows,
// and highlight goes back to the caller.
void TdcCustomDBGrid::SetControlCellColors(TField* field, int dataRow, TGridDrawState state, const TRect& rect,
                                           bool& highlight) {
  Private& d = *dc_;
  TCanvas* canvas = GetPaintCanvas();
  canvas->Brush()->SetColor((state & gdFixed) ? TitleColor() : Color());
  // IsRowHighlighted only tests whether the data column is negative, so 0 can stand for whichever
  // data column is being painted.
  highlight = IsRowHighlighted(0, dataRow, state, QString());
  if (highlight) {
    canvas->Brush()->SetColor(d.paintOptions->ActiveRecordColor() != clNone ? d.paintOptions->ActiveRecordColor()
                                                                             : clHighlight);
    // When cells are selected singly, the focused cell takes the normal highlight colour so that
    // it stands out from a row painted in the active record colour.
    if (!(d.options & dgRowSelect) && (state & gdFocused)) canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  }
  const bool changed = CalcCellColors(field, state, canvas->Brush(), canvas->Font(), highlight);
  // A cell without highlight or colour change is not filled, so an alternating row or a background
  // picture painted earlier stays visible.
  if (highlight || changed) canvas->FillRect(rect);
}

void TdcCustomDBGrid::DrawBitmapCell(TField* field, const QString& parameters, const TRect& rect, bool highlight,
                                     bool insertingRow) {
  Private& d = *dc_;
  TField* source = field;
  // A lookup or calculated field holds no picture of its own, so the picture comes from the field
  // found in the lookup record. Without such a record, or when the search leads back to the same
  // field, nothing is drawn.
  if (field->FieldKind() == fkLookup || field->Calculated()) {
    TField* result = nullptr;
    if (!FindLookupRecordForField(field, result) || !result || result == field) return;
    source = result;
  }
  // While a record is being inserted, its own blob is not shown; a picture from a lookup record
  // still is.
  if (insertingRow && source == field) return;
  const QImage picture = source->IsBlob() ? ReadBlobPicture(source) : QImage();
  if (picture.isNull()) return;
  TCanvas* canvas = GetPaintCanvas();
  // No return lies between here and the restore below, so the copy mode cannot leak into the next
  // cell.
  const TCopyMode savedMode = canvas->CopyMode();
  canvas->SetCopyMode(CopyModeByName(parameters.section(u';', 1, 1)));
  const QString style = parameters.section(u';', 0, 0);
  const int dx = (d.options & dgColLines) ? 1 : 0;
  const int dy = (d.options & dgRowLines) ? 1 : 0;
  const int pw = picture.width();
  const int ph = picture.height();
  const int cw = rect.Width();
  const int ch = rect.Height();
  if (style == QStringLiteral("Original Size")) {
    // The picture keeps its scale and is cropped at the right and bottom to one pixel less than
    // the cell.
    const QImage part = picture.copy(0, 0, std::min(pw, cw - 1), std::min(ph, ch - 1));
    canvas->StretchDrawImage(Rect(rect.Left + dx, rect.Top + dy, rect.Left + dx + part.width(),
                                  rect.Top + dy + part.height()),
                             part);
  } else if (style == QStringLiteral("Stretch To Fit")) {
    canvas->StretchDrawImage(rect, picture);
  } else if (style == QStringLiteral("Fit Height")) {
    // The width follows from the cell height. A 200 x 100 picture in a cell 20 high becomes 40
    // wide. If the cell is only 30 wide, the source is cut to 200 * 30 / 40 = 150 columns and
    // drawn 30 wide, so the scale of one fifth is kept. The std::max calls guard the divisions
    // against zero.
    int w = pw * ch / std::max(ph, 1);
    QImage part = picture;
    if (w > cw) {
      part = picture.copy(0, 0, pw * cw / std::max(w, 1), ph);
      w = cw;
    }
    if (w > 2 && ch > 2) canvas->StretchDrawImage(Rect(rect.Left + dx, rect.Top, rect.Left + w, rect.Bottom - dy), part);
  } else if (style == QStringLiteral("Fit Width")) {
    // The mirror image of "Fit Height": the height follows from the cell width, and a picture that
    // comes out too tall loses its lower lines. For 100 x 200 in a 20 x 30 cell, h is 40, so 150
    // lines are kept. A style name that matches no branch draws no picture.
    int h = ph * cw / std::max(pw, 1);
    QImage part = picture;
    if (h > ch) {
      part = picture.copy(0, 0, pw, ph * ch / std::max(h, 1));
      h = ch;
    }
    if (h > 2 && cw > 2) canvas->StretchDrawImage(Rect(rect.Left + dx, rect.Top, rect.Right, rect.Top + h - dy), part);
  }
  canvas->SetCopyMode(savedMode);
  // The picture may cover the highlight fill completely, so a frame around the cell still marks
  // the row.
  if (highlight) {
    canvas->Brush()->SetColor(clHighlight);
    canvas->FrameRect(rect);
  }
}

void TdcCustomDBGrid::DrawImageCell(TField* field, const QString& parameters, const TRect& rect, int dataRow,
                                    bool selected) {
  Private& d = *dc_;
  TImageList* images = d.imageList;
  if (!images || field->IsNull()) return;
  // A float is cut toward zero, so 2.9 selects image 2. Negative numbers mean no image.
  const int index = field->DataType() == ftFloat ? static_cast<int>(field->AsFloat()) : field->AsInteger();
  if (index < 0) return;
  TCanvas* canvas = GetPaintCanvas();
  // The image is drawn on a bitmap of its own size first, because it is then stretched or cropped
  // as a whole. Its background is copied along, so the bitmap is filled with the colour the cell
  // shows; a highlighted cell uses the brush colour even in an alternating row.
  TBitmap work(images->Width(), images->Height());
  const bool alternating = IsAlternatingRow(dataRow, arrDataColumns);
  work.Canvas()->Brush()->SetColor(alternating && !selected ? d.paintOptions->AlternatingRowColor()
                                                            : canvas->Brush()->Color());
  work.Canvas()->FillRect(Rect(0, 0, images->Width(), images->Height()));
  images->Draw(work.Canvas(), 0, 0, index);
  if (parameters.section(u';', 0, 0) == QStringLiteral("Shrink To Fit")) {
    // The image fills the cell less one pixel on each side, so a small image is enlarged as well,
    // and the proportions follow the cell.
    canvas->StretchDraw(Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1), &work);
    return;
  }
  const int w = std::min(images->Width(), rect.Width() - 2);
  const int h = std::min(images->Height(), rect.Height() - 2);
  // Centres the image: a 16 pixel image in a cell from 100 to 150 starts at (250 - 16) / 2 = 117.
  // An image larger than the cell loses its right and lower parts.
  const int x = std::max(rect.Left, (rect.Left + rect.Right - w) / 2);
  const int y = std::max(rect.Top, (rect.Top + rect.Bottom - h) / 2);
  canvas->CopyRect(Rect(x, y, x + w, y + h), work.Canvas(), Rect(0, 0, w, h));
}

// Answers no control, so DrawControlCell leaves columns with embedded edits to the ordinary text
// painting.
TWinControl* TdcCustomDBGrid::CellControlToCopy(int, int) { return nullptr; }

// A hidden control takes the cell's size (a column that keeps control sizes
// only lets it grow; one showing over the current cell keeps its own) and
// paints its copy there, clipped to the cell, its text in the cell's font
// colour.
void TdcCustomDBGrid::PaintCellControlCopy(TWinControl* control, TField*, const TRect& rect) {
  // Relies on cellInfo, which DrawCell fills before it paints a cell.
  const TdcColumn* column = ColumnByIndex(dc_->cellInfo.DataCol);
  const bool keep = column && column->KeepControlSize();
  // In a column that keeps control sizes, a control 60 wide in a cell of 100 grows to 100, while
  // one 120 wide stays at 120 and its copy is clipped.
  const int width = keep ? std::max(control->Width(), rect.Width()) : rect.Width();
  const int height = keep ? std::max(control->Height(), rect.Height()) : rect.Height();
  // The size is compared first so that SetBounds is not called for each painted row. A visible
  // control is left alone, since the user may be working in it.
  if (!control->Visible() && (control->Width() != width || control->Height() != height))
    control->SetBounds(control->Left(), control->Top(), width, height);
  TCanvas* canvas = GetPaintCanvas();
  const int inset = HasBorderStyle(control) ? 1 : 0;
  // The font colour is read here, after SetControlCellColors and the draw event, so the copy shows
  // the highlight colour or the one a handler chose.
  PaintControlCopy(control, *canvas->Handle(),
                   QRect(rect.Left + inset, rect.Top + inset, rect.Width(), rect.Height()), rect.Height(),
                   ColorToQColor(canvas->Font()->Color()));
}

// The control showing over this very cell paints itself; a failing
// OnDrawDataCell handler leaves the cell with its colours only.
void TdcCustomDBGrid::DrawControlCopyCell(TWinControl* control, TField* field, int dataRow, const TRect& rect,
                                          TGridDrawState state) {
  if (control->Visible() && control->Parent() == this && control->Left() == rect.Left && control->Top() == rect.Top)
    return;
  bool highlight = false;
  SetControlCellColors(field, dataRow, state, rect, highlight);
  try {
    // The event comes before the copy, so the copy is painted over whatever a handler draws in its
    // area.
    DoDrawDataCell(rect, field, state);
  } catch (...) {
    return;
  }
  PaintCellControlCopy(control, field, rect);
}

// Paints the cell when its column has a control type painted here.
bool TdcCustomDBGrid::DrawControlCell(int ACol, int dataRow, const TRect& rect, TGridDrawState state) {
  Private& d = *dc_;
  TField* field = Fields(ACol - d.indicatorOffset);
  if (!field || !d.dataLink->DataSet()) return false;
  const QString& kind = d.Info(ACol).controlType;
  if (kind.isEmpty()) return false;
  const QString& parameters = d.Info(ACol).parameters;
  const bool bitmap = kind == QStringLiteral("Bitmap");
  const bool imageIndex = kind == QStringLiteral("ImageIndex");
  const bool checkBox = kind == QStringLiteral("CheckBox");
  const bool embedded =
      AnsiSameText(kind, QStringLiteral("CustomEdit")) || AnsiSameText(kind, QStringLiteral("RichEdit"));
  TWinControl* copied = embedded ? CellControlToCopy(ACol, dataRow + d.titleRows) : nullptr;
  // A control that shows text of its own is copied only when the column paints in every row; the
  // other rows then get plain text.
  if (copied && !d.Info(ACol).paintInEveryRow && !AlwaysPaintsCopies(copied)) copied = nullptr;
  if (!bitmap && !imageIndex && !checkBox && !copied) return false;
  // The background is painted first, since the routines below fill the cell only when it is
  // highlighted or recoloured.
  if (d.cellInfo.PaintBackground) {
    if (ACol < FixedCols())
      PaintFixedCellBackground(Rect(rect.Left - 1, rect.Top, rect.Right, rect.Bottom), dataRow, TitleColor());
    else
      PaintDataCellBackground(rect, dataRow, Color());
  }
  const bool insertingRow =
      d.dataLink->DataSet()->State() == dsInsert && RecordOfDataRow(dataRow) == d.dataLink->ActiveRecord();
  // Until this object is destroyed, fields read the record of the painted row, and handlers called
  // from here see that record as well.
  TActiveRecordScope record(d.dataLink.get(), RecordOfDataRow(dataRow));
  bool highlight = false;
  if (copied) {
    DrawControlCopyCell(copied, field, dataRow, rect, state);
  } else if (bitmap) {
    SetControlCellColors(field, dataRow, state, rect, highlight);
    DrawBitmapCell(field, parameters, rect, highlight, insertingRow);
  } else if (imageIndex) {
    SetControlCellColors(field, dataRow, state, rect, highlight);
    // A field of another type gets the cell colours but no image, as its value cannot serve as an
    // image number.
    if (field->DataType() == ftInteger || field->DataType() == ftSmallint || field->DataType() == ftFloat ||
        field->DataType() == ftLargeint || field->DataType() == ftAutoInc)
      DrawImageCell(field, parameters, rect, dataRow, highlight);
  } else {
    // The parameters hold the checked and the unchecked value, as in "Y;N".
    const QString checkedValue = parameters.section(u';', 0, 0);
    const QString uncheckedValue = parameters.section(u';', 1, 1);
    QString text;
    // A calculated field named "selected" shows the grid's own record selection in place of a
    // stored value.
    if (field->Calculated() && field->FieldName().compare(QStringLiteral("selected"), Qt::CaseInsensitive) == 0)
      text = IsCurrentRecordSelected() ? checkedValue : uncheckedValue;
    else
      text = GetCellText(ACol - d.indicatorOffset);
    SetControlCellColors(field, dataRow, state, rect, highlight);
    // Centres the box: in a cell from 100 to 150 it starts at (250 - 10) / 2 = 120.
    const int left = (rect.Left + rect.Right - kCheckBoxSize) / 2;
    const int top = (rect.Top + rect.Bottom - kCheckBoxSize) / 2;
    DrawCheckBox(Rect(left, top, left + kCheckBoxSize, top + kCheckBoxSize), ACol,
                 text.compare(checkedValue, Qt::CaseInsensitive) == 0, dataRow + d.titleRows);
  }
  // True also when nothing could be drawn, such as for an empty picture or a negative image
  // number; the raw value must not appear as text instead.
  return true;
}

// --- DrawCell ---

// Records with equal values of the group field show as one group.
void TdcCustomDBGrid::GroupFlagsForCell(int dataCol, int dataRow, TdcCustomDrawGridCellInfo& info) {
  Private& d = *dc_;
  TField* field = Fields(dataCol);
  if (!field || field->FieldName().compare(d.groupFieldName, Qt::CaseInsensitive) != 0) return;
  TdcGridDataLink* link = d.dataLink.get();
  const int record = RecordOfDataRow(dataRow);
  // The value is kept as a string because the scopes below move the link to the neighbouring
  // records, after which the same field object answers for them.
  const QString value = field->AsString();
  if (record + 1 < link->RecordCount()) {
    TActiveRecordScope next(link, record + 1);
    if (field->AsString() == value) info.ShowBottomLine = false;
  }
  // The first record in the link has no predecessor to compare with, so it shows its text even
  // when its group began further up.
  if (record > 0) {
    TActiveRecordScope previous(link, record - 1);
    if (field->AsString() == value) {
      info.ShowText = false;
      info.StartsGroup = false;
    }
  }
}

// Paints one cell in a fixed order: cell info and the before event, background and content, the
// row line, the group separator, then the after event. Later steps rely on the state and colours
// left by earlier ones.
void TdcCustomDBGrid::DrawCell(int ACol, int ARow, const TRect& cellRect, TGridDrawState state) {
  Private& d = *dc_;
  TdcGridDataLink* link = d.dataLink.get();
  const int dataRow = ARow - d.titleRows;
  const int dataCol = ACol - d.indicatorOffset;
  const TDataSet* dataSet = link->DataSet();
  // Rows below the last record are left unpainted; an empty data set still gets its blank row.
  if (link->Active() && RecordOfDataRow(dataRow) >= link->RecordCount() && dataSet && !dataSet->IsEmpty()) return;
  TCanvas* canvas = GetPaintCanvas();
  TRect rect = cellRect;
  rect.Right = std::min(rect.Right, 2 * Width());
  canvas->SetFont((state & gdFixed) ? d.titleFont.get() : Font());
  // info refers to the grid's shared cell info, which the drawing methods consult for
  // PaintBackground and ShowText. It is reset for each cell so that a handler's changes do not
  // carry over to the next.
  TdcCustomDrawGridCellInfo& info = d.cellInfo;
  info = TdcCustomDrawGridCellInfo{};
  info.Rect = rect;
  info.State = state;
  info.DataRow = dataRow;
  info.DataCol = dataCol;
  info.Field = Fields(dataCol);
  const bool dataCell = link->Active() && dataRow >= 0 && dataCol >= 0;
  if (dataCell && (!d.groupFieldName.isEmpty() || OnBeforeDrawCell)) {
    TActiveRecordScope record(link, RecordOfDataRow(dataRow));
    if (!d.groupFieldName.isEmpty()) GroupFlagsForCell(dataCol, dataRow, info);
    // The handler runs after the group flags are set, so it can overrule them, and within the
    // scope, so it reads the values of this row.
    if (OnBeforeDrawCell) OnBeforeDrawCell(this, &info);
    // The flags have the opposite sense of the info fields: a bit is set when the bottom line is
    // missing or the row continues a group.
    ColumnAt(dataCol)->SetRowFlags(dataRow, (info.ShowBottomLine ? 0 : TdcColumn::kNoBottomLine) |
                                                (info.StartsGroup ? 0 : TdcColumn::kContinuesGroup));
  }
  canvas->Brush()->SetColor((state & gdFixed) ? TitleColor() : Color());
  const bool painted = dataCell && DrawControlCell(ACol, dataRow, rect, state);
  if (!painted) {
    // The title test comes first, so the corner above the indicator column goes to DrawTitleCell,
    // which only paints its background.
    if (dataRow < 0) {
      DrawTitleCell(ACol, rect, state);
    } else if (dataCol < 0) {
      DrawIndicatorCell(dataRow, rect);
    } else if (link->Active()) {
      DrawDataCellAt(ACol, dataRow, rect, state);
    }
  }
  // The row line first: the group separator below lies on it.
  DrawRowLine(ACol, ARow, rect);
  if (dataCell && (OnAfterDrawCell || !d.groupFieldName.isEmpty())) {
    // The earlier scope has ended, so the link is set to this row again for the comparison and for
    // the handler.
    TActiveRecordScope record(link, RecordOfDataRow(dataRow));
    // The group field is looked up by name and not by column, so the separator runs through all
    // data columns of the row.
    TField* groupField = dataSet ? dataSet->FindField(d.groupFieldName) : nullptr;
    if (groupField && RecordOfDataRow(dataRow) + 1 < link->RecordCount()) {
      const QString value = groupField->AsString();
      bool differs = false;
      {
        // The inner scope ends before OnAfterDrawCell, so the handler finds this row's record
        // again and not the next one.
        TActiveRecordScope next(link, RecordOfDataRow(dataRow) + 1);
        differs = groupField->AsString() != value;
      }
      if (differs) {
        canvas->Pen()->SetColor(clBlack);
        canvas->MoveTo(rect.Left, rect.Bottom);
        canvas->LineTo(rect.Right, rect.Bottom);
      }
    }
    if (OnAfterDrawCell) OnAfterDrawCell(this, &info);
  }
}

void TdcCustomDBGrid::DrawTitleCell(int ACol, const TRect& rect, TGridDrawState) {
  Private& d = *dc_;
  TCanvas* canvas = GetPaintCanvas();
  const int dataCol = ACol - d.indicatorOffset;
  TField* field = Fields(dataCol);
  TdcColumn* column = ColumnByIndex(dataCol);
  const bool titled = dataCol >= 0 && (field || !d.useTFields) && !column->IsEmptyColumn();
  if (!titled) {
    if (d.cellInfo.PaintBackground) PaintFixedCellBackground(Rect(rect.Left - 1, rect.Top, rect.Right, rect.Bottom), -1, TitleColor());
    return;
  }
  if (dataCol == 0 && d.indicatorButton && d.indicatorButton->Visible()) d.indicatorButton->Invalidate();
  QString title = field ? field->DisplayLabel() : QString();
  // Without field objects supplying the titles, the title is piece 2 of the column's entry in the
  // list of selected fields.
  if (!d.useTFields) GetSelectedPiece(d.selected.get(), column->FieldName(), 2, title);
  const QString group = column->GetGroupName();
  // A grouped column's own title takes the lower half of the title row.
  const bool groupHeader =
      !group.isEmpty() && (d.dragImagePart != 0 ? d.dragImagePart == 1 : rect.Top == CellRect(ACol, 0).Top);
  TdcTitleImageAttributes image;
  image.IsGroupHeader = groupHeader;
  TAlignment alignment = groupHeader ? taCenter : d.titleAlignment;
  const TColor brushBefore = canvas->Brush()->Color();
  // For a group header the handler receives the group's name instead of a field name, and it may
  // change the font, brush and alignment.
  DoCalcTitleAttributes(groupHeader ? group : column->FieldName(), canvas->Font(), alignment, canvas->Brush());
  const bool brushChanged = canvas->Brush()->Color() != brushBefore;
  TRect textRect = rect;
  TGridDrawInfo drawInfo;
  CalcDrawInfo(drawInfo);
  // A title scrolled partly under the fixed columns begins at their boundary, so its text stays
  // readable. This does not apply while a drag image is being drawn.
  if (ACol >= FixedCols() && textRect.Left < drawInfo.Horz.FixedBoundary && d.dragImagePart == 0)
    textRect.Left = drawInfo.Horz.FixedBoundary;
  if (d.cellInfo.PaintBackground) {
    // A brush colour set by the handler takes precedence over the blend bitmap, which would
    // otherwise hide it.
    if (brushChanged) {
      canvas->FillRect(textRect);
    } else if (TdcBitmap* blend = d.paintOptions->FixedRowBlend.get()) {
      const TRect area = Rect(textRect.Left - 1, textRect.Top, textRect.Right, textRect.Bottom);
      canvas->CopyRect(area, blend->Canvas(), area);
    } else {
      canvas->FillRect(Rect(textRect.Left - 1, textRect.Top, textRect.Right, textRect.Bottom));
    }
  }
  if (field) DoCalcTitleImage(field, image);
  // An offset of 0 or 1 pixel, added to the image and text positions so that a held title button
  // looks pushed in.
  const int pressed = d.titleButtons && d.pressedCol >= 0 &&
                              ((d.pressedGroup && groupHeader) ||
                               (d.pressedCol == ACol && (!groupHeader || group.isEmpty())))
                          ? 1
                          : 0;
  if (image.ImageIndex >= 0 && d.titleImageList && d.cellInfo.PaintBackground) {
    const int iw = d.titleImageList->Width();
    const int ih = d.titleImageList->Height();
    const int y = (rect.Top + rect.Bottom - ih) / 2 + pressed;
    if (image.Alignment == taLeftJustify) {
      d.titleImageList->Draw(canvas, rect.Left + image.Margin + pressed, y, image.ImageIndex);
      // The image takes its room from the text: a 16 pixel image with a margin of 2 moves the left
      // edge of the text by 18.
      textRect.Left += image.Margin + iw;
    } else if (image.Alignment == taRightJustify) {
      d.titleImageList->Draw(canvas, rect.Right + pressed - iw - image.Margin, y, image.ImageIndex);
      textRect.Right -= image.Margin + iw;
    } else {
      d.titleImageList->Draw(canvas, (rect.Left + rect.Right - iw) / 2 + pressed, y, image.ImageIndex);
    }
  }
  bool defaultDrawing = true;
  if (field) {
    if (groupHeader)
      DoDrawGroupHeaderCell(canvas, group, rect, defaultDrawing);
    else
      DoDrawTitleCell(canvas, field, rect, defaultDrawing);
  }
  // A centred image takes the place of the text. A handler can suppress the text too, by clearing
  // defaultDrawing here or ShowText before the cell is drawn.
  if (!defaultDrawing || (image.ImageIndex >= 0 && image.Alignment == taCenter) || !d.cellInfo.ShowText) return;
  const QString text = groupHeader ? group : title;
  // Each '~' in a title is a line break, so "Unit~Price" counts two lines unless the grid is set
  // to a single title line.
  const int lines = d.titleLines == 1 ? 1 : static_cast<int>(text.count(u'~')) + 1;
  // Centres the block of lines vertically: in a title 40 high, two lines of 13 start at 20 - 13 =
  // 7.
  const int top = static_cast<int>(textRect.Height() / 2.0 - canvas->TextHeight(QStringLiteral("W")) * lines / 2.0) + pressed;
  unsigned flags = ctfEllipsis | ctfNoFill;
  if (!d.useTFields) flags |= ctfAllowPrefix;
  // Several lines need word wrap, which replaces the ellipsis.
  if (lines > 1) flags = (flags & ~ctfEllipsis) | ctfWordWrap;
  WriteCellText(canvas, textRect, 2 + pressed, flags, alignment, QString(text).replace(u'~', u'\n'), top);
}

void TdcCustomDBGrid::DrawIndicatorCell(int dataRow, const TRect& cellRect) {
  Private& d = *dc_;
  // The background reaches one pixel beyond the cell at the left, top and bottom; with
  // dgHideBottomDataLine the pixel at the bottom is left out.
  TRect rect = Rect(cellRect.Left - 1, cellRect.Top - 1, cellRect.Right, cellRect.Bottom + 1);
  if (d.options & dgHideBottomDataLine) rect.Bottom -= 1;
  if (d.cellInfo.PaintBackground) PaintFixedCellBackground(rect, dataRow, TitleColor());
  TdcGridDataLink* link = d.dataLink.get();
  if (!link->Active()) return;
  const bool current = RecordOfDataRow(dataRow) == link->ActiveRecord();
  const TDataSetState state = DataSource() ? DataSource()->State() : dsInactive;
  const bool selected = (d.options & dgMultiSelect) && IsRecordSelected(dataRow);
  // Editing and inserting outrank the selection, so a selected record that is being edited shows
  // the edit glyph.
  int glyph = -1;
  if (current && state == dsEdit)
    glyph = igEdit;
  else if (current && state == dsInsert)
    glyph = igInsert;
  else if (current)
    glyph = selected ? igCurrentSelected : igCurrent;
  else if (selected)
    glyph = igSelected;
  // Remembers the grid row that holds the current record's indicator.
  if (current) d.indicatorRow = dataRow + d.titleRows;
  if (glyph < 0) return;
  const int x = (cellRect.Right - kIndicatorGlyphWidth) / 2 + 1;
  // The default row height is used and not the height of the cell, so in a taller row the glyph
  // stays level with the upper part.
  const int y = cellRect.Top + (DefaultRowHeight() - kIndicatorGlyphHeight) / 2;
  DrawIndicatorGlyph(GetPaintCanvas(), static_cast<TIndicatorGlyph>(glyph), x, y, d.indicatorIconColor);
}

void TdcCustomDBGrid::DrawDataCellAt(int ACol, int dataRow, const TRect& rect, TGridDrawState state) {
  Private& d = *dc_;
  TCanvas* canvas = GetPaintCanvas();
  const int dataCol = ACol - d.indicatorOffset;
  // Must stand before the text is read, since GetCellText takes the value from the record the link
  // stands on.
  TActiveRecordScope record(d.dataLink.get(), RecordOfDataRow(dataRow));
  TField* field = Fields(dataCol);
  const QString text = GetCellText(dataCol);
  const bool highlight = IsRowHighlighted(dataCol, dataRow, state, text);
  // The link style is set before the highlight, so a highlighted link takes the highlight's text
  // colour but keeps its underline.
  if (d.Info(ACol).controlType == QStringLiteral("URL-Link")) {
    canvas->Font()->SetStyle(canvas->Font()->Style() | fsUnderline);
    const bool hot = d.hotCell.X == ACol && d.hotCell.Y == dataRow + d.titleRows;
    canvas->Font()->SetColor(hot ? clRed : clBlue);
  }
  if (highlight) {
    canvas->Brush()->SetColor(d.paintOptions->ActiveRecordColor() != clNone ? d.paintOptions->ActiveRecordColor()
                                                                           : clHighlight);
    if (!(d.options & dgRowSelect) && (state & gdFocused)) canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  }
  // The colour event comes last and so has the final say over the link and highlight colours.
  const bool colorChanged = CalcCellColors(field, state, canvas->Brush(), canvas->Font(), highlight);
  const TAlignment alignment = field ? field->Alignment() : taLeftJustify;
  if (d.cellInfo.PaintBackground) {
    if (ACol < FixedCols()) {
      TRect area = rect;
      if (!(d.options & dgHideBottomDataLine)) area.Bottom += 1;
      PaintFixedCellBackground(area, dataRow, TitleColor());
    } else if (!highlight && !colorChanged && (d.paintOptions->BackgroundCopy || !d.cellInfo.ShowText ||
                                                IsAlternatingRow(dataRow, arrDataColumns))) {
      // Other cells keep the background the paint cycle gave the whole area.
      PaintDataCellBackground(rect, dataRow, canvas->Brush()->Color());
    }
  }
  if (d.defaultDrawing && d.cellInfo.ShowText) {
    // ctfNoFill keeps the background painted so far; a highlighted or recoloured cell is filled
    // together with its text.
    unsigned flags = ((highlight || colorChanged) ? 0u : unsigned(ctfNoFill)) | NumberCellFlag(field);
    const bool wrap = (d.options & dgWordWrap) && !d.rowsHoldOneLine;
    // The ellipsis is used only when the text does not wrap, which includes grids whose rows hold
    // one line.
    if (d.options & dgTrailingEllipsis && !wrap) flags |= ctfEllipsis;
    if (wrap) flags |= ctfWordWrap;
    WriteCellText(canvas, rect, 2, flags, alignment, text, HasHorzLines() ? 2 : 1);
  } else if (highlight || colorChanged) {
    // No text is drawn here, so nothing else would fill the cell with its highlight or event
    // colour.
    canvas->FillRect(rect);
  }
  try {
    // Runs after the default drawing and still within the record scope, so a handler paints over
    // the finished cell with the values of this row.
    DoDrawDataCell(rect, field, state);
  } catch (...) {
    // A handler's failure must not stop the painting of the other cells.
  }
}
