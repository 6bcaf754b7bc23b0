// The system settings dialog over the data module (sys_info, clearing in one
// transaction) and the settings store (wallpaper values).
#include "app/maintenance/system_settings_form.h"

#include "app/connection/connection_settings.h"
#include "app/connection/database_claim.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/data_module/transaction.h"
#include "app/home/home_page.h"
#include "app/login/current_session.h"
#include "app/forms/form_building.h"
#include "app/images/picture_file_refusal.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/message_dialogs.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/services/file_dialogs.h"
#include "platform/ui/services/shell.h"

#include <utility>
#include <vector>

namespace {

// Builds a three-page settings dialog in which each page's OK button acts for its page alone. The
// organisation name goes to the sysinfo table, then to the session and the main window's caption;
// the wallpaper choice goes to the settings store, then to the main window through
// OnWallpaperChange; the clearing empties the chosen tables in one transaction. Each handler
// checks its input, stores, and only then updates what is on screen, so a refused or failed step
// leaves the display as it was. FormCreate fills in the stored values from within the constructor,
// and therefore needs all the controls in place.
const QString kSelePic = QStringLiteral("sele_pic");
const QString kPicSource = QStringLiteral("picsource");

void ShowInformation(const QString& text) { dm->ShowMessageText(mkInformation, text); }

// False, the file and the cause named, when the setting cannot be stored.
bool StoreWallpaperSetting(const QString& path, const QString& selePic) {
  try {
    WriteWallpaperSetting(path, selePic);
  } catch (const ERegistryException& e) {
    // Only a settings store failure is turned into a message and false; any other exception goes
    // on to the caller.
    InformFailure(QStringLiteral("系统背景设置未能保存！"), e);
    return false;
  }
  return true;
}

}  // namespace

// The two values belong together and are written in one call: an empty path with "0" for the
// default picture, or a file path with "1" for the user's own. FormCreate reads them back under
// the same two names.
void WriteWallpaperSetting(const QString& path, const QString& selePic) {
  WriteApplicationSettings({{kPicSource, path}, {kSelePic, selePic}});
}

Tfrm_sysinit::Tfrm_sysinit(TComponent* owner) : TForm(owner) {
  SetName(QStringLiteral("frm_sysinit"));
  SetDialogFrame(this, QStringLiteral("系统设置"), 400, 236);
  SetPosition(poScreenCenter);

  PageControl1 = PlaceControl<TPageControl>(this, this, QStringLiteral("PageControl1"), 8, 8, 384, 220);
  // Every page ends in 确定 (its own handler) and 取消 (closes the window).
  const auto placeButtons = [this](TTabSheet* sheet, int page, TButton*& ok, TButton*& cancel,
                                   const std::function<void()>& onOk) {
    // The number serves only the component names, such as btnok2 and btncancel2. The buttons
    // themselves come back through the reference parameters, which are the form's own members.
    const QString number = QString::number(page);
    ok = PlaceButton(this, sheet, QStringLiteral("btnok") + number, 196, 152, 75, 25, QStringLiteral("确定"), onOk);
    cancel = PlaceButton(this, sheet, QStringLiteral("btncancel") + number, 284, 152, 75, 25, QStringLiteral("取消"),
                         [this] { SetModalResult(mrCancel); });
  };

  TabSheet1 = AddTabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("系统使用参数"));
  GroupBox1 = PlaceControl<TGroupBox>(this, TabSheet1, QStringLiteral("GroupBox1"), 8, 8, 360, 130,
                                      QStringLiteral("单位名称设置"));
  Label1 = PlaceControl<TLabel>(this, GroupBox1, QStringLiteral("Label1"), 16, 36, 60, 14, QStringLiteral("单位名称"));
  dwmc = PlaceControl<TEdit>(this, GroupBox1, QStringLiteral("dwmc"), 80, 32, 260, 21);
  Label2 = PlaceControl<TLabel>(this, GroupBox1, QStringLiteral("Label2"), 80, 64, 260, 14,
                                QStringLiteral("(单位名称将体现于部分报表中)"));
  placeButtons(TabSheet1, 1, btnok1, btncancel1, [this] { btnok1Click(); });

  TabSheet2 = AddTabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("系统背景设置"));
  GroupBox2 = PlaceControl<TGroupBox>(this, TabSheet2, QStringLiteral("GroupBox2"), 8, 8, 360, 130,
                                      QStringLiteral("系统背景图设置"));
  mrpic = PlaceControl<TRadioButton>(this, GroupBox2, QStringLiteral("mrpic"), 16, 24, 150, 17,
                                     QStringLiteral("默认系统背景图"));
  userpic = PlaceControl<TRadioButton>(this, GroupBox2, QStringLiteral("userpic"), 180, 24, 150, 17,
                                       QStringLiteral("用户自定义图片"));
  // The choice that stands when FormCreate finds no settings key and returns early.
  mrpic->SetChecked(true);
  Label3 = PlaceControl<TLabel>(this, GroupBox2, QStringLiteral("Label3"), 16, 60, 200, 14,
                                QStringLiteral("选择系统使用背景图片"));
  picpath = PlaceControl<TEdit>(this, GroupBox2, QStringLiteral("picpath"), 16, 80, 296, 21);
  // Keeps the path to what the file dialog or the settings store supplied; btnok2Click still
  // checks that the file can be read as a picture.
  picpath->SetReadOnly(true);
  btnpic = PlaceButton(this, GroupBox2, QStringLiteral("btnpic"), 318, 79, 28, 23, QStringLiteral("..."),
                       [this] { btnpicClick(); });
  placeButtons(TabSheet2, 2, btnok2, btncancel2, [this] { btnok2Click(); });

  TabSheet3 = AddTabSheet(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("数据库清理"));
  Label4 = PlaceControl<TLabel>(this, TabSheet3, QStringLiteral("Label4"), 16, 12, 350, 14,
                                QStringLiteral("提示：在系统正式启用之前，您可以清空演示数据库。"));
  // Holds the addresses of the members, not their values, since the boxes do not exist yet; the
  // loop below creates each box and stores it through its address.
  const std::pair<TCheckBox**, const char16_t*> boxes[] = {
      {&CheckBox1, u"清空部门及员工数据库"},
      {&CheckBox2, u"清空供应商数据库"},
      {&CheckBox3, u"清空所有业务单据及出入库记录"},
      {&CheckBox4, u"清空所有货品类别及资料"},
  };
  // Counts from 1 because the number gives both the name and the position: CheckBox1 sits at 14 +
  // 26 = 40 and CheckBox4 at 14 + 104 = 118, above the buttons at 152.
  int number = 1;
  for (const auto& [box, caption] : boxes) {
    *box = PlaceControl<TCheckBox>(this, TabSheet3, QStringLiteral("CheckBox") + QString::number(number), 32,
                                   14 + 26 * number, 300, 17, QString::fromUtf16(caption));
    ++number;
  }
  placeButtons(TabSheet3, 3, btnok3, btncancel3, [this] { btnok3Click(); });

  // Assigned before DoCreate, which fires it, and after the last control is placed, since
  // FormCreate writes to dwmc, the radio buttons and picpath.
  OnCreate = [this](TObject*) { FormCreate(); };
  DoCreate();
}

void Tfrm_sysinit::FormCreate() {
  SetQuerySql(dm->cxtmp, QStringLiteral("select * from sys_info"));
  dm->cxtmp->Open();
  // With no row in sys_info yet the edit stays blank, and btnok1Click will append the first row.
  if (!dm->cxtmp->IsEmpty()) dwmc->SetText(dm->cxtmp->FieldByName(QStringLiteral("host"))->AsString());
  dm->cxtmp->Close();

  TRegistry registry;
  // The key is opened for reading only, so a user without write access to the machine-wide
  // settings can still open the dialog; a refusal to write shows up when the wallpaper is saved.
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(ApplicationRegistryKey())) return;
  // Anything but exactly "1" counts as the default picture, and a path stored beside it is then
  // not shown.
  const bool own = registry.ReadString(kSelePic) == QLatin1String("1");
  (own ? userpic : mrpic)->SetChecked(true);
  picpath->SetText(own ? registry.ReadString(kPicSource) : QString());
}

void Tfrm_sysinit::btnok1Click() {
  const QString name = Trim(dwmc->Text());
  if (name.isEmpty()) return ShowInformation(QStringLiteral("单位名称不能为空！"));
  TADOTable* table = dm->sysinfo;
  // The table may already be open at this point; on success and on failure alike it is closed
  // afterwards.
  if (!table->Active()) table->Open();
  try {
    // The first save appends a row and later saves edit the existing one, so saving again does not
    // pile up rows in sys_info.
    if (table->IsEmpty())
      table->Append();
    else
      table->Edit();
    table->FieldByName(QStringLiteral("host"))->SetAsString(name);
    table->Post();
  } catch (...) {
    // Drops the unfinished edit so that the table is not left in edit state. The rethrow then
    // skips the session, the caption and the closing of the dialog, which must not show a name
    // that was not stored.
    table->Cancel();
    table->Close();
    throw;
  }
  table->Close();
  CurrentSession.host = name;
  // The caption is rebuilt from the product title rather than extended, so repeated changes do not
  // string names together.
  if (TCustomForm* main = Application->MainForm()) main->SetCaption(ProductTitle() + QStringLiteral(" - ") + name);
  SetModalResult(mrOk);
}

void Tfrm_sysinit::btnpicClick() {
  TOpenDialog dialog(this);
  dialog.SetFilter(QStringLiteral("JPEG image files(*.jpg;*.jpeg)|*.jpg;*.jpeg"));
  dialog.SetInitialDir(ProgramFolder());
  // Cancelling the file dialog keeps the path already shown.
  if (dialog.Execute()) picpath->SetText(dialog.FileName());
}

void Tfrm_sysinit::btnok2Click() {
  if (mrpic->Checked()) {
    // The main window keeps its picture until the next start.
    if (!StoreWallpaperSetting(QString(), QStringLiteral("0"))) return;
    ShowInformation(QStringLiteral("系统下次运行时生效"));
    SetModalResult(mrOk);
    return;
  }
  const QString path = Trim(picpath->Text());
  if (path.isEmpty()) return ShowInformation(QStringLiteral("请选择背景图片!"));
  TJPEGImage picture;
  // An unreadable picture is refused before anything is stored.
  try {
    picture.LoadFromFile(path);
    // Loading a JPEG may only take in its compressed data; asking for the bitmap forces the
    // decoding now, so a file with damaged contents is refused here and not at the next start.
    picture.DIBNeeded();
  } catch (const EInvalidGraphic& e) {
    return ShowInformation(PictureFileRefusal(e, path, QStringLiteral("背景图片")));
  }
  // Shown once stored: the next start shows what the window shows now.
  if (!StoreWallpaperSetting(path, QStringLiteral("1"))) return;
  // The picture is a local of this method, so the pointer is good only during the call; a handler
  // that wants to keep the image has to copy it.
  if (OnWallpaperChange) OnWallpaperChange(&picture);
  SetModalResult(mrOk);
}

void Tfrm_sysinit::btnok3Click() {
  // Tables of each box, emptied in this order.
  const std::pair<TCheckBox*, QStringList> groups[] = {
      {CheckBox1, {QStringLiteral("zd_bm"), QStringLiteral("zd_zg")}},
      {CheckBox2, {QStringLiteral("zd_gys")}},
      {CheckBox3, {QStringLiteral("ywdj"), QStringLiteral("hpcrkdj")}},
      {CheckBox4, {QStringLiteral("hpzl"), QStringLiteral("zd_hplb")}},
  };
  QStringList tables;
  // With CheckBox1 and CheckBox4 ticked, the list becomes zd_bm, zd_zg, hpzl, zd_hplb.
  for (const auto& [box, groupTables] : groups)
    if (box->Checked()) tables += groupTables;
  // With no box ticked nothing is asked and the dialog stays open.
  if (tables.isEmpty()) return;
  if (dm->ShowMessageText(mkConfirm, QStringLiteral("此操作将清空选择的数据库记录，是否继续？")) != IDOK) return;

  try {
    // Another program would go on entering documents over goods and people
    // gone under it: refused while one runs, and none registers meanwhile.
    const TSoleUse soleUse(dm->gdzccon->Database().FileName(), ProgramHolder(),
                           QStringLiteral("另一个程序正在使用该数据库，不能清空！请先退出其他程序后再清空。"));
    // All tables are emptied in one transaction, so a failure at the third undoes the first two,
    // as the failure message promises. soleUse is declared outside it and so is held until the
    // transaction has ended either way.
    RunInTransaction([&] {
      for (const QString& table : tables) {
        // A table name cannot be bound as a parameter; joining it into the text is possible
        // because the names come only from the fixed groups above.
        SetQuerySql(dm->cxtmp, QStringLiteral("delete * from ") + table);
        dm->cxtmp->ExecSQL();
      }
    });
  } catch (const ERecordRefused& refused) {
    // A refusal carries a text meant for the user and is shown as plain information. Handlers are
    // tried in order, so this one stands ahead of the general one, which reports a database
    // failure.
    return ShowInformation(refused.Message());
  } catch (const Exception& e) {
    return InformFailure(QStringLiteral("数据库清空失败，所有数据保持原样！"), e);
  }
  // The home page behind the dialog counts what is left, not what was.
  RefreshHomeStatistics();
  // No modal result is set, so the dialog stays open after the clearing, unlike after the other
  // two pages.
  ShowInformation(QStringLiteral("选择的数据库已成功清空！"));
}

void ShowSystemSettingsDialog(const TWallpaperEvent& showWallpaper) {
  Tfrm_sysinit form(Application);
  // Set before ShowModal, which returns only once the dialog has closed.
  form.OnWallpaperChange = showWallpaper;
  form.ShowModal();
}
