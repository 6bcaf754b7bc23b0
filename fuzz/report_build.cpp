// Report builds: any template loads or is refused, then builds or stops with
// an error, and the first pages it made draw. A crash, a sanitizer report or
// a build that never ends (libFuzzer's timeout) is a fault. Templates reach
// a 20-record data set "Items" and virtual sets by number; message boxes and
// dialog pages are answered at once.
#include "fuzz_support.h"
#include "report_application.h"

#include "platform/rtl/component.h"
#include "platform/rtl/stream.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "report/data/report_dataset.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"

#include <QtCore/QTimer>
#include <algorithm>

namespace {

constexpr int MaxPages = 30;        // a build past them is cancelled, as a user would
constexpr int MaxDrawnPages = 3;
constexpr int BuildMilliseconds = 2000;  // then cancelled from the event loop, as by the progress window

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ResetRunState();
  TTestDialogSink dialogs;
  dialogs.OnModal = [](TCustomForm*) {};  // a dialog page is cancelled
  TComponent owner;
  auto* items = new TdoZuriDataset(&owner);
  items->SetName(QStringLiteral("Items"));
  items->RangeEnd = reCount;
  items->RangeEndCount = 20;
  TbrReport report(&owner);
  TBytesStream input(FuzzBytes(data, size));
  try {
    report.LoadFromStream(input);
  } catch (const Exception&) {
    return 0;
  }
  report.OnProgress = [&report](int page) {
    if (page > MaxPages) report.Terminated = true;
  };
  QTimer cancel;
  cancel.setSingleShot(true);
  QObject::connect(&cancel, &QTimer::timeout, [&report] { report.Terminated = true; });
  cancel.start(BuildMilliseconds);
  report.PrepareReport();
  TBitmap bitmap(200, 280);
  for (int page = 0; page < std::min(report.EMFPages.Count(), MaxDrawnPages); ++page)
    ExpectAnswer([&] { report.EMFPages.Draw(page, bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height())); });
  return 0;
}
