// Files others can name, opened by one road: a pipe, a device, a socket, a
// folder or a file of gigabytes in the place of the file answers at once
// with its cause, on the runtime's roads (the road itself, file streams in
// every mode, the settings store); a regular file and a link to one read
// as ever.
#include "platform/rtl/user_file.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_write_failure.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/settings_store.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"

#include "tests/support/qstring_printer.h"
#include "tests/support/open_roads.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class UserFile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previousConfig_ = qgetenv("VELMORA_CONFIG_DIR");
    qputenv("VELMORA_CONFIG_DIR", QFile::encodeName(dir_.path()));
  }
  void TearDown() override { qputenv("VELMORA_CONFIG_DIR", previousConfig_); }

  QString PathOf(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
  QByteArray previousConfig_;
};

TEST_F(UserFile, WhatIsNoRegularFileIsRefusedAtOnceOnEveryRuntimeRoad) {
  ExpectEveryRoadRefusesWhatIsNoRegularFile(
      {
          {"TUserFile::ReadAll", [](const QString& path) { TUserFile(path, UserFileLimit::Document).ReadAll(); }},
          {"TFileStream", [](const QString& path) { TFileStream(path, fmOpenRead | fmShareDenyWrite); }},
          {"TStrings::LoadFromFile", [](const QString& path) { TStringList().LoadFromFile(path); }},
          {"TMemoryStream::LoadFromFile", [](const QString& path) { TMemoryStream().LoadFromFile(path); }},
      },
      PathOf(QStringLiteral("文档.txt")));
}

// A stream opened to write in place, or to make the file anew, is refused
// as at once as one opened to read, in the saving words.
TEST_F(UserFile, WhatIsNoRegularFileIsRefusedAtOnceToAStreamThatWrites) {
  const auto opening = [](std::uint16_t mode) {
    return [mode](const QString& path) { TFileStream(path, mode).WriteBuffer("x", 1); };
  };
  ExpectEveryRoadRefusesWhatIsNoRegularFile({{"fmOpenWrite", opening(fmOpenWrite)},
                                             {"fmOpenReadWrite", opening(fmOpenReadWrite)},
                                             {"fmCreate", opening(fmCreate)}},
                                            PathOf(QStringLiteral("文档.txt")), TRoadReading::Writing);
}

// A settings file in such a file's place reads as empty and is named with
// its cause, and a write to it is refused naming the same cause: it is
// never replaced.
TEST_F(UserFile, ASettingsFileThatIsNoRegularFileIsNamedAndNeverReplaced) {
  const QString settings = SettingsFilePath(QStringLiteral("machine.ini"));
  for (const TSpecialFile& kind : SpecialFiles()) {
    SCOPED_TRACE(kind.name);
    const QString cause = QString::fromUtf8(kind.cause);
    const QString writeCause = QString::fromUtf8(kind.writeCause);
    ASSERT_TRUE(PutSpecialFile(kind, settings));
    const THangWatchdog watchdog(kind.name);
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(registry.OpenKeyReadOnly(QStringLiteral("software")));
    EXPECT_EQ(registry.FileReadFailure(), QStringLiteral("文件“%1”无法读取：").arg(settings) + cause);
    try {
      registry.CreateKey(QStringLiteral("software"));
      ADD_FAILURE() << "a settings file that cannot be read was written";
    } catch (const ERegistryException& e) {
      const auto failure = FileWriteErrorIn(e);
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(FileWriteFailureText(failure->Path(), failure->ErrorNumber()),
                QStringLiteral("文件“%1”无法写入：").arg(settings) + writeCause);
    }
    RemoveSpecialFile(settings);
  }
}

// The settings' own limit is far below a document's: a settings file of
// more than 16 MiB is no settings file.
TEST_F(UserFile, EachKindHasItsOwnSizeLimit) {
  const QString file = PathOf(QStringLiteral("large.ini"));
  QFile large(file);
  ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(UserFileLimit::Settings + 1));
  large.close();
  EXPECT_EQ(OpenRefusalOf([&] { TUserFile(file, UserFileLimit::Settings).ReadAll(); }),
            QStringLiteral("文件“%1”无法读取：文件超出了允许的大小").arg(file));
  EXPECT_EQ(TUserFile(file, UserFileLimit::Document).ReadAll().size(), UserFileLimit::Settings + 1);
}

// A link to a regular file is read as that file, and a library handed the
// checked descriptor's path reads the same bytes; a missing file is no
// refusal but the open's own failure.
TEST_F(UserFile, ARegularFileAndALinkToOneAreRead) {
  const QString file = PathOf(QStringLiteral("a.txt"));
  const QString link = PathOf(QStringLiteral("link.txt"));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write("contents") == 8);
  written.close();
  ASSERT_TRUE(QFile::link(file, link));
  EXPECT_EQ(TUserFile(link, UserFileLimit::Settings).ReadAll(), QByteArray("contents"));
  const TUserFile opened(link, UserFileLimit::Settings);
  ASSERT_EQ(opened.Failure(), 0);
  QFile byDescriptor(opened.DescriptorPath());
  ASSERT_TRUE(byDescriptor.open(QIODevice::ReadOnly));
  EXPECT_EQ(byDescriptor.readAll(), QByteArray("contents"));

  const TUserFile missing(PathOf(QStringLiteral("missing.txt")), UserFileLimit::Settings);
  EXPECT_EQ(missing.Failure(), ENOENT);
  EXPECT_FALSE(missing.Refused());
}

}  // namespace
