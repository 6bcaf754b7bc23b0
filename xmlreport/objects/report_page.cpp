// Report pages: paper, orientation turning the margins, columns, the
// background view, arranging bands; and sub-report objects.
#include "xmlreport/objects/report_page.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/services/paper_sizes.h"
#include "xmlreport/common/member_access.h"
#include "xmlreport/common/resources.h"
#include "xmlreport/common/utilities.h"
#include "xmlreport/data/data_set.h"
#include "xmlreport/objects/bands.h"
#include "xmlreport/objects/picture_view.h"
#include "xmlreport/printing/printers.h"

#include <algorithm>

namespace {

constexpr TColor kSubreportGrey = 12632256;

// Paper sizes a file or a script gives, in millimetres, within the largest coordinate.
constexpr double kMaxPaperMillimetres = xrMaxCoordinate / xrPixelsPerMillimetre;

// The constant exists only so that its initialiser runs at program start and registers the
// classes. Where a property ends with a default, that default repeats the value the field or
// constructor leaves, such as 7 for Bin, so the two must be changed together.
const bool report_page_registered = [] {
  RegisterClassInfo<TxrPage, TxrComponent>(QStringLiteral("TxrPage"))
      .Property(QStringLiteral("Font"), &TxrComponent::Font, &TxrComponent::WriteFont)
      .Property(QStringLiteral("Visible"), &TxrComponent::Visible, &TxrComponent::WriteVisible, true);
  using P = TxrReportPage;
  // The setters behind some properties change others, so the order of writing matters. Orientation
  // turns the paper and the margins, PaperWidth and PaperHeight make the size custom, and Columns
  // recomputes ColumnWidth and ColumnPositions; a value that should survive has to be written
  // after the property that would replace it.
  RegisterClassInfo<P, TxrPage>(QStringLiteral("TxrReportPage"))
      .Property(QStringLiteral("Orientation"), TPrinterOrientationType(), &P::Orientation, &P::SetOrientation,
                poPortrait)
      .Property(QStringLiteral("PaperWidth"), &P::PaperWidth,
                [](P* page, double value) {
                  // The limit is applied here, on the road from files and scripts; code that calls
                  // WritePaperWidth directly passes its value on as it is.
                  page->WritePaperWidth(CheckedGeometry(value, kMaxPaperMillimetres, QStringLiteral("PaperWidth")));
                })
      .Property(QStringLiteral("PaperHeight"), &P::PaperHeight,
                [](P* page, double value) {
                  page->WritePaperHeight(CheckedGeometry(value, kMaxPaperMillimetres, QStringLiteral("PaperHeight")));
                })
      .Property(QStringLiteral("PaperSize"), &P::PaperSize, &P::WritePaperSize)
      .Property(QStringLiteral("LeftMargin"), Get(&P::LeftMargin), Set(&P::LeftMargin))
      .Property(QStringLiteral("RightMargin"), Get(&P::RightMargin), Set(&P::RightMargin))
      .Property(QStringLiteral("TopMargin"), Get(&P::TopMargin), Set(&P::TopMargin))
      .Property(QStringLiteral("BottomMargin"), Get(&P::BottomMargin), Set(&P::BottomMargin))
      .Property(QStringLiteral("MirrorMargins"), Get(&P::MirrorMargins), Set(&P::MirrorMargins), false)
      .Property(QStringLiteral("Columns"), &P::Columns, &P::SetColumns, 0)
      .Property(QStringLiteral("ColumnWidth"), Get(&P::ColumnWidth), Set(&P::ColumnWidth))
      .Property(QStringLiteral("ColumnPositions"), &P::ColumnPositions, &P::SetColumnPositions)
      .Property(QStringLiteral("Bin"), Get(&P::Bin), Set(&P::Bin), 7)
      .Property(QStringLiteral("BinOtherPages"), Get(&P::BinOtherPages), Set(&P::BinOtherPages), 7)
      .Property(QStringLiteral("BackPicture"), &P::BackPicture, &P::SetBackPicture)
      .Property(QStringLiteral("Color"), TColorTypeInfo(), &P::Color, &P::SetColor, clNone)
      .Property(QStringLiteral("DataSet"), &P::DataSet, &P::SetDataSet)
      .Property(QStringLiteral("DataSetName"), &P::DataSetName, &P::SetDataSetName)
      .Property(QStringLiteral("Duplex"),
                RegisterEnumType(QStringLiteral("TxrDuplexMode"),
                                 {QStringLiteral("dmNone"), QStringLiteral("dmVertical"), QStringLiteral("dmHorizontal")}),
                Get(&P::Duplex), Set(&P::Duplex), dmNone)
      .Property(QStringLiteral("Frame"), &P::Frame, &P::SetFrame)
      .Property(QStringLiteral("LargeDesignHeight"), Get(&P::LargeDesignHeight), Set(&P::LargeDesignHeight), false)
      .Property(QStringLiteral("OutlineText"), Get(&P::OutlineText), Set(&P::OutlineText))
      .Property(QStringLiteral("PrintIfEmpty"), Get(&P::PrintIfEmpty), Set(&P::PrintIfEmpty), true)
      .Property(QStringLiteral("PrintOnPreviousPage"), Get(&P::PrintOnPreviousPage), Set(&P::PrintOnPreviousPage),
                false)
      .Property(QStringLiteral("TitleBeforeHeader"), Get(&P::TitleBeforeHeader), Set(&P::TitleBeforeHeader), true)
      .Property(QStringLiteral("HGuides"), &P::HGuides, &P::SetHGuides)
      .Property(QStringLiteral("VGuides"), &P::VGuides, &P::SetVGuides)
      .Property(QStringLiteral("OnAfterPrint"), Get(&P::OnAfterPrint), Set(&P::OnAfterPrint))
      .Property(QStringLiteral("OnBeforePrint"), Get(&P::OnBeforePrint), Set(&P::OnBeforePrint))
      .Property(QStringLiteral("OnManualBuild"), Get(&P::OnManualBuild), Set(&P::OnManualBuild));
  using S = TxrSubreport;
  RegisterClassInfo<S, TxrView>(QStringLiteral("TxrSubreport"))
      .Property(QStringLiteral("Page"), &S::Page, &S::SetPage)
      .Property(QStringLiteral("PrintOnParent"), Get(&S::PrintOnParent), Set(&S::PrintOnParent), false);
  return true;
}();

}  // namespace

const TTypeInfo* TPrinterOrientationType() {
  // Built on the first call, so the registration at program start can use it whatever order the
  // source files are initialised in.
  static const TTypeInfo* type =
      RegisterEnumType(QStringLiteral("TPrinterOrientation"), {QStringLiteral("poPortrait"), QStringLiteral("poLandscape")});
  return type;
}

TxrReportPage::TxrReportPage(TComponent* owner)
    : TxrPage(owner),
      background_(std::make_unique<TxrPictureView>(nullptr)),
      columnPositions_(std::make_unique<TStringList>()),
      hGuides_(std::make_unique<TStringList>()),
      vGuides_(std::make_unique<TStringList>()) {
  // The background draws the page's colour, frame and picture. It starts without a colour, and its
  // picture is free to fill the area without keeping its proportions.
  background_->Color = clNone;
  background_->KeepAspectRatio = false;
  // Needs the default portrait orientation already in place. A4 gives 210 by 297 mm, so the page
  // starts 794 by 1123 pixels.
  WritePaperSize(DMPAPER_A4);
}

TxrReportPage::~TxrReportPage() {
  // The objects go first: a sub-report among them still refers to this page.
  Clear();
  // Read only after Clear: a sub-report destroyed there has already reset this pointer through its
  // own SetPage. For one that lives elsewhere, SetPage(nullptr) drops both its pointer to this
  // page and the page's pointer back.
  if (owningSubreport_) owningSubreport_->SetPage(nullptr);
}

void TxrReportPage::Notification(TComponent* component, TOperation operation) {
  TxrPage::Notification(component, operation);
  // Passes on each removed component, so that the binding does not go on holding a data set that
  // is being destroyed.
  if (operation == opRemove) binding_.Forget(component);
}

// Width and Height are derived from the paper and must be refreshed whenever it changes. The calls
// name the base class, so an override of these writers in a derived page is not run.
void TxrReportPage::UpdatePageSize() {
  TxrComponent::WriteWidth(RoundBounded(paperWidth_ * xrPixelsPerMillimetre));
  TxrComponent::WriteHeight(RoundBounded(paperHeight_ * xrPixelsPerMillimetre));
}

void TxrReportPage::SetPaperDimensions(double width, double height) {
  paperWidth_ = width;
  paperHeight_ = height;
  UpdatePageSize();
}

void TxrReportPage::WritePaperWidth(double value) {
  // A single changed side no longer matches a paper of the table, so the size becomes custom while
  // the height stays as it was.
  paperSize_ = xrCustomPaper;
  SetPaperDimensions(value, paperHeight_);
}

void TxrReportPage::WritePaperHeight(double value) {
  paperSize_ = xrCustomPaper;
  SetPaperDimensions(paperWidth_, value);
}

void TxrReportPage::WritePaperSize(int value) {
  paperSize_ = value;
  double width = paperWidth_, height = paperHeight_;
  // Only sizes below the custom one are looked up; from 256 up the page keeps the width and height
  // it has. The looked-up size is taken as portrait and swapped for landscape, so A4 becomes 297
  // by 210.
  if (value < xrCustomPaper) {
    GetPaperDimensions(value, width, height);
    if (orientation_ == poLandscape) std::swap(width, height);
  }
  SetPaperDimensions(width, height);
}

void TxrReportPage::SetOrientation(TPrinterOrientation value) {
  // Setting the same orientation again must do nothing, or the margins and the paper would be
  // turned once more.
  if (value == orientation_) return;
  orientation_ = value;
  // The old margins are copied first because each assignment below overwrites one that a later
  // line needs. Left 1, top 2, right 3, bottom 4 become left 2, top 3, right 4, bottom 1 in
  // landscape, and the other branch is the exact inverse, so turning there and back restores them.
  const double left = LeftMargin, top = TopMargin, right = RightMargin, bottom = BottomMargin;
  if (value == poLandscape) {
    LeftMargin = top;
    RightMargin = bottom;
    TopMargin = right;
    BottomMargin = left;
  } else {
    LeftMargin = bottom;
    RightMargin = top;
    TopMargin = left;
    BottomMargin = right;
  }
  // Both arguments are passed by value, so the swap needs no temporary. The paper size number
  // stays, as the sheet is the same one turned.
  SetPaperDimensions(paperHeight_, paperWidth_);
}

void TxrReportPage::SetColumns(int value) {
  // Each column is at least a millimetre wide: the page bounds the list.
  const double printable = paperWidth_ - LeftMargin - RightMargin;
  // Checked before anything is changed, so a refused value leaves the old columns. One column is
  // accepted even on a page with less than a millimetre to print on; A4 with margins of 10 allows
  // up to 190.
  if (value > std::max(1.0, printable))
    throw EPropertyError(QStringLiteral("Invalid value '%1' of property Columns").arg(value));
  columns_ = value;
  columnPositions_->Clear();
  // Without columns the list of positions stays empty and ColumnWidth keeps its last value.
  if (value <= 0) return;
  ColumnWidth = (paperWidth_ - LeftMargin - RightMargin) / value;
  // Positions are the left edges in millimetres, counted from the left margin: two columns on A4
  // with margins of 10 are 95 wide and start at 0 and 95.
  for (int i = 0; i < value; ++i) columnPositions_->Add(FloatToXML(i * ColumnWidth));
}

// The three list setters fill the page's own lists instead of replacing them, so pointers handed
// out by the getters stay valid.
void TxrReportPage::SetColumnPositions(TStringList* value) { columnPositions_->Assign(value); }
void TxrReportPage::SetHGuides(TStringList* value) { hGuides_->Assign(value); }
void TxrReportPage::SetVGuides(TStringList* value) { vGuides_->Assign(value); }

TColor TxrReportPage::Color() const { return background_->Color; }
void TxrReportPage::SetColor(TColor value) { background_->Color = value; }
TxrFrame* TxrReportPage::Frame() const { return background_->Frame(); }
void TxrReportPage::SetFrame(TxrFrame* value) { background_->SetFrame(value); }
TxrPicture* TxrReportPage::BackPicture() const { return background_->Picture(); }
void TxrReportPage::SetBackPicture(TxrPicture* value) { background_->SetPicture(value); }

void TxrReportPage::ApplyPrinterDefaults() {
  LeftMargin = TopMargin = RightMargin = BottomMargin = 10;
  if (TxrCustomPrinter* printer = GetPrinters().Printer()) {
    // The fields are set directly: SetOrientation would also turn the margins and swap the paper,
    // and WritePaperWidth would mark the size as custom. Without a printer only the margins
    // change.
    paperSize_ = printer->DefPaper;
    orientation_ = printer->DefOrientation ? poLandscape : poPortrait;
    paperWidth_ = printer->DefPaperWidth;
    paperHeight_ = printer->DefPaperHeight;
  }
  UpdatePageSize();
}

void TxrReportPage::ArrangeChildren() {
  // The page is narrowed to its printable width for the time of arranging, so that children are
  // aligned between the margins. Height still means the whole sheet, which is why vertical bands
  // below use PrintableHeight instead.
  TxrComponent::WriteWidth(PrintableWidth());
  TxrPage::ArrangeChildren();
  for (TxrComponent* child : Objects()) {
    auto* band = dynamic_cast<TxrBand*>(child);
    if (!band) continue;
    if (band->Vertical)
      band->WriteHeight(PrintableHeight() - band->Top());
    else
      band->WriteWidth(Width() - band->Left());
    // Comes after the band has its new size, because its own children are arranged within that
    // size.
    band->ArrangeChildren();
  }
  // Puts back the full paper width; the band widths above had to be computed before this.
  UpdatePageSize();
}

void TxrReportPage::DrawPageBackground(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  // Bounds are set anew at each drawing because the margins are plain fields that change without
  // telling the background. One pixel less each way keeps the right and bottom frame lines inside
  // the printable area.
  background_->SetBounds(0, 0, PrintableWidth() - 1, PrintableHeight() - 1);
  background_->Draw(canvas, scaleX, scaleY, offsetX + LeftMargin * xrPixelsPerMillimetre * scaleX,
                    offsetY + TopMargin * xrPixelsPerMillimetre * scaleY);
}

// Accepts derived classes too and returns the first match in the order of Objects, or null.
// Children without class information are passed over.
TxrComponent* TxrReportPage::FirstBandOfClass(const TClassInfo* cls) const {
  for (TxrComponent* child : Objects())
    if (DynamicClassInfo(child) && DynamicClassInfo(child)->InheritsFrom(cls)) return child;
  return nullptr;
}

QString TxrReportPage::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obRepPage")); }

// --- Sub-reports ---

TxrSubreport::TxrSubreport(TComponent* owner) : TxrView(owner) {
  Frame()->Typ = ftLeft | ftRight | ftTop | ftBottom;
  TFont font;
  font.SetName(QStringLiteral("Tahoma"));
  font.SetSize(8);
  font.SetColor(0);
  WriteFont(&font);
  Color = kSubreportGrey;
}

// Only unties the page, which must not keep a pointer to a destroyed object; the page itself is
// not deleted.
TxrSubreport::~TxrSubreport() { SetPage(nullptr); }

void TxrSubreport::SetPage(TxrReportPage* value) {
  if (page_) {
    page_->RemoveFreeNotification(this);
    // The page may meanwhile have been given to another sub-report, and that one's claim must
    // stay.
    if (page_->OwningSubreport() == this) page_->SetOwningSubreport(nullptr);
  }
  page_ = value;
  if (!page_) return;
  page_->FreeNotification(this);
  page_->SetOwningSubreport(this);
}

void TxrSubreport::Notification(TComponent* component, TOperation operation) {
  TxrView::Notification(component, operation);
  // Reached for a sub-report that shows the page without being its owning one; the owning one is
  // already untied by the page's destructor. The dying page is not called here, only forgotten.
  if (operation == opRemove && component == page_) page_ = nullptr;
}

void TxrSubreport::Draw(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) {
  TxrView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  canvas->Font()->Assign(Font());
  // A clear brush lets the name stand on the grey without a box of its own. The solid style is set
  // again afterwards for whatever is drawn next on the same canvas.
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(FX + 2, FY + 2, Name());
  canvas->Brush()->SetStyle(bsSolid);
}

QString TxrSubreport::DescriptionText() const { return GetReportResources().Get(QStringLiteral("obSubRep")); }
