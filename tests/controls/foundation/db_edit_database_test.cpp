// The masked edit over a query of a temporary SQLite file: what is typed (or
// committed by an input method) reaches the file after the post, and a text
// refused at commit leaves the file as it was.
#include "controls/foundation/db_custom_edit.h"
#include "controls/foundation/db_picture.h"
#include "edit_fixture.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_link.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/data/sqlite_connection.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/edit.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QTemporaryDir>

namespace {

class DcEditDatabase : public DcEditFixture {
protected:
  DcEditDatabase() {
    const QString file = dir_.filePath(QStringLiteral("goods.db"));
    SqliteDatabase::CreateDatabase(file, QString());
    connection_.SetConnectionString(QStringLiteral("Data Source=") + file);
    connection_.Open();
    connection_.Execute(QStringLiteral(
        "create table hpzl (hpbm TEXT(10) PRIMARY KEY, hpmc TEXT(20), xkcl INTEGER)"));
    connection_.Execute(QStringLiteral("insert into hpzl values ('G01', '签字笔', 3)"));
    query_.SetConnection(&connection_);
    query_.SQL()->SetText(QStringLiteral("select hpbm, hpmc, xkcl from hpzl"));
    query_.Open();
    source_.SetDataSet(&query_);
  }
  ~DcEditDatabase() override { form_.reset(); }

  TdcDBEdit* EditOf(const QString& fieldName) {
    auto* edit = Make<TdcDBEdit>();
    edit->SetDataSource(&source_);
    edit->SetDataField(fieldName);
    return edit;
  }
  // The value as the file holds it.
  QString Stored(const QString& column) {
    TADOQuery read;
    read.SetConnection(&connection_);
    read.SQL()->SetText(QStringLiteral("select ") + column + QStringLiteral(" from hpzl"));
    read.Open();
    return read.Fields()->Fields(0)->AsString();
  }

  TADOQuery query_;

private:
  QTemporaryDir dir_;
  TADOConnection connection_;
  TDataSource source_;
};

TEST_F(DcEditDatabase, TypedAndCommittedTextReachesTheFile) {
  TdcDBEdit* name = EditOf(QStringLiteral("hpmc"));
  TdcDBEdit* stock = EditOf(QStringLiteral("xkcl"));
  auto* other = Make<TEdit>();
  EXPECT_EQ(name->MaxLength(), 20);
  Focus(name);
  CommitInput(WidgetOf(name), QStringLiteral("铅笔"));
  MoveFocusTo(stock);
  TypeText(WidgetOf(stock), QStringLiteral("25"));
  MoveFocusTo(other);
  EXPECT_EQ(Stored(QStringLiteral("hpmc")), QStringLiteral("签字笔"));  // not before the post
  query_.Post();
  EXPECT_EQ(Stored(QStringLiteral("hpmc")), QStringLiteral("铅笔"));
  EXPECT_EQ(Stored(QStringLiteral("xkcl")), QStringLiteral("25"));
  EXPECT_EQ(stock->Text(), QStringLiteral("25"));
  EXPECT_TRUE(sink.Calls.empty());
}

TEST_F(DcEditDatabase, TextRefusedAtCommitLeavesTheFileAlone) {
  TdcDBEdit* code = EditOf(QStringLiteral("hpbm"));
  code->Picture()->SetPictureMask(QStringLiteral("&##"));
  auto* other = Make<TEdit>();
  Focus(code);
  query_.Edit();
  code->SetText(QStringLiteral("g1"));  // set by code: no key check on the way
  code->DataLink()->Modified();
  MoveFocusTo(other);
  ASSERT_EQ(sink.Calls.size(), 1u);  // the mask error, through GlobalIntl
  EXPECT_TRUE(code->Focused());
  query_.Cancel();
  EXPECT_EQ(Stored(QStringLiteral("hpbm")), QStringLiteral("G01"));
  EXPECT_EQ(code->Text(), QStringLiteral("G01"));
}

}  // namespace
