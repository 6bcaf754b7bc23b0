// The settings store: text form of a settings file, the per-file cache keyed
// by the file's identity on disk, and atomic replacement by rename.
#include "platform/rtl/settings_store.h"

#include "platform/rtl/file_save.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/user_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

bool SameName(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

template <typename Items>
auto FindNamed(Items& items, const QString& name) {
  return std::find_if(items.begin(), items.end(),
                      [&](const auto& item) { return SameName(item.name, name); });
}

// --- text form ---

constexpr char HexDigits[] = "0123456789ABCDEF";

void AppendHex(QString& out, unsigned value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out += QLatin1Char(HexDigits[(value >> shift) & 0xF]);
}

bool ParseHex(QStringView digits, unsigned& value) {
  value = 0;
  for (const QChar c : digits) {
    const int digit = QByteArrayView(HexDigits).indexOf(c.toUpper().toLatin1());
    if (c.unicode() >= 0x80 || digit < 0)
      return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return true;
}

bool NeedsEscape(QStringView text, qsizetype i, qsizetype firstText, qsizetype lastText,
                 bool isName) {
  const char16_t c = text[i].unicode();
  if (c == u'%' || c < 0x20 || c == 0x7F || text[i].isSurrogate())
    return true;
  if (i < firstText || i > lastText)  // blanks at either end would be trimmed on reading
    return true;
  // An entry name must not start a header or a comment, nor contain the separator.
  return isName && (c == u'=' || (i == 0 && (c == u'[' || c == u';' || c == u'#')));
}

QString Escape(QStringView text, bool isName) {
  const qsizetype n = text.size();
  qsizetype first = 0;
  while (first < n && text[first].isSpace())
    ++first;
  qsizetype last = n - 1;
  while (last >= first && text[last].isSpace())
    --last;

  QString out;
  out.reserve(n);
  for (qsizetype i = 0; i < n; ++i) {
    if (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
      out += text[i];
      out += text[++i];
    } else if (!NeedsEscape(text, i, first, last, isName)) {
      out += text[i];
    } else if (text[i].unicode() < 0x80) {
      out += u'%';
      AppendHex(out, text[i].unicode(), 2);
    } else {
      out += QLatin1String("%u");
      AppendHex(out, text[i].unicode(), 4);
    }
  }
  return out;
}

// A '%' that starts no valid escape is kept as written, which keeps
// hand-written files with a stray '%' readable.
QString Unescape(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    unsigned code = 0;
    if (text[i] != u'%') {
      out += text[i];
    } else if (i + 5 < text.size() && text[i + 1] == u'u' && ParseHex(text.mid(i + 2, 4), code)) {
      out += QChar(static_cast<char16_t>(code));
      i += 5;
    } else if (i + 2 < text.size() && ParseHex(text.mid(i + 1, 2), code) && code < 0x80) {
      out += QChar(static_cast<char16_t>(code));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// --- files on disk ---

// Identifies one version of a file. Our saves rename a new file into place,
// which changes the inode; size and time catch edits made in place.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp StampOf(const struct stat& info) {
  return FileStamp{true,
                   static_cast<std::uint64_t>(info.st_dev),
                   static_cast<std::uint64_t>(info.st_ino),
                   static_cast<std::int64_t>(info.st_size),
                   static_cast<std::int64_t>(info.st_mtim.tv_sec),
                   static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

FileStamp StampOfPath(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0)
    return FileStamp{};
  return StampOf(info);
}

struct CachedSettings {
  FileStamp stamp;
  std::shared_ptr<const SettingsDocument> document;
};

// No threads touch the settings (the program runs on one thread).
QHash<QString, CachedSettings>& Cache() {
  static QHash<QString, CachedSettings> cache;
  return cache;
}

// The cached contents when the file is unchanged, else a fresh read; a
// file that is not there reads as empty. `unreadable` is errno when there
// is a file that cannot be read (0 otherwise), a link that names no file
// through a loop included: only a missing file is taken as empty. A pipe,
// a device or a file of gigabytes in its place is refused, never waited
// for or read without end (user_file.h).
std::shared_ptr<const SettingsDocument> CurrentSettings(const QString& path, int& unreadable) {
  unreadable = 0;
  const auto cached = Cache().constFind(path);
  if (cached != Cache().constEnd() && cached->stamp == StampOfPath(path))
    return cached->document;

  auto document = std::make_shared<SettingsDocument>();
  TUserFile file(path, UserFileLimit::Settings);
  if (file.Failure() != 0) {
    // Nothing cached: a file missing now may be one that cannot be read
    // next time (a link loop made in its place).
    if (file.Failure() != ENOENT)
      unreadable = file.Failure();
    return document;
  }
  const FileStamp stamp = StampOf(file.Info());
  try {
    *document = SettingsDocument::Parse(file.ReadAll());
  } catch (const EUserFileRefused& e) {
    unreadable = e.ErrorNumber();
    return std::make_shared<SettingsDocument>();
  }
  Cache().insert(path, CachedSettings{stamp, document});
  return document;
}

// The whole file by the program's one write road, as private as the folder
// that holds it. Raises EFileWriteError: the old file stays.
void WriteAtomically(const QString& path, const QByteArray& bytes) {
  errno = 0;
  if (!ForceOwnerOnlyDirectories(QFileInfo(path).absolutePath()))
    throw EFileWriteError(path, errno);
  SaveFileWhole(path, bytes, TNewFileAccess::OwnerOnly);
}

}  // namespace

// --- SettingsSection / SettingsDocument ---

const SettingsEntry* SettingsSection::Find(const QString& entryName) const {
  const auto it = FindNamed(entries, entryName);
  return it == entries.end() ? nullptr : &*it;
}

bool SettingsSection::Set(const QString& entryName, const QString& value) {
  const auto it = FindNamed(entries, entryName);
  if (it == entries.end()) {
    entries.push_back(SettingsEntry{entryName, value});
    return true;
  }
  if (it->value == value)
    return false;
  it->value = value;
  return true;
}

bool SettingsSection::Remove(const QString& entryName) {
  const auto it = FindNamed(entries, entryName);
  if (it == entries.end())
    return false;
  entries.erase(it);
  return true;
}

const SettingsSection* SettingsDocument::Find(const QString& sectionName) const {
  const auto it = FindNamed(sections_, sectionName);
  return it == sections_.end() ? nullptr : &*it;
}

SettingsSection* SettingsDocument::Find(const QString& sectionName) {
  const auto it = FindNamed(sections_, sectionName);
  return it == sections_.end() ? nullptr : &*it;
}

SettingsSection& SettingsDocument::Obtain(const QString& sectionName) {
  if (SettingsSection* existing = Find(sectionName))
    return *existing;
  sections_.push_back(SettingsSection{sectionName, {}});
  return sections_.back();
}

bool SettingsDocument::Remove(const QString& sectionName) {
  const auto it = FindNamed(sections_, sectionName);
  if (it == sections_.end())
    return false;
  sections_.erase(it);
  return true;
}

SettingsDocument SettingsDocument::Parse(const QByteArray& utf8) {
  QString text = QString::fromUtf8(utf8);
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);

  SettingsDocument document;
  // The names met so far, case-folded, so that placing a line takes the same
  // time however many lines came before it.
  QHash<QString, std::size_t> sectionIndex;
  std::vector<QSet<QString>> entryNames;
  std::size_t section = 0;
  const auto enter = [&](const QString& name) {
    const QString key = name.toCaseFolded();
    const auto found = sectionIndex.constFind(key);
    if (found != sectionIndex.constEnd())
      return *found;
    sectionIndex.insert(key, document.sections_.size());
    document.sections_.push_back(SettingsSection{name, {}});
    entryNames.emplace_back();
    return document.sections_.size() - 1;
  };
  for (const QString& rawLine : text.split(u'\n')) {
    const QStringView line = QStringView(rawLine).trimmed();
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
      continue;
    if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
      section = enter(Unescape(line.mid(1, line.size() - 2).trimmed()));
      continue;
    }
    if (document.sections_.empty())
      section = enter(QString());
    const qsizetype equals = line.indexOf(u'=');
    const QString name = Unescape(equals < 0 ? line : line.left(equals).trimmed());
    const QString value = equals < 0 ? QString() : Unescape(line.mid(equals + 1).trimmed());
    // The first of duplicated names wins.
    QSet<QString>& names = entryNames[section];
    const qsizetype before = names.size();
    names.insert(name.toCaseFolded());
    if (names.size() > before)
      document.sections_[section].entries.push_back(SettingsEntry{name, value});
  }
  return document;
}

QByteArray SettingsDocument::Serialize() const {
  QString text;
  for (const SettingsSection& section : sections_) {
    if (!text.isEmpty())
      text += u'\n';
    text += u'[' + Escape(section.name, false) + QLatin1String("]\n");
    for (const SettingsEntry& entry : section.entries)
      text += Escape(entry.name, true) + u'=' + Escape(entry.value, false) + u'\n';
  }
  return text.toUtf8();
}

// --- folder and files ---

QString SettingsFolder() {
  const QString configured = qEnvironmentVariable("VELMORA_CONFIG_DIR");
  if (!configured.isEmpty())
    return configured;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QLatin1String("/velmora");
}

QString SettingsFilePath(const QString& fileName) {
  QString name = fileName;
  name.replace(u'\\', u'/');
  if (QDir::isAbsolutePath(name))
    return QDir::cleanPath(name);
  return QDir::cleanPath(SettingsFolder() + u'/' + name);
}

std::shared_ptr<const SettingsDocument> LoadSettings(const QString& path) {
  int unreadable = 0;
  return CurrentSettings(path, unreadable);
}

int SettingsReadFailure(const QString& path) {
  int unreadable = 0;
  CurrentSettings(path, unreadable);
  return unreadable;
}

void UpdateSettings(const QString& path, const std::function<bool(SettingsDocument&)>& change) {
  int unreadable = 0;
  const auto current = CurrentSettings(path, unreadable);
  if (unreadable != 0)
    throw EFileWriteError(path, unreadable);  // never replace a file we could not read
  SettingsDocument next = *current;
  if (!change(next))
    return;
  Cache().remove(path);  // the next read takes the file as it now is on disk
  WriteAtomically(path, next.Serialize());
}
