// TComponent: ownership, naming rules, notifications and component state.
// The numbered invariants are those of component.h.
#include "platform/rtl/component.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>

namespace {

// Tests ASCII ranges by hand because QChar::isLetter accepts letters of other scripts too.
bool IsIdentStart(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsIdentChar(QChar c) { return IsIdentStart(c) || (c >= u'0' && c <= u'9'); }

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
  const auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

const bool component_registered = [] {
  // Name is not stored as a property: streaming writes it itself, ahead of the rest.
  RegisterClassInfo<TComponent, TPersistent>(QStringLiteral("TComponent"))
      .Property(QStringLiteral("Name"), &TComponent::Name, &TComponent::SetName)
      .Stored(false)
      .Property(QStringLiteral("Tag"), &TComponent::Tag, &TComponent::SetTag, 0);
  return true;
}();

}  // namespace

bool IsValidIdent(const QString& ident) {
  if (ident.isEmpty() || !IsIdentStart(ident.front())) return false;
  return std::all_of(ident.begin(), ident.end(), IsIdentChar);
}

// The owner's Notification runs in here, before the constructors of derived classes, so receivers
// of opInsert see an unnamed component that is still a plain TComponent.
TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Partners drop their link in Notification; dropping it here as well keeps
  // invariant 2 when an override forgets to call the inherited Notification.
  while (!freeNotifies_.empty()) {
    TComponent* partner = freeNotifies_.back();
    // Taken off before the call, so this end of the link is already gone when the partner's
    // Notification drops it from both sides.
    freeNotifies_.pop_back();
    partner->Notification(this, opRemove);
    partner->DropFreeNotify(this);
  }
  DestroyComponents();
  // An owner that is freeing its components has already cleared owner_, so nothing is broadcast a
  // second time here.
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::operator delete(TComponent* component, std::destroying_delete_t) {
  // Taken while the object is alive, because dynamic_cast needs its type and the destructor ends
  // that.
  void* block = dynamic_cast<void*>(component);  // the most derived object's storage
  component->Destroying();
  component->~TComponent();
  ::operator delete(block);
}

void* TComponent::operator new(std::size_t size) { return ::operator new(size); }

void TComponent::operator delete(void* storage) { ::operator delete(storage); }

void TComponent::SetName(const QString& newName) {
  if (name_ == newName) return;
  if (!newName.isEmpty() && !IsValidIdent(newName))
    throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(newName));
  if (owner_)
    owner_->ValidateRename(this, name_, newName);
  else
    ValidateRename(nullptr, name_, newName);
  name_ = newName;
}

void TComponent::ValidateRename(TComponent* component, const QString& curName,
                                const QString& newName) {
  // A change of case alone is let through, because FindComponent would find the component itself:
  // edit1 may become Edit1. During InsertComponent owner_ is not yet this, so that method runs the
  // uniqueness check on its own.
  if (component && component->owner_ == this && !SameName(curName, newName))
    CheckUniqueName(newName);
  // A designer checks names across the whole tree it edits.
  if (IsDesigning() && owner_) owner_->ValidateRename(component, curName, newName);
}

void TComponent::CheckUniqueName(const QString& name) const {
  if (FindComponent(name))
    throw EComponentError(QStringLiteral("A component named %1 already exists").arg(name));
}

TComponent* TComponent::Components(int index) const {
  CheckListIndex(index, ComponentCount() - 1);
  return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  const auto& list = owner_->components_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int index) {
  if (!owner_) return;
  auto& list = owner_->components_;
  const int count = static_cast<int>(list.size());
  // Positions out of range are clamped, not refused: in a list of three, 9 becomes 2 and -4
  // becomes 0. The index is the position after the move, as the component is erased before it is
  // inserted.
  index = std::clamp(index, 0, count - 1);
  EraseValue(list, this);
  list.insert(list.begin() + index, this);
}

TComponent* TComponent::FindComponent(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  for (TComponent* component : components_)
    if (SameName(component->name_, name)) return component;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->owner_ == this) return;
  // Walks up from this component, so both it and the owners above it are refused. A cycle would
  // keep such a walk from ending.
  for (const TComponent* c = this; c; c = c->owner_)
    if (c == component)
      throw EComponentError(QStringLiteral("A component cannot own itself or its owner"));
  CheckUniqueName(component->name_);  // a clash is refused here too
  ValidateRename(component, QString(), component->name_);
  // The checks come before this step, so a refused component stays with its old owner.
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  if (IsDesigning()) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (component->owner_ != this) return;
  // Sent while the component is still in the list, so it is told of its own removal along with its
  // siblings.
  Notification(component, opRemove);
  EraseValue(components_, component);  // invariant 1
  component->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* instance = components_.back();
    // Only a component someone watches needs its siblings told; skipping the
    // broadcast for the rest keeps freeing a large owner linear.
    if (instance->state_.testFlag(csFreeNotification)) {
      RemoveComponent(instance);
    } else {
      components_.pop_back();
      // Clearing owner_ by hand keeps ~TComponent from calling RemoveComponent, which would
      // broadcast after all.
      instance->owner_ = nullptr;
    }
    delete instance;
  }
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // The receiver cuts its link with the component here, so an override that calls the inherited
  // method need not call RemoveFreeNotification.
  if (operation == opRemove && component) RemoveFreeNotification(component);
  // Walk backwards, re-clamping: a receiver may free owned components.
  for (int i = ComponentCount() - 1; i >= 0; i = std::min(i - 1, ComponentCount() - 1))
    components_[static_cast<size_t>(i)]->Notification(component, operation);
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (!owner_ || component->owner_ != owner_) {  // invariant 2
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
      // The entry is added before the call back, which ends the mutual recursion: A lists B and
      // calls B, B lists A and calls A, and A finds B already listed and goes no further than
      // setting its flag.
      freeNotifies_.push_back(component);
      component->FreeNotification(this);
    }
  }
  state_ |= csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  DropFreeNotify(component);
  component->DropFreeNotify(this);
}

void TComponent::DropFreeNotify(TComponent* component) { EraseValue(freeNotifies_, component); }

void TComponent::SetDesigning(bool value, bool setChildren) {
  SetComponentStateFlag(csDesigning, value);
  if (setChildren)
    for (TComponent* component : components_) component->SetDesigning(value);
}

void TComponent::Destroying() {
  // operator delete, ~TComponent and an owner's walk can each arrive here; a component already
  // marked is not walked again.
  if (IsDestroying()) return;
  state_ |= csDestroying;
  for (TComponent* component : components_) component->Destroying();
}

void TComponent::Loaded() { SetComponentStateFlag(csLoading, false); }
