// A picker bound to a date column of a temporary SQLite file: it shows the
// stored day, a typed change reaches the file after the post, clearing
// stores null, a null shows nothing, a paste by any road is stored, and a
// paste that is no date changes nothing.
#include "controls/edit/date_time_picker.h"
#include "picker_fixture.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/pasted_date.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/messages.h"
#include "tests/support/paste_input.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace {

class PickerDatabase : public PickerFixture {
protected:
  PickerDatabase() {
    const QString file = dir_.filePath(QStringLiteral("staff.db"));
    SqliteDatabase::CreateDatabase(file, QString());
    connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
    connection_.Open();
    connection_.Execute(QStringLiteral("create table ygda (ygbm TEXT(10) PRIMARY KEY, csrq DATETIME, pyrq DATETIME)"));
    connection_.Execute(QStringLiteral("insert into ygda values ('Y01', 45000, null)"));  // 2023-03-15
    query_.SetConnection(&connection_);
    query_.SQL()->SetText(QStringLiteral("select ygbm, csrq, pyrq from ygda"));
    query_.Open();
    source_.SetDataSet(&query_);
  }
  ~PickerDatabase() override { form_.reset(); }

  TdcDBDateTimePicker* Bound(const QString& field) {
    TdcDBDateTimePicker* picker = Picker();
    picker->SetDataSource(&source_);
    picker->SetDataField(field);
    return picker;
  }
  // The column of the row as the file holds it ("" for null).
  QString Stored(const QString& column, const QString& row = QStringLiteral("Y01")) {
    TADOQuery read;
    read.SetConnection(&connection_);
    read.SQL()->SetText(QStringLiteral("select ") + column + QStringLiteral(" from ygda where ygbm='") + row + u'\'');
    read.Open();
    TField* field = read.Fields()->Fields(0);
    return field->IsNull() ? QString() : Shown(field->AsDateTime());
  }

  TADOQuery query_;
  TDataSource source_;

private:
  QTemporaryDir dir_;
  TADOConnection connection_;
};

TEST_F(PickerDatabase, ShowsTheStoredDayAndNothingForNull) {
  TdcDBDateTimePicker* birth = Bound(QStringLiteral("csrq"));
  TdcDBDateTimePicker* hired = Bound(QStringLiteral("pyrq"));
  EXPECT_EQ(birth->Text(), QStringLiteral("2023-03-15"));
  EXPECT_EQ(birth->Date(), EncodeDate(2023, 3, 15));
  EXPECT_TRUE(hired->Text().isEmpty());
}

TEST_F(PickerDatabase, ATypedChangeReachesTheFileAfterThePost) {
  TdcDBDateTimePicker* birth = Bound(QStringLiteral("csrq"));
  Focus(birth);
  Keys(birth, QStringLiteral(">>^"));
  EXPECT_EQ(query_.State(), dsEdit);
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("csrq")), QStringLiteral("2023-03-16 00:00"));
}

TEST_F(PickerDatabase, ClearingStoresNull) {
  TdcDBDateTimePicker* birth = Bound(QStringLiteral("csrq"));
  Focus(birth);
  Keys(birth, QStringLiteral("D"));
  EXPECT_TRUE(birth->Text().isEmpty());
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("csrq")), QString());
}

TEST_F(PickerDatabase, TypingIntoANullFieldFillsTodayFirst) {
  TdcDBDateTimePicker* hired = Bound(QStringLiteral("pyrq"));
  Focus(hired);
  Keys(hired, QStringLiteral("2025"));
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("pyrq")), QStringLiteral("2025-03-13 00:00"));
}

TEST_F(PickerDatabase, ADayPastTheMaximumIsRefusedAndTheFileKeepsItsValue) {
  TdcDBDateTimePicker* birth = Bound(QStringLiteral("csrq"));
  birth->SetMaxDate(EncodeDate(2023, 3, 15));
  Focus(birth);
  Keys(birth, QStringLiteral(">>^"));
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("csrq")), QStringLiteral("2023-03-15 00:00"));
}

// A refused paste leaves the record as it was, not even in edit; a date in
// another form is taken and reaches the file.
TEST_F(PickerDatabase, APasteThatIsNoDateLeavesTheRecordAndADateInAnotherFormIsStored) {
  TdcDBDateTimePicker* birth = Bound(QStringLiteral("csrq"));
  Focus(birth);
  QGuiApplication::clipboard()->setText(QStringLiteral("2026-02-30"));
  EXPECT_THROW(birth->Perform(WM_PASTE), EPastedTextRefused);
  EXPECT_EQ(query_.State(), dsBrowse);
  EXPECT_EQ(birth->Text(), QStringLiteral("2023-03-15"));
  QGuiApplication::clipboard()->setText(QStringLiteral("2026/1/5"));
  birth->Perform(WM_PASTE);
  EXPECT_EQ(birth->Text(), QStringLiteral("2026-01-05"));
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("csrq")), QStringLiteral("2026-01-05 00:00"));
}

// Ctrl+V, Shift+Insert and the context menu's 粘贴 each take a date the
// first time, also into the empty field of a new record, and the post
// stores it; a text that is no date is refused naming it, the field empty.
TEST_F(PickerDatabase, EveryRoadOfAPasteTakesADateTheFirstTimeAndRefusesATextThatIsNone) {
  TCaughtMessages refusals;
  TdcDBDateTimePicker* birth = Bound(QStringLiteral("csrq"));
  int row = 1;
  for (const TPasteRoad& road : kPasteRoads) {
    SCOPED_TRACE(road.name);
    const QString key = QStringLiteral("Y0%1").arg(++row);
    query_.Append();
    query_.FieldByName(QStringLiteral("ygbm"))->SetAsString(key);
    Focus(birth);
    refusals.messages.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    road.paste(birth->Handle());
    EXPECT_EQ(refusals.messages, QStringList{QStringLiteral("粘贴的“abc”不是有效的日期，原日期不变")});
    EXPECT_TRUE(birth->Text().isEmpty());
    EXPECT_FALSE(birth->Modified());
    QGuiApplication::clipboard()->setText(QStringLiteral("2026/1/5"));
    road.paste(birth->Handle());
    EXPECT_EQ(birth->Text(), QStringLiteral("2026-01-05"));
    EXPECT_EQ(refusals.messages.size(), 1);
    query_.Post();
    EXPECT_EQ(Stored(QStringLiteral("csrq"), key), QStringLiteral("2026-01-05 00:00"));
  }
}

TEST_F(PickerDatabase, AWriteRefusedOnLeavingKeepsTheFocusAndTheChange) {
  TdcDBDateTimePicker* birth = Bound(QStringLiteral("csrq"));
  TdcDBDateTimePicker* other = Picker();
  query_.FieldByName(QStringLiteral("csrq"))->OnValidate = [](TField*) {
    throw EDatabaseError(QStringLiteral("出生日期不能晚于聘用日期"));
  };
  Focus(birth);
  Keys(birth, QStringLiteral(">>^"));
  MoveFocusTo(other);
  EXPECT_TRUE(birth->Focused());
  EXPECT_TRUE(birth->Modified());
  EXPECT_EQ(birth->Text(), QStringLiteral("2023-03-16"));
  EXPECT_TRUE(sink.LastText().startsWith(QStringLiteral("出生日期不能晚于聘用日期")));
}

}  // namespace
