// A box raised while a mouse button is held: the box takes the button's
// release, so the press ends when the box opens. A scroll bar's arrow then
// repeats no more and no control keeps the mouse, whether the bar is the
// platform's own control or a Qt bar inside a control (as a grid's are).
#include "core_test_support.h"

#include "platform/ui/controls/scroll_bar.h"
#include "platform/ui/core/control.h"
#include "platform/ui/core/message_dialogs.h"
#include "tests/support/scroll_bar_arrow.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollBar>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A press or release at a point of widget, sent to its window as the window
// system delivers it, so that the window decides which widget takes it.
void SendThroughWindow(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, widget->mapTo(widget->window(), QPointF(at)), widget->mapToGlobal(QPointF(at)),
                    Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget->window()->windowHandle(), &event);
}

void Refuse() { MessageDlg(QStringLiteral("refused"), mtInformation, mbOK); }

struct BarCase {
  const char* name;
  // Places a vertical bar on form whose every move raises the box.
  std::function<QScrollBar*(TProbeForm* form, QStringList* log)> place;
};

const BarCase kBars[] = {
    {"the platform's scroll bar",
     [](TProbeForm* form, QStringList*) {
       auto* bar = new TScrollBar(form);
       bar->SetParent(form);
       bar->SetKind(sbVertical);
       bar->SetBounds(10, 10, 20, 150);
       bar->SetPosition(50);
       bar->OnChange = [](TObject*) { Refuse(); };
       return static_cast<QScrollBar*>(bar->Handle());
     }},
    {"a Qt bar inside a control",
     [](TProbeForm* form, QStringList* log) {
       auto* holder = new TProbeControl(form, log, QStringLiteral("holder"));
       holder->SetParent(form);
       holder->SetBounds(10, 10, 40, 160);
       auto* bar = new QScrollBar(Qt::Vertical, holder->Handle());
       bar->setGeometry(0, 0, 20, 150);
       bar->setRange(0, 100);
       bar->setValue(50);
       bar->show();
       QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [] { Refuse(); });
       return bar;
     }},
};

TEST(HeldPress, ABoxRaisedByAHeldScrollArrowEndsThePress) {
  for (const BarCase& c : kBars) {
    SCOPED_TRACE(c.name);
    QStringList log;
    TProbeForm form(nullptr);
    QScrollBar* bar = c.place(&form, &log);
    ASSERT_TRUE(ShowActive(&form));
    int boxes = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++boxes;
        box->accept();
      }
    });
    answer.start(10);
    SendThroughWindow(bar, QEvent::MouseButtonPress, UpArrowCentre(bar), Qt::LeftButton);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(ScrollBarRepeats(bar)) << "the arrow still repeats";
    EXPECT_EQ(GetCaptureControl(), nullptr);
    SendThroughWindow(bar, QEvent::MouseButtonRelease, UpArrowCentre(bar), Qt::NoButton);
    EXPECT_EQ(boxes, 1);
  }
}

}  // namespace
