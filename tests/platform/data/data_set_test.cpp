// The data set's state machine, event order, navigation, bookmarks, filters,
// searching, sorting, batches, and calculated and lookup fields, on an
// in-memory table.
#include "data_set_fixture.h"

#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// The table is left closed, so a test can set up batches or extra fields before opening it. Its
// name, "goods", is the prefix expected in many of the error messages.
class DataSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    ds.reset(MakeGoods());
    ds->SetName("goods");
  }
  QString Code() { return ds->FieldByName("hpbm")->AsString(); }

  std::unique_ptr<TTestTable> ds;
};

// --- State machine and event order ---

struct EventCase {
  const char* name;
  // Runs before the log is attached, so its own events do not count; null when the opened table is
  // enough.
  std::function<void(TDataSet&)> prepare;
  std::function<void(TDataSet&)> act;
  const char* events;
};

TEST_F(DataSetTest, EventsFireInOrder) {
  // The write matters: leaving an edit that was touched posts it, while an untouched one is
  // cancelled, as the two "scroll" cases show.
  auto edit = [](TDataSet& d) {
    d.Edit();
    d.FieldByName("sl")->SetAsInteger(99);
  };
  const EventCase cases[] = {
      {"open", nullptr, [](TDataSet& d) { d.Open(); }, "BeforeOpen, AfterOpen, AfterScroll"},
      {"close", nullptr, [](TDataSet& d) { d.Close(); }, "BeforeClose, AfterClose"},
      {"append", nullptr, [](TDataSet& d) { d.Append(); },
       "BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll"},
      {"insert", nullptr, [](TDataSet& d) { d.Insert(); },
       "BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll"},
      {"edit", nullptr, [](TDataSet& d) { d.Edit(); }, "BeforeEdit, AfterEdit"},
      {"post", edit, [](TDataSet& d) { d.Post(); }, "BeforePost, AfterPost"},
      {"cancel", edit, [](TDataSet& d) { d.Cancel(); }, "BeforeCancel, AfterCancel"},
      {"delete", nullptr, [](TDataSet& d) { d.Delete(); }, "BeforeDelete, BeforeScroll, AfterDelete, AfterScroll"},
      {"next", nullptr, [](TDataSet& d) { d.Next(); }, "BeforeScroll, AfterScroll"},
      {"refresh", nullptr, [](TDataSet& d) { d.Refresh(); }, "BeforeRefresh, AfterRefresh"},
      {"scroll posts an edit", edit, [](TDataSet& d) { d.Next(); },
       "BeforePost, AfterPost, BeforeScroll, AfterScroll"},
      {"scroll drops an untouched edit", [](TDataSet& d) { d.Edit(); }, [](TDataSet& d) { d.Next(); },
       "BeforeCancel, AfterCancel, BeforeScroll, AfterScroll"},
      {"edit of an empty set inserts",
       [](TDataSet& d) {
         while (!d.IsEmpty()) d.Delete();
       },
       [](TDataSet& d) { d.Edit(); }, "BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll"},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new table for each case, so neither rows nor states carry over from one to the next.
    std::unique_ptr<TTestTable> table(MakeGoods());
    // The "open" case must see the opening itself, so its table stays closed until act.
    if (std::string(c.name) != "open") table->Open();
    if (c.prepare) c.prepare(*table);
    EventLog log(*table);
    c.act(*table);
    EXPECT_EQ(log.Take(), QString::fromLatin1(c.events));
  }
}

TEST_F(DataSetTest, StatesFollowTheOperations) {
  EXPECT_EQ(ds->State(), dsInactive);
  ds->Open();
  EXPECT_EQ(ds->State(), dsBrowse);
  ds->Edit();
  EXPECT_EQ(ds->State(), dsEdit);
  // Entering edit state does not count as a change; only a write to a field does.
  EXPECT_FALSE(ds->Modified());
  ds->FieldByName("bz")->SetAsString("x");
  EXPECT_TRUE(ds->Modified());
  ds->Post();
  EXPECT_EQ(ds->State(), dsBrowse);
  ds->Insert();
  EXPECT_EQ(ds->State(), dsInsert);
  // The new record has no number until it is posted.
  EXPECT_EQ(ds->RecNo(), -1);
  EXPECT_EQ(ds->RecordCount(), 5) << "the unposted record is not counted";
  ds->Cancel();
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(Code(), "G01") << "cancelling an insert returns to the record before it";
  ds->Close();
  EXPECT_EQ(ds->State(), dsInactive);
  EXPECT_EQ(ds->FindField("hpbm"), nullptr) << "default fields go with the close";
}

TEST_F(DataSetTest, AbortInBeforeEventCancelsTheOperation) {
  ds->Open();
  // The before event runs ahead of any change, so an exception from it leaves the state and the
  // records as they were.
  ds->BeforeInsert = [](TDataSet*) { Abort(); };
  EXPECT_THROW(ds->Append(), EAbort);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(ds->RecordCount(), 5);

  ds->BeforeDelete = [](TDataSet*) { Abort(); };
  EXPECT_THROW(ds->Delete(), EAbort);
  EXPECT_EQ(ds->RecordCount(), 5);

  ds->Edit();
  ds->FieldByName("sl")->SetAsInteger(1);
  ds->BeforePost = [](TDataSet*) { Abort(); };
  EXPECT_THROW(ds->Post(), EAbort);
  EXPECT_EQ(ds->State(), dsEdit) << "a refused post keeps the edit";
  // BeforePost also comes before the record is handed to the store.
  EXPECT_TRUE(ds->stored.empty());
}

TEST_F(DataSetTest, FailedPostLeavesTheBufferAndHonoursTheAction) {
  ds->Open();
  ds->Edit();
  ds->FieldByName("sl")->SetAsInteger(42);
  ds->failWith = "disk full";
  // With no OnPostError handler the store's own message reaches the caller, and the edit stays
  // open so that the user's values are not lost.
  EXPECT_EQ(DatabaseErrorOf([&] { ds->Post(); }), "disk full");
  EXPECT_EQ(ds->State(), dsEdit);
  ds->Cancel();
  EXPECT_EQ(ds->FieldByName("sl")->AsInteger(), 3) << "the stored record kept its value";

  int calls = 0;
  ds->OnPostError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
    // The first call makes calls 1 and asks for a retry; a second one would fail the post. The
    // retry succeeds because failWith was emptied when it was raised, so calls stays at 1.
    action = ++calls == 1 ? daRetry : daFail;
  };
  ds->Edit();
  ds->FieldByName("sl")->SetAsInteger(43);
  ds->failWith = "locked";  // fails once; the retry succeeds
  ds->Post();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ds->FieldByName("sl")->AsInteger(), 43);

  ds->OnPostError = [](TDataSet*, EDatabaseError&, TDataAction& action) { action = daAbort; };
  ds->Edit();
  ds->FieldByName("sl")->SetAsInteger(44);
  ds->failWith = "locked";
  // daAbort replaces the database error with the silent EAbort.
  EXPECT_THROW(ds->Post(), EAbort);
}

TEST_F(DataSetTest, AnAppendedRecordStandsAtTheEndAndAnInsertedOneDoesNot) {
  ds->Open();
  ds->First();
  ds->Append();
  // Append sets Eof although the record is not posted yet; Insert at the first record does not.
  EXPECT_TRUE(ds->Eof());
  EXPECT_FALSE(ds->Bof());
  ds->Cancel();
  ds->First();
  ds->Insert();
  EXPECT_FALSE(ds->Eof());
}

TEST_F(DataSetTest, PostHandsTheChangeOverAndChecksRequiredFields) {
  ds->Open();
  ds->FieldByName("hpbm")->SetRequired(true);
  ds->Append();
  // Writing any field makes the record count as touched. Without this the post would drop the
  // record and never check hpbm.
  ds->FieldByName("sl")->SetAsInteger(5);
  EXPECT_EQ(DatabaseErrorOf([&] { ds->Post(); }), "Field 'hpbm' must have a value");
  ds->FieldByName("hpbm")->SetAsString("G06");
  ds->Post();
  ASSERT_EQ(ds->stored.size(), 1u);
  EXPECT_EQ(ds->stored[0].Kind, ukInsert);
  // Position 0 is hpbm, the first column of the goods table.
  EXPECT_EQ(ds->stored[0].NewValues[0].AsString(), "G06");
  EXPECT_EQ(ds->RecNo(), 6);
  EXPECT_EQ(ds->RecordCount(), 6);

  ds->First();
  ds->Edit();
  ds->Post();  // nothing changed: nothing to store
  EXPECT_EQ(ds->stored.size(), 1u);
  // The untouched post already returned the data set to browse state, so there is nothing left to
  // post.
  EXPECT_EQ(DatabaseErrorOf([&] { ds->Post(); }), "goods: Dataset not in edit or insert mode");
  EXPECT_EQ(DatabaseErrorOf([&] { ds->FieldByName("sl")->SetAsInteger(1); }),
            "goods: Dataset not in edit or insert mode");
}

// Every road that ends an insert drops a record nobody wrote to (defaults
// set by OnNewRecord do not count): nothing is stored and no required value
// is asked of it. A record written to and cleared again is checked.
TEST_F(DataSetTest, AnInsertNobodyWroteToIsDroppedOnEveryRoadThatEndsIt) {
  // Each road is run for an appended and an inserted record. The moves and the refresh have to
  // settle the open insert before they do their own work.
  const struct {
    const char* name;
    std::function<void(TDataSet&)> leave;
  } roads[] = {
      {"post", [](TDataSet& d) { d.Post(); }},
      {"check browse mode", [](TDataSet& d) { d.CheckBrowseMode(); }},
      {"prior", [](TDataSet& d) { d.Prior(); }},
      {"first", [](TDataSet& d) { d.First(); }},
      {"refresh", [](TDataSet& d) { d.Refresh(); }},
  };
  for (const auto& road : roads) {
    for (const bool append : {true, false}) {
      SCOPED_TRACE(std::string(road.name) + (append ? ", appended" : ", inserted"));
      std::unique_ptr<TTestTable> table(MakeGoods());
      table->Open();
      table->FieldByName("hpbm")->SetRequired(true);
      table->Last();
      // Writes sl while the record is being set up; that must not make it count as touched.
      table->OnNewRecord = [](TDataSet* d) { d->FieldByName("sl")->SetAsInteger(1); };
      if (append) table->Append();
      else table->Insert();
      // Attached after the insert, so the first entry belongs to the road taken out of it.
      EventLog log(*table);
      road.leave(*table);
      EXPECT_EQ(table->State(), dsBrowse);
      EXPECT_TRUE(table->stored.empty());
      EXPECT_EQ(table->RecordCount(), 5);
      // startsWith looks at the first entry of the list, so the cancel must come before whatever
      // else the road fires.
      EXPECT_TRUE(log.events.startsWith("BeforeCancel")) << log.Take().toStdString();
      EXPECT_FALSE(log.events.contains("BeforePost"));
    }
  }

  ds->Open();
  ds->FieldByName("hpbm")->SetRequired(true);
  ds->Append();
  ds->FieldByName("hpbm")->SetAsString("G06");
  ds->FieldByName("hpbm")->Clear();
  EXPECT_EQ(DatabaseErrorOf([&] { ds->Post(); }), "Field 'hpbm' must have a value");
  // Next tries to post the touched record first, so it meets the same check and the data set stays
  // on the insert.
  EXPECT_EQ(DatabaseErrorOf([&] { ds->Next(); }), "Field 'hpbm' must have a value");
  EXPECT_EQ(ds->State(), dsInsert);
}

// --- Navigation ---

TEST_F(DataSetTest, NavigationSetsBofEofAndAnswersDistances) {
  ds->Open();
  EXPECT_TRUE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  // MoveBy answers the distance really covered. From record 4, asking for 10 covers 1 and sets
  // Eof; from record 5, asking for -10 covers -4 and sets Bof.
  EXPECT_EQ(ds->MoveBy(3), 3);
  EXPECT_EQ(ds->RecNo(), 4);
  EXPECT_EQ(ds->MoveBy(10), 1);
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->MoveBy(1), 0);
  EXPECT_EQ(ds->MoveBy(-10), -4);
  EXPECT_TRUE(ds->Bof());
  ds->Last();
  EXPECT_EQ(Code(), "G05");
  EXPECT_TRUE(ds->Eof());
  ds->SetRecNo(2);
  EXPECT_EQ(Code(), "G02");
  // Going to a record by number clears both flags.
  EXPECT_FALSE(ds->Bof() || ds->Eof());
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G01,G02,G03,G04,G05");

  // Each delete makes the following record current, so the loop needs no Next; deleting the last
  // one sets Eof and ends it.
  ds->First();
  while (!ds->Eof()) ds->Delete();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_TRUE(ds->Bof() && ds->Eof());
  // An empty data set still has its fields, and they read as null.
  EXPECT_TRUE(ds->FieldByName("hpbm")->IsNull());
  EXPECT_EQ(DatabaseErrorOf([&] { ds->Delete(); }), "goods: Cannot perform this operation on an empty dataset");
}

TEST_F(DataSetTest, ClosedDataSetRefusesWork) {
  EXPECT_EQ(DatabaseErrorOf([&] { ds->Next(); }), "goods: Cannot perform this operation on a closed dataset");
  // Default fields exist only while the data set is open, so even a lookup by name fails here with
  // "not found".
  EXPECT_EQ(DatabaseErrorOf([&] { ds->FieldByName("x"); }), "goods: Field 'x' not found");
  ds->Open();
  EXPECT_EQ(ds->FindField("nope"), nullptr);
  EXPECT_EQ(DatabaseErrorOf([&] { ds->FieldByName("nope"); }), "goods: Field 'nope' not found");
}

// --- Bookmarks ---

TEST_F(DataSetTest, BookmarksSurviveInsertsDeletesAndSorting) {
  ds->Open();
  ds->SetRecNo(4);
  // The three bookmarks are taken before any change, so record numbers could not stand in for
  // them: G04 is record 4 now, but the insert, the delete and the sort all shift it.
  const TBookmark g04 = ds->GetBookmark();
  ds->First();
  const TBookmark g01 = ds->GetBookmark();
  ds->Next();
  const TBookmark g02 = ds->GetBookmark();

  ds->First();
  ds->Insert();  // before G01
  ds->FieldByName("hpbm")->SetAsString("G00");
  ds->Post();
  ds->GotoBookmark(g02);
  ds->Delete();  // G02 goes
  // The order is now G05, G04, G03, G01, G00.
  ds->SetSort("hpbm DESC");

  EXPECT_TRUE(ds->BookmarkValid(g04));
  EXPECT_FALSE(ds->BookmarkValid(g02));
  EXPECT_EQ(DatabaseErrorOf([&] { ds->GotoBookmark(g02); }), "goods: Record not found");
  ds->GotoBookmark(g04);
  EXPECT_EQ(Code(), "G04");
  EXPECT_EQ(ds->CompareBookmarks(g04, g01), -1) << "sorted descending, G04 comes first";
  EXPECT_EQ(ds->CompareBookmarks(g01, g04), 1);
  EXPECT_EQ(ds->CompareBookmarks(g01, g01), 0);
  // An empty bookmark compares as lying before a real one.
  EXPECT_EQ(ds->CompareBookmarks(TBookmark(), g01), -1);

  ds->Close();
  ds->Open();
  EXPECT_FALSE(ds->BookmarkValid(g04)) << "bookmarks of an earlier opening do not name new rows";
}

// --- Filters ---

struct FilterCase {
  const char* filter;
  TFilterOptions options;
  const char* codes;
};

TEST_F(DataSetTest, FilterTextsSelectRecords) {
  // In "=", a trailing * matches the rest of the text unless foNoPartialCompare is set. In "like",
  // % stands for any run and _ for one character, so '_B' finds QB but not XJB. An escape
  // character makes the next one literal: 'A!_' asks for a real underscore and finds nothing,
  // while '!A%' is the same as 'A%'. Comparing sl with 'abc' matches no row and raises no error.
  const FilterCase cases[] = {
      {"hplbmc='C'", {}, "G01,G02"},
      {"hplbmc = \"D\"", {}, "G03"},
      {"pysm like 'X%'", {}, "G01,G05"},
      {"pysm like 'x%'", {foCaseInsensitive}, "G01,G03,G05"},
      {"pysm = 'x*'", {foCaseInsensitive}, "G01,G03,G05"},
      {"upper(pysm) like 'X%'", {}, "G01,G03,G05"},
      {"ucase([pysm]) like 'x%'", {}, ""},
      {"pysm like '_B'", {}, "G02"},
      {"pysm like '%J%'", {}, "G01,G04"},
      {"hplbmc like 'A_' escape '!'", {}, "G04,G05"},
      {"hplbmc like 'A!_' escape '!'", {}, ""},
      {"hplbmc like '!A%' escape '!'", {}, "G04,G05"},
      {"pysm not like 'X%' escape '!'", {}, "G02,G03,G04"},
      {"sl > 5 and sl <= 10", {}, "G03,G04"},
      {"not (sl > 5)", {}, "G01,G05"},
      {"hplbmc='C' or hplbmc='D'", {}, "G01,G02,G03"},
      {"(hplbmc='C' or hplbmc='D') and sl < 10", {}, "G01,G03"},
      {"bz is null", {}, "G02,G04"},
      {"bz is not null and sl >= 3", {}, "G01,G03"},
      {"hplbmc <> 'C'", {}, "G03,G04,G05"},
      {"hplbmc='A*'", {}, "G04,G05"},
      {"hplbmc='A*'", {foNoPartialCompare}, ""},
      {"dj >= 2.5", {}, "G01,G03,G05"},
      {"dj < -1", {}, ""},
      {"[hplbmc] = 'C' and [sl] = 12", {}, "G02"},
      {"ywrq > #2024-01-15#", {}, "G02,G03,G04,G05"},
      {"bz = 'red'", {}, "G01"},
      {"sl = 'abc'", {}, ""},
  };
  ds->Open();
  // Filtering stays on through the loop, so each new text takes effect as soon as it is set.
  ds->SetFiltered(true);
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.filter);
    ds->SetFilterOptions(c.options);
    ds->SetFilter(QString::fromUtf8(c.filter));
    EXPECT_EQ(Column(*ds, "hpbm").join(u','), QString::fromLatin1(c.codes));
    // The expected count is the commas plus one. The empty list needs its own case, since it has
    // no comma and would count as 1.
    EXPECT_EQ(ds->RecordCount(), QString::fromLatin1(c.codes).isEmpty() ? 0 : QString::fromLatin1(c.codes).count(u',') + 1);
  }
  ds->SetFiltered(false);
  EXPECT_EQ(ds->RecordCount(), 5);
}

TEST_F(DataSetTest, FilterErrorsAndTheFilterEvent) {
  ds->Open();
  // Errors of syntax are raised when the text is set, even though filtering is off.
  EXPECT_NE(DatabaseErrorOf([&] { ds->SetFilter("sl >"); }), "");
  EXPECT_NE(DatabaseErrorOf([&] { ds->SetFilter("sl = 1 sl"); }), "");
  EXPECT_NE(DatabaseErrorOf([&] { ds->SetFilter("pysm like 'X%' escape 'ab'"); }), "");
  // An unknown field passes here and is reported only when filtering is switched on.
  ds->SetFilter("nope = 1");
  EXPECT_EQ(DatabaseErrorOf([&] { ds->SetFiltered(true); }), "goods: Field 'nope' not found");

  ds->SetFilter("hplbmc = 'C'");
  // The text and the event must both accept a record. The text leaves G01 and G02; with quantities
  // 3 and 12, only G02 passes the event.
  ds->OnFilterRecord = [](TDataSet* d, bool& accept) {
    // During the event the fields read the record under test, not the current one.
    EXPECT_EQ(d->State(), dsFilter);
    accept = d->FieldByName("sl")->AsInteger() > 5;
  };
  ds->SetFiltered(true);
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G02");
}

// Nesting past the limit is refused with one error and the filter in force
// stays; long chains of AND and OR are flat and work at any length.
TEST_F(DataSetTest, HostileFiltersEndInOneErrorOrWork) {
  ds->Open();
  ds->SetFilter("hplbmc = 'C'");
  ds->SetFiltered(true);
  const int deep = 100000;
  // Three shapes of nesting: repeated "not", repeated parentheses, and both mixed.
  const QString refused[] = {
      QStringLiteral("not ").repeated(deep) + "sl > 5",
      QStringLiteral("(").repeated(deep) + "sl > 5" + QStringLiteral(")").repeated(deep),
      QStringLiteral("not (").repeated(deep) + "sl > 5" + QStringLiteral(")").repeated(deep),
  };
  for (const QString& filter : refused) {
    // Only the start of the message is compared, so the limit itself can change without breaking
    // the test.
    EXPECT_TRUE(DatabaseErrorOf([&] { ds->SetFilter(filter); }).startsWith("Filter expression nested more than"));
    EXPECT_EQ(ds->Filter(), "hplbmc = 'C'");
    EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G01,G02");
  }
  EXPECT_NO_THROW(ds->SetFilter(QStringLiteral("not ").repeated(100) + "sl > 5"));
  // Only G02, G03 and G04 have more than 5; the repeated term is true for them as well.
  ds->SetFilter(QStringLiteral("sl > 0 and ").repeated(deep) + "sl > 5");
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G02,G03,G04");
  // No quantity is below 0, so the last term alone decides.
  ds->SetFilter(QStringLiteral("sl < 0 or ").repeated(deep) + "hplbmc = 'D'");
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G03");
}

// --- Locate and Lookup ---

struct LocateCase {
  const char* fields;
  // One value for one field; for several fields an array with the values in the order of the
  // names.
  Variant values;
  TLocateOptions options;
  const char* found;  // code of the record found; "" when none
};

TEST_F(DataSetTest, LocateFindsByOneOrSeveralFields) {
  // Values are compared across types, so the text "7" finds the quantity 7. Null finds null, and
  // G02 is the first of the two rows without a remark.
  const LocateCase cases[] = {
      {"hpbm", "G03", {}, "G03"},
      {"pysm", "xj", {}, ""},
      {"pysm", "xj", {loCaseInsensitive, loPartialKey}, "G01"},
      {"pysm", "XJ", {loPartialKey}, "G01"},
      {"pysm", "xzj", {}, "G03"},
      {"pysm", "XZJ", {}, ""},
      {"pysm", "XZJ", {loCaseInsensitive}, "G03"},
      {"hplbmc;sl", VarArrayOf({"C", 12}), {}, "G02"},
      {"hplbmc;sl", VarArrayOf({"C", 13}), {}, ""},
      {"sl", "7", {}, "G03"},
      {"bz", Variant::Null(), {}, "G02"},
  };
  ds->Open();
  for (const LocateCase& c : cases) {
    SCOPED_TRACE(c.fields);
    // Starts from G05, which no case looks for, so a miss cannot pass for a hit. It also shows
    // that the search covers records before the current one.
    ds->Last();
    const bool found = ds->Locate(c.fields, c.values, c.options);
    // Tests the first character: an empty code means that nothing should be found.
    EXPECT_EQ(found, *c.found != 0);
    EXPECT_EQ(Code(), found ? QString::fromLatin1(c.found) : QString("G05")) << "a miss stays put";
  }
}

TEST_F(DataSetTest, LookupAnswersWithoutMoving) {
  ds->Open();
  ds->SetRecNo(2);
  EXPECT_EQ(ds->Lookup("hpbm", "G04", "pysm").AsString(), "JSQ");
  // Several result fields come back as an array in the order they were named.
  const Variant both = ds->Lookup("hpbm", "G03", "pysm;sl");
  EXPECT_EQ(both[0].AsString(), "xzj");
  EXPECT_EQ(both[1].AsInteger(), 7);
  EXPECT_TRUE(VarIsNull(ds->Lookup("hpbm", "G99", "pysm")));
  EXPECT_EQ(Code(), "G02");
}

// --- Sorting ---

TEST_F(DataSetTest, SortOrdersByFieldsAndKeepsTheCurrentRecord) {
  ds->Open();
  ds->SetRecNo(3);  // G03
  // D comes before C and C before AB and A1; inside C the quantities 3 and 12 put G01 before G02.
  ds->SetSort("hplbmc DESC, sl");
  EXPECT_EQ(Code(), "G03");
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G03,G01,G02,G05,G04");
  ds->SetSort("bz");  // nulls first
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G02,G04,G03,G05,G01");
  // An empty sort returns to the order the rows were loaded in.
  ds->SetSort("");
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G01,G02,G03,G04,G05");
  ds->SetRecNo(2);
  // G15 goes in before G02. Filtering on and off must not move it to the end, where an appended
  // row would stand.
  ds->Insert();
  ds->FieldByName("hpbm")->SetAsString("G15");
  ds->Post();
  ds->SetFilter("bz is null");
  ds->SetFiltered(true);
  ds->SetFiltered(false);
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G01,G15,G02,G03,G04,G05") << "filtering keeps an inserted row's place";
  EXPECT_EQ(DatabaseErrorOf([&] { ds->SetSort("nope"); }), "goods: Field 'nope' not found");
}

TEST_F(DataSetTest, IndexFieldNamesSortByNamesInAnyCase) {
  ds->Open();
  // Categories run A1, AB, C, C, D, and sl orders the two in C.
  ds->SetIndexFieldNames("HPLBMC;sl");
  EXPECT_EQ(ds->IndexFieldNames(), "HPLBMC;sl");
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G04,G05,G01,G02,G03");
  EXPECT_EQ(DatabaseErrorOf([&] { ds->SetIndexFieldNames("nope"); }), "goods: Field 'nope' not found");
  EXPECT_EQ(ds->IndexFieldNames(), "HPLBMC;sl") << "a refused order keeps the one before";
  ds->SetSort("hpbm DESC");
  EXPECT_EQ(ds->IndexFieldNames(), "") << "another sort replaces the index fields";
  // IndexFieldNames already reads empty here, yet setting it empty still drops the sort by hpbm.
  ds->SetIndexFieldNames("");
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G01,G02,G03,G04,G05");
}

// --- Batches ---

TEST_F(DataSetTest, BatchKeepsChangesUntilApplied) {
  // Set before opening; from then on posts and deletes are held back and InternalPost and
  // InternalDelete wait for ApplyBatch.
  ds->SetBatchUpdates(true);
  ds->Open();
  ds->Edit();
  ds->FieldByName("sl")->SetAsInteger(30);
  ds->Post();
  ds->Next();
  ds->Delete();  // G02
  ds->Append();
  ds->FieldByName("hpbm")->SetAsString("G06");
  ds->Post();
  EXPECT_TRUE(ds->stored.empty());
  EXPECT_TRUE(ds->UpdatesPending());
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G01,G03,G04,G05,G06");
  ds->First();
  EXPECT_EQ(ds->UpdateStatus(), usModified);
  // OldValue answers what the record held before the batch, not before the last edit.
  EXPECT_EQ(ds->FieldByName("sl")->OldValue().AsInteger(), 3);

  ds->failWith = "constraint failed";
  EXPECT_EQ(DatabaseErrorOf([&] { ds->ApplyBatch(); }), "constraint failed");
  EXPECT_TRUE(ds->UpdatesPending()) << "a failed batch stays pending";

  // Leaves only what the second attempt hands over. The modify, the delete and the insert arrive
  // in the order they were made.
  ds->stored.clear();
  ds->ApplyBatch();
  ASSERT_EQ(ds->stored.size(), 3u);
  EXPECT_EQ(ds->stored[0].Kind, ukModify);
  EXPECT_EQ(ds->stored[0].OldValues[3].AsInteger(), 3);
  EXPECT_EQ(ds->stored[0].NewValues[3].AsInteger(), 30);
  EXPECT_EQ(ds->stored[1].Kind, ukDelete);
  EXPECT_EQ(ds->stored[1].OldValues[0].AsString(), "G02");
  EXPECT_EQ(ds->stored[2].Kind, ukInsert);
  EXPECT_FALSE(ds->UpdatesPending());
}

TEST_F(DataSetTest, CancelBatchRestoresTheBuffer) {
  ds->SetBatchUpdates(true);
  ds->Open();
  ds->Edit();
  ds->FieldByName("sl")->SetAsInteger(30);
  ds->Post();
  // A second edit of the same record: cancelling must go back to 3, the value before the batch,
  // and not to the 30 of the first post.
  ds->Edit();
  ds->FieldByName("sl")->SetAsInteger(31);
  ds->Post();
  ds->SetRecNo(3);
  ds->Delete();
  ds->Append();
  ds->FieldByName("hpbm")->SetAsString("G06");
  ds->Post();
  ds->CancelBatchUpdates();
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G01,G02,G03,G04,G05");
  EXPECT_EQ(Column(*ds, "sl").join(u','), "3,12,7,10,0");
  EXPECT_FALSE(ds->UpdatesPending());
  EXPECT_TRUE(ds->stored.empty());
}

// --- Refresh ---

TEST_F(DataSetTest, RefreshRereadsRows) {
  ds->Open();
  ds->SetRecNo(2);
  // The new rows share no code with the old ones, so only the record number can carry the position
  // over.
  ds->SetRows({{"N1", "C", "A", 1, 1.0, Variant::Null(), Variant::Null()},
               {"N2", "C", "B", 2, 2.0, Variant::Null(), Variant::Null()}});
  ds->Refresh();
  EXPECT_TRUE(ds->DefaultFields());
  EXPECT_EQ(ds->RecordCount(), 2);
  EXPECT_EQ(Code(), "N2") << "the record number is kept";
}

// --- Calculated and lookup fields ---

TEST_F(DataSetTest, CalculatedAndLookupFields) {
  std::unique_ptr<TTestTable> categories(
      new TTestTable({{"code", ftString}, {"name", ftString}}, {{"C", "Pens"}, {"D", "Paper"}}));
  // Opened first, because the lookup field reads its values from this table.
  categories->Open();

  TFloatField* amount = new TFloatField(ds.get());
  amount->SetFieldName("je");
  amount->SetFieldKind(fkCalculated);
  // Attached while the data set is closed; opening then adds the data fields for the columns to
  // the two made here.
  amount->SetDataSet(ds.get());
  TStringField* category = new TStringField(ds.get());
  category->SetFieldName("lbmc");
  category->SetFieldKind(fkLookup);
  category->SetLookupDataSet(categories.get());
  category->SetKeyFields("hplbmc");
  category->SetLookupKeyFields("code");
  category->SetLookupResultField("name");
  category->SetDataSet(ds.get());
  // Runs for each record whose values are needed: G01 gives 3 * 2.5 = 7.5 and G03 gives 7 * 8.75 =
  // 61.25.
  ds->OnCalcFields = [](TDataSet* d) {
    d->FieldByName("je")->SetAsFloat(d->FieldByName("sl")->AsInteger() * d->FieldByName("dj")->AsFloat());
  };
  ds->Open();

  EXPECT_EQ(ds->FieldByName("hpbm")->Index(), 0) << "data fields come first, as columns";
  EXPECT_DOUBLE_EQ(amount->AsFloat(), 7.5);
  EXPECT_EQ(category->AsString(), "Pens");
  ds->SetRecNo(3);
  EXPECT_DOUBLE_EQ(amount->AsFloat(), 61.25);
  EXPECT_EQ(category->AsString(), "Paper");
  ds->SetRecNo(4);
  EXPECT_TRUE(category->IsNull()) << "no category A1";

  ds->Edit();
  ds->FieldByName("sl")->SetAsInteger(4);
  // 4 * 0.5 = 2.0, available before the post.
  EXPECT_DOUBLE_EQ(amount->AsFloat(), 2.0) << "recalculated on a change";
  // The name is looked up backwards: "Pens" belongs to code C, and C goes into hplbmc. That is why
  // G04 passes the filter on "Pens" further down.
  category->SetAsString("Pens");  // writes the key field
  EXPECT_EQ(ds->FieldByName("hplbmc")->AsString(), "C");
  ds->Post();

  ds->SetFilter("lbmc = 'Pens'");
  ds->SetFiltered(true);
  EXPECT_EQ(Column(*ds, "hpbm").join(u','), "G01,G02,G04");
  // Locate sees only records the filter lets through. G03, the row with 61.25, is in Paper and
  // hidden until filtering is off.
  EXPECT_TRUE(ds->Locate("je", 61.25, {}) == false);
  ds->SetFiltered(false);
  EXPECT_TRUE(ds->Locate("je", 61.25, {}));
  EXPECT_EQ(Code(), "G03");
}

// --- Field values through the data set ---

TEST_F(DataSetTest, FieldValuesAndRecords) {
  ds->Open();
  const Variant pair = ds->FieldValues("hpbm;sl");
  EXPECT_EQ(pair[0].AsString(), "G01");
  EXPECT_EQ(pair[1].AsInteger(), 3);
  // Values go to the fields in order. The empty Variant leaves pysm null, and dj, ywrq and bz get
  // no value. The new record is posted and current afterwards.
  ds->AppendRecord({"G06", "E", Variant(), 9});
  EXPECT_EQ(ds->FieldByName("hplbmc")->AsString(), "E");
  EXPECT_TRUE(ds->FieldByName("pysm")->IsNull());
  ds->Edit();
  // Writes several fields at once from an array and, like a single assignment, needs the data set
  // in edit or insert state.
  ds->SetFieldValues("sl;bz", VarArrayOf({5, "new"}));
  ds->Post();
  EXPECT_EQ(ds->FieldByName("bz")->AsString(), "new");
  EXPECT_EQ(ds->FieldByName("sl")->AsInteger(), 5);
}

}  // namespace
