// What printed objects ask of the report that owns them beyond expressions
// and events: the report root implements it, and an object reaches it
// through its owning report (a report of tests may lack it).
#pragma once

#include "platform/rtl/variant.h"
#include "xmlreport/objects/component.h"

class TxrStyles;

class TxrReportServices {
public:
  virtual ~TxrReportServices() = default;
  // The script variable "Value": the value a text object computed last.
  virtual void SetScriptValue(const Variant& value) = 0;
  virtual TxrStyles& Styles() const = 0;
};

// The services of the object's owning report; null when it has none.
inline TxrReportServices* ReportServicesOf(const TxrComponent* object) {
  return object ? dynamic_cast<TxrReportServices*>(object->OwningReport()) : nullptr;
}
