// A mouse press and its release on a panel of a window of 30 panels, with
// no other window and beside a window of 3,000 more panels. Every press
// passes the application's watch of held presses, which notes the widget
// pressed; the program's other widgets must not cost it anything.
// 2,000 presses a case, counted in instructions by callgrind, which a busy
// machine does not change: the program runs each case of itself under
// valgrind. Target: beside 3,000 panels within 1.02x of beside none.
//
// `held_press_bench 30|3000` is one measured case alone.
#include "bench_support.h"
#include "callgrind_count.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kWindowPanels = 30;
constexpr int kPanelsBeside = 3000;
constexpr int kPresses = 2000;
constexpr double kTargetRatio = 1.02;

// A shown form of so many panels, each with its widget.
std::unique_ptr<TForm> FormOfPanels(int panels) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetClientWidth(600);
  form->SetClientHeight(400);
  for (int i = 0; i < panels; ++i) {
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(i % 30 * 20, i / 30 % 20 * 20, 18, 18);
  }
  form->Show();
  QApplication::processEvents();
  return form;
}

void SendMouse(QWindow* window, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, window->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &event);
}

// Presses and releases the left button on the panel, as the window system
// would deliver them to its window.
[[gnu::noinline]] void PressRepeatedly(TPanel* panel, int presses) {
  QWindow* window = panel->Handle()->window()->windowHandle();
  const QPointF at = panel->Handle()->mapTo(panel->Handle()->window(), QPointF(9, 9));
  for (int i = 0; i < presses; ++i) {
    SendMouse(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(window, QEvent::MouseButtonRelease, at, Qt::NoButton);
  }
}

// One case: kPresses presses, each of which must reach the panel.
int PressCase(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  Application->Initialize();
  const std::unique_ptr<TForm> window = FormOfPanels(kWindowPanels);
  auto* pressedPanel = static_cast<TPanel*>(window->Controls(kWindowPanels / 2));
  int pressed = 0;
  pressedPanel->OnMouseDown = [&pressed](TObject*, TMouseButton, TShiftState, int, int) { ++pressed; };
  const bool beside = std::strcmp(argv[1], "3000") == 0;
  const std::unique_ptr<TForm> other = beside ? FormOfPanels(kPanelsBeside) : nullptr;
  CheckWork(!beside || static_cast<int>(QApplication::allWidgets().size()) > kPanelsBeside,
            QStringLiteral("the panels beside have no widgets"));
  PressRepeatedly(pressedPanel, kPresses);
  CheckWork(pressed == kPresses, QStringLiteral("%1 of %2 presses reached the panel").arg(pressed).arg(kPresses));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return PressCase(argc, argv);
  QCoreApplication application(argc, argv);
  QTemporaryDir work;
  CheckWork(work.isValid(), QStringLiteral("no temporary folder"));
  const qint64 alone =
      CountUnderCallgrind({QStringLiteral("30")}, work.filePath(QStringLiteral("alone")), "PressRepeatedly").instructions;
  const qint64 beside =
      CountUnderCallgrind({QStringLiteral("3000")}, work.filePath(QStringLiteral("beside")), "PressRepeatedly")
          .instructions;
  std::printf("%d presses on a window of %d panels: alone %lld instructions, beside %d panels %lld, ratio %.4f "
              "(target <= %.2f)\n",
              kPresses, kWindowPanels, alone, kPanelsBeside, beside, double(beside) / double(alone), kTargetRatio);
  return 0;
}
