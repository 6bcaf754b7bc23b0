/*
 * Resolves the names used in a report's expressions to dictionary variables or data-set fields,
 * and translates between real names and the aliases shown to the user. Lookup is the main path: it
 * takes the variable's text, tries it or the unaliased name as a field, and otherwise evaluates
 * the text. Field searches start from the data set of the band being printed and are cached per
 * data set and name. Variables, aliases and exclusions live in a section the dictionary only
 * refers to, so that section must outlive it. ClearCache has to run before data sets are replaced
 * between builds.
 */
#include "report/engine/data_dictionary.h"

#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/field_list_changes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_save.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "report/data/report_dataset.h"
#include "report/engine/band.h"
#include "report/engine/component_paths.h"
#include "report/engine/globals.h"
#include "report/engine/page_forming.h"
#include "report/expression/parser.h"
#include "report/expression/variables.h"
#include "report/objects/band_view.h"
#include "report/stream/dictionary_section.h"
#include "report/stream/stream_primitives.h"
#include "report/stream/template_error.h"

namespace {

// The data band whose records a band of each type shows.
int DataTypeFor(int type) {
  // The range tests rely on the band type constants running from header to footer within each
  // level. Types outside both ranges count as master level.
  if (type >= btDetailHeader && type <= btDetailFooter) return btDetailData;
  if (type >= btSubDetailHeader && type <= btSubDetailFooter) return btSubDetailData;
  return btMasterData;
}

TDataSet* DatabaseDataSet(TbrDataset* dataset) {
  auto* adapter = dynamic_cast<TbrDBDataSet*>(dataset);
  return adapter ? adapter->GetDataSet() : nullptr;
}

// The key of the first entry whose value equals the name without regard to case; the name when none.
QString KeyOfValue(const TbrNamedValues& pairs, const QString& name) {
  // Entries are searched in order, so the first one wins when two share an alias.
  for (const auto& [key, value] : pairs)
    if (value.compare(name, Qt::CaseInsensitive) == 0) return key;
  return name;
}

// The value stored under the name; null when none.
const QString* ValueOf(const TbrNamedValues& pairs, const QString& name) {
  // The pointer leads into the list itself and holds only until the list changes.
  for (const auto& [key, value] : pairs)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return &value;
  return nullptr;
}

// The non-empty value stored under the name; null when none.
const QString* NonEmptyValueOf(const TbrNamedValues& pairs, const QString& name) {
  const QString* value = ValueOf(pairs, name);
  return value && !value->isEmpty() ? value : nullptr;
}

// Without aliases every name; with them only the names they list, each by
// its alias when not empty. Sorted.
QStringList ShownByAlias(const QStringList& names, const TbrNamedValues& aliases) {
  QStringList shown;
  for (const QString& name : names) {
    const QString* alias = ValueOf(aliases, name);
    // With aliases a="" and b="Beta", the names a, b, c give a and Beta; c is left out because no
    // alias lists it.
    if (aliases.isEmpty() || alias) shown.append(alias && !alias->isEmpty() ? *alias : name);
  }
  shown.sort(Qt::CaseInsensitive);
  return shown;
}

// True when the name (a data set, a point, a field) names a field of a data
// set the current report reaches.
bool NamesDataSetField(const QString& name) {
  QString dataSet, field;
  if (!ExtractDataSetAndField(name, dataSet, field)) return false;
  try {
    // The field is quoted again so that a point inside its name does not split it once more.
    return !ParseFieldReference(dataSet + QStringLiteral(".\"") + field + u'"', nullptr).fieldName.isEmpty();
  } catch (const EClassNotFound&) {
    return false;  // a data set name without an owner to look in
  }
}

}  // namespace

TDataSet* CurrentBandDataSet() {
  TbrBand* band = RunState().CurrentBand;
  if (!band) return nullptr;
  // A band's own data set decides even when it is no database data set: the result is then null,
  // and the data band is not asked.
  if (band->DataSet) return DatabaseDataSet(band->DataSet);
  if (band->DataBand && band->DataBand->DataSet) return DatabaseDataSet(band->DataBand->DataSet);
  TbrBand* data = band->Run.Band(DataTypeFor(band->Type));
  return data->DataSet ? DatabaseDataSet(data->DataSet) : nullptr;
}

TbrDataDictionary::TbrDataDictionary(TbrDictionarySection& section) : section_(section) {}

void TbrDataDictionary::SaveToFile(const QString& fileName) const {
  SaveStreamWhole(fileName, [this](TStream& stream) {
    WriteStreamByte(stream, CurrentStreamVersion);
    section_.SaveToStream(stream);
  });
}

void TbrDataDictionary::LoadFromFile(const QString& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  // The file is opened before this line and outside the try, so if opening raises, the section and
  // the cache stay as they were.
  ClearCache();
  try {
    // The byte is read only to move on to the section behind it.
    ReadStreamByte(stream);
    section_.LoadFromStream(stream);
  } catch (const Exception& error) {
    // A section that failed halfway may hold some entries already, so it is emptied before the
    // error goes on.
    section_.Clear();
    // The designer shows a file it cannot read as it shows an unreadable template.
    throw EbrTemplateError(error.Message());
  }
}

const QString* TbrDataDictionary::VariableText(const QString& name) const {
  // Names with a leading blank are category headers, which share the list with the variables and
  // must not be found as such.
  for (const auto& [variable, text] : section_.Variables)
    if (!variable.startsWith(u' ') && variable.compare(name, Qt::CaseInsensitive) == 0) return &text;
  return nullptr;
}

void TbrDataDictionary::ForgetFieldsOfChangedDataSets() {
  const std::int64_t changes = FieldListChanges();
  // An unchanged count means that the cached pointers still stand. Otherwise they may lead to
  // freed fields, so the whole cache goes.
  if (changes == fieldsFoundAt_) return;
  fields_.clear();
  fieldsFoundAt_ = changes;
}

TField* TbrDataDictionary::ResolveField(const QString& reference) {
  ForgetFieldsOfChangedDataSets();
  TDataSet* start = CurrentBandDataSet();
  // The band's data set is part of the key because a plain name means another field on a band with
  // another data set.
  const QPair<TDataSet*, QString> key{start, reference};
  const auto cached = fields_.constFind(key);
  if (cached != fields_.constEnd()) return cached.value();
  TField* field = nullptr;
  try {
    const TbrFieldReference found = ParseFieldReference(reference, start);
    if (found.dataSet && !found.fieldName.isEmpty()) {
      // fieldsFoundAt_ still holds the count from before this opening. If opening makes new
      // fields, the next call empties the cache and searches again.
      if (!found.dataSet->Active()) found.dataSet->Open();
      field = found.dataSet->FindField(found.fieldName);
    }
  } catch (const EClassNotFound&) {
    // a dotted name that names no component is no field
  }
  // A null result is stored too, so a name that is no field costs one search and not one for each
  // use.
  fields_.insert(key, field);
  return field;
}

TField* TbrDataDictionary::FieldOf(const QString& name, const QString* variableText) {
  // A variable hides a field of the same name, even when its own text leads to no field. Text
  // without a point is never taken for a field; text such as 1.5 is tried, finds none and is left
  // to Lookup to evaluate.
  if (variableText) return variableText->contains(u'.') ? ResolveField(*variableText) : nullptr;
  return ResolveField(UnaliasedReference(name));
}

TField* TbrDataDictionary::FieldOf(const QString& name) { return FieldOf(name, VariableText(name)); }

bool TbrDataDictionary::IsVariable(const QString& name) { return VariableText(name) || FieldOf(name); }

bool TbrDataDictionary::Lookup(const QString& name, Variant& value) {
  const QString* text = VariableText(name);
  if (TField* field = FieldOf(name, text)) {
    value = FieldValueToVariant(field);
    return true;
  }
  if (!text) return false;
  // Report variables are asked only for names that the dictionary itself defines, since other
  // names have returned above.
  if (ReportVariables().IndexOf(name) >= 0) {
    value = ReportVariables().GetVariable(name);
    return true;
  }
  // A value set by SetValue takes the place of the dictionary's text; the key is upper-cased here
  // just as it is there.
  const auto assigned = assigned_.constFind(name.toUpper());
  value = assigned != assigned_.constEnd() ? assigned.value() : Variant(*text);
  // Strings are evaluated as expressions, assigned ones included. An empty string is returned as
  // it is, and so is a value of another type, such as an assigned number.
  if (VarIsStr(value) && !value.AsString().isEmpty()) value = ExpressionParser().Evaluate(value.AsString());
  return true;
}

void TbrDataDictionary::SetValue(const QString& name, const Variant& value) { assigned_.insert(name.toUpper(), value); }

QString TbrDataDictionary::UnaliasedReference(const QString& name) const {
  QString dataSet, field;
  if (!ExtractDataSetAndField(name, dataSet, field)) return name;
  // The data set comes first because the keys of field aliases start with its real name. With dm.q
  // known as Orders and dm.q.no as Number, Orders."Number" first gives the prefix dm.q. and then
  // becomes dm.q."no".
  dataSet = RealDataSetName(dataSet);
  const QString prefix = dataSet + u'.';
  for (const auto& [key, alias] : section_.Aliases)
    if (key.startsWith(prefix, Qt::CaseInsensitive) && alias.compare(field, Qt::CaseInsensitive) == 0) {
      field = key.mid(prefix.size());
      break;
    }
  return dataSet + QStringLiteral(".\"") + field + u'"';
}

void TbrDataDictionary::CheckHiddenFieldAliases() {
  if (!section_.HiddenFieldsUnchecked) return;
  // Cleared before the removal, so later calls return at once. Only entries with an empty alias
  // can go; a named alias stays even if its field is not found.
  section_.HiddenFieldsUnchecked = false;
  section_.Aliases.removeIf(
      [](const auto& entry) { return entry.second.isEmpty() && !NamesDataSetField(entry.first); });
}

QString TbrDataDictionary::RealDataSetName(const QString& name) const { return KeyOfValue(section_.Aliases, name); }

QString TbrDataDictionary::RealFieldName(const QString& name) const {
  const QString real = RealDataSetName(name);
  const int point = real.lastIndexOf(u'.');
  // For an alias of dm.q.no this gives no.
  return point < 0 ? real : real.mid(point + 1);
}

QString TbrDataDictionary::RealBandDataSourceName(const QString& name) const {
  return KeyOfValue(section_.BandSourceAliases, name);
}

QString TbrDataDictionary::GetAliasName(const QString& name) const {
  // An empty alias counts as none here, and data-set and field aliases come before those of band
  // sources.
  if (const QString* alias = NonEmptyValueOf(section_.Aliases, name)) return *alias;
  if (const QString* alias = NonEmptyValueOf(section_.BandSourceAliases, name)) return *alias;
  return name;
}

bool TbrDataDictionary::IsDatasetAllowed(const QString& name) const {
  for (const QString& entry : section_.ExcludedDataSets) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return false;
    // A trailing star excludes by beginning: tmp* keeps out tmp1 as well as tmp, and a lone star
    // keeps out every name. The beginning is compared with regard to case, whole names without.
    if (entry.endsWith(u'*')) {
      const QString stem = entry.chopped(1);
      if (name.startsWith(stem) || name.compare(stem, Qt::CaseInsensitive) == 0) return false;
    }
  }
  return true;
}

QStringList TbrDataDictionary::GetCategoryList() const {
  QStringList categories;
  for (const auto& [name, value] : section_.Variables)
    if (name.startsWith(u' ')) categories.append(name.mid(1));
  return categories;
}

QStringList TbrDataDictionary::GetVariablesList(const QString& category) const {
  QStringList variables;
  const QString header = u' ' + category;
  bool inside = false;
  for (const auto& [name, value] : section_.Variables) {
    // This test stands before the one that sets inside, so the category's own header neither ends
    // the list nor appears in it. The next header or an empty name ends it.
    if (inside && (name.isEmpty() || name.startsWith(u' '))) break;
    if (inside) variables.append(name);
    if (name.compare(header, Qt::CaseInsensitive) == 0) inside = true;
  }
  return variables;
}

QStringList TbrDataDictionary::GetFieldList(const QString& dataSetName) const {
  const auto find = [](const QString& name) -> TDataSet* {
    try {
      return dynamic_cast<TDataSet*>(FindReportComponent(name));
    } catch (const EClassNotFound&) {
      return nullptr;
    }
  };
  QString realName = dataSetName;
  TDataSet* dataSet = find(realName);
  // realName keeps the name that was tried last, because the alias keys below are built from the
  // real data-set name and not from its alias.
  if (!dataSet) dataSet = find(realName = RealDataSetName(dataSetName));
  QStringList fields;
  if (!dataSet) return fields;
  TStringList names;
  GetDataSetFieldNames(dataSet, names);
  for (int i = 0; i < names.Count(); ++i) {
    const QString* alias = ValueOf(section_.Aliases, realName + u'.' + names.Get(i));
    if (!alias) fields.append(names.Get(i));
    else if (!alias->isEmpty()) fields.append(*alias);
  }
  return fields;
}

QStringList TbrDataDictionary::GetDataSetList() {
  // Must run before the names are filtered: even one leftover empty alias makes ShownByAlias drop
  // each name that has no entry.
  CheckHiddenFieldAliases();
  QStringList allowed;
  for (const QString& name : GetComponentNames<TDataSet>(ReportComponentOwner()))
    if (IsDatasetAllowed(name)) allowed.append(name);
  return ShownByAlias(allowed, section_.Aliases);
}

QStringList TbrDataDictionary::GetBandDataSourceList() const {
  return ShownByAlias(GetComponentNames<TbrDataset>(ReportComponentOwner()), section_.BandSourceAliases);
}

// Each later point outside quotes replaces the one before. So dm.q."a.b" splits into dm.q and a.b,
// as the quoted point is passed over.
bool ExtractDataSetAndField(const QString& text, QString& dataSet, QString& field) {
  int point = -1;
  bool quoted = false;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u'"') quoted = !quoted;
    else if (text[i] == u'.' && !quoted) point = i;
  }
  if (point < 0) return false;
  dataSet = text.left(point);
  field = text.mid(point + 1);
  // The size test leaves a bare pair of quotes as it is.
  if (field.size() > 2 && field.startsWith(u'"') && field.endsWith(u'"')) field = field.mid(1, field.size() - 2);
  return true;
}
