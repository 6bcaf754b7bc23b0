// The delete and insert keys in the grids of users, groups, master data and
// documents: Ctrl+Delete is the window's 删除 (its question and its refusal)
// or nothing, Insert and Down on the last row add nothing the file keeps, and
// the grid's own English question never shows. The records are those the
// window's 删除 keeps: the administrators' group, the last administrator and
// records documents, goods or staff name.
#include "app_fixture.h"

#include "app/data_module/data_module.h"
#include "app/masterdata/code_list_form.h"
#include "app/masterdata/code_lists.h"
#include "app/masterdata/goods_list_form.h"
#include "app/rights/rights_form.h"
#include "app/staff/departments_form.h"
#include "app/stock/stock_messages.h"
#include "app/stock/stocktaking_form.h"
#include "app/stock/unsettled_documents_form.h"
#include "controls/grid/db_grid.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/grids/db_grid.h"
#include "tests/app/window_input.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Every stored record a grid of the cases shows, as one text.
const char* const kRecordQueries[] = {
    "select group_concat(quote(zh)||quote(mc)||quote(gn)) from qx_zhms",
    "select group_concat(quote(yhname)||quote(zh)) from qx_yh",
    "select group_concat(quote(mc)) from zd_gys",
    "select group_concat(quote(mc)) from zd_hplb",
    "select group_concat(quote(mc)) from zd_jldw",
    "select group_concat(quote(mc)) from zd_zgzw",
    "select group_concat(quote(hpid)||quote(hpgg)||quote(hplbmc)) from hpzl",
    "select group_concat(quote(zg_no)||quote(bm_no)) from zd_zg",
    "select group_concat(quote(djbh)||quote(gycs)||quote(lyry)) from ywdj",
    "select group_concat(quote(djbh)||quote(hpid)) from hpcrkdj",
};

// Presses the delete and insert keys in one grid after another and checks which boxes appear and
// that the stored records stay as they were. The constructor stores records that refer to one
// another, so that deleting them has to be refused. Records() turns the watched tables into one
// text, taken once before the cases and compared after each of them. A case opens its window
// through Show, which keeps it in shown, and returns the grid that gets the keys. All cases share
// one database, so a record lost or added in one also fails those after it.
class GridRecordKeys : public AppFixture {
protected:
  GridRecordKeys() {
    // The order matters for the last statement: it copies the id the database gave the goods row,
    // so it must run after the insert into hpzl.
    for (const char* sql : {
             "insert into zd_hplb (mc) values ('文具')",
             "insert into zd_jldw (mc) values ('个')",
             "insert into zd_zgzw (mc) values ('科员')",
             "insert into hpzl (hpgg,hplbmc,jldw,xkcl) values ('订书机','文具','个',5)",
             "insert into zd_gys (mc) values ('华北文具')",
             "insert into zd_bm (bm_no,bm_mc) values ('01','办公室')",
             "insert into zd_zg (zg_no,zg_xm,bm_no,bm_mc,zg_zw) values ('A1','张三','01','办公室','科员')",
             "insert into ywdj (djbh,djlx,zdry,gycs) values ('RK1','i','admin','华北文具')",
             "insert into ywdj (djbh,djlx,zdry,lybm,lyry) values ('CK1','e','admin','办公室','张三')",
             "insert into hpcrkdj (djbh,djlx,hpid,hplbmc,hpgg) select 'RK1','i',hpid,hplbmc,hpgg from hpzl",
         })
      data->gdzccon->Execute(QString::fromUtf8(sql));
  }

  QString Records() const {
    QString records;
    // The queries wrap every column in quote(), which writes a null as the text NULL. Without it a
    // row with a null column would drop out of group_concat, and a blank row added by a key would
    // go unnoticed.
    for (const char* sql : kRecordQueries) records += VarToStr(Value(QLatin1String(sql))) + u'\n';
    return records;
  }

  // The window, shown, replaces the one shown before.
  template <class TWindow>
  TWindow* Show(std::function<void(TWindow*)> beforeShow = {}) {
    auto* window = new TWindow(nullptr);
    // The new window is already constructed when the previous one is destroyed here.
    shown.reset(window);
    // Runs before the window is shown, so whatever the window does on showing already finds the
    // page or tag set.
    if (beforeShow) beforeShow(window);
    window->Show();
    QApplication::processEvents();
    return window;
  }

  // An empty deleteBoxes means that Ctrl+Delete must stay silent. Otherwise the texts are compared
  // in order, a question before the refusal that follows it.
  struct TGridCase {
    const char* name;
    std::function<TWinControl*()> open;  // shows the window on the record; the grid showing it
    std::vector<const char*> deleteBoxes;  // what Ctrl+Delete shows
  };

  // As a member of the derived class it is destroyed before the AppFixture part, also when a test
  // ends early with a window open.
  std::unique_ptr<TCustomForm> shown;
};

void Press(TWinControl* grid, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  PressKey(grid->Handle(), key, modifiers);
  // Work the key has queued is done before the next key or check.
  QApplication::processEvents();
}

TEST_F(GridRecordKeys, KeysDeleteOrAddNothingTheWindowsDeleteKeeps) {
  const QString records = Records();
  const auto rightsWindow = [this](bool usersPage) {
    return Show<Tfrm_qxsz>([usersPage](Tfrm_qxsz* window) {
      if (usersPage) window->PageControl1->SetActivePage(window->TabSheet2);
    });
  };
  // Opens the list chosen by tag, gives the window the same tag and moves the dataset to the named
  // record, since the keys act on the current row. The check is an EXPECT because an ASSERT cannot
  // be used in a function that returns a value.
  const auto codeList = [this](int tag, const char* name) -> TWinControl* {
    OpenCodeList(tag);
    auto* window = Show<Tfrm_jczlmodal>([tag](Tfrm_jczlmodal* list) { list->SetTag(tag); });
    EXPECT_TRUE(data->simplejczl->Locate(QStringLiteral("mc"), Variant(QString::fromUtf8(name)), {}));
    return window->DBGrid1;
  };
  const TGridCase cases[] = {
      {"groups, the administrators' group", [&] { return rightsWindow(false)->DBGrid3; },
       {"此组号为系统保留，不得删除！"}},
      {"the group's users, the last administrator", [&] { return rightsWindow(false)->DBGrid1; },
       {"至少保留一位系统管理员，不得删除！"}},
      {"users page, the last administrator", [&] { return rightsWindow(true)->DBGrid2; },
       {"至少保留一位系统管理员，不得删除！"}},
      {"suppliers, one a stock-in names", [&] { return codeList(4, "华北文具"); },
       {"确认删除此记录吗？", "该供应商已用于入库单据RK1，不能删除"}},
      {"categories, one with goods", [&] { return codeList(1, "文具"); },
       {"确认删除此记录吗？", "该货品类别还有货品（订书机），不能删除"}},
      {"units, one goods name", [&] { return codeList(0, "个"); },
       {"确认删除此记录吗？", "该计量单位已用于货品（订书机），不能删除"}},
      {"positions, one staff hold", [&] { return codeList(3, "科员"); },
       {"确认删除此记录吗？", "该职工职位还有职工（张三），不能删除"}},
      {"goods, an item documents name", [&] { return Show<Tfrm_hpzl>()->DBGrid1; }, {}},
      {"staff, a receiver of goods", [&] { return Show<Tfrm_bmsz>()->dcDBGrid1; }, {}},
      {"unsettled documents", [&] { return Show<Tfrm_hpcrkwjz>()->DBGrid1; }, {}},
      {"stocktaking while counting",
       [&] {
         auto* window = Show<Tfrm_hppd>();
         // Counting starts with this button, and the case is about the grid in that state.
         ClickControl(window->btnstart);
         return window->DBGrid1;
       },
       {}},
  };
  for (const TGridCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before the window opens, so a box shown while opening also counts as unexpected.
    sink.Calls.clear();
    TWinControl* grid = c.open();
    Press(grid, Qt::Key_Delete, Qt::ControlModifier);
    std::vector<QString> boxes;
    for (const TMessageBoxCall& call : sink.Calls) boxes.push_back(call.Text);
    std::vector<QString> expected;
    for (const char* text : c.deleteBoxes) expected.push_back(QString::fromUtf8(text));
    EXPECT_EQ(boxes, expected);

    // Insert asks for a new row, and the Down after it leaves that row, the moment a grid would
    // store it. Ctrl+End then goes to the last row, where one Down asks for a new row below and
    // the second leaves it.
    Press(grid, Qt::Key_Insert);
    Press(grid, Qt::Key_Down);
    Press(grid, Qt::Key_End, Qt::ControlModifier);
    Press(grid, Qt::Key_Down);
    Press(grid, Qt::Key_Down);
    if (auto* stocktaking = dynamic_cast<Tfrm_hppd*>(shown.get())) {
      // Writing counts nobody has changed must succeed and still leave the records equal to those
      // at the start.
      ClickControl(stocktaking->btnwrite);
      EXPECT_EQ(sink.Calls.back().Text, StockMessage(TStockMessage::CountsWritten));
    }
    // The window is closed and destroyed before the comparison, so anything it stores on closing
    // is caught as well.
    shown->Close();
    shown.reset();
    EXPECT_EQ(Records(), records);
    // Covers every box since the window was opened, those of the insert keys and of closing
    // included.
    for (const TMessageBoxCall& call : sink.Calls) EXPECT_NE(call.Text, QStringLiteral("Delete record?"));
  }
}

}  // namespace
