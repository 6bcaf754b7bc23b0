/*
 * Publishes report variables for access by property name and finds them by variable name. Reading
 * and writing both go through IndexOf, which scans from the front, so they agree on the item when
 * a name occurs twice.
 */
#include "xmlreport/data/variables.h"

#include "platform/rtl/class_registry.h"

namespace {

const bool variables_registered = [] {
  RegisterClassInfo<TxrVariable, TPersistent>(QStringLiteral("TxrVariable"))
      .Property(QStringLiteral("Name"), &TxrVariable::Name, &TxrVariable::SetName)
      .Property(QStringLiteral("Value"), &TxrVariable::Value, &TxrVariable::SetValue);
  RegisterClassInfo<TxrVariables, TObject>(QStringLiteral("TxrVariables"));
  return true;
}();

}  // namespace

void TxrVariable::Assign(TPersistent* source) {
  if (auto* variable = dynamic_cast<TxrVariable*>(source)) {
    name_ = variable->name_;
    value_ = variable->value_;
  }
}

int TxrVariables::IndexOf(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Name().compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Variant TxrVariables::GetVariable(const QString& name) const {
  const int index = IndexOf(name);
  return index < 0 ? Variant::Null() : Items(index)->Value();
}

// Only an appended item gets the name: setting "TOTAL" where "Total" exists changes its value and
// keeps the old spelling.
void TxrVariables::SetVariable(const QString& name, const Variant& value) {
  const int index = IndexOf(name);
  TxrVariable* variable = index < 0 ? Add() : Items(index);
  if (index < 0) variable->SetName(name);
  variable->SetValue(value);
}
