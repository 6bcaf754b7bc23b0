// The goods list and the goods item dialog driven with mouse and keys: the
// list by category with its stock colours, adding, editing and deleting
// goods, the refused blank name, continuous adding, export read back, and
// the main window's and the goods picker's ways in.
#include "app_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/export/grid_export.h"
#include "app/import/import_wizard_form.h"
#include "app/main_window/main_window.h"
#include "app/masterdata/code_lists.h"
#include "app/masterdata/goods_item_form.h"
#include "app/masterdata/goods_list_form.h"
#include "app/stock/goods_picker_form.h"
#include "controls/edit/check_box.h"
#include "controls/edit/combo_box.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/grid_column.h"
#include "extcontrols/currency_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/sql_quoting.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/string_list.h"
#include "platform/spreadsheet/workbook_reader.h"
#include "platform/ui/controls/actions.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/core/win_control.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/services/clipboard.h"
#include "tests/support/drawn_text.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/xlsx_writer_skip.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <functional>
#include <string>

namespace {

// Shows the goods list and the goods item dialog, sends them clicks and keys, and compares
// captions, pixels and stored rows. A modal dialog runs inside the click that opens it, so a test
// first puts its steps into sink.OnModal, directly or through OnItemDialog, and clicks afterwards;
// what follows the click sees the state after the dialog has closed. Messages are read from
// sink.LastText, and answers to questions are set in sink.Answers beforehand. List, dialog and
// picker share the hpzl data set, whose current row decides what is edited, deleted or picked.
const QString kAwkwardText = QStringLiteral("O'Brien \"HB\" 铅笔; drop table hpzl; --%_");

// Fills units, categories and goods by SQL before any window exists. The list pointer stays null
// until a test calls Open, so tests that start from the main window or the picker must not use it
// unless they open the list themselves.
class GoodsWindows : public AppFixture {
protected:
  GoodsWindows() {
    Exec("insert into zd_jldw(mc) values('支'),('盒')");
    // The two categories differ in unit and in both limits, so a test can tell from the values
    // alone which category's defaults a window has taken.
    Exec("insert into zd_hplb(mc,mrdw,mrsx,mrxx) values('文具','支',100,10),('耗材','盒',50,5)");
    // Each item stands for one stock case with limits 10 and 20: 钢笔 has 25 and is over, 铅笔 has 5
    // and is under, 纸 has 15 and lies between. The colour and alert tests depend on these numbers.
    Exec("insert into hpzl(hplbmc,hpgg,pysm,jldw,kcsx,kcxx,xkcl,sftx) values"
         "('文具','钢笔','GB','支',20,10,25,1),('文具','铅笔','QB','支',20,10,5,1),('耗材','纸','Z','盒',20,10,15,1)");
  }
  void Exec(const char* sql) { data->gdzccon->Execute(QString::fromUtf8(sql)); }

  void Open() {
    // The list is shown without a modal loop, so the test keeps control; pending events are
    // processed before returning so that clicks and keys meet a window that is already up.
    list = std::make_unique<Tfrm_hpzl>(nullptr);
    list->Show();
    QApplication::processEvents();
  }
  // Runs drive on the goods item dialog the next button opens.
  void OnItemDialog(std::function<void(Tfrm_hpxx*)> drive) {
    // The handler stays in sink after the dialog closes and runs again for the next modal form
    // until another one replaces it. The ASSERT leaves only this lambda: with a wrong form drive
    // is skipped, but the test itself goes on.
    sink.OnModal = [drive = std::move(drive)](TCustomForm* modal) {
      auto* dialog = dynamic_cast<Tfrm_hpxx*>(modal);
      ASSERT_NE(dialog, nullptr);
      QApplication::processEvents();
      drive(dialog);
    };
  }
  // Walks the shared data set, so the result holds just the goods the selected category leaves in
  // it. The walk moves the current row, which the next edit or delete depends on, so the old
  // position is restored unless the bookmark is null.
  std::vector<QString> Listed() {
    std::vector<QString> names;
    const TBookmark current = data->hpzl->GetBookmark();
    for (data->hpzl->First(); !data->hpzl->Eof(); data->hpzl->Next())
      names.push_back(data->hpzl->FieldByName(QStringLiteral("hpgg"))->AsString());
    if (!current.IsNull()) data->hpzl->GotoBookmark(current);
    return names;
  }
  // The name is quoted because tests look up an item whose name contains quotes itself. Numbers
  // come back as text too, so a stock of 7 is compared with "7".
  QString Stored(const char* column, const QString& name) {
    return VarToStr(
        Value(QStringLiteral("select %1 from hpzl where hpgg=%2").arg(QLatin1String(column), QuoteSqlString(name))));
  }
  // Opens the list's drop-down with the keyboard and picks the row below.
  static void PickNext(TdcDBComboBox* combo) {
    QWidget* widget = combo->Handle();
    PressKey(widget, Qt::Key_F4);
    PressKey(widget, Qt::Key_Down);
    PressKey(widget, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }
  // Opens the goods item dialog with opener; expect sees it as shown and
  // answers the control that text is typed into, then the dialog saves.
  void SaveTyped(TButton* opener, const QString& text, std::function<TWinControl*(Tfrm_hpxx*)> expect) {
    // The handler outlives this call inside sink, so it keeps text and expect by value. expect
    // runs before anything is typed and therefore sees the dialog's opening values.
    OnItemDialog([this, text, expect = std::move(expect)](Tfrm_hpxx* dialog) {
      TypeText(expect(dialog)->Handle(), text);
      ClickControl(dialog->btnsave);
      EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
    });
    // Returns once the dialog has closed, so a caller can check the stored row directly
    // afterwards.
    ClickControl(opener);
  }
  // Replaces the edit's text by a paste, as a user copying from a sheet.
  static void Paste(TCurrencyEdit* edit, const QString& text) {
    // Selecting everything first makes the paste replace the old value. The clipboard delivers the
    // text in one piece, not key by key. "\x16" is the character Ctrl+V carries: 0x16 is 22, and V
    // is the 22nd letter.
    edit->SetFocus();
    PressKey(edit->Handle(), Qt::Key_A, Qt::ControlModifier);
    Clipboard()->SetAsText(text);
    PressKey(edit->Handle(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  }
  using Names = std::vector<QString>;

  // As a member of the derived fixture the window is destroyed before the AppFixture part, so it
  // goes while the base fixture still stands.
  std::unique_ptr<Tfrm_hpzl> list;
};

TEST_F(GoodsWindows, TheListShowsCategoriesTheirDefaultsAndGoodsInStockColours) {
  int goodsQueries = 0;
  // The hook refers to a local counter, so it is taken off again right after the list is up.
  // Showing the list must open the goods exactly once.
  data->hpzl->AfterOpen = [&goodsQueries](TDataSet*) { ++goodsQueries; };
  Open();
  data->hpzl->AfterOpen = nullptr;
  EXPECT_EQ(goodsQueries, 1);
  EXPECT_EQ(list->Caption(), QStringLiteral("基础资料-货品资料"));
  // The root for all goods plus the two categories of the fixture.
  ASSERT_EQ(list->tvw->Items()->Count(), 3);
  EXPECT_EQ(list->tvw->Items()->Item(0)->Text(), QStringLiteral("货品全部类别"));
  EXPECT_EQ(Listed(), (Names{QStringLiteral("钢笔"), QStringLiteral("铅笔"), QStringLiteral("纸")}));
  // The root is selected at first and has no defaults of its own to show.
  EXPECT_EQ(list->mrdw->Caption(), QString());
  ASSERT_EQ(list->DBGrid1->FieldCount(), 13);
  EXPECT_EQ(list->DBGrid1->ColumnByIndex(5)->GetDisplayLabel(), QStringLiteral("拼音速码"));

  const QImage grid = GrabGrid(list->DBGrid1);
  SaveWindowPicture(list.get(), QStringLiteral("goodswin-goods-list"));
  const int name = 2;  // the indicator, then 货品类别, then 品名规格
  const QColor red(255, 0, 0), blue(0, 0, 255), aqua(0, 255, 255);
  // Grid rows 1 to 3 are 钢笔 (25, over 20), 铅笔 (5, under 10) and 纸 (15, between them), so the third
  // must show neither colour. A few pixels are enough to prove coloured text, while the marking of
  // the selected row has to cover more than 50.
  EXPECT_GT(PixelsNear(grid, list->DBGrid1, name, 1, blue), 3) << "over its upper limit";
  EXPECT_GT(PixelsNear(grid, list->DBGrid1, name, 1, aqua), 50) << "the selected row";
  EXPECT_GT(PixelsNear(grid, list->DBGrid1, name, 2, red), 3) << "under its lower limit";
  EXPECT_EQ(PixelsNear(grid, list->DBGrid1, name, 3, red) + PixelsNear(grid, list->DBGrid1, name, 3, blue), 0);

  // The first Down moves from the root to 文具, the second to 耗材, so the captions below must be that
  // category's 盒, 50 and 5.
  PressKey(list->tvw->Handle(), Qt::Key_Down);
  PressKey(list->tvw->Handle(), Qt::Key_Down);  // 耗材
  EXPECT_EQ(Listed(), Names{QStringLiteral("纸")});
  EXPECT_EQ(list->mrdw->Caption(), QStringLiteral("盒"));
  EXPECT_EQ(list->mrsx->Caption(), QStringLiteral("50"));
  EXPECT_EQ(list->mrxx->Caption(), QStringLiteral("5"));

  // Compared with the count before the click, so earlier previews do not matter.
  const int shown = previewsShown;
  ClickControl(list->btnprint);
  EXPECT_EQ(previewsShown, shown + 1);
  // Closing must leave both data sets closed and put back the statement without a category
  // condition; otherwise the next window to open hpzl would still be limited to 耗材.
  list->Close();
  EXPECT_FALSE(data->hpzl->Active());
  EXPECT_FALSE(data->hplb->Active());
  EXPECT_EQ(data->hpzl->SQL()->Text().trimmed(), QStringLiteral("select * from hpzl order by hplbmc"));
}

// A 13-digit bar code and a goods code are text: the goods list's and the
// goods picker's columns show them whole, read from the texts the grid draws.
TEST_F(GoodsWindows, TheListAndThePickerShowAThirteenDigitBarCodeWhole) {
  Exec("update hpzl set hptm='6901234567892', hpbm='WJ000001' where hpgg='钢笔'");
  // The grid paints into a device that collects the drawn texts instead of pixels; the painter is
  // handed over through the message parameter and ended before the texts are read. Only an exactly
  // equal text counts, so a bar code drawn in exponent form would not be found, and Whole then
  // tells whether the cell cuts it.
  const auto expectCodesWhole = [](TCustomForm* form, TWinControl* grid, const QString& picture) {
    SCOPED_TRACE(picture.toStdString());
    SaveWindowPicture(form, picture);
    TDrawnTextDevice device(grid->Width(), grid->Height());
    QPainter painter(&device);
    grid->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&painter));
    painter.end();
    for (const QString& code : {QStringLiteral("6901234567892"), QStringLiteral("WJ000001")}) {
      const auto drawn = std::find_if(device.Texts().begin(), device.Texts().end(),
                                      [&](const TDrawnText& text) { return text.text == code; });
      ASSERT_NE(drawn, device.Texts().end()) << code.toStdString() << " is drawn as it is";
      EXPECT_TRUE(drawn->Whole()) << code.toStdString() << " is cut by its cell";
    }
  };
  Open();
  expectCodesWhole(list.get(), list->DBGrid1, QStringLiteral("goodswin-bar-code"));
  // The picker shows the same hpzl data set, so the list gives it up first.
  list->Close();
  sink.OnModal = [&](TCustomForm* modal) {
    auto* picker = dynamic_cast<Tfrm_hpsel*>(modal);
    ASSERT_NE(picker, nullptr);
    QApplication::processEvents();
    expectCodesWhole(picker, picker->DBGrid1, QStringLiteral("goodswin-picker-bar-code"));
    ClickControl(picker->btnexit);
  };
  PickGoods();
}

TEST_F(GoodsWindows, AddEditAndDeleteAGoodsItemStoringItsTextsVerbatim) {
  Open();
  // The selected category is what the dialog presets for a new item: 支, 100 and 10 come from 文具.
  PressKey(list->tvw->Handle(), Qt::Key_Down);  // 文具
  OnItemDialog([this](Tfrm_hpxx* dialog) {
    EXPECT_EQ(dialog->Caption(), QStringLiteral("货品信息"));
    EXPECT_EQ(dialog->hplbmc->Text(), QStringLiteral("文具"));
    EXPECT_EQ(dialog->jldw->Text(), QStringLiteral("支"));
    EXPECT_EQ(dialog->kcsx->GetValue(), 100);
    EXPECT_EQ(dialog->kcxx->GetValue(), 10);
    EXPECT_TRUE(dialog->xkcl->Enabled());
    EXPECT_TRUE(dialog->sftx->Checked());
    PickNext(dialog->hplbmc);  // 文具 to 耗材: its defaults come along
    EXPECT_EQ(dialog->hplbmc->Text(), QStringLiteral("耗材"));
    EXPECT_EQ(dialog->jldw->Text(), QStringLiteral("盒"));
    EXPECT_EQ(dialog->kcsx->GetValue(), 50);
    // Typed in small letters on purpose; the stored code is expected as A-01.
    TypeText(dialog->hpbm->Handle(), QStringLiteral("a-01"));
    TypeText(dialog->hpgg->Handle(), kAwkwardText);
    // The code follows the name while it is typed: Latin letters turn into capitals, 铅笔 becomes
    // QB, and quotes and signs stay as they are.
    EXPECT_EQ(dialog->pysm->Text(), QStringLiteral("O'BRIEN \"HB\" QB; DROP TABLE HPZL; --%_"));
    TypeText(dialog->ckrkj->Handle(), QStringLiteral("12.5"));
    TypeText(dialog->xkcl->Handle(), QStringLiteral("7"));
    TypeText(dialog->bz->Handle(), QStringLiteral("备注'"));
    // The box starts ticked, so this click clears it and the row must store false.
    ClickControl(dialog->sftx);
    ClickControl(dialog->btnsave);
    EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
  });
  ClickControl(list->btnadd);
  EXPECT_EQ(Stored("hpbm", kAwkwardText), QStringLiteral("A-01"));
  EXPECT_EQ(Stored("hplbmc", kAwkwardText), QStringLiteral("耗材"));
  EXPECT_EQ(Stored("jldw", kAwkwardText), QStringLiteral("盒"));
  EXPECT_EQ(Stored("ckrkj", kAwkwardText), QStringLiteral("12.5"));
  EXPECT_EQ(Stored("xkcl", kAwkwardText), QStringLiteral("7"));
  EXPECT_EQ(Stored("bz", kAwkwardText), QStringLiteral("备注'"));
  EXPECT_FALSE(Value(QStringLiteral("select sftx from hpzl where hpgg=") + QuoteSqlString(kAwkwardText)).AsBoolean());
  EXPECT_EQ(data->hpzl->FieldByName(QStringLiteral("hpgg"))->AsString(), kAwkwardText) << "the list shows it at once";

  // Edit: the row's own values, the stock locked; a renamed item.
  OnItemDialog([](Tfrm_hpxx* dialog) {
    EXPECT_EQ(dialog->hpgg->Text(), kAwkwardText);
    EXPECT_EQ(dialog->jldw->Text(), QStringLiteral("盒"));
    // Stock can be entered only for a new item. In an edit the 7 is shown but locked, and
    // continuous adding is switched off as well.
    EXPECT_EQ(dialog->xkcl->GetValue(), 7);
    EXPECT_FALSE(dialog->xkcl->Enabled());
    EXPECT_FALSE(dialog->lxtj->Enabled());
    EXPECT_FALSE(dialog->sftx->Checked());
    SaveWindowPicture(dialog, QStringLiteral("goodswin-goods-item"));
    dialog->hpgg->SetFocus();
    // End puts the caret behind the name, so the typed character is added to it and does not
    // replace it.
    PressKey(dialog->hpgg->Handle(), Qt::Key_End);
    TypeText(dialog->hpgg->Handle(), QStringLiteral("改"));
    ClickControl(dialog->btnsave);
  });
  // Records count from 1 and the grid's row 0 holds the titles, so the record number serves as the
  // grid row to double-click.
  const int row = data->hpzl->RecNo();
  QApplication::setActiveWindow(list->Handle());  // back from the dialog
  DoubleClickGridCell(list->DBGrid1, 2, row);
  // Finding the old code under the new name, with the count still at 4, shows that the row was
  // renamed and not copied.
  EXPECT_EQ(Stored("hpbm", kAwkwardText + QStringLiteral("改")), QStringLiteral("A-01"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 4);

  // A cancelled question must leave the row alone; the accepted one further down is then stopped
  // by the stock, a separate check.
  sink.Answers = {mrCancel};
  ClickControl(list->btndelete);
  EXPECT_EQ(sink.LastText(), QStringLiteral("是否要删除该货品资料？"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 4);
  // Its 7 on hand keep it; counted down to none, it goes.
  sink.Answers = {mrOk};
  ClickControl(list->btndelete);
  EXPECT_EQ(sink.LastText(), QStringLiteral("该货品还有库存7盒，不能删除"));
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 4);
  // This changes the table behind the open data set, so the next delete can succeed only if it
  // reads the stock afresh and does not trust the loaded row.
  Exec("update hpzl set xkcl=0 where hpbm='A-01'");
  sink.Answers = {mrOk};
  ClickControl(list->btndelete);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 3);
  // The table still holds three goods, but the list is limited to 文具, so 纸 does not appear.
  EXPECT_EQ(Listed(), (Names{QStringLiteral("钢笔"), QStringLiteral("铅笔")}));
}

TEST_F(GoodsWindows, ABlankNameOrAFailedSaveKeepsTheDialogAndLeavingWritesNothing) {
  // 坏 passes the check for a blank name and fails only in the database, which gives the third case
  // its different message.
  Exec("create trigger refuse before insert on hpzl when new.hpgg='坏' begin select raise(abort, 'refused'); end");
  Open();
  OnItemDialog([this](Tfrm_hpxx* dialog) {
    const struct {
      const char* name;
      const char* message;
    } cases[] = {
        {"", "\"品名规格\"不能为空"},
        {"   ", "\"品名规格\"不能为空"},
        {"坏", "数据保存错误,请与我们联系，谢谢"},
    };
    // All three attempts happen in one dialog. ModalResult stays mrNone after a refusal, so the
    // dialog remains open and the next attempt works on the same pending row.
    for (const auto& c : cases) {
      dialog->hpgg->SetText(QString::fromUtf8(c.name));
      ClickControl(dialog->btnsave);
      EXPECT_EQ(sink.LastText(), QString::fromUtf8(c.message));
      EXPECT_EQ(dialog->ModalResult(), mrNone);
    }
    EXPECT_EQ(data->hpzl->State(), dsInsert) << "the row waits for another try";
    // Leaving has to discard the pending insert; the checks after the click find three rows and
    // the data set back in browse state.
    ClickControl(dialog->btnexit);
  });
  ClickControl(list->btnadd);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 3);
  EXPECT_EQ(data->hpzl->State(), dsBrowse) << "nothing half-written is left in the list";
  EXPECT_EQ(Listed().size(), 3u);
}

// Prices, limits and stock the row cannot take are refused at 保存 naming
// the field and the value, and nothing is stored: a value beyond the largest
// amount a line holds and, since limits and stock count pieces, a fraction,
// shown as it is. One an older version stored (a category's default
// included) is shown as stored, never rounded, and a save that leaves it
// alone keeps it. Negative prices and an upper limit below the lower one
// stay allowed.
TEST_F(GoodsWindows, APriceLimitOrStockTheRowCannotTakeIsRefusedNamingIt) {
  // SQL puts these fractions past the dialog's checks: 7.5 becomes the limit a new 文具 item is
  // offered, while 20.5 and 0.25 already stand in a stored item.
  Exec("update zd_hplb set mrsx=7.5 where mc='文具'");
  Exec("update hpzl set kcsx=20.5, kcxx=0.25 where hpgg='铅笔'");
  Open();
  PressKey(list->tvw->Handle(), Qt::Key_Down);  // 文具
  OnItemDialog([this](Tfrm_hpxx* dialog) {
    // A valid name comes first, so that the refusals below are about the numbers and not about a
    // missing name.
    TypeText(dialog->hpgg->Handle(), QStringLiteral("橡皮"));
    // More digits than a value holds: shown and named as typed, a long text
    // by its beginning.
    const std::string digits300 = QStringLiteral("1234567890").repeated(30).toStdString();
    // The message quotes the first 39 of the 300 digits and then an ellipsis. Both strings must
    // live as long as the table below, which holds only pointers into them.
    const std::string digits300Refused =
        "参考出库价“" + digits300.substr(0, 39) + "…”不能超过9999999999999.99，请重新输入";
    // The case without a text must stay first: it checks the 7.5 the dialog opened with, and the
    // reset at the end of that pass wipes it out.
    const struct {
      TCurrencyEdit* edit;
      const char* text;  // none: as the dialog opened, with the category's default
      // Null skips the check of the display. Where it is given it may differ from the message: a
      // limit pasted as 1e308 is displayed as 1E308 but named as it was pasted.
      const char* shown;
      const char* message;
    } cases[] = {
        {dialog->kcsx, nullptr, "7.5", "库存上限“7.5”不是整数，请重新输入"},
        {dialog->ckrkj, "1e308", nullptr, "参考入库价“1e308”不能超过9999999999999.99，请重新输入"},
        {dialog->ckckj, "-1e20", nullptr, "参考出库价“-1e20”不能超过9999999999999.99，请重新输入"},
        {dialog->ckckj, "123456789012345678", "123456789012345678",
         "参考出库价“123456789012345678”不能超过9999999999999.99，请重新输入"},
        {dialog->ckckj, digits300.c_str(), digits300.c_str(), digits300Refused.c_str()},
        {dialog->kcsx, "12345678901234567", "12345678901234567",
         "库存上限“12345678901234567”不能超过9999999999999.99，请重新输入"},
        {dialog->kcsx, "10000000000000", "10000000000000", "库存上限“10000000000000”不能超过9999999999999.99，请重新输入"},
        {dialog->kcxx, "1e308", "1E308", "库存下限“1e308”不能超过9999999999999.99，请重新输入"},
        {dialog->xkcl, "1e308", "1E308", "现库存量“1e308”不能超过9999999999999.99，请重新输入"},
        {dialog->sjcbj, "1e308", nullptr, "实际成本价“1e308”不能超过9999999999999.99，请重新输入"},
        {dialog->kcsx, "2.5", "2.5", "库存上限“2.5”不是整数，请重新输入"},
        {dialog->kcxx, "0.01", "0.01", "库存下限“0.01”不是整数，请重新输入"},
        {dialog->xkcl, "-1.5", "-1.5", "现库存量“-1.5”不是整数，请重新输入"},
        {dialog->xkcl, "12345678.9", "12345678.9", "现库存量“12345678.9”不是整数，请重新输入"},
        // A fraction a value drops (it holds 1000) is shown and refused as typed.
        {dialog->kcsx, "1000.000000000000001", "1000.000000000000001",
         "库存上限“1000.000000000000001”不是整数，请重新输入"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.message);
      if (c.text) Paste(c.edit, QLatin1String(c.text));
      ClickControl(dialog->btnsave);
      if (c.shown) {
        EXPECT_EQ(c.edit->FormatDisplayText(), QLatin1String(c.shown));
      }
      EXPECT_EQ(sink.LastText(), QString::fromUtf8(c.message));
      EXPECT_EQ(dialog->ModalResult(), mrNone);
      EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 3);
      // Back to a value the field accepts; otherwise this field could be refused again in the next
      // pass and hide the message that pass expects.
      c.edit->SetValue(0);
    }
    // These are the values that must get through: a negative price, and an upper limit of 5 below
    // a lower limit of 9999999999999, the largest whole number that does not exceed
    // 9999999999999.99.
    Paste(dialog->ckrkj, QStringLiteral("-3"));
    Paste(dialog->kcsx, QStringLiteral("5"));
    Paste(dialog->kcxx, QStringLiteral("9999999999999"));
    ClickControl(dialog->btnsave);
    EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
  });
  ClickControl(list->btnadd);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 4);
  // Joining a real number to text in SQLite writes its decimal part, so -3 reads as -3.0.
  EXPECT_EQ(Value(QStringLiteral("select ckrkj||'/'||kcsx||'/'||kcxx from hpzl where hpgg='橡皮'")).AsString(),
            QStringLiteral("-3.0/5.0/9999999999999.0"));

  // The edit button works on the current row, so the item with the stored fractions has to be
  // current before the click.
  ASSERT_TRUE(data->hpzl->Locate(QStringLiteral("hpgg"), Variant(QStringLiteral("铅笔")), {}));
  // Only the remark is typed into. The limits 20.5 and 0.25 appear unrounded and pass because they
  // were not touched, although a fraction entered anew, such as 2.5 above, is refused.
  SaveTyped(list->btnedit, QStringLiteral("旧"), [](Tfrm_hpxx* dialog) -> TWinControl* {
    EXPECT_EQ(dialog->kcsx->FormatDisplayText(), QStringLiteral("20.5"));
    EXPECT_EQ(dialog->kcxx->FormatDisplayText(), QStringLiteral("0.25"));
    SaveWindowPicture(dialog, QStringLiteral("goodswin-stored-fractions"));
    return dialog->bz;
  });
  EXPECT_EQ(Value(QStringLiteral("select kcsx||'/'||kcxx||'/'||bz from hpzl where hpgg='铅笔'")).AsString(),
            QStringLiteral("20.5/0.25/旧"));
}

// 货品类别 changes a category's defaults while another window (the goods
// picker) keeps the categories open: the goods list, opened next in the same
// run, shows them and a new item takes them as they are stored now.
TEST_F(GoodsWindows, ANewItemTakesTheCategorysDefaultsAsStoredNow) {
  sink.OnModal = [](TCustomForm* modal) {
    auto* picker = dynamic_cast<Tfrm_hpsel*>(modal);
    ASSERT_NE(picker, nullptr);
    ClickControl(picker->btnexit);
  };
  PickGoods();
  // The category window edits through simplejczl while the goods list has its own data set, hplb,
  // so the new defaults show up there only if hplb is read again.
  OpenCodeList(1);
  TDataSet* categories = data->simplejczl;
  ASSERT_TRUE(categories->Locate(QStringLiteral("mc"), Variant(QStringLiteral("文具")), {}));
  categories->Edit();
  categories->FieldByName(QStringLiteral("mrdw"))->SetAsString(QStringLiteral("盒"));
  categories->FieldByName(QStringLiteral("mrsx"))->SetAsFloat(70);
  categories->FieldByName(QStringLiteral("mrxx"))->SetAsFloat(7);
  ASSERT_TRUE(SaveCodeList(categories));
  categories->Close();

  Open();
  PressKey(list->tvw->Handle(), Qt::Key_Down);  // 文具
  EXPECT_EQ(list->mrdw->Caption(), QStringLiteral("盒"));
  EXPECT_EQ(list->mrsx->Caption(), QStringLiteral("70"));
  EXPECT_EQ(list->mrxx->Caption(), QStringLiteral("7"));
  // Only the name is typed; unit and limits reach the stored row purely as presets, which the last
  // check reads as 盒, 70 and 7.
  SaveTyped(list->btnadd, QStringLiteral("橡皮"), [](Tfrm_hpxx* dialog) -> TWinControl* {
    EXPECT_EQ(dialog->jldw->Text(), QStringLiteral("盒"));
    EXPECT_EQ(dialog->kcsx->GetValue(), 70);
    EXPECT_EQ(dialog->kcxx->GetValue(), 7);
    return dialog->hpgg;
  });
  EXPECT_EQ(Value(QStringLiteral("select jldw||'/'||kcsx||'/'||kcxx from hpzl where hpgg='橡皮'")).AsString(),
            QStringLiteral("盒/70.0/7.0"));
}

TEST_F(GoodsWindows, ContinuousAddingUnderTheRootClearsTheCategoryAfterEachSave) {
  Open();
  OnItemDialog([this](Tfrm_hpxx* dialog) {
    EXPECT_EQ(dialog->hplbmc->Text(), QString());
    // With this box ticked a save keeps the dialog open and ready for the next item, so both names
    // below are saved within one opening.
    ClickControl(dialog->lxtj);
    for (const char* name : {"订书机", "回形针"}) {
      TypeText(dialog->hpgg->Handle(), QString::fromUtf8(name));
      TypeText(dialog->ckrkj->Handle(), QStringLiteral("3"));
      // A save does not clear the remark, so the second pass types behind what is already there: 同
      // becomes 同同.
      TypeText(dialog->bz->Handle(), QStringLiteral("同"));
      ClickControl(dialog->btnsave);
      EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
      EXPECT_EQ(dialog->hpgg->Text(), QString());
      EXPECT_EQ(dialog->pysm->Text(), QString());
      EXPECT_EQ(dialog->ckrkj->GetValue(), 0);
      EXPECT_EQ(dialog->hplbmc->Text(), QString());
    }
    EXPECT_EQ(dialog->bz->Text(), QStringLiteral("同同"));  // the remark stays
    // A save no longer closes the dialog in this mode, so the test has to leave it by the exit
    // button.
    ClickControl(dialog->btnexit);
  });
  ClickControl(list->btnadd);
  EXPECT_EQ(Stored("pysm", QStringLiteral("订书机")), QStringLiteral("DSJ"));
  EXPECT_EQ(Stored("hplbmc", QStringLiteral("回形针")), QString());
  EXPECT_EQ(Stored("bz", QStringLiteral("回形针")), QStringLiteral("同同"));
  // Three goods of the fixture plus the two added here; the row prepared for a further item must
  // not be stored.
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl")), 5);
}

// With both tables empty each button has to return before it opens a dialog, asks a question or
// shows a message; sink would have counted any of these.
TEST_F(GoodsWindows, NewDoesNothingWithoutCategoriesAndEditNothingWithoutGoods) {
  Exec("delete from hpzl");
  Exec("delete from zd_hplb");
  Open();
  ClickControl(list->btnadd);
  ClickControl(list->btnedit);
  ClickControl(list->btndelete);
  ClickControl(list->btnprint);
  EXPECT_EQ(sink.ModalCount, 0);
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(GoodsWindows, ExportWritesTheGridsColumnsAndRowsBesideTheProgram) {
  SKIP_WITHOUT_XLSX_WRITER();
  // The clock is held still before the path is worked out and stays so during the export, so both
  // see the same time.
  ScopedClock clock(EncodeDateTime(1999, 1, 2, 9, 0, 0, 0));
  const QString path = ExportPath(QStringLiteral("货品资料一览"));
  Open();
  // First the refused question, which must write no file; only the second click may create it.
  sink.Answers = {mrCancel};
  ClickControl(list->btnexport);
  EXPECT_EQ(sink.LastText(), QStringLiteral("是否将记录导出至Excel？"));
  EXPECT_FALSE(QFile::exists(path));
  sink.Answers = {mrOk};
  ClickControl(list->btnexport);
  EXPECT_EQ(sink.LastText(), QStringLiteral("导出EXECL文件完毕，路径为：") + path);
  ASSERT_TRUE(QFile::exists(path));
  const TSheet sheet = ReadWorkbookSheet(path, WorkbookSheetNames(path).first());
  // Removed as soon as it has been read, so that a failing check below does not leave the file
  // behind for the next run.
  QFile::remove(path);
  // One title row and three goods. Index 2 is therefore the second item, 铅笔, and its column 11
  // holds the stock of 5.
  ASSERT_EQ(sheet.rows.size(), 4u);
  ASSERT_EQ(sheet.columnCount, 13);
  EXPECT_EQ(sheet.rows[0][1].AsString(), QStringLiteral("品名规格"));
  EXPECT_EQ(sheet.rows[0][12].AsString(), QStringLiteral("备注"));
  EXPECT_EQ(sheet.rows[2][1].AsString(), QStringLiteral("铅笔"));
  EXPECT_EQ(sheet.rows[2][11].AsDouble(), 5);
}

TEST_F(GoodsWindows, TheMainWindowOpensTheListAndTheListTheImportWizard) {
  Tfrm_main main(nullptr);
  std::vector<QString> opened;
  sink.OnModal = [&opened](TCustomForm* modal) {
    opened.push_back(modal->Caption());
    // The handler runs nested: opening the list calls it, its click on the import button opens the
    // wizard, and that calls it a second time. The wizard is not a Tfrm_hpzl, so the nesting ends
    // there with two captions noted.
    if (auto* shown = dynamic_cast<Tfrm_hpzl*>(modal)) ClickControl(shown->btnimport);
  };
  main.hpzl->Execute();
  EXPECT_EQ(opened, (Names{QStringLiteral("基础资料-货品资料"), QStringLiteral("货品资料导入向导")}));
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(GoodsWindows, GoodsTheImportWizardWroteAreListedWhenItCloses) {
  Open();
  // Stands in for the wizard by writing a row while it is open. The list was loaded before that,
  // so it must read its goods again once the wizard has closed.
  sink.OnModal = [this](TCustomForm* modal) {
    ASSERT_NE(dynamic_cast<Tfrm_hpzlimport*>(modal), nullptr);
    Exec("insert into hpzl(hplbmc,hpgg) values('耗材','墨盒')");  // as its write-back does
  };
  ClickControl(list->btnimport);
  EXPECT_EQ(Listed(), (Names{QStringLiteral("钢笔"), QStringLiteral("铅笔"), QStringLiteral("纸"), QStringLiteral("墨盒")}));
}

TEST_F(GoodsWindows, ClosingTheListAfterADeleteCountsTheHomePagesAlertsAgain) {
  Tfrm_main main(nullptr);
  // The list reaches the main window through this global pointer. It points to a local object
  // here, so it is set back at the end; the checks between are EXPECTs, which do not leave the
  // test early.
  frm_main = &main;
  Open();
  Exec("update hpzl set xkcl=0 where hpgg='铅笔'");  // stock on hand would keep it
  ClickGridCell(list->DBGrid1, 2, 2);  // 铅笔, under its lower limit
  sink.Answers = {mrOk};
  ClickControl(list->btndelete);
  list->Close();
  // Without 铅笔 nothing is under its lower limit, and 钢笔 with 25 against 20 remains the one item
  // over its upper limit, hence 0 and 1.
  EXPECT_EQ(main.kcyj->Caption(), QStringLiteral("当前库存不足货品：0  库存量超上限货品：1"));
  frm_main = nullptr;
}

TEST_F(GoodsWindows, ThePickersUpdateButtonEditsTheCurrentGoodsItem) {
  // One handler serves two nested forms. The picker comes first and takes the lower part; its
  // update button then opens the item dialog, which enters the handler again and is dealt with in
  // the first branch.
  sink.OnModal = [this](TCustomForm* modal) {
    if (auto* dialog = dynamic_cast<Tfrm_hpxx*>(modal)) {
      EXPECT_EQ(dialog->hpgg->Text(), QStringLiteral("铅笔"));
      dialog->hpgg->SetText(QStringLiteral("铅笔 2B"));
      ClickControl(dialog->btnsave);
      return;
    }
    auto* picker = dynamic_cast<Tfrm_hpsel*>(modal);
    ASSERT_NE(picker, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(data->hpzl->Locate(QStringLiteral("hpgg"), Variant(QStringLiteral("铅笔")), {}));
    ClickControl(picker->SpeedButton1);
    // The picker's current row must already carry the new name when the dialog has closed, because
    // that row is what PickGoods hands back.
    EXPECT_EQ(data->hpzl->FieldByName(QStringLiteral("hpgg"))->AsString(), QStringLiteral("铅笔 2B"));
    ClickControl(picker->btnok);
  };
  const std::optional<TGoodsItem> picked = PickGoods();
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->hpgg, QStringLiteral("铅笔 2B"));
  // Setting the name from code updates the pinyin code as typing does.
  EXPECT_EQ(Stored("pysm", QStringLiteral("铅笔 2B")), QStringLiteral("QB 2B"));
}

}  // namespace
