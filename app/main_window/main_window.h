// The main window: the menu and the two action lists through which every
// command of the application runs, the tool bar, the navigation panel with
// its side bar, the home page over the wallpaper, and the status bar.
// Creating it (Application->CreateForm fires FormCreate) opens the database
// and logs the user in; either failing ends the program.
#pragma once

#include "app/images/app_images.h"
#include "app/login/login_dialog.h"
#include "platform/ui/core/form.h"

#include <functional>

class TAction;
class TActionList;
class TImage;
class TImageList;
class TLabel;
class TMainMenu;
class TnbSideBar;
class TPanel;
class TSpeedButton;
class TStatusBar;
class TToolBar;

class Tfrm_main : public TForm {
public:
  // Builds the window; FormCreate runs when DoCreate fires OnCreate.
  explicit Tfrm_main(TComponent* owner);

  // --- Menu and actions ---
  // The items of the five top menus are bound to the actions of sysact, in
  // sysact's order (separators aside); position in sysact = rights position.
  TMainMenu* MainMenu1;
  TActionList* sysact;
  TAction *jldw, *hplb, *hpzl, *zcgys, *bmyg, *zgzw;
  TAction *rkdj, *ckdj, *kcpd;
  TAction *rkbb, *ckbb, *djwjz, *kcyjtj, *zcrep;
  TAction *mmsz, *ljsz, *qxsz, *sysinit, *bfhf, *syslog, *relogin, *sysclose;
  TAction *bz, *about;
  // The tool actions in tool-bar order; help and exit run 帮助 and 系统退出
  // and follow their rights.
  TActionList* toolbaract;
  TAction *olbnavi, *calc, *yzbm, *wnl, *disp_tips, *help, *exit;

  TToolBar* tb1;
  TImageList* toolbarImages;  // 32 x 32

  // --- Navigation panel ---
  TPanel* sysnavi;
  TPanel* sysnaviTitle;
  TSpeedButton* sysnaviClose;
  TnbSideBar* olb;  // filled at login from the function table

  // --- Home page ---
  TPanel* homepage;
  TImage* Image2;  // the wallpaper
  TLabel* Label1;  // 当前统计
  TLabel *rklbl, *cklbl, *kclbl;
  TLabel* kctj;
  TLabel *kcyj, *wjzdj, *txtips;

  // --- Status bar: user, date, support line ---
  TStatusBar* Stb;
  TImage* user;
  TImage* clock;

  // --- Form events ---
  void FormCreate();
  void FormShow();
  // Asks "是否退出系统？"; No keeps the window. Yes writes the logout time.
  void FormClose(TCloseAction& action);

  // What a login changes here: caption, status bar, rights, side bar, links.
  TLoginEffects LoginEffects();

  // --- Steps of FormCreate ---
  // The login dialog; false when no one logged in or the database failed
  // while it read the users (the failure reported). A damaged file offers
  // the data-source dialog, whose connection runs connected before the
  // login shows again.
  bool LogIn(const std::function<void()>& connected);
  // The home page's texts in their fonts.
  void WriteHomeLabels();
  void PlaceStatusImages();
  // The default wallpaper, replaced by the user's when the settings name
  // one; a missing file is reported once and the setting reset.
  void LoadWallpaper();
  // The glyphs of the menu, the actions and the tool bar.
  void LoadGlyphs();

  // Opens the code-list editor on the code table of an index (0 zd_jldw,
  // 1 zd_hplb, 3 zd_zgzw, 4 zd_gys).
  void OpenCodeListEditor(int index);

  // --- Action handlers ---
  void jldwExecute();
  void hplbExecute();
  void zcgysExecute();
  void zgzwExecute();
  void bmygExecute();
  void rkdjExecute();
  void ckdjExecute();
  void hpzlExecute();
  void kcpdExecute();
  void rkbbExecute();
  void ckbbExecute();
  void djwjzExecute();
  void zcrepExecute();
  void kcyjtjExecute();
  void mmszExecute();
  void ljszExecute();
  void qxszExecute();
  void sysinitExecute();
  void bfhfExecute();
  void syslogExecute();
  void reloginExecute();
  void syscloseExecute();
  void bzExecute();
  void aboutExecute();
  void olbnaviExecute();
  void calcExecute();
  void yzbmExecute();
  void wnlExecute();
  void disp_tipsExecute();

  // --- Home-page links: bold while the mouse is over them ---
  void LinkMouseMove(TLabel* link);
  void LinkMouseLeave(TLabel* link);
  void Image2MouseMove();
  // rklbl, cklbl, kclbl, kcyj, wjzdj, txtips.
  std::vector<TLabel*> HomeLinks() const;

private:
  // Drawn while the login window is up (DrawMainWindowPictures), waited
  // for at their first use.
  std::future<TMainWindowPictures> drawnPictures_;
  TMainWindowPictures pictures_;
  const TMainWindowPictures& Pictures();

  void BuildActionsAndMenu();
  void BuildToolBar();
  void BuildStatusBar();
  void BuildNavigationPanel();
  void BuildHomePage();
};

// The program's main window, or null.
extern Tfrm_main* frm_main;

// The support line of the status bar's third panel.
QString SupportLine();
