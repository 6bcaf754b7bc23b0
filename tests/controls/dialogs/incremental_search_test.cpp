// The incremental search edit over a real SQLite file: typed prefixes reach
// their record once the timer fires (driven here, never waited for), under
// the case rule asked for; a family table is searched by its current index;
// an empty text goes to the first record; the completed text keeps the typed
// prefix unselected; Chinese committed by an input method searches like
// typed keys; the delay follows SearchDelay; a missing data source is
// reported; a handler may replace the search; a picture mask refuses keys it
// does not take.
#include "controls/dialogs/incremental_search.h"
#include "controls/foundation/dc_table.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/ui/core/dialog_sink.h"
#include "platform/ui/core/form.h"
#include "tests/controls/lookup/lookup_fixture.h"
#include "tests/support/key_input.h"
#include "tests/support/qstring_printer.h"

#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class IncrementalSearch : public SupplierDatabase {
protected:
  IncrementalSearch() {
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(100, 100, 300, 120);
    search_ = new TdcIncrementalSearch(form_.get());
    search_->SetName(QStringLiteral("search1"));
    search_->SetParent(form_.get());
    search_->SetBounds(10, 10, 200, 21);
    search_->SetDataSource(&Suppliers());
    search_->OnAfterSearch = [this](TdcIncrementalSearch*, bool found) { reports_.push_back(found); };
    form_->Show();
    search_->SetFocus();
    QApplication::processEvents();
  }

  // Letters come as keys, Chinese as an input method's commit.
  void Type(const QString& text) {
    if (text.front().unicode() < 0x80) {
      TypeText(search_->Handle(), text);
      return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(search_->Handle(), &commit);
  }
  // Types text after emptying the edit and lets the pending search run.
  void Search(const QString& text) {
    search_->Clear();
    Type(text);
    search_->SearchTimer();
  }

  std::unique_ptr<TForm> form_;
  TdcIncrementalSearch* search_ = nullptr;
  std::vector<bool> reports_;
};

TEST_F(IncrementalSearch, TypedPrefixesReachTheirRecordUnderTheCaseRule) {
  struct Case {
    TdcSearchCaseSensitivity rule;
    const char* typed;
    const char* record;  // where the query stands afterwards
    bool found;
  };
  const Case cases[] = {
      {dccsAutoDetect, "gam", "G03", true},
      {dccsAutoDetect, "DELTA p", "G04", true},
      {dccsAutoDetect, "华东", "G01", true},
      {dccsAutoDetect, "Zeta", "G01", false},  // stays where it was
      {dccsCaseSensitive, "Beta", "G02", true},
      {dccsCaseSensitive, "delta", "G02", false},
      {dccsCaseInsensitive, "delta", "G04", true},
  };
  search_->SetSearchField(QStringLiteral("gysmc"));
  for (const Case& c : cases) {
    search_->SetCaseSensitivity(c.rule);
    reports_.clear();
    search_->Clear();
    const QString before = Current();
    Type(QString::fromUtf8(c.typed));
    EXPECT_TRUE(search_->SearchPending()) << c.typed;
    EXPECT_EQ(Current(), before) << "nothing moves before the timer fires";
    search_->SearchTimer();
    EXPECT_FALSE(search_->SearchPending());
    EXPECT_EQ(Current(), c.record) << c.typed;
    EXPECT_EQ(reports_, std::vector<bool>{c.found}) << c.typed;
  }
}

TEST_F(IncrementalSearch, OrderFieldIsSearchedAndEmptyTextGoesToTheFirstRecord) {
  Query().SetIndexFieldNames(QStringLiteral("GYSMC"));
  Search(QStringLiteral("gamma"));
  EXPECT_EQ(Current(), "G03") << "without SearchField the order's first field is searched";
  Query().SetIndexFieldNames(QString());
  Search(QStringLiteral("G04"));
  EXPECT_EQ(Current(), "G04") << "without an order the first field is searched";

  reports_.clear();
  PressKey(search_->Handle(), Qt::Key_Backspace);
  PressKey(search_->Handle(), Qt::Key_Backspace);
  PressKey(search_->Handle(), Qt::Key_Backspace);
  search_->SearchTimer();
  EXPECT_EQ(search_->GetText(), "");
  EXPECT_EQ(Current(), "G01");
  EXPECT_TRUE(reports_.empty()) << "an empty text is no search";
}

// A family table is searched by its current index: its first field when no
// SearchField is given, a later key field within the current record's
// earlier keys, and a descending key from its highest match.
TEST_F(IncrementalSearch, TableIsSearchedByItsCurrentIndex) {
  for (const char* sql : {"create table hp (id integer primary key, code text collate nocase, kind integer, name text)",
                          "create index ix_code on hp (code)", "create index ix_kind_name on hp (kind, name)",
                          "create index ix_code_desc on hp (code desc)",
                          "insert into hp values (1, 'c3', 2, 'apple'), (2, 'a1', 1, 'zinc'), (3, 'b2', 1, 'alder'),"
                          " (4, 'd4', 2, 'birch'), (5, 'b1', 2, 'cedar')"})
    Connection().Execute(QString::fromUtf8(sql));
  TdcTable table;
  table.SetConnection(&Connection());
  table.SetTableName(QStringLiteral("hp"));
  table.Open();
  TDataSource source;
  source.SetDataSet(&table);
  search_->SetDataSource(&source);
  struct Case {
    const char* index;
    const char* searchField;
    int startId;  // the record current before the search
    const char* typed;
    int foundId;
  };
  const Case cases[] = {
      {"ix_code", "", 1, "b", 5},          // the code, not the id
      {"ix_kind_name", "name", 4, "a", 1},  // apple of kind 2, not alder of kind 1
      {"ix_kind_name", "name", 3, "z", 2},
      {"ix_code_desc", "", 1, "b", 3},      // b2 comes before b1
      {"ix_code_desc", "", 1, "A", 2},
  };
  for (const Case& c : cases) {
    table.SetIndexName(QString::fromUtf8(c.index));
    search_->SetSearchField(QString::fromUtf8(c.searchField));
    ASSERT_TRUE(table.Locate(QStringLiteral("id"), Variant(c.startId), {}));
    Search(QString::fromUtf8(c.typed));
    EXPECT_EQ(table.FieldByName(QStringLiteral("id"))->AsInteger(), c.foundId) << c.index << " " << c.typed;
  }

  // A narrow search keeps the keys that begin with the text until the
  // text is gone, also when the completed text is erased.
  table.SetIndexName(QStringLiteral("ix_code"));
  table.SetNarrowSearch(true);
  search_->SetSearchField(QString());
  search_->SetShowMatchText(true);
  Search(QStringLiteral("b"));
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(search_->GetText(), "b1");
  PressKey(search_->Handle(), Qt::Key_Backspace);
  PressKey(search_->Handle(), Qt::Key_Backspace);
  EXPECT_EQ(search_->GetText(), "");
  EXPECT_EQ(table.RecordCount(), 5);
  search_->SetDataSource(&Suppliers());
}

TEST_F(IncrementalSearch, CompletedTextKeepsTheTypedPrefixAndBackspaceDoesNotSearch) {
  search_->SetSearchField(QStringLiteral("gysmc"));
  search_->SetShowMatchText(true);
  Search(QStringLiteral("de"));
  EXPECT_EQ(search_->GetText(), "Delta Paper");
  EXPECT_EQ(search_->SelStart(), 2);
  EXPECT_EQ(search_->SelLength(), 9);

  PressKey(search_->Handle(), Qt::Key_Backspace);
  EXPECT_FALSE(search_->SearchPending());
  EXPECT_EQ(Current(), "G04");

  Search(QStringLiteral("x"));
  EXPECT_EQ(search_->GetText(), "x") << "nothing found leaves the typed text";
}

TEST_F(IncrementalSearch, DelayFollowsSearchDelayAndAMissingSourceIsReported) {
  TypeText(search_->Handle(), QStringLiteral("G"));
  EXPECT_EQ(search_->SearchInterval(), 200);
  search_->SetSearchDelay(300);
  TypeText(search_->Handle(), QStringLiteral("0"));
  EXPECT_EQ(search_->SearchInterval(), 300);
  search_->SearchTimer();

  TTestDialogSink sink;
  search_->SetDataSource(nullptr);
  TypeText(search_->Handle(), QStringLiteral("2"));
  EXPECT_EQ(sink.LastText(), "DataSource not defined - object search1");
  EXPECT_FALSE(search_->SearchPending());
  TDataSource empty;
  search_->SetDataSource(&empty);
  TypeText(search_->Handle(), QStringLiteral("3"));
  EXPECT_EQ(sink.LastText(), "Dataset not defined for DataSource");
}

TEST_F(IncrementalSearch, CustomSearchReplacesTheSearchAndAMaskFiltersKeys) {
  QString searchedField;
  QString searchedValue;
  search_->OnPerformCustomSearch = [&](TObject*, TDataSet* table, const QString& field, const QString& value,
                                       bool performLookup, bool& found) {
    EXPECT_EQ(table, &Query());
    EXPECT_FALSE(performLookup);
    searchedField = field;
    searchedValue = value;
    found = true;
  };
  Search(QStringLiteral("G0412345678"));
  EXPECT_EQ(searchedField, "gysbm") << "the first field without SearchField";
  EXPECT_EQ(searchedValue, "G041234567") << "cut to the field's size";
  EXPECT_EQ(reports_, std::vector<bool>{true});
  EXPECT_EQ(Current(), "G01") << "the handler decides where the data set goes";

  search_->OnPerformCustomSearch = nullptr;
  search_->SetPictureMask(QStringLiteral("G##"));
  Search(QStringLiteral("Gx0y4"));
  EXPECT_EQ(search_->GetText(), "G04");
  EXPECT_EQ(Current(), "G04");
}

}  // namespace
