// Collections to PropData records and back, property by published property.
#include "xmlreport/data/stored_collection.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

namespace {

// Flattens an object into records in property list order. A sub-object adds no record of its own;
// its properties go into the same list under a longer prefix, so Name inside Font is stored as
// "Font.Name".
void AppendProperties(const TObject* object, const QString& prefix, TxrPropRecords& records, int depth) {
  for (const TPropInfo* prop : GetPropList(object)) {
    if (!IsStoredProp(object, prop)) continue;
    if (prop->Kind() == tkClass) {
      const TObject* sub = GetObjectProp(object, prop->Name);
      // The depth limit ends the recursion even if objects refer to each other in a circle: levels
      // 0 to 4 are written, nothing deeper.
      if (sub && depth < 4 && dynamic_cast<const TPersistent*>(sub))
        AppendProperties(sub, prefix + prop->Name + u'.', records, depth + 1);
      continue;
    }
    // ApplyRecord could not set a read-only property back, so none is stored.
    if (prop->Kind() == tkMethod || !prop->IsWritable()) continue;
    records.push_back(TxrPropRecord::OfValue(prefix + prop->Name, GetPropValue(object, prop, false)));
  }
}

void ApplyRecord(TObject* object, const TxrPropRecord& record) {
  const QStringList parts = record.Name.split(u'.');
  // Follows all parts but the last: for "Font.Name" it steps into Font and leaves Name to be set
  // below. A part that is missing or not an object makes object null, which ends the loop and
  // drops the record.
  for (qsizetype i = 0; object && i + 1 < parts.size(); ++i) {
    const TPropInfo* prop = GetPropInfo(object, parts[i]);
    object = prop && prop->Kind() == tkClass ? GetObjectProp(object, prop->Name) : nullptr;
  }
  const TPropInfo* prop = object ? GetPropInfo(object, parts.last()) : nullptr;
  if (!prop || !prop->IsWritable() || prop->Kind() == tkClass || record.Kind != TxrPropRecord::Value) return;
  try {
    SetPropValue(object, prop, record.Data);
  } catch (const Exception&) {
    // A value the item refuses keeps the item's own.
  }
}

}  // namespace

TxrPropRecord WriteCollectionProtected(const QString& name, const std::vector<const TPersistent*>& items) {
  std::vector<TxrPropRecords> stored;
  for (const TPersistent* item : items) {
    TxrPropRecords records;
    AppendProperties(item, QString(), records, 0);
    stored.push_back(std::move(records));
  }
  return TxrPropRecord::OfCollection(name, std::move(stored));
}

void ReadCollectionProtected(const TxrPropRecord& record, const std::function<TPersistent*()>& add) {
  for (const TxrPropRecords& item : record.Items) {
    TPersistent* target = add();
    for (const TxrPropRecord& property : item) ApplyRecord(target, property);
  }
}
