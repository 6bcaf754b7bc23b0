// Where the application's database is: the default file beside the program
// or the file chosen in the data-source dialog, as kept in the settings store
// under HKEY_LOCAL_MACHINE "software\Orvane\Tessid" ("sele_source" "0"/"1",
// "datasource" the chosen path; "sele_pic"/"picsource" belong to the
// wallpaper). Also the connection string for a path.
#pragma once

#include <QtCore/QString>

#include <utility>
#include <vector>

// "software\Orvane\Tessid", the application's key under HKEY_LOCAL_MACHINE.
QString ApplicationRegistryKey();

// The program's folder + "gdzc.qvd".
QString DefaultDatabasePath();
// Points DefaultDatabasePath elsewhere for its lifetime (tests).
class ScopedDefaultDatabasePath {
public:
  explicit ScopedDefaultDatabasePath(const QString& path);
  ~ScopedDefaultDatabasePath();
  ScopedDefaultDatabasePath(const ScopedDefaultDatabasePath&) = delete;
  ScopedDefaultDatabasePath& operator=(const ScopedDefaultDatabasePath&) = delete;

private:
  QString previous_;
};

// The connection string of the database file at path, with the
// application's database password.
QString ConnectionStringFor(const QString& path);

// "sele_source" of the key: "" when the key or the value is missing.
QString ReadDataSourceChoice();
// The path start-up opens: "datasource" (empty when missing) when
// "sele_source" is set to anything but "0", else the default file.
QString ConfiguredDatabasePath();
// Why the settings file that holds the choice cannot be read, naming it
// (TRegistry::FileReadFailure); empty when it reads or is not there yet.
QString DataSourceSettingsFailure();
// Writes string values (name, text) of the application key in one write,
// creating the key when missing: all of them stored or none. Raises
// ERegistryException carrying the file's failure (FileWriteErrorIn).
void WriteApplicationSettings(const std::vector<std::pair<QString, QString>>& values);
// Writes "datasource" := path and "sele_source" := seleSource, as
// WriteApplicationSettings does.
void WriteDataSourceSetting(const QString& path, const QString& seleSource);
