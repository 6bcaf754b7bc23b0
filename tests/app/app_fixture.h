// The base of the application's tests: a fresh application database in a
// temporary folder, a data module connected to it and installed as `dm`, a
// test dialog sink answering every box, the settings store inside the same
// folder, the default database path pointing at the fresh file, and an
// empty logged-in user record, login flags and data-source flag. Built
// reports go to a viewer that counts them instead of the preview window.
#pragma once

#include "platform/rtl/variant.h"
#include "platform/ui/core/dialog_sink.h"
#include "tests/support/scoped_process_state.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class ScopedDefaultDatabasePath;
class Tdm;

class AppFixture : public ::testing::Test {
protected:
  AppFixture();
  ~AppFixture() override;

  // The fresh database file (also DefaultDatabasePath()).
  QString DatabasePath() const;
  // A path inside the temporary folder.
  QString TempPath(const QString& name) const;

  // The first column of the first row of a statement on dm's connection
  // (Null when there is no row); its row count.
  Variant Value(const QString& sql) const;
  int RowCount(const QString& sql) const;

  // Overwrites the page of the database file at path where table's rows
  // start with noise, as a failing disk would; the file must be closed.
  static void DamageTablePage(const QString& path, const QString& table);
  // The bytes of the file at path.
  static QByteArray FileBytes(const QString& path);

  QTemporaryDir dir;
  TTestDialogSink sink;
  Tdm* data = nullptr;  // also `dm`
  int previewsShown = 0;  // reports handed to the viewer

private:
  const TScopedEnvironmentVariable configFolder_{"VELMORA_CONFIG_DIR", TempPath(QStringLiteral("config")).toUtf8()};
  Tdm* savedDm_ = nullptr;
  std::unique_ptr<ScopedDefaultDatabasePath> defaultPath_;
};
