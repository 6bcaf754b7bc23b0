// The shared controller of frames and button looks, and the Controller
// property's bookkeeping.
#include "controls/foundation/controller.h"

#include "controls/foundation/edit_frame.h"
#include "controls/foundation/published_access.h"
#include "platform/rtl/class_registry.h"

#include <algorithm>

// Looks for the same object, by address, and answers -1 when it is not there. Add relies on this
// to hold each component once.
int TdcControlList::IndexOf(const TComponent* component) const {
  const auto it = std::find(items_.begin(), items_.end(), component);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TdcControlList::Add(TComponent* component) {
  if (IndexOf(component) < 0) items_.push_back(component);
}

void TdcControlList::Remove(const TComponent* component) {
  items_.erase(std::remove(items_.begin(), items_.end(), component), items_.end());
}

TdcController::TdcController(TComponent* owner)
    : TComponent(owner),
      frame_(std::make_unique<TdcEditFrame>(this)),
      buttonEffects_(std::make_unique<TdcButtonEffects>(this, nullptr)),
      controlList_(std::make_unique<TdcControlList>()) {}

TdcController::~TdcController() = default;

void TdcController::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // A freed control is dropped here by address; while the controller itself is being destroyed the
  // list is left alone.
  if (operation == opRemove && !IsDestroying()) controlList_->Remove(component);
}

void SetController(TdcController*& field, TdcController* newController, TComponent* control) {
  // The control is told when the controller is freed, so that its Notification can clear the
  // reference. This is asked for even when the reference does not change, while the lists are then
  // left as they are.
  if (newController) newController->FreeNotification(control);
  if (newController == field) return;
  // Leaving the old list on every move keeps a freed control out of it.
  if (field) field->ControlList()->Remove(control);
  field = newController;
  if (newController) newController->ControlList()->Add(control);
}

TdcControlList* GetControllerControlList(TComponent* controller) {
  return dynamic_cast<TdcControlList*>(GetObjectPropByName(controller, QStringLiteral("ControlList")));
}

namespace {

// Runs at program start. GetControllerControlList reads "ControlList" by this published name, so
// renaming it here would break that lookup.
const bool controller_registered = [] {
  RegisterClassInfo<TdcController, TComponent>(QStringLiteral("TdcController"))
      .Property(QStringLiteral("Frame"), &TdcController::Frame, nullptr)
      .Property(QStringLiteral("ButtonEffects"), &TdcController::ButtonEffects, nullptr)
      .Property(QStringLiteral("ControlList"), &TdcController::ControlList, nullptr);
  return true;
}();

}  // namespace
