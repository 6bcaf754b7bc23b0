// The family's query, query-by-example and stored-procedure data sets: the
// platform classes with the family's lists, lookups, mask check before a
// post and OnFilter record filter.
#pragma once

#include "controls/foundation/family_data_set.h"
#include "platform/data/ado_query.h"
#include "platform/data/stored_proc.h"

#include <QtCore/QString>

class TStringList;

class TdcQuery : public TdcFamilyDataSet<TADOQuery> {
public:
  explicit TdcQuery(TComponent* owner = nullptr);
  ~TdcQuery() override;

  // When set, each open copies the answer into a table of this name in the
  // same database (replacing it), all or nothing.
  QString AnswerTable() const { return answerTable_; }
  void SetAnswerTable(const QString& name) { answerTable_ = name; }

protected:
  void DoAfterOpen() override;

private:
  QString answerTable_;
};

// Query-by-example texts have no SQLite counterpart: the data set keeps its
// properties for stored forms and refuses to open.
class TdcQBE : public TdcFamilyDataSet<TCustomADODataSet> {
public:
  explicit TdcQBE(TComponent* owner = nullptr);
  ~TdcQBE() override;

  TStrings* QBE() const;
  void SetQBE(TStrings* lines);
  QString AnswerTable() const { return answerTable_; }
  void SetAnswerTable(const QString& name) { answerTable_ = name; }
  bool AuxiliaryTables() const { return auxiliaryTables_; }
  void SetAuxiliaryTables(bool value) { auxiliaryTables_ = value; }
  bool BlankAsZero() const { return blankAsZero_; }
  void SetBlankAsZero(bool value) { blankAsZero_ = value; }

protected:
  QString CommandText() const override;
  void InternalOpen() override;

private:
  std::unique_ptr<TStringList> qbe_;
  QString answerTable_;
  bool auxiliaryTables_ = true;
  bool blankAsZero_ = true;
};

// Its OnFilter runs whatever OnFilterOptions say, without hourglass or Escape.
class TdcStoredProc : public TdcFamilyDataSet<TStoredProc> {
public:
  explicit TdcStoredProc(TComponent* owner = nullptr);
  ~TdcStoredProc() override;
};

// The refusal a query-by-example text meets on open.
QString QueryByExampleRefusal();
