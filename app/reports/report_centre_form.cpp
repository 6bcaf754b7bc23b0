/*
 * Shows the list of report templates and opens the chosen one in the report designer. Showing the
 * window opens the data module's list if needed; the button or a double-click then turns the
 * current row's reppath into a file path, loads that file into a temporary report, sets the print
 * variables and starts the designer.
 */
#include "app/reports/report_centre_form.h"

#include "app/data_module/data_module.h"
#include "app/forms/form_building.h"
#include "app/reports/report_printing.h"
#include "app/stock/document_list.h"
#include "app/stock/stock_window_parts.h"
#include "controls/grid/db_grid.h"
#include "platform/data/ado_query.h"
#include "platform/data/field.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/services/shell.h"
#include "report/designer/designer_contract.h"
#include "report/engine/report.h"

Tfrm_repcenter::Tfrm_repcenter(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_repcenter"));
  SetDialogFrame(this, QStringLiteral("报表中心"), 560, 400);
  Panel1 = PlaceBanner(this, this, 60, QStringLiteral("报表中心"), {QStringLiteral("新建或选择要修改的报表")}, clBlue);
  Panel2 = PlaceControl<TPanel>(this, this, QStringLiteral("Panel2"), 0, 64, 560, 260);
  Panel2->SetBevelOuter(bvNone);
  repsel = PlaceDocumentGrid(this, Panel2, QStringLiteral("repsel"), dm->DS_rep,
                             {"repmc\t24\t报表名称", "reppath\t36\t报表路径"});
  repsel->SetHint(QStringLiteral("双击进行编辑修改"));
  repsel->SetShowHint(true);
  // Shares the button's handler, so its check for an empty list covers a double-click too.
  repsel->OnDblClick = [this](TObject*) { fseditClick(); };
  PlaceControl<TLabel>(this, this, QStringLiteral("Label3"), 12, 332, 360, 14,
                       QStringLiteral("报表文件在系统安装目录rep目录下。"));
  PlaceControl<TLabel>(this, this, QStringLiteral("Label4"), 12, 352, 360, 14,
                       QStringLiteral("报表修改后，请回至相应打印界面预览再做调整至满意为止。"));
  fsedit = PlaceButton(this, this, QStringLiteral("fsedit"), 392, 366, 75, 25, QStringLiteral("修改报表"),
                       [this] { fseditClick(); });
  fsedit->SetHint(QStringLiteral("编辑当前报表"));
  exit = PlaceButton(this, this, QStringLiteral("exit"), 474, 366, 75, 25, QStringLiteral(" 退   出"),
                     [this] { SetModalResult(mrCancel); });
  // Esc then acts as a click here and closes the window with mrCancel.
  exit->SetCancel(true);
  OnShow = [this](TObject*) { FormShow(); };
  DoCreate();
}

// Stored paths use backslashes: "rep\a.brf" becomes ProgramFolder() + "rep/a.brf". No separator is
// added between the two parts. The replacement works on a copy, as reppath is const.
QString ReportListFile(const QString& reppath) {
  return ProgramFolder() + QString(reppath).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// A list that is already open is not reopened, so it keeps its current row.
void Tfrm_repcenter::FormShow() {
  if (!dm->repcent->Active()) dm->repcent->Open();
}

// Without a designer registered the design call does nothing. The
// designer's preview builds the template with the variables the print
// buttons set.
void Tfrm_repcenter::fseditClick() {
  if (!dm->repcent->Active() || dm->repcent->IsEmpty()) return;
  // Local to this click: each opening reads the template file afresh.
  TbrReport report(this);
  // LoadReportFile has already told the user of a missing or damaged file, so this just returns.
  if (!LoadReportFile(report, ReportListFile(dm->repcent->FieldByName(QStringLiteral("reppath"))->AsString())))
    return;
  SetPrintVariables();
  OpenDesigner(report);
}
