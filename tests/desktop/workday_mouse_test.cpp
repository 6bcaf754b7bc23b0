// The working day's choices made with the mouse, on an X server with a
// window manager: in the modal goods item dialog over the goods list the
// category and the unit come from their lists; in the modal stock-in window
// the supplier comes from the lookup list and the document date from the
// borderless picker's calendar; in the stock-out window the receiving
// department comes from its list.
#include "app_fixture.h"
#include "pointer.h"

#include "app/data_module/data_module.h"
#include "app/login/current_session.h"
#include "app/masterdata/goods_item_form.h"
#include "app/masterdata/goods_list_form.h"
#include "app/stock/stock_in_form.h"
#include "app/stock/stock_out_form.h"
#include "controls/edit/combo_box.h"
#include "controls/edit/combo_popup_list.h"
#include "controls/edit/date_time_picker.h"
#include "controls/edit/month_calendar.h"
#include "controls/lookup/lookup_combo.h"
#include "controls/lookup/lookup_list.h"
#include "platform/data/ado_connection.h"
#include "platform/rtl/date_time.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/form.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <functional>

namespace {

class WorkdayByMouse : public AppFixture {
protected:
  WorkdayByMouse() {
    CurrentSession.yhname = QStringLiteral("admin");
    data->gdzccon->Execute(QStringLiteral(
        "insert into zd_gys(mc,lxr,tel) values('华北文具','王经理','010-1'),('南方纸业','李四','020-2')"));
    data->gdzccon->Execute(QStringLiteral("insert into zd_bm(bm_no,bm_mc) values('01','办公室'),('02','仓库')"));
    data->gdzccon->Execute(QStringLiteral("insert into zd_jldw(mc) values('支'),('盒'),('包')"));
    data->gdzccon->Execute(
        QStringLiteral("insert into zd_hplb(mc,mrdw,mrsx,mrxx) values('文具','支',100,10),('耗材','盒',50,5)"));
  }

  // Shows the window modally and runs steps once the window manager has made
  // it the active window; the window then closes without saving.
  void RunModal(TCustomForm* window, const std::function<void()>& steps) {
    sink.OnModal = [steps](TCustomForm* shown) {
      if (WaitFor([shown] { return shown->Handle()->isActiveWindow(); }))
        steps();
      else
        ADD_FAILURE() << "the window never became active";
    };
    window->ShowModal();
    sink.OnModal = nullptr;
  }

  static bool Exposed(TWinControl* popup) { return popup->Handle()->windowHandle()->isExposed(); }
  // Opens the combo box's list from its button and clicks the row.
  static void ChooseRow(TdcDBComboBox* combo, int row, const QString& picture) {
    PointerClick(CentreOf(combo->ButtonHost()));
    ASSERT_TRUE(WaitFor([&] { return combo->IsDroppedDown() && Exposed(combo->PopupList()); }));
    SaveScreen(picture);
    TdcPopupListbox* list = combo->PopupList();
    PointerClick(CentreOf(list, list->ItemRect(row)));
    ASSERT_TRUE(WaitFor([&] { return !combo->IsDroppedDown(); }));
  }

  ScopedClock clock{EncodeDate(2026, 12, 12) + EncodeTime(9, 0, 0, 0)};
};

TEST_F(WorkdayByMouse, TheCategoryAndTheUnitOfANewGoodsItemComeFromTheirLists) {
  Tfrm_hpzl list(nullptr);
  list.Show();
  ASSERT_TRUE(WaitFor([&] { return list.Handle()->isActiveWindow(); }));
  PressKey(list.tvw->Handle(), Qt::Key_Down);  // 文具
  sink.OnModal = [](TCustomForm* shown) {
    auto* item = dynamic_cast<Tfrm_hpxx*>(shown);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(WaitFor([item] { return item->Handle()->isActiveWindow(); }));
    ChooseRow(item->hplbmc, 1, QStringLiteral("goods-categories"));
    EXPECT_EQ(item->hplbmc->Text(), QStringLiteral("耗材"));
    EXPECT_EQ(item->jldw->Text(), QStringLiteral("盒")) << "the category's unit comes along";
    ChooseRow(item->jldw, 2, QStringLiteral("goods-units"));
    EXPECT_EQ(item->jldw->Text(), QStringLiteral("包"));
    TypeText(item->hpgg->Handle(), QStringLiteral("复印纸"));
    item->btnsave->Click();
  };
  list.btnadd->Click();
  sink.OnModal = nullptr;
  EXPECT_EQ(VarToStr(Value(QStringLiteral("select hplbmc||'/'||jldw from hpzl where hpgg='复印纸'"))),
            QStringLiteral("耗材/包"));
}

TEST_F(WorkdayByMouse, TheSupplierAndTheDateOfAStockInComeFromTheirDropDowns) {
  Tfrm_hprk window(nullptr);
  RunModal(&window, [&] {
    TdcDBLookupCombo* supplier = window.gystxt;
    PointerClick(CentreOf(supplier->ButtonHost()));
    ASSERT_TRUE(WaitFor([&] { return supplier->IsDroppedDown() && Exposed(supplier->Grid()); }));
    SaveScreen(QStringLiteral("stock-in-suppliers"));
    TdcPopupGrid* grid = supplier->Grid();
    PointerClick(CentreOf(grid, grid->CellRect(0, grid->TitleRows() + 1)));  // ordered by name: 南方纸业 second
    ASSERT_TRUE(WaitFor([&] { return !supplier->IsDroppedDown(); }));
    EXPECT_EQ(supplier->Text(), QStringLiteral("南方纸业"));

    TdcDBDateTimePicker* date = window.rkrqtxt;
    PointerClick(CentreOf(date->ButtonHost()));
    ASSERT_TRUE(WaitFor([&] { return date->IsDroppedDown() && Exposed(date->Calendar()); }));
    SaveScreen(QStringLiteral("stock-in-calendar"));
    TdcMonthCalendar* calendar = date->Calendar();
    PointerClick(CentreOf(calendar, calendar->DayRect(EncodeDate(2026, 12, 9))));
    ASSERT_TRUE(WaitFor([&] { return !date->IsDroppedDown(); }));
    EXPECT_EQ(date->Date(), EncodeDate(2026, 12, 9));
  });
}

TEST_F(WorkdayByMouse, TheReceivingDepartmentOfAStockOutComesFromItsList) {
  Tfrm_hpck window(nullptr);
  RunModal(&window, [&] {
    ChooseRow(window.lybm, 1, QStringLiteral("stock-out-departments"));
    EXPECT_EQ(window.lybm->Text(), QStringLiteral("仓库"));
  });
}

}  // namespace
