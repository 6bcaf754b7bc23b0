// Automation objects: objects whose members are found by name when a call
// runs (late binding), held in a Variant of kind varDispatch. Linux has no
// automation servers to create them from; hosts and tests supply their own.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <cstdint>
#include <vector>

class TAutomationObject {
public:
  enum TInvokeKind {
    ikMethod,          // a call whose result is dropped
    ikMethodOrGet,     // a call or a property read, answering a value
    ikPropertyPut,     // a property write: the value follows the indices
  };

  TAutomationObject() = default;
  virtual ~TAutomationObject();
  TAutomationObject(const TAutomationObject&) = delete;
  TAutomationObject& operator=(const TAutomationObject&) = delete;

  // Answers 0 on success, else the failure's result code (an unknown member
  // name included); `result` is set only for ikMethodOrGet.
  virtual std::uint32_t Invoke(const QString& member, TInvokeKind kind, std::vector<Variant>& args,
                               Variant& result) = 0;
};
