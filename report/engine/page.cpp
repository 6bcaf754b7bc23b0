/*
 * A report page or dialog form that owns its objects, takes its paper from the shared printer and
 * offers its fields as named properties. ChangePaper asks the printer for a paper and copies back
 * what it accepted, together with the geometry in PrnInfo; the margin methods work from both.
 * Paper sizes are kept in tenths, while margins and window positions are in pixels.
 * BuildPropertyList chooses the properties by page type, and ReadProperty and WriteProperty match
 * the names without regard to case.
 */
#include "report/engine/page.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "report/designer/designer_contract.h"
#include "report/engine/globals.h"
#include "report/engine/report_template.h"
#include "report/objects/control_view.h"
#include "report/objects/view.h"
#include "report/objects/view_bounds.h"
#include "report/printing/paper_table.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Exists only so that the class is registered during static initialisation.
const bool page_registered = [] {
  RegisterClassInfo<TbrPage, TbrObject>(QStringLiteral("TbrPage"));
  return true;
}();

constexpr int MaxGeneratedPageNumber = 10000;

}  // namespace

// 50 tenths make 18 pixels: 2100 becomes 756, and 756 turns back into 2100. A pixel is nearly
// three tenths, so 2101 also gives 756 and loses its last tenth on the way back.
int TenthsToPixels(int tenths) { return static_cast<int>(Round(tenths * 18 / 50.0)); }
int PixelsToTenths(int pixels) { return static_cast<int>(Round(pixels * 50 / 18.0)); }

TbrPage::TbrPage(int paperSize, int paperWidth, int paperHeight, int bin, int orientation)
    : Script(std::make_unique<TStringList>()) {
  // Goes through the shared printer, so making a page also changes the paper set there.
  ChangePaper(paperSize, paperWidth, paperHeight, bin, orientation);
}

TbrPage::~TbrPage() {
  // The objects go first, while the page's other fields still exist.
  Clear();
  // Another page may be current by now, so the pointer is cleared only when it names this one.
  if (RunState().CurrentPage == this) RunState().CurrentPage = nullptr;
}

// The page takes ownership. The returned pointer stays good while the list grows or is reordered,
// until the object is deleted.
TbrView* TbrPage::Add(std::unique_ptr<TbrView> object) {
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

TbrView* TbrPage::Insert(int index, std::unique_ptr<TbrView> object) {
  // An index out of range goes to the nearest end: -1 inserts in front, 99 in a page of three
  // appends.
  const auto at = objects_.begin() + std::clamp(index, 0, Count());
  return objects_.insert(at, std::move(object))->get();
}

// There is no clamping here: index must lie between 0 and Count() - 1.
void TbrPage::Delete(int index) { objects_.erase(objects_.begin() + index); }

// The target counts after the removal: moving A in A, B, C from 0 to 2 gives B, C, A. A bad source
// index raises before anything changes.
void TbrPage::Move(int from, int to) {
  std::unique_ptr<TbrView> object = std::move(objects_.at(from));
  objects_.erase(objects_.begin() + from);
  Insert(to, std::move(object));
}

void TbrPage::Clear() { objects_.clear(); }

int TbrPage::FindObjectByID(std::int32_t id) const {
  for (int i = 0; i < Count(); ++i)
    if (objects_[i]->ID == id) return i;
  return -1;
}

TbrView* TbrPage::FindObject(const QString& name) const {
  for (const auto& object : objects_)
    if (object->Name.compare(name, Qt::CaseInsensitive) == 0) return object.get();
  return nullptr;
}

void TbrPage::ChangePaper(int size, int width, int height, int bin, int orientation) {
  TbrPrinter& printer = ReportPrinter();
  try {
    printer.ApplyPaper(size, width, height, bin, orientation, false);
  } catch (const Exception&) {
    // When the printer refuses the paper, the same width and height are tried as a custom size
    // with bin -1. A second failure reaches the caller and leaves the page's fields as they were.
    printer.ApplyPaper(CustomPaperSize, width, height, -1, orientation, false);
  }
  printer.FillGeometry(PrnInfo);
  // Read back from the printer, since after the fallback the size can differ from the arguments.
  PaperSize = printer.PaperSize();
  PaperWidth = printer.PaperWidth();
  PaperHeight = printer.PaperHeight();
  Orientation = static_cast<std::uint8_t>(printer.Orientation());
  // The test is on the requested bin: -1 is stored as DefaultPageBin, any other request as the bin
  // the printer reports.
  Bin = bin == -1 ? DefaultPageBin : printer.Bin();
}

int TbrPage::PageWidthPixels() const { return TenthsToPixels(PaperWidth); }
int TbrPage::PageHeightPixels() const { return TenthsToPixels(PaperHeight); }

int TbrPage::LeftMargin() const {
  if (!UseMargins) return 0;
  // A margin of 0 means "not set" and gives way to the edge of the printable area.
  return MarginLeft != 0 ? MarginLeft : PrnInfo.OffsetX;
}

int TbrPage::TopMargin() const {
  if (!UseMargins) return 0;
  return MarginTop != 0 ? MarginTop : PrnInfo.OffsetY;
}

// A position measured from the left edge, not a width: 36 on a page 756 pixels wide gives 720.
// Without margins it is the page's full width. BottomMargin works the same way downwards.
int TbrPage::RightMargin() const {
  if (!UseMargins) return PageWidthPixels();
  return MarginRight != 0 ? PageWidthPixels() - MarginRight : PrnInfo.OffsetX + PrnInfo.PrintWidth;
}

int TbrPage::BottomMargin() const {
  if (!UseMargins) return PageHeightPixels();
  return MarginBottom != 0 ? PageHeightPixels() - MarginBottom : PrnInfo.OffsetY + PrnInfo.PrintHeight;
}

void TbrPage::CreateUniqueName() {
  TbrReportTemplate* report = RunState().CurrentReport;
  // The first free number is taken, so Page1 and Page3 lead to Page2. Without a current report the
  // name is Page1; if all 10000 are in use, Name stays unchanged.
  for (int n = 1; n <= MaxGeneratedPageNumber; ++n) {
    const QString candidate = QStringLiteral("Page") + QString::number(n);
    if (!report || !report->Pages().FindPage(candidate)) {
      Name = candidate;
      return;
    }
  }
}

void TbrPage::EditScript() {
  const TbrEditorHookMethod& editor = DesignerEditorHooks()[ehMemoEditor];
  if (!editor) return;
  // The editor hook works on a view, which a page is not, so a temporary control carries a copy of
  // the script.
  TbrControl carrier;
  carrier.Script->Assign(Script.get());
  // Handed back whatever the editor does, so that no hook keeps the carrier.
  struct Handed {
    // Declared after the carrier and therefore destroyed before it, so the shared pointer is
    // cleared while the carrier still exists, even if the editor throws.
    explicit Handed(TbrView* object) { EditorHookObject() = object; }
    ~Handed() { EditorHookObject() = nullptr; }
  } handed(&carrier);
  editor();
  // Reached only when the editor returns normally; after an exception the page keeps its old
  // script.
  Script->Assign(carrier.Script.get());
}

// Sets fields and nothing more: a new size or orientation does not call ChangePaper, so PrnInfo
// keeps the geometry of the last call. Unknown names are ignored.
void TbrPage::WriteProperty(const QString& rawName, const Variant& value) {
  const QString name = rawName.toUpper();
  const bool dialog = PageType == ptDialog;
  const auto coordinate = [&value] { return BoundedCoordinate(value.AsInteger()); };
  // Width and height mean the window on a dialog and the paper on a report page, where pixels are
  // converted: writing 756 stores 2100. StretchToPrintable is the reverse of UseMargins.
  if (name == u"LEFT") WindowLeft = coordinate();
  else if (name == u"TOP") WindowTop = coordinate();
  else if (name == u"WIDTH" && dialog) WindowWidth = coordinate();
  else if (name == u"WIDTH") PaperWidth = PixelsToTenths(coordinate());
  else if (name == u"HEIGHT" && dialog) WindowHeight = coordinate();
  else if (name == u"HEIGHT") PaperHeight = PixelsToTenths(coordinate());
  else if (name == u"TYPE") PageType = static_cast<std::uint8_t>(value.AsInteger());
  else if (name == u"BORDERSTYLE") BorderStyle = static_cast<std::uint8_t>(value.AsInteger());
  else if (name == u"CAPTION") Caption = value.AsString();
  else if (name == u"NAME") Name = value.AsString();
  else if (name == u"COLOR") Color = value.AsInteger();
  else if (name == u"POSITION") Position = static_cast<std::uint8_t>(value.AsInteger());
  else if (name == u"SIZE") PaperSize = value.AsInteger();
  else if (name == u"LEFTMARGIN") MarginLeft = coordinate();
  else if (name == u"TOPMARGIN") MarginTop = coordinate();
  else if (name == u"RIGHTMARGIN") MarginRight = coordinate();
  else if (name == u"BOTTOMMARGIN") MarginBottom = coordinate();
  else if (name == u"ORIENTATION") Orientation = static_cast<std::uint8_t>(value.AsInteger());
  else if (name == u"COLUMNS") Columns = BoundedColumns(value.AsInteger());
  else if (name == u"COLUMNGAP") ColumnGap = coordinate();
  else if (name == u"PRINTTOPREVPAGE") PrintToPrevPage = value.AsBoolean();
  else if (name == u"VISIBLE") Visible = value.AsBoolean();
  else if (name == u"STRETCHTOPRINTABLE") UseMargins = !value.AsBoolean();
}

Variant TbrPage::ReadProperty(const QString& rawName) {
  const QString name = rawName.toUpper();
  const bool dialog = PageType == ptDialog;
  // While building or showing, the margins are read as effective positions, otherwise as stored. A
  // right margin of 36 on a 756-pixel page reads 36 in the designer and 720 during a build, so a
  // value read then must not be written back.
  const bool building = RunState().PrintingMode == 1;
  if (name == u"LEFT") return Variant(WindowLeft);
  if (name == u"TOP") return Variant(WindowTop);
  if (name == u"WIDTH") return Variant(dialog ? WindowWidth : PageWidthPixels());
  if (name == u"HEIGHT") return Variant(dialog ? WindowHeight : PageHeightPixels());
  if (name == u"TYPE") return Variant(static_cast<int>(PageType));
  if (name == u"BORDERSTYLE") return Variant(static_cast<int>(BorderStyle));
  if (name == u"CAPTION") return Variant(Caption);
  if (name == u"NAME") return Variant(Name);
  if (name == u"COLOR") return Variant(Color);
  if (name == u"POSITION") return Variant(static_cast<int>(Position));
  if (name == u"SIZE") return Variant(PaperSize);
  if (name == u"LEFTMARGIN") return Variant(building ? LeftMargin() : MarginLeft);
  if (name == u"TOPMARGIN") return Variant(building ? TopMargin() : MarginTop);
  if (name == u"RIGHTMARGIN") return Variant(building ? RightMargin() : MarginRight);
  if (name == u"BOTTOMMARGIN") return Variant(building ? BottomMargin() : MarginBottom);
  if (name == u"ORIENTATION") return Variant(static_cast<int>(Orientation));
  if (name == u"COLUMNS") return Variant(Columns);
  if (name == u"COLUMNGAP") return Variant(ColumnGap);
  if (name == u"PRINTTOPREVPAGE") return Variant(PrintToPrevPage);
  if (name == u"VISIBLE") return Variant(Visible);
  if (name == u"STRETCHTOPRINTABLE") return Variant(!UseMargins);
  // An unknown name gives Null, not an error.
  return Variant::Null();
}

// The set depends on PageType, so after Type changes the list must be built again to fit.
void TbrPage::BuildPropertyList() {
  ClearProperties();
  AddEnumProperty(QStringLiteral("Type"), QStringLiteral("ptReport;ptDialog"));
  AddProperty(QStringLiteral("Visible"), 0);
  if (PageType == ptDialog) {
    // Names and values pair by position: bsDialog is 3 and bsSizeable 2.
    AddEnumProperty(QStringLiteral("BorderStyle"), QStringLiteral("bsDialog;bsSizeable"),
                    VarArrayOf({Variant(3), Variant(2)}));
    AddProperty(QStringLiteral("Caption"), brprop::Text);
    AddProperty(QStringLiteral("Color"), brprop::Colour);
    AddProperty(QStringLiteral("Left"), brprop::Pixels);
    AddProperty(QStringLiteral("Top"), brprop::Pixels);
    AddProperty(QStringLiteral("Width"), brprop::Integer);
    AddProperty(QStringLiteral("Height"), brprop::Integer);
    AddEnumProperty(QStringLiteral("Position"), QStringLiteral("poDesigned;poScreenCenter"),
                    VarArrayOf({Variant(0), Variant(4)}));
    // Opens the page's one Script, the same that OnBeforePrint edits on a report page.
    AddProperty(QStringLiteral("OnActivate"), brprop::HasEditor | brprop::SingleSelection, [this] { EditScript(); });
    return;
  }
  const TbrPrinter& printer = ReportPrinter();
  std::vector<Variant> codes;
  // The codes pair with the printer's paper names by position, so both lists must keep the same
  // order.
  for (int code : printer.PaperSizes()) codes.emplace_back(code);
  AddEnumProperty(QStringLiteral("Size"), printer.PaperNames().join(u';'), VarArrayOf(std::move(codes)));
  for (const char* name : {"Width", "Height", "LeftMargin", "TopMargin", "RightMargin", "BottomMargin"})
    AddProperty(QString::fromLatin1(name), brprop::Pixels);
  AddEnumProperty(QStringLiteral("Orientation"), QStringLiteral("poPortrait;poLandscape"));
  AddProperty(QStringLiteral("PrintToPrevPage"), brprop::Boolean);
  AddProperty(QStringLiteral("StretchToPrintable"), brprop::Boolean);
  AddProperty(QStringLiteral("Columns"), brprop::Integer);
  AddProperty(QStringLiteral("ColumnGap"), brprop::Pixels);
  AddProperty(QStringLiteral("OnBeforePrint"), brprop::HasEditor | brprop::SingleSelection, [this] { EditScript(); });
}
