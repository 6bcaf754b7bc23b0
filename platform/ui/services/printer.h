// TPrinter: the program's one printer object over Qt's printing (CUPS
// underneath): the installed printers, the job settings of the device
// settings record (paper number, orientation, copies, bin, duplex), a print
// job drawn through a TCanvas, and output to a PDF file instead of a printer.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/ui/services/queue_features.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

class QPrinter;
class TCanvas;
class TStrings;

// A print job that cannot start or a setting that cannot change now.
class EPrinter : public Exception {
public:
  using Exception::Exception;
};

enum TPrinterOrientation { poPortrait, poLandscape };

// Paper bins, by the numbers callers use.
constexpr int DMBIN_UPPER = 1;
constexpr int DMBIN_LOWER = 2;
constexpr int DMBIN_MIDDLE = 3;
constexpr int DMBIN_MANUAL = 4;
constexpr int DMBIN_ENVELOPE = 5;
constexpr int DMBIN_ENVMANUAL = 6;
constexpr int DMBIN_AUTO = 7;
constexpr int DMBIN_TRACTOR = 8;
constexpr int DMBIN_SMALLFMT = 9;
constexpr int DMBIN_LARGEFMT = 10;
constexpr int DMBIN_LARGECAPACITY = 11;
constexpr int DMBIN_CASSETTE = 14;
constexpr int DMBIN_FORMSOURCE = 15;

class TPrinter {
public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // --- Printers ---
  // Names of the installed printers; empty where none is installed.
  TStrings* Printers() const;
  // The selected printer; -1 when there is none. Setting -1 selects the
  // default printer (the first one when no default is set).
  int PrinterIndex() const;
  void SetPrinterIndex(int value);
  // Reads the installed printers again, keeping the selection by name.
  void Refresh();

  // --- Job settings (each raises EPrinter while printing) ---
  TPrinterOrientation Orientation() const;
  void SetOrientation(TPrinterOrientation value);
  // DMPAPER_* number; DMPAPER_USER prints on the custom size.
  int PaperSize() const;
  void SetPaperSize(int code);
  // The paper's portrait width and height in tenths of a millimetre.
  int PaperWidth() const;
  int PaperHeight() const;
  // Selects DMPAPER_USER with this size (tenths of a millimetre).
  void SetCustomPaperSize(int width, int height);
  // DMBIN_* number; DMBIN_AUTO lets the printer choose.
  int Bin() const;
  void SetBin(int value);
  // DMDUP_* number; 0 leaves the queue's own setting.
  int Duplex() const;
  void SetDuplex(int value);
  int Copies() const;
  void SetCopies(int value);
  bool Collate() const;
  void SetCollate(bool value);
  // The document name the print queue shows.
  const QString& Title() const;
  void SetTitle(const QString& value);
  // When set, jobs are written to this PDF file instead of the printer.
  const QString& FileName() const;
  void SetFileName(const QString& value);
  // Paper numbers the selected printer offers (the whole table for a file).
  std::vector<int> PaperSizes() const;
  // The selected queue's bins and duplex modes (none for a file).
  const TQueueFeatures& Features() const;

  // --- The job ---
  void BeginDoc();
  void NewPage();
  // Inside a job: the paper of the pages from the next NewPage on. The job
  // goes on, so a file is not restarted.
  void SetNextPagePaper(int code, int width, int height, TPrinterOrientation orientation);
  // Inside a job: the bin and duplex mode of the pages from the next NewPage
  // on. A queue takes one of each per job, so a change hands the pages before
  // it to the queue as a job of their own when the job ends.
  void SetNextPageFeed(int bin, int duplex);
  void EndDoc();
  // Ends the job at once: a queue is given none of it, a file is removed.
  void Abort();
  bool Printing() const;
  // True from Abort until the next BeginDoc.
  bool Aborted() const;
  // 1 on the first page of a job, 0 outside one.
  int PageNumber() const;

  // Draws on the page while printing; measures text at the printer's
  // resolution outside a job. Origin at the printable area's top-left.
  TCanvas* Canvas() const;
  // Printable area in device pixels.
  int PageWidth() const;
  int PageHeight() const;
  // Device capability values (LOGPIXELSX, PHYSICALWIDTH, ...); 0 for
  // an index it does not know.
  int DeviceCaps(int index) const;

  // For code that prints with Qt directly (rich text documents).
  QPrinter* QtPrinter() const;

private:
  struct Private;
  std::unique_ptr<Private> d_;
};

// Paper numbers a printer offers, by its name; the whole table for "" (a file).
std::vector<int> PrinterPaperSizes(const QString& printerName);

// The program's printer, made on first use.
TPrinter* Printer();
// Replaces the program's printer (tests); returns the previous one.
std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> printer);
// Changes whenever the program's printer is replaced or released, so that a
// holder of its pointer knows to take the new one.
int PrinterGeneration();
