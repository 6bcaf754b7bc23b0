// Actions, action lists and the links that keep their clients in step.
#include "platform/ui/controls/actions.h"

#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/store_changed.h"
#include "platform/ui/graphics/image_list.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <algorithm>

namespace {

// The initializer runs during static initialization, and the bool exists only to carry it. Each
// base class is registered before the classes derived from it.
const bool actions_registered = [] {
  RegisterClassInfo<TBasicAction, TComponent>(QStringLiteral("TBasicAction"));
  RegisterClassInfo<TContainedAction, TBasicAction>(QStringLiteral("TContainedAction"))
      .Property(QStringLiteral("Category"), &TContainedAction::Category, &TContainedAction::SetCategory)
      .Property(QStringLiteral("ActionList"), &TContainedAction::ActionList, &TContainedAction::SetActionList);
  RegisterClassInfo<TCustomAction, TContainedAction>(QStringLiteral("TCustomAction"))
      .Property(QStringLiteral("AutoCheck"), &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck, false)
      .Property(QStringLiteral("Caption"), &TCustomAction::Caption, &TCustomAction::SetCaption)
      .Property(QStringLiteral("Checked"), &TCustomAction::Checked, &TCustomAction::SetChecked, false)
      .Property(QStringLiteral("Enabled"), &TCustomAction::Enabled, &TCustomAction::SetEnabled, true)
      .Property(QStringLiteral("GroupIndex"), &TCustomAction::GroupIndex, &TCustomAction::SetGroupIndex, 0)
      .Property(QStringLiteral("HelpContext"), &TCustomAction::HelpContext, &TCustomAction::SetHelpContext, 0)
      .Property(QStringLiteral("Hint"), &TCustomAction::Hint, &TCustomAction::SetHint)
      .Property(QStringLiteral("ImageIndex"), &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex, -1)
      .Property(QStringLiteral("ShortCut"), ShortCutType(), &TCustomAction::ShortCut, &TCustomAction::SetShortCut, scNone)
      .Property(QStringLiteral("Visible"), &TCustomAction::Visible, &TCustomAction::SetVisible, true);
  RegisterClassInfo<TAction, TCustomAction>(QStringLiteral("TAction"));
  RegisterClassInfo<TCustomActionList, TComponent>(QStringLiteral("TCustomActionList"))
      .Property(QStringLiteral("Images"), &TCustomActionList::Images, &TCustomActionList::SetImages);
  RegisterClassInfo<TActionList, TCustomActionList>(QStringLiteral("TActionList"));
  return true;
}();

}  // namespace

namespace {

// Every live link, for the idle update of linked actions.
std::vector<TBasicActionLink*>& AllLinks() {
  // A static inside the function is built on first use, so a link created during static
  // initialization already finds the list.
  static std::vector<TBasicActionLink*> links;
  return links;
}

// Input events end with an update of the linked actions, so that each
// batch of messages leaves the actions' clients current.
class TActionIdleFilter : public QObject {
public:
  // The filter only schedules the update and lets the event pass on, so the receiver handles it
  // before the actions are updated.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyRelease:
      case QEvent::MouseButtonRelease:
      case QEvent::FocusIn:
      case QEvent::WindowActivate:
      case QEvent::Show:
        ScheduleActionUpdate();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Runs for each new link, because the first ones may be created before the application exists. The
// application owns the filter; when it deletes it, the QPointer turns null and a later link can
// install a new one.
void InstallIdleFilter() {
  static QPointer<QObject> filter;
  QCoreApplication* app = QCoreApplication::instance();
  if (filter || !app) return;
  filter = new TActionIdleFilter;
  filter->setParent(app);
  app->installEventFilter(filter);
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// An action with several links, such as a button and a menu item, is updated once per pass.
void UpdateLinkedActions() {
  // Collect first: an OnUpdate handler may link or unlink clients.
  std::vector<TBasicAction*> actions;
  for (TBasicActionLink* link : AllLinks())
    if (link->Action() && std::find(actions.begin(), actions.end(), link->Action()) == actions.end())
      actions.push_back(link->Action());
  for (TBasicAction* action : actions) {
    // Skip actions freed by an earlier handler.
    const auto& links = AllLinks();
    // The pointer is only compared here, not followed: a destroyed action has cleared action_ in
    // its links, so it is no longer found. An action that lost its last link during the pass is
    // skipped too.
    const bool alive = std::any_of(links.begin(), links.end(),
                                   [action](TBasicActionLink* l) { return l->Action() == action; });
    if (alive) action->Update();
  }
}

// Requests made before the timer fires share one pass, which runs once control is back in the
// event loop. Without an application the request is dropped.
void ScheduleActionUpdate() {
  static bool pending = false;
  if (pending || !QCoreApplication::instance()) return;
  pending = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    // Cleared before the pass, so that a request made by an OnUpdate handler schedules another one
    // and an exception from a handler cannot block later requests.
    pending = false;
    UpdateLinkedActions();
  });
}

// --- TBasicActionLink ---

TBasicActionLink::TBasicActionLink(TObject* client) : client_(client) {
  AllLinks().push_back(this);
  InstallIdleFilter();
}

// Both lists hold plain pointers, so the link has to leave its action and the global list before
// it goes away.
TBasicActionLink::~TBasicActionLink() {
  if (action_) action_->UnRegisterChanges(this);
  Erase(AllLinks(), this);
}

// The new action is registered first, then this client alone takes its current state, and the
// scheduled pass lets OnUpdate refresh it. Setting null only detaches: OnChange is not called, so
// the client keeps what it last took.
void TBasicActionLink::SetAction(TBasicAction* value) {
  if (value == action_) return;
  if (action_) action_->UnRegisterChanges(this);
  action_ = value;
  if (action_) {
    action_->RegisterChanges(this);
    Change();
    ScheduleActionUpdate();
  }
}

// The target is the action's component only while the call runs. Reset clears it on return and on
// an exception alike, and tests action_ again because a handler may free the action, which sets
// the link's pointer to null.
bool TBasicActionLink::Execute(TComponent* target) {
  if (!action_) return false;
  action_->SetActionComponent(target);
  struct Reset {
    TBasicActionLink* link;
    ~Reset() {
      if (link->action_) link->action_->SetActionComponent(nullptr);
    }
  } reset{this};
  return action_->Execute();
}

bool TBasicActionLink::Update() {
  return action_ && action_->Update();
}

void TBasicActionLink::Change() {
  if (OnChange) OnChange(action_);
}

// --- TActionClient ---

TActionClient::TActionClient() : link_(nullptr) {
  // The cast back is valid because TBasicActionLink::Change passes its action_ as the sender. The
  // handler captures this, so it is bound to this object's address.
  link_.OnChange = [this](TObject* sender) { ActionChange(static_cast<TBasicAction*>(sender)); };
}

TActionClient::~TActionClient() = default;

// --- TBasicAction ---

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

// Links do not own their action and may outlive it. Their pointers are cleared directly, without a
// Change, so clients are not called with an action that is being destroyed.
TBasicAction::~TBasicAction() {
  while (!clients_.empty()) {
    TBasicActionLink* link = clients_.back();
    clients_.pop_back();
    link->action_ = nullptr;
  }
}

// True means that a handler was there and ran, not that it had an effect. Update answers in the
// same way.
bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

TBasicActionLink* TBasicAction::Clients(int index) const {
  // The second argument is the last valid index: 2 for three clients, -1 for none.
  CheckListIndex(index, ClientCount() - 1);
  return clients_[static_cast<size_t>(index)];
}

void TBasicAction::Change() {
  // A client may drop its link while it takes the change.
  const std::vector<TBasicActionLink*> clients = clients_;
  // The copy may hold links destroyed by an earlier client, so each is looked up in the current
  // list before it is called. A link added meanwhile is not visited, but SetAction has already
  // given it the state.
  for (TBasicActionLink* link : clients)
    if (std::find(clients_.begin(), clients_.end(), link) != clients_.end()) link->Change();
}

// Does not look for duplicates: SetAction leaves the old action first and ignores an unchanged
// one, so a link is entered once.
void TBasicAction::RegisterChanges(TBasicActionLink* link) {
  clients_.push_back(link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) {
  Erase(clients_, link);
}

// --- TContainedAction ---

TContainedAction::TContainedAction(TComponent* owner) : TBasicAction(owner) {}

// Leaves the list while the contained part of the action still exists, so the list keeps no
// pointer to a destroyed action.
TContainedAction::~TContainedAction() {
  SetActionList(nullptr);
}

// actionList_ is set by RemoveAction and AddAction, together with the list's own entry. Moving
// from one list to another therefore fires OnChange of both, and the action lands at the end of
// the new one.
void TContainedAction::SetActionList(TCustomActionList* value) {
  if (value == actionList_) return;
  if (actionList_) actionList_->RemoveAction(this);
  if (value) value->AddAction(this);
}

void TContainedAction::SetCategory(const QString& value) {
  if (value == category_) return;
  category_ = value;
  // The category concerns the list only, so the action's clients are not told.
  if (actionList_) actionList_->Change();
}

// Searches the list, so the cost grows with its length; -1 means that the action is in no list.
int TContainedAction::Index() const {
  if (!actionList_) return -1;
  const auto& list = actionList_->actions_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TContainedAction::SetIndex(int value) {
  if (actionList_) actionList_->MoveAction(this, value);
}

// The list comes first: in any state but asNormal nothing runs, and when its OnExecute reports the
// action as handled, the action's own handler is skipped. Otherwise, or without a list, the own
// handler decides the result. Update follows the same order.
bool TContainedAction::Execute() {
  if (actionList_ && actionList_->State() != asNormal) return false;
  if (actionList_ && actionList_->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (actionList_ && actionList_->State() != asNormal) return false;
  if (actionList_ && actionList_->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// --- TCustomAction ---

TCustomAction::TCustomAction(TComponent* owner) : TContainedAction(owner) {}

// As in the other setters here, clients are told only when the value really changes, so a client
// that writes the same value back does not start another round.
void TCustomAction::SetCaption(const QString& value) {
  if (StoreChanged(caption_, value)) Change();
}

void TCustomAction::SetChecked(bool value) {
  if (!StoreChanged(checked_, value)) return;
  // Checking one action unchecks the others of the same positive group in the same list. With A
  // checked in group 1, checking B stores B's state, calls A.SetChecked(false), which tells A's
  // clients, and then tells B's. The nested calls pass false and skip this loop, so they go no
  // deeper. Unchecking selects no replacement, so a group may have no checked action.
  if (value && groupIndex_ > 0 && ActionList()) {
    for (int i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetEnabled(bool value) {
  if (StoreChanged(enabled_, value)) Change();
}

void TCustomAction::SetVisible(bool value) {
  if (StoreChanged(visible_, value)) Change();
}

void TCustomAction::SetHint(const QString& value) {
  if (StoreChanged(hint_, value)) Change();
}

void TCustomAction::SetImageIndex(int value) {
  if (StoreChanged(imageIndex_, value)) Change();
}

void TCustomAction::SetShortCut(TShortCut value) {
  if (StoreChanged(shortCut_, value)) Change();
}

void TCustomAction::SetHelpContext(int value) {
  if (StoreChanged(helpContext_, value)) Change();
}

void TCustomAction::SetGroupIndex(int value) {
  if (StoreChanged(groupIndex_, value)) Change();
}

void TCustomAction::SetAutoCheck(bool value) {
  if (StoreChanged(autoCheck_, value)) Change();
}

bool TCustomAction::Execute() {
  // Brings enabled_ up to date before it is tested, since the last scheduled pass may be out of
  // date.
  Update();
  if (!enabled_) return false;
  // A checked action of a group stays checked when executed again.
  if (autoCheck_ && (!checked_ || groupIndex_ == 0)) SetChecked(!checked_);
  // Runs after the automatic check, so an OnExecute handler already sees the new Checked value.
  return TContainedAction::Execute();
}

bool TCustomAction::Update() {
  const bool handled = TContainedAction::Update();
  // When no update handler took the action, Enabled follows the presence of its own OnExecute, and
  // a value set by hand is overwritten at the next update. This needs disableIfNoHandler_; an
  // action that was handled keeps what its handler set.
  if (!handled && disableIfNoHandler_) SetEnabled(static_cast<bool>(OnExecute));
  return handled;
}

TAction::TAction(TComponent* owner) : TCustomAction(owner) {}

// --- TCustomActionList ---

TCustomActionList::TCustomActionList(TComponent* owner) : TComponent(owner) {}

// Actions are detached, not deleted. Each SetActionList(nullptr) removes the last entry through
// RemoveAction, which is what ends the loop.
TCustomActionList::~TCustomActionList() {
  while (!actions_.empty()) actions_.back()->SetActionList(nullptr);
}

TContainedAction* TCustomActionList::Actions(int index) const {
  CheckListIndex(index, ActionCount() - 1);
  return actions_[static_cast<size_t>(index)];
}

// The image list is not owned. The free notification moves from the old list to the new one, so
// that Notification can drop the pointer when the images are destroyed.
void TCustomActionList::SetImages(TImageList* value) {
  if (value == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  if (images_) images_->FreeNotification(this);
  // Clients redraw their images from the new list.
  for (TContainedAction* action : std::vector<TContainedAction*>(actions_)) action->Change();
}

void TCustomActionList::SetState(TActionListState value) {
  state_ = value;
  // Enabling happens once, on entering this state. The earlier Enabled values are not kept, so a
  // return to asNormal does not bring them back by itself.
  if (state_ == asSuspendedEnabled) {
    for (TContainedAction* action : actions_)
      if (auto* custom = dynamic_cast<TCustomAction*>(action)) custom->SetEnabled(true);
  }
}

bool TCustomActionList::ExecuteAction(TBasicAction* action) {
  // Starts as false, so without a handler, or with one that leaves it alone, the action goes on to
  // its own OnExecute.
  bool handled = false;
  if (OnExecute) OnExecute(action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
  bool handled = false;
  if (OnUpdate) OnUpdate(action, handled);
  return handled;
}

bool TCustomActionList::IsShortCut(TShortCut shortCut) {
  // Refusing scNone keeps it from matching actions that have no shortcut.
  if (shortCut == scNone || state_ != asNormal) return false;
  for (TContainedAction* action : std::vector<TContainedAction*>(actions_)) {
    auto* custom = dynamic_cast<TCustomAction*>(action);
    if (!custom || custom->ShortCut() != shortCut) continue;
    custom->Update();
    // The first action with the shortcut decides: if it is disabled, the answer is false and later
    // actions with the same shortcut are not tried.
    return custom->Enabled() && custom->Execute();
  }
  return false;
}

void TCustomActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // Going through SetImages also tells the actions' clients, so they stop drawing from the list
  // that is going away.
  if (component == images_) SetImages(nullptr);
}

// Reports changes of membership, order and category; changes of an action's own state go to its
// links instead.
void TCustomActionList::Change() {
  if (OnChange) OnChange(this);
}

// Expects an action that is in no list; SetActionList takes it out of the old one first. Both
// sides are linked before OnChange runs, so a handler sees a consistent list.
void TCustomActionList::AddAction(TContainedAction* action) {
  actions_.push_back(action);
  action->actionList_ = this;
  Change();
}

void TCustomActionList::RemoveAction(TContainedAction* action) {
  Erase(actions_, action);
  action->actionList_ = nullptr;
  // No OnChange while the list is being destroyed, when its destructor detaches the actions one by
  // one.
  if (!IsDestroying()) Change();
}

void TCustomActionList::MoveAction(TContainedAction* action, int index) {
  Erase(actions_, action);
  // Clamped after the removal, so the index is the action's final position. In A, B, C, D, moving
  // A to 2 leaves B, C, D and then gives B, C, A, D; an index of 9 becomes 3, the end, and a
  // negative one becomes 0.
  index = std::clamp(index, 0, ActionCount());
  actions_.insert(actions_.begin() + index, action);
  Change();
}

TActionList::TActionList(TComponent* owner) : TCustomActionList(owner) {}
