// The staff picker over the data module's department and staff queries,
// which it leaves closed, the staff query on its plain statement.
#include "app/stock/staff_picker_form.h"

#include "app/data_module/data_module.h"
#include "app/forms/form_building.h"
#include "app/login/current_session.h"
#include "app/staff/department_tree.h"
#include "app/stock/staff_lookup.h"
#include "app/stock/stock_window_parts.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/application.h"
#include "platform/ui/grids/db_grid.h"

namespace {

const TGridColumnPlan kStaffColumns[] = {
    {"zg_no", "编号", 60},       {"zg_xm", "姓名", 64},       {"zg_birth", "出生年月", 76},
    {"zg_zw", "职务", 64},       {"bm_mc", "部门名称", 80},   {"host_mc", "单位名称", 100},
    {"zg_idcard", "身份证", 130}, {"zg_lysj", "录用时间", 76}, {"zg_tel", "电话", 90},
};

}  // namespace

Tfrm_mensel::Tfrm_mensel(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_mensel"));
  SetDialogFrame(this, QStringLiteral("部门员工选择"), 720, 400);

  tvw = PlaceTree(this, this, 8, 8, 180, 384, [this] { tvwClick(); });
  tvw->SetHint(QStringLiteral("右键点击进行添加编辑操作"));

  GroupBox1 = PlaceControl<TGroupBox>(this, this, QStringLiteral("GroupBox1"), 196, 4, 516, 352,
                                      QStringLiteral("部门员工明细"));
  // The grid creates its own data source on zgxx; the form only keeps a pointer to it.
  DBGrid1 = PlaceGoodsGrid(this, GroupBox1, 8, 18, 500, 326, dm->zgxx, kStaffColumns);
  DataSource1 = DBGrid1->DataSource();
  DBGrid1->SetHint(QStringLiteral("双击记录选择"));
  DBGrid1->OnDblClick = [this](TObject*) { btnokClick(); };

  btnok = PlaceButton(this, this, QStringLiteral("btnok"), 548, 364, 75, 25, QStringLiteral("确定"),
                      [this] { btnokClick(); });
  btnexit = PlaceButton(this, this, QStringLiteral("btnexit"), 632, 364, 75, 25, QStringLiteral("取消"),
                        [this] { btnexitClick(); });
  btnexit->SetCancel(true);

  // Once when shown: building the tree at every activation would put the
  // list back on all staff after any message box.
  OnShow = [this](TObject*) { FormActivate(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  DoCreate();
}

// The tree comes first because the selection at the end needs its nodes. Selecting the first node
// gives tvwClick and the keys a starting point.
void Tfrm_mensel::FormActivate() {
  BuildDepartmentTree();
  OpenDepartmentsAndStaff();
  tvw->SetSelected(tvw->Items()->GetFirstNode());
}

// The text passed on reads host[hostcode]: host Main with code 01 gives Main[01]. The leading ::
// is needed, since the plain name would find this method instead of the free function. Nodes point
// into departments_, so the vector must not grow or be reassigned while the tree shows them.
void Tfrm_mensel::BuildDepartmentTree() {
  ::BuildDepartmentTree(tvw, CurrentSession.host + u'[' + CurrentSession.hostcode + u']', departments_);
}

void Tfrm_mensel::tvwClick() {
  const TTreeNode* node = tvw->Selected();
  // Without a selected node the staff list stays as it is.
  if (!node) return;
  const QString code = DepartmentCodeOfNode(node);
  // Moves the department query along with the tree. The result is not used: the staff list depends
  // on the code alone.
  dm->bmxx->Locate(QStringLiteral("bm_no"), Variant(code), {});
  OpenStaffOfDepartment(code);
}

void Tfrm_mensel::btnokClick() {
  // The name is copied now because FormClose closes the staff query, and PickStaffName reads
  // SelectedName only after the dialog has ended.
  SelectedName = dm->zgxx->FieldByName(QStringLiteral("zg_xm"))->AsString();
  SetModalResult(mrOk);
}

void Tfrm_mensel::btnexitClick() { SetModalResult(mrCancel); }

void Tfrm_mensel::FormClose(TCloseAction&) {
  // Tree and vector are emptied by one call, as the nodes hold pointers into the vector.
  ClearDepartmentTree(tvw, departments_);
  CloseDepartmentsAndStaff();
}

std::optional<QString> PickStaffName() {
  Tfrm_mensel form(Application);
  // Every result other than mrOk counts as no choice, so a SelectedName left empty is never taken
  // for a pick.
  if (form.ShowModal() != mrOk) return std::nullopt;
  return form.SelectedName;
}
