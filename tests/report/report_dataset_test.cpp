/*
 * Checks how a report data set walks its records: where each range starts and stops, what moving
 * back from the end gives, which events fire, and how a source is replaced or lost. Walk drives a
 * set in the order Init, First, Next until Eof, then Exit. The fixture puts a five-row query on
 * record 3, so ranges tied to the current record give other ids than whole-table ones.
 */
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "report/data/report_dataset.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

namespace {

// The ids a walk visits, at most limit of them (a walk that never ends stops there).
std::vector<int> Walk(TbrDBDataSet& data, int limit = 100) {
  std::vector<int> ids;
  data.Init();
  for (data.First(); !data.Eof() && int(ids.size()) < limit; data.Next())
    ids.push_back(data.GetDataSet()->FieldByName(QStringLiteral("id"))->AsInteger());
  // Exit belongs to the walk: the tests look at the query after it, to see the record restored or
  // the query closed.
  data.Exit();
  return ids;
}

class ReportDatasetTest : public ::testing::Test {
protected:
  void SetUp() override {
    data_.SetDataSet(&database_.Query());
    GoToThird();
  }
  void GoToThird() {
    database_.Query().First();
    // Two moves from the first record, so ids 1, 2, 3.
    for (int i = 1; i < 3; ++i) database_.Query().Next();
  }
  int CurrentId() const { return database_.Query().FieldByName(QStringLiteral("id"))->AsInteger(); }

  ItemsDatabase database_{5};
  TbrDBDataSet data_;
};

TEST_F(ReportDatasetTest, RangesWalkTheRecordsTheyNameAndLeaveTheWindowsRecord) {
  struct Case {
    TRangeBegin begin;
    TRangeEnd end;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {rbFirst, reLast, {1, 2, 3, 4, 5}},
      {rbCurrent, reLast, {3, 4, 5}},
      {rbCurrent, reCurrent, {3}},
      {rbFirst, reCurrent, {1, 2, 3}},  // ends on the current record instead of looping
  };
  for (const Case& c : cases) {
    // Each walk moves the same query, so it is put back on record 3 before the next range is set.
    GoToThird();
    data_.RangeBegin = c.begin;
    data_.RangeEnd = c.end;
    EXPECT_EQ(Walk(data_), c.ids) << int(c.begin) << "/" << int(c.end);
    if (c.begin == rbCurrent || c.end == reCurrent) {
      EXPECT_EQ(CurrentId(), 3) << "the window's record stays current";
    }
  }
}

TEST_F(ReportDatasetTest, MovingBackFromTheEndLandsOnTheLastRecordAndForwardEndsAgain) {
  // Group footers read the last record of the data this way.
  struct Case {
    TRangeBegin begin;
    TRangeEnd end;
    int last;
  };
  for (const Case& c : {Case{rbFirst, reLast, 5}, Case{rbCurrent, reCurrent, 3}}) {
    GoToThird();
    data_.RangeBegin = c.begin;
    data_.RangeEnd = c.end;
    data_.Init();
    data_.First();
    // The bound of 10 exceeds the five records, so a range that failed to end would show as a
    // failed check and not as a hang.
    for (int i = 0; i < 10 && !data_.Eof(); ++i) data_.Next();
    data_.Prior();
    EXPECT_FALSE(data_.Eof());
    EXPECT_EQ(CurrentId(), c.last);
    data_.Next();
    EXPECT_TRUE(data_.Eof());
    data_.Exit();
  }
}

TEST_F(ReportDatasetTest, CountRangeAndVirtualSetCallTheirEvents) {
  TdoZuriDataset virtualSet;
  virtualSet.RangeEnd = reCount;
  virtualSet.RangeEndCount = 3;
  int firsts = 0, nexts = 0, records = 0;
  virtualSet.OnFirst = [&](TbrDataset*) { ++firsts; };
  virtualSet.OnNext = [&](TbrDataset*) { ++nexts; };
  for (virtualSet.First(); !virtualSet.Eof(); virtualSet.Next()) ++records;
  EXPECT_EQ(records, 3);
  EXPECT_EQ(firsts, 1);
  // The loop calls Next three times, but the third one reaches the count and ends the walk without
  // raising the event.
  EXPECT_EQ(nexts, 2);
}

TEST_F(ReportDatasetTest, CloseDataSourceClosesAfterTheWalk) {
  data_.CloseDataSource = true;
  EXPECT_EQ(Walk(data_).size(), 5u);
  EXPECT_FALSE(database_.Query().Active());
}

TEST_F(ReportDatasetTest, SourcesReplaceEachOtherAndAFreedQueryIsForgotten) {
  TDataSource source;
  source.SetDataSet(&database_.Query());
  // A set has one source at a time: giving it a data source clears the direct data set, and the
  // reverse below. GetDataSet looks through whichever is set.
  data_.SetDataSource(&source);
  EXPECT_EQ(data_.DataSet(), nullptr);
  EXPECT_EQ(data_.GetDataSet(), &database_.Query());
  data_.SetDataSet(&database_.Query());
  EXPECT_EQ(data_.DataSource(), nullptr);

  TbrDBDataSet other;
  {
    // The query is destroyed at the end of this block while other still refers to it; other must
    // drop the pointer by itself.
    TADOQuery query(nullptr);
    other.SetDataSet(&query);
  }
  EXPECT_EQ(other.DataSet(), nullptr);
  other.SetName(QStringLiteral("brDBDataSet1"));
  try {
    other.Init();
    FAIL() << "a data set without source opens";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to open dataset brDBDataSet1"));
  }
}

}  // namespace
