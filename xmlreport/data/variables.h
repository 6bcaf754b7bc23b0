// Report variables: named values expressions, memos and scripts read by
// name. Names compare without regard to case; the first item of a name wins.
#pragma once

#include "platform/rtl/object.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/variant.h"
#include "xmlreport/data/stored_collection.h"

#include <QtCore/QString>

class TxrVariable : public TPersistent {
public:
  const QString& Name() const { return name_; }
  void SetName(const QString& value) { name_ = value; }
  const Variant& Value() const { return value_; }
  void SetValue(const Variant& value) { value_ = value; }
  // Copies Name and Value from another variable; other sources change nothing.
  void Assign(TPersistent* source) override;

private:
  QString name_;
  Variant value_ = Variant::Null();
};

// An object, so that scripts index it by name.
class TxrVariables : public TObject, public TxrCollection<TxrVariable> {
public:
  int IndexOf(const QString& name) const;
  // Null for a name no item has.
  Variant GetVariable(const QString& name) const;
  // Changes the first item of the name, or appends one.
  void SetVariable(const QString& name, const Variant& value);
};
