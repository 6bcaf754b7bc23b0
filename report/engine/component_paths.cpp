/*
 * Turns dotted names into live components and data-set fields, and lists the names under which
 * components can be reached. Plain names start from the owner of the report that is current in
 * RunState(), so the same text can give another result once another report is current.
 * ParseFieldReference builds on the component lookup and adds the field name in the data set's own
 * spelling. FieldValueToVariant then reads a field that was found that way, opening its data set
 * if need be.
 */
#include "report/engine/component_paths.h"

#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/global_components.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/screen.h"
#include "report/data/report_dataset.h"
#include "report/engine/globals.h"
#include "report/engine/report_template.h"
#include "report/engine/utilities.h"

#include <QtCore/QStringList>
#include <algorithm>
#include <vector>

namespace {

// The data set's own spelling of the field; empty when it has none of that
// name. Names compare without regard to case: expressions upper-case bare words.
QString MatchFieldName(TDataSet* dataSet, const QString& name) {
  TStringList names;
  GetDataSetFieldNames(dataSet, names);
  for (int i = 0; i < names.Count(); ++i)
    if (names.Get(i).compare(name, Qt::CaseInsensitive) == 0) return names.Get(i);
  return QString();
}

}  // namespace

TComponent* FindComponentByPath(TComponent* owner, const QString& path) {
  // The split gives at least one part even for an empty path, so parts.first() below has something
  // to return.
  const QStringList parts = path.split(u'.');
  if (parts.size() == 1) {
    if (!owner) throw EClassNotFound(QStringLiteral("Missing ") + path);
    return owner->FindComponent(path);
  }
  // The owner plays no part in a dotted path: "dm.simplejczl" takes dm from the top-level
  // components, then simplejczl from dm's own. A level that finds nothing ends the loop with null.
  TComponent* container = FindTopLevelComponent(parts.first());
  for (int i = 1; container && i < parts.size(); ++i) container = container->FindComponent(parts[i]);
  return container;
}

TComponent* ReportComponentOwner() {
  const TbrReportTemplate* report = RunState().CurrentReport;
  return report ? report->ComponentOwner() : nullptr;
}

TComponent* FindReportComponent(const QString& path) { return FindComponentByPath(ReportComponentOwner(), path); }

QStringList GetComponentNames(const std::function<bool(const TComponent*)>& isKind, TComponent* ownOwner) {
  // The list keeps the order of adding and takes each owner once. The report's own owner goes in
  // first, so when it is also a form on screen its components appear once, by plain name.
  std::vector<TComponent*> owners;
  const auto addOwner = [&owners](TComponent* owner) {
    if (owner && std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
  };
  addOwner(ownOwner);
  for (int i = 0; i < Screen->FormCount(); ++i) addOwner(Screen->Forms(i));
  for (TComponent* component : GlobalComponents()) addOwner(component);
  QStringList names;
  for (TComponent* owner : owners)
    for (int i = 0; i < owner->ComponentCount(); ++i) {
      const TComponent* component = owner->Components(i);
      if (!isKind(component)) continue;
      names.append(owner == ownOwner ? component->Name() : owner->Name() + u'.' + component->Name());
    }
  return names;
}

TbrFieldReference ParseFieldReference(const QString& text, TDataSet* dataSet) {
  // Only the text before the first quote is split. For dm.q."a.b" that text is dm.q. and gives dm,
  // q and an empty last part, to which the quoted tail is added, so the point inside the quotes
  // stays.
  const int quote = text.indexOf(u'"');
  QStringList parts = (quote < 0 ? text : text.left(quote)).split(u'.');
  if (quote >= 0) parts.last() += text.mid(quote);
  TbrFieldReference reference{dataSet, QString()};
  if (parts.size() > 1) {
    const QString path = QStringList(parts.mid(0, parts.size() - 1)).join(u'.');
    // A path that finds nothing, or a component that is no TDataSet, replaces the given data set
    // with null, and fieldName stays empty. A single name before the point raises EClassNotFound
    // when there is no owner.
    reference.dataSet = dynamic_cast<TDataSet*>(FindReportComponent(path));
  }
  const QString field = StripDoubleQuotes(parts.last());
  if (reference.dataSet) reference.fieldName = MatchFieldName(reference.dataSet, field);
  return reference;
}

Variant FieldValueToVariant(TField* field) {
  TDataSet* dataSet = field->DataSet();
  if (dataSet && !dataSet->Active()) dataSet->Open();
  // This test comes before the null test, so a null field of these kinds gives its display text
  // and not the 0 of the switch below.
  if (field->OnGetText || field->DataType() == ftLargeint) return Variant(field->DisplayText());
  if (!field->IsNull()) return field->Value();
  switch (field->DataType()) {
    case ftString: case ftWideString:
      return Variant(QString());
    case ftBoolean:
      return Variant(false);
    default:
      return Variant(0);
  }
}
