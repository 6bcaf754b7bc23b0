// TPageControl: tabs over a stack of TTabSheet pages. The tabs are a
// QTabBar along the top of the control; the sheets are the control's
// children, placed in the area below (or above, with the tabs at the
// bottom) and shown one at a time. A tab the
// user picks asks OnChanging (which may refuse) and then fires OnChange;
// setting ActivePage from code fires neither, as before.
#pragma once

#include "platform/ui/core/custom_control.h"

#include <QtCore/QPointer>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QTabBar;
class TImageList;
class TPageControl;

class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  // Makes the sheet a page of value (and its child); null takes it out.
  void SetPageControl(TPageControl* value);
  // Position among the page control's pages.
  int PageIndex() const;
  void SetPageIndex(int value);
  // Position among the visible tabs; -1 when the tab is hidden.
  int TabIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);

  void SetParent(TWinControl* parent) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

protected:
  virtual void DoShow();  // fires OnShow when the page becomes active
  virtual void DoHide();
  void CMTextChanged(TMessage& message) override;

private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
  int imageIndex_ = -1;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
enum TTabPosition { tpTop, tpBottom };

class TPageControl : public TCustomControl {
public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;  // EListError out of range
  TTabSheet* ActivePage() const { return activePage_; }
  // Shows page (one of its pages, or null for none) without events.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int value);
  // The active page's position among the visible tabs.
  int TabIndex() const;
  // The edge the tabs run along; the pages fill the rest.
  TTabPosition TabPosition() const { return tabPosition_; }
  void SetTabPosition(TTabPosition value);
  // Icons of the tabs by the sheets' ImageIndex; not owned.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* value);
  // The next (previous) page with a visible tab after the active one,
  // wrapping; asks OnChanging and fires OnChange as a tab click does.
  void SelectNextPage(bool goForward, bool checkTabVisible = true);
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;

  void Notification(TComponent* component, TOperation operation) override;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

protected:
  virtual bool CanChange();  // OnChanging
  virtual void Change();     // OnChange
  // The area the pages fill.
  TRect DisplayRect() const;
  TRect PageArea() const;

  void Paint() override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Resize() override;
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages.
  void CMDialogKey(TMessage& message) override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void MovePage(TTabSheet* page, int index);
  // Refills the tab bar from the pages with a visible tab.
  void UpdateTabs();
  void LayoutPages();
  void ShowActivePage(TTabSheet* previous);
  void TabClicked(int tabIndex);
  // The user's change to page, asked and reported.
  void ChangeActivePage(TTabSheet* page);
  int TabBarHeight() const;

  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
  TImageList* images_ = nullptr;
  TTabPosition tabPosition_ = tpTop;
  QPointer<QTabBar> tabBar_;
  std::unique_ptr<QObject> signals_;
  bool syncing_ = false;
};
