// Report data sets: what a data band walks while a report is built (Init,
// First, Eof, Next, Exit). TdoZuriDataset is driven by its events and an
// optional record count (also the engine's virtual data set for a band whose
// data source is a number); TbrDBDataSet walks a database data set, given
// directly or through a data source, optionally limited by bookmarks.
#pragma once

#include "platform/data/data_set.h"
#include "platform/rtl/component.h"

#include <cstdint>
#include <functional>

class TDataSource;
class TField;
class TStream;
class TStrings;
class TbrDataset;

enum TRangeBegin : std::uint8_t { rbFirst, rbCurrent };
enum TRangeEnd : std::uint8_t { reLast, reCurrent, reCount };

using TbrDatasetEvent = std::function<void(TbrDataset* sender)>;
using TCheckEOFEvent = std::function<void(TbrDataset* sender, bool& eof)>;

class TbrDataset : public TComponent {
public:
  explicit TbrDataset(TComponent* owner = nullptr);
  ~TbrDataset() override;

  TRangeBegin RangeBegin = rbFirst;
  TRangeEnd RangeEnd = reLast;
  int RangeEndCount = 0;
  TbrDatasetEvent OnFirst, OnNext, OnPrior;
  TCheckEOFEvent OnCheckEOF;
  int RecNo = 0;  // records moved over since First

  virtual void Init() {}
  virtual void Exit() {}
  virtual void First();
  virtual void Next();
  virtual void Prior();
  virtual bool Eof();
  // How far the walk has come; it grows with every move to a later record,
  // so that a build can tell a walk that no longer moves on (RecNo here).
  virtual int Position() const { return RecNo; }

protected:
  bool CountReached() const { return RangeEnd == reCount && RecNo >= RangeEndCount; }
};

class TdoZuriDataset : public TbrDataset {
public:
  using TbrDataset::TbrDataset;
};

class TbrDBDataSet : public TbrDataset {
public:
  explicit TbrDBDataSet(TComponent* owner = nullptr);
  ~TbrDBDataSet() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* value);  // clears DataSource
  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* value);  // a non-null value clears DataSet
  bool OpenDataSource = true;
  bool CloseDataSource = false;
  TbrDatasetEvent OnOpen, OnClose;

  // The data set walked: DataSource's when it has one, else DataSet; raises
  // EDatabaseError "Unable to open dataset <name>" when there is none.
  TDataSet* GetDataSet() const;

  void Init() override;
  void Exit() override;
  void First() override;
  void Next() override;
  // From the end of the data (just past the last record) back is the last record.
  void Prior() override;
  bool Eof() override;
  // The record number in the data set.
  int Position() const override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void Watch(TComponent* component);

  TDataSet* dataSet_ = nullptr;
  TDataSource* dataSource_ = nullptr;
  TBookmark bookmark_;  // the record current at Init, for the ranges that use it
  bool hasBookmark_ = false;
  bool endOfRange_ = false;
};

// --- Helpers for report objects and the dictionary ---

// True for a field of the blob family: blob, memo, graphic, formatted memo,
// the two OLE kinds and typed binary.
bool IsBlobField(const TField* field);
// The field's text into the lines.
void LoadBlob(TField* field, TStrings& lines);
// The field's bytes (its text, one byte a character, for a field outside the
// blob family) into the stream, rewound to position 0.
void LoadBlob(TField* field, TStream& stream);
// The data set's field names; a data set that fails while listing gives the
// names listed so far. A closed data set that knows no columns yet is
// opened to learn them and closed again.
void GetDataSetFieldNames(TDataSet* dataSet, TStrings& list);
