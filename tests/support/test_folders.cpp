// A test program started by hand, outside ctest, keeps its settings and
// temporary files in its own folders under the build, as under ctest: never
// in the user's own settings store or the shared temporary folder. Qt's own
// settings (file dialogs' history) go there too, under ctest as well, and
// its runtime files where the session names no runtime folder (Qt makes the
// folder, owner-only).
// Each run starts from empty settings: a window a test moved or a toolbar it
// floated must not change where the next run starts.
#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace {

void SetUnlessSet(const char* name, const char* value) {
  if (!qEnvironmentVariableIsSet(name)) qputenv(name, QByteArray(value));
}

const bool test_folders_set = [] {
  SetUnlessSet("VELMORA_CONFIG_DIR", VELMORA_TEST_CONFIG_DIR);
  if (qgetenv("VELMORA_CONFIG_DIR") == VELMORA_TEST_CONFIG_DIR) QDir(QStringLiteral(VELMORA_TEST_CONFIG_DIR)).removeRecursively();
  SetUnlessSet("TMPDIR", VELMORA_TEST_TEMP_DIR);
  SetUnlessSet("XDG_RUNTIME_DIR", VELMORA_TEST_TEMP_DIR "/runtime");
  qputenv("XDG_CONFIG_HOME", QByteArray(VELMORA_TEST_CONFIG_DIR));
  return true;
}();

}  // namespace
