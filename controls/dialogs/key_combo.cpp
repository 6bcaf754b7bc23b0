// The sort-order combo: which data sets it takes, the items it lists for
// them and the order a pick sets.
#include "controls/dialogs/key_combo.h"

#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/published_access.h"
#include "controls/grid/custom_db_grid.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/table.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/message_dialogs.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QStringList>
#include <functional>
#include <vector>

namespace {

// Lists the sort orders of a data set and applies the one picked. RefreshItems fills the list from
// the index descriptions, or from the fields of a virtual data set, and selects the current order.
// A pick goes through Change and ApplyIndex, which set IndexName or IndexFieldNames. The data link
// reports back when the data set opens or changes, so selecting_, ownChange_ and quietRefresh_
// keep a selection from counting as a pick, a pick from causing a refresh, and a refresh from
// needlessly rebuilding the list.
QString LabelOfField(const TField* field) { return QString(field->DisplayLabel()).replace(u'~', u' '); }

bool FieldCountsAsVisible(const TField* field, TdcCustomDBGrid* grid) {
  // With a grid its own column selection decides, and the field's Visible property is not
  // consulted.
  if (!grid) return field->Visible();
  int index = 0;
  return FindSelectedEntry(grid->Selected(), field->FieldName(), index);
}

// Tables and data sets publishing IndexDefs are ordered by their indexes.
bool HasIndexDefinitions(const TDataSet* dataSet) {
  return InheritsFromName(dataSet, QStringLiteral("TTable")) ||
         FindPublishedProp(dataSet, QStringLiteral("IndexDefs"), TdcPropKind::Any);
}

void WarnOfTableWithQuery() {
  MessageDlg(QStringLiteral("TdcKeyCombo: DataSet cannot be a TdcTable using a Query."), mtWarning, mbOK);
}

}  // namespace

// Passes the data set's events to the combo. The combo owns this link, so the plain back pointer
// does not outlive its target.
class TdcKeyDataLink : public TDataLink {
public:
  explicit TdcKeyDataLink(TdcKeyCombo* combo) : combo_(combo) {}

protected:
  void ActiveChanged() override {
    // Closing the data set refreshes nothing, so the items stay as they were.
    if (Active()) combo_->RefreshItems();
  }
  void DataSetChanged() override { combo_->DataSetChanged(); }

private:
  TdcKeyCombo* combo_;
};

TdcKeyCombo::TdcKeyCombo(TComponent* owner)
    : TdcDBCustomComboBox(owner), keyLink_(std::make_unique<TdcKeyDataLink>(this)) {
  // Allows no free typing, so the text that ApplyIndex looks up comes from the list.
  SetStyle(csDropDownList);
}

TdcKeyCombo::~TdcKeyCombo() = default;

TDataSource* TdcKeyCombo::DataSource() const { return keyLink_->DataSource(); }

TDataSet* TdcKeyCombo::OrderedDataSet() const { return DataSource() ? DataSource()->DataSet() : nullptr; }

// Virtual data sets are ordered by naming a field in IndexFieldNames, with no index defined. The
// two ADO kinds qualify only with a client-side cursor.
bool TdcKeyCombo::IsVirtualDataSet(TDataSet* dataSet) const {
  if (InheritsFromName(dataSet, QStringLiteral("TClientDataSet"))) return true;
  return GetCursorLocation(dataSet) == clUseClient &&
         (InheritsFromName(dataSet, QStringLiteral("TADOTable")) ||
          InheritsFromName(dataSet, QStringLiteral("TADODataSet")));
}

// A table describes its indexes from its schema; other data sets have none.
// An index reads descending, or ignores case, as its first field does.
bool TdcKeyCombo::GetIndexDescriptions(TDataSet* dataSet, std::vector<TdcIndexDescription>& indexes) const {
  const auto* table = dynamic_cast<const TTable*>(dataSet);
  // False means that the data set is no table, and leaves the list as passed in. A table without
  // any index still returns true, with an empty list.
  if (!table) return false;
  indexes.clear();
  const TIndexDefs& defs = *table->IndexDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    const TIndexDef& def = defs[i];
    // For fields "City;Name", "City" in DescFields makes the index descending, while "Name" alone
    // does not. An index without fields gives an empty name, which matches nothing.
    const QString first = def.FieldList().value(0);
    const auto lists = [&first](const QString& fields) {
      return fields.split(u';', Qt::SkipEmptyParts).contains(first, Qt::CaseInsensitive);
    };
    indexes.push_back({def.Name, def.Fields, (def.Options & ixDescending) || lists(def.DescFields),
                       (def.Options & ixCaseInsensitive) || lists(def.CaseInsFields)});
  }
  return true;
}

bool TdcKeyCombo::HasIndexInformation(TDataSet* dataSet) const {
  std::vector<TdcIndexDescription> indexes;
  return HasIndexDefinitions(dataSet) || GetIndexDescriptions(dataSet, indexes);
}

bool TdcKeyCombo::AcceptsDataSet(TDataSet* dataSet) const {
  // A null data set passes, so that a source can be linked before it gets its data set.
  return !dataSet || HasIndexInformation(dataSet) || IsVirtualDataSet(dataSet);
}

void TdcKeyCombo::SetDataSource(TDataSource* value) {
  // A refused source leaves the one linked before in place.
  if (value && !AcceptsDataSet(value->DataSet())) {
    MessageDlg(QStringLiteral("DataSource must point to a dataset containing index information."), mtWarning,
               mbOK);
    return;
  }
  keyLink_->SetDataSource(value);
  if (!value) return;
  value->FreeNotification(this);
  if (keyLink_->Active()) RefreshItems();
}

void TdcKeyCombo::Notification(TComponent* component, TOperation operation) {
  TdcDBCustomComboBox::Notification(component, operation);
  if (operation == opRemove && component == keyLink_->DataSource()) keyLink_->SetDataSource(nullptr);
}

void TdcKeyCombo::SetShowAllIndexes(bool value) {
  showAllIndexes_ = value;
  if (DataSource()) RefreshItems();
}

void TdcKeyCombo::RefreshItems(TdcCustomDBGrid* grid) {
  TDataSet* dataSet = OrderedDataSet();
  if (!dataSet) return;
  if (IsTwwTableWithQuery(dataSet)) {
    WarnOfTableWithQuery();
    return;
  }
  // Tables go on to their indexes; the other virtual data sets offer their fields instead.
  if (IsVirtualDataSet(dataSet) && !InheritsFromName(dataSet, QStringLiteral("TTable"))) {
    FillFieldItems(dataSet, grid);
    return;
  }
  std::vector<TdcIndexDescription> indexes;
  // A detail data set keeps its items: its order follows its master.
  if (GetIndexDescriptions(dataSet, indexes) && !GetMasterSource(dataSet)) FillIndexItems(dataSet, indexes, grid);
}

// Stands for the index with an empty name, which would otherwise be a blank item; ApplyChosenIndex
// turns this text back into the empty name.
QString TdcKeyCombo::PrimaryKeyItem() const {
  return primaryKeyName_.isEmpty() ? QStringLiteral("PrimaryKey") : primaryKeyName_;
}

// Only the first field counts, so indexes on "City" and on "City;Name" share the item "City";
// descending ones read "City - Desc". An empty result means that the field is missing, and the
// index is then not listed.
QString TdcKeyCombo::IndexItem(const TDataSet* dataSet, const TdcIndexDescription& index) const {
  const TField* first = dataSet->FindField(index.Fields.section(u';', 0, 0).trimmed());
  if (!first) return QString();
  return index.Descending ? LabelOfField(first) + QStringLiteral(" - Desc") : LabelOfField(first);
}

void TdcKeyCombo::FillIndexItems(TDataSet* dataSet, const std::vector<TdcIndexDescription>& indexes,
                                 TdcCustomDBGrid* grid) {
  const QString primaryKey = PrimaryKeyItem();
  const QString indexName = GetStrPropByName(dataSet, QStringLiteral("IndexName"));
  // A quiet refresh keeps the items only while each of them still resolves to a field; a single
  // one that does not forces a rebuild.
  bool keepItems = quietRefresh_;
  for (int i = 0; keepItems && i < Items()->Count(); ++i)
    keepItems = !FieldByDisplayLabel(dataSet, Items()->Get(i)).isEmpty();
  QStringList items;
  if (keepItems) {
    for (int i = 0; i < Items()->Count(); ++i) items << Items()->Get(i);
  } else if (showAllIndexes_) {
    for (const TdcIndexDescription& index : indexes) items << (index.Name.isEmpty() ? primaryKey : index.Name);
  }
  QString current;
  if (showAllIndexes_) {
    current = indexName.isEmpty() ? primaryKey : indexName;
  } else {
    // When IndexFieldNames is set it decides the current order and IndexName is ignored. It must
    // equal the index's whole field list, case aside: "City" does not match an index on
    // "City;Name".
    const QString ordered = GetStrPropByName(dataSet, QStringLiteral("IndexFieldNames"));
    for (const TdcIndexDescription& index : indexes) {
      const QString item = IndexItem(dataSet, index);
      const TField* first = dataSet->FindField(index.Fields.section(u';', 0, 0).trimmed());
      if (item.isEmpty() || !FieldCountsAsVisible(first, grid)) continue;
      const bool isCurrent = ordered.isEmpty() ? index.Name.compare(indexName, Qt::CaseInsensitive) == 0
                                               : ordered.compare(index.Fields, Qt::CaseInsensitive) == 0;
      // Noted apart from the adding below, so the current order is also found when its item is
      // kept or already listed.
      if (isCurrent) current = item;
      if (!keepItems && !items.contains(item)) items << item;
    }
  }
  if (!keepItems) {
    TStringList list;
    list.SetText(items.join(u'\n'));
    SetItems(&list);
  }
  SelectItem(current.isEmpty() ? -1 : IndexOfTextCaseBlind(Items(), current));
}

void TdcKeyCombo::FillFieldItems(TDataSet* dataSet, TdcCustomDBGrid* grid) {
  // A quiet refresh leaves the labels alone and only moves the selection.
  if (!quietRefresh_) {
    QStringList labels;
    for (TField* field : *dataSet->Fields()) {
      // Applies even when all are to be shown: calculated and lookup fields are not offered as an
      // order.
      if (!IsSearchableFieldType(field->DataType()) || IsCalcOrLookupField(field)) continue;
      if (showAllIndexes_ || FieldCountsAsVisible(field, grid)) labels << LabelOfField(field);
    }
    TStringList items;
    items.SetText(labels.join(u'\n'));
    SetItems(&items);
  }
  // Only the leading field can be shown, so an order of "City;Name" selects "City".
  const QString ordered = GetStrPropByName(dataSet, QStringLiteral("IndexFieldNames")).section(u';', 0, 0);
  const TField* current = dataSet->FindField(ordered.trimmed());
  SelectItem(current ? Items()->IndexOf(LabelOfField(current)) : -1);
}

void TdcKeyCombo::SelectItem(int index) {
  if (index == ItemIndex()) return;
  // Setting the index may call Change, which would apply the order again as if the user had picked
  // it; the flag is restored on leaving.
  const QScopedValueRollback selecting(selecting_, true);
  SetItemIndex(index);
}

void TdcKeyCombo::Change() {
  if (selecting_) return;  // rule 3
  ApplyIndex();
}

void TdcKeyCombo::ApplyIndex() {
  TDataSet* dataSet = OrderedDataSet();
  if (dataSet && dataSet->Active()) {
    if (IsTwwTableWithQuery(dataSet)) {
      WarnOfTableWithQuery();
      return;
    }
    std::vector<TdcIndexDescription> indexes;
    if (GetIndexDescriptions(dataSet, indexes)) {
      ApplyChosenIndex(dataSet, indexes);
    } else if (!IsVirtualDataSet(dataSet)) {
      if (!HasIndexDefinitions(dataSet))
        MessageDlg(QStringLiteral("TdcKeyCombo: Virtual DataSet does not have index information available."),
                   mtWarning, mbOK);
      // This return and the one after the warning above skip the base class's Change; a missing or
      // closed data set still reaches it.
      return;
    } else if (!Text().isEmpty()) {
      // Setting the order makes the data set report a change; the flag lets DataSetChanged ignore
      // it.
      const QScopedValueRollback guard(ownChange_, true);  // rule 1
      SetStrPropByName(dataSet, QStringLiteral("IndexFieldNames"), FieldByDisplayLabel(dataSet, Text()));
    }
  }
  TdcDBCustomComboBox::Change();
}

// Three passes, each taking the first index whose item is the text: indexes
// that ignore case, then indexes of that one field alone, then any.
void TdcKeyCombo::ApplyChosenIndex(TDataSet* dataSet, const std::vector<TdcIndexDescription>& indexes) {
  // Copied first, since setting the index name can refresh the list and alter the combo's text.
  const QString text = Text();
  if (showAllIndexes_) {
    SetStrPropByName(dataSet, QStringLiteral("IndexName"), text == PrimaryKeyItem() ? QString() : text);
    return;
  }
  // Several indexes can share an item. For "City", an index that ignores case wins, then one on
  // "City" alone, then one on "City;Name"; within a pass the order of the definitions decides.
  // With no match the current index stays.
  const std::function<bool(const TdcIndexDescription&)> passes[] = {
      [](const TdcIndexDescription& index) { return index.CaseInsensitive; },
      [](const TdcIndexDescription& index) { return !index.Fields.contains(u';'); },
      [](const TdcIndexDescription&) { return true; },
  };
  for (const auto& accepts : passes) {
    for (const TdcIndexDescription& index : indexes) {
      if (!accepts(index) || IndexItem(dataSet, index).compare(text, Qt::CaseInsensitive) != 0) continue;
      SetStrPropByName(dataSet, QStringLiteral("IndexName"), index.Name);
      // ownChange_ is not set on this path, so a refresh may have moved the selection; this
      // returns it to the picked item.
      SelectItem(IndexOfTextCaseBlind(Items(), text));
      return;
    }
  }
}

void TdcKeyCombo::DataSetChanged() {
  // Skips changes that the combo caused, those before it has a window, and those outside browsing,
  // such as during an edit.
  if (ownChange_ || !HandleAllocated() || !DataSource() || DataSource()->State() != dsBrowse) return;
  const QScopedValueRollback quiet(quietRefresh_, true);  // rule 2
  RefreshItems();
}

void TdcKeyCombo::DropDown() {
  // Completion of typed text is on only while the list is open; CloseUp switches it off again.
  SetShowMatchText(true);
  TdcDBCustomComboBox::DropDown();
}

void TdcKeyCombo::CloseUp(bool accept) {
  TdcDBCustomComboBox::CloseUp(accept);
  SetShowMatchText(false);
  // Comes last, so the handler finds the list closed and completion off; accept tells whether the
  // pick was taken.
  if (OnCloseUp) OnCloseUp(this, accept);
}
