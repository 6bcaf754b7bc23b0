// Printers of the XML report engine over the platform's printer object (Qt
// and CUPS underneath); raw documents go to the spooler program as a child
// process, so that a missing spooler is a failed result, not a crash.
#include "xmlreport/printing/printers.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/graphics/geometry.h"
#include "platform/ui/services/device_caps.h"
#include "platform/ui/services/page_setup_dialog.h"
#include "platform/ui/services/paper_sizes.h"
#include "platform/ui/services/printer.h"
#include "platform/ui/services/printer_canvas.h"
#include "platform/ui/services/queue_features.h"
#include "xmlreport/common/resources.h"

#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtPrintSupport/QPrinterInfo>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr int kVirtualDPI = 600;
constexpr double kVirtualMargin = 5;
constexpr int kRawStartMilliseconds = 5000;
constexpr int kRawFinishMilliseconds = 30000;
// Papers and bins taken from a device, besides the first entry of each list.
constexpr std::size_t kMaxListed = 256;

// Converts device pixels to millimetres: 4961 pixels at 600 dpi give 4961 * 25.4 / 600, about
// 210.02. A device that reports no resolution yields 0 instead of a division by zero.
double ToMillimetres(int pixels, int dpi) { return dpi > 0 ? pixels * kMillimetresPerInch / dpi : 0; }

// nearbyint follows the current rounding mode, by default ties to even, so 2100.5 becomes 2100 and
// 2101.5 becomes 2102.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// The pointer lives inside the function, so it is ready whenever it is first asked for, whatever
// the order in which other statics are initialised. It stays null until GetPrinters or SetPrinters
// fills it.
std::unique_ptr<TxrPrinters>& PrintersInstance() {
  static std::unique_ptr<TxrPrinters> instance;
  return instance;
}

}  // namespace

void GetPaperDimensions(int code, double& width, double& height) {
  if (const std::optional<TPaperSize> paper = FindPaperSize(code)) {
    // The table keeps tenths of a millimetre, so a width of 2100 becomes 210.
    width = paper->Width / 10.0;
    height = paper->Height / 10.0;
  }
}

TxrCustomPrinter::TxrCustomPrinter(const QString& name, const QString& port) : Name(name), Port(port) {
  // Entry 0 of both lists is the general choice; Init appends the device's own entries behind it.
  Bins.push_back({GetReportResources().Get(QStringLiteral("prDefault")), xrAutoBin});
  Papers.push_back({GetReportResources().Get(QStringLiteral("prCustom")), xrCustomPaper});
}

TxrCustomPrinter::~TxrCustomPrinter() = default;

// --- Installed printers ---

TxrPrinter::TxrPrinter(const QString& name, const QString& port)
    : TxrCustomPrinter(name, port), device_(std::make_unique<TPrinter>()) {}

TxrPrinter::~TxrPrinter() {
  // A raw document that was begun but never ended leaves its child process here. It is killed and
  // waited for before the QProcess object goes away.
  if (rawJob_) {
    rawJob_->kill();
    rawJob_->waitForFinished();
  }
}

QString& TxrPrinter::RawSpoolProgram() {
  // The caller gets a reference to this static, so an assignment changes the program for raw
  // documents begun later, on whichever printer.
  static QString program = QStringLiteral("lp");
  return program;
}

TPrinterCanvas* TxrPrinter::Canvas() const { return static_cast<TPrinterCanvas*>(device_->Canvas()); }

void TxrPrinter::Init() {
  if (Initialized) return;
  const int index = device_->Printers()->IndexOf(Name);
  if (index < 0) return;  // stays uninitialised; a later Init tries again
  device_->SetPrinterIndex(index);
  // The resolution has to be read after the printer is selected and before the paper size, because
  // the conversions below divide by it.
  DPI = {device_->DeviceCaps(LOGPIXELSX), device_->DeviceCaps(LOGPIXELSY)};
  DefPaper = device_->PaperSize();
  DefPaperWidth = ToMillimetres(device_->DeviceCaps(PHYSICALWIDTH), DPI.X);
  DefPaperHeight = ToMillimetres(device_->DeviceCaps(PHYSICALHEIGHT), DPI.Y);
  DefOrientation = device_->Orientation() == poLandscape;
  // The size test counts the fixed first entry, so at most 256 device papers are added and the
  // list ends at 257. The custom code is skipped because entry 0 already has it.
  for (int code : device_->PaperSizes())
    if (code != xrCustomPaper && Papers.size() <= kMaxListed) Papers.push_back({PaperSizeToPageSize(code).name(), code});
  for (const TPrinterBin& bin : device_->Features().Bins)
    if (Bins.size() <= kMaxListed) Bins.push_back({bin.Name, bin.Code});
  Initialized = true;
}

void TxrPrinter::ReadGeometry() {
  DPI = {device_->DeviceCaps(LOGPIXELSX), device_->DeviceCaps(LOGPIXELSY)};
  PaperWidth = ToMillimetres(device_->DeviceCaps(PHYSICALWIDTH), DPI.X);
  PaperHeight = ToMillimetres(device_->DeviceCaps(PHYSICALHEIGHT), DPI.Y);
  LeftMargin = ToMillimetres(device_->DeviceCaps(PHYSICALOFFSETX), DPI.X);
  TopMargin = ToMillimetres(device_->DeviceCaps(PHYSICALOFFSETY), DPI.Y);
  // The device gives no right or bottom margin, so they are what remains of the sheet: 210 mm of
  // paper, 200 mm printable and 5 mm on the left leave 5 mm on the right.
  RightMargin = PaperWidth - ToMillimetres(device_->DeviceCaps(HORZRES), DPI.X) - LeftMargin;
  BottomMargin = PaperHeight - ToMillimetres(device_->DeviceCaps(VERTRES), DPI.Y) - TopMargin;
}

void TxrPrinter::SetPageGeometry(int paper, bool landscape, double width, double height) {
  if (paper == xrCustomPaper) {
    // The nested call puts the device on A4 and reads its margins, which are kept for the custom
    // sheet. Only width and height are then replaced, exactly as passed and not swapped for
    // landscape, and the code below overwrites the A4 paper code.
    SetPageGeometry(DMPAPER_A4, landscape, width, height);  // for the margins
    PaperWidth = width;
    PaperHeight = height;
  } else {
    device_->SetPaperSize(paper);
    device_->SetOrientation(landscape ? poLandscape : poPortrait);
    ReadGeometry();
  }
  Paper = paper;
  Orientation = landscape;
}

// Inside a job the settings are those of the pages from the next one on.
void TxrPrinter::SetPrintSettings(int paper, double width, double height, bool landscape, int bin, int copies,
                                  int duplex) {
  const int feedBin = bin == -1 ? xrAutoBin : bin;
  const TPrinterOrientation orientation = landscape ? poLandscape : poPortrait;
  if (device_->Printing()) {
    // Sizes go to the device in tenths of a millimetre, so 210 mm is passed as 2100. The number of
    // copies belongs to the whole job and is therefore set only in the other branch.
    device_->SetNextPagePaper(paper, RoundHalfEven(width * 10), RoundHalfEven(height * 10), orientation);
    device_->SetNextPageFeed(feedBin, duplex);
  } else {
    if (paper == xrCustomPaper)
      device_->SetCustomPaperSize(RoundHalfEven(width * 10), RoundHalfEven(height * 10));
    else
      device_->SetPaperSize(paper);
    device_->SetOrientation(orientation);
    device_->SetBin(feedBin);
    device_->SetDuplex(duplex);
    device_->SetCopies(copies);
  }
  // Keeps the bin as the caller gave it, so -1 stays -1 here although the device received
  // xrAutoBin.
  Bin = bin;
  ReadGeometry();
  Paper = paper;
  Orientation = landscape;
}

bool TxrPrinter::BeginDoc() {
  // Title and file name must reach the device before the job starts.
  device_->SetTitle(Title);
  device_->SetFileName(FileName);
  try {
    device_->BeginDoc();
  } catch (const EPrinter&) {
    return false;
  }
  Printing = true;
  // Makes the first BeginPage use the page that the job opens itself; three BeginPage calls thus
  // cause two NewPage calls.
  pageOpen_ = false;
  return true;
}

bool TxrPrinter::BeginPage() {
  if (!Printing) return false;
  if (pageOpen_) device_->NewPage();  // the job opens its first page itself
  pageOpen_ = true;
  return true;
}

// Nothing is ejected here. The page break waits for the next BeginPage, so the last page is not
// followed by a blank one.
bool TxrPrinter::EndPage() { return Printing; }

// The job is over also when its file could not be written.
void TxrPrinter::EndDoc() {
  Printing = false;
  if (device_->Printing()) device_->EndDoc();
}

void TxrPrinter::Abort() {
  if (device_->Printing()) device_->Abort();
  Printing = false;
}

bool TxrPrinter::BeginRawDoc() {
  rawJob_ = std::make_unique<QProcess>();
  // The arguments go to the program as a list without a shell, so spaces in a printer name or
  // title need no quoting.
  rawJob_->start(RawSpoolProgram(), {QStringLiteral("-d"), Name, QStringLiteral("-o"), QStringLiteral("raw"),
                                     QStringLiteral("-t"), Title});
  if (rawJob_->waitForStarted(kRawStartMilliseconds)) return true;
  // Without a job object, WriteRawData and EndRawDoc report failure as well.
  rawJob_.reset();
  return false;
}

bool TxrPrinter::WriteRawData(const QByteArray& data) {
  // True means that QProcess took over all the bytes, not that the spooler has read them; its
  // verdict comes from EndRawDoc.
  return rawJob_ && rawJob_->write(data) == data.size();
}

bool TxrPrinter::EndRawDoc() {
  if (!rawJob_) return false;
  // Closing the channel gives the spooler its end of input. Without that it would go on waiting
  // for data until the time limit below.
  rawJob_->closeWriteChannel();
  const bool done = rawJob_->waitForFinished(kRawFinishMilliseconds) && rawJob_->exitStatus() == QProcess::NormalExit &&
                    rawJob_->exitCode() == 0;
  // After a timeout the child still runs, and destroying the QProcess kills it. The result is
  // worked out beforehand because it reads the job.
  rawJob_.reset();
  return done;
}

void TxrPrinter::ShowPropertiesDialog() {
  TRect margins = Rect(0, 0, 0, 0);
  if (ExecutePageSetupDialog(*device_, margins)) ReadGeometry();
}

// --- The virtual printer ---

TxrVirtualPrinter::TxrVirtualPrinter(const QString& name, const QString& port)
    : TxrCustomPrinter(name, port),
      image_(std::make_unique<QImage>(1, 1, QImage::Format_RGB32)),
      canvas_(std::make_unique<TPrinterCanvas>(nullptr)) {
  // QImage stores its resolution per metre: 600 / 0.0254 is 23622.05, rounded to 23622. The image
  // is a single pixel, there only to give the canvas a device with this resolution.
  const int dotsPerMeter = static_cast<int>(std::lround(kVirtualDPI / 0.0254));
  image_->setDotsPerMeterX(dotsPerMeter);
  image_->setDotsPerMeterY(dotsPerMeter);
  canvas_->AttachDevice(image_.get());
}

// The canvas points at the image without owning it, so it lets go before either is destroyed.
TxrVirtualPrinter::~TxrVirtualPrinter() { canvas_->Detach(); }

void TxrVirtualPrinter::Init() {
  if (Initialized) return;
  DPI = {kVirtualDPI, kVirtualDPI};
  DefPaper = DMPAPER_A4;
  DefOrientation = false;
  DefPaperWidth = 210;
  DefPaperHeight = 297;
  for (const TPaperSize& paper : StandardPaperSizes()) Papers.push_back({QString(), paper.Code});
  Bin = xrAutoBin;
  Initialized = true;
}

void TxrVirtualPrinter::SetPageGeometry(int paper, bool landscape, double width, double height) {
  // A paper from the table overrides the passed size and is turned for landscape, A4 becoming 297
  // by 210. Any other code is recorded as custom paper, with the passed width and height
  // unchanged.
  if (FindPaperSize(paper) && paper != xrCustomPaper) {
    GetPaperDimensions(paper, width, height);
    if (landscape) std::swap(width, height);
    Paper = paper;
  } else {
    Paper = xrCustomPaper;
  }
  PaperWidth = width;
  PaperHeight = height;
  LeftMargin = TopMargin = RightMargin = BottomMargin = kVirtualMargin;
  Orientation = landscape;
}

void TxrVirtualPrinter::SetPrintSettings(int paper, double width, double height, bool landscape, int bin, int,
                                         int) {
  SetPageGeometry(paper, landscape, width, height);
  Bin = bin;
}

// --- The list ---

TxrPrinters::TxrPrinters() { Fill(QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()); }

TxrPrinters::TxrPrinters(const QStringList& names, const QString& defaultName) { Fill(names, defaultName); }

TxrPrinters::~TxrPrinters() = default;

void TxrPrinters::Fill(const QStringList& names, const QString& defaultName) {
  for (const QString& name : names) {
    items_.push_back(std::make_unique<TxrPrinter>(name, QString()));
    names_.append(name);
  }
  if (!items_.empty()) {
    hasPhysicalPrinters_ = true;
    // When the default name is empty or not in the list this selects none, and Printer() returns
    // null although printers exist.
    SetPrinterIndex(IndexOf(defaultName));
    return;
  }
  // The virtual printer is not entered in names_, so IndexOf cannot find it, while Count() is 1
  // and index 0 selects it.
  items_.push_back(std::make_unique<TxrVirtualPrinter>(GetReportResources().Get(QStringLiteral("prVirtual")), QString()));
  hasPhysicalPrinters_ = false;
  SetPrinterIndex(0);
}

int TxrPrinters::IndexOf(const QString& name) const {
  if (name.isEmpty()) return -1;
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TxrPrinters::SetPrinterIndex(int index) {
  printerIndex_ = index;
  // Selecting a printer again is cheap once it is initialised, and gives another try to one whose
  // Init did not find its device.
  if (TxrCustomPrinter* printer = Printer()) printer->Init();
}

TxrCustomPrinter* TxrPrinters::Printer() const {
  return printerIndex_ >= 0 && printerIndex_ < Count() ? Items(printerIndex_) : nullptr;
}

TxrPrinters& GetPrinters() {
  std::unique_ptr<TxrPrinters>& instance = PrintersInstance();
  if (!instance) instance = std::make_unique<TxrPrinters>();
  return *instance;
}

// The old list is destroyed here, so references and printer pointers obtained from it earlier must
// no longer be used.
void SetPrinters(std::unique_ptr<TxrPrinters> printers) { PrintersInstance() = std::move(printers); }
