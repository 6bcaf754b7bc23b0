// The groups, users and rights dialog: its controls, the browse and edit
// states, and the saves and deletes, each one transaction on the data
// module's connection. Typed values reach the database only through the
// queries' fields and parameters.
#include "app/rights/rights_form.h"

#include "app/data_module/checked_deletes.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/data_module/transaction.h"
#include "app/forms/form_building.h"
#include "app/rights/rights.h"
#include "app/rights/rights_records.h"
#include "controls/lookup/lookup_combo.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/core/application.h"
#include "platform/ui/db_controls/db_combo_box.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/db_grid_columns.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

const QString kSaveFailed = QStringLiteral("数据保存有误，请检查输入项目！");

struct TGridColumnPlan {
  const char* field;
  const char* title;
  int width;
};

TDBGrid* PlaceGrid(Tfrm_qxsz* form, TWinControl* parent, const QString& name, TDataSource* source, int left,
                   int top, int width, int height, const std::vector<TGridColumnPlan>& columns) {
  auto* grid = PlaceControl<TDBGrid>(form, parent, name, left, top, width, height);
  grid->SetOptions(TDBGridOption::dgTitles | TDBGridOption::dgIndicator | TDBGridOption::dgColumnResize |
                   TDBGridOption::dgColLines | TDBGridOption::dgRowLines | TDBGridOption::dgRowSelect |
                   TDBGridOption::dgAlwaysShowSelection);
  grid->SetDataSource(source);
  for (const TGridColumnPlan& plan : columns) {
    TColumn* column = grid->Columns()->Add();
    column->SetFieldName(QString::fromLatin1(plan.field));
    column->Title()->SetCaption(QString::fromUtf8(plan.title));
    column->SetWidth(plan.width);
  }
  return grid;
}

const std::vector<TGridColumnPlan>& UserColumns() {
  static const std::vector<TGridColumnPlan> columns = {{"yhname", "用户名", 90}, {"zh", "隶属组号", 56}};
  return columns;
}

TDBEdit* PlaceFieldEdit(Tfrm_qxsz* form, TWinControl* parent, const QString& name, const QString& field,
                        TDataSource* source, int top, TLabel*& label, const QString& caption) {
  label = PlaceControl<TLabel>(form, parent, QStringLiteral("Label_") + name, 218, top + 4, 48, 13, caption);
  auto* edit = PlaceControl<TDBEdit>(form, parent, name, 270, top, 150, 21);
  edit->SetDataSource(source);
  edit->SetDataField(field);
  return edit;
}

bool IsEditing(const TDataSet* dataSet) {
  return dataSet->State() == dsEdit || dataSet->State() == dsInsert;
}

void ShowErrorBox(const QString& text) { Application->MessageBox(text, ProductTitle(), MB_OK | MB_ICONERROR); }

bool ConfirmDelete(const QString& question) {
  return Application->MessageBox(question, ProductTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void FlipEnabled(TControl* control) { control->SetEnabled(!control->Enabled()); }

// A refusal sends the user to the first of the boxes that can take the
// focus: a number or name never changed is disabled while editing.
void FocusFirstOpen(std::initializer_list<TWinControl*> boxes) {
  for (TWinControl* box : boxes) {
    if (!box->CanFocus()) continue;
    box->SetFocus();
    return;
  }
}

// A failed write (a post cancelled by then); a refused record's reason goes
// on the line under the window's text. The text blames the input: a cause
// the database names (a full disk, a locked file) is shown alone.
void ShowPostFailure(const Exception& e) {
  if (dynamic_cast<const EAccountRefused*>(&e))
    dm->ShowMessageText(mkInformation, kSaveFailed + u'\r' + e.Message());
  else
    InformCause(e, QString(), kSaveFailed);
}

// A refusal known before asking is shown as an error and nothing is asked.
// True when the delete ran (whether it deleted or not).
bool DeleteAfterQuestion(const std::optional<QString>& refusal, const QString& question,
                         const std::function<std::optional<QString>()>& deleteRecord) {
  if (refusal) {
    ShowErrorBox(*refusal);
    return false;
  }
  if (!ConfirmDelete(question)) return false;
  try {
    if (const std::optional<QString> kept = deleteRecord()) ShowErrorBox(*kept);
  } catch (const Exception& e) {
    ShowPostFailure(e);
  }
  return true;
}

}  // namespace

Tfrm_qxsz::Tfrm_qxsz(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_qxsz"));
  SetDialogFrame(this, QStringLiteral("权限设置"), 640, 440);

  DataSource1 = new TDataSource(this);
  DataSource1->SetName(QStringLiteral("DataSource1"));
  DataSource1->SetDataSet(dm->zhms);
  yhdetail = new TADOQuery(this);
  yhdetail->SetName(QStringLiteral("yhdetail"));
  yhdetail->SetConnection(dm->gdzccon);
  yhdetail->SQL()->SetText(QStringLiteral("select * from qx_yh where zh=:zh"));
  yhdetail->SetDataSource(DataSource1);
  RefuseUncheckedDeletes(yhdetail);
  CheckUserPosts(yhdetail);
  DataSource2 = new TDataSource(this);
  DataSource2->SetName(QStringLiteral("DataSource2"));
  DataSource2->SetDataSet(yhdetail);

  PageControl1 = PlaceControl<TPageControl>(this, this, QStringLiteral("PageControl1"), 8, 8, 624, 384);
  PageControl1->OnChange = [this](TObject*) { PageControl1Change(); };

  TabSheet1 = AddTabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("分组设置"));
  GroupBox2 = PlaceControl<TGroupBox>(this, TabSheet1, QStringLiteral("GroupBox2"), 6, 4, 200, 346,
                                      QStringLiteral("权限组"));
  DBGrid3 = PlaceGrid(this, GroupBox2, QStringLiteral("DBGrid3"), DataSource1, 8, 18, 184, 318,
                      {{"zh", "组号", 50}, {"mc", "名称", 100}});
  DataSource1->OnDataChange = [this](TObject*, TField* field) { DataSource1DataChange(field); };
  zh = PlaceFieldEdit(this, TabSheet1, QStringLiteral("zh"), QStringLiteral("zh"), DataSource1, 10, Label1,
                      QStringLiteral("组  号"));
  zmc = PlaceFieldEdit(this, TabSheet1, QStringLiteral("zmc"), QStringLiteral("mc"), DataSource1, 38, Label2,
                       QStringLiteral("组名称"));
  zms = PlaceFieldEdit(this, TabSheet1, QStringLiteral("zms"), QStringLiteral("ms"), DataSource1, 66, Label3,
                       QStringLiteral("组描述"));
  DBGrid1 = PlaceGrid(this, TabSheet1, QStringLiteral("DBGrid1"), DataSource2, 218, 98, 202, 252, UserColumns());
  GroupBox1 = PlaceControl<TGroupBox>(this, TabSheet1, QStringLiteral("GroupBox1"), 428, 4, 182, 346,
                                      QStringLiteral("权限设置"));
  gnsz = PlaceControl<TCheckListBox>(this, GroupBox1, QStringLiteral("gnsz"), 8, 18, 166, 318);

  TabSheet2 = AddTabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("用户设置"));
  DBGrid2 = PlaceGrid(this, TabSheet2, QStringLiteral("DBGrid2"), DataSource2, 6, 8, 300, 342, UserColumns());
  Label4 = PlaceControl<TLabel>(this, TabSheet2, QStringLiteral("Label4"), 324, 14, 60, 13, QStringLiteral("用户名"));
  yhm = PlaceControl<TdcDBLookupCombo>(this, TabSheet2, QStringLiteral("yhm"), 390, 10, 180, 21);
  yhm->SetLookupTable(dm->zgxx);
  TStringList staffColumns;
  staffColumns.Add(QStringLiteral("zg_no\t10\t工号"));
  staffColumns.Add(QStringLiteral("zg_xm\t10\t姓名"));
  yhm->SetSelected(&staffColumns);
  yhm->SetLookupField(QStringLiteral("zg_no"));
  yhm->SetOptions(TdcDBLookupListOptions(loTitles) | loColLines | loRowLines);
  yhm->SetDataSource(DataSource2);
  yhm->SetDataField(QStringLiteral("yhname"));
  yhm->OnEnter = [this](TObject*) { yhmEnter(); };
  Label5 = PlaceControl<TLabel>(this, TabSheet2, QStringLiteral("Label5"), 324, 46, 60, 13,
                                QStringLiteral("隶属组号"));
  lszh = PlaceControl<TDBComboBox>(this, TabSheet2, QStringLiteral("lszh"), 390, 42, 180, 21);
  lszh->SetDataSource(DataSource2);
  lszh->SetDataField(QStringLiteral("zh"));
  lszh->OnEnter = [this](TObject*) { lszhEnter(); };

  btnadd = PlaceButton(this, this, QStringLiteral("btnadd"), 168, 404, 75, 25, QStringLiteral("添加"),
                       [this] { btnaddClick(); });
  btnedit = PlaceButton(this, this, QStringLiteral("btnedit"), 260, 404, 75, 25, QStringLiteral("编辑"),
                        [this] { btneditClick(); });
  btndelete = PlaceButton(this, this, QStringLiteral("btndelete"), 352, 404, 75, 25, QStringLiteral("删除"),
                          [this] { btndeleteClick(); });
  btncancel = PlaceButton(this, this, QStringLiteral("btncancel"), 444, 404, 75, 25, QStringLiteral("恢复"),
                          [this] { btncancelClick(); });
  btnsave = PlaceButton(this, this, QStringLiteral("btnsave"), 536, 404, 75, 25, QStringLiteral("保存"),
                        [this] { btnsaveClick(); });
  UseWindowDeleteInGrid(DBGrid3, [this] { if (btndelete->Enabled()) DeleteGroup(); });
  for (TDBGrid* users : {DBGrid1, DBGrid2})
    UseWindowDeleteInGrid(users, [this] { if (btndelete->Enabled()) DeleteUser(); });
  // Browse state: only adding, editing, deleting and the grids.
  for (TControl* control : std::initializer_list<TControl*>{btncancel, btnsave, zh, zmc, zms, yhm, lszh})
    control->SetEnabled(false);

  PageControl1->SetActivePage(TabSheet1);
  shownPage_ = TabSheet1;
  OnCreate = [this](TObject*) { FormCreate(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  DoCreate();
}

bool Tfrm_qxsz::OnGroupsPage() const { return PageControl1->ActivePage() == TabSheet1; }

void Tfrm_qxsz::FormCreate() {
  if (!dm->zhms->Active()) dm->zhms->Open();
  if (!yhdetail->Active()) yhdetail->Open();
  FillFunctionList();
  ShowGroupRights();
}

void Tfrm_qxsz::FormClose() {
  dm->zhms->Close();
  yhdetail->Close();
  if (dm->zgxx->Active()) dm->zgxx->Close();
}

// --- States and the check list ---

void Tfrm_qxsz::ToggleEditMode() {
  for (TControl* control : std::initializer_list<TControl*>{btnadd, btnedit, btndelete, btncancel, btnsave, zh, zmc,
                                                             zms, yhm, lszh, DBGrid3, DBGrid2})
    FlipEnabled(control);
  for (int i = 0; i < gnsz->Items()->Count(); ++i) gnsz->SetItemEnabled(i, !gnsz->ItemEnabled(i));
}

void Tfrm_qxsz::FillFunctionList() {
  gnsz->Clear();
  dm->sygn->Open();
  for (dm->sygn->First(); !dm->sygn->Eof(); dm->sygn->Next())
    gnsz->Items()->Add(dm->sygn->FieldByName(QStringLiteral("gn"))->AsString());
  dm->sygn->Close();
  for (int i = 0; i < gnsz->Items()->Count(); ++i) gnsz->SetItemEnabled(i, !gnsz->ItemEnabled(i));
}

void Tfrm_qxsz::ShowGroupRights() {
  ShowRights(dm->zhms->IsEmpty() ? QString() : GroupRights(dm->zhms->FieldByName(QStringLiteral("zh"))->AsString()));
}

void Tfrm_qxsz::ShowRights(const QString& rights) {
  for (int i = 0; i < gnsz->Items()->Count(); ++i) gnsz->SetChecked(i, RightGranted(rights, i));
}

QString Tfrm_qxsz::RightsShown(const QString& group) const {
  QString rights(gnsz->Items()->Count(), u'0');
  for (int i = 0; i < rights.size(); ++i)
    if (group == AdministratorGroup() || gnsz->Checked(i)) rights[i] = u'1';
  return rights;
}

// Another record became current (or the groups were read again): its rights
// replace the ticks, except while the ticks being edited are the record's.
void Tfrm_qxsz::DataSource1DataChange(TField* field) {
  if (!field && dm->zhms->State() == dsBrowse) ShowGroupRights();
}

// --- Buttons ---

void Tfrm_qxsz::btnaddClick() {
  ToggleEditMode();
  if (OnGroupsPage()) {
    dm->zhms->Append();
    zh->SetFocus();
    for (int i = 0; i < gnsz->Items()->Count(); ++i) gnsz->SetChecked(i, false);
  } else {
    yhdetail->Append();
    yhm->SetFocus();
  }
}

void Tfrm_qxsz::btneditClick() {
  ToggleEditMode();
  if (OnGroupsPage()) {
    dm->zhms->Edit();
    zh->SetEnabled(false);  // a group number is never changed
    zmc->SetFocus();
  } else {
    yhm->SetEnabled(false);  // a user name is never changed
    yhdetail->Edit();
  }
}

void Tfrm_qxsz::btnsaveClick() {
  TDataSet* rows = yhdetail;
  if (OnGroupsPage()) {
    if (Trim(zh->Text()).isEmpty() || Trim(zmc->Text()).isEmpty()) {
      dm->ShowMessageText(mkInformation, QStringLiteral("组号和组名称不能为空，请输入！"));
      FocusFirstOpen({zh, zmc});
      return;
    }
    rows = dm->zhms;
    SaveGroup();
  } else {
    if (Trim(yhm->Text()).isEmpty() || Trim(lszh->Text()).isEmpty()) {
      dm->ShowMessageText(mkInformation, QStringLiteral("用户名和隶属组号不能为空，请输入！"));
      FocusFirstOpen({yhm, lszh});
      return;
    }
    SaveUser();
  }
  // A write that failed leaves the row in edit with what was typed, for 保存 to try again.
  if (IsEditing(rows)) return;
  ToggleEditMode();
  zh->SetEnabled(false);
  yhm->SetEnabled(false);
  ShowStoredUserNames();
  if (rows == yhdetail) ShowUserAsStored();
  DBGrid3->Repaint();
}

// The lists read the users again: a user whose group was changed is shown
// among the users of that group, which becomes the current one.
void Tfrm_qxsz::ShowUserAsStored() {
  const Variant user = yhdetail->FieldByName(QStringLiteral("yhname"))->Value();
  const Variant group = yhdetail->FieldByName(QStringLiteral("zh"))->Value();
  dm->zhms->Requery();
  dm->zhms->Locate(QStringLiteral("zh"), group, loCaseInsensitive);
  yhdetail->Requery();
  yhdetail->Locate(QStringLiteral("yhname"), user, loCaseInsensitive);
}

// The group row and its rights are written together or not at all. The
// ticks are read first: the posted record shows the rights stored before.
// After a failed write the group row is again in edit with what was typed,
// and the ticks stay as the user left them.
void Tfrm_qxsz::SaveGroup() {
  const QString group = Trim(zh->Text());
  const QString rights = RightsShown(group);
  bool posted = false;
  try {
    RunInTransaction([&] {
      dm->zhms->Post();
      posted = true;
      TADOQuery* query = dm->cxtmp;
      SetQuerySql(query, QStringLiteral("update qx_zhms set gn=:pgn where zh=:pzh"));
      query->ParamByName(QStringLiteral("pgn"))->SetValue(rights);
      query->ParamByName(QStringLiteral("pzh"))->SetValue(group);
      query->ExecSQL();
    });
  } catch (const Exception& e) {
    // The rollback left the group as stored, with the user's edit pending
    // again; the ticks the post showed meanwhile give way to the user's.
    if (posted) InformFailure(QStringLiteral("权限功能保存出错"), e);
    else ShowPostFailure(e);
    if (IsEditing(dm->zhms)) ShowRights(rights);
  }
  if (!IsEditing(dm->zhms)) ShowGroupRights();
}

// A user moved out of the administrators' group must leave one behind; the
// check reads the saved rows, so it holds however the group was changed.
// Such a refusal gives the stored user back, as the other refusals do.
void Tfrm_qxsz::SaveUser() {
  std::optional<QString> refusal;
  try {
    RunInTransaction([&] {
      yhdetail->Post();
      refusal = AdministratorsLeftRefusal();
      if (refusal) Abort();
    });
  } catch (const Exception& e) {
    if (!refusal) return ShowPostFailure(e);
    yhdetail->Cancel();
    dm->ShowMessageText(mkInformation, *refusal);
  }
}

void Tfrm_qxsz::btncancelClick() {
  ToggleEditMode();
  if (OnGroupsPage()) {
    dm->zhms->Cancel();
    zh->SetEnabled(false);
    FillFunctionList();
    ShowGroupRights();
  } else {
    yhm->SetEnabled(false);
    yhdetail->Cancel();
    ShowStoredUserNames();
  }
}

void Tfrm_qxsz::btndeleteClick() {
  if (OnGroupsPage())
    DeleteGroup();
  else
    DeleteUser();
}

// The refusal comes before the question; the delete checks again inside its
// transaction. The question names the group's users: they go with the group.
void Tfrm_qxsz::DeleteGroup() {
  if (!DeleteAfterQuestion(GroupDeleteRefusal(Trim(zh->Text())), QStringLiteral("确认删除此组和组用户吗？"),
                           [] { return DeleteCurrentGroup(dm->zhms); }))
    return;
  dm->zhms->Requery();
  yhdetail->Requery();
  FillFunctionList();
  ShowGroupRights();
}

void Tfrm_qxsz::DeleteUser() {
  if (yhdetail->IsEmpty()) return;
  if (DeleteAfterQuestion(UserDeleteRefusal(yhdetail->FieldByName(QStringLiteral("zh"))->AsString()),
                          QStringLiteral("确认删除此用户吗？"), [this] { return DeleteCurrentUser(yhdetail); }))
    yhdetail->Requery();
}

// --- Pages and entering ---

void Tfrm_qxsz::PageControl1Change() {
  if (IsEditing(dm->zhms) || IsEditing(yhdetail)) {
    dm->ShowMessageText(mkInformation, QStringLiteral("在切换页面之前请先确认数据工作！"));
    PageControl1->SetActivePage(shownPage_);
    return;
  }
  shownPage_ = PageControl1->ActivePage();
}

// Emptying the list empties the text too: the group shown stays.
void Tfrm_qxsz::lszhEnter() {
  const QString shown = lszh->Text();
  TADOQuery* query = dm->cxtmp;
  SetQuerySql(query, QStringLiteral("select zh from qx_zhms"));
  query->Open();
  lszh->Items()->Clear();
  for (; !query->Eof(); query->Next()) lszh->Items()->Add(query->FieldByName(QStringLiteral("zh"))->AsString());
  query->Close();
  if (lszh->Text() != shown) lszh->SetText(shown);
}

void Tfrm_qxsz::yhmEnter() {
  if (!dm->zgxx->Active()) dm->zgxx->Open();
}

// The staff list is open only while a new user's name is picked from it: a
// user name that is no staff number (admin) then shows as stored, not as a
// value the list lacks.
void Tfrm_qxsz::ShowStoredUserNames() {
  if (!dm->zgxx->Active()) return;
  dm->zgxx->Close();
  yhm->RefreshDisplayFromData();
}

void ShowRightsDialog() {
  Tfrm_qxsz form(Application);
  form.ShowModal();
}
