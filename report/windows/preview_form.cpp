// The preview window: building its controls, the page layout and scrolling,
// the keys, and the commands that hand the pages to the report and back.
#include "report/windows/preview_form.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/user_file.h"
#include "platform/ui/controls/bevel.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/scroll_bar.h"
#include "platform/ui/controls/scroll_box.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/print_pictures.h"
#include "platform/ui/services/file_dialogs.h"
#include "platform/ui/services/page_setup_dialog.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/designer/designer_contract.h"
#include "report/engine/control_helpers.h"
#include "report/engine/strings.h"
#include "report/engine/utilities.h"
#include "report/printing/prepared_pages.h"
#include "report/printing/report_printer.h"
#include "report/windows/docking.h"
#include "report/windows/glyphs.h"
#include "report/windows/placement.h"
#include "report/windows/preview_page_box.h"
#include "report/windows/preview_search_form.h"
#include "report/windows/print_form.h"
#include "report/windows/speed_button.h"

#include <QtCore/QFileInfo>
#include <algorithm>
#include <optional>

namespace {

// Shows a report's prepared pages in a zoomable, scrollable window and runs the toolbar, menu and
// key commands on them. The window holds the pages by swapping them out of the report; print, save
// and edit give them back for as long as they run. FormResize is the centre of the view: it
// settles the scale, lays out the page rectangles, sets the scroll ranges and scrolls to the
// current page. The scroll bars' change handlers then update the draw offsets, the vertical one
// also the page number. Commands that change the pages must end in a new layout, through ResetView
// or FormResize.
constexpr int ZoomTags[] = {200, 150, 100, 75, 50, 25, 10, zmPageWidth, zmWholePage, zmTwoPages};

// The pages go back to the report for the scope (print, save, export, edit)
// and are taken again however the scope ends.
class TPagesLent {
public:
  // The caller must have checked that a report is set, as the pointer is dereferenced here. During
  // the scope pages_ is null, so handlers that test it do nothing.
  explicit TPagesLent(TbrPreviewForm& preview) : preview_(preview), report_(*preview.Report()) {
    preview_.ReturnPages();
  }
  // Takes whatever set the report holds by then, so edited pages come back edited. The page
  // rectangles are not renewed here; the caller lays out again if the pages may have changed.
  ~TPagesLent() { preview_.AttachPages(report_); }
  // A copy would attach twice, and the second AttachPages would free the pages just taken and keep
  // an empty set.
  TPagesLent(const TPagesLent&) = delete;
  TPagesLent& operator=(const TPagesLent&) = delete;

private:
  TbrPreviewForm& preview_;
  TbrReport& report_;
};

// The system's printer list holds a printer (the engine's virtual printer comes after them).
bool PrinterInstalled() { return ReportPrinter().VirtualPrinterIndex() > 0; }

// The window's place and size are kept between runs under its class name.
QString PlacementName() { return QStringLiteral("TbrPreviewForm"); }

QString PreparedReportFilter() {
  return LoadLocalizedString(brstr::PreparedReportFiles) + QStringLiteral(" (*.brp)|*.brp");
}

}  // namespace

// One object shared by every preview window of the run: ZoomTo writes it, a report's InitialZoom
// may replace its mode, and ResetView reads it, so a zoom chosen in one preview carries over to
// the next.
TbrLastZoom& LastPreviewZoom() {
  static TbrLastZoom zoom;
  return zoom;
}

TbrPreviewForm::TbrPreviewForm(TComponent* owner) : TForm(owner) {
  SetCaption(QStringLiteral("Print preview"));
  // The form sees keys before the focused control does, so FormKeyDown works wherever the focus
  // is.
  SetKeyPreview(true);
  Font()->SetName(QStringLiteral("宋体"));
  Font()->SetHeight(-12);
  Font()->SetCharset(GB2312_CHARSET);
  SetClientWidth(640);
  SetClientHeight(480);
  SetWindowState(wsMaximized);
  BuildToolbar();
  BuildPageArea();
  BuildMenu();
  OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  OnShow = [this](TObject*) { RestoreFormPlacement(this, PlacementName()); };
  DoCreate();
}

// Depends on ForgetReport being called before a report is destroyed: with report_ null, the pages
// are simply freed with the window.
TbrPreviewForm::~TbrPreviewForm() {
  // Pages the report still exists for go back to it: nothing shown is lost.
  if (report_) ReturnPages();
}

void TbrPreviewForm::BuildToolbar() {
  ToolPanel = PlaceControl<TPanel>(this, this, "ToolPanel", 0, 0, ClientWidth(), 33);
  ToolPanel->SetAlign(alTop);
  ToolPanel->SetBevelOuter(bvNone);
  Bevel2 = PlaceControl<TBevel>(this, ToolPanel, "Bevel2", 0, 0, ClientWidth(), 2);
  Bevel2->SetAlign(alTop);
  Bevel2->SetShape(bsTopLine);
  Panel1 = PlaceControl<TPanel>(this, ToolPanel, "Panel1", 4, 6, 273, 24);
  Panel1->SetBevelOuter(bvNone);
  // Left to right in this order: the buttons align to the left by their places.
  int x = 0;
  // Each call places its control at the running x and moves x on by the width: ZoomBtn takes 0 to
  // 53, the separator 53 to 61, LoadBtn starts at 61. The order of the calls below is therefore
  // the order on screen.
  const auto button = [this, &x](const char* name, int width, std::unique_ptr<TBitmap> glyph, int tag, int hint,
                                 void (TbrPreviewForm::*command)()) {
    auto* control = PlaceControl<TbrTBButton>(this, Panel1, name, x, 0, width, 24);
    x += width;
    if (glyph) control->SetGlyph(glyph.get());
    control->SetGrayedInactive(false);
    control->SetTag(tag);
    control->SetHint(LoadLocalizedString(hint));  // none for page setup
    control->SetShowHint(!control->Hint().isEmpty());
    control->OnClick = [this, command](TObject*) { (this->*command)(); };
    return control;
  };
  const auto separator = [this, &x](const char* name) {
    auto* control = PlaceControl<TbrTBSeparator>(this, Panel1, name, x, 0, 8, 24);
    x += 8;
    control->SetDrawBevel(false);
    return control;
  };
  ZoomBtn = button("ZoomBtn", 53, nullptr, 200, brstr::ZoomHint, &TbrPreviewForm::ZoomBtnClick);
  ZoomBtn->SetCaption(QStringLiteral("200%"));
  ZoomBtn->SetMargin(3);
  brTBSeparator1 = separator("brTBSeparator1");
  LoadBtn = button("LoadBtn", 24, OpenGlyph(), 201, brstr::LoadHint, &TbrPreviewForm::LoadBtnClick);
  SaveBtn = button("SaveBtn", 24, SaveGlyph(), 202, brstr::SaveHint, &TbrPreviewForm::SaveBtnClick);
  PrintBtn = button("PrintBtn", 24, PrinterGlyph(), 203, brstr::PrintHint, &TbrPreviewForm::PrintBtnClick);
  PageSetupBtn = button("PageSetupBtn", 24, PageSetupGlyph(), 203, 0, &TbrPreviewForm::PageSetupBtnClick);
  brTBSeparator2 = separator("brTBSeparator2");
  FindBtn = button("FindBtn", 24, FindGlyph(), 204, brstr::FindHint, &TbrPreviewForm::FindBtnClick);
  brTBSeparator3 = separator("brTBSeparator3");
  ExitBtn = button("ExitBtn", 24, ExitGlyph(), 205, brstr::ExitHint, &TbrPreviewForm::ExitBtnClick);
}

void TbrPreviewForm::BuildPageArea() {
  PreviewPanel = PlaceControl<TPanel>(this, this, "PreviewPanel", 0, 33, ClientWidth(), ClientHeight() - 33);
  PreviewPanel->SetAlign(alClient);
  PreviewPanel->SetBevelOuter(bvNone);

  BPanel = PlaceControl<TPanel>(this, PreviewPanel, "BPanel", 0, PreviewPanel->Height() - 18,
                                PreviewPanel->Width(), 18);
  BPanel->SetAlign(alBottom);
  BPanel->SetBevelOuter(bvNone);
  Bevel1 = PlaceControl<TBevel>(this, BPanel, "Bevel1", 0, 1, 77, 17);
  Label1 = PlaceControl<TLabel>(this, BPanel, "Label1", 4, 4, 70, 12);
  HScrollBar = PlaceControl<TScrollBar>(this, BPanel, "HScrollBar", 80, 1, BPanel->Width() - 96, 16);
  // A starting value; FormResize sets the real range once there are pages to lay out.
  HScrollBar->SetMax(32000);
  HScrollBar->SetSmallChange(10);
  HScrollBar->SetLargeChange(200);
  HScrollBar->OnChange = [this](TObject*) { HScrollBarChange(); };

  ScrollBox1 = PlaceControl<TScrollBox>(this, PreviewPanel, "ScrollBox1", 0, 0, PreviewPanel->Width(),
                                        PreviewPanel->Height() - 18);
  ScrollBox1->SetAlign(alClient);
  // The scroll box does no scrolling of its own: the two bars move the picture through the draw
  // offsets.
  ScrollBox1->SetAutoScroll(false);
  ScrollBox1->SetBorderStyle(bsNone);

  // The vertical bar and the page buttons sit inside the scroll box, and PBox fills what is left
  // beside them, so PBox's client size is the view without either bar.
  RPanel = PlaceControl<TPanel>(this, ScrollBox1, "RPanel", ScrollBox1->Width() - 16, 0, 16, ScrollBox1->Height());
  RPanel->SetAlign(alRight);
  RPanel->SetBevelOuter(bvNone);
  VScrollBar = PlaceControl<TScrollBar>(this, RPanel, "VScrollBar", 0, 0, 16, RPanel->Height() - 33);
  VScrollBar->SetKind(sbVertical);
  // The bounds are given again after the change of kind, so they hold whatever turning the bar did
  // to its width and height.
  VScrollBar->SetBounds(0, 0, 16, RPanel->Height() - 33);
  VScrollBar->SetMax(32000);
  VScrollBar->SetSmallChange(10);
  VScrollBar->SetLargeChange(200);
  VScrollBar->SetTabStop(false);
  VScrollBar->OnChange = [this](TObject*) { VScrollBarChange(); };
  PgUp = PlaceControl<TbrSpeedButton>(this, RPanel, "PgUp", 0, RPanel->Height() - 32, 16, 16);
  PgUp->SetGlyph(ArrowGlyph(true).get());
  PgUp->OnClick = [this](TObject*) { PgUpClick(); };
  PgDown = PlaceControl<TbrSpeedButton>(this, RPanel, "PgDown", 0, RPanel->Height() - 16, 16, 16);
  PgDown->SetGlyph(ArrowGlyph(false).get());
  PgDown->OnClick = [this](TObject*) { PgDownClick(); };

  PBox = new TbrPBox(this, *this);
  PBox->SetName(QStringLiteral("PBox"));
  PBox->SetParent(ScrollBox1);
  PBox->SetAlign(alClient);
  // Any change of the view's size lays the pages out anew. While the window is being built there
  // are no pages yet and FormResize returns at once.
  PBox->OnResize = [this](TObject*) { FormResize(); };
  PBox->OnMouseWheelUp = [this](TObject*, TShiftState, TPoint, bool& handled) {
    WheelUp();
    handled = true;
  };
  PBox->OnMouseWheelDown = [this](TObject*, TShiftState, TPoint, bool& handled) {
    WheelDown();
    handled = true;
  };
}

void TbrPreviewForm::BuildMenu() {
  ProcMenu = new TPopupMenu(this);
  ProcMenu->SetName(QStringLiteral("ProcMenu"));
  const auto addItem = [this](const QString& caption, const std::function<void()>& command) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    if (command) item->OnClick = [command](TObject*) { command(); };
    ProcMenu->Items()->Add(item);
    return item;
  };
  for (int tag : ZoomTags) {
    // Tags are percentages except for the three fitting modes, whose captions replace this one.
    QString caption = QString::number(tag) + u'%';
    if (tag == zmPageWidth) caption = LoadLocalizedString(brstr::ZoomPageWidth);
    if (tag == zmWholePage) caption = LoadLocalizedString(brstr::ZoomWholePage);
    if (tag == zmTwoPages) caption = LoadLocalizedString(brstr::ZoomTwoPages);
    // The tag is captured by value, as the loop variable is gone when the item is clicked. The
    // same number goes into the item's Tag, where CheckZoomItem looks for it.
    TMenuItem* item = addItem(caption, [this, tag] { ZoomTo(tag); });
    // The zoom items form one radio group, so checking one clears the others and CheckZoomItem
    // need only set a check.
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
    item->SetTag(tag);
    ZoomItems.push_back(item);
  }
  N4 = addItem(QStringLiteral("-"), nullptr);
  N5 = addItem(LoadLocalizedString(brstr::EditPage) + QStringLiteral("..."), [this] { EditBtnClick(); });
  N6 = addItem(LoadLocalizedString(brstr::AddPage), [this] { NewPageBtnClick(); });
  N7 = addItem(LoadLocalizedString(brstr::RemovePage), [this] { DelPageBtnClick(); });
  SetPageEditItemsVisible(false);
}

// --- Pages and the report ---

void TbrPreviewForm::ShowPreview(TbrReport& report) {
  // The order matters: ApplyReportOptions needs the report set here and may change the shared zoom
  // mode, which ResetView then reads.
  AttachPages(report);
  ApplyReportOptions();
  ResetView(true);
  if (report.ModalPreview)
    ShowModal();
  else
    Show();
}

void TbrPreviewForm::AttachPages(TbrReport& report) {
  report_ = &report;
  // Pages still held are freed by this assignment; a caller that wants them kept must call
  // ReturnPages first. The swap leaves the report with the new, empty set.
  pages_ = std::make_unique<TbrEMFPages>();
  pages_->Swap(report.EMFPages);
}

void TbrPreviewForm::ReturnPages() {
  if (!pages_) return;
  if (report_) {
    // Cleared first so that the swap puts an empty set into pages_, which is then dropped. A
    // second call finds pages_ null and does nothing, so the returned pages cannot be wiped by it.
    report_->EMFPages.Clear();
    report_->EMFPages.Swap(*pages_);
  }
  pages_.reset();
}

void TbrPreviewForm::ForgetReport() {
  // Cleared before closing, since closing a modeless window frees it and the destructor would
  // otherwise hand pages to the departing report.
  report_ = nullptr;
  if (Visible()) Close();
}

bool TbrPreviewForm::PageEditAllowed() const {
  return DesignerClass() && report_ && report_->ModifyPrepared;
}

void TbrPreviewForm::SetPageEditItemsVisible(bool visible) {
  for (TMenuItem* item : {N4, N5, N6, N7}) item->SetVisible(visible);
}

void TbrPreviewForm::ApplyReportOptions() {
  if (!report_) return;
  const TbrPreviewButtons buttons = report_->PreviewButtons;
  ZoomBtn->SetVisible(buttons & pbZoom);
  if (!ZoomBtn->Visible()) brTBSeparator1->Hide();
  LoadBtn->SetVisible(buttons & pbLoad);
  SaveBtn->SetVisible(buttons & pbSave);
  PrintBtn->SetVisible(buttons & pbPrint);
  FindBtn->SetVisible(buttons & pbFind);
  PageSetupBtn->SetVisible(buttons & pbPageSetup);
  // Exit is shown only while the toolbar sits in this window; with the panel moved to another
  // parent it stays hidden even when the report asks for it.
  ExitBtn->SetVisible((buttons & pbExit) && ToolPanel->Parent() == this);
  brTBSeparator3->SetVisible(FindBtn->Visible());
  // Without an installed printer both buttons are greyed. Ctrl+P tests this state too, and the
  // commands check for a printer themselves.
  PrintBtn->SetEnabled(PrinterInstalled());
  PageSetupBtn->SetEnabled(PrintBtn->Enabled());
  SetGrayButtons(report_->GrayedButtons);
  if (!PageEditAllowed()) SetPageEditItemsVisible(false);
  // A report's own choice replaces the mode left by the last preview; pzDefault keeps that mode.
  // The scale for a fitting mode is worked out later, in FormResize.
  switch (report_->InitialZoom) {
    case pzPageWidth: LastPreviewZoom().Mode = zmPageWidth; break;
    case pzOnePage: LastPreviewZoom().Mode = zmWholePage; break;
    case pzTwoPages: LastPreviewZoom().Mode = zmTwoPages; break;
    case pzDefault: break;
  }
}

void TbrPreviewForm::SetGrayButtons(bool value) {
  for (TbrTBButton* control : {ZoomBtn, LoadBtn, SaveBtn, PrintBtn, PageSetupBtn, FindBtn, ExitBtn})
    control->SetGrayedInactive(value);
}

void TbrPreviewForm::ReleaseAllPages() {
  if (!pages_) return;
  for (int i = 0; i < pages_->Count(); ++i) pages_->ReleasePage(i);
}

// --- The view ---

void TbrPreviewForm::CheckZoomItem() {
  // A free zoom is matched by its percentage, a fitting mode by its enumeration value. A
  // percentage of 75 checks the 75% item; 80 has no item and checks none.
  const int tag = ZoomMode == zmFree ? ZoomPercent(Scale) : int(ZoomMode);
  for (TMenuItem* item : ZoomItems)
    if (item->Tag() == tag) item->SetChecked(true);
}

// With reset the view starts at the top left of page 1; without it the current page is kept, as
// after printing or editing.
void TbrPreviewForm::ResetView(bool reset) {
  Scale = LastPreviewZoom().Scale;
  ZoomMode = LastPreviewZoom().Mode;
  CheckZoomItem();
  if (reset) {
    CurrentPageNo = 1;
    // The last positions are zeroed before the bars move, so their change handlers compute a
    // distance of 0 and shift no pixels of the old picture.
    DrawOffsetX = DrawOffsetY = LastVPos = LastHPos = 0;
    VScrollBar->SetPosition(0);
    HScrollBar->SetPosition(0);
  }
  ShowPageNumber();
  FormResize();
  ReleaseAllPages();
  // The last remaining page cannot be removed; DelPageBtnClick holds to the same limit.
  N7->SetEnabled(pages_ && pages_->Count() > 1);
  PBox->Invalidate();
}

void TbrPreviewForm::FormResize() {
  if (!pages_ || pages_->Count() == 0) return;
  // Painting is held off while rectangles, scroll ranges and offsets do not yet agree, and allowed
  // again just before the final Invalidate.
  PaintAllowed = false;
  // The set may have shrunk since the last layout: page 7 of a set that now has 3 becomes page 3.
  // The test for an empty set above keeps the clamp's bounds in order.
  CurrentPageNo = std::clamp(CurrentPageNo, 1, pages_->Count());
  const TSize view{PBox->ClientWidth(), PBox->ClientHeight()};
  const TbrPrnInfo& current = pages_->Get(CurrentPageNo - 1).PrnInfo;
  // The scale is worked out from the current page's size and then used for every page, so in a set
  // of mixed sizes the current page decides.
  Scale = ZoomScale(ZoomMode, Scale, view, {current.PhysWidth, current.PhysHeight});
  CheckZoomItem();
  ZoomBtn->SetCaption(QString::number(ZoomPercent(Scale)) + u'%');

  std::vector<TSize> sizes;
  sizes.reserve(pages_->Count());
  for (int i = 0; i < pages_->Count(); ++i) {
    const TbrPrnInfo& info = pages_->Get(i).PrnInfo;
    sizes.push_back({info.PhysWidth, info.PhysHeight});
  }
  const TbrPageLayout layout = LayOutPages(sizes, Scale, view.cx, ZoomMode);
  // Kept in unscrolled coordinates, in page order; scrolling, finding the current page and placing
  // a search match all index into it.
  pageRects_ = layout.pages;

  // The buttons hang from the bottom and the bar takes the rest: in a panel 400 high PgDown is at
  // 384, PgUp at 368 and the bar is 367 high. A panel too low for them gives a bar of height 0,
  // not a negative one.
  PgDown->SetTop(RPanel->Height() - 16);
  PgUp->SetTop(PgDown->Top() - 16);
  VScrollBar->SetHeight(std::max(0, PgUp->Top() - 1));
  const int besideBar = RPanel->Visible() ? VScrollBar->Width() : 0;
  HScrollBar->SetWidth(std::max(0, BPanel->Width() - HScrollBar->Left() - besideBar));

  HScrollBar->SetMax(ScrollMaximum(layout.right, view.cx));
  HScrollBar->SetEnabled(HScrollBar->Max() != 0);
  VScrollBar->SetMax(ScrollMaximum(layout.bottom, view.cy));
  VScrollBar->SetEnabled(VScrollBar->Max() != 0);
  // A page step is the view's height less one small step, so a strip of the old view stays
  // visible: 600 gives 590 with the small step of 10. A very low view still moves by one small
  // step.
  VScrollBar->SetLargeChange(std::clamp(view.cy - VScrollBar->SmallChange(), VScrollBar->SmallChange(), 32767));
  if (Visible() && ScrollBox1->CanFocus()) SetActiveControl(ScrollBox1);
  ScrollToCurrentPage();
  PaintAllowed = true;
  PBox->Invalidate();
}

void TbrPreviewForm::ScrollToCurrentPage() {
  if (CurrentPageNo < 1 || CurrentPageNo > static_cast<int>(pageRects_.size())) return;
  // Stops one gap above the page so that its top edge shows. VScrollBarChange relies on this
  // distance to recognize the page.
  ScrollVertically(pageRects_[CurrentPageNo - 1].Top - PreviewGap);
}

void TbrPreviewForm::ShowPageNumber() {
  // Called before the test for pages, so the hook also hears of a view that has none.
  if (PageChangedHook) PageChangedHook();
  if (!pages_ || pages_->Count() == 0) {
    Label1->SetCaption(QString());
    return;
  }
  Label1->SetCaption(LoadLocalizedString(brstr::PageWord) + u' ' + QString::number(CurrentPageNo) + u'/' +
                     QString::number(pages_->Count()));
}

// All vertical scrolling goes through the bar, whose change handler moves the picture, so bar and
// offset stay together. Callers pass positions beyond the ends and rely on the bar to hold its
// range.
void TbrPreviewForm::ScrollVertically(int position) { VScrollBar->SetPosition(position); }

void TbrPreviewForm::ScrollHorizontally(int position) { HScrollBar->SetPosition(position); }

void TbrPreviewForm::VScrollBarChange() {
  const int position = VScrollBar->Position();
  // Going from 100 to 150 gives -50: the picture moves up by 50 and DrawOffsetY becomes -150.
  // LastVPos must be read before it is overwritten.
  const int distance = LastVPos - position;
  LastVPos = position;
  DrawOffsetY = -position;
  PBox->ScrollPixels(0, distance);
  // The probe lies just below the gap at the top of the view. After ScrollToCurrentPage has put
  // the bar at Top - PreviewGap it equals Top + 1, inside that same page. When it falls between
  // pages, no rectangle matches and the number stays.
  const int probe = position + PreviewGap + 1;
  for (int i = 0; i < static_cast<int>(pageRects_.size()); ++i) {
    if (pageRects_[i].Top < probe && probe < pageRects_[i].Bottom) {
      CurrentPageNo = i + 1;
      break;
    }
  }
  ShowPageNumber();
}

void TbrPreviewForm::HScrollBarChange() {
  const int position = HScrollBar->Position();
  const int distance = LastHPos - position;
  LastHPos = position;
  DrawOffsetX = -position;
  PBox->ScrollPixels(distance, 0);
}

void TbrPreviewForm::WheelUp() { ScrollVertically(LastVPos - VScrollBar->SmallChange() * WheelFactor); }

void TbrPreviewForm::WheelDown() { ScrollVertically(LastVPos + VScrollBar->SmallChange() * WheelFactor); }

void TbrPreviewForm::PgUpClick() {
  if (!pages_) return;
  // On the first page the number stays, but the view still returns to that page's top.
  if (CurrentPageNo > 1) --CurrentPageNo;
  ShowPageNumber();
  ScrollToCurrentPage();
}

void TbrPreviewForm::PgDownClick() {
  if (!pages_) return;
  if (CurrentPageNo < pages_->Count()) ++CurrentPageNo;
  // Written here as well, because the bar may already be at its target, and then its change
  // handler does not run.
  ShowPageNumber();
  ScrollToCurrentPage();
}

// --- Keys ---

// Tab, the arrows, Enter and Esc never move the focus here: they reach FormKeyDown.
void TbrPreviewForm::CMDialogKey(TMessage& message) { message.Result = 0; }

void TbrPreviewForm::FormKeyDown(Word& key, TShiftState shift) {
  if (!pages_) return;
  const bool ctrl = shift & ssCtrl;
  const Word pressed = key;
  key = 0;  // consumed unless it is no key of the table
  switch (pressed) {
    // The keys of this first table act before Ctrl is looked at: Ctrl+Up scrolls just as Up does,
    // and only the page keys tell the two apart.
    case VK_UP: ScrollVertically(LastVPos - VScrollBar->SmallChange()); return;
    case VK_DOWN: ScrollVertically(LastVPos + VScrollBar->SmallChange()); return;
    case VK_LEFT: ScrollHorizontally(LastHPos - HScrollBar->SmallChange()); return;
    case VK_RIGHT: ScrollHorizontally(LastHPos + HScrollBar->SmallChange()); return;
    case VK_PRIOR:
      if (ctrl) PgUpClick();
      else ScrollVertically(LastVPos - VScrollBar->LargeChange());
      return;
    case VK_NEXT:
      if (ctrl) PgDownClick();
      else ScrollVertically(LastVPos + VScrollBar->LargeChange());
      return;
    case VK_SPACE: ZoomBtnClick(); return;
    case VK_ESCAPE: ExitBtnClick(); return;
    default: break;
  }
  if (ctrl) {
    switch (pressed) {
      case VK_HOME: ScrollVertically(0); break;
      case VK_END:
        CurrentPageNo = pages_->Count();
        ShowPageNumber();
        ScrollToCurrentPage();
        break;
      case 'O': LoadBtnClick(); break;
      case 'S': SaveBtnClick(); break;
      case 'P':
        if (PrintBtn->Enabled()) PrintBtnClick();
        break;
      case 'F': FindBtnClick(); break;
      case 'E': EditBtnClick(); break;
      default: break;  // every other Ctrl combination is consumed without effect
    }
    return;
  }
  if (pressed == VK_F3) {
    if (!Search.FindText.isEmpty()) {
      // FindPage counts from 0 and CurrentPageNo from 1. If the last search stopped at index 2 and
      // the user has gone to page 5, the search restarts at index 4 from its first record; on an
      // unchanged page it continues from where it was.
      if (CurrentPageNo != Search.FindPage + 1) {
        Search.FindPage = CurrentPageNo - 1;
        Search.FindRecord = 0;
      }
      FindNext();
    }
    return;
  }
  // No key of the table: it is given back for normal handling. F3 never gets here, even with no
  // search text.
  key = pressed;
}

// --- Commands ---

void TbrPreviewForm::ZoomBtnClick() {
  // The popup menu also holds the page editing items; opened from the zoom button it shows the
  // zooms alone.
  SetPageEditItemsVisible(false);
  const TPoint corner = ZoomBtn->ClientToScreen({0, ZoomBtn->Height()});
  ProcMenu->Popup(corner.X, corner.Y);
}

void TbrPreviewForm::ZoomTo(int tag) {
  if (!pages_) return;
  DrawOffsetX = 0;
  if (tag == zmPageWidth || tag == zmWholePage || tag == zmTwoPages) {
    ZoomMode = static_cast<TbrZoomMode>(tag);
  } else {
    ZoomMode = zmFree;
    // A tag of 75 becomes a scale of 0.75.
    Scale = tag / 100.0;
  }
  ScrollHorizontally(0);
  FormResize();
  // Stored after FormResize, which in a fitting mode has just replaced Scale with the computed
  // one.
  LastPreviewZoom() = {Scale, ZoomMode};
  PBox->Invalidate();
}

void TbrPreviewForm::LoadBtnClick() {
  if (!pages_ || !report_) return;
  TOpenDialog dialog(this);
  dialog.SetFilter(PreparedReportFilter());
  dialog.SetOptions(dialog.Options() | ofHideReadOnly);
  if (dialog.Execute()) LoadPreparedFile(dialog.FileName());
}

void TbrPreviewForm::LoadPreparedFile(const QString& fileName) {
  if (!report_) return;
  try {
    // The file is read into the report's own set while the shown pages stay in pages_; only a
    // successful load goes on to replace them.
    report_->LoadPreparedReport(fileName);
  } catch (const Exception& e) {
    // The report's own set was empty while this window held the pages: they stay shown.
    report_->EMFPages.Clear();
    // A file that is no regular file is named with its cause; any other
    // that cannot be read, by its name.
    const std::optional<EUserFileRefused> refused = UserFileRefusalIn(e);
    const QString text =
        refused ? refused->Message() : LoadLocalizedString(brstr::UnreadablePreparedReport).arg(fileName);
    Application->MessageBox(text, LoadLocalizedString(brstr::Error), MB_OK | MB_ICONERROR);
    return;
  }
  AttachPages(*report_);
  CurrentPageNo = 1;
  FormResize();
  // FormResize has allowed painting again, so it is held off once more for the scroll to page 1.
  PaintAllowed = false;
  ShowPageNumber();
  ScrollToCurrentPage();
  PaintAllowed = true;
  PBox->Invalidate();
}

void TbrPreviewForm::SaveBtnClick() {
  if (!pages_ || !report_) return;
  TSaveDialog dialog(this);
  dialog.SetFilter(PreparedReportFilter());
  dialog.SetFilterIndex(1);
  dialog.SetOptions(dialog.Options() | ofHideReadOnly);
  if (dialog.Execute()) SavePreparedFile(dialog.FileName());
}

void TbrPreviewForm::SavePreparedFile(const QString& fileName) {
  if (!pages_ || !report_) return;
  const QFileInfo info(fileName);
  // Whatever follows the last dot is replaced: "out/sales.old.txt" is saved as
  // "out/sales.old.brp".
  const QString name = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".brp");
  // Declared outside the try, so the pages come back after the error box has closed, and also when
  // an exception other than EFileWriteError leaves the function.
  const TPagesLent lent(*this);
  try {
    report_->SavePreparedReport(name);
  } catch (const EFileWriteError& e) {
    Application->MessageBox(FileWriteFailureText(e.Path(), e.ErrorNumber()), LoadLocalizedString(brstr::Error),
                            MB_OK | MB_ICONERROR);
  }
}

void TbrPreviewForm::PrintBtnClick() {
  if (!pages_ || !report_ || !PrinterInstalled()) return;
  {
    // The inner block ends the loan before ResetView, which would find no pages to lay out while
    // they are with the report.
    const TPagesLent lent(*this);
    PrintWithDialog(*report_, CurrentPageNo);
  }
  ResetView(false);
}

// Margins are kept in the engine's page unit, 18/500 of a millimetre's hundredth.
void TbrPreviewForm::PageSetupBtnClick() {
  if (!pages_ || !report_ || !PrinterInstalled()) return;
  const TbrPreparedPage& first = pages_->Get(0);
  // Converts to hundredths of a millimetre, multiplying first to keep precision: 36 units give
  // 1000, which is 10 mm. 37 gives 1027 after truncation, and the rounding further down brings
  // 36.97 back to 37.
  TRect margins = Rect(first.MarginLeft * 500 / 18, first.MarginTop * 500 / 18, first.MarginRight * 500 / 18,
                       first.MarginBottom * 500 / 18);
  if (!ExecutePageSetupDialog(margins, ScrollBox1->Handle())) return;
  TbrPrinter& printer = ReportPrinter();
  // The loop takes paper size, bin and orientation from the printer, so its settings are read anew
  // first.
  printer.ReadDevice();
  for (int i = 0; i < report_->Pages().Count(); ++i) {
    TbrPage& page = *report_->Pages().GetPage(i);
    if (page.PageType != ptReport) continue;
    // Rounded back: truncating both ways would shrink the margins at every OK.
    page.MarginLeft = RoundInt(margins.Left * 18 / 500.0);
    page.MarginTop = RoundInt(margins.Top * 18 / 500.0);
    page.MarginRight = RoundInt(margins.Right * 18 / 500.0);
    page.MarginBottom = RoundInt(margins.Bottom * 18 / 500.0);
    page.ChangePaper(printer.PaperSize(), 0, 0, printer.Bin(), printer.Orientation());
  }
  // The rebuild fills the report's own (empty) set; the window then takes it.
  report_->PrepareReport();
  AttachPages(*report_);
  ResetView(true);
}

void TbrPreviewForm::FindBtnClick() {
  if (!pages_) return;
  // Created at the first search and kept for later ones; this window owns it.
  if (!searchForm_) searchForm_ = std::make_unique<TbrPreviewSearchForm>(nullptr);
  if (searchForm_->ShowModal() != mrOk) return;
  Search.Start(searchForm_->Edit1->Text(), searchForm_->CB1->Checked());
  // With RB1 checked the search starts at the first page. Otherwise it starts at the current page,
  // going on from the last record if the previous search stopped on that page.
  if (searchForm_->RB1->Checked()) {
    Search.FindPage = 0;
    Search.FindRecord = 0;
  } else if (CurrentPageNo != Search.FindPage + 1) {
    Search.FindPage = CurrentPageNo - 1;
    Search.FindRecord = 0;
  }
  FindNext();
}

void TbrPreviewForm::FindNext() {
  if (!pages_) return;
  PaintAllowed = false;
  const std::optional<int> page = Search.FindNext(*pages_);
  // Nothing found: painting is allowed again and page and scroll position stay as they were.
  if (!page) {
    PaintAllowed = true;
    return;
  }
  CurrentPageNo = *page + 1;
  ShowPageNumber();
  ScrollToMatch(*page, Search.FoundRect);
  // Pending messages are handled while painting is still held off; the highlight is placed
  // afterwards.
  Application->ProcessMessages();
  PaintAllowed = true;
  // Taken by the found index and not by CurrentPageNo, which the scrolling above may have changed
  // to another page.
  const TRect& r = pageRects_[*page];
  const TRect& found = Search.FoundRect;
  // The match is scaled, moved to its page and shifted by the offsets left by the scroll, so this
  // must follow ScrollToMatch. With a page at 20, a match at 100, a scale of 0.5 and an offset of
  // -30, the left edge is at 40.
  PBox->HighlightOnce(Bounds(r.Left + RoundInt(found.Left * Scale) + DrawOffsetX,
                             r.Top + RoundInt(found.Top * Scale) + DrawOffsetY,
                             RoundInt((found.Right - found.Left) * Scale),
                             RoundInt((found.Bottom - found.Top) * Scale) + 1));
  PBox->Repaint();
}

void TbrPreviewForm::ScrollToMatch(int pageIndex, const TRect& bounds) {
  const TRect& r = pageRects_[pageIndex];
  // The match's far edge meets the view's far edge when it would fall outside; else the page's edge shows.
  const auto position = [this](int pageEdge, int start, int end, int viewLength) {
    // At scale 1, a page edge of 1000, a match from 900 to 920 and a view of 600 give 1320: the
    // view then ends at 1920, exactly where the match does. The gap cancels out in that branch.
    const int length = RoundInt((end - start) * Scale);
    const int offset = RoundInt(start * Scale) + PreviewGap;
    return viewLength - length < offset ? pageEdge + offset + length - viewLength - PreviewGap
                                        : pageEdge - PreviewGap;
  };
  ScrollVertically(position(r.Top, bounds.Top, bounds.Bottom, PBox->ClientHeight()));
  ScrollHorizontally(position(r.Left, bounds.Left, bounds.Right, PBox->ClientWidth()));
}

void TbrPreviewForm::ExitBtnClick() {
  if (!report_) {
    Close();
    return;
  }
  // A modal result ends only a modal loop, so it is set just when the window really runs as one;
  // otherwise the window is closed.
  if (report_->ModalPreview && IsModal())
    SetModalResult(mrOk);
  else
    Close();
}

void TbrPreviewForm::FormClose(TCloseAction& action) {
  // A modeless window frees itself on closing; a modal one is left to the code that showed it.
  if (!IsModal()) action = caFree;
  // The result is ignored on purpose of closing: a failed write is reported and the window closes
  // all the same.
  StoreSettings([this] { SaveFormPlacement(this, PlacementName()); });
}

void TbrPreviewForm::EditBtnClick() {
  // Checked again here because Ctrl+E gets to this command without the menu.
  if (!pages_ || !PageEditAllowed()) return;
  {
    const TPagesLent lent(*this);
    EditPreparedPage(*report_, CurrentPageNo - 1);
  }
  ResetView(false);
}

void TbrPreviewForm::NewPageBtnClick() {
  if (!pages_ || !report_ || report_->Pages().Count() == 0) return;
  // Works on the window's own set, so no loan is needed. The report's first page is handed over
  // for the new one, hence the test above that the report has a page.
  pages_->InsertPage(CurrentPageNo - 1, *report_->Pages().GetPage(0));
  ResetView(false);
}

void TbrPreviewForm::DelPageBtnClick() {
  if (!pages_ || pages_->Count() <= 1) return;
  if (Application->MessageBox(LoadLocalizedString(brstr::RemovePageQuestion), LoadLocalizedString(brstr::Confirm),
                              MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  pages_->Delete(CurrentPageNo - 1);
  // Returns to page 1, so the number of the deleted page is not used again.
  ResetView(true);
}
