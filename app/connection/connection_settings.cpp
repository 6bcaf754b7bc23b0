// Database location settings over the settings store (platform registry).
#include "app/connection/connection_settings.h"

#include "app/database/schema.h"
#include "platform/rtl/registry.h"
#include "platform/ui/services/shell.h"

namespace {

// Works out which database file the program opens, builds its connection string and stores the
// choice. Settings are read from the registry on every call and not cached; the only state kept
// here is this process-wide override of the default path, empty until a ScopedDefaultDatabasePath
// sets it. Both writers end in a single WriteStrings call.
QString& DefaultPathOverride() {
  static QString path;
  return path;
}

// A string value of the application key; "" when the key or value is missing.
QString ReadSetting(const QString& name) {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(ApplicationRegistryKey())) return QString();
  return registry.ReadString(name);
}

}  // namespace

QString ApplicationRegistryKey() { return QStringLiteral("software\\Orvane\\Tessid"); }

QString DefaultDatabasePath() {
  const QString& overridden = DefaultPathOverride();
  return overridden.isEmpty() ? ProgramFolder() + DefaultDatabaseFileName() : overridden;
}

// The old override is copied before the body replaces it, so nested scopes restore each other's
// paths when they end in reverse order.
ScopedDefaultDatabasePath::ScopedDefaultDatabasePath(const QString& path)
    : previous_(DefaultPathOverride()) {
  DefaultPathOverride() = path;
}

ScopedDefaultDatabasePath::~ScopedDefaultDatabasePath() { DefaultPathOverride() = previous_; }

QString ConnectionStringFor(const QString& path) {
  // The two-argument arg() fills both markers in one pass; with chained calls, a "%2" inside the
  // password would be replaced by the path.
  return QStringLiteral(
             "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=false;"
             "Jet OLEDB:Database Password=\"%1\";Data Source='%2'")
      .arg(DatabasePassword(), path);
}

QString DataSourceSettingsFailure() {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  return registry.FileReadFailure();
}

QString ReadDataSourceChoice() { return ReadSetting(QStringLiteral("sele_source")); }

QString ConfiguredDatabasePath() {
  const QString choice = ReadDataSourceChoice();
  if (choice.isEmpty() || choice == u"0") return DefaultDatabasePath();
  return ReadSetting(QStringLiteral("datasource"));
}

void WriteApplicationSettings(const std::vector<std::pair<QString, QString>>& values) {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  registry.CreateKey(ApplicationRegistryKey());
  registry.OpenKey(ApplicationRegistryKey(), false);
  registry.WriteStrings(values);
}

void WriteDataSourceSetting(const QString& path, const QString& seleSource) {
  // With seleSource "0" the path is stored too, but ConfiguredDatabasePath ignores it and works
  // out the default afresh.
  WriteApplicationSettings({{QStringLiteral("datasource"), path}, {QStringLiteral("sele_source"), seleSource}});
}
