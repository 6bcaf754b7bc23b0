// The registry callers read and write, kept in the settings store: one file for the
// current user's keys and one for the machine-wide keys. TRegistry walks and
// edits keys and typed values; TRegistryIniFile gives a key the INI interface.
#pragma once

#include "platform/rtl/date_time.h"
#include "platform/rtl/ini_file.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <utility>
#include <vector>

class TStrings;

using HKEY = std::uint32_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// Key paths use '\' between names. A path that starts with '\' is taken from
// the root; any other is relative to the open key. Key and value names match
// without regard to case and keep the spelling they were created with.
// Every write goes to disk at once; a write that cannot be saved raises
// ERegistryException and leaves the file as it was. The file's failure is
// nested in it (FileWriteErrorIn, file_write_failure.h) for the user's words.
class TRegistry {
public:
  TRegistry();
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // HKEY_CURRENT_USER by default; changing it closes the open key. Any other
  // root raises ERegistryException.
  HKEY RootKey() const { return rootKey_; }
  void SetRootKey(HKEY rootKey);
  // The open key's path from the root without a leading '\'; "" when none
  // is open (values then live at the root itself).
  const QString& CurrentPath() const { return currentPath_; }

  // False when the key is missing and may not be created; the open key then stays.
  bool OpenKey(const QString& key, bool canCreate);
  // Opens an existing key; writing under it raises ERegistryException.
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();

  bool CreateKey(const QString& key);
  bool KeyExists(const QString& key) const;
  // Why the root's settings file cannot be read ("文件“…”无法读取：…",
  // FileReadFailureText); empty when it reads or is not there yet. Keys of a
  // file that cannot be read read as missing.
  QString FileReadFailure() const;
  // Deletes the key with all its subkeys and values; false when it is missing.
  bool DeleteKey(const QString& key);
  bool HasSubKeys() const;
  // Names of the open key's subkeys / values, replacing the list's contents.
  void GetKeyNames(TStrings& strings) const;
  void GetValueNames(TStrings& strings) const;

  bool ValueExists(const QString& name) const;
  bool DeleteValue(const QString& name);
  TRegDataType GetDataType(const QString& name) const;  // rdUnknown when missing
  // Bytes the value holds (a string's UTF-8 bytes and its terminator);
  // -1 when missing.
  int GetDataSize(const QString& name) const;

  // Typed reads raise ERegistryException "Invalid data type for '<name>'"
  // on a value of another type and "Failed to get data for '<name>'" on a
  // missing one. ReadString and ReadBinaryData give an empty result for a
  // missing value instead, and read a value of another type, or of none (a
  // settings file written by hand), as missing: the log names the file, the
  // key and the value, and no start-up ends on a setting.
  QString ReadString(const QString& name) const;
  int ReadInteger(const QString& name) const;
  bool ReadBool(const QString& name) const;
  double ReadFloat(const QString& name) const;  // an 8-byte binary value
  TDateTime ReadDateTime(const QString& name) const;
  QByteArray ReadBinaryData(const QString& name) const;

  void WriteString(const QString& name, const QString& value);
  // String values (name, text) in one write: all of them stored or none, so
  // that values read together (a path and the choice of it) never mix old
  // and new.
  void WriteStrings(const std::vector<std::pair<QString, QString>>& values);
  void WriteInteger(const QString& name, int value);
  void WriteBool(const QString& name, bool value);  // an integer 1 or 0
  void WriteFloat(const QString& name, double value);
  void WriteDateTime(const QString& name, TDateTime value);
  void WriteBinaryData(const QString& name, const QByteArray& value);

private:
  struct Value;
  QString FilePath() const;
  // The key's path from the root as a list of names.
  QStringList KeyParts(const QString& key) const;
  // A relative path under a key opened read-only may not be changed.
  bool ReadOnlyFor(const QString& key) const { return readOnly_ && !key.startsWith(u'\\'); }
  void ChangeKey(const QStringList& parts, bool readOnly);
  Value Fetch(const QString& name) const;
  // Raises when the value is missing or not of the given type.
  Value FetchTyped(const QString& name, TRegDataType type) const;
  // The value when it has the given type, else none (logged when present).
  Value FetchReadable(const QString& name, TRegDataType type) const;
  // Values (name, stored form) in one write; errors name the first.
  void Store(const std::vector<std::pair<QString, QString>>& values);

  HKEY rootKey_ = HKEY_CURRENT_USER;
  QString currentPath_;
  bool readOnly_ = false;
};

// An INI view of a registry key (HKEY_CURRENT_USER by default, the path
// always from the root): sections are its subkeys, idents their values.
// Numbers are read from string values as well as from integer ones, and a
// number rewritten over a string value stays a string. A value of another
// type, or of none, reads as missing (logged, as TRegistry::ReadString does).
class TRegistryIniFile : public TCustomIniFile {
public:
  explicit TRegistryIniFile(const QString& keyPath, HKEY rootKey = HKEY_CURRENT_USER);
  ~TRegistryIniFile() override;

  QString ReadString(const QString& section, const QString& ident,
                     const QString& defaultValue) const override;
  void WriteString(const QString& section, const QString& ident, const QString& value) override;
  int ReadInteger(const QString& section, const QString& ident, int defaultValue) const override;
  void WriteInteger(const QString& section, const QString& ident, int value) override;

  void ReadSection(const QString& section, TStrings& strings) const override;
  void ReadSections(TStrings& strings) const override;
  // Deletes the section's subkey with its values.
  void EraseSection(const QString& section) override;
  void DeleteKey(const QString& section, const QString& ident) override;
  void UpdateFile() override {}

private:
  // Opens the section's subkey in `registry`; false when it is missing and
  // may not be created.
  bool OpenSection(TRegistry& registry, const QString& section, bool canCreate) const;

  HKEY rootKey_;
};
