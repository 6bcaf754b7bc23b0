// TbrDataDictionary: the names a report's dictionary gives while it is built:
// its own variables (expression texts or field references, evaluated on use)
// and the fields of the data sets, a plain name meaning a field of the data
// set of the band being printed. Resolved fields are cached for one build.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QHash>
#include <QtCore/QString>

class TDataSet;
class TField;
struct TbrDictionarySection;

class TbrDataDictionary {
public:
  explicit TbrDataDictionary(TbrDictionarySection& section);

  bool IsVariable(const QString& name);
  // The value of a name IsVariable accepted.
  Variant GetValue(const QString& name);
  // The dictionary file: the version byte (any is accepted), then the
  // dictionary section. A short or damaged file raises EReadError and
  // leaves the dictionary empty.
  void SaveToFile(const QString& fileName) const;
  void LoadFromFile(const QString& fileName);

  // Data sets may be freed or replaced between builds.
  void ClearCache() { fields_.clear(); }

private:
  TField* ResolveField(const QString& reference);
  const QString* VariableText(const QString& name) const;

  TbrDictionarySection& section_;
  QHash<QPair<TDataSet*, QString>, TField*> fields_;
};

// The database data set behind the band being printed: its own, or for a
// header, footer or group band that of the data band of its level.
TDataSet* CurrentBandDataSet();
