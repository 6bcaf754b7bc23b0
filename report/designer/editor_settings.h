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
// A grid size other than 4, 8 or 18 pixels reads as 4.
struct TbrDesignerSettings {
  int GridSize = 8;
  bool GridAlign = true;
  bool EditAfterInsert = true;

  static TbrDesignerSettings Load();
  void Save() const;
};

// "Form\TbrDesignerForm", below RegistryRoot.
QString DesignerSettingsSection();
