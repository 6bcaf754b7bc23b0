// TPrinterCanvas: the printer's canvas. While a job runs it draws on the page;
// outside one it measures on a small image at the printer's resolution, so
// that measures match the printed page.
#pragma once

#include "platform/ui/graphics/canvas.h"

class TPrinter;

class TPrinterCanvas : public TCanvas {
public:
  explicit TPrinterCanvas(TPrinter* printer) : printer_(printer) {}

  TPrinter* Printer() const { return printer_; }

private:
  TPrinter* printer_;
};
