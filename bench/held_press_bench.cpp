// A mouse press and its release on a panel of a window of 30 panels, with
// no other window and beside a window of 3,000 more panels. Every press
// passes the application's watch of held presses, which notes the widget
// pressed; the program's other widgets must not cost it anything.
// Each figure is the median CPU time of alternating repetitions of 2,000
// presses. Target: beside 3,000 panels within 1.05x of beside 30.
// For instructions instead of time, `held_press_bench 30|3000` presses once
// per case with no repetition, counted by
//   valgrind --tool=callgrind --toggle-collect='*PressRepeatedly*' held_press_bench 3000
#include "bench_support.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/form.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWindowPanels = 30;
constexpr int kPanelsBeside = 3000;
constexpr int kPresses = 2000;
constexpr int kRepetitions = 15;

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

// CPU time of kPresses presses, checking that each reached the panel.
double PressesMs(TPanel* panel, int& pressed) {
  const int before = pressed;
  const double start = ProcessCpuMs();
  PressRepeatedly(panel, kPresses);
  const double spent = ProcessCpuMs() - start;
  CheckWork(pressed - before == kPresses, QStringLiteral("%1 of %2 presses reached the panel")
                                              .arg(pressed - before)
                                              .arg(kPresses));
  return spent;
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  Application->Initialize();
  const std::unique_ptr<TForm> window = FormOfPanels(kWindowPanels);
  auto* pressedPanel = static_cast<TPanel*>(window->Controls(kWindowPanels / 2));
  int pressed = 0;
  pressedPanel->OnMouseDown = [&pressed](TObject*, TMouseButton, TShiftState, int, int) { ++pressed; };

  if (argc > 1) {  // one case, for callgrind
    const bool beside = std::strcmp(argv[1], "3000") == 0;
    const std::unique_ptr<TForm> other = beside ? FormOfPanels(kPanelsBeside) : nullptr;
    const double ms = PressesMs(pressedPanel, pressed);
    std::printf("%d presses %s: %.2f ms\n", kPresses, beside ? "beside 3,000 panels" : "alone", ms);
    return 0;
  }

  std::vector<double> alone;
  std::vector<double> beside;
  for (int i = 0; i < kRepetitions; ++i) {
    alone.push_back(PressesMs(pressedPanel, pressed));
    const std::unique_ptr<TForm> other = FormOfPanels(kPanelsBeside);
    CheckWork(static_cast<int>(QApplication::allWidgets().size()) > kPanelsBeside,
              QStringLiteral("the panels beside have no widgets"));
    beside.push_back(PressesMs(pressedPanel, pressed));
  }
  const double aloneMs = Median(alone);
  const double besideMs = Median(beside);
  std::printf("%d presses on a window of %d panels, medians of %d\n", kPresses, kWindowPanels, kRepetitions);
  std::printf("alone %8.2f ms, beside %d panels %8.2f ms, ratio %.3f (target <= 1.05)\n", aloneMs,
              kPanelsBeside, besideMs, besideMs / aloneMs);
  return 0;
}
