// Components and data-set fields named by dotted paths in templates and
// expressions: "query1", "Form1.query1", "dm.simplejczl.\"mc\"".
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>

class TComponent;
class TDataSet;
class TField;

// A plain name among owner's components; "Form.Name" finds the form or data
// module by name first, and each further dot goes one level deeper. A name
// that finds nothing gives null; a plain name without an owner raises
// EClassNotFound "Missing <name>".
TComponent* FindComponentByPath(TComponent* owner, const QString& path);
// FindComponentByPath from the owner of the current report.
TComponent* FindReportComponent(const QString& path);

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
