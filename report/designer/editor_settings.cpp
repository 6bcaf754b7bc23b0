#include "report/designer/editor_settings.h"

#include "platform/rtl/registry.h"
#include "platform/rtl/string_utils.h"
#include "report/windows/placement.h"

namespace {

// Sizes are kept as texts; one that is not a number keeps the default.
int ReadFontSize(const TRegistryIniFile& ini, const QString& ident, int fallback) {
  return StrToIntDef(ini.ReadString(DesignerSettingsSection(), ident, QString::number(fallback)), fallback);
}

}  // namespace

TbrDesignerSettings TbrDesignerSettings::Load() {
  const TRegistryIniFile ini(RegistryRoot());
  const QString section = DesignerSettingsSection();
  TbrDesignerSettings settings;
  settings.GridSize = ini.ReadInteger(section, QStringLiteral("GridSize"), settings.GridSize);
  if (settings.GridSize != 4 && settings.GridSize != 8 && settings.GridSize != 18) settings.GridSize = 4;
  settings.GridAlign = ini.ReadBool(section, QStringLiteral("GridAlign"), settings.GridAlign);
  settings.EditAfterInsert = ini.ReadBool(section, QStringLiteral("EditAfterInsert"), settings.EditAfterInsert);
  return settings;
}

void TbrDesignerSettings::Save() const {
  TRegistryIniFile ini(RegistryRoot());
  const QString section = DesignerSettingsSection();
  ini.WriteInteger(section, QStringLiteral("GridSize"), GridSize);
  ini.WriteBool(section, QStringLiteral("GridAlign"), GridAlign);
  ini.WriteBool(section, QStringLiteral("EditAfterInsert"), EditAfterInsert);
}

QString DesignerSettingsSection() { return QStringLiteral("Form\\TbrDesignerForm"); }

TbrEditorSettings TbrEditorSettings::Load() {
  const TRegistryIniFile ini(RegistryRoot());
  const QString section = DesignerSettingsSection();
  TbrEditorSettings settings;
  settings.TextFontName = ini.ReadString(section, QStringLiteral("TextFontName"), settings.TextFontName);
  settings.TextFontSize = ReadFontSize(ini, QStringLiteral("TextFontSize"), settings.TextFontSize);
  settings.ScriptFontName = ini.ReadString(section, QStringLiteral("ScriptFontName"), settings.ScriptFontName);
  settings.ScriptFontSize = ReadFontSize(ini, QStringLiteral("ScriptFontSize"), settings.ScriptFontSize);
  settings.UseDefaultFont = ini.ReadBool(section, QStringLiteral("UseDefaultFont"), settings.UseDefaultFont);
  return settings;
}

void TbrEditorSettings::Save() const {
  TRegistryIniFile ini(RegistryRoot());
  const QString section = DesignerSettingsSection();
  ini.WriteString(section, QStringLiteral("TextFontName"), TextFontName);
  ini.WriteString(section, QStringLiteral("TextFontSize"), QString::number(TextFontSize));
  ini.WriteString(section, QStringLiteral("ScriptFontName"), ScriptFontName);
  ini.WriteString(section, QStringLiteral("ScriptFontSize"), QString::number(ScriptFontSize));
  ini.WriteBool(section, QStringLiteral("UseDefaultFont"), UseDefaultFont);
}
