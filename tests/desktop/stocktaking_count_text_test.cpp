// The stocktaking window on an X server with a window manager, opened as the
// main window opens it: a count cell holding text that is no number, then a
// click elsewhere (a row, the search box, the category tree, each button)
// or the close box. Each is refused once naming the column and the text;
// the click itself does nothing more, and the window stays, counting.
#include "app_fixture.h"
#include "pointer.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/stock/stocktaking_form.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/inplace_edit.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class StocktakingCountText : public AppFixture {
protected:
  StocktakingCountText() {
    data->gdzccon->Execute(QStringLiteral("delete from zd_hplb"));
    data->gdzccon->Execute(QStringLiteral("insert into zd_hplb(mc) values('文具'),('耗材')"));
    data->gdzccon->Execute(QStringLiteral("insert into hpzl(hplbmc,hpgg,pysm,jldw,xkcl) values"
                                          "('文具','铅笔','QB','支',10),('文具','钢笔','GB','支',20),"
                                          "('耗材','纸','Z','包',30)"));
    handler_ = Application->OnException;
    Application->OnException = ReportUnhandledException;  // as the program runs
  }
  ~StocktakingCountText() override { Application->OnException = handler_; }

  static const TInplaceEdit* ShownEditor(Tfrm_hppd* window) {
    const TInplaceEdit* editor = window->DBGrid1->InplaceEditor();
    return editor && editor->Visible() ? editor : nullptr;
  }

private:
  TExceptionEvent handler_;
};

TEST_F(StocktakingCountText, EveryClickElsewhereIsRefusedOnceAndTheWindowStays) {
  struct TRoad {
    std::string name;
    std::function<void()> take;
  };
  std::vector<std::string> failures;
  int waits = 0;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = dynamic_cast<Tfrm_hppd*>(shown);
    ASSERT_NE(window, nullptr);
    if (++waits == 2) {
      // The close box, refused when the window would close: the window waits again.
      EXPECT_EQ(sink.LastText(), QStringLiteral("盘点库存量“1e”不是有效的数字"));
      EXPECT_EQ(sink.Calls.size(), 1u);
      EXPECT_TRUE(window->Visible());
      EXPECT_TRUE(ShownEditor(window) && ShownEditor(window)->Text() == QStringLiteral("1e"));
      KeyboardKeys({QStringLiteral("ctrl+a"), QStringLiteral("5")});  // a count that reads
      ASSERT_TRUE(WaitFor([window] { return ShownEditor(window) && ShownEditor(window)->Text() == QStringLiteral("5"); }));
      sink.Calls.clear();
      PointerClick(CentreOf(window->btnexit));
      WaitFor([window] { return window->ModalResult() == mrCancel; });
      return;
    }
    ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
    PointerClick(CentreOf(window->btnstart));
    ASSERT_TRUE(WaitFor([window] { return window->btnwrite->Enabled() && window->ActiveControl() == window->DBGrid1; }));
    TTreeNode* consumables = window->tvw->Items()->GetFirstNode()->getFirstChild()->getNextSibling();
    const auto click = [](const QPoint& at) { return [at] { PointerClick(at); }; };
    const TRoad roads[] = {
        {"another row", click(CentreOf(window->DBGrid1, window->DBGrid1->CellRect(6, 3)))},
        {"the search box", click(CentreOf(window->pysmtxt))},
        {"the category tree", click(CentreOf(window->tvw, consumables->DisplayRect(true)))},
        {"写入库存", click(CentreOf(window->btnwrite))},
        {"取消写入", click(CentreOf(window->btncancel))},
        {"打印", click(CentreOf(window->btnprint))},
        {"退出", click(CentreOf(window->btnexit))},
    };
    KeyboardKeys({QStringLiteral("1"), QStringLiteral("e")});
    ASSERT_TRUE(WaitFor([window] { return ShownEditor(window) && ShownEditor(window)->Text() == QStringLiteral("1e"); }));
    for (const TRoad& road : roads) {
      sink.Calls.clear();
      road.take();
      WaitFor([&] { return !sink.Calls.empty(); });
      InputTaken();  // and a second refusal, were one posted
      if (road.name == "the category tree") SaveScreen(QStringLiteral("stocktaking-count-text-refused"));
      QStringList texts;
      for (const TMessageBoxCall& call : sink.Calls) texts << call.Text;
      if (texts != QStringList{QStringLiteral("盘点库存量“1e”不是有效的数字")})
        failures.push_back(road.name + ": " + texts.join(u'|').toStdString());
      if (!window->Visible() || !window->btnwrite->Enabled() || window->hpzl->RecordCount() != 3 ||
          window->tvw->Selected() != window->tvw->Items()->GetFirstNode() || previewsShown != 0)
        failures.push_back(road.name + ": the click went on");
      if (window->ActiveControl() != window->DBGrid1 || !ShownEditor(window) ||
          ShownEditor(window)->Text() != QStringLiteral("1e"))
        failures.push_back(road.name + ": the cell lost the focus or its text");
    }
    sink.Calls.clear();
    window->Handle()->close();  // the close event the frame's button sends
  };
  Tfrm_hppd window(Application);
  window.ShowModal();
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
  EXPECT_EQ(Value(QStringLiteral("select sum(xkcl) from hpzl")).AsDouble(), 60);
}

// Escape in a count being typed gives the cell back its stored count and
// the window stays, counting; once nothing is being edited, Escape is 退出.
TEST_F(StocktakingCountText, EscapeInACountBeingTypedGivesBackTheStoredCount) {
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = dynamic_cast<Tfrm_hppd*>(shown);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
    PointerClick(CentreOf(window->btnstart));
    ASSERT_TRUE(WaitFor([window] { return window->btnwrite->Enabled() && window->ActiveControl() == window->DBGrid1; }));
    TField* count = window->hpzl->FieldByName(QStringLiteral("kcpd"));
    const QString stored = count->AsString();
    KeyboardKeys({QStringLiteral("9")});
    ASSERT_TRUE(WaitFor([window] { return ShownEditor(window) && ShownEditor(window)->Text() == QStringLiteral("9"); }));
    KeyboardKeys({QStringLiteral("Escape")});
    ASSERT_TRUE(WaitFor([window] { return !ShownEditor(window) || window->ModalResult() != mrNone; }));
    EXPECT_EQ(window->ModalResult(), mrNone) << "Escape closed the window";
    EXPECT_TRUE(window->btnwrite->Enabled());
    EXPECT_FALSE(ShownEditor(window));
    EXPECT_EQ(count->AsString(), stored);
    KeyboardKeys({QStringLiteral("Escape")});  // the record, no longer being edited
    ASSERT_TRUE(WaitFor([window] { return window->hpzl->State() == dsBrowse; }));
    EXPECT_EQ(window->ModalResult(), mrNone);
    KeyboardKeys({QStringLiteral("Escape")});
    EXPECT_TRUE(WaitFor([window] { return window->ModalResult() == mrCancel; }));
  };
  Tfrm_hppd window(Application);
  window.ShowModal();
  EXPECT_EQ(sink.ModalCount, 1);
  EXPECT_TRUE(sink.Calls.empty()) << sink.LastText().toStdString();
  EXPECT_FALSE(window.hpzl->UpdatesPending());
}

}  // namespace
