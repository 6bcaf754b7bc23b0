// The application's save roads when their file cannot be written: a full
// disk (a file size limit: writes fail with EFBIG), a file the user made
// read-only, a folder the user may not write in, a read-only disk (a bind
// mount, tried as root only). Every road keeps the old
// file byte for byte and leaves nothing beside it, names the file and the
// cause in one box and says nothing of success; 连接设置 leaves the program
// on the file it had; the preview and the designer close all the same, and
// a login with 保存密码 is made all the same. Permissions bind
// root too here (TScopedPermissionsBinding), so the verdict is the same for
// any user.
#include "app_fixture.h"

#include "app/connection/connection_settings.h"
#include "app/connection/data_source_dialog.h"
#include "app/connection/database_claim.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/database/schema.h"
#include "app/export/grid_export.h"
#include "app/login/current_session.h"
#include "app/login/login_dialog.h"
#include "app/maintenance/backup_restore_form.h"
#include "app/maintenance/database_backup.h"
#include "app/maintenance/system_settings_form.h"
#include "app/masterdata/goods_list_form.h"
#include "app/reports/report_centre_form.h"
#include "app/reports/report_printing.h"
#include "platform/data/ado_connection.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/settings_store.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/jpeg_codec.h"
#include "platform/ui/services/shell.h"
#include "report/designer/designer_contract.h"
#include "report/designer/designer_form.h"
#include "report/designer/designer_windows.h"
#include "report/designer/editor_settings.h"
#include "report/designer/options_forms.h"
#include "report/designer/toolbar_combos.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"
#include "report/printing/report_printer.h"
#include "report/windows/placement.h"
#include "report/windows/preview_form.h"
#include "report/windows/preview_page_box.h"
#include "tests/support/file_probes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/key_input.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/read_only_mount.h"
#include "tests/support/xlsx_writer_skip.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

namespace {

enum class TCondition { FullDisk, ReadOnlyFile, FolderWithoutPermission, ReadOnlyDisk };

const TDateTime kToday = EncodeDate(2026, 5, 18) + EncodeTime(10, 30, 0, 0);

class SaveRoads;

// One road: the file it replaces, made before the save; the user's action
// that saves it; what the window says when it does; and what else the road
// keeps when the file is not written.
struct TSaveRoad {
  const char* name;
  QString (SaveRoads::*prepare)();
  void (SaveRoads::*save)();
  QString success;
  void (SaveRoads::*check)(TCondition);
};

void PrintTo(const TSaveRoad& road, std::ostream* out) { *out << road.name; }

const char* const kConditionNames[] = {"full_disk", "read_only_file", "folder_without_permission", "read_only_disk"};
void PrintTo(TCondition condition, std::ostream* out) { *out << kConditionNames[static_cast<int>(condition)]; }

class SaveRoads : public AppFixture, public ::testing::WithParamInterface<std::tuple<TSaveRoad, TCondition>> {
public:
  ~SaveRoads() override {
    Application->OnException = exceptionHandler_;
    if (!madeReadOnly_.isEmpty()) ChangeMode(madeReadOnly_, 0644);
    if (!lockedFolder_.isEmpty()) ChangeMode(lockedFolder_, folderMode_);
    if (!exported_.isEmpty()) QFile::remove(exported_);  // the program's folder outlives the test
    if (designer_) {
      designer_.reset();
      RunState().CurrentReport = nullptr;
      DesignerWindows() = *designerWindows_;
    }
  }

  // 导出 in the goods list, over the day's workbook beside the program.
  QString PrepareExport() {
    exported_ = ExportPath(QStringLiteral("货品资料一览"));
    return exported_;
  }
  void Export() {
    Tfrm_hpzl list(nullptr);
    list.Show();
    QApplication::processEvents();
    sink.Answers = {mrOk};  // 是否导出
    list.btnexportClick();
    list.Close();
  }

  // 备份 over the day's backup, answering 是 when asked to replace it.
  QString PrepareBackup() {
    EXPECT_TRUE(QDir().mkpath(backupFolder_));
    return BackupFileName(backupFolder_, Date());
  }
  void Backup() {
    Tfrm_bfhf form(nullptr);
    form.PageControl1->SetActivePage(form.TabSheet1);
    form.bfpath->SetText(backupFolder_);
    sink.Answers = {mrYes};
    form.btnstart->Click();
    backupStatus_ = form.StatusBar1->Panels()->Items(0)->Text();
  }
  void CheckBackup(TCondition condition) {
    EXPECT_NE(backupStatus_, QStringLiteral("数据备份完毕！"));
    const bool asked = !sink.Calls.empty() && sink.Calls.front().Text == QStringLiteral("该备份文件已存在，是否覆盖？");
    const bool refusedFirst = condition == TCondition::ReadOnlyFile || condition == TCondition::ReadOnlyDisk;
    EXPECT_EQ(asked, !refusedFirst) << "a backup that cannot be replaced is refused before the question";
  }

  // 连接设置 choosing another database file, machine.ini naming the one in use.
  QString PrepareConnection() {
    WriteDataSourceSetting(DatabasePath(), QStringLiteral("0"));
    CreateApplicationDatabase(otherDatabase_);
    ClaimDatabase(DatabasePath());
    holder_ = ProgramHolder();
    return SettingsFilePath(QStringLiteral("machine.ini"));
  }
  void ConnectOther() {
    sink.OnModal = [this](TCustomForm* form) {
      auto* dialog = dynamic_cast<Tfrm_ljsz*>(form);
      ASSERT_NE(dialog, nullptr);
      dialog->ydrdb->SetChecked(true);
      dialog->Edit1->SetText(otherDatabase_);
      dialog->btnok->Click();
      if (dialog->ModalResult() == mrNone) dialog->btncancel->Click();
    };
    connected_ = ShowConnectionDialog();
  }
  void CheckConnection(TCondition) {
    EXPECT_FALSE(connected_);
    ASSERT_TRUE(data->gdzccon->Connected()) << "the program works on";
    EXPECT_EQ(data->gdzccon->Database().FileName(), DatabasePath()) << "the file it had, which the next start opens";
    EXPECT_EQ(ConfiguredDatabasePath(), DatabasePath());
    EXPECT_EQ(CurrentSession.dbpath, DatabasePath());
    EXPECT_EQ(ProgramHolder(), holder_) << "the claim its staged lines name";
    EXPECT_TRUE(HolderAlive(DatabasePath(), holder_));
    EXPECT_FALSE(HolderAlive(otherDatabase_, ProgramHolder()));
  }

  // 系统设置's wallpaper, a picture of the user's over another.
  QString PrepareWallpaper() {
    WriteWallpaperSetting(TempPath(QStringLiteral("旧.jpg")), QStringLiteral("1"));
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QFile file(wallpaper_);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeJpeg(image, 90, false, false));
    return SettingsFilePath(QStringLiteral("machine.ini"));
  }
  void ChooseWallpaper() {
    Tfrm_sysinit form(nullptr);
    form.OnWallpaperChange = [this](TJPEGImage*) { ++wallpapersShown_; };
    form.userpic->SetChecked(true);
    form.picpath->SetText(wallpaper_);
    form.btnok2->Click();
    wallpaperResult_ = form.ModalResult();
  }
  void CheckWallpaper(TCondition) {
    EXPECT_EQ(wallpapersShown_, 0) << "the main window shows what the next start shows";
    EXPECT_EQ(wallpaperResult_, mrNone) << "the window stays for another try";
  }

  // The goods list's print preview, closed with Esc, over the placement a
  // closed preview left (one the window will change).
  QString PreparePreview() {
    data->gdzccon->Execute(QStringLiteral("insert into hpzl(hpbm,hplbmc,hpgg,xkcl) values('001','纸张','A4纸',5)"));
    TRegistryIniFile placements(RegistryRoot());
    for (const char* ident : {"XPosition", "YPosition", "Width", "Height"})
      placements.WriteInteger(QStringLiteral("Form\\TbrPreviewForm"), QLatin1String(ident), ident[0] == 'X' ? 0 : 1);
    placements.WriteBool(QStringLiteral("Form\\TbrPreviewForm"), QStringLiteral("Maximized"), false);
    return SettingsFilePath(QStringLiteral("user.ini"));
  }
  void ClosePreview() {
    SetReportViewer({});
    sink.OnModal = [this](TCustomForm* form) {
      auto* preview = dynamic_cast<TbrPreviewForm*>(form);
      if (!preview) return Application->ProcessMessages();  // the progress window runs the build
      ++previewsClosed_;
      preview->SetWindowState(wsNormal);
      preview->SetClientWidth(900);
      preview->SetClientHeight(640);
      PressKey(preview->PBox->Handle(), Qt::Key_Escape);
    };
    Tfrm_hpzl list(nullptr);
    list.Show();
    QApplication::processEvents();
    list.btnprintClick();
    list.Close();
  }
  void CheckPreview(TCondition) {
    EXPECT_EQ(previewsClosed_, 1);
    for (int i = 0; i < Screen->FormCount(); ++i)
      EXPECT_EQ(dynamic_cast<TbrPreviewForm*>(Screen->Forms(i)), nullptr) << "the preview closed";
  }

  // The report centre's 设计 on a template, the designer closed as it
  // opened, over the designer's settings a closed designer left.
  QString PrepareDesigner() {
    TbrDesignerSettings().Save();
    return SettingsFilePath(QStringLiteral("user.ini"));
  }
  void CloseDesigner() {
    ReportPrinter().SetPrinterIndex(ReportPrinter().VirtualPrinterIndex());
    RegisterDesignerForm();
    sink.OnModal = [this](TCustomForm* form) {
      ASSERT_NE(dynamic_cast<TbrDesignerForm*>(form), nullptr);
      ++designersClosed_;
      form->Close();
    };
    Tfrm_repcenter centre(nullptr);
    centre.Show();
    QApplication::processEvents();
    centre.fseditClick();
    DesignerClass() = {};
  }
  void CheckDesigner(TCondition) {
    EXPECT_EQ(designersClosed_, 1);
    for (int i = 0; i < Screen->FormCount(); ++i)
      EXPECT_EQ(dynamic_cast<TbrDesignerForm*>(Screen->Forms(i)), nullptr) << "the designer closed";
  }

  // 选项 in a designer, its options stored on 确认 over those a closed
  // designer left; the designer outlives the save, so that its own close
  // writes nothing then.
  QString PrepareDesignerOptions() {
    TbrDesignerSettings().Save();
    ReportPrinter().SetPrinterIndex(ReportPrinter().VirtualPrinterIndex());
    designerWindows_ = DesignerWindows();
    InstallDesignerWindows();
    RunState().CurrentReport = &designedReport_;
    designer_ = std::make_unique<TbrDesignerForm>(1);
    return SettingsFilePath(QStringLiteral("user.ini"));
  }
  void ChooseDesignerOptions() {
    sink.OnModal = [](TCustomForm* form) {
      auto* options = dynamic_cast<TbrDesOptionsForm*>(form);
      ASSERT_NE(options, nullptr);
      options->RB3->SetChecked(true);
      options->OkBtn->Click();
    };
    DesignerWindows().DesignerOptions(*designer_);
  }
  void CheckDesignerOptions(TCondition) {
    EXPECT_EQ(sink.ModalCount, 1) << "the options dialog closed";
    EXPECT_EQ(designer_->Workspace().GridSize, 18) << "the options chosen hold for the run";
  }

  // The first font chosen in the designer's font list, over the settings a
  // closed designer left.
  QString PrepareRecentFonts() {
    TbrDesignerSettings().Save();
    fonts_->PopulateFonts();
    return SettingsFilePath(QStringLiteral("user.ini"));
  }
  void ChooseRecentFont() {
    chosenFont_ = fonts_->Items()->Get(1);
    fonts_->ChooseFont(1);
  }
  void CheckRecentFonts(TCondition) { EXPECT_EQ(fonts_->Items()->Get(0), chosenFont_) << "the choice holds"; }

  // 确定 in the login with 保存密码, over the key another user keeps.
  bool LogInSavingThePassword(const QString& name, const QString& password) {
    sink.OnModal = [&](TCustomForm* form) {
      auto* dialog = dynamic_cast<Tfrm_login*>(form);
      ASSERT_NE(dialog, nullptr);
      dialog->edit1->SetText(name);
      dialog->Edit2->SetText(password);
      dialog->CheckBox1->SetChecked(true);
      dialog->btnok->Click();
    };
    return ShowLoginDialog({});
  }
  QString PrepareLogin() {
    data->gdzccon->Execute(
        QStringLiteral("insert into qx_yh(yhname,pwd,zh,mmsave) values('zhang','secret','001',0),('li','abc','001',1)"));
    EXPECT_TRUE(LogInSavingThePassword(QStringLiteral("li"), QStringLiteral("abc")));
    // Larger than the database and its journal: the full disk stops the
    // settings file only, as a login's own writes are small.
    const qint64 padding = 2 * QFileInfo(DatabasePath()).size() + 65536;
    TRegistryIniFile(RegistryRoot()).WriteString(QStringLiteral("Padding"), QStringLiteral("Text"),
                                                 QString(static_cast<int>(padding), u'x'));
    return SettingsFilePath(QStringLiteral("user.ini"));
  }
  void LogIn() { loggedIn_ = LogInSavingThePassword(QStringLiteral("zhang"), QStringLiteral("secret")); }
  void CheckLogin(TCondition) {
    EXPECT_TRUE(loggedIn_) << "the sign-in itself succeeded";
    EXPECT_EQ(CurrentSession.yhname, QStringLiteral("zhang"));
  }

  // Puts condition on the file at path (and its folder) for the save.
  void Save(const TSaveRoad& road, TCondition condition, const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    std::optional<TScopedFileSizeLimit> limit;
    std::optional<TScopedPermissionsBinding> binding;
    std::optional<TScopedReadOnlyMount> disk;
    switch (condition) {
      case TCondition::FullDisk:
        // Less room than the file there takes: a save of its size or more finds the disk full.
        limit.emplace(static_cast<rlim_t>(QFileInfo(path).size() - 1));
        ASSERT_TRUE(limit->Limited());
        break;
      case TCondition::ReadOnlyFile:
        ASSERT_TRUE(ChangeMode(path, 0444));
        madeReadOnly_ = path;
        break;
      case TCondition::FolderWithoutPermission:
        folderMode_ = PermissionsOf(folder);
        ASSERT_TRUE(ChangeMode(folder, 0555));
        lockedFolder_ = folder;
        binding.emplace();
        break;
      case TCondition::ReadOnlyDisk:
        disk.emplace(folder);
        if (!disk->Mounted()) GTEST_SKIP() << "a read-only disk needs a bind mount, which needs root";
        break;
    }
    (this->*road.save)();
  }

  static QString Cause(TCondition condition, const QString& path) {
    switch (condition) {
      case TCondition::FullDisk: return QStringLiteral("文件超出了允许的大小");
      case TCondition::ReadOnlyFile: return QStringLiteral("文件为只读");
      case TCondition::FolderWithoutPermission:
        return QStringLiteral("没有在文件夹“%1”中写入文件的权限").arg(QDir::cleanPath(QFileInfo(path).absolutePath()));
      case TCondition::ReadOnlyDisk: return QStringLiteral("文件所在的磁盘为只读");
    }
    return QString();
  }

  ScopedClock clock_{kToday};
  const QString backupFolder_ = TempPath(QStringLiteral("bak"));
  const QString otherDatabase_ = TempPath(QStringLiteral("其它部门的数据库文件.qvd"));
  const QString wallpaper_ = TempPath(QStringLiteral("新的系统背景图片.jpg"));
  QString exported_;
  QString madeReadOnly_;
  QString lockedFolder_;
  mode_t folderMode_ = 0755;
  QString backupStatus_;
  bool connected_ = false;
  int wallpapersShown_ = 0;
  TModalResult wallpaperResult_ = mrNone;
  int previewsClosed_ = 0;
  int designersClosed_ = 0;
  bool loggedIn_ = false;
  qint64 holder_ = 0;
  std::optional<TbrDesignerWindows> designerWindows_;
  TbrReport designedReport_;
  std::unique_ptr<TbrDesignerForm> designer_;
  TForm fontsOwner_{nullptr};
  TbrFontComboBox* fonts_ = new TbrFontComboBox(&fontsOwner_);
  QString chosenFont_;
  TExceptionEvent exceptionHandler_ = std::exchange(Application->OnException, ReportUnhandledException);
};

TEST_P(SaveRoads, AFileThatCannotBeWrittenStaysAsItWasAndTheBoxNamesItAndWhy) {
  const auto& [road, condition] = GetParam();
  // The disk fills only as the workbook is written, which a build without
  // the writer never reaches: the other conditions refuse before it.
  if (road.save == &SaveRoads::Export && condition == TCondition::FullDisk) SKIP_WITHOUT_XLSX_WRITER();
  const QString path = (this->*road.prepare)();
  if (!QFileInfo::exists(path)) {  // a file of the road's own making is replaced as well
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the old file, kept");
  }
  const QByteArray before = FileBytes(path);
  const QString folder = QFileInfo(path).absolutePath();
  const QStringList entries = EntriesOf(folder);
  sink.Calls.clear();

  Save(road, condition, path);
  if (IsSkipped()) return;

  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(EntriesOf(folder), entries) << "nothing left beside it";
  const QString named = QStringLiteral("文件“%1”无法写入：%2").arg(path, Cause(condition, path));
  int naming = 0;
  for (const TMessageBoxCall& call : sink.Calls) {
    naming += call.Text.contains(named) ? 1 : 0;
    EXPECT_FALSE(call.Text.contains(QStringLiteral("系统出错"))) << call.Text.toStdString();
    if (!road.success.isEmpty()) {
      EXPECT_FALSE(call.Text.contains(road.success)) << call.Text.toStdString();
    }
  }
  EXPECT_EQ(naming, 1) << "wanted once: " << named.toStdString() << "\nshown: " << sink.LastText().toStdString();
  if (road.check) (this->*road.check)(condition);
}

const TSaveRoad kRoads[] = {
    {"goods_export", &SaveRoads::PrepareExport, &SaveRoads::Export, QStringLiteral("导出EXECL文件完毕"), nullptr},
    {"backup", &SaveRoads::PrepareBackup, &SaveRoads::Backup, QStringLiteral("数据备份完毕！"),
     &SaveRoads::CheckBackup},
    {"connection_settings", &SaveRoads::PrepareConnection, &SaveRoads::ConnectOther, QStringLiteral("连接成功！"),
     &SaveRoads::CheckConnection},
    {"wallpaper", &SaveRoads::PrepareWallpaper, &SaveRoads::ChooseWallpaper, QStringLiteral("系统下次运行时生效"),
     &SaveRoads::CheckWallpaper},
    {"preview_placement", &SaveRoads::PreparePreview, &SaveRoads::ClosePreview, QString(), &SaveRoads::CheckPreview},
    {"designer_settings", &SaveRoads::PrepareDesigner, &SaveRoads::CloseDesigner, QString(),
     &SaveRoads::CheckDesigner},
    {"login_saved_password", &SaveRoads::PrepareLogin, &SaveRoads::LogIn, QString(),
     &SaveRoads::CheckLogin},
    {"designer_options", &SaveRoads::PrepareDesignerOptions, &SaveRoads::ChooseDesignerOptions, QString(),
     &SaveRoads::CheckDesignerOptions},
    {"recent_fonts", &SaveRoads::PrepareRecentFonts, &SaveRoads::ChooseRecentFont, QString(),
     &SaveRoads::CheckRecentFonts},
};

std::string SaveRoadCaseName(const ::testing::TestParamInfo<std::tuple<TSaveRoad, TCondition>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + kConditionNames[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(ByCondition, SaveRoads,
                         ::testing::Combine(::testing::ValuesIn(kRoads),
                                            ::testing::Values(TCondition::FullDisk, TCondition::ReadOnlyFile,
                                                              TCondition::FolderWithoutPermission,
                                                              TCondition::ReadOnlyDisk)),
                         SaveRoadCaseName);

}  // namespace
