// The engine's shared objects and its run state. The shared objects are made
// on first use and live until the program ends; the run state is one struct
// that each load, build or output overwrites and that tests may reset.
#pragma once

#include "platform/rtl/date_time.h"
#include "platform/rtl/variant.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "report/engine/build_progress.h"

#include <QtCore/QString>
#include <cstdint>
#include <vector>

class TBitmap;
class TCanvas;
class TbrBand;
class TbrPage;
class TbrParser;
class TbrReportTemplate;
class TbrVariables;
class TbrView;

// The template format version the writers produce and the newest the readers accept.
constexpr int CurrentStreamVersion = 24;

struct TbrRunState {
  TbrReportTemplate* CurrentReport = nullptr;  // loaded, designed, built or printed
  TbrReportTemplate* RunningReport = nullptr;  // whose build or output runs
  TbrView* CurrentView = nullptr;   // the object being evaluated or printed
  TbrBand* CurrentBand = nullptr;   // the run-time band being printed
  TbrPage* CurrentPage = nullptr;   // the page being formed, drawn or read
  int PrintingMode = 0;             // 0 loading or designing, 1 building or showing
  bool DrawingDisabled = false;     // first pass of a two-pass build
  int PageNumber = 0;
  int TotalPages = 0;
  TDateTime ReportDate = 0;
  TDateTime ReportTime = 0;
  Variant CurrentValue;
  QString CurrentExpression;
  QString EvaluatingVariable;
  bool PrescanMode = false;
  TbrBand* PrescanDataBand = nullptr;  // the data band whose aggregates are being registered
  bool AppendPage = false;          // the next report page continues the last output page
  int AppendTop = 0, AppendBottom = 0;  // the room the page formed last left
  bool FootersPrinted = false;      // the page footers of that output page are printed
  int PageFrameDepth = 0;           // above 0 while a page's own bands print (no break starts there)
  bool DialogCancelled = false;
  QString ProgressText;  // the progress window's second line, set by scripts through PROGRESS
  int StreamVersion = CurrentStreamVersion;  // of the stream being read or written
  bool ErrorOccurred = false;
  QString ErrorMessage;
  int NewPageDefaultPaper = 9;  // A4
  TbrBuildProgress Progress;  // stops a build that no longer moves through its data
};

TbrRunState& RunState();
void ResetRunState();

// The one expression parser of the engine; its hooks belong to the report being built.
TbrParser& ExpressionParser();
// Variables the application sets before showing a report ("dwmc" ...).
TbrVariables& ReportVariables();
// Named constants: colours, modal results, font styles, frame sides,
// alignments, line styles, message-box flags.
TbrVariables& ReportConstants();

// The canvas text is measured on, at 96 pixels per inch.
TCanvas* MeasuringCanvas();
// The 42 named colours in their fixed order: the 16 palette colours, the
// transparent one (no fill), then the system colours from 0x80000000.
struct TbrNamedColor {
  QString name;
  TColor value;
};
const std::vector<TbrNamedColor>& ColorTable();
// The 8 x 8 checker band areas are painted with in the designer.
TBitmap* GridPatternBitmap();

// The designer's option to show band titles as tabs outside the bands.
bool BandTitles();
void SetBandTitles(bool value);

// Band type 0-22 by name ("主项数据" for 5); empty out of range.
QString BandTypeName(int type);
// The character set of new fonts.
TFontCharset DefaultCharset();
