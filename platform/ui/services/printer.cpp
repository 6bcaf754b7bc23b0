// The program's printer over QPrinter: the printer list from QPrinterInfo,
// the job settings kept here and written into the QPrinter after every
// change, and print jobs through a QPainter that the canvas draws with.
//
// Invariants:
//  1. The QPrinter always reflects the settings held in Private (Apply), so
//     geometry answers are right between jobs too.
//  2. Outside a job the canvas is attached to infoImage; inside one to painter.
//  3. A job for a queue is drawn into spool files of ours and handed to the
//     queue only when it ends: an aborted job never reaches the printer,
//     where the queue would take whatever had been drawn. A page of another
//     bin or duplex mode starts a new spool file, handed over as a queue job
//     of its own (a queue takes one of each per job); a page of other paper
//     stays in the same file.
//  4. A job for a file is drawn into a temporary file beside it, which
//     replaces the file only when the job ends whole (platform/rtl/file_save).
#include "platform/ui/services/printer.h"

#include "platform/rtl/file_save.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/services/device_caps.h"
#include "platform/ui/services/paper_sizes.h"
#include "platform/ui/services/printer_canvas.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryFile>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Files have no hardware resolution; this is the common office printer's.
constexpr int kFileResolution = 600;

struct TBinMapping {
  int bin;
  QPrinter::PaperSource source;
};

constexpr TBinMapping kBins[] = {
    {DMBIN_UPPER, QPrinter::Upper},
    {DMBIN_LOWER, QPrinter::Lower},
    {DMBIN_MIDDLE, QPrinter::Middle},
    {DMBIN_MANUAL, QPrinter::Manual},
    {DMBIN_ENVELOPE, QPrinter::Envelope},
    {DMBIN_ENVMANUAL, QPrinter::EnvelopeManual},
    {DMBIN_AUTO, QPrinter::Auto},
    {DMBIN_TRACTOR, QPrinter::Tractor},
    {DMBIN_SMALLFMT, QPrinter::SmallFormat},
    {DMBIN_LARGEFMT, QPrinter::LargeFormat},
    {DMBIN_LARGECAPACITY, QPrinter::LargeCapacity},
    {DMBIN_CASSETTE, QPrinter::Cassette},
    {DMBIN_FORMSOURCE, QPrinter::FormSource},
};

QPrinter::PaperSource SourceOfBin(int bin) {
  for (const TBinMapping& mapping : kBins)
    if (mapping.bin == bin) return mapping.source;
  return QPrinter::Auto;
}

// An image whose only use is to carry a resolution for text measuring.
QImage InfoImage(int dpi) {
  QImage image(1, 1, QImage::Format_RGB32);
  const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  return image;
}

// A file name for a queue's job that keeps the printer's own format: a ".pdf"
// name would turn the job into a plain PDF file at the file resolution.
QString NewSpoolFile() {
  QTemporaryFile file(QDir::temp().filePath(QStringLiteral("velmora-job-XXXXXX.spool")));
  file.setAutoRemove(false);
  return file.open() ? file.fileName() : QString();
}

// A spool file of a queue job and what the queue must know of its pages.
struct TSpoolPart {
  QString file;
  QPageLayout firstLayout;
  bool mixedPaper = false;  // a page of other paper or orientation follows the first
  int bin = DMBIN_AUTO;
  int duplex = 0;
};

bool SamePaper(const QPageLayout& a, const QPageLayout& b) {
  return a.pageSize().isEquivalentTo(b.pageSize()) && a.orientation() == b.orientation();
}

// Hands a finished part of a job to the queue. A part of one paper asks for
// it; a part of several papers goes as finished pages, since the queue's page
// formatting would put every page on the paper of the job.
void SendToQueue(const QString& queue, const TSpoolPart& part, const QString& title, const TQueueFeatures& features,
                 int copies, bool collate) {
  cups_option_t* options = nullptr;
  int count = part.mixedPaper
                  ? cupsAddOption("document-format", "application/vnd.cups-pdf", 0, &options)
                  : cupsAddOption("media", part.firstLayout.pageSize().key().toUtf8().constData(), 0, &options);
  if (copies > 1) {
    count = cupsAddOption("copies", QByteArray::number(copies).constData(), count, &options);
    if (collate) count = cupsAddOption("Collate", "True", count, &options);
  }
  for (const TJobOption& option : FeedOptions(features, part.bin, part.duplex))
    count = cupsAddOption(option.Name.constData(), option.Value.constData(), count, &options);
  const int job = cupsPrintFile(queue.toUtf8().constData(), QFile::encodeName(part.file).constData(),
                                title.toUtf8().constData(), count, options);
  cupsFreeOptions(count, options);
  if (job == 0)
    throw EPrinter(QStringLiteral("Printer \"%1\" refused the job: %2")
                       .arg(queue, QString::fromUtf8(cupsLastErrorString())));
}

void RemoveSpoolFiles(const std::vector<TSpoolPart>& parts) {
  for (const TSpoolPart& part : parts) QFile::remove(part.file);
}

// Qt's PDF engine says nothing of a write that failed (a full disk): a whole
// file ends with a trailer giving where its cross-reference table starts.
bool PdfFileWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || !file.seek(std::max<qint64>(file.size() - 64, 0))) return false;
  const QByteArray tail = file.read(64);
  const qsizetype at = tail.lastIndexOf("startxref");
  if (at < 0 || !tail.trimmed().endsWith("%%EOF")) return false;
  bool number = false;
  const qint64 table = tail.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&number);
  return number && file.seek(table) && file.read(4) == "xref";
}

}  // namespace

struct TPrinter::Private {
  explicit Private(TPrinter* owner)
      : printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
        canvas(std::make_unique<TPrinterCanvas>(owner)) {}

  std::unique_ptr<QPrinter> printer;
  TStringList printers;
  int index = -1;

  TPrinterOrientation orientation = poPortrait;
  int paperCode = DMPAPER_A4;
  int customWidth = 2100;
  int customHeight = 2970;
  int bin = DMBIN_AUTO;
  int duplex = 0;
  int copies = 1;
  bool collate = false;
  QString title;
  QString fileName;

  std::unique_ptr<QPainter> painter;
  std::unique_ptr<TPrinterCanvas> canvas;
  QImage infoImage;
  bool printing = false;
  bool aborted = false;
  // The running queue job's spool files, the one being drawn last; empty
  // for a file and outside a job.
  std::vector<TSpoolPart> spool;
  // The running file job's replacement of the file (invariant 4).
  std::unique_ptr<TFileReplacement> fileJob;
  int pageNumber = 0;
  std::optional<TQueueFeatures> features;  // read on first use

  QString SelectedName() const { return index >= 0 ? printers.Get(index) : QString(); }

  void CheckNotPrinting() const {
    if (printing) throw EPrinter(QStringLiteral("Printing in progress"));
  }
  void CheckPrinting() const {
    if (!printing) throw EPrinter(QStringLiteral("Printer is not currently printing"));
  }

  void LoadPrinters() {
    printers.Clear();
    for (const QString& name : QPrinterInfo::availablePrinterNames()) printers.Add(name);
  }

  int DefaultIndex() const {
    if (printers.Count() == 0) return -1;
    return std::max(printers.IndexOf(QPrinterInfo::defaultPrinterName()), 0);
  }

  // A newly chosen printer brings its own default paper, as its device
  // settings did.
  void Select(int newIndex) {
    index = newIndex;
    features.reset();
    if (index >= 0) {
      const QPageSize paper = QPrinterInfo::printerInfo(SelectedName()).defaultPageSize();
      if (paper.isValid()) TakePaper(paper);
    }
    Apply();
  }

  void TakePaper(const QPageSize& paper) {
    paperCode = PageSizeToPaperSize(paper);
    const QSizeF size = paper.size(QPageSize::Millimeter);
    customWidth = static_cast<int>(std::lround(size.width() * 10));
    customHeight = static_cast<int>(std::lround(size.height() * 10));
  }

  // Invariant 1.
  void Apply() {
    if (!fileName.isEmpty()) {
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(fileName);
    } else if (index >= 0) {
      printer->setOutputFileName(QString());
      printer->setOutputFormat(QPrinter::NativeFormat);
      printer->setPrinterName(SelectedName());
    } else {
      printer->setOutputFileName(QString());
      printer->setOutputFormat(QPrinter::PdfFormat);
    }
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat;
    if (toFile) printer->setResolution(kFileResolution);
    printer->setPageSize(PaperSizeToPageSize(paperCode, customWidth, customHeight));
    printer->setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
    // A file has no unprintable border.
    if (toFile) printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer->setCopyCount(copies);
    printer->setCollateCopies(collate);
    printer->setDocName(title);
    printer->setPaperSource(SourceOfBin(bin));
    AttachInfo();
  }

  // Invariant 2.
  void AttachInfo() {
    infoImage = InfoImage(printer->logicalDpiY());
    canvas->AttachDevice(&infoImage);
    canvas->Font()->SetPixelsPerInch(printer->logicalDpiY());
  }

  const TQueueFeatures& Features() {
    if (!features) features = fileName.isEmpty() ? ReadQueueFeatures(SelectedName()) : TQueueFeatures{};
    return *features;
  }

  // Invariants 3 and 4: a job goes to spool files or to the file's replacement.
  void OpenJobOutput() {
    if (!fileName.isEmpty()) {
      fileJob = std::make_unique<TFileReplacement>(fileName);
      printer->setOutputFileName(fileJob->TemporaryPath());
      return;
    }
    const QString file = NewSpoolFile();
    if (file.isEmpty()) throw EPrinter(QStringLiteral("Cannot create a spool file for the print job"));
    spool.push_back({file, printer->pageLayout(), false, bin, duplex});
    printer->setOutputFileName(file);
  }

  bool FeedChanged() const { return !spool.empty() && (spool.back().bin != bin || spool.back().duplex != duplex); }

  // Begins drawing into the printer: the job's first page, or the first page
  // of its next spool file.
  void BeginPainting() {
    auto newPainter = std::make_unique<QPainter>();
    if (!newPainter->begin(printer.get())) {
      RemoveSpoolFiles(FinishJob());
      fileJob.reset();
      throw EPrinter(fileName.isEmpty() ? QStringLiteral("Printer \"%1\" cannot start the job").arg(SelectedName())
                                        : QStringLiteral("Cannot create file \"%1\"").arg(fileName));
    }
    painter = std::move(newPainter);
    canvas->Attach(painter.get());
  }

  // The pages drawn so far stay in their spool file; the next one starts a new file.
  void StartNextSpoolFile() {
    canvas->Detach();
    painter->end();
    OpenJobOutput();
    BeginPainting();
  }

  // Ends the painter; the spool files, when there are any, are handed back.
  std::vector<TSpoolPart> FinishJob() {
    canvas->Detach();
    if (painter && painter->isActive()) painter->end();
    painter.reset();
    printing = false;
    pageNumber = 0;
    std::vector<TSpoolPart> parts = std::exchange(spool, {});
    if (!parts.empty()) printer->setOutputFileName(QString());
    if (fileJob) printer->setOutputFileName(fileName);
    AttachInfo();
    return parts;
  }
};

TPrinter::TPrinter() : d_(std::make_unique<Private>(this)) {
  d_->LoadPrinters();
  d_->Select(d_->DefaultIndex());
}

TPrinter::~TPrinter() {
  if (d_->printing) RemoveSpoolFiles(d_->FinishJob());
  d_->canvas->Detach();
}

// --- Printers ---

TStrings* TPrinter::Printers() const { return &d_->printers; }

int TPrinter::PrinterIndex() const { return d_->index; }

void TPrinter::SetPrinterIndex(int value) {
  d_->CheckNotPrinting();
  if (value == -1) value = d_->DefaultIndex();
  if (value < -1 || value >= d_->printers.Count())
    throw EPrinter(QStringLiteral("Printer selected is not valid"));
  if (value != d_->index) d_->Select(value);
}

void TPrinter::Refresh() {
  d_->CheckNotPrinting();
  const QString selected = d_->SelectedName();
  d_->LoadPrinters();
  const int kept = selected.isEmpty() ? -1 : d_->printers.IndexOf(selected);
  d_->Select(kept >= 0 ? kept : d_->DefaultIndex());
}

// --- Job settings ---

TPrinterOrientation TPrinter::Orientation() const { return d_->orientation; }

void TPrinter::SetOrientation(TPrinterOrientation value) {
  d_->CheckNotPrinting();
  d_->orientation = value;
  d_->Apply();
}

int TPrinter::PaperSize() const { return d_->paperCode; }

void TPrinter::SetPaperSize(int code) {
  d_->CheckNotPrinting();
  d_->paperCode = FindPaperSize(code) ? code : DMPAPER_USER;
  d_->Apply();
}

int TPrinter::PaperWidth() const {
  const std::optional<TPaperSize> paper = FindPaperSize(d_->paperCode);
  return paper ? paper->Width : d_->customWidth;
}

int TPrinter::PaperHeight() const {
  const std::optional<TPaperSize> paper = FindPaperSize(d_->paperCode);
  return paper ? paper->Height : d_->customHeight;
}

void TPrinter::SetCustomPaperSize(int width, int height) {
  d_->CheckNotPrinting();
  if (width <= 0 || height <= 0)
    throw EInvalidArgument(QStringLiteral("Invalid paper size %1 x %2").arg(width).arg(height));
  d_->paperCode = DMPAPER_USER;
  d_->customWidth = width;
  d_->customHeight = height;
  d_->Apply();
}

int TPrinter::Bin() const { return d_->bin; }

void TPrinter::SetBin(int value) {
  d_->CheckNotPrinting();
  d_->bin = value;
  d_->Apply();
}

int TPrinter::Duplex() const { return d_->duplex; }

void TPrinter::SetDuplex(int value) {
  d_->CheckNotPrinting();
  d_->duplex = value;
}

int TPrinter::Copies() const { return d_->copies; }

void TPrinter::SetCopies(int value) {
  d_->CheckNotPrinting();
  d_->copies = std::max(value, 1);
  d_->Apply();
}

bool TPrinter::Collate() const { return d_->collate; }

void TPrinter::SetCollate(bool value) {
  d_->CheckNotPrinting();
  d_->collate = value;
  d_->Apply();
}

const QString& TPrinter::Title() const { return d_->title; }

void TPrinter::SetTitle(const QString& value) {
  d_->CheckNotPrinting();
  d_->title = value;
  d_->Apply();
}

const QString& TPrinter::FileName() const { return d_->fileName; }

void TPrinter::SetFileName(const QString& value) {
  d_->CheckNotPrinting();
  d_->fileName = value;
  d_->Apply();
}

std::vector<int> TPrinter::PaperSizes() const {
  return PrinterPaperSizes(d_->fileName.isEmpty() ? d_->SelectedName() : QString());
}

const TQueueFeatures& TPrinter::Features() const { return d_->Features(); }

std::vector<int> PrinterPaperSizes(const QString& printerName) {
  std::vector<int> codes;
  if (printerName.isEmpty()) {
    for (const TPaperSize& paper : StandardPaperSizes()) codes.push_back(paper.Code);
    return codes;
  }
  for (const QPageSize& size : QPrinterInfo::printerInfo(printerName).supportedPageSizes()) {
    const int code = PageSizeToPaperSize(size);
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  return codes;
}

// --- The job ---

void TPrinter::BeginDoc() {
  d_->CheckNotPrinting();
  if (d_->fileName.isEmpty() && d_->index < 0)
    throw EPrinter(QStringLiteral("There is no default printer currently selected"));
  d_->Apply();
  d_->OpenJobOutput();
  d_->BeginPainting();
  d_->printing = true;
  d_->aborted = false;
  d_->pageNumber = 1;
}

void TPrinter::NewPage() {
  d_->CheckPrinting();
  if (d_->FeedChanged())
    d_->StartNextSpoolFile();
  else if (!d_->printer->newPage())
    throw EPrinter(QStringLiteral("Printer cannot start a new page"));
  else if (!d_->spool.empty() && !SamePaper(d_->spool.back().firstLayout, d_->printer->pageLayout()))
    d_->spool.back().mixedPaper = true;
  ++d_->pageNumber;
}

void TPrinter::SetNextPagePaper(int code, int width, int height, TPrinterOrientation orientation) {
  d_->CheckPrinting();
  d_->paperCode = FindPaperSize(code) ? code : DMPAPER_USER;
  d_->customWidth = width;
  d_->customHeight = height;
  d_->orientation = orientation;
  // The PDF engine (files and CUPS queues) takes a new layout between pages.
  const QPageLayout layout(PaperSizeToPageSize(d_->paperCode, width, height),
                           orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           d_->printer->pageLayout().margins(), d_->printer->pageLayout().units());
  if (!d_->printer->setPageLayout(layout)) throw EPrinter(QStringLiteral("Printer cannot change the paper between pages"));
}

void TPrinter::SetNextPageFeed(int bin, int duplex) {
  d_->CheckPrinting();
  d_->bin = bin;
  d_->duplex = duplex;
}

void TPrinter::EndDoc() {
  d_->CheckPrinting();
  const std::vector<TSpoolPart> parts = d_->FinishJob();
  if (const std::unique_ptr<TFileReplacement> file = std::move(d_->fileJob)) {
    if (!PdfFileWhole(file->TemporaryPath())) file->FailUnfinished();
    file->Commit();
    return;
  }
  struct RemoveSpool {
    const std::vector<TSpoolPart>& parts;
    ~RemoveSpool() { RemoveSpoolFiles(parts); }
  } removeSpool{parts};
  for (const TSpoolPart& part : parts)
    SendToQueue(d_->SelectedName(), part, d_->title, d_->Features(), d_->copies, d_->collate);
}

void TPrinter::Abort() {
  d_->CheckPrinting();
  // Nothing of the job was sent: its spool files go, and a file it was to
  // replace stays as it was.
  d_->printer->abort();
  const std::vector<TSpoolPart> parts = d_->FinishJob();
  d_->fileJob.reset();
  RemoveSpoolFiles(parts);
  d_->aborted = true;
}

bool TPrinter::Printing() const { return d_->printing; }
bool TPrinter::Aborted() const { return d_->aborted; }
int TPrinter::PageNumber() const { return d_->pageNumber; }

TCanvas* TPrinter::Canvas() const { return d_->canvas.get(); }
int TPrinter::PageWidth() const { return d_->printer->width(); }
int TPrinter::PageHeight() const { return d_->printer->height(); }
int TPrinter::DeviceCaps(int index) const { return GetDeviceCaps(d_->printer.get(), index); }
QPrinter* TPrinter::QtPrinter() const { return d_->printer.get(); }

// --- The program's printer ---

namespace {

void ReleaseGlobalPrinter();

// The printer's Qt objects must go before the application object does, so
// the application's end releases the printer. An application object that
// outlives this holder (a static one, made before the printer) would run
// that release on a holder already gone: the holder then frees the printer
// itself, while the application still lives, and withdraws the release.
struct TPrinterHolder {
  std::unique_ptr<TPrinter> printer;
  int generation = 0;
  bool releaseRegistered = false;
  TPrinterHolder() = default;
  TPrinterHolder(const TPrinterHolder&) = delete;
  TPrinterHolder& operator=(const TPrinterHolder&) = delete;
  ~TPrinterHolder() {
    if (releaseRegistered) qRemovePostRoutine(ReleaseGlobalPrinter);
  }
};

TPrinterHolder& Holder() {
  static TPrinterHolder holder;
  return holder;
}

void ReleaseGlobalPrinter() {
  Holder().printer.reset();
  ++Holder().generation;
  Holder().releaseRegistered = false;
}

void WatchApplicationEnd() {
  if (Holder().releaseRegistered || !QCoreApplication::instance()) return;
  qAddPostRoutine(ReleaseGlobalPrinter);
  Holder().releaseRegistered = true;
}

}  // namespace

TPrinter* Printer() {
  if (!Holder().printer) {
    Holder().printer = std::make_unique<TPrinter>();
    WatchApplicationEnd();
  }
  return Holder().printer.get();
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> printer) {
  WatchApplicationEnd();
  ++Holder().generation;
  return std::exchange(Holder().printer, std::move(printer));
}

int PrinterGeneration() { return Holder().generation; }
