// Test support for the data set family: an in-memory data set that records
// what it is asked to store and fails on demand, and an event recorder.
#pragma once

#include "platform/data/data_set.h"
#include "platform/data/database_error.h"
#include "platform/data/fields.h"
#include "platform/rtl/variant.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <ostream>
#include <utility>
#include <vector>

using TestRow = std::vector<Variant>;
using TestColumns = std::vector<std::pair<QString, TFieldType>>;

// An open or a refresh copies rows_ into the data set; posts and deletes end in Store, which only
// notes them. Since rows_ is not updated, a refresh brings back the original rows, not the stored
// changes.
class TTestTable : public TDataSet {
public:
  TTestTable(TestColumns columns, std::vector<TestRow> rows, TComponent* owner = nullptr)
      : TDataSet(owner), columns_(std::move(columns)), rows_(std::move(rows)) {}

  std::vector<TRecordUpdate> stored;  // every change handed over, in order
  // Cleared as it is raised, so one setting fails exactly one store and a retry gets through.
  QString failWith;                   // non-empty: the next store raises this

  // Takes effect at the next open or refresh; records already loaded stay as they are.
  void SetRows(std::vector<TestRow> rows) { rows_ = std::move(rows); }
  using TDataSet::ApplyBatch;
  using TDataSet::CancelBatchUpdates;
  using TDataSet::SetBatchUpdates;

protected:
  void InternalOpen() override {
    // A second opening would otherwise add the same columns again.
    FieldDefs()->Clear();
    // String columns are given a size of 20; the other types take 0.
    for (const auto& [name, type] : columns_) FieldDefs()->Add(name, type, type == ftString ? 20 : 0);
    LoadRows();
  }
  void InternalRefresh() override {
    // AddRecord appends, so the old records have to go before the rows are loaded again.
    ClearRecords();
    LoadRows();
  }
  void InternalPost(TRecordUpdate& update) override { Store(update); }
  void InternalDelete(TRecordUpdate& update) override { Store(update); }

private:
  void LoadRows() {
    for (const TestRow& row : rows_) AddRecord(row);
  }
  void Store(const TRecordUpdate& update) {
    if (!failWith.isEmpty()) {
      // The text is copied out first because the member must be empty again before the throw
      // leaves this function.
      const QString message = failWith;
      failWith.clear();
      throw EDatabaseError(message);
    }
    stored.push_back(update);
  }

  TestColumns columns_;
  std::vector<TestRow> rows_;
};

// Records the data set's events by name, in order.
class EventLog {
public:
  // Takes over the listed events and replaces handlers set on them earlier. The handlers hold a
  // pointer to this log, so it must not be copied or moved while in use. Events fired before it is
  // built are not seen, which tests use to leave out their preparation.
  explicit EventLog(TDataSet& ds) {
    auto note = [this](const char* name) { return [this, name](TDataSet*) { events << name; }; };
    ds.BeforeOpen = note("BeforeOpen");
    ds.AfterOpen = note("AfterOpen");
    ds.BeforeClose = note("BeforeClose");
    ds.AfterClose = note("AfterClose");
    ds.BeforeInsert = note("BeforeInsert");
    ds.AfterInsert = note("AfterInsert");
    ds.BeforeEdit = note("BeforeEdit");
    ds.AfterEdit = note("AfterEdit");
    ds.BeforePost = note("BeforePost");
    ds.AfterPost = note("AfterPost");
    ds.BeforeCancel = note("BeforeCancel");
    ds.AfterCancel = note("AfterCancel");
    ds.BeforeDelete = note("BeforeDelete");
    ds.AfterDelete = note("AfterDelete");
    ds.BeforeScroll = note("BeforeScroll");
    ds.AfterScroll = note("AfterScroll");
    ds.BeforeRefresh = note("BeforeRefresh");
    ds.AfterRefresh = note("AfterRefresh");
    ds.OnNewRecord = note("OnNewRecord");
    // Logs the error but leaves the action as it came, so the data set's default applies.
    ds.OnPostError = [this](TDataSet*, EDatabaseError&, TDataAction&) { events << "OnPostError"; };
    ds.OnDeleteError = [this](TDataSet*, EDatabaseError&, TDataAction&) { events << "OnDeleteError"; };
  }
  QString Take() {
    const QString text = events.join(u", ");
    events.clear();
    return text;
  }
  QStringList events;
};

// Goods of a small stock list: code, category, pinyin, quantity, price, date, remark.
inline TTestTable* MakeGoods(TComponent* owner = nullptr) {
  // Tests address stored values by position, so the column order matters: hpbm is 0 and sl is 3.
  const TestColumns columns = {{"hpbm", ftString},  {"hplbmc", ftString}, {"pysm", ftString},
                               {"sl", ftInteger},   {"dj", ftFloat},      {"ywrq", ftDate},
                               {"bz", ftString}};
  // Dates are given as day numbers. The filter tests rely on 2024-01-15 leaving out 45300 and
  // letting 45310 through.
  auto date = [](double d) { return Variant::FromDate(d); };
  // The rows carry the odd cases the tests need: one lower-case pysm, two null remarks, a quantity
  // of 0, and two categories that start with A.
  std::vector<TestRow> rows = {
      {"G01", "C", "XJB", 3, 2.5, date(45300), "red"},
      {"G02", "C", "QB", 12, 1.0, date(45310), Variant::Null()},
      {"G03", "D", "xzj", 7, 8.75, date(45320), "blue"},
      {"G04", "A1", "JSQ", 10, 0.5, date(45330), Variant::Null()},
      {"G05", "AB", "XP", 0, 12.0, date(45340), "box"},
  };
  // A bare pointer: tests that pass no owner put it in a unique_ptr.
  return new TTestTable(columns, rows, owner);
}

// Values of one field over every record, walking from the first.
inline QStringList Column(TDataSet& ds, const QString& field) {
  // Moves the data set and leaves it at the end without restoring the position, so callers that go
  // on to use the current record must move to it first. Only records the current filter lets
  // through are listed, in the current sort order.
  QStringList values;
  ds.First();
  while (!ds.Eof()) {
    values << ds.FieldByName(field)->AsString();
    ds.Next();
  }
  return values;
}

// Answers the message of the database error f raises, or an empty string when it raises none.
// Other exceptions, such as those a test expects from Abort, are not turned into text unless they
// are database errors too.
template <class F>
QString DatabaseErrorOf(F&& f) {
  try {
    f();
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
  return {};
}
