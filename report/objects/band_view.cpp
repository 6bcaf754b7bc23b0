/*
 * Draws a report band in the designer, exposes its settings as named properties and fills its
 * popup menu. The band type, kept in the low byte of FrameTyp, decides the orientation, the
 * properties offered and the menu items. Draw fits the band to the current page, paints between
 * PrepareGeometry and RestoreGeometry, and leaves the title to DrawTitle. TitleTab gives the tab's
 * place to both DrawTitle and GetDrawRegion, so the region covers what is painted. Property reads
 * and writes go to TbrView first and then share one table of flag names; the property list and the
 * menu state their type rules separately and have to agree.
 */
#include "report/objects/band_view.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/objects/view_bounds.h"

#include <QtGui/QBrush>
#include <QtGui/QPainter>
#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace {

// The constant exists for its initialiser, which registers the class during static initialisation.
const bool band_view_registered = [] {
  RegisterClassInfo<TbrBandView, TbrView>(QStringLiteral("TbrBandView"));
  return true;
}();

// A band's title tab is at least this long.
constexpr int MinimumTitleWidth = 100;

bool TypeIn(int type, std::initializer_list<int> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

bool TypeInRange(int type, int from, int to) { return type >= from && type <= to; }

struct BandFlagProperty {
  const char16_t* name;
  std::uint16_t bit;
};

// Names are in upper case because ReadProperty and WriteProperty convert the requested name before
// the search. A flag added here becomes readable and writable at once, but BuildPropertyList and
// BandFlagItems need their own entries.
constexpr BandFlagProperty kFlagProperties[] = {
    {u"FORMNEWPAGE", bfFormNewPage}, {u"PRINTIFSUBSETEMPTY", bfPrintIfSubsetEmpty},
    {u"BREAKED", bfBreaked},         {u"ONFIRSTPAGE", bfOnFirstPage},
    {u"ONLASTPAGE", bfOnLastPage},   {u"REPEATHEADER", bfRepeatHeader},
    {u"PRINTCHILDIFINVISIBLE", bfPrintChildIfInvisible},
};

// Expects an upper-case name. The pointer leads into the constant table, so it stays valid and is
// not to be freed.
const BandFlagProperty* FindFlag(const QString& name) {
  for (const auto& flag : kFlagProperties)
    if (name == QStringView(flag.name)) return &flag;
  return nullptr;
}

}  // namespace

TbrBandView::TbrBandView() {
  TypeCode = brtype::Band;
  RecordSubVersion = 1;
  FormatCode = 0;
  BaseName = QStringLiteral("Band");
  // Both page flags start set, so a new band has them on until a property write or a menu item
  // clears them.
  Flags = bfOnFirstPage | bfOnLastPage;
}

// Relies on the three cross types being consecutive in TbrBandType, 18 to 20.
bool TbrBandView::IsCrossBand() const { return TypeInRange(GetBandType(), btCrossHeader, btCrossFooter); }

void TbrBandView::Draw(TCanvas* canvas) {
  FrameWidth = 1;
  TbrPage* page = RunState().CurrentPage;
  if (page) {
    // A cross band is stretched over the printable height, any other over the printable width,
    // overwriting the stored position and size in that direction. Without a current page the band
    // keeps its own values.
    if (IsCrossBand()) {
      Top = 0;
      Height = page->PrnInfo.PrintHeight;
    } else {
      Left = 0;
      Width = page->PrnInfo.PrintWidth;
    }
  }
  ApplyBandAlign(canvas);
  // Paired with RestoreGeometry at the end; a return added between the two would leave the
  // prepared geometry in place.
  PrepareGeometry();
  canvas->Handle()->fillRect(DrawRect.Left, DrawRect.Top, DrawRect.Width(), DrawRect.Height(),
                             QBrush(GridPatternBitmap()->ToImage()));
  SetDesignerFont(canvas);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(clBtnFace);
  // A clear brush limits the rectangles below to outlines, so the pattern just painted stays
  // visible.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(Left, Top, Left + Width + 1, Top + Height + 1);
  if (Columns > 1 && page) {
    canvas->Pen()->SetStyle(psDot);
    canvas->Pen()->SetColor(clBlack);
    for (int c = 0; c < Columns; ++c) {
      // With the default width 200 and gap 20 the columns start 0, 220 and 440 after the left
      // margin.
      const int x = page->LeftMargin() + c * (ColumnWidth + ColumnGap);
      canvas->Rectangle(x, Top, x + ColumnWidth, Top + Height);
    }
    // DrawTitle sets the pen's colour but not its style, so without this the tab's edges would
    // come out dotted.
    canvas->Pen()->SetStyle(psSolid);
  }
  DrawTitle(canvas, BandTypeName(GetBandType()));
  RestoreGeometry();
}

int TbrBandView::TitleWidth() const {
  TCanvas* canvas = MeasuringCanvas();
  // Uses the font Draw selects, so the measured length fits the painted title. A title 80 wide
  // gives 88 and is raised to 100; one 120 wide gives 128.
  SetDesignerFont(canvas);
  return std::max(MinimumTitleWidth, canvas->TextWidth(BandTypeName(GetBandType())) + 8);
}

TRect TbrBandView::TitleTab() const {
  const int length = TitleWidth();
  // The tab is 18 thick and lies outside the band, its length running down for a cross band and to
  // the right for others.
  return IsCrossBand() ? TRect{Left - 18, Top, Left, Top + length} : TRect{Left, Top - 18, Left + length, Top};
}

void TbrBandView::DrawTitle(TCanvas* canvas, const QString& title) {
  TFont* font = canvas->Font();
  // Without tabs the title is written inside the band. Orientation is in tenths of a degree: 900
  // makes the text run upwards, which is why it starts 94 below Top.
  if (!BandTitles()) {
    canvas->Brush()->SetStyle(bsClear);
    font->SetOrientation(IsCrossBand() ? 900 : 0);
    if (IsCrossBand()) canvas->TextOut(Left + 2, Top + 94, title);
    else canvas->TextOut(Left + 4, Top + 2, title);
    // The font belongs to the canvas, so a rotation left on would turn whatever text is drawn
    // next.
    font->SetOrientation(0);
    return;
  }
  const TRect tab = TitleTab();
  canvas->Pen()->SetColor(clBtnFace);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(tab);
  const auto line = [&](TColor colour, int x1, int y1, int x2, int y2) {
    canvas->Pen()->SetColor(colour);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  canvas->Brush()->SetStyle(bsClear);
  if (IsCrossBand()) {
    // Shadow and black lines close the tab's far end, the lower one here and the right one for
    // other bands.
    line(clBtnShadow, tab.Left, tab.Bottom - 2, tab.Right, tab.Bottom - 2);
    line(clBlack, tab.Left, tab.Bottom - 1, tab.Right, tab.Bottom - 1);
    line(clBtnHighlight, tab.Left, tab.Top, tab.Left, tab.Bottom - 2);
    font->SetOrientation(900);
    // Upward text starts at its lower end, so its own width plus 4 is added to leave a margin of 4
    // at the top.
    canvas->TextOut(Left - 15, Top + canvas->TextWidth(title) + 4, title);
    font->SetOrientation(0);
  } else {
    line(clBtnShadow, tab.Right - 2, tab.Top, tab.Right - 2, tab.Bottom);
    line(clBlack, tab.Right - 1, tab.Top, tab.Right - 1, tab.Bottom);
    canvas->TextOut(Left + 4, Top - 17, title);
  }
}

TRect TbrBandView::GetDrawRegion(bool extended) const {
  if (!BandTitles()) return TbrView::GetDrawRegion(extended);
  TRect band{Left, Top, Left + Width + 1, Top + Height + 1};
  // The margin of 10 applies to the band alone; the tab is joined at its own size.
  if (extended) band = TRect{Left - 10, Top - 10, Left + Width + 10, Top + Height + 10};
  TRect region;
  // A band at 0,100 sized 500 by 40 with a tab 100 long joins {0,100,501,141} and {0,82,100,100}
  // into {0,82,501,141}.
  UnionRect(region, band, TitleTab());
  return region;
}

void TbrBandView::WriteProperty(const QString& rawName, const Variant& value) {
  TbrView::WriteProperty(rawName, value);
  const QString name = rawName.toUpper();
  // CONDITION is stored in FormatString, the field DataSource() returns, so a band has one or the
  // other. Column count, gap and width pass through bounding functions; NEWCOLUMNAFTER is taken as
  // given.
  if (name == u"CHILDBAND") ChildBand = value.AsString();
  else if (name == u"MASTER") Master = value.AsString();
  else if (name == u"CONDITION") FormatString = value.AsString();
  else if (name == u"COLUMNS") Columns = BoundedColumns(value.AsInteger());
  else if (name == u"COLUMNGAP") ColumnGap = BoundedCoordinate(value.AsInteger());
  else if (name == u"COLUMNWIDTH") ColumnWidth = BoundedCoordinate(value.AsInteger());
  else if (name == u"NEWCOLUMNAFTER") NewColumnAfter = value.AsInteger();
  else if (const BandFlagProperty* flag = FindFlag(name))
    Flags = value.AsBoolean() ? (Flags | flag->bit) : (Flags & ~flag->bit);
}

Variant TbrBandView::ReadProperty(const QString& rawName) {
  Variant result = TbrView::ReadProperty(rawName);
  // A value from the base class wins; the names below are reached when it answers null.
  if (!VarIsNull(result)) return result;
  const QString name = rawName.toUpper();
  if (name == u"CHILDBAND") return Variant(ChildBand);
  if (name == u"MASTER") return Variant(Master);
  if (name == u"CONDITION") return Variant(FormatString);
  if (name == u"COLUMNS") return Variant(Columns);
  if (name == u"COLUMNGAP") return Variant(ColumnGap);
  if (name == u"COLUMNWIDTH") return Variant(ColumnWidth);
  if (name == u"NEWCOLUMNAFTER") return Variant(NewColumnAfter);
  if (const BandFlagProperty* flag = FindFlag(name)) return Variant((Flags & flag->bit) != 0);
  return Variant::Null();
}

void TbrBandView::BuildPropertyList() {
  TbrView::BuildPropertyList();
  // The bare numbers below are TbrBandType values, so inserting a type in the middle of that enum
  // would shift these rules.
  const int t = GetBandType();
  const bool dataBand = TypeIn(t, {btMasterData, btDetailData, btSubDetailData});
  if (t != btPageFooter) {
    AddEnumProperty(QStringLiteral("ChildBand"), QString());
    AddProperty(QStringLiteral("PrintChildIfInvisible"), brprop::Boolean);
  }
  // Selects the same types as TypesWithStretched, which rules the menu; a change to one needs the
  // same change to the other. The flag conditions below mirror BandFlagItems in the same way.
  if (TypeInRange(t, 0, 2) || TypeInRange(t, 4, 12) || TypeInRange(t, 16, 18) || t == btChild)
    AddProperty(QStringLiteral("Stretched"), brprop::Boolean);
  if (TypeIn(t, {0, 1, 5, 6, 8, 9, 11, 12, 16})) AddProperty(QStringLiteral("FormNewPage"), brprop::Boolean);
  if (TypeIn(t, {5, 8})) AddProperty(QStringLiteral("PrintIfSubsetEmpty"), brprop::Boolean);
  if (TypeIn(t, {0, 1}) || TypeInRange(t, 4, 12) || TypeIn(t, {16, 17, 21}))
    AddProperty(QStringLiteral("Breaked"), brprop::Boolean);
  if (TypeIn(t, {2, 3})) AddProperty(QStringLiteral("OnFirstPage"), brprop::Boolean);
  if (t == btPageFooter) AddProperty(QStringLiteral("OnLastPage"), brprop::Boolean);
  if (TypeIn(t, {4, 7, 10, 16, 18})) AddProperty(QStringLiteral("RepeatHeader"), brprop::Boolean);
  if (t == btCrossData) AddProperty(QStringLiteral("DataSource"), brprop::HasEditor);
  if (dataBand) {
    AddProperty(QStringLiteral("Columns"), brprop::Integer);
    AddProperty(QStringLiteral("ColumnWidth"), brprop::Pixels);
    AddProperty(QStringLiteral("ColumnGap"), brprop::Pixels);
    AddProperty(QStringLiteral("DataSource"), brprop::HasEditor);
  }
  if (t == btGroupHeader) {
    AddProperty(QStringLiteral("Condition"), brprop::Text);
    AddEnumProperty(QStringLiteral("Master"), QString());
  }
  AddProperty(QStringLiteral("EOF"), 0);
}

namespace {

// Gives each type one bit, so types must stay below 32. Master data (5) and detail data (8) give
// 32 + 256 = 288.
constexpr std::uint32_t TypesOf(std::initializer_list<int> types) {
  std::uint32_t mask = 0;
  for (int type : types) mask |= 1u << type;
  return mask;
}

// A band's flag items: which band types offer it, and whether a click
// changes the clicked band alone or every selected object.
struct BandFlagItem {
  int caption;
  std::uint16_t bit;
  std::uint32_t types;
  bool ownBand;
};
// Sets bits 0 to 22 and clears bit 3, the page footer; btNone is therefore included.
constexpr std::uint32_t AllTypesButPageFooter = ((1u << BandTypeCount) - 1) & ~(1u << btPageFooter);
constexpr BandFlagItem BandFlagItems[] = {
    {55194, bfFormNewPage,
     TypesOf({btReportTitle, btReportSummary, btMasterData, btMasterFooter, btDetailData, btDetailFooter,
              btSubDetailData, btSubDetailFooter, btGroupHeader}),
     false},
    {55195, bfPrintIfSubsetEmpty, TypesOf({btMasterData, btDetailData}), false},
    {55196, bfBreaked,
     TypesOf({btReportTitle, btReportSummary, btMasterHeader, btMasterData, btMasterFooter, btDetailHeader,
              btDetailData, btDetailFooter, btSubDetailHeader, btSubDetailData, btSubDetailFooter, btGroupHeader,
              btGroupFooter, btChild}),
     false},
    {55231, bfOnFirstPage, TypesOf({btPageHeader, btPageFooter}), true},
    {55232, bfOnLastPage, TypesOf({btPageFooter}), true},
    {55233, bfRepeatHeader, TypesOf({btMasterHeader, btDetailHeader, btSubDetailHeader, btGroupHeader, btCrossHeader}),
     true},
    {55440, bfPrintChildIfInvisible, AllTypesButPageFooter, true},
};
// The page footer offers a line only; overlays, column and cross bands but
// the cross header offer no stretched flag.
constexpr std::uint32_t TypesWithStretched =
    TypesOf({btReportTitle, btReportSummary, btPageHeader, btMasterHeader, btMasterData, btMasterFooter,
             btDetailHeader, btDetailData, btDetailFooter, btSubDetailHeader, btSubDetailData, btSubDetailFooter,
             btGroupHeader, btGroupFooter, btCrossHeader, btChild});

}  // namespace

void TbrBandView::AddPopupItems(TPopupMenu& menu) {
  // The low byte can hold values up to 255, and shifting by 32 or more is undefined, so unknown
  // types leave before the shift.
  if (GetBandType() >= BandTypeCount) return;
  const std::uint32_t type = 1u << GetBandType();
  if (type & TypesWithStretched)
    TbrView::AddPopupItems(menu);
  else if (GetBandType() == btPageFooter)
    AddPopupLine(menu);
  // ownBand picks the helper: true for the clicked band alone, false for the whole selection.
  for (const BandFlagItem& item : BandFlagItems)
    if (item.types & type)
      item.ownBand ? AddOwnFlagItem(menu, item.caption, item.bit) : AddFlagItem(menu, item.caption, item.bit);
}
