/*
 * Keeps one program-wide list of component pointers, in order of registration and without owning
 * them. A component must be unregistered before it is freed, because a search calls Name() on the
 * entries. When names are equal, the earliest registered one is found.
 */
#include "platform/rtl/global_components.h"

#include "platform/rtl/component.h"

#include <algorithm>

namespace {

// Built on the first call, so it is ready even for registrations made during static
// initialization.
std::vector<TComponent*>& Registered() {
  static std::vector<TComponent*> components;
  return components;
}

}  // namespace

void RegisterGlobalComponent(TComponent* component) {
  auto& components = Registered();
  if (std::find(components.begin(), components.end(), component) == components.end()) components.push_back(component);
}

void UnregisterGlobalComponent(TComponent* component) { std::erase(Registered(), component); }

TComponent* FindGlobalComponent(const QString& name) {
  for (TComponent* component : Registered())
    if (component->Name().compare(name, Qt::CaseInsensitive) == 0) return component;
  return nullptr;
}

const std::vector<TComponent*>& GlobalComponents() { return Registered(); }
