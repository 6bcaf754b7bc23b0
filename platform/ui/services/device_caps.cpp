// Device capabilities of Qt's paint devices, printers included.
#include "platform/ui/services/device_caps.h"

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/services/printer.h"
#include "platform/ui/services/printer_canvas.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPaintDevice>
#include <QtGui/QScreen>
#include <QtPrintSupport/QPrinter>

#include <cmath>

namespace {

// Rounds to the nearest pixel where a plain cast would cut off: 2479.7 gives 2480, not 2479.
int Whole(double pixels) { return static_cast<int>(std::lround(pixels)); }

// The sheet and its unprintable offsets exist only for printers; any other
// device is all printable.
int PhysicalCaps(const QPaintDevice& device, int index) {
  // The printer is recognised by its run-time type, so a caller holding it as a plain QPaintDevice
  // still gets the sheet's figures.
  const auto* printer = dynamic_cast<const QPrinter*>(&device);
  if (!printer) {
    switch (index) {
      case PHYSICALWIDTH: return device.width();
      case PHYSICALHEIGHT: return device.height();
      default: return 0;
    }
  }
  const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
  const QRectF page = printer->pageRect(QPrinter::DevicePixel);
  switch (index) {
    case PHYSICALWIDTH: return Whole(paper.width());
    case PHYSICALHEIGHT: return Whole(paper.height());
    // Both rectangles are in device pixels, so the difference is the left margin at the printer's
    // resolution: a page starting at 118 on paper starting at 0 gives 118.
    case PHYSICALOFFSETX: return Whole(page.left() - paper.left());
    case PHYSICALOFFSETY: return Whole(page.top() - paper.top());
    default: return 0;
  }
}

int ScreenCaps(int index) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen a size of 1024 by 768 stands in, so callers that divide by the result
  // do not meet zero.
  const QSize size = screen ? screen->size() : QSize(1024, 768);
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES:
    case PHYSICALWIDTH: return size.width();
    case VERTRES:
    case PHYSICALHEIGHT: return size.height();
    // Derived from the nominal resolution, not the monitor's real size, so that it agrees with
    // LOGPIXELSX. At 96 pixels per inch, 1920 pixels give 1920 * 25.4 / 96 = 508 mm.
    case HORZSIZE: return Whole(size.width() * 25.4 / ScreenPixelsPerInch);
    case VERTSIZE: return Whole(size.height() * 25.4 / ScreenPixelsPerInch);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return ScreenPixelsPerInch;
    default: return 0;
  }
}

}  // namespace

// A null device stands for the screen; the canvas and printer overloads rely on this by passing
// null on. An index not listed gives 0.
int GetDeviceCaps(const QPaintDevice* device, int index) {
  if (!device) return ScreenCaps(index);
  switch (index) {
    case TECHNOLOGY:
      return dynamic_cast<const QPrinter*>(device) ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZSIZE: return device->widthMM();
    case VERTSIZE: return device->heightMM();
    case HORZRES: return device->width();
    case VERTRES: return device->height();
    case BITSPIXEL: return device->depth();
    case PLANES: return 1;
    case NUMCOLORS: return -1;  // more than a palette holds
    case LOGPIXELSX: return device->logicalDpiX();
    case LOGPIXELSY: return device->logicalDpiY();
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return PhysicalCaps(*device, index);
    default: return 0;
  }
}

int GetDeviceCaps(const TCanvas* canvas, int index) {
  // Outside a job the printer's canvas measures on an image: ask the printer.
  if (const auto* printerCanvas = dynamic_cast<const TPrinterCanvas*>(canvas))
    return GetDeviceCaps(printerCanvas->Printer(), index);
  // A null canvas, or one whose Device is null, ends in the screen's figures.
  return GetDeviceCaps(canvas ? canvas->Device() : nullptr, index);
}

int GetDeviceCaps(const TPrinter* printer, int index) {
  // A null printer is answered with the screen's figures rather than an error, so TECHNOLOGY then
  // gives DT_RASDISPLAY instead of DT_RASPRINTER.
  return GetDeviceCaps(printer ? printer->QtPrinter() : nullptr, index);
}
