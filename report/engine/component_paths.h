// Components and data-set fields named by dotted paths in templates and
// expressions: "query1", "Form1.query1", "dm.simplejczl.\"mc\"".
#pragma once

#include "platform/rtl/component.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class TDataSet;
class TField;

// A plain name among owner's components; "Form.Name" finds the form or data
// module by name first, and each further dot goes one level deeper. A name
// that finds nothing gives null; a plain name without an owner raises
// EClassNotFound "Missing <name>".
TComponent* FindComponentByPath(TComponent* owner, const QString& path);
// The component the current report's dotted names start from; null when none.
TComponent* ReportComponentOwner();
// FindComponentByPath from the owner of the current report.
TComponent* FindReportComponent(const QString& path);

// The components a report can reach that are of a kind: those of its own
// owner by plain name, those of every form and registered top-level
// component (data modules) as the owner's name, a point and their name.
QStringList GetComponentNames(const std::function<bool(const TComponent*)>& isKind, TComponent* ownOwner);
template <class T>
QStringList GetComponentNames(TComponent* ownOwner) {
  return GetComponentNames([](const TComponent* component) { return dynamic_cast<const T*>(component) != nullptr; },
                           ownOwner);
}

struct TbrFieldReference {
  TDataSet* dataSet = nullptr;
  QString fieldName;  // as the data set spells it; empty when it has no field of that name
};
// Splits at the dots before the first double quote (a quoted field name may
// hold dots): without a dot the given data set stays.
TbrFieldReference ParseFieldReference(const QString& text, TDataSet* dataSet);

// The field's value for expressions: display text for fields with a text
// handler and 64-bit integers; Null becomes "", False or 0 by the field's type.
Variant FieldValueToVariant(TField* field);
