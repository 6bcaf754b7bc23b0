/*
 * Builds the menu tree by walking one flat table in order: a row with a top caption opens a new
 * top menu, and its own item and those of the rows after it are added there. Rows with an action
 * name also put an action on the list, so an action's index is its row's place with the separators
 * left out. Everything is created with the form as owner, so deleting the form ends the rest too.
 */
#include "function_menu.h"

#include "navbar/side_bar.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/core/form.h"

namespace {

struct TMenuEntry {
  const char* top;    // starts a new top menu when set
  const char* item;   // "-" for a separator
  const char* action;
};

// Row order is the rights order: 入库登记 is the eighth row, one separator stands before it, so it is
// action 6.
const TMenuEntry kEntries[] = {
    {"基础资料", "计量单位", "jldw"}, {nullptr, "货品类别", "hplb"}, {nullptr, "货品资料", "hpzl"},
    {nullptr, "供  应  商", "zcgys"}, {nullptr, "-", nullptr},      {nullptr, "部门员工", "bmyg"},
    {nullptr, "员工职位", "zgzw"},    {"业务操作", "入库登记", "rkdj"}, {nullptr, "出库登记", "ckdj"},
    {nullptr, "库存盘点", "kcpd"},    {"报表统计", "入库报表", "rkbb"}, {nullptr, "出库报表", "ckbb"},
    {nullptr, "单据未结", "djwjz"},   {nullptr, "库存预警", "kcyjtj"}, {nullptr, "报表设置", "zcrep"},
    {"系统管理", "密码设置", "mmsz"}, {nullptr, "连接设置", "ljsz"},  {nullptr, "权限设置", "qxsz"},
    {nullptr, "系统设置", "sysinit"}, {nullptr, "备份恢复", "bfhf"},  {nullptr, "系统日志", "syslog"},
    {nullptr, "-", nullptr},          {nullptr, "重新登录", "relogin"}, {nullptr, "系统退出", "sysclose"},
    {"帮助", "帮助", "bz"},           {nullptr, "关于", "about"},
};

}  // namespace

TFunctionMenu::TFunctionMenu() {
  form = new TForm(nullptr);
  menu = new TMainMenu(form);
  actions = new TActionList(form);
  sideBar = new TnbSideBar(form);
  sideBar->SetParent(form);
  TMenuItem* top = nullptr;
  for (const TMenuEntry& entry : kEntries) {
    if (entry.top) {
      top = new TMenuItem(form);
      top->SetCaption(QString::fromUtf8(entry.top));
      menu->Items()->Add(top);
    }
    auto* item = new TMenuItem(form);
    item->SetCaption(QString::fromUtf8(entry.item));
    if (entry.action) {
      auto* action = new TAction(form);
      action->SetName(QString::fromLatin1(entry.action));
      action->SetCaption(QString::fromUtf8(entry.item));
      action->SetActionList(actions);
      action->OnExecute = [](TObject*) {};
      item->SetAction(action);
    }
    // top stays null until a row sets it, so the first row of the table must name a top menu.
    top->Add(item);
  }
}

TFunctionMenu::~TFunctionMenu() { delete form; }
