// The platform printer offers no paper bins, so a real printer lists the
// default bin only. Without installed printers (headless machines) the
// virtual printer is the only entry and its geometry comes from the paper table.
#include "report/printing/report_printer.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/services/device_caps.h"
#include "platform/ui/services/printer.h"
#include "report/engine/globals.h"
#include "report/engine/strings.h"
#include "report/printing/paper_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// The virtual printer leaves 5 mm unprintable on every side.
constexpr int VirtualOffsetTenths = 50;

// A tenth of a millimetre is 1/254 inch, so a 2100 wide sheet gives 758 report pixels, a 2970 high
// one 1071, and the 50 of the virtual margin 18.
int TenthsToReportPixels(int tenths) { return static_cast<int>(Round(tenths * ReportPixelsPerInch / 254)); }

}  // namespace

// Until AttachPrinter runs, both printer indices are 0 and no printer is held, so the object
// already acts as the virtual printer and needs its paper and bin lists.
TbrPrinter::TbrPrinter() { UseTablePapers(); }

void TbrPrinter::AttachPrinter(TPrinter* printer) {
  printer_ = printer;
  printers_.clear();
  printerIndex_ = 0;
  if (printer_) {
    for (int i = 0; i < printer_->Printers()->Count(); ++i) printers_.append(printer_->Printers()->Get(i));
    printerIndex_ = std::max(printer_->PrinterIndex(), 0);
  }
  // Taken before the virtual entry is appended, as the list is never empty afterwards. The virtual
  // printer goes last so that real printers keep the platform's own indices, which SetPrinterIndex
  // hands on unchanged: with two real printers they are 0 and 1, the virtual one 2.
  const bool anyPrinter = !printers_.isEmpty();
  printers_.append(LoadLocalizedString(brstr::VirtualPrinter));
  virtualPrinterIndex_ = printers_.size() - 1;
  if (!anyPrinter) {
    printerIndex_ = virtualPrinterIndex_;
    UpdateDevice();
  } else {
    ReadDevice();
  }
}

// An index outside the list, as before the first attachment, gives an empty name.
QString TbrPrinter::PrinterName() const { return printers_.value(printerIndex_); }

void TbrPrinter::SetPrinterIndex(int index) {
  if (index == printerIndex_ || index < 0 || index >= printers_.size()) return;
  printerIndex_ = index;
  // Going to the virtual printer keeps the wanted paper size and orientation; going to a real one
  // replaces them with what that printer reports.
  if (IsVirtual()) {
    UpdateDevice();
  } else if (printer_) {
    printer_->SetPrinterIndex(index);
    ReadDevice();
  }
}

// Names and codes are filled in step, so one index serves both lists.
void TbrPrinter::UseTablePapers() {
  paperNames_.clear();
  paperSizes_.clear();
  for (const TPaperInfo& paper : PaperTable()) {
    paperNames_.append(paper.Name);
    paperSizes_.push_back(paper.Code);
  }
  binNames_ = QStringList{LoadLocalizedString(brstr::DefaultBin)};
  bins_ = {-1};
}

void TbrPrinter::ReadDevice() {
  if (IsVirtual() || !printer_) return;
  try {
    paperSize_ = printer_->PaperSize();
    paperWidth_ = printer_->PaperWidth();
    paperHeight_ = printer_->PaperHeight();
    orientation_ = printer_->Orientation() == poLandscape ? 1 : 0;
    // Width and height are kept as the sheet lies: 2100 by 2970 read from a landscape printer is
    // held as 2970 by 2100.
    if (orientation_ == 1) std::swap(paperWidth_, paperHeight_);
    paperSizes_ = printer_->PaperSizes();
    paperNames_.clear();
    for (int code : paperSizes_) {
      const TPaperInfo* paper = FindPaperInfo(code);
      paperNames_.append(paper ? paper->Name : QString::number(code));
    }
    binNames_ = QStringList{LoadLocalizedString(brstr::DefaultBin)};
    bins_ = {-1};
  } catch (const Exception&) {
    // Some members may already hold the failed printer's values. Selecting the virtual printer
    // runs UpdateDevice, which rebuilds the lists from the table and does not come back here.
    SetPrinterIndex(virtualPrinterIndex_);
  }
}

void TbrPrinter::UpdateDevice() {
  if (IsVirtual() || !printer_) {
    UseTablePapers();
    // A size from the table overrides the width and height passed in; custom and unknown sizes
    // keep them.
    if (const TPaperInfo* paper = FindPaperInfo(paperSize_); paper && paperSize_ != CustomPaperSize) {
      paperWidth_ = paper->Width;
      paperHeight_ = paper->Height;
      if (orientation_ == 1) std::swap(paperWidth_, paperHeight_);
    }
    return;
  }
  if (paperSize_ == CustomPaperSize) printer_->SetCustomPaperSize(paperWidth_, paperHeight_);
  else printer_->SetPaperSize(paperSize_);
  printer_->SetOrientation(orientation_ == 1 ? poLandscape : poPortrait);
  printer_->SetCopies(1);
  // The printer may settle on other values than those asked for, so the members take what it
  // reports.
  ReadDevice();
}

// Custom paper is compared by dimensions, within a tenth of a millimetre, and ignores the bin;
// other sizes compare the bin and ignore the dimensions.
bool TbrPrinter::SamePaper(int size, int width, int height, int bin, int orientation) const {
  if (size != paperSize_) return false;
  if (size == CustomPaperSize)
    return std::abs(width - paperWidth_) <= 1 && std::abs(height - paperHeight_) <= 1 && orientation == orientation_;
  // The low 16 bits are tested as a signed number, so a bin of 65535 counts as -1 too; either
  // matches whatever bin is current.
  return orientation == orientation_ && (bin == bin_ || static_cast<std::int16_t>(bin & 0xFFFF) == -1);
}

void TbrPrinter::ApplyPaper(int size, int width, int height, int bin, int orientation, bool forced) {
  // During a job the paper is left alone, even when forced; SwitchPaper serves that case.
  if (printer_ && printer_->Printing()) return;
  if (!forced && SamePaper(size, width, height, bin, orientation)) return;
  paperSize_ = size;
  paperWidth_ = width;
  paperHeight_ = height;
  bin_ = bin;
  orientation_ = orientation;
  UpdateDevice();
}

// Unlike ApplyPaper, this neither looks the size up nor reads the printer back, so width and
// height stay exactly as passed. Outside a job only the members change.
void TbrPrinter::SwitchPaper(int size, int width, int height, int bin, int orientation) {
  paperSize_ = size;
  paperWidth_ = width;
  paperHeight_ = height;
  bin_ = bin;
  orientation_ = orientation;
  if (printer_ && printer_->Printing())
    printer_->SetNextPagePaper(size, width, height, orientation == 1 ? poLandscape : poPortrait);
}

void TbrPrinter::FillGeometry(TbrPrnInfo& info) const {
  // The printer-pixel fields are left as they were. Upright 2100 by 2970 paper gives a 758 by 1071
  // sheet, offsets of 18 and a printable area of 722 by 1035.
  if (IsVirtual() || !printer_) {
    info.PhysWidth = TenthsToReportPixels(paperWidth_);
    info.PhysHeight = TenthsToReportPixels(paperHeight_);
    info.OffsetX = info.OffsetY = TenthsToReportPixels(VirtualOffsetTenths);
    info.PrintWidth = info.PhysWidth - 2 * info.OffsetX;
    info.PrintHeight = info.PhysHeight - 2 * info.OffsetY;
    return;
  }
  // Each axis has its own scale, as resolutions may differ. At 600 dots per inch the factor is
  // about 0.1527, so 4960 printer pixels become 757.
  const double kx = ReportPixelsPerInch / printer_->DeviceCaps(LOGPIXELSX);
  const double ky = ReportPixelsPerInch / printer_->DeviceCaps(LOGPIXELSY);
  info.PhysWidthPx = printer_->DeviceCaps(PHYSICALWIDTH);
  info.PhysHeightPx = printer_->DeviceCaps(PHYSICALHEIGHT);
  info.OffsetXPx = printer_->DeviceCaps(PHYSICALOFFSETX);
  info.OffsetYPx = printer_->DeviceCaps(PHYSICALOFFSETY);
  info.PrintWidthPx = printer_->PageWidth();
  info.PrintHeightPx = printer_->PageHeight();
  info.PhysWidth = static_cast<int>(Round(kx * info.PhysWidthPx));
  info.PhysHeight = static_cast<int>(Round(ky * info.PhysHeightPx));
  info.OffsetX = static_cast<int>(Round(kx * info.OffsetXPx));
  info.OffsetY = static_cast<int>(Round(ky * info.OffsetYPx));
  info.PrintWidth = static_cast<int>(Round(kx * info.PrintWidthPx));
  info.PrintHeight = static_cast<int>(Round(ky * info.PrintHeightPx));
}

int TbrPrinter::GetPaperSizeIndex(int code) const {
  const auto found = std::find(paperSizes_.begin(), paperSizes_.end(), code);
  return found != paperSizes_.end() ? static_cast<int>(found - paperSizes_.begin())
                                    : static_cast<int>(paperSizes_.size()) - 1;
}

// An unknown bin falls back to entry 0, the default bin.
int TbrPrinter::GetBinIndex(int code) const {
  const auto found = std::find(bins_.begin(), bins_.end(), code);
  return found != bins_.end() ? static_cast<int>(found - bins_.begin()) : 0;
}

// With offsets 100 and 120 on a 4960 by 7016 sheet the result runs from (-100, -120) to (4860,
// 6896), keeping the full sheet size.
TRect PrinterSheetRect(const TPrinter& printer) {
  const int offsetX = printer.DeviceCaps(PHYSICALOFFSETX);
  const int offsetY = printer.DeviceCaps(PHYSICALOFFSETY);
  return Rect(-offsetX, -offsetY, printer.DeviceCaps(PHYSICALWIDTH) - offsetX,
              printer.DeviceCaps(PHYSICALHEIGHT) - offsetY);
}

// A printer that SetPrinter replaced is never used again: the engine's
// printer follows the program's printer.
TbrPrinter& ReportPrinter() {
  static TbrPrinter printer;
  static int attachedGeneration = -1;
  const int generation = PrinterGeneration();
  if (generation != attachedGeneration) {
    const bool first = attachedGeneration < 0;
    try {
      printer.AttachPrinter(Printer());
    } catch (const Exception&) {
      // Attaching nothing leaves the virtual printer as the only entry, so callers still get a
      // usable object.
      printer.AttachPrinter(nullptr);
    }
    // Read afresh, so that a number that moved on while attaching does not cause another
    // attachment at the next call. It is stored after a failure too, which is therefore not
    // retried until the number changes.
    attachedGeneration = PrinterGeneration();
    // Only the first attachment sets the default paper for new pages; a later change of printer
    // leaves it.
    if (first) RunState().NewPageDefaultPaper = printer.PaperSize();
  }
  return printer;
}
