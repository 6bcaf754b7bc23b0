// The stock-in and stock-out windows driven with the mouse and keys: lines
// found by bar code, pinyin code and the goods picker, staged, replaced and
// deleted with the payable total following, and the document saved in one
// transaction or not at all.
#include "stock_fixture.h"
#include "window_input.h"

#include "app/connection/database_connection.h"
#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/database/schema.h"
#include "app/login/current_session.h"
#include "app/main_window/main_window.h"
#include "app/stock/goods_picker_form.h"
#include "app/stock/staff_picker_form.h"
#include "app/stock/staged_lines.h"
#include "app/stock/stock_document_form.h"
#include "app/stock/stock_in_form.h"
#include "app/stock/stock_out_form.h"
#include "controls/edit/combo_box.h"
#include "controls/edit/date_time_picker.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/lookup/lookup_combo.h"
#include "controls/lookup/lookup_list.h"
#include "extcontrols/currency_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/database_error.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/echoed_value.h"
#include "platform/ui/controls/bit_btn.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/core/application.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/services/clipboard.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <string>

namespace {

// Plays a user at the stock-in and stock-out windows: goods are looked up, staged as lines in
// hpcrkdj_tmp, and saved together as a document in ywdj with its lines in hpcrkdj, which also
// moves the stock in hpzl. The tests act through the controls and then check both the window and
// the tables. Messages the program shows are collected in sink, which is cleared before a step
// whose messages are counted. Modal windows are answered by the function in sink.OnModal, which
// must be set before the click that opens them.
class StockDocumentForms : public StockFixture {
protected:
  StockDocumentForms() {
    // The window takes its operator from the session, and the first test expects this name in zdry
    // and in the saved document.
    CurrentSession.yhname = QStringLiteral("admin");
    pencil = AddGoods({.name = QStringLiteral("铅笔"), .barCode = QStringLiteral("6901"),
                       .pinyin = QStringLiteral("QB"), .stock = 10});
    pen = AddGoods({.name = QStringLiteral("钢笔"), .barCode = QStringLiteral("6902"), .pinyin = QStringLiteral("GB"),
                    .stock = 20});
    Exec(QStringLiteral("insert into zd_gys(mc,lxr,tel) values('华北文具','王经理','010-1')"));
  }
  void Show(TStockDocumentForm& form) {
    // Pending events are processed so that the window is laid out and painted before the mouse and
    // keys reach it.
    form.Show();
    QApplication::processEvents();
  }
  // Returns the window through its common base, so that one test body can run for both kinds; what
  // differs, the supplier or the receiving person, is reached by a cast.
  static std::unique_ptr<TStockDocumentForm> NewWindow(TDocumentKind kind) {
    if (kind == TDocumentKind::StockIn) return std::make_unique<Tfrm_hprk>(nullptr);
    return std::make_unique<Tfrm_hpck>(nullptr);
  }
  // Types text into the edit and leaves it with Enter, as a user does.
  static void TypeAndEnter(TWinControl* edit, const QString& text) {
    // The look-ups and checks run when an edit is left, so the focus must be in it before Enter
    // moves on. Typing adds to the text already there, so an edit that still holds text has to be
    // emptied first.
    edit->SetFocus();
    TypeText(edit->Handle(), text);
    PressKey(edit->Handle(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }
  // Replaces the value of a number edit by typing.
  static void TypeNumber(TCurrencyEdit* edit, const QString& text) {
    edit->SetFocus();
    // Selecting the old value first makes the typed text replace it; without this, 3 typed over a
    // 1 would not read as 3.
    PressKey(edit->Handle(), Qt::Key_A, Qt::ControlModifier);
    TypeText(edit->Handle(), text);
  }
  // The offscreen platform has no window manager to give the activation
  // back to the window when a picker closes.
  static void Reactivate(TControl* control) {
    control->Parent()->Handle()->window()->activateWindow();
    QApplication::processEvents();
  }
  // Picks the goods item of that grid row in the goods picker the click opens.
  void PickGoods(TControl* opener, int row) {
    // The click on the opener returns only after the picker has closed, so the answer has to be in
    // place beforehand.
    sink.OnModal = [row](TCustomForm* modal) {
      auto* picker = dynamic_cast<Tfrm_hpsel*>(modal);
      // A failed assertion here ends this function and not the test, so the test goes on without a
      // picked item.
      ASSERT_NE(picker, nullptr);
      QApplication::processEvents();
      // Rows count from 1 below the title, so row 2 is the second goods item.
      ClickGridCell(picker->DBGrid1, 2, row);
      ClickControl(picker->btnok);
    };
    ClickControl(opener);
    // Takes the function away, so that a window opened later is not answered by a row number meant
    // for this one.
    sink.OnModal = nullptr;
    Reactivate(opener);
  }
  // The table name becomes part of the statement, so it must be a plain name and no typed text.
  int Rows(const QString& table) const { return RowCount(QStringLiteral("select * from ") + table); }
  // Pads the serial to three digits: Number(2, "CK") gives CK20261212002.
  QString Number(int serial, const char* prefix = "RK") const {
    return QLatin1String(prefix) + QStringLiteral("20261212%1").arg(serial, 3, 10, QLatin1Char('0'));
  }

  // Ids of the two seeded goods, with 10 and 20 in stock, used to read their stock back after a
  // save.
  qint64 pencil = 0, pen = 0;
};

TEST_F(StockDocumentForms, AStockInDocumentOfTwoLinesIsSavedWithItsStock) {
  Tfrm_hprk form(nullptr);
  Show(form);
  EXPECT_EQ(form.Caption(), QStringLiteral("入库登记"));
  EXPECT_EQ(form.djbhtxt->Text(), Number(1));
  EXPECT_EQ(form.zdry->Text(), QStringLiteral("admin"));
  EXPECT_EQ(form.rkrqtxt->Date(), today);
  EXPECT_TRUE(form.sfjz->Checked());

  // Leaving the bar code edit looks the goods up and fills in name, pinyin code, stock and price.
  TypeAndEnter(form.hptm, QStringLiteral("6901"));
  EXPECT_EQ(form.pmgg->Text(), QStringLiteral("铅笔"));
  EXPECT_EQ(form.pysm->Text(), QStringLiteral("QB"));
  EXPECT_EQ(form.xkcl->Value(), 10);
  EXPECT_EQ(form.ywdj->Value(), 2);
  EXPECT_EQ(form.ActiveControl(), form.pysm) << "Enter moves on";
  TypeNumber(form.ywsl, QStringLiteral("3"));
  // The amount follows while the quantity is still being typed, before the edit is left: 3 × 2 =
  // 6.
  EXPECT_EQ(form.ywje->Value(), 6);
  ClickControl(form.fsadd);
  EXPECT_EQ(form.yfzk->Value(), 6);
  EXPECT_EQ(form.sfzk->Value(), 6);
  EXPECT_TRUE(form.pmgg->Text().isEmpty());
  // Adding empties the entry fields and puts the quantity back to 1. The pen line below relies on
  // it: 1 × 2 raises the payable from 6 to 8.
  EXPECT_EQ(form.ywsl->Value(), 1);
  EXPECT_TRUE(form.djbhtxt->ReadOnly()) << "the number is fixed by its first line";

  PickGoods(form.hplbbtn, 2);  // 钢笔
  EXPECT_EQ(form.pmgg->Text(), QStringLiteral("钢笔"));
  EXPECT_EQ(form.hptm->Text(), QStringLiteral("6902"));
  ClickControl(form.fsadd);
  EXPECT_EQ(form.yfzk->Value(), 8);

  // A paid amount that differs from the payable, to show that the next change of lines overwrites
  // it.
  TypeNumber(form.sfzk, QStringLiteral("5"));
  TypeAndEnter(form.pysm, QStringLiteral("qb"));  // the same goods again replaces its line
  TypeNumber(form.ywsl, QStringLiteral("5"));
  sink.Calls.clear();
  // The goods are already staged, so the window asks first; the replacement goes ahead, and the
  // payable becomes 5 × 2 + 1 × 2 = 12 with still two lines.
  ClickControl(form.fsadd);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("该货品已经在列表中，是否更新?"));
  EXPECT_EQ(form.yfzk->Value(), 12);
  EXPECT_EQ(form.sfzk->Value(), 12) << "a typed paid amount follows the payable total";
  EXPECT_EQ(data->hpcrkdj_tmp->RecordCount(), 2);

  TypeAndEnter(form.gystxt, QStringLiteral("华北"));
  EXPECT_EQ(form.gystxt->Text(), QStringLiteral("华北文具")) << "completed from the suppliers";
  SaveWindowPicture(&form, QStringLiteral("stockwin-stock-in"));
  sink.Calls.clear();
  ClickControl(form.btnok);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
  // 10 + 5 and 20 + 1: the stock moves by the quantities finally staged, not by the 3 that was
  // replaced.
  EXPECT_EQ(Stock(pencil), 15);
  EXPECT_EQ(Stock(pen), 21);
  // Joins the columns into one text so that a single comparison covers the row; SQLite writes the
  // real number 12 as 12.0.
  EXPECT_EQ(Value(QStringLiteral("select gycs||'/'||zdry||'/'||yfzk||'/'||sfzk||'/'||sfjz||'/'||ywrq from ywdj "
                                 "where djbh='RK20261212001' and djlx='i'"))
                .AsString(),
            QStringLiteral("华北文具/admin/12.0/12.0/1/%1").arg(today));
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj where djbh='RK20261212001' and djlx='i'")), 2);
  // A saved document is closed to changes: saving, number and entry are disabled, and the way on
  // is a new document.
  EXPECT_FALSE(form.btnok->Enabled());
  EXPECT_FALSE(form.djbhtxt->Enabled());
  EXPECT_FALSE(form.hptm->Enabled());
  EXPECT_TRUE(form.Btnnew->Enabled());

  // Draws the next number and opens the window for entry again, with the number editable until a
  // first line is staged.
  ClickControl(form.Btnnew);
  EXPECT_EQ(form.djbhtxt->Text(), Number(2));
  EXPECT_FALSE(form.djbhtxt->ReadOnly());
  EXPECT_TRUE(form.btnok->Enabled());
  EXPECT_TRUE(form.hptm->Enabled());
  EXPECT_TRUE(form.gystxt->Text().isEmpty());
  EXPECT_EQ(form.yfzk->Value(), 0);
  EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 0);

  TypeAndEnter(form.hptm, QStringLiteral("6902"));
  ClickControl(form.fsadd);
  form.Close();
  EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 0) << "closing drops the lines never saved";
  // The number drawn for the document that was closed unsaved stays on record as the highest one.
  EXPECT_EQ(Value(QStringLiteral("select rkmaxno from flowid")).AsString(), Number(2));
}

TEST_F(StockDocumentForms, AFailingSaveLeavesTheDatabaseAsItWas) {
  Tfrm_hprk form(nullptr);
  Show(form);
  TypeAndEnter(form.hptm, QStringLiteral("6901"));
  ClickControl(form.fsadd);
  sink.Calls.clear();
  ClickControl(form.btnok);
  EXPECT_EQ(sink.LastText(), QStringLiteral("请选择供应商"));
  EXPECT_TRUE(form.hptm->Enabled()) << "a refused save leaves the document open";
  // Two refusals come before anything is written: no supplier at all, and a supplier that is not
  // in zd_gys.
  TypeAndEnter(form.gystxt, QStringLiteral("南方纸业"));
  ClickControl(form.btnok);
  EXPECT_EQ(sink.LastText(), QStringLiteral("该供应商不正确或不存在")) << "a supplier not in the list";
  EXPECT_EQ(Rows(QStringLiteral("ywdj")) + Rows(QStringLiteral("hpcrkdj")), 0);
  EXPECT_EQ(Stock(pencil), 10);
  EXPECT_TRUE(form.btnok->Enabled());
  // The refused name is still in the edit, and typing would add to it.
  form.gystxt->Clear();
  TypeAndEnter(form.gystxt, QStringLiteral("华北文具"));

  // Makes the insert into ywdj fail inside the save, so the checks below can show that stock and
  // lines written with it are undone too.
  Exec(QStringLiteral("create trigger refuse before insert on ywdj begin select raise(abort, 'no'); end"));
  sink.Calls.clear();
  ClickControl(form.btnok);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("系统异常,数据保存错误"));
  EXPECT_EQ(Stock(pencil), 10);
  EXPECT_EQ(Rows(QStringLiteral("hpcrkdj")), 0);
  EXPECT_EQ(Rows(QStringLiteral("ywdj")), 0);
  EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 1) << "the staged line waits for another try";
  EXPECT_TRUE(form.btnok->Enabled());
  // The document has not been saved yet, so printing is refused as well.
  ClickControl(form.prn);
  EXPECT_EQ(sink.LastText(), QStringLiteral("打印单据之前请先保存单据"));

  // With the trigger gone, the same window saves the same staged line on a second click, without
  // anything being entered again.
  Exec(QStringLiteral("drop trigger refuse"));
  ClickControl(form.btnok);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
  EXPECT_EQ(Stock(pencil), 11);
  EXPECT_EQ(Rows(QStringLiteral("ywdj")), 1);
  sink.Calls.clear();
  // After the save, printing shows one preview and no message.
  ClickControl(form.prn);
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(previewsShown, 1);
}

// A save the database refuses says why: another program holds the file, it
// may not be written, the disk is full. Closing the window succeeds all the
// same; its staged line goes at the next opening of the database.
TEST_F(StockDocumentForms, ARefusedSaveSaysWhyAndTheWindowStillCloses) {
  // A second connection to the same file stands for the other program.
  SqliteDatabase other;
  other.Open(DatabasePath(), DatabasePassword());
  // Each case carries the expected reason, a step that makes writing fail and a step that undoes
  // it, so the cases can run one after another in the same window.
  struct TCase {
    QString cause;
    std::function<void()> refuse;
    std::function<void()> mend;
  };
  // An immediate transaction takes SQLite's write lock at once, so the window's connection cannot
  // write until the other one rolls back. query_only makes SQLite refuse writes on the window's
  // own connection.
  const TCase cases[] = {
      {QStringLiteral("数据库正被其他程序使用，请稍后再试！"),
       [&] { other.Execute(QStringLiteral("begin immediate")); }, [&] { other.RollbackTrans(); }},
      {QStringLiteral("数据库文件为只读，不能写入数据！"), [&] { Exec(QStringLiteral("pragma query_only=1")); },
       [&] { Exec(QStringLiteral("pragma query_only=0")); }},
      // Document lines fill the file up to its last page: the next one needs a page more.
      {QStringLiteral("磁盘空间已满，数据不能写入！"),
       [&] {
         // Without waiting for the disk, the many single inserts below finish sooner; the mending
         // step sets it back to full.
         Exec(QStringLiteral("pragma synchronous=off"));
         // Setting the limit to the present number of pages means the file cannot grow.
         Exec(QStringLiteral("pragma max_page_count=") + Value(QStringLiteral("pragma page_count")).AsString());
         // The endless loop is left by the exception of the insert that finds no room, so that
         // error is expected and dropped.
         try {
           for (;;)
             Exec(QStringLiteral("insert into hpcrkdj(djbh,djlx,hpid,sl) "
                                 "select 'RK0','i',count(*)+1000,1 from hpcrkdj"));
         } catch (const EDatabaseError&) {
         }
       },
       [&] {
         // The filler rows go first, then the page limit is raised again, so that later writes
         // find room.
         Exec(QStringLiteral("delete from hpcrkdj"));
         Exec(QStringLiteral("pragma max_page_count=1073741823"));
         Exec(QStringLiteral("pragma synchronous=full"));
       }},
  };
  {
    // The window has a block of its own, so it is gone before the database is opened again below.
    Tfrm_hprk form(nullptr);
    Show(form);
    TypeAndEnter(form.hptm, QStringLiteral("6901"));
    ClickControl(form.fsadd);
    TypeAndEnter(form.gystxt, QStringLiteral("华北文具"));
    // One window goes through the three causes, which also shows that a refused save leaves its
    // line staged and the button ready for another try.
    for (const TCase& c : cases) {
      c.refuse();
      sink.Calls.clear();
      ClickControl(form.btnok);
      ASSERT_EQ(sink.Calls.size(), 1u) << c.cause.toStdString();
      EXPECT_EQ(sink.LastText(), QStringLiteral("系统异常,数据保存错误\r") + c.cause);
      // Undone before the tables are read, so the counts are taken from a database that works
      // normally again.
      c.mend();
      EXPECT_EQ(Rows(QStringLiteral("ywdj")), 0);
      EXPECT_EQ(Stock(pencil), 10);
    }

    // With writing refused, the window cannot delete its staged line while closing; it must close
    // without a message, and the line stays behind.
    Exec(QStringLiteral("pragma query_only=1"));
    sink.Calls.clear();
    form.Close();
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(sink.Calls.empty());
    Exec(QStringLiteral("pragma query_only=0"));
    EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 1);
  }
  // Opening the database clears the line left over, as its window is gone.
  OpenApplicationDatabase(data->gdzccon, DatabasePath(), TDatabaseCheck::Quick);
  EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 0);
}

TEST_F(StockDocumentForms, EntryMistakesAreRefusedWithTheirMessage) {
  Tfrm_hprk form(nullptr);
  Show(form);
  // Nothing has been looked up yet, so there are no goods to add.
  ClickControl(form.fsadd);
  EXPECT_EQ(sink.LastText(), QStringLiteral("请选择货品进行入库操作"));

  sink.Calls.clear();
  // The quote belongs to the code: the answer must be that the code does not exist, not a database
  // error.
  TypeAndEnter(form.hptm, QStringLiteral("69'01"));
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("该条码不正确或不存在"));
  EXPECT_EQ(form.ActiveControl(), form.hptm) << "the focus stays on the code";
  // An edit with a wrong code keeps the focus, so it is emptied before the test moves to the next
  // one.
  form.hptm->SetText(QString());
  TypeAndEnter(form.pysm, QStringLiteral("x"));
  EXPECT_EQ(sink.LastText(), QStringLiteral("该拼音速码不正确或不存在"));
  EXPECT_EQ(form.ActiveControl(), form.pysm);

  ClickControl(form.fsdel);  // no line: nothing to delete
  EXPECT_EQ(form.yfzk->Value(), 0);
  form.pysm->SetText(QString());
  TypeAndEnter(form.hptm, QStringLiteral("6902"));
  ClickControl(form.fsadd);
  EXPECT_EQ(form.yfzk->Value(), 2);
  // The one line was 1 × 2, so deleting it brings payable and paid amount back to 0.
  ClickControl(form.fsdel);
  EXPECT_EQ(form.yfzk->Value(), 0);
  EXPECT_EQ(form.sfzk->Value(), 0);
  EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 0);
  ClickControl(form.prn);
  EXPECT_EQ(sink.LastText(), QStringLiteral("打印单据之前请先保存单据"));
}

TEST_F(StockDocumentForms, NumbersALineCannotHoldAreRefusedWhenAdded) {
  // The member pointer names the edit that must get the focus, that is, the one holding the number
  // to correct.
  struct TTooLarge {
    const char* quantity;
    const char* price;
    TCurrencyEdit* TStockDocumentForm::*focused;
    const char* refusal;
  };
  // The limit is checked for quantity, price and amount. In the last row 10000000 × 10000000 gives
  // 100000000000000, which is beyond 9999999999999.99 although both factors are within it.
  const TTooLarge cases[] = {
      {"99999999999999999999", "2", &TStockDocumentForm::ywsl, "数量“99999999999999999999”"},
      {"1", "99999999999999999999", &TStockDocumentForm::ywdj, "单价“99999999999999999999”"},
      // each fits, the amount does not
      {"10000000", "10000000", &TStockDocumentForm::ywje, "金额“100000000000000”"},
  };
  Tfrm_hprk form(nullptr);
  Show(form);
  TypeAndEnter(form.hptm, QStringLiteral("6901"));
  // The goods looked up once serve the three cases, because a refused line leaves the entry fields
  // filled.
  for (const TTooLarge& c : cases) {
    TypeNumber(form.ywsl, QLatin1String(c.quantity));
    TypeNumber(form.ywdj, QLatin1String(c.price));
    sink.Calls.clear();
    ClickControl(form.fsadd);
    ASSERT_EQ(sink.Calls.size(), 1u) << c.quantity << " x " << c.price;
    EXPECT_EQ(sink.LastText(), QString::fromUtf8(c.refusal) + QStringLiteral("不能超过9999999999999.99，请重新输入"));
    EXPECT_EQ(form.ActiveControl(), form.*c.focused) << c.quantity << " x " << c.price;
    EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 0);
  }
  // Just inside the limit: 9999999999999 × 1 is accepted, and with the 10 in stock the sum is
  // 10000000000009.
  TypeNumber(form.ywsl, QStringLiteral("9999999999999"));
  TypeNumber(form.ywdj, QStringLiteral("1"));
  ClickControl(form.fsadd);
  TypeAndEnter(form.gystxt, QStringLiteral("华北文具"));
  ClickControl(form.btnok);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功")) << "the largest quantity saves";
  EXPECT_EQ(Stock(pencil), 10000000000009.0);
}

// A quantity is a count of items: the edit keeps the decimal point out of
// typing and pasting, and the stock on hand stays the sum of the stored lines.
TEST_F(StockDocumentForms, QuantitiesAreWholeAndTheStockOnHandIsTheSumOfTheLines) {
  // The stock-out round names 张三 as the receiver, so the staff table has to know this person.
  Exec(QStringLiteral("insert into zd_bm(bm_no,bm_mc) values('01','办公室')"));
  Exec(QStringLiteral("insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc,sflz) values('A1','张三','01','办公室',0)"));
  struct TCase {
    TDocumentKind kind;
    const char* fraction;
    const char* typed;  // what typing the fraction gives
    const char* whole;
  };
  // Without its point, 2.5 becomes 25. The whole number is then typed in its place, and it is the
  // one that gets saved.
  const TCase cases[] = {
      {TDocumentKind::StockIn, "2.5", "25", "2"},
      {TDocumentKind::StockOut, "1.5", "15", "1"},
      {TDocumentKind::StockIn, "1.234", "1234", "3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fraction);
    const std::unique_ptr<TStockDocumentForm> form = NewWindow(c.kind);
    Show(*form);
    // A save needs the other party: a supplier for stock-in, a receiving person for stock-out.
    if (auto* stockIn = dynamic_cast<Tfrm_hprk*>(form.get()))
      TypeAndEnter(stockIn->gystxt, QStringLiteral("华北文具"));
    else
      static_cast<Tfrm_hpck*>(form.get())->lyr->SetText(QStringLiteral("张三"));
    TypeAndEnter(form->hptm, QStringLiteral("6901"));
    TypeNumber(form->ywsl, QLatin1String(c.fraction));
    EXPECT_EQ(form->ywsl->Text(), QLatin1String(c.typed));

    // Selecting the text first lets the paste replace it, so the pasted value can be compared with
    // the typed one. The "\x16" is the character that Ctrl+V produces.
    PressKey(form->ywsl->Handle(), Qt::Key_A, Qt::ControlModifier);
    Clipboard()->SetAsText(QLatin1String(c.fraction));
    PressKey(form->ywsl->Handle(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(form->ywsl->Text(), QLatin1String(c.typed)) << "a pasted point is refused as a typed one";

    TypeNumber(form->ywsl, QLatin1String(c.whole));
    ClickControl(form->fsadd);
    ClickControl(form->btnok);
    EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
    form->Close();
  }
  // Two stock-in documents add 2 and 3 and the stock-out document takes 1, so 10 becomes 14.
  EXPECT_EQ(Stock(pencil), 10 + 2 - 1 + 3);
  // The same movement from the stored lines: 'i' counts up and the other kind down, 2 - 1 + 3 = 4.
  EXPECT_EQ(Stock(pencil) - 10,
            Value(QStringLiteral("select sum(case djlx when 'i' then sl else -sl end) from hpcrkdj")).AsDouble());
}

// A quantity, price, amount or paid amount no line or document can hold is
// refused where it is entered, naming it as typed, whichever way the edit is
// left and by the button that stores it; the amount never shows a value that
// is no number, and the line staged after the correction is its quantity
// times its price. (The X-server test clicks 增加 and 退出 while the edit
// holds the value; here a click leaves no edit and the button refuses it.)
TEST_F(StockDocumentForms, AValueNoLineCanHoldIsRefusedWhereItIsEntered) {
  // Kept so that it can be put back at the end; until then errors raised while an edit is left are
  // reported as messages that sink can count.
  const auto handler = Application->OnException;
  Application->OnException = ReportUnhandledException;  // as the program runs
  Exec(QStringLiteral("insert into zd_bm(bm_no,bm_mc) values('01','办公室')"));
  Exec(QStringLiteral("insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc,sflz) values('A1','张三','01','办公室',0)"));
  // Twenty nines are an ordinary number far above the limit, while 320 digits are more than a
  // double can hold.
  const QString nines20(20, u'9'), nines320(320, u'9');
  // storing is the button that would write the value away: fsadd for the numbers of a line, btnok
  // for the paid amount of the document.
  struct TCase {
    TDocumentKind kind;
    TCurrencyEdit* TStockDocumentForm::*edit;
    TButton* TStockDocumentForm::*storing;
    bool pasted;
    QString text;
    QString field;
  };
  using F = TStockDocumentForm;
  const TDocumentKind in = TDocumentKind::StockIn, out = TDocumentKind::StockOut;
  // 1E308 as a quantity is still a finite double, but times the price of 2 it overflows to
  // infinity; this is what the check for INF below watches. The paid amount has a different name
  // in the two kinds, 实付账款 and 实收账款, and the message must use the right one.
  const TCase cases[] = {
      {in, &F::ywdj, &F::fsadd, true, QStringLiteral("1E308"), QStringLiteral("单价")},
      {in, &F::ywsl, &F::fsadd, true, QStringLiteral("1E308"), QStringLiteral("数量")},
      {out, &F::ywsl, &F::fsadd, false, nines20, QStringLiteral("数量")},
      {out, &F::ywje, &F::fsadd, true, QStringLiteral("1e15"), QStringLiteral("金额")},
      {in, &F::sfzk, &F::btnok, true, QStringLiteral("1E308"), QStringLiteral("实付账款")},
      {in, &F::sfzk, &F::btnok, false, nines20, QStringLiteral("实付账款")},
      {in, &F::sfzk, &F::btnok, true, nines320, QStringLiteral("实付账款")},
      {out, &F::sfzk, &F::btnok, true, QStringLiteral("-1e20"), QStringLiteral("实收账款")},
  };
  // A way of leaving the edit or trying to store its value; the refusal must read the same for the
  // three of them.
  struct TRoad {
    const char* name;
    std::function<void(TStockDocumentForm&, TWinControl*, TButton*)> leave;
  };
  const TRoad roads[] = {
      {"Tab",
       [](TStockDocumentForm&, TWinControl* edit, TButton*) {
         PressKey(edit->Handle(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
       }},
      {"Return",
       [](TStockDocumentForm&, TWinControl* edit, TButton*) {
         PressKey(edit->Handle(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
       }},
      {"the button", [](TStockDocumentForm&, TWinControl*, TButton* storing) { ClickControl(storing); }},
  };
  for (const TCase& c : cases) {
    const std::unique_ptr<TStockDocumentForm> form = NewWindow(c.kind);
    Show(*form);
    // Looking the goods up gives the line a price of 2, so the amount is recalculated from a real
    // price when the quantity changes.
    TypeAndEnter(form->hptm, QStringLiteral("6901"));
    TCurrencyEdit* edit = (*form).*c.edit;
    for (const TRoad& road : roads) {
      SCOPED_TRACE(c.text.left(20).toStdString() + " left by " + road.name);
      edit->SetFocus();
      PressKey(edit->Handle(), Qt::Key_A, Qt::ControlModifier);
      if (c.pasted) {
        Clipboard()->SetAsText(c.text);
        PressKey(edit->Handle(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
      } else {
        TypeText(edit->Handle(), c.text);
      }
      // The edit must take the text unchanged; the value is judged when the edit is left or
      // stored, not while it is entered.
      ASSERT_EQ(edit->Text(), c.text);
      // Looks at both the raw text and the formatted display, since the amount is recalculated
      // before the value is refused.
      EXPECT_FALSE(form->ywje->Text().contains(QStringLiteral("INF")) ||
                   form->ywje->FormatDisplayText().contains(QStringLiteral("INF")));
      // Cleared right before leaving, so that exactly one message can be asked for: a second one
      // would mean the value was refused twice.
      sink.Calls.clear();
      road.leave(*form, edit, (*form).*c.storing);
      ASSERT_EQ(sink.Calls.size(), 1u);
      // A long value shows its beginning, the sentence after it whole.
      EXPECT_EQ(sink.LastText(),
                c.field + u'“' + EchoedValue(c.text) + QStringLiteral("”不能超过9999999999999.99，请重新输入"));
      EXPECT_EQ(form->ActiveControl(), edit);
      // Nothing may have been staged or saved by the refused attempt.
      EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")) + Rows(QStringLiteral("ywdj")), 0);
    }
    // Puts a valid number into the refused edit, since it would otherwise go on holding the focus.
    TypeNumber(edit, QStringLiteral("2"));  // corrected where it was refused
    sink.Calls.clear();
    TypeNumber(form->ywsl, QStringLiteral("3"));
    TypeNumber(form->ywdj, QStringLiteral("1.25"));
    // Tab now moves on from the price to the amount, as the values are within the limit again.
    PressKey(form->ywdj->Handle(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(form->ActiveControl(), form->ywje);
    ClickControl(form->fsadd);
    EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
    // 3 × 1.25 = 3.75 shows that the refused number left no trace in the amount.
    EXPECT_EQ(Value(QStringLiteral("select sl||'*'||dj||'='||je from hpcrkdj_tmp")).AsString(),
              QStringLiteral("3.0*1.25=3.75"));
    // Closing drops the staged line, so the next case starts with an empty hpcrkdj_tmp and the
    // count of 0 holds again.
    form->Close();
  }
  Application->OnException = handler;
}

// An edit left holding the start of a number (a pasted number with its last
// character deleted) is refused naming the field and the text, the focus
// kept; nothing is staged and the program never answers 系统出错.
TEST_F(StockDocumentForms, AnEditLeftHoldingTheStartOfANumberIsRefusedNamingIt) {
  const auto handler = Application->OnException;
  Application->OnException = ReportUnhandledException;  // as the program runs
  // Deleting the last character leaves "1e" from 1e5, "-" from -5 and "1e-" from 1e-5: beginnings
  // of numbers that have no value yet.
  const struct {
    TCurrencyEdit* TStockDocumentForm::*edit;
    TButton* TStockDocumentForm::*storing;  // reads the edit's value to store it
    const char* pasted;
    const char* refusal;
  } cases[] = {
      {&TStockDocumentForm::ywsl, &TStockDocumentForm::fsadd, "1e5", "入库数量“1e”不是有效的数字"},
      {&TStockDocumentForm::ywdj, &TStockDocumentForm::fsadd, "-5", "入库单价“-”不是有效的数字"},
      {&TStockDocumentForm::sfzk, &TStockDocumentForm::btnok, "1e-5", "实付账款“1e-”不是有效的数字"},
  };
  Tfrm_hprk form(nullptr);
  Show(form);
  TypeAndEnter(form.hptm, QStringLiteral("6901"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    TCurrencyEdit* edit = form.*c.edit;
    edit->SetFocus();
    PressKey(edit->Handle(), Qt::Key_A, Qt::ControlModifier);
    Clipboard()->SetAsText(QLatin1String(c.pasted));
    PressKey(edit->Handle(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    // End puts the caret behind the pasted text, so Backspace removes its last character.
    PressKey(edit->Handle(), Qt::Key_End);
    PressKey(edit->Handle(), Qt::Key_Backspace);
    sink.Calls.clear();
    PressKey(edit->Handle(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.LastText(), QString::fromUtf8(c.refusal));
    EXPECT_EQ(form.ActiveControl(), edit);
    // The refused text is left fully selected, so that typing replaces it.
    EXPECT_EQ(edit->SelLength(), edit->Text().size());
    EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 0);
    // Offscreen a click takes no focus: the edit is not left, the button
    // still finds the text no number where it reads the value.
    sink.Calls.clear();
    ClickControl(form.*c.storing);
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.LastText(), QString::fromUtf8(c.refusal));
    EXPECT_EQ(form.ActiveControl(), edit);
    EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 0);
    EXPECT_EQ(Rows(QStringLiteral("hpcrkdj")), 0);
    // A valid number lets the focus leave this edit for the next case.
    TypeNumber(edit, QStringLiteral("1"));
  }
  form.Close();
  Application->OnException = handler;
}

// A document without a date, or with a paid amount beyond what is stored,
// is refused with the reason; the database stays as it was.
TEST_F(StockDocumentForms, AClearedDateOrAPaidAmountBeyondTheLimitIsRefused) {
  Tfrm_hprk form(nullptr);
  Show(form);
  TypeAndEnter(form.hptm, QStringLiteral("6901"));
  form.rkrqtxt->SetFocus();
  // Delete empties the date, which then reads as 0; that is how a missing date is recognised here.
  PressKey(form.rkrqtxt->Handle(), Qt::Key_Delete);
  ASSERT_EQ(form.rkrqtxt->Date(), 0);
  sink.Calls.clear();
  ClickControl(form.fsadd);
  ASSERT_EQ(sink.Calls.size(), 1u);
  EXPECT_EQ(sink.LastText(), QStringLiteral("单据日期不能为空，请选择日期"));
  EXPECT_EQ(form.ActiveControl(), form.rkrqtxt);
  EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 0);

  // The refused click left the goods in the entry fields, so adding works once the date is back.
  form.rkrqtxt->SetDate(today);
  ClickControl(form.fsadd);
  TypeAndEnter(form.gystxt, QStringLiteral("华北文具"));
  struct TCase {
    const char* pastedPaid;  // null: the date is cleared
    const char* message;
  };
  // The limit applies to the size of the number: -10000000000000 lies as far outside as its
  // positive counterpart.
  const TCase cases[] = {
      {nullptr, "单据日期不能为空，请选择日期"},
      {"1e308", "实付账款“1e308”不能超过9999999999999.99，请重新输入"},
      {"-10000000000000", "实付账款“-10000000000000”不能超过9999999999999.99，请重新输入"},
  };
  for (const TCase& c : cases) {
    // Restores the date that the first case cleared; otherwise the missing date would be reported
    // again instead of the paid amount.
    form.rkrqtxt->SetDate(today);
    if (c.pastedPaid) {
      form.sfzk->SetFocus();
      PressKey(form.sfzk->Handle(), Qt::Key_A, Qt::ControlModifier);
      Clipboard()->SetAsText(QLatin1String(c.pastedPaid));
      PressKey(form.sfzk->Handle(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    } else {
      form.rkrqtxt->Clear();
    }
    sink.Calls.clear();
    ClickControl(form.btnok);
    ASSERT_EQ(sink.Calls.size(), 1u);
    EXPECT_EQ(sink.LastText(), QString::fromUtf8(c.message));
    EXPECT_EQ(Rows(QStringLiteral("ywdj")) + Rows(QStringLiteral("hpcrkdj")), 0);
    EXPECT_EQ(Stock(pencil), 10);
    EXPECT_TRUE(form.btnok->Enabled());
  }
  // Replaces the refused amount with a negative one inside the limit, and the save stores it as
  // -5.0.
  TypeNumber(form.sfzk, QStringLiteral("-5"));  // a negative paid amount is kept
  ClickControl(form.btnok);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
  EXPECT_EQ(Value(QStringLiteral("select sfzk||'/'||ywrq from ywdj")).AsString(), QStringLiteral("-5.0/%1").arg(today));
}

TEST_F(StockDocumentForms, OpeningTheDatabaseDropsTheLinesNoRunningProgramHolds) {
  // Lines a killed program left behind, under the numbers the next windows
  // draw: one names no holder, one a holder whose program is gone.
  Exec(QStringLiteral("insert into hpcrkdj_tmp(djbh,djlx,hpid,sl) values('%1','i',%2,1)").arg(Number(1)).arg(pen));
  // Left over from a stock-out window under the number the next such window would draw.
  Exec(QStringLiteral("insert into hpcrkdj_tmp(djbh,djlx,hpid,sl) values('%1','e',%2,1)").arg(Number(1, "CK")).arg(pen));
  // Names a holder, 4242, that is no running program, so the entry must go together with its line.
  Exec(QStringLiteral("insert into hpcrkdj_tmp_holder(djlx,djbh,holder) values('e','%1',4242)").arg(Number(1, "CK")));
  OpenApplicationDatabase(data->gdzccon, DatabasePath(), TDatabaseCheck::Quick);
  EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 0);
  EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp_holder")), 0);

  // The new window draws the number the left-over line had, so a line that survived would end up
  // in this document.
  Tfrm_hprk form(nullptr);
  Show(form);
  TypeAndEnter(form.hptm, QStringLiteral("6901"));
  ClickControl(form.fsadd);
  // Opening the database while the window holds its line must not take that line away.
  OpenApplicationDatabase(data->gdzccon, DatabasePath(), TDatabaseCheck::Quick);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj_tmp where djlx='i' and hpid=%1").arg(pencil)), 1)
      << "the open window keeps its line";
}

// The payable shown is the sum of the lines stored, however they came to
// differ from what the window added up (here a line removed behind it).
TEST_F(StockDocumentForms, ThePayableShownAndSavedIsTheSumOfTheStoredLines) {
  Tfrm_hprk form(nullptr);
  Show(form);
  TypeAndEnter(form.hptm, QStringLiteral("6901"));
  TypeNumber(form.ywsl, QStringLiteral("10"));
  ClickControl(form.fsadd);
  EXPECT_EQ(form.yfzk->Value(), 20);
  // Removes the line behind the window's back, so a total kept in the window would no longer match
  // the table.
  Exec(QStringLiteral("delete from hpcrkdj_tmp"));
  TypeAndEnter(form.hptm, QStringLiteral("6901"));
  TypeNumber(form.ywsl, QStringLiteral("10"));
  // A running total would now show 20 + 20 = 40; adding up the stored lines gives 10 × 2 = 20.
  ClickControl(form.fsadd);
  EXPECT_EQ(form.yfzk->Value(), 20);
  EXPECT_EQ(form.sfzk->Value(), 20);
  TypeAndEnter(form.gystxt, QStringLiteral("华北文具"));
  ClickControl(form.btnok);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
  EXPECT_EQ(Value(QStringLiteral("select yfzk||'/'||sfzk from ywdj")).AsString(), QStringLiteral("20.0/20.0"));
  // The saved lines add up to the payable stored with the document.
  EXPECT_EQ(Value(QStringLiteral("select sum(je) from hpcrkdj")).AsDouble(), 20);
}

TEST_F(StockDocumentForms, TypedTextsAreStoredAsTyped) {
  // Quotes, a semicolon and a comment mark would break or change a statement put together from
  // text, so they must travel as values.
  const QString supplier = QStringLiteral("O'Brien \"文具\"; drop table ywdj;--");
  const QString remark = QStringLiteral("备注 'a' % _ \\ ;");
  // Passes the name as a parameter, which needs no doubling of its quotes.
  data->gdzccon->Execute(QStringLiteral("insert into zd_gys(mc) values(:mc)"), {{QStringLiteral("mc"), supplier}});
  Tfrm_hprk form(nullptr);
  Show(form);
  // Replaces the drawn number by hand. It is typed in lower case and stored as RK'1, for the
  // document as well as for its line.
  form.djbhtxt->SetFocus();
  PressKey(form.djbhtxt->Handle(), Qt::Key_A, Qt::ControlModifier);
  TypeText(form.djbhtxt->Handle(), QStringLiteral("rk'1"));
  TypeAndEnter(form.hptm, QStringLiteral("6901"));
  ClickControl(form.fsadd);
  TypeAndEnter(form.gystxt, supplier);
  TypeAndEnter(form.djzy, remark);
  // The box starts out checked, so one click turns it off and sfjz is stored as 0.
  ClickControl(form.sfjz);
  ClickControl(form.btnok);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
  EXPECT_EQ(Value(QStringLiteral("select djbh from ywdj")).AsString(), QStringLiteral("RK'1"));
  EXPECT_EQ(Value(QStringLiteral("select gycs from ywdj")).AsString(), supplier);
  EXPECT_EQ(Value(QStringLiteral("select bz from ywdj")).AsString(), remark.trimmed());
  EXPECT_EQ(Value(QStringLiteral("select sfjz from ywdj")).AsInteger(), 0);
  EXPECT_EQ(Value(QStringLiteral("select djbh from hpcrkdj")).AsString(), QStringLiteral("RK'1"));
}

TEST_F(StockDocumentForms, AStockOutDocumentMayIssueMoreThanTheStockOnHand) {
  // The name of the first department is stored with spaces around it and must appear in the
  // drop-down list without them.
  Exec(QStringLiteral("insert into zd_bm(bm_no,bm_mc) values('01',' 办公室 '),('02','仓库')"));
  Exec(QStringLiteral("insert into zd_zg(zg_no,zg_xm,bm_no,bm_mc,sflz) values('A1','张三','01','办公室',0)"));
  Tfrm_hpck form(nullptr);
  Show(form);
  EXPECT_EQ(form.Caption(), QStringLiteral("出库登记"));
  EXPECT_EQ(form.djbhtxt->Text(), Number(1, "CK"));
  std::vector<TWinControl*> order;
  // Collects the controls in the order Tab visits them, so the comparison checks the order and not
  // just which controls there are.
  form.GroupBox1->GetTabOrderList(order);
  std::vector<QString> names;
  for (TWinControl* control : order)
    if (!control->Name().isEmpty()) names.push_back(control->Name());  // not the editors' own buttons
  EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("djbhtxt"), QStringLiteral("rkrqtxt"), QStringLiteral("zdry"),
                                         QStringLiteral("lybm"), QStringLiteral("lyr"), QStringLiteral("BitBtn1"),
                                         QStringLiteral("yfzk"), QStringLiteral("sfzk"), QStringLiteral("djzy"),
                                         QStringLiteral("sfjz")}))
      << "the receiving party follows the operator";

  TypeAndEnter(form.hptm, QStringLiteral("6901"));
  // Two more than the 10 in stock. Neither adding nor saving objects to that, and the stock ends
  // at 10 - 12 = -2.
  TypeNumber(form.ywsl, QStringLiteral("12"));
  ClickControl(form.fsadd);
  // Refused for want of a receiving person, not because of the quantity.
  ClickControl(form.btnok);
  EXPECT_EQ(sink.LastText(), QStringLiteral("请选择领用人"));

  form.lybm->DropDown();
  ASSERT_EQ(form.lybm->Items()->Count(), 2);
  EXPECT_EQ(form.lybm->Items()->Get(0), QStringLiteral("办公室"));
  // Nothing is chosen at first, so the first Down goes to 办公室 and the second to 仓库, which Enter
  // accepts.
  PressKey(form.lybm->Handle(), Qt::Key_Down);
  PressKey(form.lybm->Handle(), Qt::Key_Down);
  PressKey(form.lybm->Handle(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  sink.OnModal = [](TCustomForm* modal) {
    auto* picker = dynamic_cast<Tfrm_mensel*>(modal);
    ASSERT_NE(picker, nullptr);
    QApplication::processEvents();
    // 张三 belongs to 办公室, yet the saved document shows 仓库 next to the name: picking a person does
    // not change the department chosen before.
    ClickGridCell(picker->DBGrid1, 2, 1);
    ClickControl(picker->btnok);
  };
  ClickControl(form.BitBtn1);
  sink.OnModal = nullptr;
  Reactivate(form.BitBtn1);
  EXPECT_EQ(form.lyr->Text(), QStringLiteral("张三"));
  SaveWindowPicture(&form, QStringLiteral("stockwin-stock-out"));
  ClickControl(form.btnok);
  EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
  EXPECT_EQ(Stock(pencil), -2);
  // The payable is 12 × 2 = 24.
  EXPECT_EQ(Value(QStringLiteral("select lybm||'/'||lyry||'/'||yfzk from ywdj where djlx='e'")).AsString(),
            QStringLiteral("仓库/张三/24.0"));

  ClickControl(form.Btnnew);
  EXPECT_EQ(form.djbhtxt->Text(), Number(2, "CK"));
  EXPECT_TRUE(form.lyr->Text().isEmpty());
  EXPECT_EQ(form.lybm->Text(), QStringLiteral("仓库")) << "the department stays chosen";
}

// Two goods items of one name and pinyin code at different prices: each
// line books the item the user picked, with the picker or when the shared
// code asks which one, and moves that item's stock.
TEST_F(StockDocumentForms, ALineBooksTheGoodsItemPickedAmongItemsOfOneName) {
  const QString name = QStringLiteral("订书机(大)");
  const qint64 cheap = AddGoods({.name = name, .pinyin = QStringLiteral("DSJD"), .stock = 4});
  const qint64 dear = AddGoods({.name = name, .pinyin = QStringLiteral("DSJD"), .stock = 7});
  // Sets the second item apart by its price, 99 against 2, since name and pinyin code are the same
  // for both.
  Exec(QStringLiteral("update hpzl set ckrkj=99 where hpid=%1").arg(dear));
  Exec(QStringLiteral("insert into zd_zg(zg_no,zg_xm,bm_mc) values('A1','张三','办公室')"));
  struct TCase {
    TDocumentKind kind;
    const char* djlx;
    double stockChange;
  };
  for (const TCase& c : {TCase{TDocumentKind::StockIn, "i", 1}, TCase{TDocumentKind::StockOut, "e", -1}}) {
    SCOPED_TRACE(c.djlx);
    const std::unique_ptr<TStockDocumentForm> form = NewWindow(c.kind);
    Show(*form);
    // Read anew in each round, because the stock-in round has already moved both stocks by 1.
    const double cheapStock = Stock(cheap), dearStock = Stock(dear);

    // Pencil and pen take rows 1 and 2, so the two items of this name stand in rows 3 and 4.
    PickGoods(form->hplbbtn, 4);  // the second 订书机(大)
    EXPECT_EQ(form->CurrentGoodsId, dear);
    EXPECT_EQ(form->xkcl->Value(), dearStock);
    EXPECT_EQ(form->ywdj->Value(), 99);
    // The item shown already has this code, so leaving the edit must not ask again or go back to
    // the first match.
    form->pysm->SetFocus();
    form->ywsl->SetFocus();  // leaving the shared code of the item shown keeps it
    EXPECT_EQ(form->ywdj->Value(), 99);
    ClickControl(form->fsadd);

    int listed = 0;
    sink.OnModal = [this, &listed](TCustomForm* modal) {
      auto* picker = dynamic_cast<Tfrm_hpsel*>(modal);
      ASSERT_NE(picker, nullptr);
      QApplication::processEvents();
      // Counted while the picker is open, because the goods query is shared and may hold other
      // rows afterwards.
      listed = data->hpzl->RecordCount();
      SaveWindowPicture(picker, QStringLiteral("stockwin-goods-of-a-shared-code"));
      // Row 1 of the short list is the item at 2, so the two lines of the document book different
      // goods of the same name.
      ClickGridCell(picker->DBGrid1, 2, 1);
      ClickControl(picker->btnok);
    };
    TypeAndEnter(form->pysm, QStringLiteral("dsjd"));
    sink.OnModal = nullptr;
    Reactivate(form->pysm);
    EXPECT_EQ(listed, 2) << "the picker lists the goods items of the code";
    EXPECT_EQ(form->CurrentGoodsId, cheap);
    EXPECT_EQ(form->ywdj->Value(), 2);
    ClickControl(form->fsadd);

    if (auto* stockIn = dynamic_cast<Tfrm_hprk*>(form.get())) TypeAndEnter(stockIn->gystxt, QStringLiteral("华北文具"));
    if (auto* stockOut = dynamic_cast<Tfrm_hpck*>(form.get())) stockOut->lyr->SetText(QStringLiteral("张三"));
    ClickControl(form->btnok);
    EXPECT_EQ(sink.LastText(), QStringLiteral("数据保存成功"));
    // Sorting by hpid in the inner query puts the cheaper item first, as it was added first; the
    // expected text pairs each id with its own price.
    EXPECT_EQ(Value(QStringLiteral("select group_concat(hpid||':'||dj, ',') from (select hpid,dj from hpcrkdj "
                                   "where djlx='%1' order by hpid)").arg(QLatin1String(c.djlx)))
                  .AsString(),
              QStringLiteral("%1:2.0,%2:99.0").arg(cheap).arg(dear));
    EXPECT_EQ(Stock(cheap), cheapStock + c.stockChange);
    EXPECT_EQ(Stock(dear), dearStock + c.stockChange);
  }
}

TEST_F(StockDocumentForms, TheMainWindowOpensTheDocumentWindows) {
  Tfrm_main main(nullptr);
  std::vector<QString> opened;
  // Records the caption and returns, so each window is noted and closed again without any input.
  sink.OnModal = [&opened](TCustomForm* modal) { opened.push_back(modal->Caption()); };
  main.rkdj->Execute();
  main.ckdj->Execute();
  main.djwjz->Execute();
  EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("入库登记"), QStringLiteral("出库登记"),
                                          QStringLiteral("单据未结")}));
  EXPECT_TRUE(sink.Calls.empty());
  // Opening and closing the document windows without adding goods must leave no staged lines.
  EXPECT_EQ(Rows(QStringLiteral("hpcrkdj_tmp")), 0);
}

TEST_F(StockDocumentForms, TheSupplierListSeparatesItsColumns) {
  // A long address fills its column, so a missing gap before the column line would show. The
  // brackets are needed because add is an SQL keyword.
  Exec(QStringLiteral("update zd_gys set [add]='北京市海淀区中关村大街一号院三号楼' where mc='华北文具'"));
  Tfrm_hprk form(nullptr);
  Show(form);
  form.gystxt->SetFocus();
  form.gystxt->DropDown();
  QApplication::processEvents();
  TdcPopupGrid* list = form.gystxt->Grid();
  list->Handle()->grab().save(QDir::temp().filePath(QStringLiteral("velmora-supplier-list.png")));
  // Grabs the container of the rows, so that the picture has the same coordinates as CellRect.
  const QImage image = list->ContainerWidget()->grab().toImage();  // client coordinates
  EXPECT_GT(list->TitleRows(), 0);
  // The address cell ends in a column line with a blank gap before it (the
  // row's top and bottom edges hold the focus rectangle).
  const TRect address = list->CellRect(list->IndicatorOffset() + 1, list->TitleRows());
  // Taken near the right edge of the cell, where no text should reach, as the colour that the line
  // and the gap are compared with.
  const QRgb background = image.pixel(address.Right - 1, address.Top + 1);
  // Checks the cell from top to bottom: the line stands at Right, and the pixel at Right - 2 must
  // be blank, or the text would run into the line.
  for (int y = address.Top + 1; y < address.Bottom - 1; ++y) {
    EXPECT_NE(image.pixel(address.Right, y), background) << "column line, row " << y;
    EXPECT_EQ(image.pixel(address.Right - 2, y), background) << "gap, row " << y;
  }
  form.gystxt->CloseUp(false);
}

}  // namespace
