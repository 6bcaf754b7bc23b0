// Registry keys over the settings store. Each key is a section named by its
// full path ("software\Orvane\Tessid"); creating a key also writes sections
// for its ancestors so that they outlive their last subkey, as in the old
// registry. Values are stored as "s:text", "i:number" or "b:hex".
#include "platform/rtl/registry.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/settings_store.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"

#include <QtCore/QDebug>
#include <QtCore/QtEndian>
#include <algorithm>
#include <bit>
#include <cctype>
#include <exception>
#include <functional>

namespace {

// Separates the names in the paths callers pass and in the section names stored in the settings
// file.
constexpr QChar KeySeparator = u'\\';

// Leading, trailing and doubled separators vanish, so "\A\\B\" and "A\B" both give [A, B]. A path
// without names gives an empty list, which stands for the root throughout.
QStringList SplitKey(const QString& path) { return path.split(KeySeparator, Qt::SkipEmptyParts); }

// Compares whole names rather than characters: [A, BC] does not start with [A, B]. An empty prefix
// matches every path, so callers that delete must rule out the root themselves.
bool StartsWithKey(const QStringList& parts, const QStringList& prefix) {
  if (parts.size() < prefix.size())
    return false;
  for (qsizetype i = 0; i < prefix.size(); ++i)
    if (QString::compare(parts[i], prefix[i], Qt::CaseInsensitive) != 0)
      return false;
  return true;
}

// A template so that a const document yields a const section pointer and a mutable one a pointer
// that can be edited. The pointer refers into the document and must not outlive it.
template <typename Document>
auto FindKey(Document& document, const QStringList& parts)
    -> decltype(&document.Sections().front()) {
  for (auto& section : document.Sections()) {
    const QStringList stored = SplitKey(section.name);
    // Equal length plus a matching prefix amounts to equality without regard to case.
    if (stored.size() == parts.size() && StartsWithKey(stored, parts))
      return &section;
  }
  return nullptr;
}

// A key exists when it has a section of its own or any descendant has one.
bool KeyExistsIn(const SettingsDocument& document, const QStringList& parts) {
  // The root exists even in a document without sections.
  return parts.isEmpty() || std::any_of(document.Sections().begin(), document.Sections().end(),
                                        [&](const SettingsSection& s) {
                                          return StartsWithKey(SplitKey(s.name), parts);
                                        });
}

// The path with each name spelt as it was first stored.
QStringList StoredSpelling(const SettingsDocument& document, QStringList parts) {
  // Each level takes its spelling from the first section that shares the path so far. With
  // "Software\Orvane" stored, [software, ORVANE, New] becomes [Software, Orvane, New]; a name no
  // section has keeps the caller's spelling.
  for (qsizetype level = 0; level < parts.size(); ++level) {
    const QStringList prefix = parts.mid(0, level + 1);
    for (const SettingsSection& section : document.Sections()) {
      const QStringList stored = SplitKey(section.name);
      if (StartsWithKey(stored, prefix)) {
        // StartsWithKey has already checked that stored holds at least level + 1 names, so the
        // index is in range.
        parts[level] = stored[level];
        break;
      }
    }
  }
  return parts;
}

// Returns true when a section had to be added.
bool CreateKeyIn(SettingsDocument& document, const QStringList& parts) {
  // New sections take the spelling of the ancestors already stored, so one key does not appear in
  // the file under two spellings.
  const QStringList spelled = StoredSpelling(document, parts);
  bool created = false;
  // Runs from the topmost ancestor down: [A, B, C] obtains "A", "A\B" and "A\B\C" where they are
  // lacking. The root needs no section here, so an empty list adds nothing and returns false.
  for (qsizetype level = 1; level <= spelled.size(); ++level) {
    const QStringList prefix = spelled.mid(0, level);
    // FindKey, not KeyExistsIn: an ancestor that exists merely through a descendant's section must
    // still get its own.
    if (!FindKey(document, prefix)) {
      document.Obtain(prefix.join(KeySeparator));
      created = true;
    }
  }
  return created;
}

// The format's %1 is replaced by the key or value name. Being noreturn, it lets callers go on as
// if the failed check had held.
[[noreturn]] void RaiseRegistryError(const char* format, const QString& name) {
  throw ERegistryException(QString::fromLatin1(format).arg(name));
}

// A change the caller must know of: a file that cannot be written raises
// the registry's own error with the file's failure nested in it, so that
// callers keep catching ERegistryException and a window can name the file
// and the cause (FileWriteErrorIn).
void UpdateOrRaise(const QString& path, const std::function<bool(SettingsDocument&)>& change, const char* format,
                   const QString& name) {
  try {
    UpdateSettings(path, change);
  } catch (const EFileWriteError&) {
    // Must be called inside the handler, because it nests the exception being handled at that
    // moment.
    std::throw_with_nested(ERegistryException(QString::fromLatin1(format).arg(name)));
  }
}

// A change whose call answers whether it was made: a file that cannot be
// written answers false, the failure logged.
bool UpdateOrLog(const QString& path, const std::function<bool(SettingsDocument&)>& change) {
  try {
    UpdateSettings(path, change);
    // True means no write failure, not that anything changed: a change that returned false also
    // ends here. Callers that need to know whether something was removed keep a flag of their own.
    return true;
  } catch (const EFileWriteError& e) {
    qWarning().noquote() << e.Message();
    return false;
  }
}

// The two-character mark keeps types apart: the text 5 is stored as "s:5", the integer 5 as "i:5".
// Decode strips exactly two characters, so a new mark must have the same length.
QString EncodeString(const QString& text) { return QLatin1String("s:") + text; }
QString EncodeInteger(int value) { return QLatin1String("i:") + QString::number(value); }

// Two hex digits per byte, so the bytes 0A FF become "b:0aff". An empty array becomes "b:", which
// Decode reads back as an empty binary value.
QString EncodeBinary(const QByteArray& bytes) {
  return QLatin1String("b:") + QString::fromLatin1(bytes.toHex());
}

// Fixes the byte order so that the stored form does not depend on the machine; ReadFloat reverses
// it. 1.0 has the bits 3FF0000000000000 and is stored as "b:000000000000f03f".
QByteArray DoubleBytes(double value) {
  QByteArray bytes(sizeof(double), Qt::Uninitialized);
  qToLittleEndian(std::bit_cast<quint64>(value), bytes.data());
  return bytes;
}

// An INI section's key: always from the root, whatever the path starts with.
QString SectionKeyPath(const QString& keyPath, const QString& section) {
  // The leading separator makes KeyParts ignore the open key. An empty section leaves a trailing
  // separator, which SplitKey drops, so the path then names the INI file's own key.
  return KeySeparator + keyPath + KeySeparator + section;
}

void ReplaceList(TStrings& strings, const QStringList& names) {
  strings.BeginUpdate();
  strings.Clear();
  for (const QString& name : names)
    strings.Add(name);
  strings.EndUpdate();
}

}  // namespace

// A default Value stands for a missing one: not found, type unknown, every payload empty. The
// readers rely on this to return an empty result without a further check.
struct TRegistry::Value {
  bool found = false;
  TRegDataType type = rdUnknown;
  QString text;
  int integer = 0;
  QByteArray binary;

  static Value Decode(const QString& stored);
};

// A value whose text does not fit its type mark reads as rdUnknown.
TRegistry::Value TRegistry::Value::Decode(const QString& stored) {
  Value value;
  // Set even when the text proves unreadable, so ValueExists answers true for such a value and
  // GetDataSize gives 0 rather than -1.
  value.found = true;
  // A view into stored, valid only during this call; the branches copy what they keep. For text
  // shorter than two characters it is empty, and no mark matches.
  const QStringView body = QStringView(stored).mid(2);
  if (stored.startsWith(QLatin1String("s:"))) {
    value.type = rdString;
    value.text = body.toString();
  } else if (stored.startsWith(QLatin1String("i:"))) {
    bool ok = false;
    // The whole body must be a decimal number within int: "i:12x" and "i:2147483648" both end as
    // rdUnknown.
    value.integer = body.toInt(&ok);
    value.type = ok ? rdInteger : rdUnknown;
  } else if (stored.startsWith(QLatin1String("b:"))) {
    // QByteArray::fromHex skips characters that are not hex digits instead of failing, so the
    // digits are checked here first. "b:0af" has an odd count and ends as rdUnknown.
    const QByteArray hex = body.toLatin1();
    const bool ok = hex.size() % 2 == 0 && std::all_of(hex.begin(), hex.end(), [](char c) {
                      return std::isxdigit(static_cast<unsigned char>(c));
                    });
    value.binary = QByteArray::fromHex(hex);
    value.type = ok ? rdBinary : rdUnknown;
  }
  return value;
}

// --- keys ---

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY rootKey) {
  // Checked before anything changes, so a rejected root leaves the current root and open key as
  // they were.
  if (rootKey != HKEY_CURRENT_USER && rootKey != HKEY_LOCAL_MACHINE)
    throw ERegistryException(QStringLiteral("Invalid registry root key (%1)").arg(rootKey, 0, 16));
  // The open path belongs to the old root's file. This also clears the read-only state, and it
  // happens even when the same root is set again.
  CloseKey();
  rootKey_ = rootKey;
}

QString TRegistry::FilePath() const {
  return SettingsFilePath(rootKey_ == HKEY_LOCAL_MACHINE ? QStringLiteral("machine.ini")
                                                         : QStringLiteral("user.ini"));
}

// With "A\B" open, "C" gives [A, B, C], "\C" gives [C], and an empty key gives the open key
// itself.
QStringList TRegistry::KeyParts(const QString& key) const {
  QStringList parts = key.startsWith(KeySeparator) ? QStringList() : SplitKey(currentPath_);
  parts += SplitKey(key);
  return parts;
}

// Path and read-only state change together here, so one cannot be left over from the previous key.
// Callers check first that the key exists.
void TRegistry::ChangeKey(const QStringList& parts, bool readOnly) {
  currentPath_ = parts.join(KeySeparator);
  readOnly_ = readOnly;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
  const QStringList parts = KeyParts(key);
  if (!KeyExistsIn(*LoadSettings(FilePath()), parts)) {
    // Read-only state blocks only the creation of a key; an existing one is opened, and then for
    // writing.
    if (!canCreate || ReadOnlyFor(key))
      return false;
    // A failed save is logged and returns false before ChangeKey, so the previously open key stays
    // open.
    if (!UpdateOrLog(FilePath(), [&](SettingsDocument& document) { return CreateKeyIn(document, parts); }))
      return false;
  }
  ChangeKey(parts, false);
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
  const QStringList parts = KeyParts(key);
  if (!KeyExistsIn(*LoadSettings(FilePath()), parts))
    return false;
  ChangeKey(parts, true);
  return true;
}

// Leaves the object at the root and writable, so later value calls work on the root's own values.
void TRegistry::CloseKey() { ChangeKey(QStringList(), false); }

bool TRegistry::CreateKey(const QString& key) {
  const QStringList parts = KeyParts(key);
  // An absolute path passes even while the open key is read-only. The open key does not change,
  // and an existing key counts as success: the method returns true or raises.
  if (ReadOnlyFor(key)) RaiseRegistryError("Failed to create key %1", key);
  UpdateOrRaise(
      FilePath(), [&](SettingsDocument& document) { return CreateKeyIn(document, parts); }, "Failed to create key %1",
      key);
  return true;
}

bool TRegistry::KeyExists(const QString& key) const {
  return KeyExistsIn(*LoadSettings(FilePath()), KeyParts(key));
}

QString TRegistry::FileReadFailure() const {
  const int failure = SettingsReadFailure(FilePath());
  return failure == 0 ? QString() : FileReadFailureText(FilePath(), failure);
}

bool TRegistry::DeleteKey(const QString& key) {
  const QStringList parts = KeyParts(key);
  // An empty list would match every section in StartsWithKey and empty the whole file, so the root
  // is refused.
  if (parts.isEmpty() || ReadOnlyFor(key))
    return false;
  bool removed = false;
  const bool saved = UpdateOrLog(FilePath(), [&](SettingsDocument& document) {
    // Takes the key and its descendants in one pass: deleting "A\B" removes "A\B\C" but not
    // "A\BC".
    removed = std::erase_if(document.Sections(), [&](const SettingsSection& section) {
                return StartsWithKey(SplitKey(section.name), parts);
              }) > 0;
    return removed;
  });
  // Both are needed: saved is also true when nothing matched, and removed is also true when the
  // write then failed.
  return saved && removed;
}

bool TRegistry::HasSubKeys() const {
  const QStringList parts = SplitKey(currentPath_);
  const auto document = LoadSettings(FilePath());
  return std::any_of(document->Sections().begin(), document->Sections().end(),
                     [&](const SettingsSection& section) {
                       const QStringList stored = SplitKey(section.name);
                       // Strictly longer, or the open key's own section would count as its subkey.
                       return stored.size() > parts.size() && StartsWithKey(stored, parts);
                     });
}

void TRegistry::GetKeyNames(TStrings& strings) const {
  const QStringList parts = SplitKey(currentPath_);
  QStringList names;
  for (const SettingsSection& section : LoadSettings(FilePath())->Sections()) {
    const QStringList stored = SplitKey(section.name);
    // With "A" open, the section "A\B\C" contributes "B" even if "A\B" has no section. Names
    // differing only in case are listed once, in the spelling met first.
    if (stored.size() > parts.size() && StartsWithKey(stored, parts) &&
        !names.contains(stored[parts.size()], Qt::CaseInsensitive))
      names += stored[parts.size()];
  }
  ReplaceList(strings, names);
}

void TRegistry::GetValueNames(TStrings& strings) const {
  // Held in a variable because section points into it. A key that exists merely through its
  // descendants has no section and yields an empty list.
  const auto document = LoadSettings(FilePath());
  QStringList names;
  if (const SettingsSection* section = FindKey(*document, SplitKey(currentPath_)))
    for (const SettingsEntry& entry : section->entries)
      names += entry.name;
  ReplaceList(strings, names);
}

// --- values ---

TRegistry::Value TRegistry::Fetch(const QString& name) const {
  const auto document = LoadSettings(FilePath());
  const SettingsSection* section = FindKey(*document, SplitKey(currentPath_));
  const SettingsEntry* entry = section ? section->Find(name) : nullptr;
  return entry ? Value::Decode(entry->value) : Value();
}

TRegistry::Value TRegistry::FetchTyped(const QString& name, TRegDataType type) const {
  Value value = Fetch(name);
  // Tested before the type, since a missing value is rdUnknown too and would otherwise be reported
  // as having the wrong type.
  if (!value.found)
    RaiseRegistryError("Failed to get data for '%1'", name);
  if (value.type != type)
    RaiseRegistryError("Invalid data type for '%1'", name);
  return value;
}

TRegistry::Value TRegistry::FetchReadable(const QString& name, TRegDataType type) const {
  const Value value = Fetch(name);
  // A missing value is returned without a log entry; the warning is kept for one that is present
  // but unusable.
  if (!value.found || value.type == type) return value;
  qWarning().noquote() << QStringLiteral("Settings file %1, key '%2': value '%3' has another type or none; read as absent")
                              .arg(FilePath(), currentPath_, name);
  return Value();
}

void TRegistry::Store(const std::vector<std::pair<QString, QString>>& values) {
  if (values.empty())
    return;
  const QString& name = values.front().first;  // the value errors name
  // Values belong to the open key, so its read-only state decides alone; no absolute path can
  // bypass it as in ReadOnlyFor.
  if (readOnly_)
    RaiseRegistryError("Failed to set data for '%1'", name);
  const QStringList parts = SplitKey(currentPath_);
  UpdateOrRaise(
      FilePath(),
      [&](SettingsDocument& document) {
        // Checked again on the document being updated, so that a write does not silently bring
        // back a deleted key.
        if (!KeyExistsIn(document, parts))  // deleted since it was opened
          RaiseRegistryError("Failed to set data for '%1'", name);
        // The key may exist through descendants alone. This gives it a section of its own, so the
        // FindKey result dereferenced next is not null.
        CreateKeyIn(document, parts);
        SettingsSection& section = parts.isEmpty() ? document.Obtain(QString()) : *FindKey(document, parts);
        bool changed = false;
        // Set stands first in the condition so that it runs for every value; with changed first,
        // the || would skip the rest after one change.
        for (const auto& [valueName, stored] : values)
          changed = section.Set(valueName, stored) || changed;
        return changed;
      },
      "Failed to set data for '%1'", name);
}

bool TRegistry::ValueExists(const QString& name) const { return Fetch(name).found; }

// Reports failure by returning false, unlike Store: a read-only key, a missing value and a failed
// write all look the same to the caller.
bool TRegistry::DeleteValue(const QString& name) {
  if (readOnly_)
    return false;
  bool removed = false;
  const bool saved = UpdateOrLog(FilePath(), [&](SettingsDocument& document) {
    SettingsSection* section = FindKey(document, SplitKey(currentPath_));
    removed = section && section->Remove(name);
    return removed;
  });
  return saved && removed;
}

TRegDataType TRegistry::GetDataType(const QString& name) const { return Fetch(name).type; }

int TRegistry::GetDataSize(const QString& name) const {
  const Value value = Fetch(name);
  if (!value.found)
    return -1;
  switch (value.type) {
    case rdString:
    case rdExpandString:
      // Counts UTF-8 bytes, not characters, plus one for the terminator: "abc" gives 4, "é" gives
      // 3.
      return static_cast<int>(value.text.toUtf8().size()) + 1;
    case rdInteger:
      return static_cast<int>(sizeof(std::int32_t));
    case rdBinary:
      return static_cast<int>(value.binary.size());
    case rdUnknown:
      break;
  }
  return 0;
}

QString TRegistry::ReadString(const QString& name) const { return FetchReadable(name, rdString).text; }

int TRegistry::ReadInteger(const QString& name) const {
  return FetchTyped(name, rdInteger).integer;
}

// Goes through ReadInteger, so any nonzero integer is true, and a missing or mistyped value
// raises.
bool TRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

double TRegistry::ReadFloat(const QString& name) const {
  const Value value = FetchTyped(name, rdBinary);
  // Binary data of another length is reported as a wrong type; without this check the next line
  // could read past the end of the array.
  if (value.binary.size() != sizeof(double))
    RaiseRegistryError("Invalid data type for '%1'", name);
  return std::bit_cast<double>(qFromLittleEndian<quint64>(value.binary.constData()));
}

TDateTime TRegistry::ReadDateTime(const QString& name) const { return ReadFloat(name); }

QByteArray TRegistry::ReadBinaryData(const QString& name) const {
  return FetchReadable(name, rdBinary).binary;
}

void TRegistry::WriteString(const QString& name, const QString& value) {
  Store({{name, EncodeString(value)}});
}

void TRegistry::WriteStrings(const std::vector<std::pair<QString, QString>>& values) {
  // All values are encoded before the single Store call. An empty list returns from there without
  // writing, even under a read-only key.
  std::vector<std::pair<QString, QString>> stored;
  for (const auto& [name, value] : values)
    stored.emplace_back(name, EncodeString(value));
  Store(stored);
}

void TRegistry::WriteInteger(const QString& name, int value) { Store({{name, EncodeInteger(value)}}); }

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteFloat(const QString& name, double value) {
  Store({{name, EncodeBinary(DoubleBytes(value))}});
}

void TRegistry::WriteDateTime(const QString& name, TDateTime value) { WriteFloat(name, value); }

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
  Store({{name, EncodeBinary(value)}});
}

// --- TRegistryIniFile ---

TRegistryIniFile::TRegistryIniFile(const QString& keyPath, HKEY rootKey)
    : TCustomIniFile(keyPath), rootKey_(rootKey) {}

TRegistryIniFile::~TRegistryIniFile() = default;

// With canCreate it either returns true or raises, which is why the writing methods ignore the
// result. Each caller passes a fresh TRegistry, so no open key carries over between calls.
bool TRegistryIniFile::OpenSection(TRegistry& registry, const QString& section,
                                   bool canCreate) const {
  registry.SetRootKey(rootKey_);
  const QString key = SectionKeyPath(FileName(), section);
  if (canCreate)
    registry.CreateKey(key);  // a file that cannot be written raises, naming why
  // No creation here: OpenKey would merely log a failed write, whereas CreateKey has already
  // raised it.
  const bool opened = registry.OpenKey(key, false);
  if (!opened && canCreate)
    RaiseRegistryError("Failed to create key %1", key);
  return opened;
}

QString TRegistryIniFile::ReadString(const QString& section, const QString& ident,
                                     const QString& defaultValue) const {
  TRegistry registry;
  if (!OpenSection(registry, section, false))
    return defaultValue;
  // Looks at the type first, because the typed reads do not convert: a stored "i:7" comes back as
  // the text "7", while binary data gives the default.
  switch (registry.GetDataType(ident)) {
    case rdString:
      return registry.ReadString(ident);
    case rdInteger:
      return IntToStr(registry.ReadInteger(ident));
    default:
      registry.ReadString(ident);  // logs a value of another type or none
      return defaultValue;
  }
}

// Replaces whatever type was stored: an integer written through here becomes a string.
void TRegistryIniFile::WriteString(const QString& section, const QString& ident,
                                   const QString& value) {
  TRegistry registry;
  OpenSection(registry, section, true);
  registry.WriteString(ident, value);
}

int TRegistryIniFile::ReadInteger(const QString& section, const QString& ident,
                                  int defaultValue) const {
  TRegistry registry;
  if (!OpenSection(registry, section, false))
    return defaultValue;
  // A string holding "42" reads as 42; one that is not a number gives the default without a log
  // entry.
  switch (registry.GetDataType(ident)) {
    case rdString:
      return StrToIntDef(registry.ReadString(ident), defaultValue);
    case rdInteger:
      return registry.ReadInteger(ident);
    default:
      registry.ReadString(ident);  // logs a value of another type or none
      return defaultValue;
  }
}

void TRegistryIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
  TRegistry registry;
  OpenSection(registry, section, true);
  // Rewriting "s:5" with 7 gives "s:7". A missing value is rdUnknown and therefore becomes an
  // integer, "i:7".
  if (registry.GetDataType(ident) == rdString)
    registry.WriteString(ident, IntToStr(value));
  else
    registry.WriteInteger(ident, value);
}

void TRegistryIniFile::ReadSection(const QString& section, TStrings& strings) const {
  TRegistry registry;
  if (OpenSection(registry, section, false))
    registry.GetValueNames(strings);
  else
    strings.Clear();
}

void TRegistryIniFile::ReadSections(TStrings& strings) const {
  TRegistry registry;
  // The empty section name opens the INI file's own key, whose subkeys are the sections.
  if (OpenSection(registry, QString(), false))
    registry.GetKeyNames(strings);
  else
    strings.Clear();
}

void TRegistryIniFile::EraseSection(const QString& section) {
  TRegistry registry;
  registry.SetRootKey(rootKey_);
  // The path is absolute, so no key has to be opened first. The result is dropped: a missing
  // section is ignored, and a failed write is only logged.
  registry.DeleteKey(SectionKeyPath(FileName(), section));
}

void TRegistryIniFile::DeleteKey(const QString& section, const QString& ident) {
  TRegistry registry;
  // Opened without creation, so deleting from a missing section does not add that section to the
  // file.
  if (OpenSection(registry, section, false))
    registry.DeleteValue(ident);
}
