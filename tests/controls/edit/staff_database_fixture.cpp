// The staff file of the edit control tests.
#include "staff_database_fixture.h"

#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

// Sends synthetic clicks to widgets, and sets up the temporary staff table that bound controls
// work on. The constructor creates the file, opens the connection, fills the table and opens the
// query before the data source is attached to it. Stored reads through a second query, so a test
// sees what was posted and not what the first query still holds in edit.
void ClickWidget(QWidget* widget, const QPoint& pos) {
  const QPointF local(pos);
  const QPointF global(widget->mapToGlobal(pos));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  // On a release the button let go is named, but the set of buttons still held is already empty.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

StaffDatabaseFixture::StaffDatabaseFixture() {
  const QString file = dir_.filePath(QStringLiteral("staff.db"));
  SqliteDatabase::CreateDatabase(file, QString());
  connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
  connection_.Open();
  connection_.Execute(QStringLiteral(
      "create table ygda (ygbm TEXT(10) PRIMARY KEY, xm TEXT(20), xb TEXT(2), sfjz TEXT(4), zt TEXT(4), bz MEMO)"));
  connection_.Execute(QStringLiteral("insert into ygda values ('Y01', '张三', 'F', 'Y', '2', 'first line')"));
  query_.SetConnection(&connection_);
  query_.SQL()->SetText(QStringLiteral("select ygbm, xm, xb, sfjz, zt, bz from ygda"));
  query_.Open();
  source_.SetDataSet(&query_);
}

// The bound controls point to source_, a member of this class that is destroyed before the base
// class's form_, so the form has to go first.
StaffDatabaseFixture::~StaffDatabaseFixture() { form_.reset(); }

QString StaffDatabaseFixture::Stored(const QString& column) {
  TADOQuery read;
  read.SetConnection(&connection_);
  // No where clause is needed while the table holds one row.
  read.SQL()->SetText(QStringLiteral("select ") + column + QStringLiteral(" from ygda"));
  read.Open();
  TField* field = read.Fields()->Fields(0);
  return field->IsNull() ? QString() : field->AsString();
}
