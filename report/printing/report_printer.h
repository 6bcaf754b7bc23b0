// TbrPrinter: the engine's view of the printers. It lists the installed
// printers plus the virtual printer (reports are designed, built and
// previewed without any printer), holds the paper the engine wants, hands it
// to the platform printer, and computes the page geometry in report pixels.
#pragma once

#include "platform/ui/graphics/geometry.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

class TPrinter;

// Report pixels per inch: the design surface's unit.
constexpr double ReportPixelsPerInch = 93 / 1.015;

// Page geometry: printer pixels (…Px) and the same in report pixels.
struct TbrPrnInfo {
  int PhysWidthPx = 0, PhysHeightPx = 0;
  int PhysWidth = 0, PhysHeight = 0;
  int OffsetXPx = 0, OffsetYPx = 0;
  int OffsetX = 0, OffsetY = 0;
  int PrintWidthPx = 0, PrintHeightPx = 0;
  int PrintWidth = 0, PrintHeight = 0;
};

class TbrPrinter {
public:
  TbrPrinter();
  TbrPrinter(const TbrPrinter&) = delete;
  TbrPrinter& operator=(const TbrPrinter&) = delete;

  // Lists the platform's printers and the virtual printer after them.
  void AttachPrinter(TPrinter* printer);
  TPrinter* Printer() const { return printer_; }

  const QStringList& Printers() const { return printers_; }
  const QStringList& PaperNames() const { return paperNames_; }
  const QStringList& BinNames() const { return binNames_; }
  const std::vector<int>& PaperSizes() const { return paperSizes_; }
  // Entry 0 is -1, the default bin.
  const std::vector<int>& Bins() const { return bins_; }

  int PrinterIndex() const { return printerIndex_; }
  void SetPrinterIndex(int index);
  int VirtualPrinterIndex() const { return virtualPrinterIndex_; }
  bool IsVirtual() const { return printerIndex_ == virtualPrinterIndex_; }
  QString PrinterName() const;

  int Orientation() const { return orientation_; }  // 0 portrait, 1 landscape
  int PaperSize() const { return paperSize_; }
  // -1 matches no page, so that the next paper applied always takes effect.
  void ForgetPaper() { paperSize_ = -1; }
  int PaperWidth() const { return paperWidth_; }  // tenths of a millimetre
  int PaperHeight() const { return paperHeight_; }
  int Bin() const { return bin_; }

  // Reads paper, papers, bins and orientation from the selected printer; a
  // printer that cannot be read leaves the virtual printer selected.
  void ReadDevice();
  // Writes the wanted paper into the printer, then reads it back.
  void UpdateDevice();
  bool SamePaper(int size, int width, int height, int bin, int orientation) const;
  void ApplyPaper(int size, int width, int height, int bin, int orientation, bool forced);
  // Inside a print job: the paper of the pages that follow, the job going on.
  void SwitchPaper(int size, int width, int height, int bin, int orientation);
  void FillGeometry(TbrPrnInfo& info) const;
  // The last index (custom size on the virtual printer) when absent.
  int GetPaperSizeIndex(int code) const;
  int GetBinIndex(int code) const;

private:
  void UseTablePapers();

  TPrinter* printer_ = nullptr;
  QStringList printers_;
  QStringList paperNames_;
  QStringList binNames_;
  std::vector<int> paperSizes_;
  std::vector<int> bins_{-1};
  int printerIndex_ = 0;
  int virtualPrinterIndex_ = 0;
  int orientation_ = 0;
  int paperSize_ = 9;
  int paperWidth_ = 2100;
  int paperHeight_ = 2970;
  int bin_ = -1;
};

// The engine's printer, attached to the program's printer on first use and
// again whenever that printer is replaced.
TbrPrinter& ReportPrinter();

// The whole sheet in the printer's pixels, its origin at the printable
// area's top-left: prepared pages are drawn over it.
TRect PrinterSheetRect(const TPrinter& printer);
