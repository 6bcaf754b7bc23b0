// The staff query dialog's controls and handlers; the statement itself is
// built by staff_query, with the typed values as parameters.
#include "app/staff/staff_query_form.h"

#include "app/forms/form_building.h"
#include "app/staff/staff_query.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"

#include <initializer_list>

namespace {

// The csDropDownList style allows no free text, so the selection stays one of the items and its
// index can be used to look up a column or an enum value.
TComboBox* PlaceList(Tfrm_ygfind* form, const QString& name, int left, int top, int width, const QStringList& items,
                     int selected) {
  auto* list = PlaceControl<TComboBox>(form, form->GroupBox1, name, left, top, width, 20);
  list->SetStyle(csDropDownList);
  for (const QString& item : items) list->Items()->Add(item);
  list->SetItemIndex(selected);
  return list;
}

// Keeps the order of StaffQueryFields, because Condition uses the chosen position as an index into
// that same list.
QStringList FieldLabels() {
  QStringList labels;
  for (const auto& field : StaffQueryFields()) labels << field.first;
  return labels;
}

// Both are zero-based positions: 7 is the eighth and last entry of StaffQueryFields, 1 the second
// operator label. Adjust them when those lists change.
constexpr int kLastField = 7;  // 住所, selected at first
constexpr int kContains = 1;   // 包含, selected at first

}  // namespace

Tfrm_ygfind::Tfrm_ygfind(TComponent* owner) : Tmymodalform(owner) {
  SetName(QStringLiteral("frm_ygfind"));
  SetDialogFrame(this, QStringLiteral("员工查询"), 440, 190);
  btnok->SetLeft(268);
  btncancel->SetLeft(356);

  GroupBox1 = PlaceControl<TGroupBox>(this, Panel2, QStringLiteral("GroupBox1"), 8, 6, 424, 138,
                                      QStringLiteral("搜索员工记录"));
  // A condition row: its label, then field, operator and value named with the row's number.
  const auto placeRow = [this](int top, const QString& labelName, const QString& caption, TLabel*& label,
                               TComboBox*& field, TComboBox*& op, TEdit*& value, int row) {
    label = PlaceControl<TLabel>(this, GroupBox1, labelName, 12, top + 3, 80, 14, caption);
    field = PlaceList(this, QStringLiteral("field%1").arg(row), 92, top, 96, FieldLabels(), kLastField);
    op = PlaceList(this, QStringLiteral("operator%1").arg(row), 194, top, 70, StaffQueryOperatorLabels(), kContains);
    value = PlaceControl<TEdit>(this, GroupBox1, QStringLiteral("value%1").arg(row), 270, top, 142, 20, QString());
  };
  placeRow(24, QStringLiteral("Label1"), QStringLiteral("搜索条件一:"), Label1, field1, operator1, value1, 1);
  Label2 = PlaceControl<TLabel>(this, GroupBox1, QStringLiteral("Label2"), 12, 63, 80, 14, QStringLiteral("组合条件:"));
  join = PlaceList(this, QStringLiteral("join"), 92, 60, 96, StaffQueryJoinLabels(), 0);
  join->OnChange = [this](TObject*) { joinChange(); };
  placeRow(96, QStringLiteral("Label3"), QStringLiteral("搜索条件二:"), Label3, field2, operator2, value2, 2);
  // Index 0 was selected before OnChange was assigned, so the second row is hidden by this call.
  // It has to follow both placeRow calls, as joinChange touches the controls of row 2.
  joinChange();

  btnok->OnClick = [this](TObject*) { btnokClick(); };
  DoCreate();
}

void Tfrm_ygfind::joinChange() {
  const bool second = join->ItemIndex() > 0;
  for (TControl* control : std::initializer_list<TControl*>{Label3, field2, operator2, value2})
    control->SetVisible(second);
}

// Turns list positions back into data: field index 1 gives zg_xm, operator index 2 gives
// NotEquals. at() throws if no field is selected.
TStaffQueryCondition Tfrm_ygfind::Condition(TComboBox* field, TComboBox* op, TEdit* value) const {
  return {StaffQueryFields().at(field->ItemIndex()).second, static_cast<TStaffQueryOperator>(op->ItemIndex()),
          value->Text()};
}

// The hidden second row is still read, but BuildStaffQuery ignores it when the join is 无. With
// both values blank the list shows all staff who have a number.
void Tfrm_ygfind::btnokClick() {
  OpenStaffQuery(BuildStaffQuery(Condition(field1, operator1, value1), static_cast<TStaffQueryJoin>(join->ItemIndex()),
                                 Condition(field2, operator2, value2)));
  // Set only after the query has opened, so an exception from building or opening it does not
  // close the dialog as accepted.
  SetModalResult(mrOk);
}
