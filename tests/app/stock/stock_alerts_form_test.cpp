// The stock-alert window: the list by category, kind of alert and pinyin
// search, its colours checked on the painted grid, and the shared goods
// query put back when it closes.
#include "stock_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/main_window/main_window.h"
#include "app/stock/stock_alerts_form.h"
#include "app/stock/stocktaking_form.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/grids/db_grid.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>

namespace {

// Drives the stock-alert window with mouse and keys and reads the result from the shared goods
// query data->hpzl, which the window fills again whenever the kind of alert, the category or the
// pinyin text changes. Colours are checked on a picture of the painted grid. The seed gives two
// goods below their lower limit, one above its upper limit and one between them. On closing, the
// window must hand the shared query back closed and with its usual statement, since other windows
// use it too.
class StockAlertsForm : public StockFixture {
protected:
  StockAlertsForm() {
    // Replaces the categories with two known ones, so that one press of Down from the root of the
    // tree lands on 文具.
    Exec(QStringLiteral("delete from zd_hplb"));
    Exec(QStringLiteral("insert into zd_hplb(mc) values('文具'),('耗材')"));
    // This item has no category, so it can show up under the root but not under a category.
    AddGoods({.name = QStringLiteral("胶水"), .category = QString(), .pinyin = QStringLiteral("JS"), .stock = 1,
              .lower = 10, .upper = 20});
    AddGoods({.name = QStringLiteral("铅笔"), .pinyin = QStringLiteral("QB"), .stock = 5, .lower = 10, .upper = 20});
    AddGoods({.name = QStringLiteral("钢笔"), .category = QStringLiteral("文具用品"), .pinyin = QStringLiteral("GB"),
              .stock = 25, .lower = 10, .upper = 20});
    AddGoods({.name = QStringLiteral("纸"), .category = QStringLiteral("耗材"), .pinyin = QStringLiteral("Z"),
              .stock = 15, .lower = 10, .upper = 20});
  }
  // Goes back to the first row after reading, because the colour checks expect the selection on
  // row 1 of the grid.
  std::vector<QString> Listed() {
    std::vector<QString> names;
    for (data->hpzl->First(); !data->hpzl->Eof(); data->hpzl->Next())
      names.push_back(data->hpzl->FieldByName(QStringLiteral("hpgg"))->AsString());
    data->hpzl->First();
    return names;
  }
  using Names = std::vector<QString>;
};

TEST_F(StockAlertsForm, ListsByCategoryAndKindAndDrawsUnderRedOverBlueSelectedOnAqua) {
  Tfrm_hpkcts form(nullptr);
  form.Show();
  QApplication::processEvents();
  EXPECT_EQ(form.Caption(), QStringLiteral("库存预警"));
  EXPECT_TRUE(form.RadioButton1->Checked());
  ASSERT_EQ(Listed(), (Names{QStringLiteral("胶水"), QStringLiteral("铅笔"), QStringLiteral("钢笔")}));

  // Taken after Listed() has put the selection on the first row: 胶水 in row 1, 铅笔 in row 2, 钢笔 in
  // row 3.
  const QImage grid = GrabGrid(form.DBGrid1);
  SaveWindowPicture(&form, QStringLiteral("stockwin-stock-alerts"));
  const int name = 2;  // the indicator, then 货品类别, then 品名规格
  const QColor red(255, 0, 0), blue(0, 0, 255), aqua(0, 255, 255), white(255, 255, 255);
  // The limits allow for how text is painted: a background fills many pixels, so more than 50 are
  // asked for, while thin strokes may leave few of the pure colour, so more than 3 will do.
  EXPECT_GT(PixelsNear(grid, form.DBGrid1, name, 1, aqua), 50) << "the selected row";
  EXPECT_GT(PixelsNear(grid, form.DBGrid1, name, 1, red), 3);
  EXPECT_GT(PixelsNear(grid, form.DBGrid1, name, 2, red), 3);
  // Row 2 is under its limit with 5 against 10, so it must show red and no blue; row 3, with 25
  // against 20, the reverse.
  EXPECT_EQ(PixelsNear(grid, form.DBGrid1, name, 2, blue), 0);
  EXPECT_GT(PixelsNear(grid, form.DBGrid1, name, 2, white), 50);
  EXPECT_GT(PixelsNear(grid, form.DBGrid1, name, 3, blue), 3);
  EXPECT_EQ(PixelsNear(grid, form.DBGrid1, name, 3, red), 0);

  ClickControl(form.RadioButton3);
  EXPECT_EQ(Listed(), Names{QStringLiteral("钢笔")});
  PressKey(form.tvw->Handle(), Qt::Key_Down);  // 文具: its prefix takes 文具用品 too
  // The choice of goods over their limit stays in force when the category changes.
  EXPECT_EQ(Listed(), Names{QStringLiteral("钢笔")});
  ClickControl(form.RadioButton2);
  EXPECT_EQ(Listed(), Names{QStringLiteral("铅笔")});
  PressKey(form.tvw->Handle(), Qt::Key_Up);  // the root: goods without a category too
  EXPECT_EQ(Listed(), (Names{QStringLiteral("胶水"), QStringLiteral("铅笔")}));

  // The lower-case z finds the code Z, and 纸 has 15 between 10 and 20, so it is in no alert list.
  TypeText(form.pysmtxt->Handle(), QStringLiteral("z"));  // found whether in alert or not
  EXPECT_EQ(Listed(), Names{QStringLiteral("纸")});
  const int shown = previewsShown;
  ClickControl(form.btnprint);
  EXPECT_EQ(previewsShown, shown + 1);
  sink.Calls.clear();
  // Typing adds to the z already there, so the search is for "zQ", which begins no code and
  // empties the list.
  TypeText(form.pysmtxt->Handle(), QStringLiteral("Q"));
  ClickControl(form.btnprint);
  EXPECT_TRUE(sink.Calls.empty()) << "an empty list prints nothing";
  EXPECT_EQ(previewsShown, shown + 1);

  form.Close();
  EXPECT_FALSE(data->hpzl->Active());
  // Opening the query later without setting a statement would otherwise show the rows of the alert
  // list.
  EXPECT_EQ(data->hpzl->SQL()->Text().trimmed(), QStringLiteral("select * from hpzl order by hplbmc"));
}

TEST_F(StockAlertsForm, TheMainWindowOpensStocktakingAndTheAlerts) {
  Tfrm_main main(nullptr);
  std::vector<QString> opened;
  // Records the two expected windows by their class, so another modal form would not count as one
  // of them.
  sink.OnModal = [&opened](TCustomForm* modal) {
    if (dynamic_cast<Tfrm_hppd*>(modal) || dynamic_cast<Tfrm_hpkcts*>(modal)) opened.push_back(modal->Caption());
  };
  main.kcpd->Execute();
  main.kcyjtj->Execute();
  EXPECT_EQ(opened, (Names{QStringLiteral("库存盘点"), QStringLiteral("库存预警")}));
  EXPECT_TRUE(sink.Calls.empty());
}

}  // namespace
