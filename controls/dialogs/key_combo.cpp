// The sort-order combo: which data sets it takes, the items it lists for
// them and the order a pick sets.
#include "controls/dialogs/key_combo.h"

#include "controls/foundation/field_lists.h"
#include "controls/foundation/published_access.h"
#include "controls/grid/custom_db_grid.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/message_dialogs.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QStringList>

namespace {

QString LabelOfField(const TField* field) { return QString(field->DisplayLabel()).replace(u'~', u' '); }

bool FieldCountsAsVisible(const TField* field, TdcCustomDBGrid* grid) {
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

class TdcKeyDataLink : public TDataLink {
public:
  explicit TdcKeyDataLink(TdcKeyCombo* combo) : combo_(combo) {}

protected:
  void ActiveChanged() override {
    if (Active()) combo_->RefreshItems();
  }
  void DataSetChanged() override { combo_->DataSetChanged(); }

private:
  TdcKeyCombo* combo_;
};

TdcKeyCombo::TdcKeyCombo(TComponent* owner)
    : TdcDBCustomComboBox(owner), keyLink_(std::make_unique<TdcKeyDataLink>(this)) {
  SetStyle(csDropDownList);
}

TdcKeyCombo::~TdcKeyCombo() = default;

TDataSource* TdcKeyCombo::DataSource() const { return keyLink_->DataSource(); }

TDataSet* TdcKeyCombo::OrderedDataSet() const { return DataSource() ? DataSource()->DataSet() : nullptr; }

bool TdcKeyCombo::IsVirtualDataSet(TDataSet* dataSet) const {
  if (InheritsFromName(dataSet, QStringLiteral("TClientDataSet"))) return true;
  return GetCursorLocation(dataSet) == clUseClient &&
         (InheritsFromName(dataSet, QStringLiteral("TADOTable")) ||
          InheritsFromName(dataSet, QStringLiteral("TADODataSet")));
}

bool TdcKeyCombo::AcceptsDataSet(TDataSet* dataSet) const {
  return !dataSet || HasIndexDefinitions(dataSet) || IsVirtualDataSet(dataSet);
}

void TdcKeyCombo::SetDataSource(TDataSource* value) {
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
  if (IsVirtualDataSet(dataSet) && !InheritsFromName(dataSet, QStringLiteral("TTable")))
    FillFieldItems(dataSet, grid);
}

void TdcKeyCombo::FillFieldItems(TDataSet* dataSet, TdcCustomDBGrid* grid) {
  if (!quietRefresh_) {
    QStringList labels;
    for (TField* field : *dataSet->Fields()) {
      if (!IsSearchableFieldType(field->DataType()) || IsCalcOrLookupField(field)) continue;
      if (showAllIndexes_ || FieldCountsAsVisible(field, grid)) labels << LabelOfField(field);
    }
    TStringList items;
    items.SetText(labels.join(u'\n'));
    SetItems(&items);
  }
  const QString ordered = GetStrPropByName(dataSet, QStringLiteral("IndexFieldNames")).section(u';', 0, 0);
  const TField* current = dataSet->FindField(ordered.trimmed());
  SelectItem(current ? Items()->IndexOf(LabelOfField(current)) : -1);
}

void TdcKeyCombo::SelectItem(int index) {
  if (index == ItemIndex()) return;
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
    if (!IsVirtualDataSet(dataSet) && !HasIndexDefinitions(dataSet)) {
      MessageDlg(QStringLiteral("TdcKeyCombo: Virtual DataSet does not have index information available."),
                 mtWarning, mbOK);
      return;
    }
    if (IsVirtualDataSet(dataSet) && !Text().isEmpty()) {
      const QScopedValueRollback guard(ownChange_, true);  // rule 1
      SetStrPropByName(dataSet, QStringLiteral("IndexFieldNames"), FieldByDisplayLabel(dataSet, Text()));
    }
  }
  TdcDBCustomComboBox::Change();
}

void TdcKeyCombo::DataSetChanged() {
  if (ownChange_ || !HandleAllocated() || !DataSource() || DataSource()->State() != dsBrowse) return;
  const QScopedValueRollback quiet(quietRefresh_, true);  // rule 2
  RefreshItems();
}

void TdcKeyCombo::DropDown() {
  SetShowMatchText(true);
  TdcDBCustomComboBox::DropDown();
}

void TdcKeyCombo::CloseUp(bool accept) {
  TdcDBCustomComboBox::CloseUp(accept);
  SetShowMatchText(false);
  if (OnCloseUp) OnCloseUp(this, accept);
}
