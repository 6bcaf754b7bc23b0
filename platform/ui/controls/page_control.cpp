// TPageControl and TTabSheet: the page list lives in the control; the
// QTabBar shows the pages whose tab is visible.
#include "platform/ui/controls/page_control.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/image_list.h"

#include <QtGui/QIcon>
#include <QtWidgets/QTabBar>
#include <algorithm>

namespace {

// Registers the two classes' properties, then implements a tab control over a list of sheets. A
// sheet joins or leaves through its SetParent, which calls InsertPage or RemovePage; these keep
// the list, the tab bar and the active page in step. UpdateTabs rebuilds the bar from the list, so
// the control works without a window and the bar catches up in CreateWnd. A user's choice goes
// through ChangeActivePage, which asks first and reports afterwards, while SetActivePage switches
// without asking. While syncing_ is set, the bar's own signals are ignored.
const bool page_control_registered = [] {
  RegisterClassInfo<TTabSheet, TWinControl>(QStringLiteral("TTabSheet"))
      .Property(QStringLiteral("Caption"), &TTabSheet::Caption, &TTabSheet::SetCaption)
      .Property(QStringLiteral("ImageIndex"), &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex, -1)
      .Property(QStringLiteral("PageControl"), &TTabSheet::PageControl, &TTabSheet::SetPageControl)
      .Property(QStringLiteral("PageIndex"), &TTabSheet::PageIndex, &TTabSheet::SetPageIndex)
      .Property(QStringLiteral("TabVisible"), &TTabSheet::TabVisible, &TTabSheet::SetTabVisible, true);
  RegisterClassInfo<TPageControl, TCustomControl>(QStringLiteral("TPageControl"))
      .Property(QStringLiteral("ActivePage"), &TPageControl::ActivePage, &TPageControl::SetActivePage)
      .Property(QStringLiteral("Images"), &TPageControl::Images, &TPageControl::SetImages);
  return true;
}();

}  // namespace

// --- TTabSheet ---

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  SetControlStyle(TControlStyle(csAcceptsControls | csClickEvents | csDoubleClicks));
  // A sheet stays hidden until its page control makes it the active page.
  SetVisible(false);
  SetParentColor(false);
  SetColor(clBtnFace);
}

TTabSheet::~TTabSheet() {
  if (pageControl_) pageControl_->RemovePage(this);
}

// Goes through SetParent, so that joining by either property runs the same bookkeeping.
void TTabSheet::SetPageControl(TPageControl* value) {
  SetParent(value);
}

// Leaves the old page control before the base class reparents the sheet, and joins the new one
// afterwards. pageControl_ must be set before InsertPage, because SetActivePage refuses a page
// whose pageControl_ is another control. A parent that is not a TPageControl leaves the sheet an
// ordinary child with no page control.
void TTabSheet::SetParent(TWinControl* parent) {
  auto* pageControl = dynamic_cast<TPageControl*>(parent);
  if (pageControl != pageControl_) {
    if (pageControl_) pageControl_->RemovePage(this);
    pageControl_ = pageControl;
  }
  TWinControl::SetParent(parent);
  // Setting the same parent again must not list the page twice.
  if (pageControl && std::find(pageControl->pages_.begin(), pageControl->pages_.end(), this) ==
                         pageControl->pages_.end())
    pageControl->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int value) {
  if (pageControl_) pageControl_->MovePage(this, value);
}

// Counts only the visible tabs in front of this page. With pages A, B (tab hidden) and C, C has
// PageIndex 2 but TabIndex 1, and B has -1.
int TTabSheet::TabIndex() const {
  if (!pageControl_ || !tabVisible_) return -1;
  int index = 0;
  for (TTabSheet* page : pageControl_->pages_) {
    if (page == this) return index;
    if (page->tabVisible_) ++index;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool value) {
  if (value == tabVisible_) return;
  tabVisible_ = value;
  if (pageControl_) pageControl_->UpdateTabs();
}

void TTabSheet::SetImageIndex(int value) {
  imageIndex_ = value;
  if (pageControl_) pageControl_->UpdateTabs();
}

void TTabSheet::DoShow() {
  if (OnShow) OnShow(this);
}

void TTabSheet::DoHide() {
  if (OnHide) OnHide(this);
}

void TTabSheet::CMTextChanged(TMessage& message) {
  TWinControl::CMTextChanged(message);
  if (pageControl_) pageControl_->UpdateTabs();
}

// --- TPageControl ---

TPageControl::TPageControl(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle(TControlStyle(csDoubleClicks | csOpaque));
  SetBounds(Left(), Top(), 289, 193);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clBtnFace);
}

TPageControl::~TPageControl() {
  // Cuts the tab bar's signal first, so that no tab change reaches a control being torn down.
  signals_.reset();
  // Sheets that outlive the control must not call RemovePage on it from their destructors.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  CheckListIndex(index, PageCount() - 1);
  return pages_[static_cast<size_t>(index)];
}

// Ignores a page of another control. activePage_ changes before ShowActivePage runs, since that
// reads TabIndex() to select the new tab.
void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->pageControl_ != this) return;
  if (page == activePage_) return;
  TTabSheet* previous = activePage_;
  activePage_ = page;
  ShowActivePage(previous);
}

int TPageControl::ActivePageIndex() const {
  return activePage_ ? activePage_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int value) {
  // An index out of range selects no page instead of raising an error.
  SetActivePage(value >= 0 && value < PageCount() ? pages_[static_cast<size_t>(value)] : nullptr);
}

int TPageControl::TabIndex() const {
  return activePage_ ? activePage_->TabIndex() : -1;
}

void TPageControl::SetImages(TImageList* value) {
  if (value == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  // Asks to be told when the list is freed; Notification then drops the pointer.
  if (images_) images_->FreeNotification(this);
  UpdateTabs();
}

// Steps round the list from current, at most once. Of 3 pages, forward from index 2 gives (2 + 1)
// % 3 = 0, and backward from 0 gives (0 + 2) % 3 = 2. Without a current page the start is chosen
// so that the first step lands on the first page going forward, or the last going backward. The
// final step comes back to the start, so current itself can be the result.
TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  if (pages_.empty()) return nullptr;
  const int count = PageCount();
  int start = current ? current->PageIndex() : -1;
  if (start < 0) start = goForward ? count - 1 : 0;
  int index = start;
  for (int step = 0; step < count; ++step) {
    index = (index + (goForward ? 1 : count - 1)) % count;
    TTabSheet* page = pages_[static_cast<size_t>(index)];
    if (!checkTabVisible || page->TabVisible()) return page;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
  TTabSheet* page = FindNextPage(activePage_, goForward, checkTabVisible);
  if (page && page != activePage_) ChangeActivePage(page);
}

void TPageControl::ChangeActivePage(TTabSheet* page) {
  if (!CanChange()) {
    // The bar has already moved to the clicked tab; rebuilding it selects the active page's tab
    // again.
    UpdateTabs();
    return;
  }
  SetActivePage(page);
  Change();
}

void TPageControl::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == images_) SetImages(nullptr);
}

bool TPageControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  if (OnChange) OnChange(this);
}

int TPageControl::TabBarHeight() const {
  return tabBar_ ? tabBar_->sizeHint().height() : 0;
}

void TPageControl::SetTabPosition(TTabPosition value) {
  if (value == tabPosition_) return;
  tabPosition_ = value;
  if (tabBar_) tabBar_->setShape(value == tpBottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
  LayoutPages();
}

// The client area less the tab strip.
TRect TPageControl::PageArea() const {
  TRect rect = ClientRect();
  if (tabPosition_ == tpBottom) rect.Bottom -= TabBarHeight();
  else rect.Top += TabBarHeight();
  return rect;
}

TRect TPageControl::DisplayRect() const {
  TRect rect = PageArea();
  // Leaves two pixels on each side for the raised edge that Paint draws round PageArea, which the
  // sheets would otherwise cover.
  InflateRect(rect, -2, -2);
  return rect;
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  UpdateTabs();
  LayoutPages();
  // The first page comes up by itself, as the first tab of a tab bar does.
  if (!activePage_) SetActivePage(page);
  else page->SetVisible(false);
}

void TPageControl::RemovePage(TTabSheet* page) {
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  // Must be found before the erase, as the search starts from the page's own index. When no other
  // page has a visible tab, the search returns the page itself, and next becomes null below.
  TTabSheet* next = page == activePage_ ? FindNextPage(page, true, true) : activePage_;
  pages_.erase(it);
  // Cleared directly, so that the departing page is not taken for the previous one and gets no
  // OnHide.
  if (page == activePage_) activePage_ = nullptr;
  if (next == page) next = nullptr;
  UpdateTabs();
  if (!IsDestroying()) SetActivePage(next);
}

void TPageControl::MovePage(TTabSheet* page, int index) {
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  pages_.erase(it);
  // Clamped after the erase, to the shortened list: with 3 pages, index 9 becomes 2, which puts
  // the page last.
  index = std::clamp(index, 0, PageCount());
  pages_.insert(pages_.begin() + index, page);
  UpdateTabs();
}

void TPageControl::UpdateTabs() {
  if (!tabBar_) return;
  // Removing and adding tabs makes the bar emit currentChanged, which would otherwise pass for a
  // click. The old value is restored rather than false, so a nested call does not end an outer
  // guard early.
  const bool saved = syncing_;
  syncing_ = true;
  while (tabBar_->count() > 0) tabBar_->removeTab(tabBar_->count() - 1);
  for (TTabSheet* page : pages_) {
    if (!page->TabVisible()) continue;
    const int tab = tabBar_->addTab(page->Caption());
    tabBar_->setTabIcon(tab, ImageListIcon(images_, page->ImageIndex()));
  }
  tabBar_->setCurrentIndex(TabIndex());
  syncing_ = saved;
  LayoutPages();
}

void TPageControl::LayoutPages() {
  if (tabBar_)
    tabBar_->setGeometry(0, tabPosition_ == tpBottom ? ClientHeight() - TabBarHeight() : 0, Width(), TabBarHeight());
  const TRect rect = DisplayRect();
  for (TTabSheet* page : pages_) page->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  Invalidate();
}

// Shows the new page before hiding the old one, then matches the tab bar under the guard. The
// events come last, OnHide before OnShow, so that handlers find the switch complete.
void TPageControl::ShowActivePage(TTabSheet* previous) {
  if (activePage_) {
    activePage_->SetVisible(true);
    activePage_->BringToFront();
  }
  if (previous && previous != activePage_) previous->SetVisible(false);
  if (tabBar_) {
    const bool saved = syncing_;
    syncing_ = true;
    tabBar_->setCurrentIndex(TabIndex());
    syncing_ = saved;
  }
  if (previous && previous != activePage_) previous->DoHide();
  if (activePage_) activePage_->DoShow();
}

void TPageControl::TabClicked(int tabIndex) {
  if (syncing_) return;
  for (TTabSheet* page : pages_) {
    // Tab numbers skip pages with hidden tabs, so the match is on TabIndex and not on the position
    // in pages_.
    if (page->TabIndex() != tabIndex) continue;
    if (page != activePage_) ChangeActivePage(page);
    return;
  }
}

void TPageControl::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  TRect rect = PageArea();
  DrawEdge(canvas, rect, EDGE_RAISED, BF_RECT);
}

void TPageControl::CreateWnd() {
  TCustomControl::CreateWnd();
  tabBar_ = new QTabBar(Handle());
  // A click on a tab must not take the keyboard focus away to the bar.
  tabBar_->setFocusPolicy(Qt::NoFocus);
  tabBar_->setDrawBase(false);
  tabBar_->setExpanding(false);
  tabBar_->setShape(tabPosition_ == tpBottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
  tabBar_->show();
  // The context object of the connection: resetting it disconnects the lambda, which holds this.
  signals_ = std::make_unique<QObject>();
  QObject::connect(tabBar_, &QTabBar::currentChanged, signals_.get(),
                   [this](int index) { CallGuarded(this, [this, index] { TabClicked(index); }); });
  UpdateTabs();
}

void TPageControl::DestroyWnd() {
  // The connection goes before the window, so that the bar's destruction cannot call back into
  // TabClicked.
  signals_.reset();
  tabBar_ = nullptr;
  TCustomControl::DestroyWnd();
}

void TPageControl::Resize() {
  TCustomControl::Resize();
  LayoutPages();
}

void TPageControl::CMDialogKey(TMessage& message) {
  const TShiftState shift = KeyDataToShiftState(message.LParam);
  TCustomForm* form = GetParentForm(this);
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  // Turns pages only while the focus is on the control or inside it. The key counts as handled
  // even when there is no other page to go to.
  if (message.WParam == VK_TAB && (shift & ssCtrl) && activePage_ &&
      (Focused() || (focused && ContainsControl(focused)))) {
    SelectNextPage(!(shift & ssShift));
    message.Result = 1;
    return;
  }
  TCustomControl::CMDialogKey(message);
}
