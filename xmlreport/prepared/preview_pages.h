// TxrPreviewPages: the prepared pages of a report run, held as one XML
// document ("preparedreport") that is also the prepared-report file. A
// printed object is stored as its difference against a copy of its design
// object (its source object), named by a short dictionary key; pages are
// built back from that form on demand and kept in a small cache.
//
// Invariants:
//  1. Every key of the dictionary names exactly one object of SourcePages.
//  2. A page element is "page" + the index of its source page, or the class
//     name of a page stored whole (after ModifyPage).
//  3. Pages built by GetPage are owned by the cache and live until they
//     leave it; callers never keep them across a store change.
//  4. Unloadable pages the engine has left, all but the last two, are packed
//     in memory or swapped out; the engine reaches a page through
//     PageElement, which loads it, and GetPage builds from a copy.
#pragma once

#include "platform/rtl/persistent.h"
#include "xmlreport/xml/xml_serializer.h"

#include <QtCore/QMap>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class TCanvas;
class TStream;
class TxrExportFilter;
class TxrComponent;
class TxrCustomEngine;
class TxrEngine;
class TxrReport;
class TxrReportPage;
class TxrXMLDocument;
class TxrXMLItem;
class TxrPreviewPages;

// What the store asks of a preview showing its pages when a link is clicked.
class TxrPagePreview {
public:
  virtual ~TxrPagePreview() = default;
  virtual void SetPageNo(int pageNumber) = 0;        // 1-based
  virtual void ShowPageAt(int pageNumber, int top) = 0;
  virtual void Redraw() = 0;
};

// Storage keys to the source objects they stand for.
class TxrDictionary {
public:
  void Clear();
  void Add(const QString& key, const QString& sourceName, TxrComponent* object);
  // A new key prefix + number, added; returned.
  QString AddUnique(const QString& prefix, const QString& sourceName, TxrComponent* object);
  TxrComponent* GetSourceObject(const QString& key) const;
  QString GetSourceName(const QString& key) const;
  // Sorted.
  QStringList Keys() const { return entries_.keys(); }

private:
  QString CreateUniqueKey(const QString& prefix) const;
  QMap<QString, std::pair<QString, TxrComponent*>> entries_;
};

// What scripts call on an outline, published under the base class's name.
class TxrCustomOutline : public TPersistent {
public:
  virtual void AddItem(const QString& text, int top) = 0;
  virtual void LevelRoot() = 0;
  virtual void LevelUp() = 0;
  virtual TxrCustomEngine* GetEngine() const = 0;
};

// The outline of prepared pages: a tree of items (text, page, top) with a current item.
class TxrOutline : public TxrCustomOutline {
public:
  explicit TxrOutline(TxrPreviewPages* pages) : pages_(pages) {}
  int Count() const;  // children of the current item
  void AddItem(const QString& text, int top) override;
  void LevelDown(int index);
  void LevelRoot() override;
  void LevelUp() override;
  void GetItem(int index, QString& text, int& page, int& top) const;
  // The item after which the block that started at item moves: its next
  // sibling and everything below it go that many pages on, to newTop.
  void ShiftItems(TxrXMLItem* item, int newTop, int pages);
  TxrXMLItem* GetPosition() const;
  TxrXMLItem* Current() const;
  TxrCustomEngine* GetEngine() const override;

private:
  TxrPreviewPages* pages_;
  TxrXMLItem* current_ = nullptr;  // null means the root "outline" element
};

class TxrPreviewPages {
public:
  static constexpr int CacheSize = 50;

  explicit TxrPreviewPages(TxrReport* report);
  ~TxrPreviewPages();
  TxrPreviewPages(const TxrPreviewPages&) = delete;
  TxrPreviewPages& operator=(const TxrPreviewPages&) = delete;

  bool Terminated = false;
  bool AddPageAction = false;  // true: AddPage always appends
  int CurPage = -1;
  int CurPreviewPage = 0;
  int FirstPage = 0;

  TxrReport* Report() const { return report_; }
  TxrEngine* Engine() const { return engine_; }
  void SetEngine(TxrEngine* engine) { engine_ = engine; }
  TxrOutline& Outline() { return outline_; }
  TxrXMLDocument& Document() const { return *document_; }
  TxrDictionary& Dictionary() { return dictionary_; }
  int SourcePageCount() const { return static_cast<int>(sourcePages_.size()); }
  TxrReportPage* SourcePage(int index) const { return sourcePages_.at(static_cast<std::size_t>(index)).get(); }

  int Count() const;
  // Built from the stored form; null without pages. See invariant 3.
  TxrReportPage* GetPage(int index);
  QPointF GetPageSize(int index);
  void Clear();
  void Initialize();
  void Finish();
  void AddObject(TxrComponent* band);
  void AddPage(TxrReportPage* page);
  void AddSourcePage(TxrReportPage* page);
  void AddToSourcePage(TxrComponent* object);
  void BeginPass();
  void ClearFirstPass();
  void CutObjects(int from);
  // Puts the cut objects on the current page, the first at (left, top), the
  // others moved as far.
  void PasteObjects(double left, double top);
  // A block holding rows that go on over the pages after its own: the
  // elements [from, to) of such a page, cut to go runPage pages after the
  // page the block is pasted on. Ranges of one page are cut last first.
  void CutFollowingObjects(int page, int from, int to, int runPage);
  // Those cut for that page of the run, onto the current page, moved as far
  // as the last PasteObjects moved the block.
  void PasteFollowingObjects(int runPage);
  bool BandExists(const TxrComponent* band) const;
  int ObjectCount() const;
  double GetLastY() const;
  void AddEmptyPage(int index);
  void DeletePage(int index);
  void ModifyPage(int index, TxrReportPage* page);
  void ClearPageCache();

  // Draws the page's background and its views; on a printer canvas only
  // printable views. Scales and offsets map page pixels to the canvas.
  void DrawPage(int index, TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY);
  // Prints under the report's print options (and its print dialog when they
  // ask for it) on the current printer; a printer given a file name writes
  // a PDF file. False when nothing was printed; a page list that names no
  // page says so in the error box.
  bool Print();
  // The view under (x, y) of a page shown at that scale and offset: its
  // cursor and URL hint; on a click its link ("@3" a page, "#name" an
  // anchor, anything else the desktop opens) and its click events, storing
  // the page again when they changed it. Without a click the host hears of
  // the view under the mouse.
  void ObjectOver(int index, double x, double y, int button, int shift, double scale, double offsetX, double offsetY,
                  bool click, int& cursor);
  TxrPagePreview* Preview = nullptr;  // not owned
  const QString& Hint() const { return hint_; }
  void SetHint(const QString& value);
  std::function<void(TxrPreviewPages* pages)> HintHook;
  // Hands the pages to the filter; without one says that none is registered.
  bool Export(TxrExportFilter* filter);
  // Called with the 1-based number of every page printed or exported.
  std::function<void(int pageNumber)> PrintPageHook;

  void AddAnchor(const QString& text);
  TxrXMLItem* FindAnchor(const QString& text) const;
  int GetAnchorPage(const QString& text) const;

  // A broken or hostile file raises one EReadError "Invalid prepared report: ..."
  // and leaves the store empty.
  void LoadFromStream(std::unique_ptr<TStream> stream, bool allowPartial = false);
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  bool LoadFromFile(const QString& fileName, bool raiseWhenMissing = false);
  void SaveToFile(const QString& fileName);

  TxrXMLItem* Section(const QString& name) const;

private:
  void RegisterSourceObjects(TxrReportPage* copy, int pageIndex);
  void RegisterSourceObject(TxrComponent* copy, TxrComponent* design, const QString& prefix, int pageIndex);
  void WriteObject(TxrComponent* object, TxrXMLItem* parent);
  TxrXMLItem* CurrentPageElement() const { return PageElement(CurPage); }
  TxrXMLItem* PageElement(int index) const;
  std::unique_ptr<TxrReportPage> BuildPage(TxrXMLItem* element);
  using ParsedBaseTexts = std::unordered_map<const TxrComponent*, TxrXMLSerializer::ParsedLine>;
  void BuildObjects(TxrXMLSerializer& serializer, ParsedBaseTexts& parsed, TxrXMLItem* element, TxrComponent* parent);
  int SourceIndexOf(const TxrXMLItem* element) const;
  void UnloadOldPages();
  void PutAwayOldPages(bool toSwapFile);
  void CheckPagePositions(const TxrXMLItem* section) const;
  void RebuildSourcePages();
  static void MoveCutObjects(TxrXMLItem* cut, TxrXMLItem* page, QPointF shift);

  TxrReport* report_;
  TxrEngine* engine_ = nullptr;
  TxrOutline outline_{this};
  TxrDictionary dictionary_;
  std::unique_ptr<TxrXMLDocument> document_;
  std::vector<std::unique_ptr<TxrReportPage>> sourcePages_;
  QMap<TxrComponent*, QString> baseTexts_;  // per source object
  std::list<std::pair<int, std::unique_ptr<TxrReportPage>>> cache_;  // most recent first
  // Cut elements waiting for the pages a moved block goes on over, by page of its run.
  std::map<int, std::unique_ptr<TxrXMLItem>> followingCut_;
  QPointF pasteShift_;  // how far the last paste moved the block
  int passStartPage_ = -1;
  int passStartObjects_ = 0;
  long long memoryUsed_ = 0;
  QString hint_;
};
