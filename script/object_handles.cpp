/*
 * Gives each object that scripts refer to a positive integer and turns that integer back into the
 * object. Two maps in one process-wide table hold the pairing in both directions. Retiring an
 * object clears its pointer but keeps the handle's entry, so a later lookup can tell a freed
 * object from a number that was not issued.
 */
#include "script/object_handles.h"

#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"

#include <unordered_map>

namespace {

// Components tell the table when their destruction starts; every object,
// components included, when it ends.
class THandleTable : public TComponent {
public:
  int HandleOf(TObject* object) {
    const auto known = handles_.find(object);
    if (known != handles_.end()) return known->second;
    const int handle = next_++;
    handles_.emplace(object, handle);
    objects_.emplace(handle, object);
    // A component is retired through Notification as its destruction starts; Retire then ignores
    // the later call from the hook.
    if (auto* component = dynamic_cast<TComponent*>(object)) component->FreeNotification(this);
    return handle;
  }

  TObject* ObjectOf(int handle) const {
    const auto found = objects_.find(handle);
    if (found == objects_.end()) throw Exception(QStringLiteral("Invalid object reference"));
    if (!found->second) throw Exception(QStringLiteral("The object has been freed"));
    return found->second;
  }

  void Retire(TObject* object) {
    const auto known = handles_.find(object);
    if (known == handles_.end()) return;
    objects_[known->second] = nullptr;  // the handle stays dead, never reused
    handles_.erase(known);
  }

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove) Retire(component);
  }

private:
  std::unordered_map<TObject*, int> handles_;
  std::unordered_map<int, TObject*> objects_;
  int next_ = 1;
};

THandleTable& Table() {
  static THandleTable* table = [] {
    // Installed before the first handle is issued, so objects that have one are covered from the
    // start.
    SetObjectDestroyedHook([](TObject* object) { Table().Retire(object); });
    return new THandleTable;  // lives as long as the process
  }();
  return *table;
}

}  // namespace

int ScriptHandleOf(TObject* object) { return object ? Table().HandleOf(object) : 0; }

TObject* ScriptObjectOf(const Variant& handle) {
  // Null and empty variants count as 0, the handle of no object, and raise the same nil error.
  const int value = VarIsNull(handle) || VarIsEmpty(handle) ? 0 : handle.AsInteger();
  if (value == 0) throw Exception(QStringLiteral("Object reference is nil"));
  return Table().ObjectOf(value);
}
