// The stocktaking window driven with the mouse and keys: counts typed in
// the grid, written over the stock on hand or discarded.
#include "stock_fixture.h"
#include "window_input.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/stock/stocktaking_form.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/inplace_edit.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <functional>
#include <utility>

namespace {

class StocktakingForm : public StockFixture {
protected:
  StocktakingForm() {
    Exec(QStringLiteral("delete from zd_hplb"));
    Exec(QStringLiteral("insert into zd_hplb(mc) values('文具'),('耗材')"));
    pencil = AddGoods({.name = QStringLiteral("铅笔"), .pinyin = QStringLiteral("QB"), .stock = 10});
    pen = AddGoods({.name = QStringLiteral("钢笔"), .pinyin = QStringLiteral("GB"), .stock = 20});
    paper = AddGoods({.name = QStringLiteral("纸"), .category = QStringLiteral("耗材"), .pinyin = QStringLiteral("Z"),
                      .stock = 30});
    form.Show();
    QApplication::processEvents();
  }
  // Types text and Enter where the focus is (the grid or its cell editor).
  static void TypeLine(Tfrm_hppd& window, const QString& text) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.DBGrid1->Handle();
    TypeText(target, text);
    target = QApplication::focusWidget() ? QApplication::focusWidget() : window.DBGrid1->Handle();
    PressKey(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }
  static QWidget* Focused(Tfrm_hppd& window) {
    return QApplication::focusWidget() ? QApplication::focusWidget() : window.DBGrid1->Handle();
  }
  // Brings text into the current count cell as a paste does: past the keys
  // the cell keeps out.
  void PasteIntoCount(const QString& text) {
    const TInplaceEdit* editor = form.DBGrid1->InplaceEditor();
    if (!editor || !editor->Visible()) TypeText(Focused(form), QStringLiteral("0"));  // opens the cell's editor
    PressKey(Focused(form), Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(text);
    PressKey(Focused(form), Qt::Key_V, Qt::ControlModifier);
    editor = form.DBGrid1->InplaceEditor();
    ASSERT_TRUE(editor && editor->Visible());
    ASSERT_EQ(editor->Text(), text);
  }
  QStringList Shown() const {
    QStringList texts;
    for (const TMessageBoxCall& call : sink.Calls) texts << call.Text;
    return texts;
  }
  QString Current() const { return form.hpzl->FieldByName(QStringLiteral("hpgg"))->AsString(); }
  bool Browsing() const {
    return form.btnstart->Enabled() && !form.btnwrite->Enabled() && !form.btncancel->Enabled() &&
           form.DBGrid1->ReadOnly();
  }

  Tfrm_hppd form{nullptr};
  qint64 pencil = 0, pen = 0, paper = 0;
};

TEST_F(StocktakingForm, TypedCountsAreWrittenOverTheStockOfTheRowsShown) {
  EXPECT_EQ(form.Caption(), QStringLiteral("库存盘点"));
  EXPECT_TRUE(Browsing());
  EXPECT_EQ(form.hpzl->RecordCount(), 3);
  PressKey(form.tvw->Handle(), Qt::Key_Down);  // 文具
  EXPECT_EQ(form.hpzl->RecordCount(), 2);

  ClickControl(form.btnstart);
  EXPECT_FALSE(Browsing());
  EXPECT_TRUE(form.btnwrite->Enabled());
  EXPECT_EQ(form.DBGrid1->SelectedIndex(), 5);
  const QString first = Current();
  TypeLine(form, QStringLiteral("7"));
  EXPECT_NE(Current(), first) << "Enter moves to the next row";
  TypeText(QApplication::focusWidget() ? QApplication::focusWidget() : form.DBGrid1->Handle(),
           QStringLiteral("21"));  // no Enter: the write takes the count being typed too
  SaveWindowPicture(&form, QStringLiteral("stockwin-stocktaking"));
  EXPECT_EQ(Stock(pencil), 10) << "counts wait in the cache";

  ClickControl(form.btnwrite);
  EXPECT_EQ(sink.LastText(), QStringLiteral("当前表格中的货品库存更新成功,盘点库存量归零"));
  const qint64 firstId = first == QStringLiteral("铅笔") ? pencil : pen;
  EXPECT_EQ(Stock(firstId), 7);
  EXPECT_EQ(Stock(firstId == pencil ? pen : pencil), 21);
  EXPECT_EQ(Stock(paper), 30) << "not shown";
  EXPECT_EQ(Value(QStringLiteral("select sum(kcpd) from hpzl")).AsDouble(), 0);
  EXPECT_TRUE(Browsing());

  ClickControl(form.btnstart);
  ClickGridCell(form.DBGrid1, 2, 1);  // 品名规格: the register is not edited while counting
  TypeLine(form, QStringLiteral("X"));
  EXPECT_FALSE(form.hpzl->UpdatesPending());
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpzl where hpgg like '%X%'")), 0);
}

TEST_F(StocktakingForm, CancelDiscardsTheCountsAndAFailedWriteKeepsThem) {
  TypeText(form.pysmtxt->Handle(), QStringLiteral("z"));
  EXPECT_EQ(form.hpzl->RecordCount(), 1);
  ClickControl(form.btnstart);
  TypeLine(form, QStringLiteral("3"));
  PressKey(form.pysmtxt->Handle(), Qt::Key_Backspace);  // another filter keeps the counts
  EXPECT_EQ(form.hpzl->RecordCount(), 3);
  TypeText(form.pysmtxt->Handle(), QStringLiteral("Z"));
  EXPECT_EQ(form.hpzl->FieldByName(QStringLiteral("kcpd"))->AsFloat(), 3);
  ClickControl(form.btncancel);
  EXPECT_TRUE(Browsing());
  EXPECT_FALSE(form.hpzl->UpdatesPending());
  EXPECT_EQ(form.hpzl->FieldByName(QStringLiteral("kcpd"))->AsFloat(), 0);
  EXPECT_EQ(Stock(paper), 30);

  ClickControl(form.btnstart);
  TypeLine(form, QStringLiteral("4"));
  Exec(QStringLiteral("create trigger refuse before update of xkcl on hpzl begin select raise(abort, 'no'); end"));
  ClickControl(form.btnwrite);
  EXPECT_EQ(sink.LastText(), QStringLiteral("系统异常,数据保存错误"));
  EXPECT_FALSE(Browsing()) << "still counting: the counts can be written again";
  EXPECT_EQ(Stock(paper), 30);
  Exec(QStringLiteral("drop trigger refuse"));
  ClickControl(form.btnwrite);
  EXPECT_EQ(Stock(paper), 4);
}

TEST_F(StocktakingForm, PrintShowsTheReportUnlessTheGridIsEmpty) {
  ClickControl(form.btnprint);
  EXPECT_EQ(previewsShown, 1);
  sink.Calls.clear();
  TypeText(form.pysmtxt->Handle(), QStringLiteral("X"));
  ClickControl(form.btnprint);
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(previewsShown, 1) << "an empty grid prints nothing";
}

// Escape in a count being typed gives the cell back its stored count and
// keeps the window (退出 is the window's Escape button); the next Escape
// ends the row's edit, and only with nothing being edited is Escape 退出.
TEST_F(StocktakingForm, EscapeInACountBeingTypedGivesBackTheStoredCount) {
  ClickControl(form.btnstart);
  TypeLine(form, QStringLiteral("3"));
  const QString stored = form.hpzl->FieldByName(QStringLiteral("kcpd"))->AsString();
  TypeText(Focused(form), QStringLiteral("9"));
  PressKey(Focused(form), Qt::Key_Escape);
  EXPECT_EQ(form.ModalResult(), mrNone);
  EXPECT_FALSE(form.DBGrid1->InplaceEditor()->Visible());
  EXPECT_EQ(form.hpzl->FieldByName(QStringLiteral("kcpd"))->AsString(), stored);
  PressKey(Focused(form), Qt::Key_Escape);
  EXPECT_EQ(form.ModalResult(), mrNone);
  EXPECT_EQ(form.hpzl->State(), dsBrowse);
  PressKey(Focused(form), Qt::Key_Escape);
  EXPECT_EQ(form.ModalResult(), mrCancel);
  ClickControl(form.btnwrite);
  EXPECT_EQ(Value(QStringLiteral("select group_concat(n) from (select cast(xkcl as integer) n from hpzl order by n)"))
                .AsString(),
            QStringLiteral("0,0,3")) << "the first row's count alone";
}

// Text the count cell cannot read is refused once, naming the column and
// the text, on the roads out of the cell that need no change of focus (the
// desktop tests click the other controls); nothing is written or printed,
// and the window stays, counting, with the counts typed before.
TEST_F(StocktakingForm, CountTextThatIsNoNumberIsRefusedOnceOnEveryRoad) {
  const auto handler = Application->OnException;
  Application->OnException = ReportUnhandledException;  // as the program runs
  TTreeNode* stationery = form.tvw->Items()->GetFirstNode()->getFirstChild();
  TTreeNode* consumables = stationery->getNextSibling();
  const struct {
    const char* name;
    std::function<void()> leave;
  } roads[] = {
      {"Down", [this] { PressKey(Focused(form), Qt::Key_Down); }},
      {"Tab", [this] { PressKey(Focused(form), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")); }},
      {"a click on another row", [this] { ClickGridCell(form.DBGrid1, 6, 1); }},
      {"a click on another category",
       [&] { ClickTreeNode(form.tvw, form.tvw->Selected() == consumables ? stationery : consumables); }},
      {"写入库存", [this] { ClickControl(form.btnwrite); }},
  };
  const char16_t* texts[] = {u"1..2", u"1.2.3", u"e", u"1e", u"-", u"+", u"1e999", u"--1", u"\uFF11"};
  ClickControl(form.btnstart);
  TypeLine(form, QStringLiteral("3"));  // the first row's count, waiting in the cache
  for (const auto& road : roads) {
    for (const char16_t* text : texts) {
      const QString typed = QString::fromUtf16(text);
      SCOPED_TRACE(std::string(road.name) + ", " + typed.toStdString());
      PasteIntoCount(typed);
      sink.Calls.clear();
      road.leave();
      EXPECT_EQ(Shown(), QStringList{QStringLiteral("盘点库存量“%1”不是有效的数字").arg(typed)});
      EXPECT_TRUE(form.Visible());
      EXPECT_FALSE(Browsing());
      EXPECT_EQ(form.hpzl->RecordCount(), 3);
      EXPECT_EQ(form.DBGrid1->InplaceEditor()->Text(), typed);
    }
  }
  EXPECT_EQ(previewsShown, 0);
  EXPECT_EQ(Stock(pencil) + Stock(pen) + Stock(paper), 60);
  PasteIntoCount(QStringLiteral("4"));
  ClickControl(form.btnwrite);
  EXPECT_EQ(sink.LastText(), QStringLiteral("当前表格中的货品库存更新成功,盘点库存量归零"));
  EXPECT_EQ(Value(QStringLiteral("select group_concat(n) from (select cast(xkcl as integer) n from hpzl order by n)"))
                .AsString(),
            QStringLiteral("0,3,4"));
  Application->OnException = handler;
}

// A typed count that is no whole number of pieces is refused naming the
// goods item and the count as typed (a long one by its beginning), the text
// staying in the cell; 写入库存 refuses it too and writes nothing.
TEST_F(StocktakingForm, ACountThatIsNoWholeNumberOfPiecesIsRefusedInTheWindow) {
  const auto handler = Application->OnException;
  Application->OnException = ReportUnhandledException;  // as the program runs
  ClickControl(form.btnstart);
  const QString first = Current();
  const QString digits300 = QStringLiteral("1234567890").repeated(30);
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("-5"), QStringLiteral("-5")},
      {QStringLiteral("1.5"), QStringLiteral("1.5")},
      {QStringLiteral("7.0000000000000001"), QStringLiteral("7.0000000000000001")},  // a value holds 7
      {QStringLiteral("1e20"), QStringLiteral("1e20")},
      {QStringLiteral("12345678901234567"), QStringLiteral("12345678901234567")},
      {digits300, digits300.left(39) + u'…'},
  };
  for (const auto& [typed, named] : cases) {
    SCOPED_TRACE(typed.toStdString());
    const QString refusal =
        QStringLiteral("货品“%1”的盘点库存量“%2”不是0到9999999999999之间的整数").arg(first, named);
    sink.Calls.clear();
    const TInplaceEdit* editor = form.DBGrid1->InplaceEditor();
    if (editor && editor->Visible()) PressKey(Focused(form), Qt::Key_A, Qt::ControlModifier);
    TypeLine(form, typed);
    EXPECT_EQ(Shown(), QStringList{refusal});
    EXPECT_EQ(Current(), first) << "the row stays to be corrected";
    EXPECT_EQ(form.DBGrid1->InplaceEditor()->Text(), typed);
    sink.Calls.clear();
    ClickControl(form.btnwrite);
    EXPECT_EQ(Shown(), QStringList{refusal});
    EXPECT_FALSE(Browsing());
    EXPECT_EQ(Stock(pencil) + Stock(pen) + Stock(paper), 60);
  }
  Application->OnException = handler;
}

}  // namespace
