// Writes the application's report templates into the folder given on the
// command line (the build places them in "rep" beside the program).
#include "app/reports/report_templates.h"
#include "platform/rtl/exceptions.h"
#include "report/printing/report_printer.h"

#include <QtGui/QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_report_templates <folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  // The delivered files must not depend on the printers of the building machine.
  ReportPrinter().SetPrinterIndex(ReportPrinter().VirtualPrinterIndex());
  try {
    WriteDeliveredTemplates(QString::fromLocal8Bit(argv[1]));
  } catch (const Exception& error) {
    std::fprintf(stderr, "make_report_templates: %s\n", qPrintable(error.Message()));
    return 1;
  }
  return 0;
}
