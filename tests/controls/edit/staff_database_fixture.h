// A shown form over a temporary SQLite file with one staff row, for the
// data-aware combo box, check box, radio group and memo dialog: controls are
// bound to its columns, driven by keys and mouse, and what reached the file
// after the post is read back.
#pragma once

#include "tests/controls/foundation/edit_fixture.h"
#include "platform/data/ado_connection.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

class QWidget;

// A left press and release at pos of widget, as real mouse events.
void ClickWidget(QWidget* widget, const QPoint& pos);

class StaffDatabaseFixture : public DcEditFixture {
protected:
  // Table ygda: ygbm 'Y01', xm '张三', xb 'F' (sex), sfjz 'Y' (part-time),
  // zt '2' (state), bz 'first line' (memo).
  StaffDatabaseFixture();
  ~StaffDatabaseFixture() override;

  // Binds a control made on the form (any class with DataSource/DataField).
  template <class T>
  T* BoundTo(const QString& column) {
    T* control = Make<T>();
    control->SetDataSource(&source_);
    control->SetDataField(column);
    return control;
  }
  // The column of the staff row as the file holds it ("" for null).
  QString Stored(const QString& column);

  TADOQuery query_;
  TDataSource source_;

private:
  QTemporaryDir dir_;
  TADOConnection connection_;
};
