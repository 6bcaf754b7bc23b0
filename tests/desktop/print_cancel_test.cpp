// Stopping a print started from the preview, on an X server with a window
// manager: the preview is modal, its print dialog too, and the print runs
// inside the progress window, made once and reused after every one of them.
// A click on its Cancel, or Esc, sent through the X server while pages go
// out stops the job: the rest of the pages never print, the unfinished PDF
// file is removed, and a queue is given no job at all. The stop is sent from
// the progress window's own pumping and the print waits there until the
// program has taken it, so a print faster than the input cannot end first.
#include "pointer.h"
#include "private_cups_queue.h"

#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "platform/ui/services/printer.h"
#include "report/engine/page.h"
#include "report/engine/report.h"
#include "report/objects/band_view.h"
#include "report/objects/memo_view.h"
#include "report/windows/docking.h"
#include "report/windows/preview_form.h"
#include "report/windows/print_form.h"
#include "report/windows/progress_form.h"
#include "tests/support/replaced_printer.h"

#include <QtCore/QFile>
#include <QtCore/QPoint>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

constexpr int kPages = 400;

// The progress line's page number ("正在打印页:  37" gives 37).
int PageOfLine(const QString& line) { return line.section(QStringLiteral("  "), 1, 1).section(u' ', 0, 0).toInt(); }

void ClickCancel(TbrProgressForm& progress) { PointerClick(CentreOf(progress.Button1)); }

class PrintCancel : public ::testing::Test {
protected:
  PrintCancel() {
    TbrPage& page = *report_.Pages().GetPage(report_.Pages().Add());
    auto band = std::make_unique<TbrBandView>();
    band->SetBandType(btMasterData);
    band->Name = QStringLiteral("MasterData1");
    band->FormatString = QString::number(kPages);  // that many records: one page each
    band->SetBounds(0, 20, 700, 900);
    page.Add(std::move(band));
    auto memo = std::make_unique<TbrMemoView>();
    memo->Name = QStringLiteral("Memo1");
    memo->Memo->SetText(QStringLiteral("第[LINE#]行"));
    memo->SetBounds(40, 40, 300, 20);
    page.Add(std::move(memo));
    report_.ModalPreview = true;
  }
  // Builds the report, opens its preview, prints from it to a PDF file with
  // the mouse, and sends stop through the X server once some pages are out,
  // holding the print until the program has taken it; answers the page the
  // progress window showed last.
  int PrintAndStop(const std::function<void(TbrProgressForm& progress)>& stop) {
    EXPECT_TRUE(report_.PrepareReport());
    int lastPage = 0;
    int stopPage = 0;
    bool stopSent = false;
    sink_.OnModal = [&](TCustomForm* shown) {
      if (auto* preview = dynamic_cast<TbrPreviewForm*>(shown)) {
        ASSERT_TRUE(WaitFor([&] { return preview->Handle()->isActiveWindow(); }));
        PointerClick(CentreOf(preview->PrintBtn, preview->PrintBtn->ClientRect()));
        WaitFor([&] { return lastPage > 0 && !ProgressForm().Visible(); });
      } else if (auto* dialog = dynamic_cast<TbrPrintForm*>(shown)) {
        ASSERT_TRUE(WaitFor([&] { return dialog->Handle()->isActiveWindow(); }));
        PointerClick(CentreOf(dialog->Button1));
        ASSERT_TRUE(WaitFor([&] { return dialog->ModalResult() == mrOk; })) << "OK in the print dialog was lost";
      } else if (auto* progress = dynamic_cast<TbrProgressForm*>(shown)) {
        // The print runs from the window's own loop; the timer looks in while
        // it pumps, and holds the print until the window manager has made the
        // window active, where Esc goes: on a busy machine that comes late.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
          lastPage = PageOfLine(progress->Label1->Caption());
          if (!stopSent && lastPage >= 20) {
            stopSent = true;
            ASSERT_TRUE(WaitFor([progress] { return progress->Handle()->isActiveWindow(); }))
                << "the progress window never became active";
            SaveScreen(QStringLiteral("print-progress"));
            stop(*progress);
            stopPage = lastPage;
          }
        });
        watch.start(0);
        WaitFor([progress] { return progress->ModalResult() != mrNone; });
      }
    };
    report_.ShowPreparedReport();
    sink_.OnModal = nullptr;
    EXPECT_TRUE(stopSent) << "the progress window never took the stop";
    EXPECT_EQ(lastPage, stopPage) << "pages went out after the stop was taken";
    return lastPage;
  }

  QTemporaryDir dir_;
  TTestDialogSink sink_;
  std::unique_ptr<PrivateCupsQueue> queue_ = std::make_unique<PrivateCupsQueue>();
  TComponent owner_;
  TbrReport report_{&owner_};
};

TEST_F(PrintCancel, CancelAndEscStopAPrintStartedFromThePreview) {
  ASSERT_TRUE(queue_->Started()) << queue_->Error().toStdString();
  const TReplacedPrinter onTheQueue;  // the preview prints once a printer is installed
  const QString file = dir_.filePath(QStringLiteral("stopped.pdf"));
  Printer()->SetFileName(file);
  const int byMouse = PrintAndStop(ClickCancel);
  EXPECT_LT(byMouse, kPages / 2) << "Cancel did not stop the print";
  EXPECT_FALSE(QFile::exists(file)) << "the stopped job's file stays";

  const int byKey = PrintAndStop([](TbrProgressForm&) { KeyboardKeys({QStringLiteral("Escape")}); });
  EXPECT_LT(byKey, kPages / 2) << "Esc did not stop the print";
  EXPECT_FALSE(QFile::exists(file));
}

// The pages drawn before Cancel never reach the printer: a printer prints
// whatever job it is given, so a stopped print gives it none.
TEST_F(PrintCancel, ACancelledPrintGivesTheQueueNoJob) {
  ASSERT_TRUE(queue_->Started()) << queue_->Error().toStdString();
  const TReplacedPrinter onTheQueue;
  ASSERT_EQ(Printer()->Printers()->Get(Printer()->PrinterIndex()), PrivateCupsQueue::QueueName());
  EXPECT_LT(PrintAndStop(ClickCancel), kPages / 2) << "Cancel did not stop the print";
  EXPECT_EQ(queue_->JobCount(), 0) << "the stopped print was spooled";
}

}  // namespace
