// Actions, menus and tool buttons: clients follow their action; shortcut
// texts go both ways.
#include "controls_fixture.h"
#include "controls_test_support.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/shortcut.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"

#include <QtCore/QDir>
#include <QtCore/QRect>
#include <QtGui/QAction>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QKeySequence>
#include <QtGui/QPixmap>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <vector>

namespace {

// Links actions, menu items and tool buttons on a form and checks them on two levels: their own
// properties and the QAction or QMenu behind them. The ActionClients tests attach one action to a
// menu item and a tool button, then change the action or click a client and look at the other
// side. The MenuItems tests build item trees and check their order, their late-made bar and, by
// pixels, how drop-down menus are painted. The final test takes shortcuts from key and shift state
// to a packed value and text, and back.
class ActionClients : public ControlsFixture {
protected:
  // The base fixture is constructed before these members, so Form() is ready for the initialisers.
  // The form owns what is created with it, and the tests free only what they want to see
  // disappear.
  TActionList* list = new TActionList(Form());
  TAction* action = new TAction(Form());
  TMainMenu* menu = new TMainMenu(Form());
  TMenuItem* top = new TMenuItem(Form());
  TMenuItem* item = new TMenuItem(Form());
  TToolBar* bar = Make<TToolBar>();
  TToolButton* button = new TToolButton(Form());
  // Counts the runs of the action's own OnExecute; a click that something else handles leaves it
  // alone.
  int executed = 0;

  // The action gets its caption and shortcut before the clients are attached, so the clients must
  // take over existing values on SetAction. The later changes made in the tests cover the other
  // way, passing a change on to clients already attached.
  void SetUp() override {
    action->SetActionList(list);
    action->SetCaption(QStringLiteral("入库登记"));
    action->SetShortCut(ShortCut('R', ssCtrl));
    action->OnExecute = [this](TObject*) { ++executed; };
    top->SetCaption(QStringLiteral("业务操作(&B)"));
    menu->Items()->Add(top);
    top->Add(item);
    item->SetAction(action);
    button->SetParent(bar);
    button->SetAction(action);
  }
};

TEST_F(ActionClients, ClientsTakeTheActionsProperties) {
  EXPECT_EQ(item->Caption(), QStringLiteral("入库登记"));
  EXPECT_EQ(item->ShortCut(), ShortCut('R', ssCtrl));
  EXPECT_EQ(item->QtAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
  EXPECT_EQ(button->Caption(), QStringLiteral("入库登记"));
  // A change after linking must reach both clients and the Qt action, which decides what the user
  // sees.
  action->SetEnabled(false);
  EXPECT_FALSE(item->Enabled());
  EXPECT_FALSE(item->QtAction()->isEnabled());
  EXPECT_FALSE(button->Enabled());
}

TEST_F(ActionClients, HiddenActionHidesItsMenuItemAndToolButton) {
  action->SetVisible(false);
  EXPECT_FALSE(item->Visible());
  EXPECT_FALSE(item->QtAction()->isVisible());
  EXPECT_FALSE(button->Visible());
  action->SetVisible(true);
  EXPECT_TRUE(item->QtAction()->isVisible());
  EXPECT_TRUE(button->Visible());
}

// The counter tells the routes apart: one trigger of the Qt action and one button click make 2,
// the disabled item adds nothing, and the shortcut at the end makes 3.
TEST_F(ActionClients, ClicksExecuteTheAction) {
  item->QtAction()->trigger();
  button->Click();
  EXPECT_EQ(executed, 2);
  // Once the executions are over, no component stays recorded in the action.
  EXPECT_EQ(action->ActionComponent(), nullptr);
  action->SetEnabled(false);
  action->OnUpdate = [](TObject*) {};  // keeps it disabled on the update before executing
  item->Click();
  // IsShortCut does more than ask: it runs the matching item and returns true. For a disabled item
  // it returns false and runs nothing.
  EXPECT_FALSE(menu->IsShortCut(ShortCut('R', ssCtrl)));
  EXPECT_EQ(executed, 2);
  action->SetEnabled(true);
  EXPECT_TRUE(menu->IsShortCut(ShortCut('R', ssCtrl)));
  EXPECT_EQ(executed, 3);
}

// A handler of the item's own replaces the action's execution instead of running in addition to
// it, so executed stays at 0.
TEST_F(ActionClients, OnClickOfTheClientComesFirst) {
  int own = 0;
  item->OnClick = [&](TObject*) { ++own; };
  item->Click();
  EXPECT_EQ(own, 1);
  EXPECT_EQ(executed, 0);
}

// Deleting the action must clear the pointers its clients hold, or the click below would follow a
// dangling one.
TEST_F(ActionClients, FreedActionLeavesItsClients) {
  delete action;
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(button->Action(), nullptr);
  item->Click();  // nothing to run, nothing to crash
  EXPECT_EQ(executed, 0);
}

TEST_F(ActionClients, ListsHandleExecuteAndUpdateFirst) {
  bool handledByList = false;
  // Setting handled to true ends the execution at the list, so the action's own OnExecute is not
  // reached.
  list->OnExecute = [&](TBasicAction*, bool& handled) { handled = handledByList = true; };
  action->Execute();
  EXPECT_TRUE(handledByList);
  EXPECT_EQ(executed, 0);
  auto* orphan = new TAction(Form());  // no handler: an update disables it
  orphan->Update();
  EXPECT_FALSE(orphan->Enabled());
}

TEST(ActionGroups, CheckingOneUnchecksTheOthersOfItsGroup) {
  // Declared before the actions, the list is destroyed after them, so they never point to a list
  // that is gone.
  TActionList list;
  TAction a;
  TAction b;
  a.SetActionList(&list);
  b.SetActionList(&list);
  a.SetGroupIndex(1);
  b.SetGroupIndex(1);
  a.SetChecked(true);
  b.SetChecked(true);
  EXPECT_FALSE(a.Checked());
  EXPECT_EQ(list.ActionCount(), 2);
  // Indexes are zero-based and follow the order in which the actions joined the list.
  EXPECT_EQ(b.Index(), 1);
}

class MenuItems : public ControlsFixture {};

TEST_F(MenuItems, TreeSeparatorsAndRadioItems) {
  auto* menu = new TMainMenu(Form());
  auto* file = new TMenuItem(Form());
  file->SetCaption(QStringLiteral("系统管理(&S)"));
  menu->Items()->Add(file);
  std::vector<TMenuItem*> items;
  // The caption "-" alone makes an item a separator; it still counts as an item and takes index 1.
  for (const char* caption : {"密码设置", "-", "重新登录", "系统退出"}) {
    auto* item = new TMenuItem(Form());
    item->SetCaption(QString::fromUtf8(caption));
    file->Add(item);
    items.push_back(item);
  }
  EXPECT_EQ(file->Count(), 4);
  EXPECT_TRUE(items[1]->IsLine());
  EXPECT_TRUE(items[1]->QtAction()->isSeparator());
  QMenu* drop = file->QtAction()->menu();
  // The menu is never popped up, so it must be sized here before its picture and the item
  // positions are of use.
  drop->adjustSize();
  const QImage shown = drop->grab().toImage();
  const QRect line = drop->actionGeometry(items[1]->QtAction());
  // Counts the pixels in the separator's row with a lightness below 100 of 255. A "-" drawn as
  // text would leave some, while the line itself is lighter.
  int dark = 0;
  for (int y = line.top(); y <= line.bottom(); ++y)
    for (int x = line.left(); x <= line.right(); ++x) dark += QColor(shown.pixel(x, y)).lightness() < 100;
  EXPECT_EQ(dark, 0) << "the separator draws a line only, no text";
  // The saved picture takes no part in the checks.
  shown.save(QDir::temp().filePath(QStringLiteral("velmora-menu-separator.png")));
  EXPECT_EQ(file->Find(QStringLiteral("重新登录")), items[2]);
  EXPECT_EQ(items[3]->MenuIndex(), 3);
  EXPECT_EQ(menu->MenuBar()->actions().size(), 1);
  EXPECT_EQ(file->QtAction()->menu()->actions().size(), 4);
  // Neither item is given a group index, so as radio items under one parent they exclude each
  // other by default.
  items[2]->SetRadioItem(true);
  items[3]->SetRadioItem(true);
  items[2]->SetChecked(true);
  items[3]->SetChecked(true);
  EXPECT_FALSE(items[2]->Checked());
  // Deleting an item takes it out of its parent and out of the Qt menu, so both counts drop from 4
  // to 3. The pointer in items[0] must not be used afterwards.
  delete items[0];
  EXPECT_EQ(file->Count(), 3);
  EXPECT_EQ(file->QtAction()->menu()->actions().size(), 3);
  // From here on, the pointers left in items are dangling as well.
  delete file;  // frees its subitems too
  EXPECT_EQ(menu->Items()->Count(), 0);
}

// The bar is made on first need: items added or removed before then, and
// inserted after, all stand in it in menu order.
TEST_F(MenuItems, MainMenuBarMadeLateHoldsTheRootItemsInOrder) {
  auto* menu = new TMainMenu(Form());
  auto item = [this](const char* caption) {
    auto* made = new TMenuItem(Form());
    made->SetCaption(QString::fromUtf8(caption));
    return made;
  };
  menu->Items()->Add(item("基础资料"));
  TMenuItem* dropped = item("业务操作");
  menu->Items()->Add(dropped);
  menu->Items()->Add(item("帮助"));
  // Removed while no bar exists yet, so the bar must be built from the items present when it is
  // made, not from a record of all additions.
  delete dropped;
  menu->Items()->Insert(0, item("系统管理"));
  // The first call of this lambda is also the first call of MenuBar(), so everything above it
  // happens before the bar is made.
  const auto captions = [menu] {
    QStringList texts;
    for (const QAction* action : menu->MenuBar()->actions()) texts << action->text();
    return texts;
  };
  EXPECT_EQ(captions(), QStringList({"系统管理", "基础资料", "帮助"}));
  // The bar exists now, and the new item must go to position 1, not to the end.
  menu->Items()->Insert(1, item("报表统计"));
  EXPECT_EQ(captions(), QStringList({"系统管理", "报表统计", "基础资料", "帮助"}));
}

TEST_F(MenuItems, ShowingTheFormShowsItsMainMenuBar) {
  auto* menu = new TMainMenu(Form());
  auto* item = new TMenuItem(Form());
  item->SetCaption(QStringLiteral("帮助"));
  menu->Items()->Add(item);
  Form()->SetMenu(menu);
  Form()->Show();
  // The bar must sit in the form's own widget; without a parent it would be a window of its own.
  EXPECT_EQ(menu->MenuBar()->parentWidget(), Form()->Handle());
}

// Runs the same menu with owner drawing on and then off, with the handlers in place both times.
// When on, the save item is 150 by 30 and red; when off, its handlers must have no effect. The
// quit item has no handlers and looks ordinary in both passes.
TEST_F(MenuItems, AnOwnerDrawnMenusDropDownItemsMeasureAndPaintThemselves) {
  auto* menu = new TMainMenu(Form());
  const auto add = [this](TMenuItem* parent, const char* caption) {
    auto* item = new TMenuItem(Form());
    item->SetCaption(QString::fromUtf8(caption));
    parent->Add(item);
    return item;
  };
  TMenuItem* file = add(menu->Items(), "文件(&F)");
  TMenuItem* save = add(file, "保存(&S)");
  save->SetShortCut(ShortCut('S', ssCtrl));
  TMenuItem* quit = add(file, "退出(&X)");
  std::vector<TRect> painted;
  save->OnMeasureItem = [](TObject*, TCanvas*, int& width, int& height) {
    width = 150;
    height = 30;
  };
  save->OnDrawItem = [&](TObject* sender, TCanvas* canvas, const TRect& rect, bool) {
    EXPECT_EQ(sender, save);
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(rect);
    painted.push_back(rect);
  };
  // A top-level item belongs to the bar, so its draw handler must not be called even with owner
  // drawing on.
  file->OnDrawItem = [](TObject*, TCanvas*, const TRect&, bool) { ADD_FAILURE() << "the bar draws its own items"; };
  // Fetched once and used in both passes, so switching OwnerDraw must keep the same QMenu.
  QMenu* drop = file->QtMenu();
  const auto show = [drop] {
    // The size is worked out anew in each pass, since switching the mode changes the item's
    // measurements.
    drop->adjustSize();
    return drop->grab().toImage();
  };
  for (bool ownerDraw : {true, false}) {
    menu->SetOwnerDraw(ownerDraw);
    // Cleared so that the count below covers this pass alone.
    painted.clear();
    const QImage shown = show();
    const QRect row = drop->actionGeometry(save->QtAction());
    // Comparing with ownerDraw checks both ways: the first pass needs a height of exactly 30, the
    // second any other height.
    EXPECT_EQ(row.height() == 30, ownerDraw);
    EXPECT_EQ(row.width() == 150, ownerDraw) << "no room is added for the shortcut it draws itself";
    EXPECT_EQ(shown.pixel(row.center()) == qRgb(255, 0, 0), ownerDraw);
    EXPECT_EQ(painted.size(), ownerDraw ? 1u : 0u);
    if (ownerDraw) {
      // The handler gets the item's rectangle in the coordinates of the menu, the same ones that
      // actionGeometry uses.
      EXPECT_EQ(painted.front(), TRect::FromQRect(row));
    }
    const QRect plain = drop->actionGeometry(quit->QtAction());
    EXPECT_NE(shown.pixel(plain.center()), qRgb(255, 0, 0)) << "an item without the events looks as usual";
    EXPECT_EQ(menu->MenuBar()->actions().front()->text(), QStringLiteral("文件(&F)"));
    if (ownerDraw) shown.save(QDir::temp().filePath(QStringLiteral("velmora-menu-owner-drawn.png")));
  }
}

// One shortcut as key and shift state, with the exact text it must be written as.
struct ShortCutCase {
  Word key;
  TShiftState shift;
  const char* text;
};

// The texts fix the order of the modifiers: Shift, then Ctrl, then Alt, however the shift state
// was put together.
const ShortCutCase kShortCuts[] = {
    {'S', ssCtrl, "Ctrl+S"},
    {VK_DELETE, ssShift, "Shift+Del"},
    {VK_F5, {}, "F5"},
    {VK_RETURN, ssAlt, "Alt+Enter"},
    {'1', TShiftState(ssShift | ssCtrl | ssAlt), "Shift+Ctrl+Alt+1"},
    {VK_ESCAPE, {}, "Esc"},
    {VK_PRIOR, ssCtrl, "Ctrl+PgUp"},
    {VK_INSERT, {}, "Ins"},
    {VK_BACK, ssAlt, "Alt+BkSp"},
    {VK_NUMPAD3, {}, "Num 3"},
    {VK_F12, ssCtrl, "Ctrl+F12"},
};

TEST(MenuShortCuts, TextRoundTrip) {
  for (const ShortCutCase& c : kShortCuts) {
    SCOPED_TRACE(c.text);
    const TShortCut shortCut = ShortCut(c.key, c.shift);
    EXPECT_EQ(ShortCutToText(shortCut), QString::fromLatin1(c.text));
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.text)), shortCut);
    // Reading ignores case, although writing gives one fixed spelling.
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.text).toLower()), shortCut);
    Word key = 0;
    TShiftState shift;
    ShortCutToKey(shortCut, key, shift);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(shift, c.shift);
  }
  // The packed value holds the key in its low byte and the modifiers above it: 'S' is 0x53 and
  // Ctrl adds 0x4000.
  EXPECT_EQ(ShortCut('S', ssCtrl), 0x4053);
  // The caret is a short form accepted on reading only; the table shows that Ctrl is written out
  // in full.
  EXPECT_EQ(TextToShortCut(QStringLiteral("^S")), ShortCut('S', ssCtrl));
  // An unknown key name voids the whole text; Ctrl is not kept on its own.
  EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+Nothing")), scNone);
  EXPECT_EQ(ShortCutToText(scNone), QString());
}

}  // namespace
