// The family's dcFilter texts ("Price > 100 AND (Kind = 2)"): compiled into
// the filter-expression buffer (a 10-byte header, 14-byte nodes and a pool of
// literals), and that buffer read back as a predicate on a data set's records.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>
#include <vector>

class TDataSet;
class TField;

// The operand type a constant takes from the field it is compared with:
// 0 field reference, 1 string, 2 float, 3 date-time, 4 date, 5 time,
// 6 boolean, 7 32-bit integer, 8 BCD, 9 16-bit integer.
int FilterOperandType(const TField* field);

// The buffer for text, fields checked against table; empty when the text
// cannot be compiled. An unknown field name shows a warning box naming it; a
// text whose literals overflow the pool, or that nests or joins too deeply,
// shows a warning too. A constant that does not convert raises EConvertError.
QByteArray CompileFilterExpression(const QString& text, TDataSet* table);

// A compiled buffer bound to the fields of a data set. Passes tests the
// record the fields read (the record under test while the data set filters).
class TdcFilterPredicate {
public:
  // Raises EDatabaseError for a buffer that is not well formed or names a
  // field the data set lacks.
  TdcFilterPredicate(const QByteArray& buffer, TDataSet* dataSet);
  ~TdcFilterPredicate();
  TdcFilterPredicate(const TdcFilterPredicate&) = delete;
  TdcFilterPredicate& operator=(const TdcFilterPredicate&) = delete;

  bool Passes() const;

  struct Node;

private:
  std::vector<Node> nodes_;  // by node offset / 14; the root is first
};
