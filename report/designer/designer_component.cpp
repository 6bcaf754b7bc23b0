/*
 * Keeps one process-wide pointer to the live component: the constructor fills it or throws when it
 * is taken, the destructor empties it, so callers must be ready for null.
 */
#include "report/designer/designer_component.h"

#include "platform/rtl/exceptions.h"

namespace {

TbrDesigner*& DesignerComponentSlot() {
  static TbrDesigner* component = nullptr;
  return component;
}

}  // namespace

TbrDesigner::TbrDesigner(TComponent* owner) : TComponent(owner) {
  if (DesignerComponentSlot()) throw EComponentError(QStringLiteral("You already have one TbrDesigner component"));
  DesignerComponentSlot() = this;
}

TbrDesigner::~TbrDesigner() {
  if (DesignerComponentSlot() == this) DesignerComponentSlot() = nullptr;
}

TbrDesigner* TheDesignerComponent() { return DesignerComponentSlot(); }
