// The text editor's settings in the settings store, under the designer
// window's section, which the designer options dialog writes as well.
#pragma once

#include <QtCore/QString>

struct TbrEditorSettings {
  QString TextFontName = QStringLiteral("Arial");
  int TextFontSize = 10;
  QString ScriptFontName = QStringLiteral("Courier New");
  int ScriptFontSize = 10;
  bool UseDefaultFont = true;

  // Values missing or not numbers keep the defaults.
  static TbrEditorSettings Load();
  void Save() const;
};

// The designer window's own settings kept between runs, in the same section.
// Values out of their range read as the defaults: a grid size other than
// 4, 8 or 18 pixels as 4, units other than 0 to 2 as pixels, a page
// position other than 3, 4 or 5 as centred, a Selection other than 0 or 1 as 1.
struct TbrDesignerSettings {
  int GridSize = 4;
  bool GridAlign = true;
  bool GridShow = true;
  int Units = 0;  // 0 pixels, 1 millimetres, 2 inches
  bool GrayButtons = false;
  bool EditAfterInsert = true;
  int Selection = 1;  // 1 objects drawn with their contents while moved, 0 outlines
  int PagePosition = 5;  // 3 left, 4 right, 5 centre
  bool BandTitles = true;
  bool LocalizedPropNames = false;
  bool UnlimitedHeight = false;

  static TbrDesignerSettings Load();
  void Save() const;
  bool operator==(const TbrDesignerSettings&) const = default;
};

// The designer's lengths are pixels; 18 pixels are 5 millimetres.
enum TbrUnits { unPixels, unMillimetres, unInches };
double FromPixels(double pixels, int units);
double ToPixels(double value, int units);
// Pixels as a whole number, other units fixed with two decimals.
QString LengthText(double pixels, int units);
// "象素", "MM" or "英寸".
QString UnitsName(int units);

// "Form\TbrDesignerForm", below RegistryRoot.
QString DesignerSettingsSection();
