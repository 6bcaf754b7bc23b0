// Report data sets over the data layer's TDataSet.
//
// A range ending at the current record ends on the record that was current
// at Init, whichever record it starts from: the walk from the first record
// moves on until it has printed that record, so it always ends.
#include "report/data/report_dataset.h"

#include "platform/data/data_source.h"
#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/string_list.h"

TbrDataset::TbrDataset(TComponent* owner) : TComponent(owner) {}
TbrDataset::~TbrDataset() = default;

void TbrDataset::First() {
  RecNo = 0;
  if (OnFirst) OnFirst(this);
}

void TbrDataset::Next() {
  ++RecNo;
  if (!CountReached() && OnNext) OnNext(this);
}

void TbrDataset::Prior() {
  --RecNo;
  if (OnPrior) OnPrior(this);
}

bool TbrDataset::Eof() {
  bool eof = CountReached();
  if (OnCheckEOF) OnCheckEOF(this, eof);
  return eof;
}

TbrDBDataSet::TbrDBDataSet(TComponent* owner) : TbrDataset(owner) {}
TbrDBDataSet::~TbrDBDataSet() = default;

void TbrDBDataSet::Watch(TComponent* component) {
  if (component) component->FreeNotification(this);
}

void TbrDBDataSet::SetDataSet(TDataSet* value) {
  dataSet_ = value;
  dataSource_ = nullptr;
  Watch(value);
}

void TbrDBDataSet::SetDataSource(TDataSource* value) {
  dataSource_ = value;
  if (value) dataSet_ = nullptr;
  Watch(value);
}

void TbrDBDataSet::Notification(TComponent* component, TOperation operation) {
  TbrDataset::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == dataSource_)
    dataSource_ = nullptr;
  else if (component == dataSet_)
    dataSet_ = nullptr;
}

TDataSet* TbrDBDataSet::GetDataSet() const {
  TDataSet* result = dataSource_ && dataSource_->DataSet() ? dataSource_->DataSet() : dataSet_;
  if (!result) DatabaseError(QStringLiteral("Unable to open dataset ") + Name());
  return result;
}

void TbrDBDataSet::Init() {
  TDataSet* data = GetDataSet();
  if (OpenDataSource) data->Open();
  if (OnOpen) OnOpen(this);
  hasBookmark_ = RangeBegin == rbCurrent || RangeEnd == reCurrent;
  if (hasBookmark_) bookmark_ = data->GetBookmark();
  endOfRange_ = false;
}

void TbrDBDataSet::Exit() {
  if (hasBookmark_) {
    TDataSet* data = GetDataSet();
    if (data->BookmarkValid(bookmark_)) data->GotoBookmark(bookmark_);
    data->FreeBookmark(bookmark_);
  }
  hasBookmark_ = false;
  if (OnClose) OnClose(this);
  if (CloseDataSource) GetDataSet()->Close();
}

void TbrDBDataSet::First() {
  TDataSet* data = GetDataSet();
  if (RangeBegin == rbCurrent && hasBookmark_ && data->BookmarkValid(bookmark_))
    data->GotoBookmark(bookmark_);
  else
    data->First();
  endOfRange_ = false;
  TbrDataset::First();
}

void TbrDBDataSet::Next() {
  endOfRange_ = false;
  TDataSet* data = GetDataSet();
  if (RangeEnd == reCurrent && hasBookmark_ && data->CompareBookmarks(data->GetBookmark(), bookmark_) == 0) {
    endOfRange_ = true;
    return;
  }
  data->Next();
  TbrDataset::Next();
}

void TbrDBDataSet::Prior() {
  TDataSet* data = GetDataSet();
  if (endOfRange_)
    endOfRange_ = false;  // the range ended on this record without moving
  else if (data->Eof() && !data->IsEmpty())
    data->GotoBookmark(data->GetBookmark());  // the end flag stands on the last record: it only clears
  else
    data->Prior();
  TbrDataset::Prior();
}

bool TbrDBDataSet::Eof() {
  return TbrDataset::Eof() || GetDataSet()->Eof() || endOfRange_;
}

int TbrDBDataSet::Position() const { return GetDataSet()->RecNo(); }

bool IsBlobField(const TField* field) {
  if (!field) return false;
  switch (field->DataType()) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo:
    case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
      return true;
    default:
      return false;
  }
}

void LoadBlob(TField* field, TStrings& lines) { lines.SetText(field->AsString()); }

void LoadBlob(TField* field, TStream& stream) {
  if (const auto* blob = dynamic_cast<const TBlobField*>(field))
    blob->SaveToStream(&stream);
  else {
    const QByteArray bytes = field->AsString().toLatin1();
    stream.WriteBuffer(bytes.constData(), bytes.size());
  }
  stream.SetPosition(0);
}

void GetDataSetFieldNames(TDataSet* dataSet, TStrings& list) {
  bool opened = false;
  try {
    dataSet->GetFieldNames(&list);
    if (list.Count() == 0 && !dataSet->Active()) {
      dataSet->Open();  // a query's columns are known once its statement ran
      opened = true;
      dataSet->GetFieldNames(&list);
    }
  } catch (const Exception&) {
    // the names listed so far
  }
  try {
    if (opened) dataSet->Close();
  } catch (const Exception&) {
    // the data set stays open; its names are listed
  }
}
