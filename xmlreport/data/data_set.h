// Report data sets: objects reports read their data through, known by a user
// name in expressions ("Orders"."Amount"), with a cursor the engine moves and
// a value and display text per field. Every data set of the program is in one
// list, so that objects storing only a user name find it again.
#pragma once

#include "platform/rtl/events.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "xmlreport/objects/dialog_component.h"

#include <QtCore/QString>
#include <functional>
#include <vector>

class TStream;

enum TxrRangeBegin { rbFirst, rbCurrent };
enum TxrRangeEnd { reLast, reCurrent, reCount };
enum TxrFieldType { fftNumeric, fftString, fftBoolean };

using TxrCheckEOFEvent = std::function<void(TObject* sender, bool& eof)>;
using TxrGetValueEvent = std::function<void(const QString& name, Variant& value)>;

class TxrDataSet : public TxrDialogComponent {
public:
  explicit TxrDataSet(TComponent* owner);
  ~TxrDataSet() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool OpenDataSource() const { return openDataSource_; }
  void SetOpenDataSource(bool value) { openDataSource_ = value; }
  bool CloseDataSource() const { return closeDataSource_; }
  void SetCloseDataSource(bool value) { closeDataSource_ = value; }
  TxrRangeBegin RangeBegin() const { return rangeBegin_; }
  void SetRangeBegin(TxrRangeBegin value) { rangeBegin_ = value; }
  TxrRangeEnd RangeEnd() const { return rangeEnd_; }
  void SetRangeEnd(TxrRangeEnd value) { rangeEnd_ = value; }
  int RangeEndCount() const { return rangeEndCount_; }
  void SetRangeEndCount(int value) { rangeEndCount_ = value; }
  TxrComponent* Report() const { return report_; }
  void SetReport(TxrComponent* report) { report_ = report; }
  const QString& UserName() const { return userName_; }
  // A blank name raises the text of "prInvProp" and keeps the old one.
  virtual void WriteUserName(const QString& value);
  int RecNo() const { return recNo_; }
  // The user name follows the component name while they agree.
  void SetName(const QString& newName) override;

  TxrCheckEOFEvent OnCheckEOF;
  TNotifyEvent OnFirst, OnNext, OnPrior, OnOpen, OnClose;

  virtual QString DisplayTextOf(const QString& field);
  virtual int DisplayWidthOf(const QString& field);
  virtual TxrFieldType FieldTypeOf(const QString& field);
  virtual Variant ValueOf(const QString& field);
  virtual void BeginRun() {}
  virtual void BeforeFirst() {}
  virtual void EndRun() {}
  virtual void Open();
  virtual void Close();
  virtual void First();
  virtual void Next();
  virtual void Prior();
  virtual bool Eof();
  virtual int FieldsCount();
  virtual bool IsBlobField(const QString& field);
  virtual void CopyBlobTo(const QString& field, TStream& target);
  virtual void GetFieldList(TStrings& list);
  bool HasField(const QString& name);

protected:
  void SetRecNo(int value) { recNo_ = value; }

private:
  bool closeDataSource_ = false;
  bool enabled_ = true;
  bool openDataSource_ = true;
  TxrRangeBegin rangeBegin_ = rbFirst;
  TxrRangeEnd rangeEnd_ = reLast;
  int rangeEndCount_ = 0;
  TxrComponent* report_ = nullptr;
  QString userName_;
  int recNo_ = 0;
};

// Data the application supplies through OnGetValue, record by record.
class TxrUserDataSet : public TxrDataSet {
public:
  explicit TxrUserDataSet(TComponent* owner);
  ~TxrUserDataSet() override;

  TStringList* Fields() const { return fields_.get(); }
  void SetFields(TStringList* value) { fields_->Assign(value); }
  TxrGetValueEvent OnGetValue;

  QString DisplayTextOf(const QString& field) override;
  Variant ValueOf(const QString& field) override;
  int FieldsCount() override { return fields_->Count(); }
  void GetFieldList(TStrings& list) override { list.Assign(fields_.get()); }

private:
  std::unique_ptr<TStringList> fields_;
};

// The base of adapters to database data sets.
class TxrCustomDBDataSet : public TxrDataSet {
public:
  explicit TxrCustomDBDataSet(TComponent* owner);
  ~TxrCustomDBDataSet() override;

  // Lines "FieldName=ReportName": the names reports use; an empty list shows
  // every field under its own name.
  TStringList* FieldAliases() const { return fieldAliases_.get(); }
  void SetFieldAliases(TStringList* value) { fieldAliases_->Assign(value); }
  int FieldsCount() override;

private:
  std::unique_ptr<TStringList> fieldAliases_;
};

// Every data set of the program, in creation order.
const std::vector<TxrDataSet*>& ReportDataSets();
// current when name is empty; else the first data set of that user name
// (ignoring case) owned by owner's report, or by no other report.
TxrDataSet* FindDataSetByName(TxrDataSet* current, const QString& name, TComponent* owner);

const TTypeInfo* TxrRangeBeginType();
const TTypeInfo* TxrRangeEndType();
