// The departments and staff window over the data module's bmxx (the
// department editor) and zgxx (the staff list). The staff list's statement
// follows the last node click, radio click or staff query, and is put back
// on all staff when the window closes.
#include "app/reports/report_printing.h"
#include "app/staff/departments_form.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/export/grid_export.h"
#include "app/forms/form_building.h"
#include "app/import/import_wizard_form.h"
#include "app/login/current_session.h"
#include "app/masterdata/list_rows.h"
#include "app/masterdata/masterdata_messages.h"
#include "app/staff/department_codes.h"
#include "app/staff/department_tree.h"
#include "app/staff/staff_query_form.h"
#include "app/staff/staff_record.h"
#include "app/staff/staff_record_form.h"
#include "app/stock/stock_window_parts.h"
#include "controls/grid/db_grid.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/graphics/color.h"

#include <QtGui/QCursor>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The staff list's columns, widths in characters; the export writes the same.
std::vector<TExportColumn> StaffColumns() {
  return {
      {QStringLiteral("zg_no"), QStringLiteral("编号"), 8},
      {QStringLiteral("zg_xm"), QStringLiteral("姓名"), 8},
      {QStringLiteral("zg_xb"), QStringLiteral("性别"), 4},
      {QStringLiteral("zg_xl"), QStringLiteral("学历"), 11},
      {QStringLiteral("zg_tel"), QStringLiteral("电话"), 13},
      {QStringLiteral("zg_nowadd"), QStringLiteral("现住址"), 17},
      {QStringLiteral("bm_mc"), QStringLiteral("部门"), 8},
      {QStringLiteral("zg_birth"), QStringLiteral("出生日期"), 13},
      {QStringLiteral("zg_zw"), QStringLiteral("职务"), 8},
      {QStringLiteral("zg_idcard"), QStringLiteral("身份证"), 15},
      {QStringLiteral("zg_lysj"), QStringLiteral("录用时间"), 14},
  };
}

TDBEdit* PlaceFieldEdit(TComponent* owner, TWinControl* parent, const QString& name, int left, int top, int width,
                        TDataSource* source, const QString& field) {
  auto* edit = PlaceControl<TDBEdit>(owner, parent, name, left, top, width, 21);
  edit->SetDataSource(source);
  edit->SetDataField(field);
  return edit;
}

// One button above the staff list: the form member that receives it, its component name, its
// caption and its handler. Pointers to members let a single loop in the constructor create the
// buttons and store each in its own field.
struct TStaffCommand {
  TButton* Tfrm_bmsz::*field;
  const char* name;
  const char* caption;
  void (Tfrm_bmsz::*onClick)();
};

// The order here is the order on screen. The first button stands at 8 and each next one 70 further
// right, so the seventh, btnprint, starts at 428 and ends at 492, within the group box's 576.
const TStaffCommand kStaffCommands[] = {
    {&Tfrm_bmsz::btnnew, "btnnew", "新建", &Tfrm_bmsz::btnnewClick},
    {&Tfrm_bmsz::btnedit, "btnedit", "编辑", &Tfrm_bmsz::btneditClick},
    {&Tfrm_bmsz::btndelete, "btndelete", "删除", &Tfrm_bmsz::btndeleteClick},
    {&Tfrm_bmsz::btnfind, "btnfind", "查找", &Tfrm_bmsz::btnfindClick},
    {&Tfrm_bmsz::btnimport, "btnimport", "导入", &Tfrm_bmsz::btnimportClick},
    {&Tfrm_bmsz::btnexport, "btnexport", "导出", &Tfrm_bmsz::btnexportClick},
    {&Tfrm_bmsz::btnprint, "btnprint", "打印", &Tfrm_bmsz::btnprintClick},
};

void Inform(TMasterDataMessage message) { dm->ShowMessageText(mkInformation, MasterDataMessage(message)); }

}  // namespace

// Builds the controls and binds them to the data module's queries, so dm with its bmxx and zgxx
// must exist before the window does. No rows are read here; that waits for FormActivate.
Tfrm_bmsz::Tfrm_bmsz(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_bmsz"));
  SetDialogFrame(this, QStringLiteral("部门员工信息"), 800, 540);

  tvw = PlaceTree(this, this, 8, 8, 200, 494, [this] { tvwClick(); });
  tvw->SetHint(QStringLiteral("右键点击进行添加编辑操作"));
  tvw->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    tvwMouseDown(button, shift, x, y);
  };
  RadioButton1 = PlaceControl<TRadioButton>(this, this, QStringLiteral("RadioButton1"), 24, 512, 70, 18,
                                            QStringLiteral("在职"));
  RadioButton2 = PlaceControl<TRadioButton>(this, this, QStringLiteral("RadioButton2"), 112, 512, 70, 18,
                                            QStringLiteral("离职"));
  // Checked before the click handlers are attached below, so setting the default cannot run
  // tvwClick while the window is still being built.
  RadioButton1->SetChecked(true);
  for (TRadioButton* button : {RadioButton1, RadioButton2}) button->OnClick = [this](TObject*) { tvwClick(); };

  PopupMenu1 = MakePopupMenu(this, QStringLiteral("PopupMenu1"));
  PopupMenu1->OnPopup = [this](TObject*) { PopupMenu1Popup(); };
  N1 = AddMenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("添加新项目"), [this] { N1Click(); });
  N2 = AddMenuItem(PopupMenu1, QStringLiteral("N2"), QStringLiteral("添加子项目"), [this] { N2Click(); });
  N3 = AddMenuItem(PopupMenu1, QStringLiteral("N3"), QStringLiteral("编辑项目"), [this] { N3Click(); });
  N4 = AddMenuItem(PopupMenu1, QStringLiteral("N4"), QStringLiteral("删除项目"), [this] { N4Click(); });

  // The department editor.
  DataSource1 = MakeDataSource(this, QStringLiteral("DataSource1"), dm->bmxx);
  GroupBox1 = PlaceControl<TGroupBox>(this, this, QStringLiteral("GroupBox1"), 216, 4, 576, 104,
                                      QStringLiteral("部门信息"));
  PlaceControl<TLabel>(this, GroupBox1, QStringLiteral("Label1"), 12, 26, 56, 14, QStringLiteral("部门编码"));
  DBEdit1 = PlaceFieldEdit(this, GroupBox1, QStringLiteral("DBEdit1"), 72, 22, 110, DataSource1,
                           QStringLiteral("bm_no"));
  // SetEditing never enables this box. The code comes from BeginNewDepartment, which writes it to
  // the field, and editing a department changes its name alone.
  DBEdit1->SetEnabled(false);
  Label3 = PlaceControl<TLabel>(this, GroupBox1, QStringLiteral("Label3"), 190, 26, 230, 14,
                                QStringLiteral("部门编码为系统内部编码，用户不可编辑。"));
  Label3->Font()->SetColor(clBlue);
  PlaceControl<TLabel>(this, GroupBox1, QStringLiteral("Label2"), 12, 62, 56, 14, QStringLiteral("部门名称"));
  DBEdit2 = PlaceFieldEdit(this, GroupBox1, QStringLiteral("DBEdit2"), 72, 58, 190, DataSource1,
                           QStringLiteral("bm_mc"));
  // Letters typed into a department name become capitals.
  DBEdit2->SetCharCase(ecUpperCase);
  btnsave = PlaceButton(this, GroupBox1, QStringLiteral("btnsave"), 272, 56, 64, 25, QStringLiteral("保存"),
                        [this] { btnsaveClick(); });
  btncancel = PlaceButton(this, GroupBox1, QStringLiteral("btncancel"), 344, 56, 64, 25, QStringLiteral("取消"),
                          [this] { btncancelClick(); });
  GroupBox3 = PlaceControl<TGroupBox>(this, GroupBox1, QStringLiteral("GroupBox3"), 424, 10, 144, 86,
                                      QStringLiteral("提示"));
  auto* hint = PlaceControl<TLabel>(this, GroupBox3, QStringLiteral("Label4"), 8, 24, 130, 58,
                                    QStringLiteral("右键点击左边目录树出现编辑菜单，进行部门编辑，部门递增最大级别为6级。"));
  hint->SetAutoSize(false);
  hint->SetWordWrap(true);
  hint->SetBounds(8, 24, 130, 58);  // sizing itself to the caption had made it one wide line

  // The staff list.
  GroupBox2 = PlaceControl<TGroupBox>(this, this, QStringLiteral("GroupBox2"), 216, 112, 576, 420,
                                      QStringLiteral("员工信息"));
  int left = 8;
  for (const TStaffCommand& command : kStaffCommands) {
    // The handler keeps a reference to its table entry, which is sound because kStaffCommands
    // lives as long as the program. A table local to the constructor would be gone by the first
    // click.
    this->*command.field = PlaceButton(this, GroupBox2, QString::fromLatin1(command.name), left, 20, 64, 25,
                                       QString::fromUtf8(command.caption), [this, &command] { (this->*command.onClick)(); });
    left += 70;
  }
  PopupMenu2 = MakePopupMenu(this, QStringLiteral("PopupMenu2"));
  N5 = AddMenuItem(PopupMenu2, QStringLiteral("N5"), QStringLiteral("员工卡"), [this] { N5Click(); });
  N6 = AddMenuItem(PopupMenu2, QStringLiteral("N6"), QStringLiteral("员工一览表"), [this] { N6Click(); });

  DataSource2 = MakeDataSource(this, QStringLiteral("DataSource2"), dm->zgxx);
  dcDBGrid1 = PlaceControl<TdcDBGrid>(this, GroupBox2, QStringLiteral("dcDBGrid1"), 8, 52, 560, 360);
  dcDBGrid1->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect |
                        dgAlwaysShowSelection);
  dcDBGrid1->SetReadOnly(true);
  dcDBGrid1->SetTitleColor(clCream);
  TStringList lines;
  for (const TExportColumn& column : StaffColumns())
    lines.Add(column.fieldName + u'\t' + QString::number(column.width) + u'\t' + column.title);
  dcDBGrid1->SetUseTFields(false);
  dcDBGrid1->SetSelected(&lines);
  dcDBGrid1->SetDataSource(DataSource2);
  // The grid is read-only, so a double click opens the staff record just as the 编辑 button does.
  dcDBGrid1->OnDblClick = [this](TObject*) { btneditClick(); };

  // The window starts with the name box, 保存 and 取消 disabled and the tree enabled.
  SetEditing(false);
  OnActivate = [this](TObject*) { FormActivate(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  DoCreate();
}

// Reads the departments again and selects the root if that worked. It runs on activation and after
// a save or a delete; node pointers taken before it are invalid afterwards, since the nodes and
// departments_ are replaced.
void Tfrm_bmsz::BuildTree() {
  // Selecting the root here must not re-open the staff list: a query's
  // result stays until the user picks a node.
  auto onChange = std::exchange(tvw->OnChange, nullptr);
  if (BuildDepartmentTree(tvw, CurrentSession.host, departments_))
    tvw->SetSelected(tvw->Items()->GetFirstNode());
  // Put back after a failed build as well; without it, picking a node would no longer read its
  // staff.
  tvw->OnChange = std::move(onChange);
}

// Also runs when a message box over the window closes, possibly while a department is being
// edited. That is harmless to the typing: BuildTree leaves bmxx alone, and OpenDepartmentsAndStaff
// does nothing to queries that are already open.
void Tfrm_bmsz::FormActivate() {
  BuildTree();
  OpenDepartmentsAndStaff();
}

// Leaves both queries closed, so the next activation opens them afresh, with the staff in service.
void Tfrm_bmsz::FormClose(TCloseAction&) {
  ClearDepartmentTree(tvw, departments_);
  CloseDepartmentsAndStaff();
}

// Shows the selected node's staff. Node changes, both radio buttons and a click on the node
// already selected all end here, so the list is always read from the current node and radio button
// together.
void Tfrm_bmsz::tvwClick() {
  const TTreeNode* node = tvw->Selected();
  if (!node) return;
  const QString code = DepartmentCodeOfNode(node);
  // A radio button changes the staff list only: a department being edited
  // is written by 保存 alone, never by moving off it.
  if (dm->bmxx->State() == dsBrowse) dm->bmxx->Locate(QStringLiteral("bm_no"), Variant(code), {});
  // The two radio buttons exclude each other, so asking the 离职 one is enough. The root's empty
  // code lists the staff of the whole tree.
  OpenDepartmentStaff(code, RadioButton2->Checked());
}

// Handles both mouse buttons: a right click selects the node under the pointer before the menu
// opens, so the menu commands act on the node clicked and not on the one selected earlier. Off the
// nodes the menu is taken away, so none opens there.
void Tfrm_bmsz::tvwMouseDown(TMouseButton button, TShiftState, int x, int y) {
  TTreeNode* node = tvw->GetNodeAt(x, y);
  if (!node) {
    tvw->SetPopupMenu(nullptr);
    return;
  }
  // Selecting another node reads its staff through the change; a click on
  // the selected one reads them again (a search may have replaced the list).
  if (button == mbLeft && node == tvw->Selected()) tvwClick();
  tvw->SetSelected(node);
  // Needs no test for a pending department, unlike tvwClick: SetEditing disables the tree while
  // one is being edited.
  dm->bmxx->Locate(QStringLiteral("bm_no"), Variant(DepartmentCodeOfNode(node)), {});
  tvw->SetPopupMenu(PopupMenu1);
}

// At the root only 添加子项目 stays usable, which is why N2 is not touched here: the root can be given
// a child, but it has no code to edit or delete and no parent to hold a sibling.
void Tfrm_bmsz::PopupMenu1Popup() {
  const bool department = DepartmentOfNode(tvw->Selected()) != nullptr;
  N1->SetEnabled(department);
  N3->SetEnabled(department);
  N4->SetEnabled(department);
}

// Switches between browsing and editing a department. The tree is locked during an edit so that no
// click moves bmxx off the pending row; the way out is 保存 or 取消. The radio buttons and the staff
// commands stay enabled.
void Tfrm_bmsz::SetEditing(bool editing) {
  DBEdit2->SetEnabled(editing);
  btnsave->SetEnabled(editing);
  btncancel->SetEnabled(editing);
  tvw->SetEnabled(!editing);
}

void Tfrm_bmsz::BeginNewDepartment(const TNewDepartmentCode& next) {
  // Tested before anything changes, so after a refusal the window is still browsing and bmxx has
  // no new row.
  if (next.refusal) {
    Inform(*next.refusal);
    return;
  }
  SetEditing(true);
  // Only possible after SetEditing(true), since a disabled box cannot take the focus.
  DBEdit2->SetFocus();
  dm->bmxx->Append();
  // Written through the field because the code box is disabled. Nothing reaches the table until 保存
  // posts the row.
  dm->bmxx->FieldByName(QStringLiteral("bm_no"))->SetAsString(next.code);
}

// Adds a department beside the selected one. With "0102" selected and "0105" the largest code
// under "01", the new code is "0106". The root has no department, so nothing happens there.
void Tfrm_bmsz::N1Click() {
  const TDepartmentNode* selected = DepartmentOfNode(tvw->Selected());
  if (selected) BeginNewDepartment(NewSiblingDepartmentCode(selected->code));
}

// Adds a department under the selected one. At the root the code is empty, so with "01" and "02"
// present the new one is "03"; under a level-6 department the user sees the refusal instead.
void Tfrm_bmsz::N2Click() { BeginNewDepartment(NewChildDepartmentCode(DepartmentCodeOfNode(tvw->Selected()))); }

// Edits the row bmxx stands on, which selecting the node has located. The selection itself only
// decides whether there is a department to edit.
void Tfrm_bmsz::N3Click() {
  if (!DepartmentOfNode(tvw->Selected()) || dm->bmxx->IsEmpty()) return;
  SetEditing(true);
  dm->bmxx->Edit();
  DBEdit2->SetFocus();
}

// The selected node's code is taken before the question: the window is
// built again when the question box closes.
void Tfrm_bmsz::N4Click() {
  const QString code = DepartmentCodeOfNode(tvw->Selected());
  // Empty for the root and when no node is selected.
  if (code.isEmpty()) return;
  // Only the answer 1 goes ahead; any other keeps the department.
  if (dm->ShowMessageText(mkConfirm, MasterDataMessage(TMasterDataMessage::DeleteDepartmentQuestion)) != 1) return;
  if (const std::optional<QString> refusal = DeleteDepartment(code)) {
    dm->ShowMessageText(mkInformation, *refusal);
    return;
  }
  // The delete ran as a statement of its own, so bmxx still holds the removed rows until it is
  // read again. The tree is then rebuilt from the table.
  dm->bmxx->Requery();
  BuildTree();
}

// Posts the pending department. On success the window returns to browsing with a rebuilt tree. On
// missing data, a refused name or a failed write it stays in edit, so the user can correct the
// name or cancel.
void Tfrm_bmsz::btnsaveClick() {
  // Moves text still sitting in the name box into the row. Without it, SaveDepartment could check
  // and post the old name while the box has the focus.
  dm->bmxx->UpdateRecord();
  std::optional<TMasterDataMessage> refusal;
  try {
    // The window's sentence blames duplicates: a cause the database names is shown alone.
    refusal = SaveDepartment([](const Exception& e) {
      InformCause(e, QString(), MasterDataMessage(TMasterDataMessage::DepartmentSaveFailed));
    });
  } catch (const ERecordRefused& refused) {
    dm->ShowMessageText(mkInformation, refused.Message());  // the department stays in edit
    return;
  }
  // Only missing data is told here. A failed write was already reported by the callback above, and
  // a second message would repeat it.
  if (refusal == TMasterDataMessage::DepartmentDataMissing) Inform(*refusal);
  // A failed write leaves the department in edit with the name typed, for 保存 to try again.
  if (refusal) return;
  SetEditing(false);
  BuildTree();
}

// Nothing was written, so the tree still matches the table and is not rebuilt.
void Tfrm_bmsz::btncancelClick() {
  dm->bmxx->Cancel();
  SetEditing(false);
}

// Opens the record window on the current row of zgxx, which the caller must already have put into
// insert or edit. The list is read again only when the window answers true.
void Tfrm_bmsz::EditStaff(bool addMode) {
  if (ShowStaffRecord(addMode)) dm->zgxx->Requery();
}

void Tfrm_bmsz::btnnewClick() {
  // Without any department there is none to put a new employee in. Active is tested first because
  // a closed query has no rows to ask about.
  if (!dm->bmxx->Active() || dm->bmxx->IsEmpty()) return;
  // The row is appended before the record window opens, as EditStaff expects.
  AppendStaffRow(dm->zgxx);
  EditStaff(true);
}

void Tfrm_bmsz::btneditClick() {
  // A double click on an empty list arrives here too, and there is no row to edit.
  if (dm->zgxx->IsEmpty()) return;
  dm->zgxx->Edit();
  EditStaff(false);
}

void Tfrm_bmsz::btndeleteClick() {
  if (dm->zgxx->IsEmpty()) return;
  if (dm->ShowMessageText(mkConfirm, MasterDataMessage(TMasterDataMessage::DeleteStaffQuestion)) != 1) return;
  // A refusal means the row was kept, so its reason is shown and the list is not read again.
  if (const std::optional<QString> refusal = DeleteCurrentRow(dm->zgxx, TMasterRecord::Staff)) {
    dm->ShowMessageText(mkInformation, *refusal);
    return;
  }
  dm->zgxx->Requery();
}

void Tfrm_bmsz::btnfindClick() {
  // Nothing is read again after the query window closes: the list stays as the search left it
  // until a node or radio button is clicked.
  Tfrm_ygfind query(this);
  query.ShowModal();
}

// The staff import wizard is not in this version yet.
// The wizard writes the staff to the table, not through the list's query.
void Tfrm_bmsz::btnimportClick() {
  Tfrm_zgimport wizard(this);
  wizard.ShowModal();
  dm->zgxx->Refresh();
}

void Tfrm_bmsz::btnexportClick() {
  if (dm->ShowMessageText(mkConfirm, MasterDataMessage(TMasterDataMessage::ExportQuestion)) != 1) return;
  // Writes the rows zgxx holds now, so a search result or the departed staff are exported as
  // listed. The result's message is shown whether the export worked or not.
  const TExportResult result =
      ExportGridToExcel(ExportPath(QStringLiteral("员工记录")), dm->zgxx, StaffColumns());
  dm->ShowMessageText(mkInformation, result.message);
}

// Prints nothing itself: it opens a menu at the mouse pointer, and the two entries, N5 and N6,
// start the printing.
void Tfrm_bmsz::btnprintClick() {
  if (dm->zgxx->IsEmpty()) return;
  const QPoint at = QCursor::pos();
  PopupMenu2->Popup(at.x(), at.y());
}

// The cards of the staff the list shows.
void Tfrm_bmsz::N5Click() {
  if (dm->zgxx->IsEmpty()) return;
  TPrintJob job;
  job.Adapter(QStringLiteral("brDBDataSet1"), dm->zgxx);
  job.Preview(QStringLiteral("员工卡.brf"));
}

void Tfrm_bmsz::N6Click() {
  if (dm->bmxx->IsEmpty()) return;
  TPrintJob job;
  // The same rows and adapter name as for the cards, with another layout: the table follows the
  // list's current node, radio button or search.
  job.Adapter(QStringLiteral("brDBDataSet1"), dm->zgxx);
  job.Preview(QStringLiteral("员工一览表.brf"));
}
