// The stock-in window on an X server with a window manager, opened as the
// main window opens it: a quantity pasted through the clipboard with the
// keys, then the focus taken by a pointer click on 增加 or 退出. A fraction
// is not taken, so the line staged is the quantity shown times the price; a
// quantity no line can hold, or the start of a number left by deleting a
// character, is refused once naming it, and the click does nothing more.
#include "app_fixture.h"
#include "pointer.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/stock/stock_in_form.h"
#include "controls/foundation/db_custom_edit.h"
#include "extcontrols/currency_edit.h"
#include "platform/data/ado_connection.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/services/clipboard.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QWidget>

namespace {

class StockQuantityPaste : public AppFixture {
protected:
  StockQuantityPaste() {
    data->gdzccon->Execute(QStringLiteral("insert into hpzl(hplbmc,hpgg,hptm,pysm,jldw,ckrkj,xkcl) values"
                                          "('文具','铅笔','6901','QB','支',1308,10),"
                                          "('文具','钢笔','6902','GB','支',1308,20)"));
    handler_ = Application->OnException;
    Application->OnException = ReportUnhandledException;  // as the program runs
  }
  ~StockQuantityPaste() override { Application->OnException = handler_; }

  // The goods item of the bar code typed into 货品条码 with the keys.
  static bool ShowGoods(Tfrm_hprk* window, const QString& barCode, const QString& name) {
    PointerClick(CentreOf(window->hptm));
    if (!WaitFor([window] { return window->ActiveControl() == window->hptm; })) return false;
    QStringList keys{QStringLiteral("ctrl+a")};
    for (const QChar digit : barCode) keys << QString(digit);
    KeyboardKeys(keys << QStringLiteral("Tab"));
    return WaitFor([window, name] { return window->pmgg->Text() == name; });
  }
  // Replaces the quantity by a paste of text from the clipboard.
  static void PasteQuantity(Tfrm_hprk* window, const QString& text) {
    PointerClick(CentreOf(window->ywsl));
    ASSERT_TRUE(WaitFor([window] { return window->ActiveControl() == window->ywsl; }));
    Clipboard()->SetAsText(text);
    KeyboardKeys({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v")});
  }
  QString StagedLine(const QString& name) const {
    return Value(QStringLiteral("select sl||'*'||dj||'='||je from hpcrkdj_tmp where hpgg='%1'").arg(name)).AsString();
  }

private:
  TExceptionEvent handler_;
};

TEST_F(StockQuantityPaste, APastedQuantityIsStagedAsShownOrRefusedNamingIt) {
  const struct {
    const char* pasted;
    bool lastDeleted;
    const char* shown;
    const char* refusal;
  } refused[] = {
      {"1E308", false, "1E308", "数量“1E308”不能超过9999999999999.99，请重新输入"},
      {"1e5", true, "1e", "入库数量“1e”不是有效的数字"},
  };
  bool ran = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = dynamic_cast<Tfrm_hprk*>(shown);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
    ASSERT_TRUE(ShowGoods(window, QStringLiteral("6901"), QStringLiteral("铅笔")));
    PasteQuantity(window, QStringLiteral("2.5"));  // refused: the quantity stays 1
    PointerClick(CentreOf(window->fsadd));
    ASSERT_TRUE(WaitFor([this] { return RowCount(QStringLiteral("select * from hpcrkdj_tmp")) == 1; }));
    EXPECT_EQ(StagedLine(QStringLiteral("铅笔")), QStringLiteral("1.0*1308.0=1308.0"));

    ASSERT_TRUE(ShowGoods(window, QStringLiteral("6902"), QStringLiteral("钢笔")));
    for (const auto& r : refused) {
      SCOPED_TRACE(r.pasted);
      PasteQuantity(window, QLatin1String(r.pasted));
      if (r.lastDeleted) KeyboardKeys({QStringLiteral("BackSpace")});
      ASSERT_TRUE(WaitFor([window, &r] { return window->ywsl->Text() == QLatin1String(r.shown); }));
      EXPECT_FALSE(window->ywje->Text().contains(QStringLiteral("INF")));
      sink.Calls.clear();
      for (TButton* button : {window->fsadd, window->btnclose}) {
        const size_t before = sink.Calls.size();
        PointerClick(CentreOf(button));
        ASSERT_TRUE(WaitFor([this, before] { return sink.Calls.size() > before; })) << button->Caption().toStdString();
        InputTaken();  // a second answer or a close would have come with the click
        EXPECT_EQ(sink.Calls.size(), before + 1) << button->Caption().toStdString();
        EXPECT_EQ(sink.LastText(), QString::fromUtf8(r.refusal)) << button->Caption().toStdString();
        EXPECT_TRUE(window->Visible());
        EXPECT_EQ(window->ActiveControl(), window->ywsl);
        EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj_tmp")), 1);
      }
    }
    SaveScreen(QStringLiteral("stock-quantity-refused"));

    PasteQuantity(window, QStringLiteral("3"));
    ASSERT_TRUE(WaitFor([window] { return window->ywsl->Text() == QStringLiteral("3"); }));
    PointerClick(CentreOf(window->fsadd));
    ASSERT_TRUE(WaitFor([this] { return RowCount(QStringLiteral("select * from hpcrkdj_tmp")) == 2; }));
    EXPECT_EQ(StagedLine(QStringLiteral("钢笔")), QStringLiteral("3.0*1308.0=3924.0"));
    ran = true;
    PointerClick(CentreOf(window->btnclose));
    WaitFor([window] { return window->ModalResult() != mrNone; });
  };
  Tfrm_hprk window(Application);
  window.ShowModal();
  EXPECT_TRUE(ran);
  EXPECT_EQ(RowCount(QStringLiteral("select * from hpcrkdj_tmp")), 0) << "closing drops the lines never saved";
}

}  // namespace
