// INI files: the typed readers shared by every TCustomIniFile, and TIniFile
// over one file of the settings store.
#include "platform/rtl/ini_file.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/format.h"
#include "platform/rtl/settings_store.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"

#include <exception>
#include <functional>

// --- TCustomIniFile ---

TCustomIniFile::TCustomIniFile(const QString& fileName) : fileName_(fileName) {}

TCustomIniFile::~TCustomIniFile() = default;

// The stored text is asked for with an empty default, so a missing value and an unreadable one
// both end in StrToIntDef's fallback.
int TCustomIniFile::ReadInteger(const QString& section, const QString& ident,
                                int defaultValue) const {
  return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

// Goes through the virtual ReadInteger, so a subclass that overrides it also changes how booleans
// are read. A stored word such as "true" is not a number and gives the default.
bool TCustomIniFile::ReadBool(const QString& section, const QString& ident,
                              bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteInteger(section, ident, value ? 1 : 0);
}

// The text must be read under the same decimal separator it was written with: 1.5 stored as "1.5"
// does not parse under a profile that uses a comma, and the default comes back.
double TCustomIniFile::ReadFloat(const QString& section, const QString& ident,
                                 double defaultValue) const {
  return StrToFloatDef(ReadString(section, ident, QString()), defaultValue);
}

void TCustomIniFile::WriteFloat(const QString& section, const QString& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const QString& section, const QString& ident,
                                   TDateTime defaultValue) const {
  TDateTime value = defaultValue;
  // The default is returned explicitly on failure, so the result does not depend on what a failed
  // parse leaves in value.
  return TryStrToDate(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteDate(const QString& section, const QString& ident, TDateTime value) {
  WriteString(section, ident, DateToStr(value));
}

TDateTime TCustomIniFile::ReadDateTime(const QString& section, const QString& ident,
                                       TDateTime defaultValue) const {
  TDateTime value = defaultValue;
  return TryStrToDateTime(ReadString(section, ident, QString()), value) ? value : defaultValue;
}

// The precision is that of the profile's time format: with h:mm:ss, fractions of a second are not
// stored.
void TCustomIniFile::WriteDateTime(const QString& section, const QString& ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

// Built from ReadSection and one ReadString per name, so it works for any subclass; one that can
// fetch names and values together may override it, as TIniFile does.
void TCustomIniFile::ReadSectionValues(const QString& section, TStrings& strings) const {
  TStringList idents;
  ReadSection(section, idents);
  strings.BeginUpdate();
  strings.Clear();
  for (int i = 0; i < idents.Count(); ++i)
    strings.Add(idents[i] + u'=' + ReadString(section, idents[i], QString()));
  strings.EndUpdate();
}

bool TCustomIniFile::SectionExists(const QString& section) const {
  TStringList idents;
  ReadSection(section, idents);
  return idents.Count() > 0;
}

// Compares names, not values, so an ident stored with an empty value still exists.
bool TCustomIniFile::ValueExists(const QString& section, const QString& ident) const {
  TStringList idents;
  ReadSection(section, idents);
  return idents.IndexOf(ident) >= 0;
}

// --- TIniFile ---

namespace {

// Takes any range whose items have a name member. The update bracket lets the strings treat
// clearing and refilling as one change.
void ReplaceWithNames(TStrings& strings, const auto& items) {
  strings.BeginUpdate();
  strings.Clear();
  for (const auto& item : items)
    strings.Add(item.name);
  strings.EndUpdate();
}

// The file's failure stays nested in the INI file's own error, for the
// user's words (FileWriteErrorIn).
void UpdateIniFile(const QString& path, const std::function<bool(SettingsDocument&)>& change) {
  // Only EFileWriteError is translated; any other exception passes through unchanged.
  try {
    UpdateSettings(path, change);
  } catch (const EFileWriteError&) {
    // This has to be thrown inside the handler, since throw_with_nested captures the exception
    // being handled at that moment.
    std::throw_with_nested(EIniFileException(QStringLiteral("Unable to write to %1").arg(path)));
  }
}

}  // namespace

// The path is resolved once, here, so FileName() gives the resolved path and not the name passed
// in.
TIniFile::TIniFile(const QString& fileName) : TCustomIniFile(SettingsFilePath(fileName)) {}

TIniFile::~TIniFile() = default;

// The object keeps no document of its own: each read asks LoadSettings again, and the local
// document keeps found and entry valid until the value is copied out. An entry with an empty value
// gives that empty text, not the default.
QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& defaultValue) const {
  const auto document = LoadSettings(FileName());
  const SettingsSection* found = document->Find(section);
  const SettingsEntry* entry = found ? found->Find(ident) : nullptr;
  return entry ? entry->value : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  // The change is applied to the document UpdateSettings supplies, not to one loaded earlier by
  // this object.
  UpdateIniFile(FileName(), [&](SettingsDocument& document) {
    return document.Obtain(section).Set(ident, value);
  });
}

void TIniFile::ReadSection(const QString& section, TStrings& strings) const {
  const auto document = LoadSettings(FileName());
  const SettingsSection* found = document->Find(section);
  // A missing section is passed as an empty list, so strings is cleared and keeps no names from an
  // earlier call.
  ReplaceWithNames(strings, found ? found->entries : std::vector<SettingsEntry>());
}

// Loads the document once and takes each value straight from its entry, where the inherited
// version would look up every name separately.
void TIniFile::ReadSectionValues(const QString& section, TStrings& strings) const {
  const auto document = LoadSettings(FileName());
  strings.BeginUpdate();
  strings.Clear();
  if (const SettingsSection* found = document->Find(section))
    for (const SettingsEntry& entry : found->entries) strings.Add(entry.name + u'=' + entry.value);
  strings.EndUpdate();
}

// Sections are not filtered by content, so a named one without entries is listed although
// SectionExists answers false for it.
void TIniFile::ReadSections(TStrings& strings) const {
  const auto document = LoadSettings(FileName());
  strings.BeginUpdate();
  strings.Clear();
  for (const SettingsSection& section : document->Sections())
    if (!section.name.isEmpty())  // lines before the first header belong to no section
      strings.Add(section.name);
  strings.EndUpdate();
}

void TIniFile::EraseSection(const QString& section) {
  UpdateIniFile(FileName(), [&](SettingsDocument& document) { return document.Remove(section); });
}

void TIniFile::DeleteKey(const QString& section, const QString& ident) {
  UpdateIniFile(FileName(), [&](SettingsDocument& document) {
    // Find is used so that a missing section simply answers false, with nothing to remove.
    SettingsSection* found = document.Find(section);
    return found && found->Remove(ident);
  });
}
