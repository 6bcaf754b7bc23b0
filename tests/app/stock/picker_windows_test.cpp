// The goods and staff pickers driven as a caller shows them: the name of
// the row picked on OK, nothing on Cancel, the shared queries left closed.
#include "stock_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/login/current_session.h"
#include "app/stock/goods_picker_form.h"
#include "app/stock/staff_picker_form.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/grids/db_grid.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>

namespace {

// The pickers are modal, so a test first leaves the actions to perform and then calls the picking
// function, which returns when those actions have closed the window.
class PickerWindows : public StockFixture {
protected:
  PickerWindows() {
    // Replaces the categories present by two known ones, because the test compares the whole tree.
    Exec(QStringLiteral("delete from zd_hplb"));
    // The blanks around the first name are deliberate test data: the tree must show it trimmed and
    // still find the goods of that category.
    Exec(QStringLiteral("insert into zd_hplb(mc) values(' 文具 '),('耗材')"));
    // The three stocks lie below, above and within the limits of 10 and 20, one for each colour
    // that the grid test looks for.
    AddGoods({.name = QStringLiteral("铅笔"), .pinyin = QStringLiteral("QB"), .stock = 5, .lower = 10, .upper = 20});
    AddGoods({.name = QStringLiteral("钢笔"), .pinyin = QStringLiteral("GB"), .stock = 25, .lower = 10, .upper = 20});
    AddGoods({.name = QStringLiteral("纸"), .category = QStringLiteral("耗材"), .pinyin = QStringLiteral("Z"),
              .stock = 15, .lower = 10, .upper = 20});
    // 0101 begins with 01, which makes it a sub-department of 01.
    Exec(QStringLiteral("insert into zd_bm(bm_no,bm_mc) values('01','办公室'),('0101','文书组'),('02','仓库')"));
    // 王五 has sflz 1 and is left out of the lists, so four rows give three people in service.
    Exec(QStringLiteral("insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc,sflz) values"
                        "('A1','张三','01','办公室',0),('A2','李四','0101','文书组',0),"
                        "('A3','王五','0101','文书组',1),('A4','赵六','02','仓库',0)"));
    CurrentSession.host = QStringLiteral("示范单位");
    CurrentSession.hostcode = QStringLiteral("001");
  }
  // Runs drive on the shown picker of type T.
  template <class T>
  void Drive(std::function<void(T*)> drive) {
    // drive is captured by value because it runs after this function has returned, when the picker
    // is shown.
    sink.OnModal = [drive](TCustomForm* modal) {
      // A window of another type gives null here, which fails the test before drive can use it.
      auto* form = dynamic_cast<T*>(modal);
      ASSERT_NE(form, nullptr);
      QApplication::processEvents();
      drive(form);
    };
  }
  static std::vector<QString> Texts(TTreeView* tree) {
    std::vector<QString> texts;
    // The items are numbered from top to bottom across all levels, so a child follows its parent
    // and comes before the parent's next sibling.
    for (int i = 0; i < tree->Items()->Count(); ++i) texts.push_back(tree->Items()->Item(i)->Text());
    return texts;
  }
  // The name of the goods item picked, empty after Cancel.
  static QString PickedName() {
    const std::optional<TGoodsItem> picked = PickGoods();
    return picked ? picked->hpgg : QString();
  }
  using Names = std::vector<QString>;
};

TEST_F(PickerWindows, GoodsPickerNarrowsByCategoryAndPinyinAndReturnsTheNameOnOk) {
  int goodsQueries = 0;
  // Hooked in before the window exists, to count how often opening it runs the goods query.
  data->hpzl->AfterOpen = [&goodsQueries](TDataSet*) { ++goodsQueries; };
  Drive<Tfrm_hpsel>([&](Tfrm_hpsel* form) {
    // Unhooked first, since the filtering below opens the query again and those openings are not
    // to be counted.
    data->hpzl->AfterOpen = nullptr;
    EXPECT_EQ(goodsQueries, 1);
    EXPECT_EQ(form->Caption(), QStringLiteral("货品资料选择"));
    EXPECT_EQ(Texts(form->tvw), (Names{QStringLiteral("货品全部类别"), QStringLiteral("文具"), QStringLiteral("耗材")}));
    EXPECT_EQ(data->hpzl->RecordCount(), 3);
    PressKey(form->tvw->Handle(), Qt::Key_Down);  // 文具
    EXPECT_EQ(data->hpzl->RecordCount(), 2);
    // The typed g becomes G and finds the code GB, which leaves one item.
    TypeText(form->pysmtxt->Handle(), QStringLiteral("g"));
    EXPECT_EQ(form->pysmtxt->Text(), QStringLiteral("G"));
    EXPECT_EQ(data->hpzl->RecordCount(), 1);
    PressKey(form->pysmtxt->Handle(), Qt::Key_Backspace);
    EXPECT_EQ(data->hpzl->RecordCount(), 3);  // every goods item with a pinyin code
    // Selecting the third row leaves the first two in their own colours for the picture taken
    // below.
    ClickGridCell(form->DBGrid1, 2, 3);  // 纸, inside its limits
    SaveWindowPicture(form, QStringLiteral("stockwin-goods-picker"));
    const QImage grid = GrabGrid(form->DBGrid1);
    const QColor red(255, 0, 0), blue(0, 0, 255), aqua(0, 255, 255), black(0, 0, 0);
    // Stock 5 is under the lower limit of 10 and drawn in red; 25 in the next row is over the
    // upper limit of 20 and drawn in blue. A few pixels are enough for text, while the selected
    // row's background needs many more.
    EXPECT_GT(PixelsNear(grid, form->DBGrid1, 2, 1, red), 3);
    EXPECT_GT(PixelsNear(grid, form->DBGrid1, 2, 2, blue), 3);
    EXPECT_GT(PixelsNear(grid, form->DBGrid1, 2, 3, aqua), 50) << "the selected row";
    EXPECT_GT(PixelsNear(grid, form->DBGrid1, 2, 3, black), 3) << "inside its limits: black on aqua";
    ClickControl(form->btnok);
  });
  EXPECT_EQ(PickedName(), QStringLiteral("纸"));
  EXPECT_FALSE(data->hpzl->Active());
  // The query is shared with the rest of the program, so the picker has to put back its plain
  // statement after filtering.
  EXPECT_EQ(data->hpzl->SQL()->Text().trimmed(), QStringLiteral("select * from hpzl"));
}

TEST_F(PickerWindows, GoodsPickerDoubleClickPicksAndCancelPicksNothing) {
  // The double click alone closes the picker with that row; OK is not pressed.
  Drive<Tfrm_hpsel>([](Tfrm_hpsel* form) { DoubleClickGridCell(form->DBGrid1, 2, 2); });
  EXPECT_EQ(PickedName(), QStringLiteral("钢笔"));

  // A row is selected before the cancel, to show that a mere selection is not returned.
  Drive<Tfrm_hpsel>([](Tfrm_hpsel* form) {
    ClickGridCell(form->DBGrid1, 2, 2);
    ClickControl(form->btnexit);
  });
  EXPECT_EQ(PickGoods(), std::nullopt);
  EXPECT_FALSE(data->hpzl->Active());
}

TEST_F(PickerWindows, StaffPickerListsADepartmentWithItsSubDepartmentsAndReturnsTheName) {
  Drive<Tfrm_mensel>([this](Tfrm_mensel* form) {
    EXPECT_EQ(form->Caption(), QStringLiteral("部门员工选择"));
    EXPECT_EQ(Texts(form->tvw), (Names{QStringLiteral("示范单位[001]"), QStringLiteral("01 办公室"),
                                       QStringLiteral("0101 文书组"), QStringLiteral("02 仓库")}));
    // The sub-department hangs under 01 in the tree and does not merely follow it.
    EXPECT_EQ(form->tvw->Items()->Item(2)->Parent(), form->tvw->Items()->Item(1));
    EXPECT_EQ(data->zgxx->RecordCount(), 3);  // everyone in service
    PressKey(form->tvw->Handle(), Qt::Key_Down);  // 01 办公室
    // 张三 of 01 and 李四 of 0101; 王五, also of 0101, is not in service.
    EXPECT_EQ(data->zgxx->RecordCount(), 2);
    // The department query moves along with the node selected in the tree.
    EXPECT_EQ(data->bmxx->FieldByName(QStringLiteral("bm_no"))->AsString(), QStringLiteral("01"));
    SaveWindowPicture(form, QStringLiteral("stockwin-staff-picker"));
    ClickGridCell(form->DBGrid1, 2, 2);
    ClickControl(form->btnok);
  });
  EXPECT_EQ(PickStaffName(), std::optional<QString>(QStringLiteral("李四")));
  EXPECT_FALSE(data->zgxx->Active());
  EXPECT_FALSE(data->bmxx->Active());
  // The department filter must not stay behind in the shared staff query.
  EXPECT_EQ(data->zgxx->SQL()->Text().trimmed(), QStringLiteral("select * from zd_zg"));

  Drive<Tfrm_mensel>([this](Tfrm_mensel* form) {
    TTreeNode* store = form->tvw->Items()->Item(3);  // 02 仓库
    // A right click has to select the node as well, and so list its staff: 赵六 alone.
    RightClickTreeNode(form->tvw, store);
    EXPECT_EQ(form->tvw->Selected(), store);
    EXPECT_EQ(data->zgxx->RecordCount(), 1);
    ClickControl(form->btnexit);
  });
  EXPECT_EQ(PickStaffName(), std::nullopt);
}

}  // namespace
