// TdcFilterDialogView: the filter dialog's summary, one row per criterion
// (field, kind of search, value) in a read-only three-column grid and an OK
// button.
#pragma once

#include "controls/dialogs/filter_criteria.h"
#include "platform/ui/core/form.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

class TButton;
class TStringGrid;

// The three cells of each criterion's summary row.
QList<QStringList> FilterSummaryRows(const QList<TdcFieldInfo>& criteria, const TdcFieldOperators& operators);

class TdcFilterDialogView : public TForm {
public:
  explicit TdcFilterDialogView(TComponent* owner);

  TStringGrid* StringGrid1;
  TButton* OKButton;

  // The header row, then one row per criterion.
  void SetRows(const QList<QStringList>& rows);
};
