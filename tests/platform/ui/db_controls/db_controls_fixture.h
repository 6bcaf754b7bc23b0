// The fixture of the data-aware control tests: a staff table in a
// temporary SQLite file, a query on it behind a data source, and a shown
// form on which a test places its controls, with an edit to move the focus to.
//
// Table zg: id, zg_xm (name), zg_xb (sex), zg_xl (education), sflz (left,
// yes/no), zgpic (photo blob), resume (memo), bm_no (department), gl (years
// of service). Three rows: 张三, 李四, and 王五 whose optional columns are null.
#pragma once

#include "core/core_test_support.h"
#include "grids/grid_test_support.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"

#include <gtest/gtest.h>
#include <memory>

class TEdit;
class TField;

class DBControlsFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  template <class T>
  T* Place(int left, int top, int width = 120, int height = 21) {
    T* control = new T(form);
    control->SetParent(form);
    control->SetBounds(left, top, width, height);
    return control;
  }
  template <class T>
  void Bind(T* control, const QString& field) {
    control->SetDataSource(&source);
    control->SetDataField(field);
  }
  template <class T>
  T* PlaceBound(const QString& field, int left, int top, int width = 120, int height = 21) {
    T* control = Place<T>(left, top, width, height);
    Bind(control, field);
    return control;
  }
  // Gives the control the focus; false when it never got it.
  bool FocusOn(TWinControl* control);
  // Moves the focus away to the spare edit, leaving whatever had it.
  bool LeaveToOther();
  TField* Field(const QString& name) const;
  // The stored value of a column of row id.
  QString Stored(const QString& column, int id);

  TGoodsDatabase database{0};  // the file, with the staff table added
  std::unique_ptr<TADOQuery> query;
  TDataSource source;
  TProbeForm* form = nullptr;
  TEdit* other = nullptr;
};
