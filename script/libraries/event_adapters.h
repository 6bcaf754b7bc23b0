// Event adapters: host events call script procedures. Assigning a script
// procedure to an event of a host object creates an adapter that keeps the
// object and the procedure; the host's handler calls the adapter, which
// puts the event's values into the procedure's parameters, runs it and
// copies var values back to the host.
//
// Invariants:
// 1. The process-wide list owns every adapter; a host handler reaches its
//    adapter weakly, so a freed adapter leaves a handler that does nothing.
// 2. A firing while the procedure already runs is skipped, and then nothing
//    is copied back: the host keeps its own values.
// 3. Values go into as many parameters as the procedure has; only the
//    parameters it has are copied back.
// 4. Clearing or freeing the scope that holds a procedure frees the
//    adapters that call it; freeing a component frees the adapters of its
//    events.
#pragma once

#include "script/classes.h"

#include "platform/rtl/component.h"
#include "platform/rtl/object.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/form.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

class TscProcVariable;
class TscScript;

class TscCustomEvent : public TObject {
public:
  TscCustomEvent(TObject* instance, TscProcVariable* handler);
  TObject* Instance() const { return instance_; }
  TscProcVariable* Handler() const { return handler_; }
  const TscScript* HandlerScope() const { return handlerScope_; }

protected:
  // Runs the procedure with the values; false when the firing was skipped.
  bool CallHandler(const std::vector<Variant>& values);
  // Parameter i after a run; false when the procedure has none there.
  bool Parameter(int i, Variant& value) const;

private:
  TObject* instance_;
  TscProcVariable* handler_;
  const TscScript* handlerScope_;  // declares the procedure
};

class TscNotifyEvent : public TscCustomEvent {
public:
  using TscCustomEvent::TscCustomEvent;
  void Fire(TObject* sender);
};

class TscMouseEvent : public TscCustomEvent {
public:
  using TscCustomEvent::TscCustomEvent;
  void Fire(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
};

class TscMouseMoveEvent : public TscCustomEvent {
public:
  using TscCustomEvent::TscCustomEvent;
  void Fire(TObject* sender, TShiftState shift, int x, int y);
};

class TscKeyEvent : public TscCustomEvent {
public:
  using TscCustomEvent::TscCustomEvent;
  void Fire(TObject* sender, Word& key, TShiftState shift);
};

class TscKeyPressEvent : public TscCustomEvent {
public:
  using TscCustomEvent::TscCustomEvent;
  void Fire(TObject* sender, QChar& key);
};

class TscCloseEvent : public TscCustomEvent {
public:
  using TscCustomEvent::TscCustomEvent;
  void Fire(TObject* sender, TCloseAction& action);
};

class TscCloseQueryEvent : public TscCustomEvent {
public:
  using TscCustomEvent::TscCustomEvent;
  void Fire(TObject* sender, bool& canClose);
};

class TscCanResizeEvent : public TscCustomEvent {
public:
  using TscCustomEvent::TscCustomEvent;
  void Fire(TObject* sender, int& newWidth, int& newHeight, bool& resize);
};

class TscEventList {
public:
  TscEventList();
  ~TscEventList();
  TscEventList(const TscEventList&) = delete;
  TscEventList& operator=(const TscEventList&) = delete;

  void Add(std::shared_ptr<TscCustomEvent> adapter);
  int Count() const { return static_cast<int>(adapters_.size()); }
  // Frees the adapters serving the object (before the object is freed).
  void FreeObjectEvents(const TObject* object);
  // Frees the adapters whose procedure the scope holds.
  void FreeScopeEvents(const TscScript* scope);
  void Clear() { adapters_.clear(); }

private:
  // Told when a component with adapters is freed, by a script or not.
  class FreeWatcher : public TComponent {
  public:
    explicit FreeWatcher(TscEventList& list) : list_(list) {}

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    TscEventList& list_;
  };

  std::vector<std::shared_ptr<TscCustomEvent>> adapters_;
  FreeWatcher watcher_{*this};
};

TscEventList& GlobalEventList();

// The binding of an event member of Host served by Adapter, for
// TscClassVariable::AddEvent: a procedure binds, nullptr unbinds.
template <typename Adapter, typename Host, typename Event>
TscEventBinding ScriptEventBinding(Event Host::*member) {
  return [member](TObject* instance, TscProcVariable* handler) {
    auto* host = dynamic_cast<Host*>(instance);
    if (!host) return;
    if (!handler) {
      host->*member = nullptr;
      return;
    }
    auto adapter = std::make_shared<Adapter>(instance, handler);
    std::weak_ptr<Adapter> weak = adapter;
    GlobalEventList().Add(std::move(adapter));
    host->*member = [weak](auto&&... args) {
      if (const std::shared_ptr<Adapter> live = weak.lock()) live->Fire(args...);
    };
  };
}
