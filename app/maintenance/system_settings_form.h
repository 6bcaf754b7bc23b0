// The system settings dialog: the organisation name (sys_info and the
// session), the main window's wallpaper (kept in the settings store), and
// the clearing of demonstration data before the system goes into use.
#pragma once

#include "platform/ui/core/form.h"

#include <functional>

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TJPEGImage;
class TLabel;
class TPageControl;
class TRadioButton;
class TTabSheet;

// Stores the wallpaper file and whether it is used ("1") or the default ("0").
void WriteWallpaperSetting(const QString& path, const QString& selePic);

// Shows a newly chosen wallpaper in the main window at once.
using TWallpaperEvent = std::function<void(TJPEGImage* picture)>;

class Tfrm_sysinit : public TForm {
public:
  explicit Tfrm_sysinit(TComponent* owner);

  TPageControl* PageControl1;
  // 系统使用参数
  TTabSheet* TabSheet1;
  TGroupBox* GroupBox1;
  TLabel* Label1;
  TEdit* dwmc;  // the organisation name
  TLabel* Label2;
  TButton* btnok1;
  TButton* btncancel1;
  // 系统背景设置
  TTabSheet* TabSheet2;
  TGroupBox* GroupBox2;
  TRadioButton* mrpic;    // 默认系统背景图
  TRadioButton* userpic;  // 用户自定义图片
  TLabel* Label3;
  TEdit* picpath;  // not typed into: filled by btnpic
  TButton* btnpic;
  TButton* btnok2;
  TButton* btncancel2;
  // 数据库清理
  TTabSheet* TabSheet3;
  TLabel* Label4;
  TCheckBox* CheckBox1;  // departments and staff
  TCheckBox* CheckBox2;  // suppliers
  TCheckBox* CheckBox3;  // documents and their lines
  TCheckBox* CheckBox4;  // goods and categories
  TButton* btnok3;
  TButton* btncancel3;

  TWallpaperEvent OnWallpaperChange;

  void FormCreate();
  void btnok1Click();
  void btnpicClick();
  void btnok2Click();
  void btnok3Click();
};

// Shows the dialog modally and frees it.
void ShowSystemSettingsDialog(const TWallpaperEvent& showWallpaper);
