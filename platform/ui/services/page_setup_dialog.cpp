/*
 * Runs Qt's page setup dialog on a printer's own QPrinter and carries an accepted result back into
 * the printer object and the caller's margins. The margins go to the device before the dialog
 * opens, and the layout is read from the device once, before any printer setter runs, so paper,
 * orientation and margins come from the same accepted state. The overload without a printer passes
 * on the program's printer.
 */
#include "platform/ui/services/page_setup_dialog.h"

#include "platform/ui/services/paper_sizes.h"
#include "platform/ui/services/printer.h"

#include <QtCore/QMarginsF>
#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrinter>
#include <cmath>

namespace {

constexpr double HundredthsPerMillimetre = 100.0;

int Hundredths(double millimetres) { return static_cast<int>(std::lround(millimetres * HundredthsPerMillimetre)); }

}  // namespace

bool ExecutePageSetupDialog(TRect& margins, QWidget* parent) { return ExecutePageSetupDialog(*Printer(), margins, parent); }

bool ExecutePageSetupDialog(TPrinter& target, TRect& margins, QWidget* parent) {
  TPrinter* printer = &target;
  QPrinter* device = printer->QtPrinter();
  device->setPageMargins(QMarginsF(margins.Left, margins.Top, margins.Right, margins.Bottom) / HundredthsPerMillimetre,
                         QPageLayout::Millimeter);
  QPageSetupDialog dialog(device, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QPageLayout layout = device->pageLayout();
  const int code = PageSizeToPaperSize(layout.pageSize());
  if (FindPaperSize(code)) {
    printer->SetPaperSize(code);
  } else {
    // The size matched no numbered paper, so it is handed over in tenths of a millimetre: 200 x
    // 300 mm becomes 2000 x 3000.
    const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    printer->SetCustomPaperSize(static_cast<int>(std::lround(size.width() * 10)),
                                static_cast<int>(std::lround(size.height() * 10)));
  }
  printer->SetOrientation(layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait);
  const QMarginsF chosen = layout.margins(QPageLayout::Millimeter);
  margins = Rect(Hundredths(chosen.left()), Hundredths(chosen.top()), Hundredths(chosen.right()),
                 Hundredths(chosen.bottom()));
  return true;
}
