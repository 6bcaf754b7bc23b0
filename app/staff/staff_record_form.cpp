// The staff record dialog over the current row of the data module's zgxx.
// The checks, the photo's bytes and the save are in staff_record; this file
// places the controls and wires them.
#include "app/staff/staff_record_form.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/forms/form_building.h"
#include "app/images/picture_file_refusal.h"
#include "app/masterdata/code_lists.h"
#include "app/masterdata/masterdata_messages.h"
#include "app/reports/report_printing.h"
#include "app/staff/department_tree.h"
#include "app/staff/staff_record.h"
#include "app/login/current_session.h"
#include "controls/edit/check_box.h"
#include "controls/edit/combo_box.h"
#include "controls/edit/date_time_picker.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/application.h"
#include "platform/ui/db_controls/db_edit.h"
#include "platform/ui/db_controls/db_memo.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/graphics/picture.h"
#include "platform/ui/services/file_dialogs.h"
#include "report/data/report_dataset.h"

#include <QtGui/QCursor>
#include <initializer_list>
#include <optional>

namespace {

// Size of the department chooser in pixels; its position, the tree and the close button are all
// computed from these two.
constexpr int kChooserWidth = 180;
constexpr int kChooserHeight = 220;

// A caption at the left of a row and a control bound to field beside it.
template <class T>
T* PlaceRow(Tfrm_zgedit* form, TWinControl* parent, const QString& caption, const QString& field, int left, int top,
            int width) {
  // The field name also names the control, and its label gets the prefix lbl. With left 12 the
  // label covers 12 to 72 and the control starts at 76, leaving a gap of 4.
  PlaceControl<TLabel>(form, parent, QStringLiteral("lbl") + field, left, top + 4, 60, 14, caption);
  T* control = PlaceControl<T>(form, parent, field, left + 64, top, width, 21);
  control->SetDataSource(form->DataSource1);
  control->SetDataField(field);
  return control;
}

TdcDBComboBox* PlaceList(Tfrm_zgedit* form, TWinControl* parent, const QString& caption, const QString& field,
                         int top, TComboBoxStyle style, std::initializer_list<const char*> items) {
  auto* list = PlaceRow<TdcDBComboBox>(form, parent, caption, field, 12, top, 150);
  list->SetStyle(style);
  // The items are narrow literals holding Chinese text, so they must be decoded as UTF-8.
  for (const char* item : items) list->Items()->Add(QString::fromUtf8(item));
  return list;
}

void ShowRecordMessage(TMasterDataMessage message) { dm->ShowMessageText(mkInformation, MasterDataMessage(message)); }

}  // namespace

// Builds the dialog over the row that zgxx stands on; the caller must have put that row in insert
// or edit state beforehand. addMode decides whether the number can be typed and is checked, and
// whether the personal file can be printed.
Tfrm_zgedit::Tfrm_zgedit(TComponent* owner, bool addMode) : Tmymodalform(owner), addMode_(addMode) {
  SetName(QStringLiteral("frm_zgedit"));
  SetDialogFrame(this, QStringLiteral("员工信息编辑"), 580, 420);
  // Must come before the first PlaceRow, which binds each control to DataSource1.
  DataSource1 = MakeDataSource(this, QStringLiteral("DataSource1"), dm->zgxx);

  PageControl1 = PlaceControl<TPageControl>(this, Panel2, QStringLiteral("PageControl1"), 0, 0, 0, 0);
  PageControl1->SetAlign(alClient);
  TabSheet1 = AddTabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("基本资料"));
  TabSheet2 = AddTabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("个人简历"));
  PageControl1->SetActivePage(TabSheet1);

  // Left column.
  zg_no = PlaceRow<TDBEdit>(this, TabSheet1, QStringLiteral("编    号"), QStringLiteral("zg_no"), 12, 12, 150);
  zg_no->SetCharCase(ecUpperCase);
  zg_xm = PlaceRow<TDBEdit>(this, TabSheet1, QStringLiteral("姓    名"), QStringLiteral("zg_xm"), 12, 42, 150);
  // Sex is limited to the two items, while education and post use csDropDown, which also accepts
  // typed text.
  zg_xb = PlaceList(this, TabSheet1, QStringLiteral("性    别"), QStringLiteral("zg_xb"), 72, csDropDownList,
                    {"男", "女"});
  zg_birth = PlaceRow<TdcDBDateTimePicker>(this, TabSheet1, QStringLiteral("出生年月"), QStringLiteral("zg_birth"),
                                           12, 102, 150);
  zg_xl = PlaceList(this, TabSheet1, QStringLiteral("学    历"), QStringLiteral("zg_xl"), 132, csDropDown,
                    {"初中", "高中", "中专", "大专", "本科", "硕士", "博士", "博士后", "其他"});
  // Starts without items; zg_zwDropDown fills it from the code table when the list is opened.
  zg_zw = PlaceList(this, TabSheet1, QStringLiteral("职    务"), QStringLiteral("zg_zw"), 162, csDropDown, {});
  zg_zw->OnDropDown = [this](TObject*) { zg_zwDropDown(); };

  // Right column.
  zg_idcard = PlaceRow<TDBEdit>(this, TabSheet1, QStringLiteral("身份证号"), QStringLiteral("zg_idcard"), 240, 12,
                                150);
  zg_idcard->SetCharCase(ecUpperCase);
  zg_lysj = PlaceRow<TdcDBDateTimePicker>(this, TabSheet1, QStringLiteral("录用时间"), QStringLiteral("zg_lysj"), 240,
                                          42, 150);
  bm_no = PlaceRow<TDBEdit>(this, TabSheet1, QStringLiteral("部门编码"), QStringLiteral("bm_no"), 240, 72, 126);
  // Code and name of the department are read-only here so that they change as a pair, through
  // tvwDblClick.
  bm_no->SetReadOnly(true);
  SpeedButton1 = PlaceControl<TSpeedButton>(this, TabSheet1, QStringLiteral("SpeedButton1"), 432, 72, 22, 21,
                                            QStringLiteral("..."));
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  bm_mc = PlaceRow<TDBEdit>(this, TabSheet1, QStringLiteral("部门名称"), QStringLiteral("bm_mc"), 240, 102, 150);
  bm_mc->SetReadOnly(true);
  zg_tel = PlaceRow<TDBEdit>(this, TabSheet1, QStringLiteral("联系电话"), QStringLiteral("zg_tel"), 240, 132, 150);
  sflz = PlaceControl<TdcCheckBox>(this, TabSheet1, QStringLiteral("sflz"), 240, 164, 84, 18,
                                   QStringLiteral("是否离职 "));
  sflz->SetDataSource(DataSource1);
  sflz->SetDataField(QStringLiteral("sflz"));
  sflz->OnClick = [this](TObject*) { sflzClick(); };
  lzsj = PlaceControl<TdcDBDateTimePicker>(this, TabSheet1, QStringLiteral("lzsj"), 328, 162, 126, 21);
  lzsj->SetDataSource(DataSource1);
  lzsj->SetDataField(QStringLiteral("lzsj"));
  zg_nowadd = PlaceRow<TDBEdit>(this, TabSheet1, QStringLiteral("现 住 所"), QStringLiteral("zg_nowadd"), 12, 196,
                                378);

  // The photo.
  Panel3 = PlaceControl<TPanel>(this, TabSheet1, QStringLiteral("Panel3"), 464, 12, 96, 126,
                                QStringLiteral("(无照片)"));
  // The panel carries the caption for a missing photo, and Image1 fills it on top.
  Panel3->SetColor(clCream);
  Panel3->SetBevelOuter(bvLowered);
  Image1 = PlaceControl<TImage>(this, Panel3, QStringLiteral("Image1"), 0, 0, 0, 0);
  Image1->SetAlign(alClient);
  Image1->SetStretch(true);
  Image1->SetHint(QStringLiteral("双击选择图片，右键清空图片"));
  Image1->SetShowHint(true);
  Image1->OnDblClick = [this](TObject*) { Image1DblClick(); };
  Image1->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    Image1MouseUp(button, shift, x, y);
  };

  resume = PlaceControl<TDBMemo>(this, TabSheet2, QStringLiteral("resume"), 0, 0, 0, 0);
  resume->SetAlign(alClient);
  resume->SetDataSource(DataSource1);
  resume->SetDataField(QStringLiteral("resume"));

  // The department chooser: below the department name, right edges aligned.
  Panel4 = PlaceControl<TPanel>(this, TabSheet1, QStringLiteral("Panel4"), bm_mc->Left() + bm_mc->Width() - kChooserWidth,
                                bm_mc->Top() + bm_mc->Height(), kChooserWidth, kChooserHeight, QString());
  // With the numbers above, bm_mc spans 304 to 454 and ends at 123 from the top, so the chooser
  // stands at left 274 (454 - 180) and top 123. It stays hidden until SpeedButton1 is pressed.
  Panel4->SetVisible(false);
  tvw = PlaceControl<TTreeView>(this, Panel4, QStringLiteral("tvw"), 2, 2, kChooserWidth - 4, kChooserHeight - 32);
  tvw->SetReadOnly(true);
  tvw->OnDblClick = [this](TObject*) { tvwDblClick(); };
  // Moving the focus anywhere outside the tree closes the chooser, so it does not stay open over
  // the fields beneath it.
  tvw->OnExit = [this](TObject*) { HideChooser(); };
  btnclose = PlaceButton(this, Panel4, QStringLiteral("btnclose"), kChooserWidth - 66, kChooserHeight - 28, 62, 24,
                         QStringLiteral("关闭"), [this] { HideChooser(); });

  btnok->SetHint(QStringLiteral("确定保存"));
  btncancel->SetHint(QStringLiteral("取消退出"));
  btnok->OnClick = [this](TObject*) { btnokClick(); };
  btncancel->OnClick = [this](TObject*) { btncancelClick(); };
  btnprint = PlaceButton(this, Panel1, QStringLiteral("btnprint"), 184, 8, 75, 25, QStringLiteral("打印"),
                         [this] { btnprintClick(); });
  PopupMenu1 = MakePopupMenu(this, QStringLiteral("PopupMenu1"));
  N1 = AddMenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("员工卡"), [this] { N1Click(); });
  N2 = AddMenuItem(PopupMenu1, QStringLiteral("N2"), QStringLiteral("员工基本档案"), [this] { N2Click(); });

  // Brings the leaving date in line with the check box at once; FormShow does it again when the
  // dialog appears.
  sflzClick();
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  DoCreate();
}

void Tfrm_zgedit::FormShow() {
  if (!addMode_) {
    // The number identifies a stored row and CheckStaffRecord does not test it in edit mode, so it
    // must not be changed there.
    zg_no->SetEnabled(false);
    zg_no->SetColor(clAqua);
  }
  // photo_ is the working copy: choosing or clearing a picture changes only this copy, and
  // btnokClick writes it to zgpic. Cancelling therefore has no photo change to undo.
  photo_ = StaffPhoto(dm->zgxx);
  ShowPhoto(photo_);
  sflzClick();
}

// Closing by the window's box drops the pending changes as 取消 does.
void Tfrm_zgedit::FormClose(TCloseAction&) {
  // After a successful save the row is no longer in insert or edit state, so closing with 确定
  // cancels nothing. The state test also covers 取消, which has already cancelled.
  if (dm->zgxx->State() == dsInsert || dm->zgxx->State() == dsEdit) dm->zgxx->Cancel();
}

// Only the visibility follows the check box; the date held in the lzsj field is left as it is.
void Tfrm_zgedit::sflzClick() { lzsj->SetVisible(sflz->Checked()); }

void Tfrm_zgedit::zg_zwDropDown() {
  // The names are read each time the list opens, so new posts appear without reopening the dialog.
  // Without Clear, every opening would add them again.
  zg_zw->Items()->Clear();
  for (const QString& name : CodeListNames(QStringLiteral("zd_zgzw"))) zg_zw->Items()->Add(name);
}

// Shows the bytes without touching photo_. Empty bytes count as success and leave the image blank;
// false means the bytes could not be decoded, and the image is blank then too.
bool Tfrm_zgedit::ShowPhoto(const QByteArray& jpeg) {
  Image1->Picture()->Assign(nullptr);
  if (jpeg.isEmpty()) return true;
  try {
    TJPEGImage picture;
    TBytesStream stream(jpeg);
    picture.LoadFromStream(stream);
    // Forces the decoding now, inside the try, so damaged picture data is caught here and not
    // later while the window is being painted.
    picture.DIBNeeded();
    Image1->Picture()->Assign(&picture);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void Tfrm_zgedit::Image1DblClick() {
  TOpenDialog dialog(this);
  dialog.SetFilter(QStringLiteral("JPEG image files(*.jpg;*.jpeg)|*.jpg;*.jpeg"));
  if (!dialog.Execute()) return;
  const QString kept = QStringLiteral("照片");
  QByteArray chosen;
  // Prepared beforehand for failures other than EInvalidGraphic, whose handler replaces it with a
  // more exact text.
  QString refusal = PictureFileRefusal(TPictureFault::NotReadable, dialog.FileName(), kept);
  try {
    chosen = LoadStaffPhoto(dialog.FileName());
  } catch (const EInvalidGraphic& e) {
    refusal = PictureFileRefusal(e, dialog.FileName(), kept);
  } catch (const Exception&) {
    // A file that fails while it is read is refused as no photo too.
  }
  // A file can load and still fail to decode, so it must also pass ShowPhoto. That attempt has
  // already blanked the image, hence photo_ is shown again before the message.
  if (chosen.isEmpty() || !ShowPhoto(chosen)) {
    ShowPhoto(photo_);
    dm->ShowMessageText(mkInformation, refusal);
    return;
  }
  // Reached only by a picture that loaded and is now on display.
  photo_ = chosen;
}

void Tfrm_zgedit::Image1MouseUp(TMouseButton button, TShiftState, int, int) {
  if (button != mbRight) return;
  // A right click empties the working copy; SetStaffPhoto then clears zgpic when the record is
  // confirmed.
  photo_.clear();
  ShowPhoto(photo_);
}

// The order matters: a control in a hidden panel cannot take the focus, and the tree needs the
// focus for its OnExit to close the chooser later. The tree is built anew at each press.
void Tfrm_zgedit::SpeedButton1Click() {
  Panel4->SetVisible(true);
  Panel4->BringToFront();
  tvw->SetFocus();
  BuildDepartmentTree(tvw, CurrentSession.host, departments_);
}

void Tfrm_zgedit::tvwDblClick() {
  const TDepartmentNode* department = DepartmentOfNode(tvw->Selected());
  // With no department under the double click, the chooser stays open and the record is unchanged.
  if (!department) return;
  TDataSet* staff = dm->zgxx;
  // Written straight to the row's fields, which needs insert or edit state; the bound read-only
  // edits then show the new pair.
  staff->FieldByName(QStringLiteral("bm_mc"))->SetAsString(department->name);
  staff->FieldByName(QStringLiteral("bm_no"))->SetAsString(department->code);
  HideChooser();
}

void Tfrm_zgedit::HideChooser() { Panel4->SetVisible(false); }

// Runs in a fixed order: pending input to the row, checks, photo, save. The dialog closes only
// when all of them succeed; a refused check returns before the photo or the database row is
// touched.
void Tfrm_zgedit::btnokClick() {
  TDataSet* staff = dm->zgxx;
  // Moves text still being typed in a bound control into its field; without it the checks below
  // could read the old value.
  staff->UpdateRecord();
  const auto text = [staff](const char* field) { return staff->FieldByName(QLatin1String(field))->AsString(); };
  if (const auto refusal = CheckStaffRecord(addMode_, text("zg_no"), text("zg_xm"), text("bm_mc"))) {
    ShowRecordMessage(refusal->message);
    TDBEdit* focus = refusal->focus == TStaffField::Number ? zg_no
                     : refusal->focus == TStaffField::Name ? zg_xm
                                                           : bm_no;
    // bm_no can take the focus although it is read-only. CanFocus is asked first because focusing
    // a disabled or hidden control raises an exception.
    if (focus->CanFocus()) focus->SetFocus();
    return;
  }
  // Written on every attempt, also when the photo is unchanged; an empty photo_ clears the field.
  SetStaffPhoto(staff, photo_);
  std::optional<TMasterDataMessage> failure;
  try {
    // The window's sentence blames the input: a cause the database names is shown alone.
    failure = SaveStaffRecord(staff, [](const Exception& e) {
      InformCause(e, QString(), MasterDataMessage(TMasterDataMessage::StaffSaveFailed));
    });
  } catch (const ERecordRefused& refused) {
    dm->ShowMessageText(mkInformation, refused.Message());  // the record stays open to be corrected
    // The refusal concerns the name, so the focus goes there.
    if (zg_xm->CanFocus()) zg_xm->SetFocus();
    return;
  }
  // A failed write keeps the dialog and the record in edit, for 确定 to try again.
  if (!failure) SetModalResult(mrOk);
}

void Tfrm_zgedit::btncancelClick() {
  dm->zgxx->Cancel();
  SetModalResult(mrCancel);
}

void Tfrm_zgedit::btnprintClick() {
  const QPoint at = QCursor::pos();
  // The cursor position is in screen coordinates, which Popup expects, so the menu opens at the
  // pointer.
  PopupMenu1->Popup(at.x(), at.y());
}

// The stored row of the number shown: none before an added record is saved.
void Tfrm_zgedit::N1Click() {
  // Reads the row from the database through the shared query, so edits not yet saved are missing
  // from the card.
  SetQuerySql(dm->cxtmp, QStringLiteral("select * from zd_zg where zg_no=:pzg_no"));
  dm->cxtmp->ParamByName(QStringLiteral("pzg_no"))->SetValue(Trim(zg_no->Text()));
  dm->cxtmp->Open();
  TPrintJob job;
  job.Adapter(QStringLiteral("brDBDataSet1"), dm->cxtmp);
  job.Preview(QStringLiteral("员工卡.brf"));
  // The report draws on cxtmp, so it is closed only after Preview has returned; other code uses
  // the same query.
  dm->cxtmp->Close();
}

// The file of the person being edited.
void Tfrm_zgedit::N2Click() {
  // An added person has no stored record yet, so the menu item does nothing in add mode.
  if (addMode_) return;
  TPrintJob job;
  TbrDBDataSet& person = job.Adapter(QStringLiteral("brDBDataSet1"), dm->zgxx);
  // Begin and end are both set to the current row; otherwise the report would run over the other
  // staff in the list as well.
  person.RangeBegin = rbCurrent;
  person.RangeEnd = reCurrent;
  job.Preview(QStringLiteral("员工基本档案.brf"));
}

// The dialog lives only for this call. True means the row was saved; on false the pending changes
// were cancelled, so the caller need not do it.
bool ShowStaffRecord(bool addMode) {
  Tfrm_zgedit dialog(Application, addMode);
  return dialog.ShowModal() == mrOk;
}
