// TbrEMFPages: a built report, one prepared page per sheet. Each page keeps
// its paper, margins, printer geometry and a compact object stream (the
// version byte, then the objects in prepared-page form); the live page with
// those objects is rebuilt only to draw it. Page forming appends pages and
// writes into them through Output; the list is saved to and read from ".brp"
// files. So that a long report's memory stays small, every page's object
// stream is held compressed except the one page forming writes into.
#pragma once

#include "platform/ui/graphics/geometry.h"
#include "report/printing/report_printer.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TCanvas;
class TMemoryStream;
class TStream;
class TbrPage;
class TbrView;

struct TbrPreparedPage {
  TbrPreparedPage();
  ~TbrPreparedPage();
  TbrPreparedPage(const TbrPreparedPage&) = delete;
  TbrPreparedPage& operator=(const TbrPreparedPage&) = delete;

  int PaperSize = 9;
  int PaperWidth = 0, PaperHeight = 0;  // tenths of a millimetre
  std::uint8_t Orientation = 0;
  int Bin = -1;
  bool LayoutMargins = false;
  int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  TbrPrnInfo PrnInfo;
  std::unique_ptr<TbrPage> Live;  // rebuilt from the object stream on demand

  // The object stream's bytes.
  QByteArray ObjectBytes() const;

private:
  friend class TbrEMFPages;
  void SetObjectBytes(const QByteArray& bytes);
  void Pack();
  void Unpack();

  std::unique_ptr<TMemoryStream> output_;  // while page forming writes into the page
  QByteArray packed_;                      // otherwise: compressed, empty for no bytes
};

class TbrEMFPages {
public:
  TbrEMFPages();
  ~TbrEMFPages();
  TbrEMFPages(const TbrEMFPages&) = delete;
  TbrEMFPages& operator=(const TbrEMFPages&) = delete;

  int Count() const { return static_cast<int>(pages_.size()); }
  TbrPreparedPage& Get(int index) const { return *pages_.at(index); }
  void Clear();
  // Exchanges the pages of two lists (a preview takes a report's pages and gives them back).
  void Swap(TbrEMFPages& other) noexcept {
    pages_.swap(other.pages_);
    std::swap(output_, other.output_);
    loadedPrinter_.swap(other.loadedPrinter_);
  }
  void Delete(int index);
  // A new page with the template page's paper, margins and geometry, at index
  // or at the end; its object stream holds the version byte.
  void InsertPage(int index, const TbrPage& templatePage);
  void AddPage(const TbrPage& templatePage);

  // The object stream of a page for page forming to write into (the page
  // written before it is packed again).
  TMemoryStream& Output(int index);

  // Rebuilds the live page from the object stream.
  TbrPage& ObjectsToPage(int index);
  // The live page, rebuilt only when the page has none.
  TbrPage& LivePage(int index);
  // Writes the live page's objects back into the object stream, each with
  // its memo text as the text it shows; nothing without a live page.
  void PageToObjects(int index);
  // Each object of the page, read afresh from its stream, exports itself;
  // the live page is left as it is.
  void ExportPage(int index);
  // The topmost object at a point of the page, in the printer's pixels
  // (report pixels when the page's margins are part of its layout); null when none.
  TbrView* HitTest(int index, const TPoint& point);
  // Frees the live page, keeping the object stream.
  void ReleasePage(int index);
  // Draws the page scaled into rect; objects outside the canvas's clip
  // rectangle (grown by 10 pixels) are skipped unless printing.
  void Draw(int index, TCanvas* canvas, const TRect& rect, bool printing = false);

  // The ".brp" format. Loading raises EbrTemplateError for a file it cannot
  // read (a broken or hostile file, or one whose pages are compressed) and
  // leaves the list empty.
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);
  void SaveToFile(const QString& fileName) const;
  void LoadFromFile(const QString& fileName);

  // Printer named in the last file loaded.
  const QString& LoadedPrinterName() const { return loadedPrinter_; }

private:
  void ReadPage(TStream& stream, int version, bool compressed);
  // A page holding the objects of the record's stream.
  static std::unique_ptr<TbrPage> ReadObjects(TbrPreparedPage& record);

  std::vector<std::unique_ptr<TbrPreparedPage>> pages_;
  TbrPreparedPage* output_ = nullptr;  // the one page held unpacked
  QString loadedPrinter_;
};
