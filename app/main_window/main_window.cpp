// The main window: layout built from the action and menu tables below, the
// start-up and shutdown steps, and the handlers of the actions.
#include "app/main_window/main_window.h"

#include "app/connection/connection_settings.h"
#include "app/connection/data_source_dialog.h"
#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/forms/form_building.h"
#include "app/home/about_form.h"
#include "app/home/home_page.h"
#include "app/home/postal_code_form.h"
#include "app/home/reminders_form.h"
#include "app/images/app_images.h"
#include "app/images/picture_file_refusal.h"
#include "app/login/current_session.h"
#include "app/login/login_dialog.h"
#include "app/login/password_dialog.h"
#include "app/main_window/desktop_tools.h"
#include "app/masterdata/code_list_form.h"
#include "app/masterdata/goods_list_form.h"
#include "app/main_window/splash_form.h"
#include "app/maintenance/backup_restore_form.h"
#include "app/maintenance/login_log_form.h"
#include "app/maintenance/system_settings_form.h"
#include "app/reports/report_centre_form.h"
#include "app/reports/stock_report_form.h"
#include "app/rights/function_table.h"
#include "app/rights/rights_form.h"
#include "app/staff/departments_form.h"
#include "app/stock/stock_alerts_form.h"
#include "app/stock/stock_in_form.h"
#include "app/stock/stock_out_form.h"
#include "app/stock/stocktaking_form.h"
#include "app/stock/unsettled_documents_form.h"
#include "navbar/side_bar.h"
#include "platform/data/ado_query.h"
#include "platform/data/database_error.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/image.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/status_bar.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/graphic.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"
#include "platform/ui/graphics/jpeg_image.h"
#include "platform/ui/graphics/picture.h"

#include <QtCore/QFileInfo>
#include <algorithm>
#include <memory>

Tfrm_main* frm_main = nullptr;

QString SupportLine() { return QStringLiteral("技术支持：Velmora软件服务中心"); }

namespace {

using THandler = void (Tfrm_main::*)();

// One row ties an action to its member in the form and to its handler. The member pointers let
// AddAction fill any of the form's action fields with the same code.
struct TActionPlan {
  TAction* Tfrm_main::*field;
  const char* name;
  const char* text;  // the caption of a rights-controlled action, the hint of a tool
  THandler execute;
};

// The rights-controlled actions; the position in this table is the rights
// position and the function-table row minus one.
const TActionPlan kSystemActions[] = {
    {&Tfrm_main::jldw, "jldw", "计量单位", &Tfrm_main::jldwExecute},
    {&Tfrm_main::hplb, "hplb", "货品类别", &Tfrm_main::hplbExecute},
    {&Tfrm_main::hpzl, "hpzl", "货品资料", &Tfrm_main::hpzlExecute},
    {&Tfrm_main::zcgys, "zcgys", "供应商", &Tfrm_main::zcgysExecute},
    {&Tfrm_main::bmyg, "bmyg", "部门员工", &Tfrm_main::bmygExecute},
    {&Tfrm_main::zgzw, "zgzw", "员工职位", &Tfrm_main::zgzwExecute},
    {&Tfrm_main::rkdj, "rkdj", "入库登记", &Tfrm_main::rkdjExecute},
    {&Tfrm_main::ckdj, "ckdj", "出库登记", &Tfrm_main::ckdjExecute},
    {&Tfrm_main::kcpd, "kcpd", "库存盘点", &Tfrm_main::kcpdExecute},
    {&Tfrm_main::rkbb, "rkbb", "入库报表", &Tfrm_main::rkbbExecute},
    {&Tfrm_main::ckbb, "ckbb", "出库报表", &Tfrm_main::ckbbExecute},
    {&Tfrm_main::djwjz, "djwjz", "单据未结", &Tfrm_main::djwjzExecute},
    {&Tfrm_main::kcyjtj, "kcyjtj", "库存预警", &Tfrm_main::kcyjtjExecute},
    {&Tfrm_main::zcrep, "zcrep", "报表设置", &Tfrm_main::zcrepExecute},
    {&Tfrm_main::mmsz, "mmsz", "密码设置", &Tfrm_main::mmszExecute},
    {&Tfrm_main::ljsz, "ljsz", "连接设置", &Tfrm_main::ljszExecute},
    {&Tfrm_main::qxsz, "qxsz", "权限设置", &Tfrm_main::qxszExecute},
    {&Tfrm_main::sysinit, "sysinit", "系统设置", &Tfrm_main::sysinitExecute},
    {&Tfrm_main::bfhf, "bfhf", "数据备份恢复", &Tfrm_main::bfhfExecute},
    {&Tfrm_main::syslog, "syslog", "系统日志", &Tfrm_main::syslogExecute},
    {&Tfrm_main::relogin, "relogin", "重新登录", &Tfrm_main::reloginExecute},
    {&Tfrm_main::sysclose, "sysclose", "系统退出", &Tfrm_main::syscloseExecute},
    {&Tfrm_main::bz, "bz", "帮助", &Tfrm_main::bzExecute},
    {&Tfrm_main::about, "about", "关于", &Tfrm_main::aboutExecute},
};

// The tool actions in tool-bar order; the order is also their image order.
const TActionPlan kToolActions[] = {
    {&Tfrm_main::olbnavi, "olbnavi", "系统导航", &Tfrm_main::olbnaviExecute},
    {&Tfrm_main::calc, "calc", "计算器", &Tfrm_main::calcExecute},
    {&Tfrm_main::yzbm, "yzbm", "邮政编码", &Tfrm_main::yzbmExecute},
    {&Tfrm_main::wnl, "wnl", "万年历", &Tfrm_main::wnlExecute},
    {&Tfrm_main::disp_tips, "disp_tips", "每日一贴", &Tfrm_main::disp_tipsExecute},
    {&Tfrm_main::help, "help", "帮助", &Tfrm_main::bzExecute},
    {&Tfrm_main::exit, "exit", "退出", &Tfrm_main::syscloseExecute},
};

// An action of the plan in the list, stored in its field; one without a
// handler shows the notice of a window the program does not have yet.
TAction* AddAction(Tfrm_main* form, const TActionPlan& plan, TActionList* list, int imageIndex) {
  auto* action = new TAction(form);
  action->SetName(QString::fromLatin1(plan.name));
  action->SetImageIndex(imageIndex);
  action->SetActionList(list);
  // The handler pointer is copied into the lambda, so the action does not depend on the plan after
  // this call.
  action->OnExecute = [form, execute = plan.execute](TObject*) { (form->*execute)(); };
  // The home page, the login effects and the links read these fields later, so the actions have to
  // be built before them.
  form->*plan.field = action;
  return action;
}

// Positions start at 0, so -1 cannot be mistaken for an action.
constexpr int kSeparator = -1;

// A menu item: an action position, or kSeparator.
struct TMenuEntry {
  // Index into sysact, which follows the row order of kSystemActions.
  int position;
  const char* caption = nullptr;  // only where the menu's caption differs from the action's
};

struct TTopMenuPlan {
  const char* caption;
  std::vector<TMenuEntry> entries;
};

// The numbers are rows of kSystemActions: {3, ...} is zcgys and {18, ...} is bfhf. A row inserted
// in that table shifts all later numbers, so this plan must be renumbered with it, or the menu
// items run the wrong actions.
const std::vector<TTopMenuPlan>& MenuPlan() {
  static const std::vector<TTopMenuPlan> plan = {
      {"基础资料", {{0}, {1}, {2}, {3, "供  应  商"}, {kSeparator}, {4}, {5}}},
      {"业务操作", {{6}, {7}, {8}}},
      {"报表统计", {{9}, {10}, {11}, {12}, {13}}},
      {"系统管理", {{14}, {15}, {16}, {17}, {18, "备份恢复"}, {19}, {kSeparator}, {20}, {21}}},
      {"帮助", {{22}, {23}}},
  };
  return plan;
}

// The labels of the home page; a link runs its target action.
struct THomeLabelPlan {
  TLabel* Tfrm_main::*field;
  const char* caption;
  int left;
  int top;
  // Null makes the label plain text, without hand cursor, click or bold effect.
  TAction* Tfrm_main::*target;
  int size = 11;
  TFontStyles style = {};
};

// A label given a target here also belongs in HomeLinks, or its bold face is not reset when the
// pointer moves over the wallpaper. The target names a form field, which is read when
// BuildHomePage runs.
const THomeLabelPlan kHomeLabels[] = {
    {&Tfrm_main::Label1, "当前统计", 40, 30, nullptr, 15, fsBold},
    {&Tfrm_main::rklbl, "入库登记", 64, 80, &Tfrm_main::rkdj},
    {&Tfrm_main::cklbl, "出库登记", 174, 80, &Tfrm_main::ckdj},
    {&Tfrm_main::kclbl, "库存盘点", 284, 80, &Tfrm_main::kcpd},
    {&Tfrm_main::kctj, "今日入库货品：0    出库货品：0", 64, 124, nullptr},
    {&Tfrm_main::kcyj, "当前库存不足货品：0    库存量超上限货品：0", 64, 156, &Tfrm_main::kcyjtj},
    {&Tfrm_main::wjzdj, "累记未结账入库单据：0    未结账出库单据：0", 64, 188, &Tfrm_main::djwjz},
    {&Tfrm_main::txtips, "最新提醒事项：", 64, 220, &Tfrm_main::disp_tips},
};

// Every action window: owned by the application, modal, freed when it closes.
template <class TWindow>
void ShowModalWindow() {
  // The unique_ptr deletes the window when ShowModal returns, and also when it throws. Naming
  // Application as owner does not replace that: without the delete, each opened window would stay
  // until the application lets go of it.
  std::unique_ptr<TWindow> window(new TWindow(Application));
  window->ShowModal();
}

void Inform(const QString& text) { dm->ShowMessageText(mkInformation, text); }

// The user's name stands after the user image, never under it; a name too
// long for the rest of the panel is cut with an ellipsis.
void DrawUserPanel(Tfrm_main* form, TStatusPanel* panel, const TRect& rect) {
  TRect text = rect;
  // Until PlaceStatusImages runs, the image is hidden and belongs to the form, so the text takes
  // the whole panel. Afterwards the image stands at 5 and is 16 wide, and the text starts no
  // further left than 21.
  if (form->user->Parent() == form->Stb && form->user->Visible())
    text.Left = std::max(text.Left, form->user->Left() + form->user->Width());
  DrawStatusPanelText(form->Stb->Canvas(), text, TrimLeft(panel->Text()), panel->Alignment());
}

TPanel* PlainPanel(Tfrm_main* form, TWinControl* parent, TAlign align) {
  auto* panel = new TPanel(form);
  panel->SetParent(parent);
  panel->SetAlign(align);
  panel->SetBevelOuter(bvNone);
  panel->SetCaption(QString());
  return panel;
}

// The image starts hidden on the form and without a picture; PlaceStatusImages fills it, moves it
// to the status bar and shows it.
TImage* SmallImage(Tfrm_main* form) {
  auto* control = new TImage(form);
  control->SetParent(form);
  control->SetBounds(0, 0, 16, 16);
  control->SetVisible(false);
  control->SetTransparent(true);
  return control;
}

void ShowPicture(TImage* control, const QImage& image) {
  TBitmap bitmap;
  bitmap.SetImage(image);
  control->Picture()->Assign(&bitmap);
}

}  // namespace

// The order of the steps counts. The actions come first because the menu, the tool buttons and the
// home-page links refer to them, and the tool bar comes before the drawing because its image list
// gives the size. The data module must exist already: its image list is used here, and main
// creates it before this form.
Tfrm_main::Tfrm_main(TComponent* owner) : TForm(owner) {
  SetCaption(ProductTitle());
  Font()->SetName(QStringLiteral("宋体"));
  Font()->SetSize(9);
  Font()->SetCharset(GB2312_CHARSET);
  SetShowHint(true);
  SetClientWidth(800);
  SetClientHeight(560);
  SetWindowState(wsMaximized);
  BuildActionsAndMenu();
  BuildToolBar();
  BuildStatusBar();
  BuildNavigationPanel();
  BuildHomePage();
  // The drawing is started here and collected by Pictures(), so it can go on while the login
  // window is up. The two widths are the sizes at which the menu and tool-bar images are needed.
  drawnPictures_ = DrawMainWindowPictures(dm->allpic->Width(), toolbarImages->Width());
  // The database, the login and the pictures wait for this event; the constructor itself only
  // builds controls and starts the drawing.
  OnCreate = [this](TObject*) { FormCreate(); };
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
}

// --- Layout ---

void Tfrm_main::BuildActionsAndMenu() {
  sysact = new TActionList(this);
  sysact->SetImages(dm->allpic);
  int position = 0;
  for (const TActionPlan& plan : kSystemActions) {
    // The counter runs with the table, so an action's index in sysact, its rights position and the
    // argument of ActionImageIndex stay in step.
    TAction* action = AddAction(this, plan, sysact, ActionImageIndex(position++));
    action->SetCaption(QString::fromUtf8(plan.text));
    action->SetCategory(QStringLiteral("sysfunc"));
  }
  MainMenu1 = new TMainMenu(this);
  for (const TTopMenuPlan& top : MenuPlan()) {
    auto* topItem = new TMenuItem(this);
    topItem->SetCaption(QString::fromUtf8(top.caption));
    MainMenu1->Items()->Add(topItem);
    for (const TMenuEntry& entry : top.entries) {
      auto* item = new TMenuItem(this);
      if (entry.position == kSeparator) {
        // A caption of a single dash makes the item a separator line.
        item->SetCaption(QStringLiteral("-"));
      } else {
        // The action is set before the caption because the item takes over the action's caption.
        // In the other order, "备份恢复" would be replaced by the action's own "数据备份恢复".
        item->SetAction(sysact->Actions(entry.position));
        if (entry.caption) item->SetCaption(QString::fromUtf8(entry.caption));
      }
      topItem->Add(item);
    }
  }
  SetMenu(MainMenu1);
}

void Tfrm_main::BuildToolBar() {
  // The list stays empty until LoadGlyphs fills it; the image indexes given out below already
  // count on the order in which the pictures are added there.
  toolbarImages = new TImageList(32, 32, this);
  toolbaract = new TActionList(this);
  toolbaract->SetImages(toolbarImages);
  tb1 = new TToolBar(this);
  tb1->SetParent(this);
  tb1->SetAlign(alTop);
  tb1->SetHeight(42);
  tb1->SetFlat(true);
  tb1->SetButtonWidth(39);
  tb1->SetButtonHeight(38);
  tb1->SetImages(toolbarImages);
  int image = 0;
  for (const TActionPlan& plan : kToolActions) {
    // The tool actions go into a list of their own. Added to sysact, they would take positions
    // there, and those positions are the rights positions.
    TAction* action = AddAction(this, plan, toolbaract, image++);
    action->SetHint(QString::fromUtf8(plan.text));
    auto* button = new TToolButton(this);
    button->SetParent(tb1);
    button->SetAction(action);
  }
}

void Tfrm_main::BuildStatusBar() {
  Stb = new TStatusBar(this);
  Stb->SetParent(this);
  Stb->SetAlign(alBottom);
  // The widths place the two images: the first panel covers 0 to 135 and holds the user image at
  // 5, the second starts at 135 and holds the clock at 155. Changing a width means moving the
  // images in PlaceStatusImages.
  const struct {
    int width;
    TAlignment alignment;
  } panels[] = {{135, taCenter}, {200, taCenter}, {100, taLeftJustify}};
  for (const auto& plan : panels) {
    TStatusPanel* panel = Stb->Panels()->Add();
    panel->SetWidth(plan.width);
    panel->SetAlignment(plan.alignment);
  }
  // The first panel is drawn by DrawUserPanel, which keeps the name clear of the user image; the
  // other two keep the standard drawing.
  Stb->Panels()->Items(0)->SetStyle(psOwnerDraw);
  Stb->OnDrawPanel = [this](TStatusBar*, TStatusPanel* panel, const TRect& rect) { DrawUserPanel(this, panel, rect); };
  // Their pictures are placed after the login (PlaceStatusImages).
  user = SmallImage(this);
  clock = SmallImage(this);
}

void Tfrm_main::BuildNavigationPanel() {
  sysnavi = PlainPanel(this, this, alLeft);
  sysnavi->SetWidth(135);
  sysnaviTitle = PlainPanel(this, sysnavi, alTop);
  sysnaviTitle->SetHeight(22);
  sysnaviTitle->SetCaption(QStringLiteral("系统导航"));
  sysnaviTitle->SetColor(TColor(0x808000));
  sysnaviTitle->Font()->SetColor(clWhite);
  sysnaviClose = new TSpeedButton(this);
  sysnaviClose->SetParent(sysnaviTitle);
  sysnaviClose->SetAlign(alRight);
  sysnaviClose->SetWidth(20);
  sysnaviClose->SetFlat(true);
  sysnaviClose->SetCaption(QStringLiteral("×"));
  sysnaviClose->SetHint(QStringLiteral("关闭"));
  // The panel is hidden, not destroyed, so olbnaviExecute can bring it back with its contents.
  sysnaviClose->OnClick = [this](TObject*) { sysnavi->SetVisible(false); };
  // The side bar gets no items here; it is handed to the login through LoginEffects.
  olb = new TnbSideBar(this);
  olb->SetParent(sysnavi);
  olb->SetAlign(alClient);
  olb->SetHint(QStringLiteral("鼠标滚轮可以快速移动菜单项"));
}

void Tfrm_main::BuildHomePage() {
  // alClient takes what the tool bar, the status bar and the navigation panel leave, so the page
  // widens when the navigation panel is hidden.
  homepage = PlainPanel(this, this, alClient);
  Image2 = new TImage(this);
  Image2->SetParent(homepage);
  Image2->SetAlign(alClient);
  Image2->SetStretch(true);
  Image2->SetCenter(true);
  // Moving over the picture is the second way for a link to lose its bold face, beside the label's
  // own OnMouseLeave.
  Image2->OnMouseMove = [this](TObject*, TShiftState, int, int) { Image2MouseMove(); };

  for (const THomeLabelPlan& plan : kHomeLabels) {
    auto* label = new TLabel(this);
    label->SetParent(homepage);
    label->SetTransparent(true);
    label->SetLeft(plan.left);
    label->SetTop(plan.top);
    if (plan.target) {
      // The field is read now and the action pointer captured, so the action must exist by this
      // point. Most targets come from BuildActionsAndMenu, but disp_tips is a tool action and
      // comes from BuildToolBar.
      TAction* target = this->*plan.target;
      label->SetCursor(crHandPoint);
      // A click runs the action itself, so a link does the same as the menu item or tool button of
      // that action.
      label->OnClick = [target](TObject*) { target->Execute(); };
      label->OnMouseMove = [this, label](TObject*, TShiftState, int, int) { LinkMouseMove(label); };
      label->OnMouseLeave = [this, label](TObject*) { LinkMouseLeave(label); };
    }
    this->*plan.field = label;
  }
}

// The page shows only after the login, and the faces of these fonts would
// delay the login window: the texts come after it.
void Tfrm_main::WriteHomeLabels() {
  // This walks the same table as BuildHomePage, which has filled each field; called before it, the
  // label pointers would not be set.
  for (const THomeLabelPlan& plan : kHomeLabels) {
    TLabel* label = this->*plan.field;
    SetFontLook(label->Font(), plan.size, plan.style, clNavy);
    label->SetCaption(QString::fromUtf8(plan.caption));
  }
}

// The six labels of kHomeLabels that have a target, kept by hand in step with that table.
std::vector<TLabel*> Tfrm_main::HomeLinks() const { return {rklbl, cklbl, kclbl, kcyj, wjzdj, txtips}; }

// Built afresh for the first login and for each 重新登录, so both act on the same controls. It needs
// the menu, the side bar and the home labels, and hence a finished constructor.
TLoginEffects Tfrm_main::LoginEffects() {
  TLoginEffects effects;
  effects.mainForm = this;
  effects.statusBar = Stb;
  effects.supportLine = SupportLine();
  effects.rights.menu = MainMenu1;
  effects.rights.actions = sysact;
  effects.rights.sideBar = olb;
  // Each link is paired with the action whose right governs it. txtips is left out because its
  // target, disp_tips, is a tool action and has no rights position.
  effects.rights.homeLinks = {{rklbl, rkdj}, {cklbl, ckdj}, {kclbl, kcpd}, {kcyj, kcyjtj}, {wjzdj, djwjz}};
  // These two tool buttons run the same handlers as bz and sysclose, so each is paired with that
  // action and can follow its right.
  effects.rights.toolActions = {{help, bz}, {exit, sysclose}};
  return effects;
}

// --- Start-up and shutdown ---

void Tfrm_main::FormCreate() {
  // What has to follow a successful connection. It is handed to LogIn as well, because a damaged
  // file found there leads to another connection, possibly to another file. The function table is
  // built from MainMenu1, so the menu must be complete.
  const auto connected = [this] {
    // The next start writes it as well; no right can be stored meanwhile.
    WriteUnlessTheDiskRefuses(QStringLiteral("The function table"), [this] { RebuildFunctionTable(MainMenu1); });
    CloseSplash();
  };
  // LogIn is reached only with a connected database. Either failure ends the start-up: main sees
  // Terminated() and does not enter the event loop, and nothing below is loaded.
  if (!ConnectDatabase(connected) || !LogIn(connected)) {
    Application->Terminate();
    return;
  }
  WriteHomeLabels();
  // Waits for the drawing if it is still under way, so the steps below find the pictures ready.
  Pictures();
  PlaceStatusImages();
  LoadWallpaper();
  LoadGlyphs();
}

// The login reads the users as its window shows: a file another program
// has taken since the start-up's check is reported by its cause and ends
// the start-up. A damaged file (damage the quick check cannot see) takes
// the start-up's road: the data-source dialog, then the login on the file
// it connected.
bool Tfrm_main::LogIn(const std::function<void()>& connected) {
  // A round ends with the login's answer, with a reported failure, or with a new connection that
  // opens the login again. If the newly connected file is damaged too, the next round treats it
  // the same way.
  for (;;) {
    try {
      return ShowLoginDialog(LoginEffects());
    } catch (const Exception& e) {
      // The cast gives null for an exception that is no database error; such an exception is
      // reported like a database failure other than Damaged.
      const auto* error = dynamic_cast<const EDatabaseError*>(&e);
      if (!error || error->Failure() != TDatabaseFailure::Damaged) {
        ReportUnhandledException(this, e);
        return false;
      }
      // False means that no database was connected, which FormCreate treats like a login that was
      // not made.
      if (!ConnectAfterFailure(e, CurrentSession.dbpath, connected)) return false;
    }
  }
}

// The first call takes the drawn pictures over into pictures_, waiting for them if need be; later
// calls return what is kept there. Callers can therefore ask in any order, but the first one may
// block.
const TMainWindowPictures& Tfrm_main::Pictures() {
  if (drawnPictures_.valid()) pictures_ = drawnPictures_.get();
  return pictures_;
}

// The glyphs are needed once the window shows: loading them after the login
// lets the login window come up sooner.
void Tfrm_main::LoadGlyphs() {
  // allpic belongs to the data module and is filled once: a second filling would append every
  // image again. toolbarImages belongs to this form and is cleared and refilled instead.
  if (dm->allpic->Count() == 0) AddImages(dm->allpic, Pictures().applicationImages);
  toolbarImages->Clear();
  AddImages(toolbarImages, Pictures().toolbarImages);
  // The menu gets its image list after the list is filled, while sysact has had it since the menu
  // was built.
  MainMenu1->SetImages(dm->allpic);
}

void Tfrm_main::PlaceStatusImages() {
  ShowPicture(user, Pictures().userStatus);
  ShowPicture(clock, Pictures().clockStatus);
  // Moving the image to the status bar and showing it is what makes DrawUserPanel shift the name
  // to its right.
  user->SetParent(Stb);
  user->SetLeft(5);
  user->SetTop(4);
  user->SetVisible(true);
  clock->SetParent(Stb);
  clock->SetLeft(155);
  clock->SetTop(3);
  clock->SetVisible(true);
}

// The default wallpaper is set first, so every way out below leaves a picture on the page: no
// settings key, no custom choice, an unreadable file or a missing one.
void Tfrm_main::LoadWallpaper() {
  TBitmap wallpaper;
  wallpaper.SetImage(Pictures().wallpaper);
  Image2->Picture()->Assign(&wallpaper);
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // Opened without creating it; a program without settings simply keeps the default.
  if (!registry.OpenKey(ApplicationRegistryKey(), false)) return;
  if (registry.ReadString(QStringLiteral("sele_pic")) != QLatin1String("1")) return;
  const QString path = registry.ReadString(QStringLiteral("picsource"));
  if (QFileInfo(path).isFile()) {
    // An unreadable picture is reported; the default wallpaper stays.
    try {
      // The file is loaded into a local picture and assigned afterwards, so a failure in
      // LoadFromFile leaves Image2 untouched.
      TJPEGImage picture;
      picture.LoadFromFile(path);
      Image2->Picture()->Assign(&picture);
    } catch (const Exception& e) {
      // A cause is added when the picture itself was refused; for another exception the cause
      // stays empty and its line is left out of the message.
      const auto* picture = dynamic_cast<const EInvalidGraphic*>(&e);
      const QString cause = picture ? PictureFileCause(*picture) : QString();
      ReportFailure(QStringLiteral("用户自定义壁纸文件") + path + QStringLiteral("不是可用的JPEG图片。") + u'\r' +
                        (cause.isEmpty() ? QString() : cause + u'\r') + QStringLiteral("将使用系统默认壁纸,谢谢！"),
                    e);
    }
    // The setting is not changed here, so an unreadable picture is tried, and reported, again at
    // the next start. A missing file, below, has its setting reset instead.
    return;
  }
  // The text is put together before the write because both outcomes show it: alone when the reset
  // succeeds, with the registry failure when it does not.
  const QString missing = QStringLiteral("用户自定义壁纸文件") + path + QStringLiteral("不存在。") + u'\r' +
                          QStringLiteral("将使用系统默认壁纸,谢谢！");
  try {
    WriteWallpaperSetting(QString(), QStringLiteral("0"));
  } catch (const ERegistryException& e) {
    // Returning here keeps the user from seeing the same message twice.
    return InformFailure(missing, e);  // the same box names the settings file that kept the old choice
  }
  Inform(missing);
}

void Tfrm_main::FormShow() {
  RefreshHomeStatistics();
  ShowLatestReminder();
}

void Tfrm_main::FormClose(TCloseAction& action) {
  // Every way of closing that raises OnClose passes this question, and any answer but IDYES keeps
  // the window open. The logout is written after the answer, so a refused close leaves no trace in
  // the log.
  if (Application->MessageBox(QStringLiteral("是否退出系统？"), ProductTitle(), MB_YESNO | MB_ICONINFORMATION) !=
      IDYES) {
    action = caNone;
    return;
  }
  // The logout time is a courtesy of the log: the program ends regardless,
  // and the program's log keeps why 系统日志 shows no time of leaving.
  try {
    // CurrentSession must still hold the user here; main empties it after the event loop has
    // ended.
    dm->WriteLoginLog(CurrentSession.yhname, CurrentSession.dlsj, llLogout);
  } catch (const Exception& e) {
    LogFailure(QStringLiteral("The logout time of %1 (logged in %2) was not stored:")
                   .arg(CurrentSession.yhname, CurrentSession.dlsj),
               e);
  }
}

// --- Actions ---

void Tfrm_main::OpenCodeListEditor(int index) { ShowCodeListEditor(index); }

// These numbers are code-list indexes, not action positions: zgzw is action 5 but list 3, and
// zcgys is action 3 but list 4.
void Tfrm_main::jldwExecute() { OpenCodeListEditor(0); }
void Tfrm_main::hplbExecute() { OpenCodeListEditor(1); }
void Tfrm_main::zgzwExecute() { OpenCodeListEditor(3); }
void Tfrm_main::zcgysExecute() { OpenCodeListEditor(4); }

void Tfrm_main::bmygExecute() { ShowModalWindow<Tfrm_bmsz>(); }
void Tfrm_main::rkdjExecute() { ShowModalWindow<Tfrm_hprk>(); }
void Tfrm_main::ckdjExecute() { ShowModalWindow<Tfrm_hpck>(); }
void Tfrm_main::hpzlExecute() { ShowModalWindow<Tfrm_hpzl>(); }
void Tfrm_main::kcpdExecute() { ShowModalWindow<Tfrm_hppd>(); }
void Tfrm_main::rkbbExecute() { ShowModalWindow<Tfrm_hprkrep>(); }

void Tfrm_main::ckbbExecute() { ShowModalWindow<Tfrm_hpckrep>(); }

void Tfrm_main::djwjzExecute() { ShowModalWindow<Tfrm_hpcrkwjz>(); }

void Tfrm_main::zcrepExecute() { ShowModalWindow<Tfrm_repcenter>(); }
void Tfrm_main::kcyjtjExecute() { ShowModalWindow<Tfrm_hpkcts>(); }

void Tfrm_main::mmszExecute() { ShowModalWindow<Tfrm_yhmm>(); }
void Tfrm_main::ljszExecute() { ShowConnectionDialog(); }
void Tfrm_main::qxszExecute() { ShowRightsDialog(); }
void Tfrm_main::sysinitExecute() {
  // The callback lets the settings dialog put a chosen picture on the home page at once, without
  // waiting for LoadWallpaper at the next start.
  ShowSystemSettingsDialog([this](TJPEGImage* picture) { Image2->Picture()->Assign(picture); });
}
void Tfrm_main::bfhfExecute() { ShowBackupRestoreDialog(); }
void Tfrm_main::syslogExecute() { ShowLoginLogDialog(); }

// The main window stays and the login effects are applied to the same menu, side bar and links.
void Tfrm_main::reloginExecute() { ShowReloginDialog(LoginEffects()); }

// Goes through Close, so the exit question and the logout entry of FormClose apply to the menu
// item and the tool button alike.
void Tfrm_main::syscloseExecute() { Close(); }

void Tfrm_main::bzExecute() {
  // Serves both the bz menu action and the help tool button.
  if (!OpenHelpDocument()) Inform(QStringLiteral("文件运行失败,请检查是否安装Word"));
}

void Tfrm_main::aboutExecute() { ShowModalWindow<Tfrm_about>(); }
// Toggles the panel that its own close button can only hide.
void Tfrm_main::olbnaviExecute() { sysnavi->SetVisible(!sysnavi->Visible()); }

// The calculator has no message of its own; it reports as the calendar does.
void Tfrm_main::calcExecute() {
  if (!StartCalculator()) Inform(QStringLiteral("打开文件失败"));
}

void Tfrm_main::yzbmExecute() { ShowModalWindow<Tfrm_yzbm>(); }

void Tfrm_main::wnlExecute() {
  if (!StartCalendar()) Inform(QStringLiteral("打开文件失败"));
}

void Tfrm_main::disp_tipsExecute() { ShowModalWindow<Tfrm_daytips>(); }

// --- Home-page links ---

void Tfrm_main::LinkMouseMove(TLabel* link) { link->Font()->SetStyle(link->Font()->Style() | fsBold); }
// Clears the bold bit and keeps the other styles, so a call for a link that is not bold changes
// nothing.
void Tfrm_main::LinkMouseLeave(TLabel* link) { link->Font()->SetStyle(link->Font()->Style() & ~TFontStyles(fsBold)); }

void Tfrm_main::Image2MouseMove() {
  // With the pointer over the picture no link is under it, so all of them are reset without
  // tracking which one was bold.
  for (TLabel* link : HomeLinks()) LinkMouseLeave(link);
}
