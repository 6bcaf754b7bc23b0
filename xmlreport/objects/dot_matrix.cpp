// Dot-matrix objects: the character grid, the fixed font with its printer
// styles, and the styles flowing from the page to the objects that follow it.
#include "xmlreport/objects/dot_matrix.h"

#include "platform/rtl/class_registry.h"
#include "xmlreport/common/member_access.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/design/registries.h"
#include "xmlreport/objects/memo_properties.h"

#include <cmath>

namespace {

// Holds dot-matrix text, lines and pages to a grid of character cells and ties their look to
// printer styles. Positions and sizes are snapped before they reach the base class setters, and
// paper dimensions right after. Styles flow down from the page: its SetFontStyle makes each
// following text and line call WriteParentFont(true), which fetches the page's style. Text turns
// its style into a fixed screen font again before it is loaded, measured or drawn.
constexpr double kHalfCellWidth = xrCharWidth / 2;
constexpr double kHalfCellHeight = xrCharHeight / 2;
constexpr double kDotMatrixSideMargin = 2.539998;
constexpr double kDotMatrixTopMargin = 4.497914;

// Snaps to the nearest cell border: 102 / 9.6 = 10.6 becomes 11 cells, or 105.6, while 100 becomes
// 10 cells, or 96.
double Cells(double value, double cell) { return std::nearbyint(value / cell) * cell; }
// Drops the started cell, towards zero: 102 gives 10 cells, or 96, and -5 gives 0.
double WholeCells(double value, double cell) { return std::trunc(value / cell) * cell; }

// Gives null for an object without a page or on another kind of page; callers then keep the style
// they have.
const TxrDMPPage* DotMatrixPageOf(const TxrComponent* object) { return dynamic_cast<const TxrDMPPage*>(object->GetPage()); }

// The leading space lets the text be appended to other attributes. The style is written as its bit
// mask: bold with underline is 1 + 4, so FontStyle="5".
QString StyleDifference(TxrDMPFontStyles style, TxrDMPFontStyles reference) {
  return style == reference ? QString() : QStringLiteral(" FontStyle=\"%1\"").arg(style.toInt());
}

const bool dot_matrix_registered = [] {
  using M = TxrDMPMemoView;
  // A following object takes its style from the page. Storing it anyway would detach the object on
  // reading, since SetFontStyle turns ParentFont off.
  const auto styleStored = [](const TxrComponent* object) { return !object->ParentFont(); };
  auto memo = RegisterClassInfo<M, TxrCustomMemoView>(QStringLiteral("TxrDMPMemoView"));
  // Two calls are needed to publish FontStyle between the common properties. Font, CharSpacing,
  // LineSpacing, GapX and GapY are in neither list because ApplyFixedFont overwrites them.
  PublishMemoProperties(memo, {u"AutoWidth", u"AllowExpressions", u"DataField", u"DataSet", u"DataSetName",
                               u"DisplayFormat", u"ExpressionDelimiters"});
  memo.Property(QStringLiteral("FontStyle"), TxrDMPFontStylesType(), &M::FontStyle, &M::SetFontStyle,
                TxrDMPFontStyles())
      .Stored(styleStored);
  PublishMemoProperties(memo, {u"Frame", u"HAlign", u"HideZeros", u"Memo", u"ParentFont", u"RTLReading",
                               u"SuppressRepeated", u"WordWrap", u"VAlign"});
  using L = TxrDMPLineView;
  RegisterClassInfo<L, TxrCustomLineView>(QStringLiteral("TxrDMPLineView"))
      .Property(QStringLiteral("FontStyle"), TxrDMPFontStylesType(), &L::FontStyle, &L::SetFontStyle,
                TxrDMPFontStyles())
      .Stored(styleStored)
      .Property(QStringLiteral("ParentFont"), &TxrComponent::ParentFont, &L::WriteParentFont, true);
  RegisterClassInfo<TxrDMPPage, TxrReportPage>(QStringLiteral("TxrDMPPage"))
      .Property(QStringLiteral("FontStyle"), TxrDMPFontStylesType(), &TxrDMPPage::FontStyle,
                &TxrDMPPage::SetFontStyle, TxrDMPFontStyles());
  return true;
}();

}  // namespace

const TTypeInfo* TxrDMPFontStylesType() {
  // Made on the first call, so the registration above can use it during static initialisation. The
  // names follow the bit order of the enumeration, from fsxBold (1) to fsx15cpi (256).
  static const TTypeInfo* type = RegisterSetType(
      QStringLiteral("TxrDMPFontStyles"),
      RegisterEnumType(QStringLiteral("TxrDMPFontStyle"),
                       {QStringLiteral("fsxBold"), QStringLiteral("fsxItalic"), QStringLiteral("fsxUnderline"),
                        QStringLiteral("fsxSuperScript"), QStringLiteral("fsxSubScript"), QStringLiteral("fsxCondensed"),
                        QStringLiteral("fsxWide"), QStringLiteral("fsx12cpi"), QStringLiteral("fsx15cpi")}));
  return type;
}

void RegisterDotMatrixObjects() {
  RegisterObject(ClassInfoOf<TxrDMPMemoView>(), QImage(), QString(), QString(), 0, 2);
  RegisterObject(ClassInfoOf<TxrDMPLineView>(), QImage(), QString(), QString(), 0, 5);
}

// --- Text ---

TxrDMPMemoView::TxrDMPMemoView(TComponent* owner) : TxrCustomMemoView(owner) { ApplyFixedFont(); }

void TxrDMPMemoView::ApplyFixedFont() {
  TFont* font = Font();
  // The handler is taken off while the font is set up, so these changes are not reported as font
  // changes. A moved-from handler need not be empty, hence the explicit reset.
  const TNotifyEvent notify = std::move(font->OnChange);
  font->OnChange = nullptr;
  font->SetName(QStringLiteral("Courier New"));
  font->SetSize(12);
  TFontStyles styles;
  // Only these three styles show in the screen font; the others live on in fontStyle_ alone.
  styles.setFlag(fsBold, fontStyle_.testFlag(fsxBold));
  styles.setFlag(fsItalic, fontStyle_.testFlag(fsxItalic));
  styles.setFlag(fsUnderline, fontStyle_.testFlag(fsxUnderline));
  font->SetStyle(styles);
  font->OnChange = notify;
  CharSpacing = 0;
  // The one pixel of spacing is part of the 17-pixel cell, and zero gaps let the text begin at a
  // cell border.
  LineSpacing = 1;
  GapX = 0;
  GapY = 0;
}

void TxrDMPMemoView::SetFontStyle(TxrDMPFontStyles value) {
  fontStyle_ = value;
  TxrCustomMemoView::WriteParentFont(false);
  ApplyFixedFont();
}

void TxrDMPMemoView::WriteParentFont(bool value) {
  TxrCustomMemoView::WriteParentFont(value);
  if (!value) return;
  if (const TxrDMPPage* page = DotMatrixPageOf(this)) fontStyle_ = page->FontStyle();
  // Comes last so that the fixed face replaces whatever font the base call has left, even when no
  // dot-matrix page supplied a style.
  ApplyFixedFont();
}

void TxrDMPMemoView::WriteLeft(double value) {
  // Right-aligned text never rounds up, as that would push its right edge outwards: 102 becomes 96
  // here, but 105.6 with other alignments.
  TxrCustomMemoView::WriteLeft(Align == baRight ? WholeCells(value, xrCharWidth) : Cells(value, xrCharWidth));
}
void TxrDMPMemoView::WriteTop(double value) { TxrCustomMemoView::WriteTop(Cells(value, xrCharHeight)); }
// A width of up to half a cell snaps to zero: 4 / 9.6 = 0.42 gives no cells.
void TxrDMPMemoView::WriteWidth(double value) { TxrCustomMemoView::WriteWidth(Cells(value, xrCharWidth)); }
void TxrDMPMemoView::WriteHeight(double value) { TxrCustomMemoView::WriteHeight(Cells(value, xrCharHeight)); }

void TxrDMPMemoView::PaintFrame() {
  // The frame runs between the character cells, half a cell outside the text.
  const int fx = FX, fy = FY, fx1 = FX1, fy1 = FY1;
  const double left = GetAbsLeft(), top = GetAbsTop();
  FX = static_cast<int>(std::nearbyint(OffsetX + ScaleX * (left - kHalfCellWidth)));
  FY = static_cast<int>(std::nearbyint(OffsetY + ScaleY * (top - kHalfCellHeight)));
  FX1 = static_cast<int>(std::nearbyint(OffsetX + ScaleX * (left + Width() + kHalfCellWidth)));
  FY1 = static_cast<int>(std::nearbyint(OffsetY + ScaleY * (top + Height() + kHalfCellHeight)));
  TxrCustomMemoView::PaintFrame();
  FX = fx;
  FY = fy;
  FX1 = fx1;
  FY1 = fy1;
}

void TxrDMPMemoView::Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  // Spacing and gaps are public fields and the font can be changed from outside, so the fixed
  // values are set again before each use, here as in loading and measuring.
  ApplyFixedFont();
  TxrCustomMemoView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
}

void TxrDMPMemoView::LoadContents() {
  ApplyFixedFont();
  TxrCustomMemoView::LoadContents();
}

double TxrDMPMemoView::CalcHeight() {
  ApplyFixedFont();
  // Rounds to the nearest row, not up: 55 gives 3 rows, or 51, and 60 gives 4 rows, or 68.
  return Cells(TxrCustomMemoView::CalcHeight(), xrCharHeight);
}

double TxrDMPMemoView::CalcWidth() {
  ApplyFixedFont();
  return Cells(TxrCustomMemoView::CalcWidth(), xrCharWidth);
}

QString TxrDMPMemoView::DifferenceText(const TxrComponent* reference) const {
  const auto* memo = dynamic_cast<const TxrDMPMemoView*>(reference);
  // Against an object of another class, only the base class's differences are reported.
  return TxrCustomMemoView::DifferenceText(reference) + (memo ? StyleDifference(fontStyle_, memo->fontStyle_) : QString());
}

QString TxrDMPMemoView::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obDMPText")); }

// --- Line ---

void TxrDMPLineView::SetFontStyle(TxrDMPFontStyles value) {
  fontStyle_ = value;
  TxrCustomLineView::WriteParentFont(false);
}

void TxrDMPLineView::WriteParentFont(bool value) {
  TxrCustomLineView::WriteParentFont(value);
  if (value)
    if (const TxrDMPPage* page = DotMatrixPageOf(this)) fontStyle_ = page->FontStyle();
}

void TxrDMPLineView::WriteLeft(double value) {
  // Truncation keeps repeated writes stable: 115 gives 11 cells plus half, 110.4, and 110.4 gives
  // itself again. Rounding 11.5 cells to the nearest would move the line on to 12.
  TxrCustomLineView::WriteLeft(WholeCells(value, xrCharWidth) + kHalfCellWidth);
}

void TxrDMPLineView::WriteTop(double value) {
  TxrCustomLineView::WriteTop(WholeCells(value, xrCharHeight) + kHalfCellHeight);
}

QString TxrDMPLineView::DifferenceText(const TxrComponent* reference) const {
  const auto* line = dynamic_cast<const TxrDMPLineView*>(reference);
  return TxrCustomLineView::DifferenceText(reference) + (line ? StyleDifference(fontStyle_, line->fontStyle_) : QString());
}

QString TxrDMPLineView::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obDMPLine")); }

// --- Page ---

TxrDMPPage::TxrDMPPage(TComponent* owner) : TxrReportPage(owner) {
  LeftMargin = RightMargin = kDotMatrixSideMargin;
  TopMargin = BottomMargin = kDotMatrixTopMargin;
  // The initial paper is cut down to whole cells, whereas later changes round to the nearest: 82.7
  // cells become 82 here but 83 in RoundPaperToCells.
  SetPaperDimensions(WholeCells(PaperWidth() * xrPixelsPerMillimetre, xrCharWidth) / xrPixelsPerMillimetre,
                     WholeCells(PaperHeight() * xrPixelsPerMillimetre, xrCharHeight) / xrPixelsPerMillimetre);
}

void TxrDMPPage::RoundPaperToCells() {
  // Snapping is done in pixels, so millimetres are converted there and back. Calling
  // WritePaperWidth here instead would recurse without end, because it ends in this method.
  SetPaperDimensions(Cells(PaperWidth() * xrPixelsPerMillimetre, xrCharWidth) / xrPixelsPerMillimetre,
                     Cells(PaperHeight() * xrPixelsPerMillimetre, xrCharHeight) / xrPixelsPerMillimetre);
}

void TxrDMPPage::WritePaperWidth(double value) {
  // The base class must store the value first, since the rounding reads the dimensions back from
  // the page.
  TxrReportPage::WritePaperWidth(value);
  RoundPaperToCells();
}

void TxrDMPPage::WritePaperHeight(double value) {
  TxrReportPage::WritePaperHeight(value);
  RoundPaperToCells();
}

void TxrDMPPage::WritePaperSize(int value) {
  TxrReportPage::WritePaperSize(value);
  RoundPaperToCells();
}

void TxrDMPPage::SetFontStyle(TxrDMPFontStyles value) {
  // The new style has to be in place before the loop, because each object fetches it from the
  // page. Objects with a style of their own are passed over.
  fontStyle_ = value;
  for (TxrComponent* object : GetAllObjects())
    if (object->ParentFont() && (dynamic_cast<TxrDMPMemoView*>(object) || dynamic_cast<TxrDMPLineView*>(object)))
      object->WriteParentFont(true);
}
