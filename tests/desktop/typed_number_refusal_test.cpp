// Numbers past what a window stores, pasted on an X server with a window
// manager into windows opened as the main window opens them (the goods
// dialog, 库存盘点, 货品类别): the refusal
// names the text as pasted (a long one by its beginning and "…"), and the
// field keeps showing it, never a number rounded from it.
#include "app_fixture.h"
#include "pointer.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/masterdata/code_list_form.h"
#include "app/masterdata/goods_item_form.h"
#include "app/masterdata/goods_list.h"
#include "app/stock/stocktaking_form.h"
#include "extcontrols/currency_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_set.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/inplace_edit.h"
#include "platform/ui/services/clipboard.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <functional>
#include <vector>

namespace {

class TypedNumberRefusal : public AppFixture {
protected:
  TypedNumberRefusal() {
    for (const char* sql : {"insert into zd_hplb(mc) values('文具')",
                            "insert into hpzl(hplbmc,hpgg,pysm,jldw,xkcl) values('文具','铅笔','QB','支',10)"})
      data->gdzccon->Execute(QString::fromUtf8(sql));
    handler_ = Application->OnException;
    Application->OnException = ReportUnhandledException;  // as the program runs
  }
  ~TypedNumberRefusal() override { Application->OnException = handler_; }

  // Pastes text over what the focused field holds.
  static void PasteOver(const QString& text) {
    Clipboard()->SetAsText(text);
    KeyboardKeys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v")});
  }
  QStringList Shown() const {
    QStringList texts;
    for (const TMessageBoxCall& call : sink.Calls) texts << call.Text;
    return texts;
  }

  // 300 digits, and their beginning as a refusal names them.
  const QString digits300 = QStringLiteral("1234567890").repeated(30);
  const QString digits300Named = digits300.left(39) + u'…';

  // A number the goods dialog's 保存 refuses as too large: entered into the
  // field edit, which shows shown when left; the refusal names named.
  struct TGoodsNumber {
    TCurrencyEdit* Tfrm_hpxx::*edit;
    QString caption;
    QString entered;
    QString shown;
    QString named;
  };
  // Opens the goods dialog as the main window does and enters each number
  // into its field with enter, then Tab; 保存 refuses it naming it, gives
  // the field the focus and leaves it showing the same; nothing is stored.
  void RefusedInTheGoodsDialog(const std::vector<TGoodsNumber>& numbers,
                               const std::function<void(const QString&)>& enter, const QString& screenName) {
    const QString tooLarge = QStringLiteral("%1“%2”不能超过9999999999999.99，请重新输入");
    bool ran = false;
    sink.OnModal = [&](TCustomForm* shown) {
      auto* dialog = dynamic_cast<Tfrm_hpxx*>(shown);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(WaitFor([dialog] { return dialog->Handle()->isActiveWindow(); }));
      for (const TGoodsNumber& number : numbers) {
        SCOPED_TRACE(number.entered.toStdString());
        TCurrencyEdit* edit = dialog->*number.edit;
        PointerClick(CentreOf(edit));
        ASSERT_TRUE(WaitFor([&] { return dialog->ActiveControl() == edit; }));
        enter(number.entered);
        KeyboardKeys({QStringLiteral("Tab")});
        ASSERT_TRUE(WaitFor([&] { return dialog->ActiveControl() != edit; }));
        EXPECT_EQ(edit->Text(), number.entered);
        EXPECT_EQ(edit->FormatDisplayText(), number.shown) << "the field left";
        if (&number == &numbers.front()) SaveScreen(screenName);
        sink.Calls.clear();
        PointerClick(CentreOf(dialog->btnsave));
        WaitFor([this] { return !sink.Calls.empty(); });
        EXPECT_EQ(Shown(), QStringList{tooLarge.arg(number.caption, number.named)});
        EXPECT_EQ(dialog->ModalResult(), mrNone);
        EXPECT_TRUE(WaitFor([&] { return dialog->ActiveControl() == edit; })) << "the refused field has the focus";
        EXPECT_EQ(edit->FormatDisplayText(), number.shown) << "after the refusal";
        edit->SetValue(0);
      }
      ran = true;
      PointerClick(CentreOf(dialog->btnexit));
      WaitFor([dialog] { return dialog->ModalResult() != mrNone; });
    };
    OpenGoodsList(QString());
    Tfrm_hpxx dialog(Application);
    dialog.ShowModal();
    CloseGoodsList();
    EXPECT_TRUE(ran);
    EXPECT_EQ(Value(QStringLiteral("select count(*)||':'||printf('%g/%g/%g',ckrkj,ckckj,kcsx) from hpzl")).AsString(),
              QStringLiteral("1:0/0/0"));
  }

private:
  TExceptionEvent handler_;
};

// The goods dialog: the field left shows the text pasted; 保存 refuses it
// naming it and gives the field the focus.
TEST_F(TypedNumberRefusal, TheGoodsDialogShowsAndNamesTheNumberAsPasted) {
  const QString long18 = QStringLiteral("123456789012345678");
  const QString long17 = QStringLiteral("12345678901234567");
  RefusedInTheGoodsDialog({{&Tfrm_hpxx::ckckj, QStringLiteral("参考出库价"), long18, long18, long18},
                           {&Tfrm_hpxx::ckckj, QStringLiteral("参考出库价"), digits300, digits300, digits300Named},
                           {&Tfrm_hpxx::kcsx, QStringLiteral("库存上限"), long17, long17, long17}},
                          PasteOver, QStringLiteral("goods-dialog-pasted-number"));
}

// The goods dialog: a number typed with the keys, then Tab. The field left
// shows it formatted where the display names it digit for digit, else as
// typed (never a power of ten or "1E20" rounded from it); 保存 refuses it
// naming it as typed, and nothing is stored.
TEST_F(TypedNumberRefusal, TheGoodsDialogShowsATypedNumberAsTypedWhereItsFormatWouldRoundIt) {
  const auto asTyped = [](TCurrencyEdit* Tfrm_hpxx::*edit, const char* caption, const char* typed) {
    const QString text = QLatin1String(typed);
    return TGoodsNumber{edit, QString::fromUtf8(caption), text, text, text};
  };
  const auto formatted = [](TCurrencyEdit* Tfrm_hpxx::*edit, const char* caption, const char* typed, const char* shown) {
    return TGoodsNumber{edit, QString::fromUtf8(caption), QLatin1String(typed), QString::fromUtf8(shown),
                        QLatin1String(typed)};
  };
  RefusedInTheGoodsDialog(
      {asTyped(&Tfrm_hpxx::ckckj, "参考出库价", "99999999999999999999"),
       asTyped(&Tfrm_hpxx::ckrkj, "参考入库价", "10000000000000001"),
       asTyped(&Tfrm_hpxx::ckrkj, "参考入库价", "-1234567890123456789012345"),
       asTyped(&Tfrm_hpxx::kcsx, "库存上限", "99999999999999999999"),
       asTyped(&Tfrm_hpxx::kcsx, "库存上限", "100000000000000000000"),
       formatted(&Tfrm_hpxx::ckckj, "参考出库价", "100000000000000000000", "￥100,000,000,000,000,000,000.00"),
       formatted(&Tfrm_hpxx::ckckj, "参考出库价", "12345678901234.5", "￥12,345,678,901,234.50")},
      [](const QString& typed) {
        QStringList keys{QStringLiteral("ctrl+a")};
        for (const QChar ch : typed)
          keys << (ch == u'-' ? QStringLiteral("minus") : ch == u'.' ? QStringLiteral("period") : QString(ch));
        KeyboardKeys(keys);
      },
      QStringLiteral("goods-dialog-typed-number"));
}

// 库存盘点: a count pasted past 9999999999999 is refused naming it as
// pasted, on leaving the row and by 写入库存; the cell keeps the text.
TEST_F(TypedNumberRefusal, AStocktakingCountIsNamedAsPasted) {
  bool ran = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = dynamic_cast<Tfrm_hppd*>(shown);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
    PointerClick(CentreOf(window->btnstart));
    ASSERT_TRUE(WaitFor([window] { return window->ActiveControl() == window->DBGrid1; }));
    const auto cellText = [window] {
      const TInplaceEdit* editor = window->DBGrid1->InplaceEditor();
      return editor && editor->Visible() ? editor->Text() : QString();
    };
    KeyboardKeys({QStringLiteral("0")});  // the cell's editor opens
    for (const auto& [pasted, named] : {std::pair{QStringLiteral("12345678901234567"), QStringLiteral("12345678901234567")},
                                        std::pair{digits300, digits300Named}}) {
      SCOPED_TRACE(named.toStdString());
      const QStringList refusal{QStringLiteral("货品“铅笔”的盘点库存量“%1”不是0到9999999999999之间的整数").arg(named)};
      PasteOver(pasted);
      ASSERT_TRUE(WaitFor([&cellText, &text = pasted] { return cellText() == text; }));
      for (TButton* road : {static_cast<TButton*>(nullptr), window->btnwrite}) {
        sink.Calls.clear();
        if (road) PointerClick(CentreOf(road));
        else KeyboardKeys({QStringLiteral("Return")});  // the next row
        WaitFor([this] { return !sink.Calls.empty(); });
        InputTaken();  // and a second box, were one posted
        EXPECT_EQ(Shown(), refusal);
        EXPECT_EQ(cellText(), pasted) << "the cell keeps the text";
      }
      if (pasted == digits300) SaveScreen(QStringLiteral("stocktaking-pasted-count-refused"));
    }
    ran = true;
    sink.Calls.clear();
    PasteOver(QStringLiteral("4"));
    PointerClick(CentreOf(window->btnwrite));
    WaitFor([this] { return !sink.Calls.empty(); });
    EXPECT_EQ(sink.LastText(), QStringLiteral("当前表格中的货品库存更新成功,盘点库存量归零"));
    PointerClick(CentreOf(window->btnexit));
    WaitFor([window] { return window->ModalResult() != mrNone; });
  };
  Tfrm_hppd window(Application);
  window.ShowModal();
  EXPECT_TRUE(ran);
  EXPECT_EQ(Value(QStringLiteral("select xkcl from hpzl")).AsDouble(), 4);
}

// 货品类别: a default limit pasted past the largest amount is refused naming
// it as pasted, on leaving the row and by 保存; the cell keeps the text.
TEST_F(TypedNumberRefusal, ACategorysDefaultLimitIsNamedAsPasted) {
  const QString pasted = QStringLiteral("12345678901234567");
  const QStringList refusal{QStringLiteral("默认上限“12345678901234567”不能超过9999999999999.99，请重新输入")};
  bool ran = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = dynamic_cast<Tfrm_jczlmodal*>(shown);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
    const auto cellText = [window] {
      const TInplaceEdit* editor = window->DBGrid1->InplaceEditor();
      return editor && editor->Visible() ? editor->Text() : QString();
    };
    PointerClick(CentreOf(window->DBGrid1, window->DBGrid1->CellRect(3, 1)));  // 默认上限
    KeyboardKeys({QStringLiteral("1")});  // the cell's editor opens
    PasteOver(pasted);
    ASSERT_TRUE(WaitFor([&] { return cellText() == pasted; }));
    for (const bool bySave : {false, true}) {
      sink.Calls.clear();
      if (bySave) PointerClick(CentreOf(window->btnsave, window->btnsave->ClientRect()));
      else KeyboardKeys({QStringLiteral("Return")});
      WaitFor([this] { return !sink.Calls.empty(); });
      InputTaken();  // and a second box, were one posted
      EXPECT_EQ(Shown(), refusal);
      EXPECT_EQ(cellText(), pasted) << "the cell keeps the text";
    }
    ran = true;
    sink.Calls.clear();
    PasteOver(QStringLiteral("5"));
    PointerClick(CentreOf(window->btnexit, window->btnexit->ClientRect()));
    WaitFor([window] { return window->ModalResult() != mrNone; });
  };
  ShowCodeListEditor(1);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
  EXPECT_EQ(Value(QStringLiteral("select mrsx from zd_hplb")).AsDouble(), 5);
}

}  // namespace
