/*
 * Builds the world each application test runs in and takes it down again. The constructor creates
 * the database file, resets the login globals, then opens a data module on that file and publishes
 * it as `dm`; the destructor undoes this. Value and RowCount query through that module's
 * connection, while DamageTablePage and FileBytes work on the file directly.
 */
#include "app_fixture.h"

#include "app/connection/connection_settings.h"
#include "app/connection/data_source_dialog.h"
#include "app/data_module/data_module.h"
#include "app/database/schema.h"
#include "app/login/current_session.h"
#include "app/reports/report_printing.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/sqlite_connection.h"
#include "platform/data/sqlite_statement.h"
#include "platform/rtl/string_list.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

AppFixture::AppFixture() : savedDm_(dm) {
  QDir().mkpath(TempPath(QStringLiteral("config")));
  CreateApplicationDatabase(DatabasePath());
  defaultPath_ = std::make_unique<ScopedDefaultDatabasePath>(DatabasePath());
  CurrentSession = Tyhxx();
  LoginSucceeded = false;
  LoginFailures = 0;
  DataSourceConnected = false;
  CurrentSession.dbpath = DatabasePath();
  SetReportViewer([this](TbrReport&) { ++previewsShown; });
  data = new Tdm(nullptr);
  data->gdzccon->SetConnectionString(ConnectionStringFor(DatabasePath()));
  data->gdzccon->Open();
  dm = data;
}

AppFixture::~AppFixture() {
  // The viewer's lambda holds `this`, so it is replaced before the fixture goes away.
  SetReportViewer({});
  delete data;
  dm = savedDm_;
  CurrentSession = Tyhxx();
}

QString AppFixture::DatabasePath() const { return TempPath(QStringLiteral("gdzc.qvd")); }

QString AppFixture::TempPath(const QString& name) const { return dir.filePath(name); }

Variant AppFixture::Value(const QString& sql) const {
  TADOQuery query;
  query.SetConnection(data->gdzccon);
  query.SQL()->SetText(sql);
  query.Open();
  return query.IsEmpty() ? Variant::Null() : query.Fields()->Fields(0)->Value();
}

int AppFixture::RowCount(const QString& sql) const {
  TADOQuery query;
  query.SetConnection(data->gdzccon);
  query.SQL()->SetText(sql);
  query.Open();
  return query.RecordCount();
}

void AppFixture::DamageTablePage(const QString& path, const QString& table) {
  qint64 page = 0;
  {
    // This scope closes the database before its file is overwritten below.
    SqliteDatabase db;
    db.Open(path, DatabasePassword());
    SqliteStatement root(db, QStringLiteral("select rootpage from sqlite_master where name=:name"));
    root.Bind(QStringLiteral("name"), Variant(table));
    ASSERT_TRUE(root.Step());
    page = root.ColumnValue(0).AsInteger();
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // SQLite numbers pages from 1, so with 4096-byte pages root page 3 starts at byte 8192.
  ASSERT_TRUE(file.seek((page - 1) * 4096));
  file.write(QByteArray(4096, char(0xA5)));
}

QByteArray AppFixture::FileBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives an empty array, just as an empty file does.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
