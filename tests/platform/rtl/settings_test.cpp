// Settings store: registry keys and typed values through fresh objects,
// names without regard to case, escaping of awkward text, the user and
// machine files, atomic replacement, and INI files over the same store.
#include "platform/rtl/ini_file.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/settings_store.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/string_list.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/permissions_binding.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/scoped_process_state.h"
#include "tests/support/instruction_growth.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtGlobal>
#include <QtCore/QtMessageHandler>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Copies the list in index order, so that one EXPECT_EQ checks count, order and spelling together.
// An empty list gives an empty QStringList.
QStringList ListedItems(const TStrings& list) {
  QStringList items;
  for (int i = 0; i < list.Count(); ++i)
    items << list[i];
  return items;
}

// Runs the action and returns the message of the E it raises. An action that returns normally
// gives a marker text that equals no expected message, so a missing exception fails the comparison
// instead of passing as an empty message. An exception of another type is not caught here and goes
// on to the test.
template <class E>
QString SettingsMessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  }
  return QStringLiteral("<no exception>");
}

// The message of the E that action raises and the file's failure nested in
// it ("<path>: <errno>").
template <class E>
std::pair<QString, QString> SettingsFailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    // An E that carries no file failure gives an empty second string, so comparing the pair tells
    // an error with the right words but no cause from one that names its file.
    const auto file = FileWriteErrorIn(e);
    return {e.Message(), file ? QStringLiteral("%1: %2").arg(file->Path()).arg(file->ErrorNumber()) : QString()};
  }
  return {QStringLiteral("<no exception>"), QString()};
}

// A file that cannot be opened gives the same empty bytes as an empty file, so a check that some
// text is absent also holds when there is no file.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder must exist already, because QFile creates the file but not the path to it. Opening
// for writing empties an existing file in place, and the bytes are flushed when the local QFile is
// destroyed, before the caller goes on. A failed ASSERT leaves this helper, not the calling test.
void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Each test gets its own configuration folder.
class SettingsTest : public ::testing::Test {
protected:
  QString PathOf(const QString& name) const { return folder_ + u'/' + name; }

  // The order of these three members matters: folder_ is built from dir_ and the variable from
  // folder_. They are destroyed in reverse, so the variable is put back before the temporary
  // folder is removed.
  QTemporaryDir dir_;
  // Only the path is set here; the folder itself is not made. The store's first write creates it,
  // and a test that places files by hand calls mkpath first.
  QString folder_ = dir_.filePath("config");
  // Tests that point the variable elsewhere are put back too.
  const TScopedEnvironmentVariable configFolder_{"VELMORA_CONFIG_DIR", QFile::encodeName(folder_)};
};

// Strings that a naive "name=value" line would mangle.
const QString AwkwardTexts[] = {
    QString(),
    "a=b=c",
    "; not a comment",
    "# nor this",
    "[not a section]",
    "line one\nline two\r\nthree",
    "  leading and trailing blanks \t ",
    "100% sure %41 %u0041 %",
    "tab\there",
    "仓库 办公用品　",  // ends with an ideographic space
    QStringLiteral("\u0001\u007f\u2028"),
    QString(QChar(0xD800)) + "lone surrogate" + QChar(0xDC00),
    "emoji \U0001F600 pair",
    "C:\\path\\with\\backslashes",
};

// --- registry ---

TEST_F(SettingsTest, EveryTypeRoundTripsThroughAFreshObject) {
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end: four odd bytes and the five of " text" make 9.
  const QByteArray binary("\0\x01\xfe\xff text", 9);
  {
    // The writing object is gone before the reading one is made, so the values below must come
    // from the store and not from state kept in the object.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Orvane\\Tessid", true));
    reg.WriteString("name", "办公用品");
    reg.WriteInteger("count", -42);
    reg.WriteBool("flag", true);
    reg.WriteFloat("ratio", 0.1);
    reg.WriteDateTime("when", -1.25);
    reg.WriteBinaryData("blob", binary);
    reg.WriteBinaryData("empty", QByteArray());
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Orvane\\Tessid", false));
  EXPECT_EQ(reg.ReadString("name"), "办公用品");
  EXPECT_EQ(reg.ReadInteger("count"), -42);
  EXPECT_TRUE(reg.ReadBool("flag"));
  // 0.1 has no exact binary form, so this exact comparison holds only if the stored form gives
  // back the very same double.
  EXPECT_EQ(reg.ReadFloat("ratio"), 0.1);
  EXPECT_EQ(reg.ReadDateTime("when"), -1.25);
  EXPECT_EQ(reg.ReadBinaryData("blob"), binary);
  EXPECT_EQ(reg.ReadBinaryData("empty"), QByteArray());

  EXPECT_EQ(reg.GetDataType("name"), rdString);
  EXPECT_EQ(reg.GetDataType("count"), rdInteger);
  // A bool has no type of its own: it is kept as an integer. A float is kept as binary, the 8
  // bytes of a double, which is why its size below is 8.
  EXPECT_EQ(reg.GetDataType("flag"), rdInteger);
  EXPECT_EQ(reg.GetDataType("ratio"), rdBinary);
  EXPECT_EQ(reg.GetDataType("missing"), rdUnknown);
  EXPECT_EQ(reg.GetDataSize("blob"), 9);
  EXPECT_EQ(reg.GetDataSize("ratio"), 8);
  // Asking for the type or size of a value that is not there does not raise, unlike reading it as
  // a number: the answers are rdUnknown and -1.
  EXPECT_EQ(reg.GetDataSize("missing"), -1);
}

TEST_F(SettingsTest, MissingAndMistypedValues) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Orvane", true));
  reg.WriteString("text", "12");
  reg.WriteInteger("number", 12);

  // A missing string or binary value reads as empty.
  EXPECT_EQ(reg.ReadString("missing"), QString());
  EXPECT_EQ(reg.ReadBinaryData("missing"), QByteArray());
  // A number has no empty form to fall back on, so a missing one raises where a missing string
  // reads as empty.
  EXPECT_EQ(SettingsMessageOf<ERegistryException>([&] { reg.ReadInteger("missing"); }),
            "Failed to get data for 'missing'");
  EXPECT_THROW(reg.ReadFloat("missing"), ERegistryException);

  // The text "12" would convert, but the registry goes by the stored type and not by the contents.
  // TRegistryIniFile is more lenient and does convert such text.
  EXPECT_EQ(SettingsMessageOf<ERegistryException>([&] { reg.ReadInteger("text"); }),
            "Invalid data type for 'text'");
  EXPECT_THROW(reg.ReadBool("text"), ERegistryException);
  reg.WriteBinaryData("short", "1234");
  EXPECT_THROW(reg.ReadFloat("short"), ERegistryException);  // binary, but not 8 bytes
}

// A Qt message handler is a plain function and can capture nothing, so the list it fills has to be
// reached through a global. While this is null, the handler drops what it gets.
QStringList* settingsLog = nullptr;

void CaptureSettingsLog(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (settingsLog) *settingsLog << message;
}

// A string or binary value of another type, or of none (a settings file
// written by hand), reads as missing: callers take their default, and the
// log names the file, the key and the value.
TEST_F(SettingsTest, StringsAndBinariesOfAnotherTypeOrNoneReadAsMissingAndAreLogged) {
  QDir().mkpath(folder_);
  // The letter before the colon is the stored type: i for an integer, s for a string, b for
  // binary. "untyped" has no such prefix, and "xyz" after b: holds no hex digits. The file goes
  // into machine.ini, so the key has to be opened under HKEY_LOCAL_MACHINE.
  WriteFileBytes(PathOf("machine.ini"), "[Software\\Orvane]\nnumber=i:12\ntext=s:ab\nuntyped=1\nbadhex=b:xyz\n");
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Orvane"));
  QStringList log;
  settingsLog = &log;
  const QtMessageHandler previous = qInstallMessageHandler(CaptureSettingsLog);
  struct TCase {
    const char* name;
    bool binary;
  };
  // Each entry is read in a way its stored form does not fit: the integer and the untyped value
  // both as a string and as binary, the b: value as a string, and the s: value as binary.
  const TCase cases[] = {{"number", false}, {"untyped", false}, {"badhex", false},
                         {"number", true},  {"untyped", true},  {"text", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    if (c.binary)
      EXPECT_EQ(reg.ReadBinaryData(c.name), QByteArray());
    else
      EXPECT_EQ(reg.ReadString(c.name), QString());
    // The log was cleared just before the read, so one read must give exactly one message. This is
    // an ASSERT because log[0] is used next.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(PathOf("machine.ini")) && log[0].contains("Software\\Orvane") &&
                log[0].contains(QLatin1String(c.name)))
        << log[0].toStdString();
  }
  // The INI view of the key takes its defaults for them, logged the same way.
  log.clear();
  // The root key "Software" and the section "Orvane" together name the key opened above, so both
  // views read the same hand-written entries.
  const TRegistryIniFile ini("Software", HKEY_LOCAL_MACHINE);
  EXPECT_EQ(ini.ReadString("Orvane", "badhex", "default"), "default");
  // The raw text "1" would pass as a number, yet without a type prefix it counts as missing and
  // the default 7 comes back.
  EXPECT_EQ(ini.ReadInteger("Orvane", "untyped", 7), 7);
  EXPECT_EQ(log.size(), 2);
  log.clear();
  EXPECT_EQ(reg.ReadString("text"), "ab");
  EXPECT_EQ(reg.ReadString("missing"), QString());
  EXPECT_TRUE(log.isEmpty()) << "a readable or missing value is no news";
  qInstallMessageHandler(previous);
  settingsLog = nullptr;
}

TEST_F(SettingsTest, KeyAndValueNamesIgnoreCaseAndKeepTheFirstSpelling) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Orvane\\Tessid", true));
    reg.WriteString("Sele_Source", "0");
  }
  TRegistry reg;
  // The key is opened without leave to create it, so success means the other spelling found the
  // existing key.
  ASSERT_TRUE(reg.OpenKey("SOFTWARE\\orvane\\TESSID", false));
  EXPECT_EQ(reg.ReadString("sele_source"), "0");
  // A write under another spelling must replace the value and keep its name: below, one name is
  // listed, still "Sele_Source", and it reads "1".
  reg.WriteString("SELE_SOURCE", "1");
  // A leading backslash starts from the root and not from the open key. The parents exist under
  // another spelling, so NewKey joins them, and the file's section header keeps "Software\Orvane"
  // as first written.
  ASSERT_TRUE(reg.OpenKey("\\software\\ORVANE\\NewKey", true));
  reg.WriteString("x", "y");

  TStringList names;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Orvane\\Tessid", false));
  reg.GetValueNames(names);
  EXPECT_EQ(ListedItems(names), QStringList{"Sele_Source"});
  EXPECT_EQ(reg.ReadString("Sele_Source"), "1");

  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE", false));
  // The list still holds the value name from the call before. Expecting "Orvane" alone shows that
  // the call replaces the contents, and that it lists direct subkeys without those further down.
  reg.GetKeyNames(names);
  EXPECT_EQ(ListedItems(names), QStringList{"Orvane"});
  ASSERT_TRUE(reg.OpenKey("Orvane", false));
  reg.GetKeyNames(names);
  // Subkeys come in the order they were made, not sorted by name: NewKey would come first in an
  // alphabetical list.
  EXPECT_EQ(ListedItems(names), (QStringList{"Tessid", "NewKey"}));
  EXPECT_TRUE(FileBytes(PathOf("user.ini")).contains("[Software\\Orvane\\NewKey]"));
}

TEST_F(SettingsTest, RelativeAndAbsoluteKeyPaths) {
  TRegistry reg;
  // The leading backslash means from the root, and the trailing one is dropped: CurrentPath gives
  // neither back.
  ASSERT_TRUE(reg.OpenKey("\\Software\\A\\", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\A");
  ASSERT_TRUE(reg.OpenKey("B", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\A\\B");
  EXPECT_TRUE(reg.KeyExists("\\Software\\A\\B"));
  EXPECT_FALSE(reg.KeyExists("B"));  // relative: Software\A\B\B

  EXPECT_FALSE(reg.OpenKey("Missing", false));
  EXPECT_EQ(reg.CurrentPath(), "Software\\A\\B");  // a failed open keeps the key
  // CreateKey makes the levels between as well, C and then C\D, but unlike OpenKey it leaves the
  // current key where it was.
  EXPECT_TRUE(reg.CreateKey("C\\D"));
  EXPECT_EQ(reg.CurrentPath(), "Software\\A\\B");
  EXPECT_TRUE(reg.KeyExists("\\Software\\A\\B\\C\\D"));

  ASSERT_TRUE(reg.OpenKey("\\Software\\X", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\X");
  reg.CloseKey();
  EXPECT_EQ(reg.CurrentPath(), QString());
  EXPECT_TRUE(reg.KeyExists("Software\\A\\B\\C"));  // no key open: from the root
}

TEST_F(SettingsTest, DeleteKeyTakesSubkeysAndKeepsSiblings) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\A\\B\\C", true));
  reg.WriteString("v", "deep");
  // B2 begins with the same letters as B. A deletion that compared path text without minding the
  // separator would take it along with A\B.
  ASSERT_TRUE(reg.OpenKey("\\A\\B2", true));
  reg.WriteString("v", "sibling");
  // This object stays on A\B while another one deletes the key, which sets up the stale write at
  // the end.
  ASSERT_TRUE(reg.OpenKey("\\A\\B", false));
  EXPECT_TRUE(reg.HasSubKeys());

  TRegistry other;
  // The deletion is asked for in other letter case and through another object. The second call
  // returns false because nothing is left to delete.
  EXPECT_TRUE(other.DeleteKey("a\\b"));
  EXPECT_FALSE(other.DeleteKey("A\\B"));
  EXPECT_FALSE(other.KeyExists("A\\B\\C"));
  EXPECT_TRUE(other.KeyExists("A\\B2"));
  EXPECT_TRUE(other.KeyExists("A"));  // the parent outlives its subkeys
  ASSERT_TRUE(other.OpenKey("A", false));
  EXPECT_TRUE(other.HasSubKeys());
  ASSERT_TRUE(other.OpenKey("B2", false));
  EXPECT_EQ(other.ReadString("v"), "sibling");
  EXPECT_FALSE(other.HasSubKeys());

  // reg still has the deleted key open: writing there fails, nothing reappears.
  EXPECT_THROW(reg.WriteString("v", "again"), ERegistryException);
  EXPECT_FALSE(other.KeyExists("\\A\\B"));
}

TEST_F(SettingsTest, ValuesAndDeletion) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("K", true));
  reg.WriteString("one", "1");
  reg.WriteInteger("two", 2);
  EXPECT_TRUE(reg.ValueExists("ONE"));
  // The result says whether there was a value to delete, so repeating the call under another
  // spelling returns false and does not raise.
  EXPECT_TRUE(reg.DeleteValue("One"));
  EXPECT_FALSE(reg.DeleteValue("one"));
  EXPECT_FALSE(reg.ValueExists("one"));
  TStringList names;
  reg.GetValueNames(names);
  EXPECT_EQ(ListedItems(names), QStringList{"two"});
}

TEST_F(SettingsTest, ReadOnlyKeysRefuseWrites) {
  TRegistry reg;
  // A read-only open does not create the key: a missing one gives false.
  EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\Missing"));
  ASSERT_TRUE(reg.OpenKey("Software\\Ro", true));
  reg.WriteString("v", "old");
  // Being read-only belongs to this opening and not to the stored key. The same object can write
  // again once it opens the key with OpenKey below.
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Ro"));
  EXPECT_EQ(SettingsMessageOf<ERegistryException>([&] { reg.WriteString("v", "new"); }),
            "Failed to set data for 'v'");
  // A refused deletion is reported by the result, while a refused write or key creation raises.
  EXPECT_FALSE(reg.DeleteValue("v"));
  EXPECT_THROW(reg.CreateKey("Sub"), ERegistryException);
  EXPECT_EQ(reg.ReadString("v"), "old");
  ASSERT_TRUE(reg.OpenKey("\\Software\\Ro", false));
  reg.WriteString("v", "new");
  EXPECT_EQ(reg.ReadString("v"), "new");
}

TEST_F(SettingsTest, AwkwardStringsRoundTripAsValuesAndNames) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Texts", true));
    TIniFile ini("texts.ini");
    int i = 0;
    for (const QString& text : AwkwardTexts) {
      // The text goes into the name too, so names are escaped as well as values. The leading "n"
      // and the index keep names distinct and never empty: the first, for the empty text, is "n0",
      // the second "n1a=b=c".
      const QString name = "n" + QString::number(i++) + text;
      reg.WriteString(name, text);
      ini.WriteString("s" + text, name, text);
    }
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Texts", false));
  TIniFile ini("texts.ini");
  TStringList names;
  reg.GetValueNames(names);
  // An equal count shows that no two names were merged and none was split or lost. It is an ASSERT
  // because the loop below indexes the list.
  ASSERT_EQ(names.Count(), static_cast<int>(std::size(AwkwardTexts)));
  int i = 0;
  for (const QString& text : AwkwardTexts) {
    const QString name = "n" + QString::number(i) + text;
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(names[i++], name);
    EXPECT_EQ(reg.ReadString(name), text);
    EXPECT_EQ(ini.ReadString("s" + text, name, "<default>"), text);
  }
  // One line per entry: nothing written can break the file's line structure.
  const QByteArray file = FileBytes(PathOf("user.ini"));
  // One line is the section header [Texts] and the others are the entries: 14 texts make 15 line
  // ends. The line breaks inside "line one\nline two\r\nthree" must be escaped, or the count would
  // be higher.
  EXPECT_EQ(file.count('\n'), 1 + static_cast<int>(std::size(AwkwardTexts)));
}

TEST_F(SettingsTest, MachineKeysLiveInTheirOwnFile) {
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKey("software\\Orvane\\Tessid", true));
  machine.WriteString("datasource", "/data/stock.db");
  TRegistry user;
  ASSERT_TRUE(user.OpenKey("software\\Orvane\\Tessid", true));
  user.WriteString("datasource", "mine");

  // Both roots hold the same path and value name, so reading two different values shows that
  // neither write reached the other's file.
  EXPECT_EQ(machine.ReadString("datasource"), "/data/stock.db");
  EXPECT_EQ(user.ReadString("datasource"), "mine");
  EXPECT_TRUE(FileBytes(PathOf("machine.ini")).contains("/data/stock.db"));
  EXPECT_FALSE(FileBytes(PathOf("user.ini")).contains("/data/stock.db"));

  machine.SetRootKey(HKEY_CURRENT_USER);  // changing the root closes the key
  EXPECT_EQ(machine.CurrentPath(), QString());
  EXPECT_THROW(machine.SetRootKey(0x80000000u), ERegistryException);
}

TEST_F(SettingsTest, FoldersTheStoreCreatesAreOwnerOnlyAndFoldersThatExistKeepTheirMode) {
  // QTemporaryDir makes its folder for the owner alone. Widening it to 0755 gives it a mode that
  // the store does not use, so the last check can tell a folder left alone from one that was
  // tightened.
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                     QFile::ExeOther));
  // Neither "home" nor "home/config" exists yet, so the store has to create two levels, and both
  // are checked.
  qputenv("VELMORA_CONFIG_DIR", QFile::encodeName(dir_.filePath("home/config")));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("K", true));
  reg.WriteString("v", "x");
  // Gives the permission bits without the file type. A path that cannot be examined gives 0, which
  // matches none of the modes expected below.
  const auto mode = [](const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0u;
  };
  EXPECT_EQ(mode(dir_.filePath("home")), 0700u);
  EXPECT_EQ(mode(dir_.filePath("home/config")), 0700u);
  EXPECT_EQ(mode(dir_.filePath("home/config/user.ini")), 0600u);
  EXPECT_EQ(mode(dir_.path()), 0755u);
}

TEST_F(SettingsTest, StoreFollowsTheConfigurationVariable) {
  TIniFile("a.ini").WriteString("s", "k", "first");
  QTemporaryDir other;
  qputenv("VELMORA_CONFIG_DIR", QFile::encodeName(other.path()));
  // The same relative name now resolves in the new folder, where no such file exists. Getting
  // "first" here would mean the store had held on to the old folder.
  EXPECT_EQ(TIniFile("a.ini").ReadString("s", "k", "none"), "none");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("K", true));
  EXPECT_TRUE(QFile::exists(other.filePath("user.ini")));
  EXPECT_FALSE(QFile::exists(PathOf("user.ini")));
}

// --- the file on disk ---

TEST_F(SettingsTest, ChangesOnDiskAreSeenAndHandWrittenFilesRead) {
  // The object is made before the file exists and is used throughout, so each later read has to
  // notice what changed on disk.
  TIniFile ini("app.ini");
  EXPECT_EQ(ini.ReadString("s", "k", "none"), "none");
  ASSERT_TRUE(QDir().mkpath(folder_));
  // Another program rewriting the file in place, keeping its inode.
  WriteFileBytes(PathOf("app.ini"),
                 "\xEF\xBB\xBF; comment\r\n  [ S ]  \r\n  K =  v1 \r\n# x\r\nbare\r\n");
  // The byte order mark, the comments and the carriage returns are passed over, and the blanks
  // around the section, the name and the value are trimmed: "  [ S ]  " answers to "s" and "  K =
  // v1 " to "k".
  EXPECT_EQ(ini.ReadString("s", "k", "none"), "v1");
  // A line without "=" is a name with an empty value. It exists, so the default is not used.
  EXPECT_EQ(ini.ReadString("S", "bare", "none"), QString());
  WriteFileBytes(PathOf("app.ini"), "[S]\nK=v2\n");
  EXPECT_EQ(ini.ReadString("s", "k", "none"), "v2");

  TIniFile second(PathOf("app.ini"));  // an absolute path names the same file
  second.WriteString("S", "k", "v3");
  EXPECT_EQ(ini.ReadString("s", "K", "none"), "v3");
}

// Each line is placed in constant time: a file of many names, which a
// lookup per name among those before it took minutes to read, takes about
// four times the instructions for four times the names, where that lookup
// took 16.
TEST_F(SettingsTest, ReadingTakesTimeInProportionToTheFile) {
  SKIP_WHERE_INSTRUCTIONS_ARE_NOT_COUNTED();
  // For a count of 2 this builds "[Many]", "name0=0" and "name1=1", each on its own line.
  const auto manyNames = [](int count) {
    QByteArray text = "[Many]\n";
    for (int i = 0; i < count; ++i)
      text += "name" + QByteArray::number(i) + '=' + QByteArray::number(i) + '\n';
    return text;
  };
  // The outer lambda builds the text for a size and the one it returns only parses it, which keeps
  // the building apart from the work being compared.
  const std::vector<std::vector<qint64>> counts = InstructionsBySize(
      {[&manyNames](int count) { return [text = manyNames(count)] { SettingsDocument::Parse(text); }; }}, {5000, 20000});
  ASSERT_EQ(counts.size(), 1u);
  // Work in proportion to the file grows fourfold from 5000 to 20000 names, and the limit of five
  // leaves room for fixed costs and for growing tables. A lookup through all earlier names would
  // grow about sixteenfold and fail.
  EXPECT_LT(counts[0][1], 5 * counts[0][0]) << counts[0][0] << " then " << counts[0][1];

  // Repeats: the first section and value win.
  ASSERT_TRUE(QDir().mkpath(folder_));
  // "[many]" is the first section again in another case, so it joins that section and is not
  // listed a second time. NAME7 repeats name7, whose first value, 7, stays.
  WriteFileBytes(PathOf("large.ini"), manyNames(200000) + "[many]\nNAME7=second\n[Other]\nx=1\n");
  TIniFile ini("large.ini");
  EXPECT_EQ(ini.ReadString("MANY", "name199999", ""), "199999");
  EXPECT_EQ(ini.ReadString("many", "name7", ""), "7");
  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(ListedItems(list), (QStringList{"Many", "Other"}));
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFile) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("K", true));
  reg.WriteString("v", "old");
  const QByteArray before = FileBytes(PathOf("user.ini"));
  // A stray temporary file from an interrupted save changes nothing.
  WriteFileBytes(PathOf("user.ini.AbC123"), "[K]\nv=s:garbage");

  // The new contents cannot be written, as on a full disk: the registry's
  // own error, carrying the file and errno for the user's words.
  const auto failure = [&](const std::function<void()>& write) {
    return SettingsFailureOf<ERegistryException>([&] {
      // The limit is the size of the present file, so any longer replacement fails with EFBIG. It
      // ends with this lambda, also when the write raises, so the checks and the later write run
      // without it.
      const TScopedFileSizeLimit limit(static_cast<rlim_t>(before.size()));
      ASSERT_TRUE(limit.Limited());
      write();
    });
  };
  // Built in the form SettingsFailureOf returns, path and then errno. The path must be the
  // settings file itself, not a temporary file the save may have used.
  const QString carried = PathOf("user.ini") + QStringLiteral(": %1").arg(EFBIG);
  EXPECT_EQ(failure([&] { reg.WriteString("v", QString(4000, u'x')); }),
            std::make_pair(QStringLiteral("Failed to set data for 'v'"), carried));
  // A section not yet there is a key to create first.
  EXPECT_EQ(failure([] { TRegistryIniFile("Software\\Placements").WriteString("NewWindow", "Width", "640"); }),
            std::make_pair(QStringLiteral("Failed to create key \\Software\\Placements\\NewWindow"), carried));
  EXPECT_EQ(FileBytes(PathOf("user.ini")), before);
  EXPECT_EQ(TRegistry().KeyExists("K"), true);
  TRegistry fresh;
  ASSERT_TRUE(fresh.OpenKey("K", false));
  EXPECT_EQ(fresh.ReadString("v"), "old");
  fresh.WriteString("v", "new");
  // The object whose write failed sees what another object wrote since, so the failed text did not
  // stay behind in its view of the store.
  EXPECT_EQ(reg.ReadString("v"), "new");
}

TEST_F(SettingsTest, UnwritableFolderReportsFailure) {
  TIniFile ini("locked.ini");
  // This first write also creates the folder, whose permissions are changed next.
  ini.WriteString("s", "k", "old");
  const QByteArray before = FileBytes(ini.FileName());
  // Only the folder loses its write permission; the file keeps its own. The save still has to
  // fail, because replacing a file by another one needs the right to change the folder.
  QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const auto failure = SettingsFailureOf<EIniFileException>([&] {
    const TScopedPermissionsBinding binding;  // root too
    ini.WriteString("s", "k", "new");
  });
  // The right to write comes back before the checks, since the temporary folder could not
  // otherwise be emptied when the test ends.
  QFile::setPermissions(folder_,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(failure, std::make_pair("Unable to write to " + ini.FileName(),
                                    ini.FileName() + QStringLiteral(": %1").arg(EACCES)));
  EXPECT_EQ(FileBytes(ini.FileName()), before);
  EXPECT_EQ(ini.ReadString("s", "k", ""), "old");
}

// The user's and the machine's file as links into a dotfiles folder, to
// files not made yet: the first write makes the file the link names, and
// the link stays. Links that loop are refused as a loop, and nothing is made.
TEST_F(SettingsTest, ALinkToAFileNotMadeYetMakesItAndALoopIsRefused) {
  const QString dotfiles = dir_.filePath(QStringLiteral("dotfiles"));
  ASSERT_TRUE(QDir().mkpath(dotfiles) && QDir().mkpath(folder_));
  const auto link = [](const QString& target, const QString& path) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
  };
  for (const auto& [file, root] : {std::pair{QStringLiteral("user.ini"), HKEY_CURRENT_USER},
                                   std::pair{QStringLiteral("machine.ini"), HKEY_LOCAL_MACHINE}}) {
    // The target does not exist yet, so the link points at nothing until the first write.
    ASSERT_TRUE(link(dotfiles + u'/' + file, PathOf(file)));
    TRegistry reg;
    reg.SetRootKey(root);
    ASSERT_TRUE(reg.OpenKey("software\\Orvane\\Tessid", true));
    reg.WriteString("datasource", "/data/stock.db");
    // Renaming a new file onto the link's own path would replace the link by a plain file. The
    // link must survive and the bytes must be in the file it names.
    EXPECT_TRUE(QFileInfo(PathOf(file)).isSymLink()) << file.toStdString();
    EXPECT_TRUE(FileBytes(dotfiles + u'/' + file).contains("/data/stock.db")) << file.toStdString();
    TRegistry fresh;
    fresh.SetRootKey(root);
    ASSERT_TRUE(fresh.OpenKeyReadOnly("software\\Orvane\\Tessid"));
    EXPECT_EQ(fresh.ReadString("datasource"), "/data/stock.db");
  }

  // Each link names the other by a relative target, which resolves in the link's own folder: a.ini
  // leads to b.ini and back.
  ASSERT_TRUE(link(QStringLiteral("b.ini"), PathOf("a.ini")) && link(QStringLiteral("a.ini"), PathOf("b.ini")));
  TIniFile looping(QStringLiteral("a.ini"));
  // Reading through the loop does not raise; the default comes back. Only the write reports the
  // loop, and it names the path that was asked for.
  EXPECT_EQ(looping.ReadString("s", "k", "none"), "none");
  const auto failure = SettingsFailureOf<EIniFileException>([&] { looping.WriteString("s", "k", "v"); });
  EXPECT_EQ(failure.second, PathOf("a.ini") + QStringLiteral(": %1").arg(ELOOP));
  EXPECT_EQ(FileWriteFailureText(PathOf("a.ini"), ELOOP),
            QStringLiteral("文件“%1”无法写入：符号链接构成循环，不指向任何文件").arg(PathOf("a.ini")));
  // QDir::System is needed to list links that lead nowhere. The exact list shows that neither the
  // saves nor the refused write left a temporary file behind. Entries come sorted by name.
  EXPECT_EQ(QDir(folder_).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            (QStringList{"a.ini", "b.ini", "machine.ini", "user.ini"}));
}

// A settings file that is there but cannot be read is named with its cause,
// never taken for one not written yet (which names nothing): links that
// loop, a folder in its place, no right to read it, and a settings folder
// that is a file, which a write names too.
TEST_F(SettingsTest, AFileThatCannotBeReadIsNamedWithItsCause) {
  ASSERT_TRUE(QDir().mkpath(folder_));
  const QString machine = PathOf("machine.ini");
  const QString notAFolder = dir_.filePath(QStringLiteral("a-file"));
  WriteFileBytes(notAFolder, "not a folder");
  // A new registry object is made for each call, so the answer describes the file as it is at that
  // moment. The permission binding covers the read and ends with the call.
  const auto readFailure = [] {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    const TScopedPermissionsBinding binding;  // root, too, may not read what the user may not
    return reg.FileReadFailure();
  };
  EXPECT_EQ(readFailure(), QString()) << "a file not written yet";

  // A link to itself is the shortest loop.
  ASSERT_EQ(::symlink(QFile::encodeName(machine).constData(), QFile::encodeName(machine).constData()), 0);
  EXPECT_EQ(readFailure(), QStringLiteral("文件“%1”无法读取：符号链接构成循环，不指向任何文件").arg(machine));
  // Removing the path deletes the link itself, which frees the name for a folder.
  ASSERT_TRUE(QFile::remove(machine) && QDir().mkdir(machine));
  EXPECT_EQ(readFailure(), QStringLiteral("文件“%1”无法读取：该路径是文件夹，不是普通文件").arg(machine));
  ASSERT_TRUE(QDir().rmdir(machine));
  WriteFileBytes(machine, "[software]\n");
  ASSERT_TRUE(QFile::setPermissions(machine, QFileDevice::WriteOwner));
  EXPECT_EQ(readFailure(), QStringLiteral("文件“%1”无法读取：没有读取权限").arg(machine));
  ASSERT_TRUE(QFile::setPermissions(machine, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  // Once the file is readable again the answer is empty: an earlier failure is not remembered.
  EXPECT_EQ(readFailure(), QString());

  qputenv("VELMORA_CONFIG_DIR", QFile::encodeName(notAFolder));
  const QString inFile = notAFolder + QStringLiteral("/machine.ini");
  // The cause names the parent that is a file, while the message around it names the settings file
  // beneath. Reading and writing share this wording, so it is built once for both.
  const QString cause = QStringLiteral("“%1”是文件，不是文件夹").arg(notAFolder);
  EXPECT_EQ(readFailure(), QStringLiteral("文件“%1”无法读取：").arg(inFile) + cause);
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  try {
    // Creating a key already writes the file, without any value being set, so this is enough to
    // meet the failure. The try block is used because the file error nested in the exception is
    // examined too.
    reg.CreateKey("software");
    ADD_FAILURE() << "a settings folder that is a file took a write";
  } catch (const ERegistryException& e) {
    const auto file = FileWriteErrorIn(e);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(FileWriteFailureText(file->Path(), file->ErrorNumber()),
              QStringLiteral("文件“%1”无法写入：").arg(inFile) + cause);
  }
}

// --- INI files ---

TEST_F(SettingsTest, IniSectionsAndValues) {
  TIniFile ini("stock.ini");
  EXPECT_EQ(ini.FileName(), PathOf("stock.ini"));
  // A semicolon starts a comment only at the beginning of a line; inside a value it is kept, as
  // the list of values below shows.
  ini.WriteString("Grid", "qty", "8;;Quantity;;F");
  ini.WriteInteger("Grid", "width", 120);
  ini.WriteBool("Options", "Visible", true);
  ini.WriteFloat("Options", "Ratio", 2.5);
  ini.WriteString("History", "0", "first");

  TStringList list;
  ini.ReadSections(list);
  // Sections and names come back in the order they were first written, and each read replaces what
  // the list held before.
  EXPECT_EQ(ListedItems(list), (QStringList{"Grid", "Options", "History"}));
  ini.ReadSection("GRID", list);
  EXPECT_EQ(ListedItems(list), (QStringList{"qty", "width"}));
  ini.ReadSectionValues("grid", list);
  EXPECT_EQ(ListedItems(list), (QStringList{"qty=8;;Quantity;;F", "width=120"}));

  EXPECT_EQ(ini.ReadInteger("grid", "WIDTH", 0), 120);
  EXPECT_EQ(ini.ReadInteger("grid", "qty", -1), -1);  // not a number: the default
  EXPECT_TRUE(ini.ReadBool("options", "visible", false));
  EXPECT_TRUE(ini.ReadBool("options", "missing", true));
  // A bool is written as the text "1", so the same value can be read as a string.
  EXPECT_EQ(ini.ReadString("Options", "Visible", ""), "1");
  EXPECT_EQ(ini.ReadFloat("options", "ratio", 0), 2.5);
  EXPECT_EQ(ini.ReadFloat("options", "missing", 7.5), 7.5);

  EXPECT_TRUE(ini.SectionExists("history"));
  EXPECT_TRUE(ini.ValueExists("History", "0"));
  EXPECT_FALSE(ini.ValueExists("History", "1"));
  ini.DeleteKey("history", "0");
  EXPECT_FALSE(ini.SectionExists("History"));  // no values, no section
  ini.EraseSection("GRID");
  ini.ReadSections(list);
  EXPECT_EQ(ListedItems(list), (QStringList{"Options", "History"}));
  EXPECT_EQ(ini.ReadString("Grid", "qty", "gone"), "gone");
}

TEST_F(SettingsTest, IniFileNamesResolveInsideTheFolderUnlessAbsolute) {
  // A backslash in the name separates folders, as in the old paths, and becomes a slash. The
  // relative result lies inside the configuration folder.
  EXPECT_EQ(TIniFile("sub\\x.ini").FileName(), PathOf("sub/x.ini"));
  const QString absolute = dir_.filePath("elsewhere/y.ini");
  TIniFile ini(absolute);
  EXPECT_EQ(ini.FileName(), absolute);
  // The folder "elsewhere" does not exist yet: the write makes the missing folder for an absolute
  // path too.
  ini.WriteString("s", "k", "v");
  EXPECT_TRUE(QFile::exists(absolute));
}

TEST_F(SettingsTest, RegistryIniFileMapsSectionsToSubkeys) {
  {
    TRegistryIniFile ini("Software\\ZoraZerore\\App");
    // A section name with backslashes becomes a chain of subkeys below the root key, so this value
    // lands in App\Form\TbrDesignerForm, where the plain registry reads it below.
    ini.WriteInteger("Form\\TbrDesignerForm", "GridSize", 8);
    ini.WriteBool("Form\\TbrDesignerForm", "GrayButtons", true);
    ini.WriteString("ToolBar\\Standard", "DockName", "TopDock");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\ZoraZerore\\App\\Form\\TbrDesignerForm", false));
  EXPECT_EQ(reg.ReadInteger("GridSize"), 8);
  reg.WriteString("Width", "640");  // a number kept as text, as older code wrote them

  TRegistryIniFile ini("\\Software\\ZoraZerore\\App");
  // The INI view converts the text "640" to a number, where TRegistry::ReadInteger would raise for
  // a string.
  EXPECT_EQ(ini.ReadInteger("Form\\TbrDesignerForm", "Width", 0), 640);
  // Writing a number over an existing string keeps the string type, so readers that expect text
  // there go on working.
  ini.WriteInteger("Form\\TbrDesignerForm", "Width", 800);
  EXPECT_EQ(reg.GetDataType("Width"), rdString);  // stays a string
  EXPECT_EQ(ini.ReadString("Form\\TbrDesignerForm", "GridSize", ""), "8");
  EXPECT_TRUE(ini.ReadBool("Form\\TbrDesignerForm", "GrayButtons", false));
  // Reading from a section that is not there gives the default and must not create its key, which
  // the last line of this test confirms.
  EXPECT_EQ(ini.ReadInteger("Form\\Missing", "GridSize", 4), 4);

  TStringList list;
  ini.ReadSections(list);
  // Only direct subkeys count as sections here: "Form" is listed, the deeper
  // "Form\TbrDesignerForm" is not, though it can be named as a section.
  EXPECT_EQ(ListedItems(list), (QStringList{"Form", "ToolBar"}));
  ini.ReadSectionValues("ToolBar\\Standard", list);
  EXPECT_EQ(ListedItems(list), QStringList{"DockName=TopDock"});
  ini.EraseSection("ToolBar\\Standard");
  EXPECT_FALSE(ini.SectionExists("ToolBar\\Standard"));
  ini.DeleteKey("Form\\TbrDesignerForm", "GridSize");
  EXPECT_FALSE(ini.ValueExists("Form\\TbrDesignerForm", "GridSize"));
  EXPECT_FALSE(TRegistry().KeyExists("\\Software\\ZoraZerore\\App\\Form\\Missing"));
}

}  // namespace
