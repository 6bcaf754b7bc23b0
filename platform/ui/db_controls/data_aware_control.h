// TDataAwareControl<Base>: the standard control Base with what every
// data-aware control publishes (DataSource, DataField, Field, ReadOnly),
// served by one TFieldBinding; and the registration of those properties.
#pragma once

#include "platform/data/data_source.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/db_controls/field_binding.h"

#include <QtCore/QString>
#include <utility>

class TComponent;
class TField;

template <class Base>
class TDataAwareControl : public Base {
public:
  TDataSource* DataSource() const { return binding_.DataSource(); }
  void SetDataSource(TDataSource* value) {
    if (value == binding_.DataSource()) return;
    binding_.SetDataSource(value);
    DataSourceChanged();
  }
  QString DataField() const { return binding_.DataField(); }
  void SetDataField(const QString& value) {
    if (value == binding_.DataField()) return;  // as the link itself: nothing changes
    binding_.SetDataField(value);
    DataFieldChanged();
  }
  TField* Field() const { return binding_.Field(); }
  // The user cannot change the field through the control; a value the
  // program gives it while the record edits is still written. Hides
  // Base's own ReadOnly.
  bool ReadOnly() const { return binding_.ReadOnly(); }
  void SetReadOnly(bool value) { binding_.SetReadOnly(value); }
  TFieldDataLink* DataLink() const { return binding_.Link(); }

protected:
  TDataAwareControl(TComponent* owner, TFieldBinding::Steps steps)
      : Base(owner), binding_(this, std::move(steps)) {}

  // After a new DataSource or DataField was set: for controls whose
  // look depends on being bound even without a field to show.
  virtual void DataSourceChanged() {}
  virtual void DataFieldChanged() {}

  TFieldBinding binding_;
};

// Registers T, a TDataAwareControl of TParent, with DataField and DataSource.
template <class T, class TParent>
TClassBuilder<T> RegisterDataAwareClass(const QString& name) {
  auto builder = RegisterClassInfo<T, TParent>(name);
  builder.Property(QStringLiteral("DataField"), &T::DataField, &T::SetDataField)
      .Property(QStringLiteral("DataSource"), &T::DataSource, &T::SetDataSource);
  return builder;
}
