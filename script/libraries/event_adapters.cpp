/*
 * Carries host events into script procedures and brings changed values back. Each Fire turns its
 * arguments into Variants with the sender first, CallHandler runs the procedure, and Parameter
 * then reads the results by position. The event list holds the adapters and drops them when a
 * component or a script scope goes away.
 */
#include "script/libraries/event_adapters.h"

#include "script/items.h"
#include "script/object_handles.h"
#include "script/scope.h"
#include "script/stack_guard.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>

namespace {

Variant SenderValue(TObject* sender) { return ScriptHandleOf(sender); }

void ForgetScopeEvents(const TscScript* scope) { GlobalEventList().FreeScopeEvents(scope); }

}  // namespace

TscCustomEvent::TscCustomEvent(TObject* instance, TscProcVariable* handler)
    : instance_(instance), handler_(handler), handlerScope_(handler->LocalScope()->ParentScope) {}

bool TscCustomEvent::CallHandler(const std::vector<Variant>& values) {
  // Tested before the stack check, so a re-entrant firing is skipped quietly instead of raising an
  // exception.
  if (handler_->Executing()) return false;
  if (!StackHasRoom()) throw Exception(QStringLiteral("Too many nested calls"));
  // A procedure with one parameter takes only the sender out of the five mouse values.
  const int count = std::min(handler_->Count(), static_cast<int>(values.size()));
  TscCustomVariable::Arguments arguments(values.begin(), values.begin() + count);
  handler_->Invoke(arguments, false);
  return true;
}

// Meaningful only after CallHandler returned true; otherwise the value belongs to another run.
bool TscCustomEvent::Parameter(int i, Variant& value) const {
  if (i >= handler_->Count()) return false;
  value = handler_->Params(i)->Value;
  return true;
}

void TscNotifyEvent::Fire(TObject* sender) { CallHandler({SenderValue(sender)}); }

void TscMouseEvent::Fire(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
  CallHandler({SenderValue(sender), static_cast<int>(button), static_cast<int>(shift.toInt()), x, y});
}

void TscMouseMoveEvent::Fire(TObject* sender, TShiftState shift, int x, int y) {
  CallHandler({SenderValue(sender), static_cast<int>(shift.toInt()), x, y});
}

void TscKeyEvent::Fire(TObject* sender, Word& key, TShiftState shift) {
  Variant back;
  if (CallHandler({SenderValue(sender), static_cast<int>(key), static_cast<int>(shift.toInt())}) && Parameter(1, back))
    key = static_cast<Word>(back.AsInteger());
}

void TscKeyPressEvent::Fire(TObject* sender, QChar& key) {
  Variant back;
  if (CallHandler({SenderValue(sender), QString(key)}) && Parameter(1, back)) {
    const QString text = VarToStr(back);
    // The script sees a string: "ab" comes back as 'a', and an empty string as the null character.
    key = text.isEmpty() ? QChar() : text[0];
  }
}

void TscCloseEvent::Fire(TObject* sender, TCloseAction& action) {
  Variant back;
  // Carried as a number, so the script's TCloseAction list must keep the host's order.
  if (CallHandler({SenderValue(sender), static_cast<int>(action)}) && Parameter(1, back))
    action = static_cast<TCloseAction>(back.AsInteger());
}

void TscCloseQueryEvent::Fire(TObject* sender, bool& canClose) {
  Variant back;
  if (CallHandler({SenderValue(sender), canClose}) && Parameter(1, back)) canClose = back.AsBoolean();
}

void TscCanResizeEvent::Fire(TObject* sender, int& newWidth, int& newHeight, bool& resize) {
  if (!CallHandler({SenderValue(sender), newWidth, newHeight, resize})) return;
  Variant back;
  // Each value is copied back by itself: a procedure with only Sender and a width changes the
  // width alone.
  if (Parameter(1, back)) newWidth = back.AsInteger();
  if (Parameter(2, back)) newHeight = back.AsInteger();
  if (Parameter(3, back)) resize = back.AsBoolean();
}

TscEventList::TscEventList() { TscScript::OnClearing() = ForgetScopeEvents; }

TscEventList::~TscEventList() {
  // Unhooks only if the hook is still this one, so a later replacement stays.
  if (TscScript::OnClearing() == ForgetScopeEvents) TscScript::OnClearing() = nullptr;
}

void TscEventList::Add(std::shared_ptr<TscCustomEvent> adapter) {
  // Only components announce their end; for other objects FreeObjectEvents must be called before
  // they are freed.
  if (auto* component = dynamic_cast<TComponent*>(adapter->Instance())) component->FreeNotification(&watcher_);
  adapters_.push_back(std::move(adapter));
}

void TscEventList::FreeWatcher::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove) list_.FreeObjectEvents(component);
}

void TscEventList::FreeObjectEvents(const TObject* object) {
  std::erase_if(adapters_, [object](const auto& adapter) { return adapter->Instance() == object; });
}

void TscEventList::FreeScopeEvents(const TscScript* scope) {
  std::erase_if(adapters_, [scope](const auto& adapter) { return adapter->HandlerScope() == scope; });
}

// The first call creates the list and so installs the OnClearing hook.
TscEventList& GlobalEventList() {
  static TscEventList* list = new TscEventList;  // lives as long as the process
  return *list;
}
