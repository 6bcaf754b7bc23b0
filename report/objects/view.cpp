// The shared part of every report object: geometry preparation at a scale,
// fill and frame drawing, band alignment, names and the named properties.
#include "report/objects/view.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/format.h"
#include "platform/rtl/locale_profile.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/designer/designer_contract.h"
#include "report/engine/globals.h"
#include "report/engine/page.h"
#include "report/engine/report_template.h"
#include "report/engine/strings.h"
#include "report/expression/parser.h"
#include "report/expression/scanner.h"
#include "report/objects/view_bounds.h"
#include "report/stream/stream_primitives.h"
#include "report/engine/utilities.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const bool view_registered = [] {
  RegisterClassInfo<TbrView, TbrObject>(QStringLiteral("TbrView"));
  return true;
}();

// Default display format: the locale's decimal separator with 2 decimals.
std::int32_t DefaultFormatCode() { return FormatSettings().DecimalSeparator.unicode() + 0x200; }

bool IsBuilding() { return RunState().PrintingMode != 0; }

constexpr int MaxGeneratedNameNumber = 10000;

}  // namespace

TbrView::TbrView()
    : FormatCode(DefaultFormatCode()),
      Memo(std::make_unique<TStringList>()),
      Script(std::make_unique<TStringList>()),
      ExpandedText(std::make_unique<TStringList>()) {}

TbrView::~TbrView() {
  // The shared pointer set by ApplyBandAlign must not outlive the object it points to.
  if (RunState().CurrentView == this) RunState().CurrentView = nullptr;
}

bool TbrView::Designing() const { return !IsBuilding(); }

void TbrView::SetDesignerFont(TCanvas* canvas) {
  TFont* font = canvas->Font();
  font->SetName(QStringLiteral("Arial"));
  font->SetSize(8);
  font->SetStyle({});
  font->SetColor(clBlack);
  font->SetCharset(DefaultCharset());
}

void TbrView::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

// --- Named properties ---

void TbrView::WriteProperty(const QString& rawName, const Variant& value) {
  // MEMO and DATAFIELD both replace the whole Memo text. STRETCHED touches only bit 1 of Flags,
  // the bit that pfStretched and mfStretched name in derived classes. An unknown name changes
  // nothing.
  const QString name = rawName.toUpper();
  if (name == u"NAME") Name = value.AsString();
  else if (name == u"LEFT") Left = BoundedCoordinate(value.AsInteger());
  else if (name == u"TOP") Top = BoundedCoordinate(value.AsInteger());
  else if (name == u"WIDTH") Width = BoundedCoordinate(value.AsInteger());
  else if (name == u"HEIGHT") Height = BoundedCoordinate(value.AsInteger());
  else if (name == u"FLAGS") Flags = static_cast<std::uint16_t>(value.AsInteger());
  else if (name == u"FRAMETYP") FrameTyp = static_cast<std::uint16_t>(value.AsInteger());
  else if (name == u"FRAMEWIDTH") FrameWidth = BoundedFrameWidth(value.AsDouble());
  else if (name == u"FRAMECOLOR") FrameColor = value.AsInteger();
  else if (name == u"FRAMESTYLE") FrameStyle = BoundedFrameStyle(value.AsInteger());
  else if (name == u"FILLCOLOR") FillColor = value.AsInteger();
  else if (name == u"VISIBLE") Visible = value.AsBoolean();
  else if (name == u"MEMO" || name == u"DATAFIELD") Memo->SetText(value.AsString());
  else if (name == u"GAPX") GapX = BoundedCoordinate(value.AsInteger());
  else if (name == u"GAPY") GapY = BoundedCoordinate(value.AsInteger());
  else if (name == u"STRETCHED") Flags = value.AsBoolean() ? (Flags | 1) : (Flags & ~1);
  else if (name == u"BANDALIGN") BandAlign = static_cast<std::uint8_t>(value.AsInteger());
  else if (name == u"TAG") Tag = value.AsString();
}

Variant TbrView::ReadProperty(const QString& rawName) {
  const QString name = rawName.toUpper();
  if (name == u"NAME") return Variant(Name);
  if (name == u"LEFT") return Variant(Left);
  if (name == u"TOP") return Variant(Top);
  if (name == u"WIDTH") return Variant(Width);
  if (name == u"HEIGHT") return Variant(Height);
  if (name == u"FLAGS") return Variant(static_cast<int>(Flags));
  if (name == u"FRAMETYP") return Variant(static_cast<int>(FrameTyp));
  if (name == u"FRAMEWIDTH") return Variant(static_cast<double>(FrameWidth));
  if (name == u"FRAMECOLOR") return Variant(static_cast<int>(FrameColor));
  if (name == u"FRAMESTYLE") return Variant(static_cast<int>(FrameStyle));
  if (name == u"FILLCOLOR") return Variant(static_cast<int>(FillColor));
  if (name == u"VISIBLE") return Variant(Visible);
  if (name == u"MEMO") return Variant(Memo->Text());
  if (name == u"DATAFIELD") return Variant(Memo->Count() > 0 ? Memo->Get(0) : QString());
  if (name == u"MEMO.COUNT") return Variant(Memo->Count());
  if (name == u"GAPX") return Variant(GapX);
  if (name == u"GAPY") return Variant(GapY);
  if (name == u"STRETCHED") return Variant(Stretched());
  if (name == u"BANDALIGN") return Variant(static_cast<int>(BandAlign));
  if (name == u"TAG") return Variant(Tag);
  return Variant::Null();
}

Variant TbrView::CallMethod(const QString& name, const Variant& first, const Variant& second,
                            const Variant& third) {
  Variant result = TbrObject::CallMethod(name, first, second, third);
  // Memo's list methods are tried only while the base has no answer. HIDE and SHOW match none of
  // them, so they go on to the test below and leave the result Null.
  if (VarIsNull(result)) CallListMethod(*Memo, name, result, first, second, third, QStringLiteral("MEMO"));
  if (name == u"HIDE") Visible = false;
  else if (name == u"SHOW") Visible = true;
  return result;
}

void TbrView::BuildPropertyList() {
  TbrObject::BuildPropertyList();
  AddProperty(QStringLiteral("Name"), brprop::Text | brprop::SingleSelection);
  for (const char* side : {"Left", "Top", "Width", "Height"}) AddProperty(QString::fromLatin1(side), brprop::Pixels);
  AddProperty(QStringLiteral("Flags"), 0);
  // Objects that draw no frame of their own, such as the sub-report, leave out this whole group,
  // including Tag and BandAlign.
  if (HasFrameProperties()) {
    AddProperty(QStringLiteral("FrameTyp"), brprop::Integer);
    AddProperty(QStringLiteral("FrameWidth"), brprop::Pixels | brprop::Float);
    AddProperty(QStringLiteral("FrameColor"), brprop::Colour);
    // No values are passed, so a name's position is its value: psDot means 2. Reordering the names
    // would change what a chosen style stores.
    AddEnumProperty(QStringLiteral("FrameStyle"), QStringLiteral("psSolid;psDash;psDot;psDashDot;psDashDotDot;psDouble"));
    AddProperty(QStringLiteral("FillColor"), brprop::Colour);
    AddProperty(QStringLiteral("Tag"), brprop::HasEditor | brprop::SingleSelection);
    AddEnumProperty(QStringLiteral("BandAlign"), QStringLiteral("baNone;baLeft;baRight;baCenter;baWidth;baBottom;baTop;baRest"));
  }
  AddProperty(QStringLiteral("Visible"), brprop::Boolean);
  AddProperty(MemoPropertyName(), brprop::HasEditor | brprop::SingleSelection);
  AddProperty(QStringLiteral("Memo.Count"), 0);
  AddProperty(QStringLiteral("Restrictions"), brprop::HasEditor);
}

// --- Geometry and drawing ---

int TbrView::ScaledRight() const {
  // Scales the unscaled right edge instead of adding the rounded Left and Width, so objects that
  // touch still touch after scaling. With Left 1, Width 1 and scale 1.4, both round to 1 and add
  // up to 2, but the edge is 2.8, which rounds to 3, as does the Left of a neighbour at 2. Needs
  // the values saved by PrepareGeometry.
  return RoundInt((saved_.left + saved_.width) * HScale + HOffset);
}

int TbrView::ScaledBottom() const {
  return RoundInt((saved_.top + saved_.height) * VScale + VOffset);
}

// Replaces the object's bounds, gaps and frame width with scaled ones and keeps the originals in
// saved_. Each call needs a RestoreGeometry before the next one; otherwise the scaled values would
// be saved as originals and scaled again.
void TbrView::PrepareGeometry() {
  saved_ = {Left, Top, Width, Height, GapX, GapY, FrameWidth};
  // The designer works at scale 1 without offset, so factors left over from a print are reset
  // here.
  if (!IsBuilding()) {
    HScale = VScale = 1.0;
    HOffset = VOffset = 0;
  }
  Left = RoundInt(Left * HScale) + HOffset;
  Top = RoundInt(Top * VScale) + VOffset;
  Width = RoundInt(Width * HScale);
  Height = RoundInt(Height * VScale);
  const double w = saved_.frameWidth;
  // The frame line is centred on the object's edge, so about half of it lies inside. a and c are
  // that half for the left and top, b and d for the right and bottom. A scaled width of 5.4 gives
  // a = 2 and b = 3.
  const int a = RoundInt((w * HScale - 1) / 2);
  const int b = RoundInt(w * HScale / 2);
  const int c = RoundInt((w * VScale - 1) / 2);
  const int d = RoundInt(w * VScale / 2);
  FrameWidth = static_cast<float>(w * HScale);
  // The gaps grow with the frame width even when no side is framed. GapX takes b whole, GapY only
  // half of d.
  GapX = RoundInt(saved_.gapX * HScale) + b;
  GapY = RoundInt(saved_.gapY * VScale) + d / 2;
  int right = ScaledRight();
  int bottom = ScaledBottom();
  int left = Left;
  int top = Top;
  // Only sides that have a frame pull the drawing rectangle inwards.
  if (FrameTyp & frRight) right -= b;
  if (FrameTyp & frBottom) bottom -= d;
  if (FrameTyp & frLeft) left += a;
  if (FrameTyp & frTop) top += c;
  // Right and bottom are exclusive, hence the + 1: at scale 1, an unframed object with Left 10 and
  // Width 20 gets a rectangle from 10 to 31.
  DrawRect = TRect{left, top, right + 1, bottom + 1};
}

void TbrView::RestoreGeometry() {
  Left = saved_.left;
  Top = saved_.top;
  Width = saved_.width;
  Height = saved_.height;
  GapX = saved_.gapX;
  GapY = saved_.gapY;
  FrameWidth = saved_.frameWidth;
}

void TbrView::DrawFill() {
  if (RunState().DrawingDisabled) return;
  // An object without a fill colour paints nothing while the report is built, but appears white in
  // the designer.
  if (IsBuilding() && FillColor == clNone) return;
  const TColor colour = FillColor == clNone ? clWhite : FillColor;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(colour);
  Canvas->SetBkMode(OPAQUE);
  // While building, the fill reaches the scaled edges and so lies under the inner half of the
  // frame. In the designer it covers DrawRect, which framed sides have pulled in.
  Canvas->FillRect(IsBuilding() ? TRect{Left, Top, ScaledRight(), ScaledBottom()} : DrawRect);
}

void TbrView::DrawFrameLine(int x1, int y1, int x2, int y2) {
  TPen* pen = Canvas->Pen();
  const int w = pen->Width();
  // A simple Windows pen wider than one pixel loses its dash pattern, so a thick dashed side is
  // made of w one-pixel strokes laid next to each other. Width 3 gives the offsets -1 to 1, width
  // 4 gives -2 to 1.
  if (FrameStyle != frameSolid && FrameStyle != frameDouble) {
    Canvas->Brush()->SetColor(FillColor == clNone ? clWhite : FillColor);
    pen->SetWidth(1);
    const bool vertical = x1 == x2;
    for (int offset = -(w / 2); offset <= w - 1 - w / 2; ++offset) {
      const int dx = vertical ? offset : 0;
      const int dy = vertical ? 0 : offset;
      Canvas->MoveTo(x1 + dx, y1 + dy);
      Canvas->LineTo(x2 + dx, y2 + dy);
    }
    // The next side takes its thickness from the pen, so the width has to be put back.
    pen->SetWidth(w);
    return;
  }
  if (FrameStyle != frameDouble) {
    Canvas->MoveTo(x1, y1);
    Canvas->LineTo(x2, y2);
    return;
  }
  // A double line is three strips, each FrameWidth thick, with the middle one in the fill colour.
  // Width 2 puts them at -2, 0 and 2, so the whole side is 6 wide.
  const int shift = RoundInt(FrameWidth);
  const bool vertical = x1 == x2;
  const auto line = [&](int s, TColor colour) {
    pen->SetColor(colour);
    Canvas->MoveTo(x1 + (vertical ? s : 0), y1 + (vertical ? 0 : s));
    Canvas->LineTo(x2 + (vertical ? s : 0), y2 + (vertical ? 0 : s));
  };
  line(-shift, FrameColor);
  line(0, FillColor == clNone ? clWhite : FillColor);
  line(shift, FrameColor);
}

void TbrView::DrawFrame() {
  if (RunState().DrawingDisabled) return;
  // The low four bits of FrameTyp are the sides. The designer goes on without any side set,
  // because it still draws the corner marks.
  if (IsBuilding() && (FrameTyp & 0xF) == 0) return;
  Canvas->Brush()->SetStyle(bsSolid);
  TPen* pen = Canvas->Pen();
  pen->SetStyle(psSolid);
  if (Designing() && Width > 0 && Height > 0) {
    // Corner marks show the object's extent in the designer.
    pen->SetColor(clBlack);
    pen->SetWidth(1);
    const int x = Left, y = Top, w = Width, h = Height;
    const int marks[8][4] = {{x, y + 3, x, y},          {x, y, x + 4, y},
                             {x, y + h - 3, x, y + h},  {x, y + h, x + 4, y + h},
                             {x + w - 3, y, x + w, y},  {x + w, y, x + w, y + 4},
                             {x + w - 3, y + h, x + w, y + h}, {x + w, y + h, x + w, y + h - 4}};
    for (const auto& m : marks) {
      Canvas->MoveTo(m[0], m[1]);
      Canvas->LineTo(m[2], m[3]);
    }
  }
  pen->SetColor(FrameColor);
  pen->SetWidth(RoundInt(FrameWidth));
  // The cast relies on the other frame styles having the same numbers as the pen styles. A double
  // frame is put together from solid strokes in DrawFrameLine.
  pen->SetStyle(FrameStyle == frameDouble ? psSolid : static_cast<TPenStyle>(FrameStyle));
  const int right = ScaledRight();
  const int bottom = ScaledBottom();
  // Dashed and double frames cannot take this short way, since DrawFrameLine builds their sides
  // from several strokes.
  if ((FrameTyp & 0xF) == 0xF && FrameStyle == frameSolid) {
    // One closed path instead of four strokes keeps printed pages small.
    const TPoint corners[] = {{Left, Top}, {right, Top}, {right, bottom}, {Left, bottom}, {Left, Top}};
    Canvas->Polyline(corners);
    return;
  }
  if (FrameTyp & frRight) DrawFrameLine(right, Top, right, bottom);
  if (FrameTyp & frLeft) DrawFrameLine(Left, Top, Left, bottom);
  if (FrameTyp & frBottom) DrawFrameLine(Left, bottom, right, bottom);
  if (FrameTyp & frTop) DrawFrameLine(Left, Top, right, Top);
}

// The area the object covers including the outer part of its frame, taken from the current bounds.
// A double frame of width 2 reaches 3 past the edge, because its three strips are centred there.
// The extended form adds 10 more on each side.
TRect TbrView::GetDrawRegion(bool extended) const {
  const double w = FrameWidth;
  const bool isDouble = FrameStyle == frameDouble;
  const int outer = RoundInt(isDouble ? w * 1.5 : w / 2);
  const int inner = RoundInt(isDouble ? w + (w - 1) / 2 : (w - 1) / 2);
  TRect r{Left, Top, Left + Width + 1, Top + Height + 1};
  if (FrameTyp & frLeft) r.Left -= outer;
  if (FrameTyp & frTop) r.Top -= outer;
  if (FrameTyp & frRight) r.Right += inner;
  if (FrameTyp & frBottom) r.Bottom += inner;
  if (extended) r = TRect{r.Left - 10, r.Top - 10, r.Right + 10, r.Bottom + 10};
  return r;
}

void TbrView::AfterLoad() {}

// A plain object takes nothing from a blob field; memo and picture objects override this.
void TbrView::LoadFromBlobField(TField*) {}

void TbrView::ApplyBandAlign(TCanvas* canvas) {
  // Canvas and CurrentView are set before the early return, because drawing needs them even for an
  // object without a page or alignment.
  Canvas = canvas;
  RunState().CurrentView = this;
  TbrPage* page = RunState().CurrentPage;
  if (!page || BandAlign == baNone) return;
  const int l = page->LeftMargin();
  const int r = page->RightMargin();
  // Neighbours on the same row with the same alignment, by Left.
  const auto neighbour = [&](std::uint8_t align, bool toTheLeft) -> TbrView* {
    TbrView* best = nullptr;
    for (int i = 0; i < page->Count(); ++i) {
      TbrView* other = page->Object(i);
      if (other == this || other->TypeCode == brtype::Band || other->BandAlign != align || other->Top != Top) continue;
      // Picks the nearest object on the wanted side. One with exactly the same Left counts as a
      // neighbour on neither side.
      if (toTheLeft ? other->Left < Left && (!best || other->Left > best->Left)
                    : other->Left > Left && (!best || other->Left < best->Left))
        best = other;
    }
    return best;
  };
  switch (BandAlign) {
    case baLeft: {
      const TbrView* left = neighbour(baLeft, true);
      // Objects line up from the left margin: with the margin at 20 and a first object 50 wide,
      // the second goes to 70. The neighbour's present Left is used, so it should already have
      // been placed.
      Left = left ? left->Left + left->Width : l;
      break;
    }
    case baRight: {
      const TbrView* right = neighbour(baRight, false);
      // One pixel is left between neighbours. With the right margin at 500, an object 100 wide
      // goes to 400 and the next, 60 wide, to 339.
      Left = right ? right->Left - Width - 1 : r - Width;
      break;
    }
    case baRest: {
      const TbrView* left = neighbour(baRest, true);
      const TbrView* right = neighbour(baRest, false);
      Left = left ? left->Left + left->Width : l;
      // A neighbour past the right edge would make the width negative.
      Width = std::max(0, (right ? right->Left : r) - Left);
      break;
    }
    case baCenter:
      Left = l + (r - l - Width) / 2;
      break;
    case baWidth: {
      if (IsBuilding()) {
        // An object printed inside a band keeps the Left and Width it has; the margins apply only
        // when no band is current.
        if (RunState().CurrentBand) break;
        Left = l;
        Width = r - l - 1;
        break;
      }
      const TbrView* band = FindParentBand();
      // For a band, the low byte of FrameTyp holds the band's type and not frame sides. Cross
      // bands pass on their own Left and Width; in other bands, or outside them, the object spans
      // the page margins.
      const int type = band ? band->FrameTyp & 0xFF : -1;
      const bool crossBand = type >= 18 && type <= 20;
      Left = crossBand ? band->Left : l;
      Width = crossBand ? band->Width : r - l;
      break;
    }
    case baBottom:
    case baTop:
      // While building, the band that prints places these objects.
      if (Designing()) {
        // Outside a band Top stays as it is. For a band at 100 with height 50, a bottom-aligned
        // object 20 high goes to 130.
        if (const TbrView* band = FindParentBand())
          Top = BandAlign == baTop ? band->Top : band->Top + band->Height - Height;
      }
      break;
    default:
      break;
  }
}

// Tests only the object's top left corner, and the band's edges count as inside. When several
// bands contain the corner, as on a shared edge, the last one in the page's order is returned.
TbrView* TbrView::FindParentBand() const {
  const TbrPage* page = RunState().CurrentPage;
  if (!page) return nullptr;
  TbrView* found = nullptr;
  for (int i = 0; i < page->Count(); ++i) {
    TbrView* band = page->Object(i);
    if (band->TypeCode == brtype::Band && Left >= band->Left && Left <= band->Left + band->Width &&
        Top >= band->Top && Top <= band->Top + band->Height)
      found = band;
  }
  return found;
}

// --- Printing into a prepared page ---

void TbrView::RunBeforePrint() {
  if (TbrReportTemplate* report = RunState().CurrentReport) report->NotifyBeforePrint(*this);
}

void TbrView::ExportTo() {
  if (TbrReportTemplate* report = RunState().CurrentReport) report->ExportObject(*this);
}

void TbrView::WritePreparedRecord(TStream& stream) {
  // The type, and for an add-in its class name, come before the object's data, so a reader can
  // create the right object before loading it.
  WriteStreamByte(stream, TypeCode);
  if (TypeCode == brtype::AddIn) WriteStreamString(stream, AddInClass);
  // Tells SaveToStream that the record is for a prepared page. It must be off again afterwards,
  // because the same method also writes template records.
  PreparedPageMode = true;
  SaveToStream(stream);
  PreparedPageMode = false;
}

void TbrView::PrintToPage(TStream& stream) {
  ApplyBandAlign(Canvas);
  // ExpandedText gets the fresh memo before the before-print step and the script, so both find the
  // new text there. Visible is tested only after them, as either may hide the object.
  ExpandedText->Assign(Memo.get());
  RunBeforePrint();
  if (TbrReportTemplate* report = RunState().CurrentReport) report->RunObjectScript(*this);
  if (!Visible) return;
  // Saved after the script, so a tag the script sets lasts. Only the expanded brackets are undone
  // after writing, which lets the next print expand them again with new values.
  const QString keptTag = Tag;
  if (Tag.contains(u'[')) Tag = ExpandBrackets(Tag);
  ExpandForPage();
  WritePreparedRecord(stream);
  Tag = keptTag;
}

// --- Right-button items ---

void TbrView::AddPopupItems(TPopupMenu& menu) {
  AddPopupLine(menu);
  AddFlagItem(menu, brstr::Stretched, 1);
}

void TbrView::AddPopupLine(TPopupMenu& menu) {
  auto* line = new TMenuItem(&menu);
  line->SetCaption(QStringLiteral("-"));
  menu.Items()->Add(line);
}

TMenuItem* TbrView::AddPopupItem(TPopupMenu& menu, int caption, std::function<void()> command) {
  auto* item = new TMenuItem(&menu);
  item->SetCaption(LoadLocalizedString(caption));
  item->OnClick = [command = std::move(command)](TObject*) { command(); };
  menu.Items()->Add(item);
  return item;
}

TMenuItem* TbrView::AddFlagItem(TPopupMenu& menu, int caption, std::uint16_t bit) {
  // The new state is decided once, when the menu is built, from the object the menu belongs to. If
  // its bit is set and another selected object's is not, a click clears both instead of swapping
  // them.
  const bool set = !(Flags & bit);
  TMenuItem* item = AddPopupItem(menu, caption, [bit, set] {
    ChangeSelected(rfDontModify, [bit, set](TbrView& object) {
      object.Flags = set ? object.Flags | bit : object.Flags & ~bit;
    });
  });
  item->SetChecked(!set);
  return item;
}

// Unlike AddFlagItem, this flips the bit of this one object at the time of the click, whatever is
// selected. The handler holds this, so the object must still exist then.
TMenuItem* TbrView::AddOwnFlagItem(TPopupMenu& menu, int caption, std::uint16_t bit) {
  TMenuItem* item = AddPopupItem(menu, caption, [this, bit] {
    if (Restrictions & rfDontModify) return;
    TbrReportDesigner* designer = CurrentDesigner();
    if (designer) designer->BeforeChange();
    Flags ^= bit;
    if (designer) designer->AfterChange();
  });
  item->SetChecked(Flags & bit);
  return item;
}

void TbrView::ChangeSelected(std::uint16_t restriction, const std::function<void(TbrView&)>& change) {
  TbrReportDesigner* designer = CurrentDesigner();
  if (designer) designer->BeforeChange();
  const TbrPage* page = RunState().CurrentPage;
  // Changes the selected objects that carry none of the restriction bits. Without a current page
  // nothing changes, yet BeforeChange and AfterChange are still called as a pair.
  for (int i = 0; page && i < page->Count(); ++i)
    if (TbrView* object = page->Object(i); object->Selected && !(object->Restrictions & restriction)) change(*object);
  if (designer) designer->AfterChange();
}

// --- Names, copies, brackets ---

void TbrView::CreateUniqueName() {
  // Cleared first so that the object's own old name does not count as taken.
  Name.clear();
  TbrReportTemplate* report = RunState().CurrentReport;
  // Takes the lowest free number: if Picture1 and Picture3 exist, the result is Picture2. If every
  // number up to the limit is taken, Name stays empty.
  for (int n = 1; n <= MaxGeneratedNameNumber; ++n) {
    const QString candidate = BaseName + QString::number(n);
    if (!report || !report->FindObject(candidate)) {
      WriteProperty(QStringLiteral("Name"), Variant(candidate));
      return;
    }
  }
}

// Copies by writing the source as a template record and loading that record here, so a property is
// copied only if SaveToStream writes it and LoadFromStream reads it. Name, TypeCode and Selected
// are set directly.
void TbrView::Assign(TbrView& source) {
  Name = source.Name;
  TypeCode = source.TypeCode;
  Selected = source.Selected;
  const QByteArray bytes = source.TemplateRecord();
  TMemoryStream record;
  record.WriteBuffer(bytes.constData(), bytes.size());
  // Writing leaves the position at the end, so it must go back to the start before loading.
  record.SetPosition(0);
  // The stream version is shared run state. It is set to the one TemplateRecord wrote with, so
  // that reading follows the same layout, and is put back after loading.
  const int savedVersion = std::exchange(RunState().StreamVersion, CurrentStreamVersion);
  PreparedPageMode = false;
  LoadFromStream(record);
  RunState().StreamVersion = savedVersion;
}

QByteArray TbrView::TemplateRecord() {
  const int savedVersion = std::exchange(RunState().StreamVersion, CurrentStreamVersion);
  PreparedPageMode = false;
  TMemoryStream record;
  SaveToStream(record);
  RunState().StreamVersion = savedVersion;
  return record.Bytes();
}

QString TbrView::ExpandBrackets(const QString& text, TbrExpandedKinds* kinds) {
  QString result = text;
  int i = 0;
  for (;;) {
    while (i < result.size() && result[i] != u'[') ++i;
    int j;
    const QString expression = ScanBrackets(result, i, j);
    // Equal positions mean that no further bracket was found, which is the only way out of the
    // loop.
    if (i == j) return result;
    // Removes the expression with both brackets. In "Sum [X]!" i is 4 and j is 6, so three
    // characters go; the value "12" then gives "Sum 12!" and i moves to 6.
    result.remove(i, j - i + 1);
    TbrReportTemplate* report = RunState().CurrentReport;
    Variant raw;
    QString value;
    if (report) {
      value = report->GetExpressionText(expression, *this);
      // GetExpressionText returns the formatted text and leaves the unformatted value in the run
      // state, so it is read before another expression can replace it.
      raw = RunState().CurrentValue;
    } else {
      raw = ExpressionParser().Evaluate(expression);
      value = VarToStr(raw);
    }
    // A value counts as text only if it is a string that formatting left unchanged. A number, or a
    // string shown in another form, counts among the others.
    if (kinds) ++(VarIsStr(raw) && value == VarToStr(raw) ? kinds->texts : kinds->others);
    result.insert(i, value);
    // Continues behind the inserted value, so brackets inside a value are kept as they are and not
    // expanded again.
    i += value.size();
  }
}
