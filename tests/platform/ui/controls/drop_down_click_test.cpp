// A drop-down opened by a press takes the mouse until it closes; the first
// click after it closes reaches the control clicked, not the drop-down's owner.
#include "controls_fixture.h"
#include "controls_test_support.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/date_time_picker.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <functional>

namespace {

class DropDownThenClick : public ControlsFixture {
protected:
  // Opens the drop-down with a press at a point of the control, as the user
  // does; the pop-up has the mouse, so the release goes to it.
  void OpenAndPick(TWinControl* control, const QPoint& at) {
    QWidget* widget = WidgetOf(control);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &press);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QWidget* target = popup->focusWidget() ? popup->focusWidget() : popup;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(popup, &release);
    PressKey(target, Qt::Key_Return);  // picks the current entry and closes
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  }

  void ExpectOneClickReaches(const std::function<void()>& openAndPick) {
    auto* button = Make<TButton>();
    button->SetBounds(10, 200, 75, 25);
    auto* box = Make<TCheckBox>();
    box->SetBounds(100, 200, 100, 20);
    int clicks = 0;
    button->OnClick = [&clicks](TObject*) { ++clicks; };
    openAndPick();
    ClickAt(WidgetOf(button), QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    openAndPick();
    ClickAt(WidgetOf(box), QPoint(5, 10));
    EXPECT_TRUE(box->Checked());
  }
};

TEST_F(DropDownThenClick, AfterAComboBoxList) {
  auto* combo = Make<TComboBox>();
  combo->SetStyle(csDropDownList);
  combo->SetBounds(10, 10, 120, 22);
  combo->Items()->Add(QStringLiteral("管理员"));
  combo->Items()->Add(QStringLiteral("张三"));
  ExpectOneClickReaches([&] { OpenAndPick(combo, QPoint(60, 10)); });
}

TEST_F(DropDownThenClick, AfterADateCalendar) {
  auto* picker = Make<TDateTimePicker>();
  picker->SetBounds(10, 40, 120, 22);
  ExpectOneClickReaches([&] { OpenAndPick(picker, QPoint(110, 10)); });
}

}  // namespace
