// The fixture of the data-aware control tests (see db_controls_fixture.h).
#include "db_controls_fixture.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/controls/edit.h"

namespace {

// Gives each test a fresh staff table, an open query on it and an active form, built in that order
// because each step uses the one before. Controls reach the rows through the source, so TearDown
// deletes the form, and the bound controls with it, before the source lets go of the query.
void CreateStaffTable(TADOConnection& connection) {
  connection.Execute(QStringLiteral(
      "create table zg (id INTEGER PRIMARY KEY, zg_xm TEXT(20) COLLATE NOCASE, zg_xb TEXT(2), zg_xl TEXT(10), "
      "sflz BOOLEAN, zgpic BLOB, resume LONGTEXT, bm_no TEXT(12), gl INTEGER)"));
  connection.Execute(QString::fromUtf8(
      "insert into zg values (1, '张三', '男', '本科', 0, null, '第一行', '01', 3), "
      "(2, '李四', '女', '大专', 1, null, '', '0101', 5), (3, '王五', null, null, null, null, null, '02', null)"));
}

}  // namespace

void DBControlsFixture::SetUp() {
  CreateStaffTable(database.connection);
  query = std::make_unique<TADOQuery>();
  query->SetConnection(&database.connection);
  // Ordering by id makes record numbers equal ids, so a test can move to row 2 and read back id 2.
  query->SQL()->SetText(QStringLiteral("select * from zg order by id"));
  query->Open();
  source.SetDataSet(query.get());
  form = new TProbeForm(nullptr);
  form->SetClientWidth(480);
  form->SetClientHeight(360);
  other = Place<TEdit>(340, 320);
  ASSERT_TRUE(ShowActive(form));
}

void DBControlsFixture::TearDown() {
  delete form;
  source.SetDataSet(nullptr);
}

bool DBControlsFixture::FocusOn(TWinControl* control) {
  control->SetFocus();
  return WaitFor([control] { return control->Focused(); });
}

bool DBControlsFixture::LeaveToOther() { return FocusOn(other); }

TField* DBControlsFixture::Field(const QString& name) const { return query->FieldByName(name); }

QString DBControlsFixture::Stored(const QString& column, int id) {
  // The column is pasted in as SQL, so an expression such as "sflz + 0" works too.
  return database.Value(QStringLiteral("select %1 from zg where id = %2").arg(column).arg(id));
}
