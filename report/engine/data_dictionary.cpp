#include "report/engine/data_dictionary.h"

#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "report/data/report_dataset.h"
#include "report/engine/band.h"
#include "report/engine/component_paths.h"
#include "report/engine/globals.h"
#include "report/engine/page_forming.h"
#include "report/expression/parser.h"
#include "report/objects/band_view.h"
#include "report/stream/dictionary_section.h"
#include "report/stream/stream_primitives.h"

namespace {

// The data band whose records a band of each type shows.
int DataTypeFor(int type) {
  if (type >= btDetailHeader && type <= btDetailFooter) return btDetailData;
  if (type >= btSubDetailHeader && type <= btSubDetailFooter) return btSubDetailData;
  return btMasterData;
}

TDataSet* DatabaseDataSet(TbrDataset* dataset) {
  auto* adapter = dynamic_cast<TbrDBDataSet*>(dataset);
  return adapter ? adapter->GetDataSet() : nullptr;
}

}  // namespace

TDataSet* CurrentBandDataSet() {
  TbrBand* band = RunState().CurrentBand;
  if (!band) return nullptr;
  if (band->DataSet) return DatabaseDataSet(band->DataSet);
  if (band->DataBand && band->DataBand->DataSet) return DatabaseDataSet(band->DataBand->DataSet);
  TbrBand* data = band->Run.Band(DataTypeFor(band->Type));
  return data->DataSet ? DatabaseDataSet(data->DataSet) : nullptr;
}

TbrDataDictionary::TbrDataDictionary(TbrDictionarySection& section) : section_(section) {}

void TbrDataDictionary::SaveToFile(const QString& fileName) const {
  TFileStream stream(fileName, fmCreate);
  WriteStreamByte(stream, CurrentStreamVersion);
  section_.SaveToStream(stream);
}

void TbrDataDictionary::LoadFromFile(const QString& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  ClearCache();
  try {
    ReadStreamByte(stream);
    section_.LoadFromStream(stream);
  } catch (const Exception&) {
    section_.Clear();
    throw;
  }
}

const QString* TbrDataDictionary::VariableText(const QString& name) const {
  for (const auto& [variable, text] : section_.Variables)
    if (!variable.startsWith(u' ') && variable.compare(name, Qt::CaseInsensitive) == 0) return &text;
  return nullptr;
}

TField* TbrDataDictionary::ResolveField(const QString& reference) {
  TDataSet* start = CurrentBandDataSet();
  const QPair<TDataSet*, QString> key{start, reference};
  const auto cached = fields_.constFind(key);
  if (cached != fields_.constEnd()) return cached.value();
  TField* field = nullptr;
  try {
    const TbrFieldReference found = ParseFieldReference(reference, start);
    if (found.dataSet && !found.fieldName.isEmpty()) {
      if (!found.dataSet->Active()) found.dataSet->Open();
      field = found.dataSet->FindField(found.fieldName);
    }
  } catch (const EClassNotFound&) {
    // a dotted name that names no component is no field
  }
  fields_.insert(key, field);
  return field;
}

bool TbrDataDictionary::IsVariable(const QString& name) {
  if (VariableText(name)) return true;
  return ResolveField(name) != nullptr;
}

Variant TbrDataDictionary::GetValue(const QString& name) {
  if (const QString* text = VariableText(name)) {
    if (text->contains(u'.'))
      if (TField* field = ResolveField(*text)) return FieldValueToVariant(field);
    return ExpressionParser().Evaluate(*text);
  }
  TField* field = ResolveField(name);
  return field ? FieldValueToVariant(field) : Variant();
}
