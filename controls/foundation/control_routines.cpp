// Control-side routines of the family: binding by name, placement tests,
// the in-place editor lookup and cell-text drawing.
#include "controls/foundation/control_routines.h"

#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/published_access.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/number_fit.h"

#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace {

// Option bits of the family grid.
constexpr qint64 kGridRowLines = qint64(1) << 6;
constexpr qint64 kGridRowLinesDisableFixed = qint64(1) << 25;

// Answers null for a null component as well as for one without a window, so the binding routines
// below can test it first and touch no property when it fails.
const TWinControl* Windowed(const TComponent* component) {
  return dynamic_cast<const TWinControl*>(component);
}

bool ParentInherits(const TControl* control, const char16_t* className) {
  return control && InheritsFromName(control->Parent(), QString::fromUtf16(className));
}

// Reads control without a null test: the callers evaluate it after ParentInherits, which answers
// false for a null control, so the order of their operands matters.
bool PaintingCopy(const TControl* control) {
  return control->ControlState() & csPaintCopy;
}

}  // namespace

bool SetControlDataSource(TComponent* control, TDataSource* source) {
  return Windowed(control) &&
         SetObjectPropByName(control, QStringLiteral("DataSource"), source);
}

bool SetControlDataField(TComponent* control, const QString& fieldName) {
  return Windowed(control) && SetStrPropByName(control, QStringLiteral("DataField"), fieldName);
}

QString GetControlDataField(const TComponent* control) {
  return Windowed(control) ? GetStrPropByName(control, QStringLiteral("DataField")) : QString();
}

bool SetBorderStyleByName(TControl* control, bool border) {
  return SetOrdPropByName(control, QStringLiteral("BorderStyle"), border ? bsSingle : bsNone);
}

// The property is looked up before it is read, so a control that publishes no BorderStyle answers
// false whatever a read of a missing property would give.
bool HasBorderStyle(const TControl* control) {
  return FindPublishedProp(control, QStringLiteral("BorderStyle"), TdcPropKind::Ordinal) &&
         GetOrdPropByName(control, QStringLiteral("BorderStyle")) != bsNone;
}

bool GetWantReturns(const TControl* control) {
  return GetBoolPropByName(control, QStringLiteral("WantReturns"), false);
}

bool GetEditCalculated(const TControl* control) {
  return GetBoolPropByName(control, QStringLiteral("EditCalculated"), false);
}

TCalcCellColorsEvent GetOnCalcCellColors(const TControl* control) {
  return GetEventPropertyAs<TCalcCellColorsEvent>(control, QStringLiteral("OnCalcCellColors"));
}

bool ParentIsGrid(const TControl* control) {
  return ParentInherits(control, u"TCustomGrid");
}

bool ParentIsDataInspector(const TControl* control) {
  return ParentInherits(control, u"TdcDataInspector");
}

bool IsPaintCopyInGrid(const TControl* control) {
  return ParentIsGrid(control) && PaintingCopy(control);
}

bool IsPaintCopyInwwGrid(const TControl* control) {
  return ParentInherits(control, u"TdcCustomDBGrid") && PaintingCopy(control);
}

bool IsPaintCopyInDataInspector(const TControl* control) {
  return ParentIsDataInspector(control) && PaintingCopy(control);
}

namespace {

// Marks a control as painting a copy for a scope (also when painting raises).
class PaintCopyMark {
public:
  // The destructor clears the bit instead of restoring its earlier value, so marks on one control
  // must not nest: the end of the inner one would unmark the control for the outer one.
  explicit PaintCopyMark(TControl* control) : control_(control) {
    control_->SetControlState(control_->ControlState() | csPaintCopy);
  }
  ~PaintCopyMark() { control_->SetControlState(control_->ControlState() & ~TControlState(csPaintCopy)); }
  PaintCopyMark(const PaintCopyMark&) = delete;
  PaintCopyMark& operator=(const PaintCopyMark&) = delete;

private:
  TControl* control_;
};

// The painter's state comes back at the end of a scope.
class SavedPainter {
public:
  explicit SavedPainter(QPainter& painter) : painter_(painter) { painter_.save(); }
  ~SavedPainter() { painter_.restore(); }
  SavedPainter(const SavedPainter&) = delete;
  SavedPainter& operator=(const SavedPainter&) = delete;

private:
  QPainter& painter_;
};

}  // namespace

// The copy is painted by the control's own WM_PAINT handling, with the painter's address in wParam
// and the height in lParam; the IsPaintCopyIn tests read the csPaintCopy mark meanwhile. The
// children follow by recursion with height 0, each with its own mark and saved painter, while the
// parent's mark still stands.
void PaintControlCopy(TWinControl* control, QPainter& painter, const QRect& area, int height,
                      const QColor& textColor) {
  const SavedPainter saved(painter);
  // The origin moves first, so the clip is given in the control's own coordinates. Intersecting
  // keeps a child inside its parent's clip: in an area at (100, 50), a child at (4, 3) starts at
  // (104, 53) and is cut where the parent ends.
  painter.translate(area.topLeft());
  painter.setClipRect(0, 0, area.width(), area.height(), Qt::IntersectClip);
  painter.setPen(textColor);
  const PaintCopyMark marked(control);
  control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&painter), height);
  if (InheritsFromName(control, QStringLiteral("TdcDataInspector"))) return;
  for (int i = 0; i < control->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(control->Controls(i));
    if (child && child->Visible())
      PaintControlCopy(child, painter, QRect(child->Left(), child->Top(), child->Width(), child->Height()), 0,
                       textColor);
  }
}

// The pen set by PaintControlCopy carries the cell's colour, so this must be read before the paint
// code changes the pen. The test looks at the direct parent: a child of the copied control gets
// clNone unless its own parent is a grid too.
TColor PaintCopyTextColor(const TControl* control, TCanvas* canvas) {
  return IsPaintCopyInGrid(control) ? QColorToColor(canvas->Handle()->pen().color()) : clNone;
}

bool IsRowLinesFamilyGrid(const TControl* grid) {
  if (!InheritsFromName(grid, QStringLiteral("TdcDBGrid"))) return false;
  const qint64 options = GetOrdPropByName(grid, QStringLiteral("Options"));
  // Either condition is enough. With neither bit set the answer is true, with bit 25 alone it is
  // false, and with bits 6 and 25 together it is true again.
  return (options & kGridRowLines) || !(options & kGridRowLinesDisableFixed);
}

bool IsDesigning(const TControl* control) {
  const TCustomForm* form = GetParentForm(control);
  return form ? form->IsDesigning() : control->IsDesigning();
}

bool HasChildOutsideClient(const TWinControl* control) {
  if (!control) return false;
  const TRect client = control->ClientRect();
  for (int i = 0; i < control->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(control->Controls(i));
    if (!child || !child->HandleAllocated() || !child->Handle()->isVisible()) continue;
    // Just the top-left corner is tested: a child that starts inside and runs past the edge does
    // not count.
    if (!PtInRect(client, Point(child->Left(), child->Top()))) return true;
  }
  return false;
}

bool FindCustomEditControl(TComponent* control, TComponent* owner, TField* field, TWinControl*& editControl) {
  editControl = nullptr;
  if (!owner || !field) return false;
  // The data set's list comes first; when it has none, the control's own list is used, even if the
  // control asked for the data set's.
  const TStrings* list = GetControlInfoInDataSet(control) ? GetControlTypeList(field->DataSet()) : nullptr;
  if (!list) list = GetControlTypeList(control);
  if (!list) return false;
  for (int i = 0; i < list->Count(); ++i) {
    // A line reads field;kind;control name: "Price;Combo;PriceBox" matches the field PRICE and
    // looks for PriceBox on owner.
    const QStringList pieces = list->Get(i).split(u';');
    // A line naming an editor without its control is malformed: no match.
    if (pieces.size() < 3 || pieces[0].compare(field->FieldName(), Qt::CaseInsensitive) != 0 ||
        !ControlTypeFromName(pieces[1]))
      continue;
    // The first line that matches decides. If its control is not found or has no window the answer
    // is false, and later lines for the same field are not tried.
    editControl = dynamic_cast<TWinControl*>(owner->FindComponent(pieces[2]));
    return editControl != nullptr;
  }
  return false;
}

// Expects low <= high; otherwise a value below low gives low and the others give high.
int ClampInt(int value, int low, int high) {
  if (value < low) return low;
  return value > high ? high : value;
}

unsigned NumberCellFlag(const TField* field) {
  return dynamic_cast<const TNumericField*>(field) ? unsigned(ctfNumber) : 0u;
}

void DrawCellText(TCanvas* canvas, const TRect& rect, int x, int y, const QString& text,
                  TAlignment alignment, unsigned flags) {
  const int width = rect.Width();
  const int height = rect.Height();
  // Kept relative to the cell's corner until the number is fitted. With width 60, height 20, x 2
  // and y 2, left-aligned text gets (2, 2, 58, 19), which leaves a number 56 pixels.
  TRect textRect;
  switch (alignment) {
    // Text keeps 2 pixels from the far edge too: without column lines the
    // next cell's text would otherwise touch it.
    case taLeftJustify: textRect = Rect(x, y, width - 2, height - 1); break;
    case taRightJustify: textRect = Rect(x, y, width - 2, height - 1); break;
    case taCenter: textRect = Rect(x > 3 ? 2 : 0, y, width, height - 1); break;
  }
  // A number wider than the part of the cell its text may take is marked.
  const QString shown = (flags & ctfNumber)
                            ? FitNumberText(text, std::min(textRect.Right, width) - std::max(textRect.Left, 0), canvas)
                            : text;
  // Must follow the fitting above, which compares these bounds with a width counted from zero.
  OffsetRect(textRect, rect.Left, rect.Top);
  if (!(flags & ctfNoFill)) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
  }
  canvas->SetBkMode(TRANSPARENT);
  static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  unsigned drawFlags = DT_EXPANDTABS | DT_NOPREFIX | kAlign[alignment];
  if (flags & ctfAllowPrefix) drawFlags &= ~DT_NOPREFIX;
  if (flags & ctfWordWrap) drawFlags |= DT_WORDBREAK;
  if (flags & ctfVCenter) drawFlags |= DT_SINGLELINE | DT_VCENTER;
  // Wrapping stays only where the rectangle holds more than one line.
  if (!(flags & ctfWordWrap) || (flags & ctfEllipsis) || RectHoldsOneTextLine(canvas, textRect, drawFlags))
    drawFlags &= ~DT_WORDBREAK;
  if (flags & ctfEllipsis) drawFlags |= DT_END_ELLIPSIS;
  canvas->DrawText(shown, textRect, drawFlags);
}

void DrawHighlightFocusRect(TCanvas* canvas, const TRect& rect) {
  const TBrushStyle brushStyle = canvas->Brush()->Style();
  const TColor penColor = canvas->Pen()->Color();
  const TColor textColor = canvas->Font()->Color();
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(clHighlight);
  canvas->Rectangle(rect);
  canvas->Font()->SetColor(clHighlight);
  // Brush and pen go back before the focus rectangle is drawn, but the font keeps clHighlight
  // until after it, so DrawFocusRect runs with that text colour.
  canvas->Brush()->SetStyle(brushStyle);
  canvas->Pen()->SetColor(penColor);
  canvas->DrawFocusRect(rect);
  canvas->Font()->SetColor(textColor);
}

bool RectHoldsOneTextLine(TCanvas* canvas, const TRect& rect, unsigned textFlags) {
  // DT_CALCRECT writes the measured size into the rectangle it is given, so a copy is measured.
  TRect measured = rect;
  canvas->DrawText(QStringLiteral(" "), measured, textFlags | DT_CALCRECT);
  constexpr int kBorderHeight = 1;
  return measured.Height() + 2 * kBorderHeight + 3 >= rect.Height();
}

int DrawLineEditFrame(QWidget* widget, TCanvas* canvas, const TRect& rect) {
  QStyleOptionFrame option;
  option.initFrom(widget);
  option.rect = rect.ToQRect();
  option.state &= ~QStyle::State_HasFocus;
  option.lineWidth = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, widget);
  widget->style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, canvas->Handle(), widget);
  return option.lineWidth;
}

int LineEditBaseline(const QLineEdit* line, const QString& text) {
  QStyleOptionFrame option;
  option.initFrom(line);
  // Filled the way QLineEdit fills its own option, so that the style answers the same contents
  // rectangle; without a frame the line width is 0.
  option.rect = line->contentsRect();
  option.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents =
      line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line).marginsRemoved(line->textMargins());
  const QFontMetrics metrics = line->fontMetrics();
  const int lineHeight = std::max(metrics.boundingRect(text).height(), metrics.height());
  constexpr int kVerticalMargin = 1;  // the line edit's own, above top-aligned text
  // Adding 1 rounds an odd remainder up: contents at 3 and 20 high with a line of 15 give 3 + 6 /
  // 2 = 6, and an ascent of 12 then puts the baseline at 18.
  int top = contents.y() + (contents.height() - lineHeight + 1) / 2;
  if (line->alignment() & Qt::AlignTop)
    top = contents.y() + kVerticalMargin;
  else if (line->alignment() & Qt::AlignBottom)
    top = contents.bottom() + 1 - lineHeight - kVerticalMargin;
  return top + metrics.ascent();
}
