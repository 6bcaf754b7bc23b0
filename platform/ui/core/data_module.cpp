/*
 * Registers TDataModule by name, with TComponent as its parent class, during static
 * initialisation.
 */
#include "platform/ui/core/data_module.h"

#include "platform/rtl/class_registry.h"

namespace {

const bool data_module_registered = [] {
  RegisterClassInfo<TDataModule, TComponent>(QStringLiteral("TDataModule"));
  return true;
}();

}  // namespace

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}

TDataModule::~TDataModule() = default;
