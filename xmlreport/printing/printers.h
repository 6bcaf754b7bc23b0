// The XML report engine's printers: one object per installed printer over
// the platform's printer, or one device-less virtual printer at 600 dots per
// inch when none is installed. A printer reports the paper size, unprintable
// margins and resolution of a chosen paper and orientation (page layout,
// text measuring and printing use them), lists the device's paper bins,
// prints pages on its canvas, each page on its own paper, bin and duplex
// mode, and sends raw bytes to the spooler ("lp -o raw").
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

class QImage;
class QProcess;
class TPrinter;
class TPrinterCanvas;

constexpr int xrCustomPaper = 256;
constexpr int xrAutoBin = 7;

// A named entry of a printer's paper or bin list.
struct TxrPrinterEntry {
  QString Name;
  int Code = 0;
};

struct TxrDPI {
  int X = 0;
  int Y = 0;
};

// Width and height of a paper code in millimetres; unchanged for a code
// that is not in the paper table.
void GetPaperDimensions(int code, double& width, double& height);

class TxrCustomPrinter {
public:
  TxrCustomPrinter(const QString& name, const QString& port);
  virtual ~TxrCustomPrinter();
  TxrCustomPrinter(const TxrCustomPrinter&) = delete;
  TxrCustomPrinter& operator=(const TxrCustomPrinter&) = delete;

  int Bin = xrAutoBin;
  std::vector<TxrPrinterEntry> Bins;
  bool DefOrientation = false;  // true for landscape
  int DefPaper = 0;
  double DefPaperHeight = 0, DefPaperWidth = 0;
  TxrDPI DPI;
  QString FileName;
  bool Initialized = false;
  QString Name;
  int Paper = 0;
  std::vector<TxrPrinterEntry> Papers;
  double PaperHeight = 0, PaperWidth = 0;
  double LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
  bool Orientation = false;  // true for landscape
  QString Port;
  bool Printing = false;
  QString Title;

  virtual TPrinterCanvas* Canvas() const = 0;
  // Reads the device's defaults and lists once; later calls do nothing.
  virtual void Init() = 0;
  virtual void Abort() = 0;
  virtual bool BeginDoc() = 0;
  virtual bool BeginPage() = 0;
  virtual bool BeginRawDoc() = 0;
  virtual void EndDoc() = 0;
  virtual bool EndPage() = 0;
  virtual bool EndRawDoc() = 0;
  virtual bool WriteRawData(const QByteArray& data) = 0;
  // Paper and orientation for layout: fills PaperWidth, PaperHeight and the margins.
  virtual void SetPageGeometry(int paper, bool landscape, double width, double height) = 0;
  // Paper, orientation, bin (-1 for the automatic one), copies and duplex
  // mode (1 simplex, 2 long edge, 3 short edge) for printing; inside a
  // document, for the pages from the next one on.
  virtual void SetPrintSettings(int paper, double width, double height, bool landscape, int bin, int copies,
                                int duplex) = 0;
  virtual void ShowPropertiesDialog() = 0;
};

// An installed printer, through a platform printer object of its own.
class TxrPrinter : public TxrCustomPrinter {
public:
  TxrPrinter(const QString& name, const QString& port);
  ~TxrPrinter() override;

  TPrinterCanvas* Canvas() const override;
  void Init() override;
  void Abort() override;
  bool BeginDoc() override;
  bool BeginPage() override;
  bool BeginRawDoc() override;
  void EndDoc() override;
  bool EndPage() override;
  bool EndRawDoc() override;
  // False when the spooler program is missing or refuses the bytes.
  bool WriteRawData(const QByteArray& data) override;
  void SetPageGeometry(int paper, bool landscape, double width, double height) override;
  void SetPrintSettings(int paper, double width, double height, bool landscape, int bin, int copies,
                        int duplex) override;
  void ShowPropertiesDialog() override;

  // The program that takes raw documents; "lp" unless a test changes it.
  static QString& RawSpoolProgram();

private:
  void ReadGeometry();

  std::unique_ptr<TPrinter> device_;
  std::unique_ptr<QProcess> rawJob_;
  bool pageOpen_ = false;
};

// The stand-in when no printer is installed: 600 dots per inch, every paper
// of the table, 5 mm margins; documents do nothing.
class TxrVirtualPrinter : public TxrCustomPrinter {
public:
  TxrVirtualPrinter(const QString& name, const QString& port);
  ~TxrVirtualPrinter() override;

  TPrinterCanvas* Canvas() const override { return canvas_.get(); }
  void Init() override;
  void Abort() override {}
  bool BeginDoc() override { return true; }
  bool BeginPage() override { return true; }
  bool BeginRawDoc() override { return true; }
  void EndDoc() override {}
  bool EndPage() override { return true; }
  bool EndRawDoc() override { return true; }
  bool WriteRawData(const QByteArray&) override { return true; }
  void SetPageGeometry(int paper, bool landscape, double width, double height) override;
  void SetPrintSettings(int paper, double width, double height, bool landscape, int bin, int copies,
                        int duplex) override;
  void ShowPropertiesDialog() override {}

private:
  std::unique_ptr<QImage> image_;
  std::unique_ptr<TPrinterCanvas> canvas_;
};

class TxrPrinters {
public:
  // The installed printers and the system's default printer.
  TxrPrinters();
  // The given printers (names) with the default one; none gives the virtual printer.
  TxrPrinters(const QStringList& names, const QString& defaultName);
  ~TxrPrinters();
  TxrPrinters(const TxrPrinters&) = delete;
  TxrPrinters& operator=(const TxrPrinters&) = delete;

  bool HasPhysicalPrinters() const { return hasPhysicalPrinters_; }
  const QStringList& Printers() const { return names_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TxrCustomPrinter* Items(int index) const { return items_.at(index).get(); }
  // -1 when no printer has the name (compared without regard to case).
  int IndexOf(const QString& name) const;
  int PrinterIndex() const { return printerIndex_; }
  // Selects and initialises that printer; -1 selects none.
  void SetPrinterIndex(int index);
  // The selected printer, or null.
  TxrCustomPrinter* Printer() const;

private:
  void Fill(const QStringList& names, const QString& defaultName);

  bool hasPhysicalPrinters_ = false;
  QStringList names_;
  std::vector<std::unique_ptr<TxrCustomPrinter>> items_;
  int printerIndex_ = -1;
};

// The one printer list, made on first use.
TxrPrinters& GetPrinters();
// Replaces the list (tests); null frees it so that the next use makes it again.
void SetPrinters(std::unique_ptr<TxrPrinters> printers);
