// TbrVariables: the engine's name-to-value lists (the application's report
// variables, the named constants, dictionary variables, array elements, band
// aggregates). Names compare without regard to case and are never added twice;
// an index out of range never raises, it gives the defaults stated below.
#pragma once

#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <memory>

class TStringList;

class TbrVariables {
public:
  TbrVariables();
  ~TbrVariables();
  TbrVariables(const TbrVariables&) = delete;
  TbrVariables& operator=(const TbrVariables&) = delete;

  void SetVariable(const QString& name, const Variant& value);
  // Null when the name is missing.
  Variant GetVariable(const QString& name) const;
  int IndexOf(const QString& name) const;
  int Count() const;

  // Empty text out of range.
  QString GetName(int index) const;
  void SetName(int index, const QString& name);
  // The integer 0 out of range.
  Variant GetValue(int index) const;
  void SetValue(int index, const Variant& value);

  // Stores 0 under the name and moves the entry to position; a sorted list
  // refuses the move with the string list's error.
  void Insert(int position, const QString& name);
  void Delete(int index);
  void Clear();
  void Assign(const TbrVariables& other);
  void SetSorted(bool sorted);

private:
  bool InRange(int index) const;
  Variant& ValueAt(int index) const;

  std::unique_ptr<TStringList> entries_;
};
