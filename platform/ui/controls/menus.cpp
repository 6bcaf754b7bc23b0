// Menus: the item tree is the program's; each item keeps a QAction (and a
// QMenu for its subitems) in step with it.
#include "platform/ui/controls/menus.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/store_changed.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/control_widget.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/image_list.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOption>
#include <algorithm>

namespace {

// Keeps a tree of TMenuItem objects and mirrors it into Qt widgets that are made only when needed.
// A property setter stores its value and calls UpdateAction, which copies the item's state to its
// QAction if there is one; in the other direction a triggered action calls Click, which runs
// OnClick or the linked action. A TMenu owns a root item whose menu_ points back to it, and its
// bar or drop-down is filled from that root on first use and kept current by Insert and Remove.
// Subitems have to be deleted before the widget that shows them.
const bool menus_registered = [] {
  RegisterClassInfo<TMenuItem, TComponent>(QStringLiteral("TMenuItem"))
      .Property(QStringLiteral("AutoCheck"), &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck, false)
      .Property(QStringLiteral("Caption"), &TMenuItem::Caption, &TMenuItem::SetCaption)
      .Property(QStringLiteral("Checked"), &TMenuItem::Checked, &TMenuItem::SetChecked, false)
      .Property(QStringLiteral("Default"), &TMenuItem::Default, &TMenuItem::SetDefault, false)
      .Property(QStringLiteral("Enabled"), &TMenuItem::Enabled, &TMenuItem::SetEnabled, true)
      .Property(QStringLiteral("GroupIndex"), &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex, 0)
      .Property(QStringLiteral("Hint"), &TMenuItem::Hint, &TMenuItem::SetHint)
      .Property(QStringLiteral("ImageIndex"), &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex, -1)
      .Property(QStringLiteral("RadioItem"), &TMenuItem::RadioItem, &TMenuItem::SetRadioItem, false)
      .Property(QStringLiteral("ShortCut"), ShortCutType(), &TMenuItem::ShortCut, &TMenuItem::SetShortCut, scNone)
      .Property(QStringLiteral("Visible"), &TMenuItem::Visible, &TMenuItem::SetVisible, true);
  RegisterClassInfo<TMenu, TComponent>(QStringLiteral("TMenu"))
      .Property(QStringLiteral("Images"), &TMenu::Images, &TMenu::SetImages);
  RegisterClassInfo<TMainMenu, TMenu>(QStringLiteral("TMainMenu"));
  RegisterClassInfo<TPopupMenu, TMenu>(QStringLiteral("TPopupMenu"))
      .Property(QStringLiteral("AutoPopup"), &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup, true);
  return true;
}();

}  // namespace

namespace {

// Shows a form's main menu bar when the form's window is shown: the form
// only records its Menu.
class TMainMenuPresenter : public QObject {
public:
  // Sees the events of the whole application, so the cheap tests come first. The result is false
  // on every path, which lets the show event go on to the widget; the bar is by then already in
  // place. A form embedded in another widget is no window and is passed over.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* form = dynamic_cast<TCustomForm*>(ControlOfWidget(widget));
    if (!form || !widget->isWindow()) return false;
    if (TMainMenu* menu = form->Menu()) {
      QMenuBar* bar = menu->MenuBar();
      // A form can be shown many times; the parent test keeps a bar that already sits in this form
      // from being set again.
      if (bar->parentWidget() != form->Handle()) form->SetMenuBarWidget(bar);
    }
    return false;
  }
};

void InstallMainMenuPresenter() {
  static QObject* presenter = nullptr;
  // Without an application object nothing is installed and presenter stays null, so the next
  // TMainMenu constructed tries again.
  if (presenter || !QCoreApplication::instance()) return;
  presenter = new TMainMenuPresenter;
  presenter->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(presenter);
}

void InstallPopupPresenter() {
  static const bool installed = [] {
    SetPopupMenuPresenter([](TPopupMenu* menu, TControl* control, TPoint screenPos) {
      if (!menu->AutoPopup()) return false;
      // Set before Popup, because OnPopup runs inside it and may ask which control the menu was
      // opened for.
      menu->SetPopupComponent(control);
      menu->Popup(screenPos.X, screenPos.Y);
      return true;
    });
    return true;
  }();
  (void)installed;
}

// The item an action shows, kept on the action.
constexpr const char* kMenuItemProperty = "velmoraMenuItem";

// The property holds a void* made from a TMenuItem*, so it must be cast back to exactly that type.
// An action without the property gives null.
TMenuItem* ItemOfAction(const QAction* action) {
  return static_cast<TMenuItem*>(action->property(kMenuItemProperty).value<void*>());
}

// The look of owner-drawn drop-downs: an item that draws itself is measured
// and painted through its events, any other as the base style does it.
class TOwnerDrawMenuStyle : public QProxyStyle {
public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const QSize measured = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* menu = qobject_cast<const QMenu*>(widget);
    const auto* itemOption = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    TMenuItem* item = type == CT_MenuItem && menu && itemOption ? MeasuredItem(*menu, *itemOption) : nullptr;
    if (!item || !item->DrawsItself() || !item->OnMeasureItem) return measured;
    // The handler gets the base style's size as its starting values and may change either one;
    // what it leaves alone stays as Qt measured it.
    int width = measured.width(), height = measured.height();
    // A one-pixel image gives the canvas a device to measure text on; nothing drawn there is
    // shown.
    QImage surface(1, 1, QImage::Format_RGB32);
    TCanvas canvas;
    canvas.AttachDevice(&surface);
    CallGuarded(nullptr, [&] { item->OnMeasureItem(item, &canvas, width, height); });
    canvas.Detach();
    return QSize(width, height);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* menu = qobject_cast<const QMenu*>(widget);
    TMenuItem* item = element == CE_MenuItem && menu ? ItemAt(*menu, option->rect) : nullptr;
    if (!item || !item->DrawsItself()) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    painter->save();
    TCanvas canvas;
    {
      TCanvasAttachment attached(&canvas, painter);
      // Nothing may unwind through Qt's painting.
      CallGuarded(nullptr, [&] {
        item->OnDrawItem(item, &canvas, TRect::FromQRect(option->rect), option->state & State_Selected);
      });
    }
    painter->restore();
  }

private:
  // Qt measures by the item's text, so items of one text measure alike.
  static TMenuItem* MeasuredItem(const QMenu& menu, const QStyleOptionMenuItem& option) {
    // UpdateAction gives separators an empty text, so they are matched by kind. For an item that
    // draws itself, the tab UpdateAction appends keeps Qt from adding the shortcut to option.text,
    // so the texts still compare equal.
    const bool line = option.menuItemType == QStyleOptionMenuItem::Separator;
    for (QAction* action : menu.actions())
      if (line ? action->isSeparator() : !action->isSeparator() && action->text() == option.text)
        return ItemOfAction(action);
    return nullptr;
  }

  // The style option does not name its action, so the item is found by the rectangle being
  // painted, which must equal the action's geometry exactly.
  static TMenuItem* ItemAt(const QMenu& menu, const QRect& rect) {
    for (QAction* action : menu.actions())
      if (menu.actionGeometry(action) == rect) return ItemOfAction(action);
    return nullptr;
  }
};

// One style for every owner-drawn drop-down, freed with the application.
QStyle* OwnerDrawMenuStyle() {
  // The application owns the style and deletes it; the QPointer then turns null, and a later call
  // makes a new one. QWidget::setStyle takes no ownership, so the drop-downs can share it.
  static QPointer<QStyle> style;
  if (!style) {
    style = new TOwnerDrawMenuStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style.data();
}

// Resets the style only where it is the owner-draw one, so a drop-down with some other style keeps
// it. A null menu, as for an item outside any menu, counts as not owner-drawn.
void StyleDropDown(QMenu* dropDown, const TMenu* menu) {
  if (menu && menu->OwnerDraw())
    dropDown->setStyle(OwnerDrawMenuStyle());
  else if (dynamic_cast<TOwnerDrawMenuStyle*>(dropDown->style()))
    dropDown->setStyle(nullptr);
}

}  // namespace

// "&File" gives "File" and "A&&B" gives "A&B", since the character after an ampersand is copied
// without being examined. An ampersand at the very end has nothing to mark and is kept.
QString StripHotkey(const QString& caption) {
  QString result;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    result += caption[i];
  }
  return result;
}

// --- TMenuItem ---

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Each deleted subitem takes itself out of items_ through parent_->Remove, which is what ends the
// loop. The item then leaves its own parent while action_ still exists, so the parent's widget can
// drop that action, and finally the action lets go of the submenu before both are destroyed.
TMenuItem::~TMenuItem() {
  while (!items_.empty()) delete items_.back();
  if (parent_) parent_->Remove(this);
  if (action_) action_->setMenu(static_cast<QMenu*>(nullptr));
}

void TMenuItem::SetCaption(const QString& value) {
  if (StoreChanged(caption_, value)) UpdateAction();
}

void TMenuItem::SetChecked(bool value) {
  if (!StoreChanged(checked_, value)) return;
  if (value && radioItem_) TurnSiblingsOff();
  UpdateAction();
}

void TMenuItem::SetEnabled(bool value) {
  if (StoreChanged(enabled_, value)) UpdateAction();
}

void TMenuItem::SetVisible(bool value) {
  if (StoreChanged(visible_, value)) UpdateAction();
}

void TMenuItem::SetDefault(bool value) {
  if (StoreChanged(default_, value)) UpdateAction();
}

void TMenuItem::SetRadioItem(bool value) {
  if (!StoreChanged(radioItem_, value)) return;
  if (checked_ && radioItem_) TurnSiblingsOff();
  UpdateAction();
}

// The action does not show the group, so no UpdateAction is needed here; a checked radio item does
// take over its new group at once.
void TMenuItem::SetGroupIndex(int value) {
  if (!StoreChanged(groupIndex_, value)) return;
  if (checked_ && radioItem_) TurnSiblingsOff();
}

void TMenuItem::SetShortCut(TShortCut value) {
  if (StoreChanged(shortCut_, value)) UpdateAction();
}

void TMenuItem::SetHint(const QString& value) {
  if (StoreChanged(hint_, value)) UpdateAction();
}

void TMenuItem::SetImageIndex(int value) {
  if (StoreChanged(imageIndex_, value)) UpdateAction();
}

// Clears only radio items of the same group under the same parent. If A and B are in group 1 and C
// is in group 2, checking B clears A and leaves C as it was. checked_ is written directly, so the
// action has to be updated by hand.
void TMenuItem::TurnSiblingsOff() {
  if (!parent_) return;
  for (TMenuItem* sibling : parent_->items_) {
    if (sibling == this || !sibling->radioItem_ || sibling->groupIndex_ != groupIndex_) continue;
    sibling->checked_ = false;
    sibling->UpdateAction();
  }
}

TMenuItem* TMenuItem::Items(int index) const {
  // The second argument is the highest valid index; for an empty list it is -1, so no index
  // passes.
  CheckListIndex(index, Count() - 1);
  return items_[static_cast<size_t>(index)];
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->parent_) item = item->parent_;
  return item->menu_;
}

void TMenuItem::Add(TMenuItem* item) {
  Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) return;
  if (item->parent_) item->parent_->Remove(item);
  CheckListIndex(index, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  // Null while a root item's bar or drop-down has not been made; MenuBar and PopupWidget add the
  // actions later, when they make it. Inserting X at 1 into A, B gives A, X, B, so the action goes
  // before items_[2], which is B; at the end before is null and Qt appends.
  if (QWidget* widget = SubitemWidget()) {
    QAction* before = index + 1 < Count() ? items_[static_cast<size_t>(index + 1)]->QtAction() : nullptr;
    widget->insertAction(before, item->QtAction());
  }
  // The new item may now take its images and owner drawing from another menu, and this item may
  // have just received its first subitem, which gives its action a submenu.
  item->UpdateAction();
  UpdateAction();
}

// Only detaches: the item is not deleted and belongs to the caller afterwards. An item that is not
// in the list is ignored. The closing UpdateAction takes the submenu off the action once the last
// subitem has gone.
void TMenuItem::Remove(TMenuItem* item) {
  const auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  QWidget* widget = SubitemWidget();
  if (item->action_ && widget) widget->removeAction(item->action_.get());
  UpdateAction();
}

void TMenuItem::Delete(int index) {
  delete Items(index);
}

void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TMenuItem::MenuIndex() const {
  return parent_ ? parent_->IndexOf(this) : -1;
}

void TMenuItem::SetMenuIndex(int value) {
  // Kept in a local because Remove clears parent_. The clamp uses the count after removal: with
  // three items, a value of 9 is limited to 2, which is the end of the list again.
  TMenuItem* parent = parent_;
  if (!parent) return;
  parent->Remove(this);
  parent->Insert(std::clamp(value, 0, parent->Count()), this);
}

// Looks at direct subitems only and returns the first match, ignoring case and hotkey marks, so
// "open" finds "&Open".
TMenuItem* TMenuItem::Find(const QString& caption) const {
  const QString wanted = StripHotkey(caption);
  for (TMenuItem* item : items_)
    if (StripHotkey(item->caption_).compare(wanted, Qt::CaseInsensitive) == 0) return item;
  return nullptr;
}

void TMenuItem::Click() {
  if (!enabled_) return;
  // Flipped before the handler runs, so OnClick already sees the new state. An OnClick of the
  // item's own takes precedence over the linked action.
  if (autoCheck_) SetChecked(!checked_);
  if (!OnClick && Action()) {
    ExecuteAction(this);
    return;
  }
  if (OnClick) OnClick(this);
}

bool TMenuItem::DrawsItself() const {
  const TMenu* menu = GetParentMenu();
  // A main menu's bar shows its own items as Qt draws them.
  const bool onBar = parent_ && dynamic_cast<const TMainMenu*>(parent_->menu_);
  return menu && menu->OwnerDraw() && OnDrawItem && !onBar;
}

void TMenuItem::StyleSubmenu() {
  if (menuWidget_) StyleDropDown(menuWidget_.get(), GetParentMenu());
}

// Making one action makes those of the whole subtree: UpdateAction asks for QtMenu when there are
// subitems, and that asks each of them for its action. action_ must be set before UpdateAction,
// which otherwise returns early.
QAction* TMenuItem::QtAction() {
  if (action_) return action_.get();
  action_ = std::make_unique<QAction>();
  action_->setProperty(kMenuItemProperty, QVariant::fromValue(static_cast<void*>(this)));
  // The action is also the context object, so the connection ends with it and the captured item is
  // not called afterwards.
  QObject::connect(action_.get(), &QAction::triggered, action_.get(), [this] {
    // Qt flips checkable actions itself; Checked is the item's to decide.
    action_->setChecked(checked_);
    CallGuarded(this, [this] { Click(); });
  });
  UpdateAction();
  return action_.get();
}

QMenu* TMenuItem::QtMenu() {
  if (menuWidget_) return menuWidget_.get();
  menuWidget_ = std::make_unique<QMenu>();
  for (TMenuItem* item : items_) menuWidget_->addAction(item->QtAction());
  StyleSubmenu();
  return menuWidget_.get();
}

QWidget* TMenuItem::SubitemWidget() {
  // A menu bar made before its form shows would cost the start-up its
  // making (and the image plug-ins its icon loads).
  return menu_ ? menu_->MadeRootWidget() : QtMenu();
}

void TMenuItem::UpdateAction() {
  StyleSubmenu();  // a drop-down may be made before the item's action
  if (!action_) return;
  QAction* action = action_.get();
  action->setSeparator(IsLine());
  // A separator with text is drawn as a titled section: the line's "-" would show.
  // An item that draws itself shows its own shortcut: an empty text after a
  // tab keeps Qt from widening the drop-down for one.
  action->setText(IsLine() ? QString() : DrawsItself() ? caption_ + u'\t' : caption_);
  // Qt shows a check mark only on checkable actions, so an item that is merely checked has to be
  // made checkable as well.
  action->setCheckable(checked_ || radioItem_ || autoCheck_);
  action->setChecked(checked_);
  action->setEnabled(enabled_);
  action->setVisible(visible_);
  action->setShortcut(ShortCutToKeySequence(shortCut_));
  action->setStatusTip(GetLongHint(hint_));
  QFont font = action->font();
  font.setBold(default_);
  action->setFont(font);
  // The menu's own image list wins; the list of the linked action serves only when the menu has
  // none or the item is in no menu.
  TImageList* images = nullptr;
  if (TMenu* menu = GetParentMenu()) images = menu->Images();
  if (!images)
    if (auto* contained = dynamic_cast<TContainedAction*>(Action()))
      if (contained->ActionList()) images = contained->ActionList()->Images();
  action->setIcon(ImageListIcon(images, imageIndex_));
  action->setMenu(items_.empty() ? nullptr : QtMenu());
}

void TMenuItem::ActionChange(TBasicAction* sender) {
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  // A caption the program gave the item itself stays when the action changes.
  if (caption_ == actionCaption_) caption_ = action->Caption();
  // Remembers what the action supplied, for the next comparison. If both captions were "Open", the
  // item follows a change to "Open file"; had the program set "Load", that would stay.
  actionCaption_ = action->Caption();
  // Written to the fields directly rather than through the setters, so the QAction is refreshed
  // once, at the end.
  checked_ = action->Checked();
  enabled_ = action->Enabled();
  hint_ = action->Hint();
  imageIndex_ = action->ImageIndex();
  shortCut_ = action->ShortCut();
  visible_ = action->Visible();
  groupIndex_ = action->GroupIndex();
  autoCheck_ = action->AutoCheck();
  UpdateAction();
}

// --- TMenu ---

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) {
  // Marks the root: GetParentMenu climbs to the item without a parent and reads menu_ there.
  items_->menu_ = this;
}

TMenu::~TMenu() {
  // The subitems go while the menu's widgets still exist.
  items_->Clear();
}

void TMenu::SetImages(TImageList* value) {
  if (value == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  // Asks to be told when the image list is freed; Notification then clears images_, so no item
  // reads a deleted list.
  if (images_) images_->FreeNotification(this);
  UpdateItems();
}

void TMenu::SetOwnerDraw(bool value) {
  if (value == ownerDraw_) return;
  ownerDraw_ = value;
  // The cast gives null for a menu bar and for a root widget not yet made. Submenus get their
  // style through UpdateItems, which reaches StyleSubmenu.
  if (auto* dropDown = qobject_cast<QMenu*>(MadeRootWidget())) StyleDropDown(dropDown, this);
  UpdateItems();
}

void TMenu::UpdateItems() {
  std::function<void(TMenuItem*)> refresh = [&](TMenuItem* item) {
    item->UpdateAction();
    for (TMenuItem* child : item->items_) refresh(child);
  };
  refresh(items_.get());
}

// Searches depth first, an item before its own subitems, and the first match decides: if that item
// is disabled the result is false and no later item is tried. scNone is refused at the start
// because it would match an item without a shortcut.
bool TMenu::IsShortCut(TShortCut shortCut) {
  if (shortCut == scNone) return false;
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* item) -> TMenuItem* {
    for (TMenuItem* child : item->items_) {
      if (child->ShortCut() == shortCut) return child;
      if (TMenuItem* found = find(child)) return found;
    }
    return nullptr;
  };
  TMenuItem* item = find(items_.get());
  if (!item || !item->Enabled()) return false;
  item->Click();
  return true;
}

TMenuItem* TMenu::FindItem(const QAction* action) const {
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* item) -> TMenuItem* {
    for (TMenuItem* child : item->items_) {
      if (child->action_.get() == action) return child;
      if (TMenuItem* found = find(child)) return found;
    }
    return nullptr;
  };
  return find(items_.get());
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == images_) SetImages(nullptr);
}

// --- TMainMenu ---

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {
  InstallMainMenuPresenter();
}

// The items are cleared here because Remove asks MadeRootWidget for the bar, and in ~TMenu that
// virtual call would no longer reach this class. If the form has already deleted the bar, the
// QPointer is null and the delete does nothing.
TMainMenu::~TMainMenu() {
  Items()->Clear();
  delete bar_.data();
}

QMenuBar* TMainMenu::MenuBar() {
  if (bar_) return bar_.data();
  bar_ = new QMenuBar;
  // Keeps the bar inside the form's window, even on platforms that would move it to a system-wide
  // menu bar.
  bar_->setNativeMenuBar(false);
  for (int i = 0; i < Items()->Count(); ++i) bar_->addAction(Items()->Items(i)->QtAction());
  return bar_.data();
}

// Reports the bar without making one, so changing items before the form is shown stays cheap.
QWidget* TMainMenu::MadeRootWidget() const { return bar_.data(); }

void SetFormMainMenu(TCustomForm* form, TMainMenu* menu) {
  TMainMenu* old = form->Menu();
  if (old && old != menu) {
    form->SetMenuBarWidget(nullptr);
    QWidget* bar = old->MadeRootWidget();
    // The old bar belongs to its menu, so it is taken out of the form and would not be destroyed
    // along with the form's widget.
    if (bar && form->HandleAllocated() && bar->parentWidget() == form->Handle()) bar->setParent(nullptr);
  }
  form->SetMenu(menu);
  if (menu) form->SetMenuBarWidget(menu->MenuBar());
}

// --- TPopupMenu ---

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {
  InstallPopupPresenter();
}

TPopupMenu::~TPopupMenu() {
  Items()->Clear();
}

QMenu* TPopupMenu::PopupWidget() {
  if (menu_) return menu_.get();
  menu_ = std::make_unique<QMenu>();
  for (int i = 0; i < Items()->Count(); ++i) menu_->addAction(Items()->Items(i)->QtAction());
  StyleDropDown(menu_.get(), this);
  return menu_.get();
}

QWidget* TPopupMenu::MadeRootWidget() const { return menu_.get(); }

void TPopupMenu::Popup(int x, int y) {
  // Runs before the drop-down is made and measured, so items the handler adds or hides are counted
  // in the width.
  if (OnPopup) OnPopup(this);
  UpdateLinkedActions();
  QMenu* menu = PopupWidget();
  const int width = menu->sizeHint().width();
  // With x at 300 and a width of 120, paRight opens at 180 and paCenter at 240; any other
  // alignment keeps x as the left edge.
  if (alignment_ == paRight) x -= width;
  if (alignment_ == paCenter) x -= width / 2;
  // QMenu::popup returns at once, without waiting for a choice; the chosen item's Click comes
  // later through its action.
  menu->popup(QPoint(x, y));
}
