// The device capability query (GetDeviceCaps) callers use, over Qt's paint
// devices: resolution, physical page and unprintable offsets of printers,
// and the plain metrics of screens and images.
#pragma once

class QPaintDevice;
class TCanvas;
class TPrinter;

constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;  // printable width in millimetres
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;   // printable width in pixels
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;  // whole sheet in pixels
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;  // unprintable left margin in pixels
constexpr int PHYSICALOFFSETY = 113;

// TECHNOLOGY values.
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;

// A null device answers for the screen. Unknown indexes answer 0.
int GetDeviceCaps(const QPaintDevice* device, int index);
// The canvas's device (the screen when it has none).
int GetDeviceCaps(const TCanvas* canvas, int index);
int GetDeviceCaps(const TPrinter* printer, int index);
