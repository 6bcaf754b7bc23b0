// TbrDataDictionary: the names a report's dictionary gives while it is built:
// its own variables (expression texts or field references, evaluated on use)
// and the fields of the data sets, a plain name meaning a field of the data
// set of the band being printed, a data set or field named by its alias
// meaning the one behind it. Resolved fields are cached for one build, and
// found again by name once any data set's fields changed: a data set closed
// and opened on a new query while the report prints has new fields.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>

class TDataSet;
class TField;
struct TbrDictionarySection;

class TbrDataDictionary {
public:
  explicit TbrDataDictionary(TbrDictionarySection& section);

  bool IsVariable(const QString& name);
  // The value of a name IsVariable accepts, found with one search: its
  // field's, else the user variable of that name, else the variable's text
  // evaluated. False, value untouched, for any other name.
  bool Lookup(const QString& name, Variant& value);
  // The field a name stands for (directly, or through a variable holding a
  // field reference); null when none.
  TField* FieldOf(const QString& name);
  // A script assignment to a dictionary variable, kept for the build.
  void SetValue(const QString& name, const Variant& value);

  // --- Aliases and exclusions ---
  // Drops the empty aliases an older dictionary keeps for names that are no
  // field of a data set the current report reaches; once, when its data sets
  // are reachable (a build, the data-set list).
  void CheckHiddenFieldAliases();
  // The name behind an alias of a data set or field; the name itself when no alias matches.
  QString RealDataSetName(const QString& name) const;
  // RealDataSetName without its data-set part.
  QString RealFieldName(const QString& name) const;
  QString RealBandDataSourceName(const QString& name) const;
  // The alias of a data set, field or band data source; the name itself when it has none.
  QString GetAliasName(const QString& name) const;
  bool IsDatasetAllowed(const QString& name) const;

  // --- Lists the dictionary shows ---
  // The categories, without their leading blank, in order.
  QStringList GetCategoryList() const;
  // The variables of a category (named without regard to case), in order.
  QStringList GetVariablesList(const QString& category) const;
  // The database data sets the report can reach (GetComponentNames) that
  // are allowed; with aliases, only those that have one, each by its alias
  // when not empty. Sorted.
  QStringList GetDataSetList();
  // The report data sets (band data sources) the report can reach; with
  // band-source aliases, only those that have one, each by its alias when
  // not empty. Sorted.
  QStringList GetBandDataSourceList() const;
  // The fields of a data set named directly or by its alias, each by its
  // alias when it has one; fields with an empty alias are hidden. Empty when
  // the data set is not found or fails while listing.
  QStringList GetFieldList(const QString& dataSetName) const;
  // The dictionary file: the version byte (any is accepted), then the
  // dictionary section. A short or damaged file raises EbrTemplateError and
  // leaves the dictionary empty.
  void SaveToFile(const QString& fileName) const;
  void LoadFromFile(const QString& fileName);

  // Data sets may be freed or replaced between builds.
  void ClearCache() {
    fields_.clear();
    assigned_.clear();
  }

private:
  // Empties the field cache when fields were made or freed since it was filled.
  void ForgetFieldsOfChangedDataSets();
  TField* ResolveField(const QString& reference);
  // FieldOf for a name whose variable text (null for none) is known.
  TField* FieldOf(const QString& name, const QString* variableText);
  const QString* VariableText(const QString& name) const;
  // A dotted name with its data-set and field aliases replaced by what they stand for.
  QString UnaliasedReference(const QString& name) const;

  TbrDictionarySection& section_;
  QHash<QPair<TDataSet*, QString>, TField*> fields_;
  std::int64_t fieldsFoundAt_ = -1;  // FieldListChanges() while fields_ was filled
  QHash<QString, Variant> assigned_;  // upper-case name -> value
};

// Splits a reference at its last point outside double quotes: the data set
// before it, the field after it without one enclosing pair of quotes. False,
// and both left as they are, without such a point.
bool ExtractDataSetAndField(const QString& text, QString& dataSet, QString& field);

// The database data set behind the band being printed: its own, or for a
// header, footer or group band that of the data band of its level.
TDataSet* CurrentBandDataSet();
