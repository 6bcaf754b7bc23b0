// TbrPreviewForm: the preview window. It shows a report's prepared pages in
// rows at a zoom, scrolls and pages through them, searches their text, loads
// and saves prepared-report files, and hands the pages back to the report
// whenever the report must work on them.
//
// Invariants:
//  1. While the window holds pages (Pages() not null) the report's own
//     prepared pages are empty; ReturnPages gives them back whole, so a page
//     is never lost nor held twice.
//  2. A page's objects exist only while the page is in sight; painting
//     releases every other page, and the search releases each page it passes.
//  3. PageRects() holds one rectangle per page in layout pixels; the page
//     view shows them moved by (DrawOffsetX, DrawOffsetY), which are minus
//     the scroll positions.
#pragma once

#include "platform/ui/core/form.h"
#include "platform/ui/graphics/geometry.h"
#include "report/windows/preview_layout.h"
#include "report/windows/preview_search.h"

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

class TBevel;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TScrollBar;
class TScrollBox;
class TbrSpeedButton;
class TbrTBButton;
class TbrTBSeparator;
class TbrEMFPages;
class TbrPBox;
class TbrPreviewSearchForm;
class TbrReport;

// The zoom the last preview window chose; every new window opens at it.
struct TbrLastZoom {
  double Scale = 1.0;
  TbrZoomMode Mode = zmFree;
};
TbrLastZoom& LastPreviewZoom();

class TbrPreviewForm : public TForm {
public:
  explicit TbrPreviewForm(TComponent* owner);
  ~TbrPreviewForm() override;

  // --- Components ---
  TPanel* ToolPanel;  // the toolbar strip
  TBevel* Bevel2;
  TPanel* Panel1;  // the toolbar buttons
  TbrTBButton* ZoomBtn;
  TbrTBSeparator* brTBSeparator1;
  TbrTBButton* LoadBtn;
  TbrTBButton* SaveBtn;
  TbrTBButton* PrintBtn;
  TbrTBButton* PageSetupBtn;
  TbrTBSeparator* brTBSeparator2;
  TbrTBButton* FindBtn;
  TbrTBSeparator* brTBSeparator3;
  TbrTBButton* ExitBtn;
  TPanel* PreviewPanel;
  TScrollBox* ScrollBox1;
  TPanel* RPanel;
  TScrollBar* VScrollBar;
  TbrSpeedButton* PgUp;
  TbrSpeedButton* PgDown;
  TPanel* BPanel;
  TBevel* Bevel1;
  TLabel* Label1;  // page number and page count
  TScrollBar* HScrollBar;
  TbrPBox* PBox;
  TPopupMenu* ProcMenu;
  std::vector<TMenuItem*> ZoomItems;  // "200%" .. "10%", page width, whole page, two pages
  TMenuItem* N4;
  TMenuItem* N5;  // edit page
  TMenuItem* N6;  // add page
  TMenuItem* N7;  // remove page

  // --- State ---
  int CurrentPageNo = 1;
  int DrawOffsetX = 0, DrawOffsetY = 0;
  int LastVPos = 0, LastHPos = 0;
  double Scale = 1.0;
  TbrZoomMode ZoomMode = zmFree;
  bool PaintAllowed = true;
  TbrPreviewSearch Search;
  // Called whenever the page number is shown (a preview panel's page change).
  std::function<void()> PageChangedHook;
  int WheelFactor = 1;

  TbrReport* Report() const { return report_; }
  TbrEMFPages* Pages() const { return pages_.get(); }
  const std::vector<TRect>& PageRects() const { return pageRects_; }

  // The report's pages in this window, shown modally when the report says so.
  void ShowPreview(TbrReport& report);
  // Takes the report's prepared pages, leaving it an empty set.
  void AttachPages(TbrReport& report);
  void ReturnPages();
  void ApplyReportOptions();
  // The toolbar buttons' grey look while the mouse is away.
  void SetGrayButtons(bool value);
  // The last zoom chosen; with reset, page 1 at the top.
  void ResetView(bool reset);
  // Lays the pages out for the view's size and zoom.
  void FormResize();
  void ScrollToCurrentPage();
  void ShowPageNumber();
  // Replaces the pages by the file's; a file that cannot be read shows one
  // message and leaves the pages shown as they were.
  void LoadPreparedFile(const QString& fileName);
  // Saves the pages as a prepared report (.brp); a file that cannot be
  // written is named with why in one message, the old file kept.
  void SavePreparedFile(const QString& fileName);
  // The next match of the search: its page made current, scrolled into view
  // and highlighted until the next repaint.
  void FindNext();
  // The report is going away: the window keeps its pages and closes.
  void ForgetReport();

  // --- Commands ---
  void PgUpClick();
  void PgDownClick();
  void ZoomBtnClick();
  // A zoom item of the given tag: 1 page width, 2 whole page, 3 two pages,
  // any other the factor in percent.
  void ZoomTo(int tag);
  void LoadBtnClick();
  void SaveBtnClick();
  void PrintBtnClick();
  void PageSetupBtnClick();
  void FindBtnClick();
  void ExitBtnClick();
  void EditBtnClick();
  void NewPageBtnClick();
  void DelPageBtnClick();
  void WheelUp();
  void WheelDown();
  // Vertical and horizontal scroll positions (kept within the bars' ranges).
  void ScrollVertically(int position);
  void ScrollHorizontally(int position);
  // The page edit items are shown only when the report may be edited by a designer.
  bool PageEditAllowed() const;
  void SetPageEditItemsVisible(bool visible);

protected:
  void CMDialogKey(TMessage& message) override;

private:
  void BuildToolbar();
  void BuildPageArea();
  void BuildMenu();
  void FormKeyDown(Word& key, TShiftState shift);
  void FormClose(TCloseAction& action);
  void VScrollBarChange();
  void HScrollBarChange();
  void CheckZoomItem();
  void ReleaseAllPages();
  // Scrolls so that the match's bounds (page pixels) on the page are in view.
  void ScrollToMatch(int pageIndex, const TRect& bounds);

  TbrReport* report_ = nullptr;
  std::unique_ptr<TbrEMFPages> pages_;
  std::vector<TRect> pageRects_;
  std::unique_ptr<TbrPreviewSearchForm> searchForm_;  // keeps the last text and choices
};
