// The settings store behind TRegistry and the INI file classes: UTF-8 text
// files of sections holding named string values, cached per file, re-read
// when the file changes on disk, and replaced atomically on every write.
// Internal to platform/rtl; programs use registry.h and ini_file.h.
#pragma once

#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

struct SettingsEntry {
  QString name;
  QString value;
};

// Names of sections and entries match without regard to case and keep the
// spelling they were first stored with.
struct SettingsSection {
  QString name;
  std::vector<SettingsEntry> entries;

  const SettingsEntry* Find(const QString& entryName) const;
  // Returns true when the stored value changed.
  bool Set(const QString& entryName, const QString& value);
  bool Remove(const QString& entryName);
};

class SettingsDocument {
public:
  std::vector<SettingsSection>& Sections() { return sections_; }
  const std::vector<SettingsSection>& Sections() const { return sections_; }

  const SettingsSection* Find(const QString& sectionName) const;
  SettingsSection* Find(const QString& sectionName);
  // The existing section of that name, or a new one at the end.
  SettingsSection& Obtain(const QString& sectionName);
  bool Remove(const QString& sectionName);

  // Lines "[section]" and "name=value"; blank lines and lines starting with
  // ';' or '#' are skipped. Entries before the first header belong to the
  // section with the empty name.
  static SettingsDocument Parse(const QByteArray& utf8);
  // Escapes what the text form could not carry ('%', control characters,
  // blanks at either end, '=' in names...) as %XX or %uXXXX, so that every
  // string reads back exactly as written.
  QByteArray Serialize() const;

private:
  std::vector<SettingsSection> sections_;
};

// $VELMORA_CONFIG_DIR when set, else the user's configuration folder +
// "/velmora". Resolved at every call so tests can point it elsewhere.
QString SettingsFolder();

// A bare or relative file name lives inside SettingsFolder(); an absolute
// path is used as given. Backslashes in stored paths become '/'.
QString SettingsFilePath(const QString& fileName);

// The file's current contents (empty when it is missing or unreadable).
std::shared_ptr<const SettingsDocument> LoadSettings(const QString& path);
// errno of reading the file at path: 0 when it reads or is missing (a file
// not written yet), else why it cannot be read (a link loop, no right to
// read it, a folder in its place, a file in its folder's place, a pipe or a
// device, a file too large for settings...).
int SettingsReadFailure(const QString& path);

// Applies `change` to the file's current contents and, when it reports a
// change, writes the whole file by the program's write road (file_save.h).
// Raises EFileWriteError naming the file and the cause when it could not be
// read or written; the file on disk then keeps its old contents. Exceptions
// from `change` propagate and nothing is written.
void UpdateSettings(const QString& path, const std::function<bool(SettingsDocument&)>& change);
