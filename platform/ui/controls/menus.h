// Menus: TMenuItem trees under a TMainMenu (shown as the form's QMenuBar)
// or a TPopupMenu (a QMenu popped up at a point). Captions mark their
// accelerator with '&'; "-" makes a separator. Every item is mirrored into
// a QAction, so shortcuts, checks and visibility show as Qt shows them.
// In an owner-drawn menu the items of its drop-downs give their own size
// and paint themselves (OnMeasureItem, OnDrawItem) on a canvas.
#pragma once

#include "platform/rtl/component.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/shortcut.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QPointer>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TCanvas;
class TControl;
class TCustomForm;
class TImageList;
class TMenu;

// The canvas carries the platform's default font; width and height come in
// as Qt's measure of the item.
using TMenuMeasureItemEvent = std::function<void(TObject* sender, TCanvas* canvas, int& width, int& height)>;
// The item paints all of its rectangle; selected while the mouse or the keys are on it.
using TMenuDrawItemEvent = std::function<void(TObject* sender, TCanvas* canvas, const TRect& rect, bool selected)>;

class TMenuItem : public TComponent, public TActionClient {
public:
  explicit TMenuItem(TComponent* owner);
  // Frees the subitems too.
  ~TMenuItem() override;

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  bool Checked() const { return checked_; }
  // Checking a radio item unchecks the radio items of its GroupIndex beside it.
  void SetChecked(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  // The item a double click on the parent runs; shown in bold.
  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  // A click toggles Checked.
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool value) { autoCheck_ = value; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut value);
  const QString& Hint() const { return hint_; }
  void SetHint(const QString& value);
  // An image of the menu's Images (or of the action list's).
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);

  // --- The tree ---
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;  // EListError out of range
  TMenuItem* operator[](int index) const { return Items(index); }
  TMenuItem* Parent() const { return parent_; }
  // The menu at the root of the tree, or null.
  TMenu* GetParentMenu() const;
  // Adds item (taken from its old parent) as the last subitem.
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  // Takes the subitem out without freeing it.
  void Remove(TMenuItem* item);
  // Frees the subitem at index.
  void Delete(int index);
  // Frees every subitem.
  void Clear();
  int IndexOf(const TMenuItem* item) const;
  int MenuIndex() const;
  void SetMenuIndex(int value);
  // The subitem whose caption (without '&') matches, ignoring case; null when none.
  TMenuItem* Find(const QString& caption) const;
  bool IsLine() const { return caption_ == QLatin1String("-"); }

  // OnClick, or the action when there is no OnClick (AutoCheck toggles first).
  virtual void Click();

  // The Qt action showing the item (made on demand).
  QAction* QtAction();
  // The Qt menu of the subitems (made on demand).
  QMenu* QtMenu();

  TNotifyEvent OnClick;
  // Used while the item's menu is owner-drawn; an item without them looks as usual.
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;
  // The item's menu is owner-drawn and the item draws itself.
  bool DrawsItself() const;

protected:
  void ActionChange(TBasicAction* sender) override;

private:
  friend class TMenu;
  // Gives the item's drop-down the menu's look (owner-drawn or Qt's).
  void StyleSubmenu();
  // The widget the subitems' actions go into: the menu bar or popup of a
  // root item, a QMenu otherwise. Null while a menu has not made its bar or
  // popup: made on first need, that takes every root item then.
  QWidget* SubitemWidget();
  void UpdateAction();
  void TurnSiblingsOff();

  TMenu* menu_ = nullptr;  // set on the root item of a menu
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
  std::unique_ptr<QAction> action_;
  std::unique_ptr<QMenu> menuWidget_;
  QString caption_;
  QString actionCaption_;  // the action's caption the item last took
  QString hint_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool default_ = false;
  bool radioItem_ = false;
  bool autoCheck_ = false;
  int groupIndex_ = 0;
  int imageIndex_ = -1;
  TShortCut shortCut_ = scNone;
};

class TMenu : public TComponent {
public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  // The root item; its subitems are the menu's entries.
  TMenuItem* Items() const { return items_.get(); }
  // Images of the items' ImageIndex; not owned.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* value);
  // The item (at any depth) whose ShortCut is shortCut runs; true when one did.
  bool IsShortCut(TShortCut shortCut);
  // The item at any depth whose action is command's QAction, or null.
  TMenuItem* FindItem(const QAction* action) const;
  // The items of the drop-downs that have OnDrawItem draw themselves (the
  // bar's own items do not); set it once the items have their events.
  bool OwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool value);

  void Notification(TComponent* component, TOperation operation) override;

protected:
  friend class TMenuItem;
  // The widget the root items go into (made on first need, it takes every
  // root item then), or null while it has not been made.
  virtual QWidget* MadeRootWidget() const = 0;

private:
  // Every item's action takes the menu's state again.
  void UpdateItems();

  std::unique_ptr<TMenuItem> items_;
  TImageList* images_ = nullptr;
  bool ownerDraw_ = false;
};

class TMainMenu : public TMenu {
public:
  explicit TMainMenu(TComponent* owner);
  ~TMainMenu() override;

  // The bar a form shows above its client area once its Menu is this menu.
  QMenuBar* MenuBar();

protected:
  QWidget* MadeRootWidget() const override;

private:
  friend void SetFormMainMenu(TCustomForm* form, TMainMenu* menu);
  // Guarded: once shown, the bar is a child of the form's window, which
  // frees it when the window goes (a new bar is made on the next need).
  QPointer<QMenuBar> bar_;
};

// Makes menu the form's main menu and places its bar at once, so that the
// form's height holds it from now on; null takes the menu away, its bar
// leaving the form's window (the menu keeps it for its next form).
void SetFormMainMenu(TCustomForm* form, TMainMenu* menu);

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  // Fires OnPopup and shows the menu with its corner at the screen point;
  // returns at once, the chosen item's click follows from the event loop.
  virtual void Popup(int x, int y);
  // The control the menu popped up for (set when a control shows its PopupMenu).
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* value) { popupComponent_ = value; }
  // A control's right click shows the menu.
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool value) { autoPopup_ = value; }
  TPopupAlignment Alignment() const { return alignment_; }
  void SetAlignment(TPopupAlignment value) { alignment_ = value; }
  // The Qt menu the items go into.
  QMenu* PopupWidget();

  TNotifyEvent OnPopup;

protected:
  QWidget* MadeRootWidget() const override;

private:
  std::unique_ptr<QMenu> menu_;
  TComponent* popupComponent_ = nullptr;
  bool autoPopup_ = true;
  TPopupAlignment alignment_ = paLeft;
};

// The caption without '&' marks ("&&" stays one '&').
QString StripHotkey(const QString& caption);
