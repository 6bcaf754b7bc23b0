// The stock-in window on an X server with a window manager, opened as the
// main window opens it: 货品条码 and 拼音速码 both hold a code no goods item
// has, and the focus leaves 货品条码 for 拼音速码. Its refusal shows as a real
// box once, however it is answered (Return, 确定, Escape, Alt+F4), and the
// focus stays in 货品条码: the focus coming back after the box neither runs
// the same check again nor the check of 拼音速码.
#include "app_fixture.h"
#include "pointer.h"
#include "real_boxes.h"

#include "app/data_module/failure_report.h"
#include "app/stock/stock_in_form.h"
#include "controls/foundation/db_custom_edit.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"
#include "tests/support/qstring_printer.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace {

class ExitCheckRefusal : public AppFixture {
protected:
  ExitCheckRefusal() {
    handler_ = Application->OnException;
    Application->OnException = ReportUnhandledException;  // as the program runs
  }
  ~ExitCheckRefusal() override { Application->OnException = handler_; }

private:
  TExceptionEvent handler_;
};

TEST_F(ExitCheckRefusal, TheRefusalShowsOnceAndKeepsTheFocusInItsField) {
  const struct {
    const char* answer;
    QStringList keys;  // empty: a click on 确定
    bool byPress;      // the focus leaves by a press on 拼音速码, else by Tab
  } rounds[] = {
      {"Return", {QStringLiteral("Return")}, false},
      {"确定", {}, true},
      {"Escape", {QStringLiteral("Escape")}, true},
      {"Alt+F4", {QStringLiteral("alt+F4")}, false},
  };
  TRealBoxes boxes(sink);
  bool ran = false;
  sink.OnModal = [&](TCustomForm* shown) {
    auto* window = dynamic_cast<Tfrm_hprk*>(shown);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
    window->pysm->SetText(QStringLiteral("P0X10"));
    PointerClick(CentreOf(window->hptm));
    ASSERT_TRUE(WaitFor([window] { return window->ActiveControl() == window->hptm; }));
    KeyboardKeys({QStringLiteral("1"), QStringLiteral("E"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("8")});
    for (const auto& r : rounds) {
      SCOPED_TRACE(r.answer);
      boxes.Texts.clear();
      boxes.Answer = r.keys;
      if (r.byPress)
        PointerClick(CentreOf(window->pysm));
      else
        KeyboardKeys({QStringLiteral("Tab")});
      ASSERT_TRUE(WaitFor([&] { return !boxes.Texts.isEmpty() && boxes.Open() == 0; }));
      // The focus comes back when the window manager activates the window again.
      ASSERT_TRUE(WaitFor([window] { return window->Handle()->isActiveWindow(); }));
      InputTaken();
      EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral("该条码不正确或不存在")});
      EXPECT_EQ(window->ActiveControl(), window->hptm);
      EXPECT_TRUE(window->hptm->Focused());
      EXPECT_EQ(window->hptm->Text(), QStringLiteral("1E308"));
    }
    SaveScreen(QStringLiteral("exit-check-refusal"));
    ran = true;
    boxes.Texts.clear();
    window->hptm->SetText(QString());
    window->pysm->SetText(QString());
    PointerClick(CentreOf(window->btnclose));
    WaitFor([window] { return window->ModalResult() != mrNone; });
  };
  Tfrm_hprk window(Application);
  window.ShowModal();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(boxes.Texts.isEmpty()) << boxes.Texts.join(u'|').toStdString();
}

}  // namespace
