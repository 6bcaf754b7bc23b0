/*
 * Loads and saves two groups of designer settings in one section of the settings store, and
 * converts lengths between pixels and the chosen units. Load starts from a struct holding its
 * defaults and hands the member's own value to the read as the fallback, so a missing entry
 * changes nothing. Save writes under the idents Load reads, so a setting added to one must be
 * added to the other.
 */
#include "report/designer/editor_settings.h"

#include "platform/rtl/registry.h"
#include "platform/rtl/string_utils.h"
#include "report/engine/strings.h"
#include "report/windows/placement.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Sizes are kept as texts; one that is not a number keeps the default.
int ReadFontSize(const TRegistryIniFile& ini, const QString& ident, int fallback) {
  // The fallback serves twice, as the text of a missing entry and as the result of a text that
  // does not parse: with 10, both no entry and "abc" give 10.
  return StrToIntDef(ini.ReadString(DesignerSettingsSection(), ident, QString::number(fallback)), fallback);
}

}  // namespace

TbrDesignerSettings TbrDesignerSettings::Load() {
  const TRegistryIniFile ini(RegistryRoot());
  const QString section = DesignerSettingsSection();
  TbrDesignerSettings settings;
  const auto readBool = [&](const char* ident, bool& value) {
    // The member is both the default handed in and the place the result goes.
    value = ini.ReadBool(section, QString::fromLatin1(ident), value);
  };
  // An integer outside its allowed values keeps the default.
  const auto readChoice = [&](const char* ident, int& value, std::initializer_list<int> allowed) {
    const int read = ini.ReadInteger(section, QString::fromLatin1(ident), value);
    // A stored GridSize of 5 is not in the list, so the 4 set by the struct stays.
    if (std::find(allowed.begin(), allowed.end(), read) != allowed.end()) value = read;
  };
  readChoice("GridSize", settings.GridSize, {4, 8, 18});
  readBool("GridAlign", settings.GridAlign);
  readBool("GridShow", settings.GridShow);
  // UnitsName adds this value to a string id, so only the three known units may pass.
  readChoice("Units", settings.Units, {unPixels, unMillimetres, unInches});
  readBool("GrayButtons", settings.GrayButtons);
  readBool("EditAfterInsert", settings.EditAfterInsert);
  readChoice("Selection", settings.Selection, {0, 1});
  readChoice("PagePosition", settings.PagePosition, {3, 4, 5});
  readBool("BandTitles", settings.BandTitles);
  readBool("LocalizedPropNames", settings.LocalizedPropNames);
  readBool("UnlimitedHeight", settings.UnlimitedHeight);
  return settings;
}

void TbrDesignerSettings::Save() const {
  TRegistryIniFile ini(RegistryRoot());
  const QString section = DesignerSettingsSection();
  const auto writeBool = [&](const char* ident, bool value) { ini.WriteBool(section, QString::fromLatin1(ident), value); };
  const auto writeInteger = [&](const char* ident, int value) {
    ini.WriteInteger(section, QString::fromLatin1(ident), value);
  };
  writeInteger("GridSize", GridSize);
  writeBool("GridAlign", GridAlign);
  writeBool("GridShow", GridShow);
  writeInteger("Units", Units);
  writeBool("GrayButtons", GrayButtons);
  writeBool("EditAfterInsert", EditAfterInsert);
  writeInteger("Selection", Selection);
  writeInteger("PagePosition", PagePosition);
  writeBool("BandTitles", BandTitles);
  writeBool("LocalizedPropNames", LocalizedPropNames);
  writeBool("UnlimitedHeight", UnlimitedHeight);
}

double FromPixels(double pixels, int units) {
  switch (units) {
    // 36 pixels give 36 * 5 / 18 = 10 millimetres; the parameter is a double, so no fraction is
    // cut off.
    case unMillimetres: return pixels * 5 / 18;
    case unInches: return pixels * 5 / 18 / 25.4;
    default: return pixels;
  }
}

double ToPixels(double value, int units) {
  switch (units) {
    case unMillimetres: return value / 5 * 18;
    // One inch gives 25.4 / 5 * 18 = 91.44 pixels, the inverse of FromPixels.
    case unInches: return value * 25.4 / 5 * 18;
    default: return value;
  }
}

QString LengthText(double pixels, int units) {
  // Halves round away from zero, so 2.5 shows as 3.
  if (units == unPixels) return QString::number(std::lround(pixels));
  // 100 pixels in millimetres are 27.777..., shown as 27.78.
  return QString::number(FromPixels(pixels, units), 'f', 2);
}

// The ids follow TbrUnits, 55330 for pixels to 55332 for inches, so the enumerators must keep
// their values.
QString UnitsName(int units) { return LoadLocalizedString(55330 + units); }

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
  // Written as text because ReadFontSize reads a string and parses it.
  ini.WriteString(section, QStringLiteral("TextFontSize"), QString::number(TextFontSize));
  ini.WriteString(section, QStringLiteral("ScriptFontName"), ScriptFontName);
  ini.WriteString(section, QStringLiteral("ScriptFontSize"), QString::number(ScriptFontSize));
  ini.WriteBool(section, QStringLiteral("UseDefaultFont"), UseDefaultFont);
}
