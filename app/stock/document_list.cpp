/*
 * Supplies what a window listing stored documents shows around its header grid. The totals come
 * from a separate query under the same condition that listed the headers, while the count is read
 * from ywdj itself, so ywdj has to be open on that condition first. Moving to another header calls
 * for the lines to be read again by its number.
 */
#include "app/stock/document_list.h"

#include "app/data_module/data_module.h"
#include "app/forms/form_building.h"
#include "controls/grid/db_grid.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/data/parameters.h"
#include "platform/rtl/string_list.h"

TDocumentFooters DocumentFooters(const QString& condition, const std::function<void(TADOQuery*)>& bind) {
  TADOQuery* totals = dm->cxtmp;
  // A sum over no rows is null; the IIF turns it into 0, so an empty list shows zero totals.
  SetQuerySql(totals, QStringLiteral("select IIF(ISNULL(sum(yfzk)),0,sum(yfzk)) as tmp1,"
                                     "IIF(ISNULL(sum(sfzk)),0,sum(sfzk)) as tmp2 from ywdj where ") +
                          condition);
  bind(totals);
  totals->Open();
  // The texts are copied out before the shared scratch query closes.
  TDocumentFooters footers{QStringLiteral("计 %1 笔记录").arg(dm->ywdj->RecordCount()),
                           totals->FieldByName(QStringLiteral("tmp1"))->AsString(),
                           totals->FieldByName(QStringLiteral("tmp2"))->AsString()};
  totals->Close();
  return footers;
}

void ShowLinesOfCurrentDocument() {
  const QString number =
      dm->ywdj->Active() && !dm->ywdj->IsEmpty() ? dm->ywdj->FieldByName(QStringLiteral("djbh"))->AsString() : QString();
  dm->hpcrkdj->ParamByName(QStringLiteral("pdjbh"))->SetValue(number);
  // An open query keeps its old rows until it runs again with the new number.
  if (dm->hpcrkdj->Active())
    dm->hpcrkdj->Requery();
  else
    dm->hpcrkdj->Open();
}

TdcDBGrid* PlaceDocumentGrid(TComponent* owner, TWinControl* parent, const QString& name, TDataSource* source,
                             std::initializer_list<const char*> columns) {
  // Leaves 8 pixels at the sides and bottom and 16 on top: a 400 by 300 parent gets a 384 by 276
  // grid.
  auto* grid = PlaceControl<TdcDBGrid>(owner, parent, name, 8, 16, parent->ClientWidth() - 16,
                                       parent->ClientHeight() - 24);
  grid->SetOptions(grid->Options() | dgRowSelect | dgAlwaysShowSelection);
  grid->SetReadOnly(true);
  grid->SetUseTFields(false);
  TStringList lines;
  for (const char* line : columns) lines.Add(QString::fromUtf8(line));
  grid->SetSelected(&lines);
  grid->SetDataSource(source);
  return grid;
}
