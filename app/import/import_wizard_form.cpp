// The import wizards' pages and their navigation. Each "下一页" runs the
// step of the page shown and moves on only when the step succeeded; every
// refusal is one information box and leaves the wizard on its page.
#include "app/import/import_wizard_form.h"

#include "app/data_module/data_module.h"
#include "app/data_module/failure_report.h"
#include "app/forms/form_building.h"
#include "app/login/current_session.h"
#include "app/masterdata/code_lists.h"
#include "app/staff/department_tree.h"
#include "controls/edit/combo_box.h"
#include "controls/grid/db_grid.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/string_utils.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/controls/tree_view.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/db_grid_columns.h"
#include "platform/ui/services/file_dialogs.h"
#include "platform/ui/services/shell.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kWidth = 600;
// The window is 44 pixels taller than a page; the bottom bar with the buttons takes that strip.
constexpr int kPageHeight = 376;
constexpr int kMappingColumnWidth = 35 * 7;  // 35 characters

// A page: its bold title and the hint lines under it, in navy.
TPanel* PlacePage(TImportWizard* form, int index, const QString& title, const QStringList& hints) {
  auto* page = PlaceControl<TPanel>(form, form, QStringLiteral("Page%1").arg(index + 1), 0, 0, kWidth, kPageHeight,
                                    QString());
  page->SetBevelOuter(bvNone);
  auto* titleLabel = PlaceControl<TLabel>(form, page, QStringLiteral("Title%1").arg(index + 1), 16, 12, 560, 16, title);
  titleLabel->Font()->SetStyle(fsBold);
  int top = 36;
  // Two hints stand at 36 and 54, clear of the preview grid that starts at 80 on the third page.
  for (int i = 0; i < hints.size(); ++i, top += 18) {
    auto* hint = PlaceControl<TLabel>(form, page, QStringLiteral("Hint%1_%2").arg(index + 1).arg(i + 1), 32, top,
                                      540, 14, hints[i]);
    hint->Font()->SetColor(clNavy);
  }
  // All pages lie at the same place on the form, so just the first may start visible; ShowPage
  // swaps them later.
  page->SetVisible(index == 0);
  return page;
}

void AddMappingColumn(TDBGrid* grid, const char* field, const char* title, bool readOnly) {
  TColumn* column = grid->Columns()->Add();
  column->SetFieldName(QLatin1String(field));
  column->Title()->SetCaption(QString::fromUtf8(title));
  column->SetWidth(kMappingColumnWidth);
  column->SetReadOnly(readOnly);
}

// The preview's columns, one per catalogue row in its order:
// field TAB width TAB title.
void ApplyCatalogueColumns(TdcDBGrid* grid, TImportKind kind) {
  // Borrows the data module's query: its SQL is replaced here, and it is closed again once the
  // lines are read.
  TADOQuery* catalogue = dm->griddisp;
  SetQuerySql(catalogue, QStringLiteral("select * from %1 order by rowid")
                             .arg(kind == TImportKind::Staff ? QStringLiteral("zggriddisp") : QStringLiteral("hpzlgriddisp")));
  catalogue->Open();
  TStringList lines;
  for (catalogue->First(); !catalogue->Eof(); catalogue->Next()) {
    auto text = [catalogue](const char* name) { return Trim(catalogue->FieldByName(QLatin1String(name))->AsString()); };
    lines.Add(text("orgzdmc") + u'\t' + text("dispwidth") + u'\t' + text("displabel"));
  }
  catalogue->Close();
  grid->SetUseTFields(false);
  grid->SetSelected(&lines);
  grid->ApplyColumnList();
}

}  // namespace

// Builds all four pages at once. import_ is initialised before the body runs, because the target
// labels and the staging table's name come from it. The derived constructors then place their own
// controls on LastPage() and call DoCreate last.
TImportWizard::TImportWizard(TComponent* owner, TImportKind kind, const TImportWizardTexts& texts)
    : TG_form(owner), import_(kind) {
  SetDialogFrame(this, texts.caption, kWidth, kPageHeight + 44);

  // Page 1: the file and the sheet.
  Pages[0] = PlacePage(this, 0, QStringLiteral("第一步：选择要导入的Excel文件"), {texts.fileHint});
  PlaceControl<TLabel>(this, Pages[0], QStringLiteral("Label1"), 16, 74, 90, 14, QStringLiteral("Excel文件位置"));
  xlsfile = PlaceControl<TEdit>(this, Pages[0], QStringLiteral("xlsfile"), 108, 70, 404, 21);
  xlsfile->SetReadOnly(true);
  // Setting the text is what reads the workbook: btnbrowseClick merely writes the path, and this
  // handler lists the sheets.
  xlsfile->OnChange = [this](TObject*) { xlsfileChange(); };
  btnbrowse = PlaceButton(this, Pages[0], QStringLiteral("btnbrowse"), 516, 69, 60, 23, QStringLiteral("浏览..."),
                          [this] { btnbrowseClick(); });
  PlaceControl<TLabel>(this, Pages[0], QStringLiteral("Label2"), 16, 104, 200, 14, texts.sheetTitle);
  sheetlist = PlaceControl<TListBox>(this, Pages[0], QStringLiteral("sheetlist"), 16, 124, 560, 236);
  // A double click does the same as "下一页": the clicked sheet is read and the mapping page follows.
  sheetlist->OnDblClick = [this](TObject*) { btnnextClick(); };

  // Page 2: the mapping.
  Pages[1] = PlacePage(this, 1, QStringLiteral("第二步：选择对应列"),
                       {QStringLiteral("请注意导入数据的EXCEL表中的项目名称与系统中的字段名及内容相对应。")});
  DS_xlsxx = new TDataSource(this);
  DS_xlsxx->SetName(QStringLiteral("DS_xlsxx"));
  // The mapping rows belong to the data module's dataset. ChooseSheet refills the table and
  // reopens the dataset before this page is first reached.
  DS_xlsxx->SetDataSet(dm->xlsxx);
  DBGrid1 = PlaceControl<TDBGrid>(this, Pages[1], QStringLiteral("DBGrid1"), 16, 64, 560, 296);
  // Nothing to ask: the mapping keeps its rows as read (one per column of the sheet).
  DBGrid1->SetOptions(DBGrid1->Options() & ~TDBGridOptions(TDBGridOption::dgConfirmDelete));
  AddMappingColumn(DBGrid1, "excel_zd", "Excel文件中的项目名称", true);
  AddMappingColumn(DBGrid1, "gdzc_zd", "对应信息系统中的项目名称", false);
  TStringList labels;
  for (const QString& label : import_.TargetLabels()) labels.Add(label);
  // The user picks one of the catalogue's titles. ReadMapping later finds the target column by
  // comparing the picked text with those titles, so the two must come from the same catalogue.
  DBGrid1->Columns()->Items(1)->SetPickList(&labels);
  DBGrid1->SetDataSource(DS_xlsxx);

  // Page 3: the preview.
  Pages[2] = PlacePage(this, 2, QStringLiteral("第三步：导入结果预览"),
                       {QStringLiteral("请核对导入项目名称与系统是否对应一致，如有出入，返回上一页重新设置。"),
                        QStringLiteral("可按Ctrl+鼠标左键点击相应记录多项选择要导入的记录。")});
  // The query is just prepared here. DoStep opens it after the rows have been staged, so the
  // preview shows the latest staging.
  staged = new TADOQuery(this);
  staged->SetName(QStringLiteral("staged"));
  staged->SetConnection(dm->gdzccon);
  // The rowid is the sheet row each staged row came from.
  staged->SQL()->SetText(QStringLiteral("select rowid as xlsrow, * from %1 order by rowid").arg(import_.StagingTable()));
  DS_staged = new TDataSource(this);
  DS_staged->SetName(QStringLiteral("DS_staged"));
  DS_staged->SetDataSet(staged);
  DBGrid2 = PlaceControl<TdcDBGrid>(this, Pages[2], QStringLiteral("DBGrid2"), 16, 80, 560, 280);
  // Whole rows are selected, several at a time; Save reads the selection back as bookmarks.
  DBGrid2->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgRowSelect |
                      dgAlwaysShowSelection | dgMultiSelect);
  DBGrid2->SetMultiSelectOptions(msoShiftSelect);
  DBGrid2->SetReadOnly(true);
  ApplyCatalogueColumns(DBGrid2, kind);
  DBGrid2->SetDataSource(DS_staged);

  // Page 4: the destination, placed by the wizard of each kind, and the tips.
  Pages[3] = PlacePage(this, 3, QStringLiteral("完成：记录保存"), {texts.saveHint});
  PlaceControl<TLabel>(this, Pages[3], QStringLiteral("Label3"), 16, 80, 300, 14, texts.destinationTitle);
  auto* tips = PlaceControl<TGroupBox>(this, Pages[3], QStringLiteral("GroupBox1"), 16, 200, 560, 100,
                                       QStringLiteral("提示"));
  // Three tips stand at 30, 52 and 74; a fourth at 96 would run out of the box, which is 100 high.
  for (int i = 0; i < texts.tips.size(); ++i)
    PlaceControl<TLabel>(this, tips, QStringLiteral("Tip%1").arg(i + 1), 12, 30 + i * 22, 540, 14, texts.tips[i]);

  Panel1 = PlaceControl<TPanel>(this, this, QStringLiteral("Panel1"), 0, kPageHeight, kWidth, 44, QString());
  btnprior = PlaceButton(this, Panel1, QStringLiteral("btnprior"), 330, 10, 80, 25, QStringLiteral("上一页"),
                         [this] { btnpriorClick(); });
  btnnext = PlaceButton(this, Panel1, QStringLiteral("btnnext"), 414, 10, 80, 25, QStringLiteral("下一页"),
                        [this] { btnnextClick(); });
  btnclose = PlaceButton(this, Panel1, QStringLiteral("btnclose"), 498, 10, 80, 25, QStringLiteral("关  闭"),
                         [this] { Close(); });

  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { staged->Close(); };
}

// Returns to the first page but leaves the path, the sheet list and import_ as they were. An
// import already saved therefore stays marked as saved when the same window is shown again.
void TImportWizard::FormShow() {
  Step = 0;
  ShowPage(0);
  btnprior->SetEnabled(false);
  btnnext->SetCaption(QStringLiteral("下一页"));
}

void TImportWizard::btnbrowseClick() {
  TOpenDialog dialog(this);
  dialog.SetFilter(QStringLiteral("导入的Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx"));
  dialog.SetInitialDir(ProgramFolder());
  // A cancelled dialog leaves the path alone, and with it the sheets already listed.
  if (dialog.Execute()) xlsfile->SetText(dialog.FileName());
}

void TImportWizard::xlsfileChange() {
  // Clearing the text further down can call this handler again; the blank path ends that second
  // call here.
  if (Trim(xlsfile->Text()).isEmpty()) return;
  // Emptied before the reading, so that a refused file does not leave the former file's sheets to
  // choose from.
  sheetlist->Items()->Clear();
  QStringList sheets;
  bool listed = false;
  try {
    const std::optional<TImportAnswer> refusal = import_.ListSheets(xlsfile->Text(), sheets);
    if (refusal) ShowAnswer(*refusal);
    listed = !refusal;
  } catch (const EAbort&) {
    // The user gave the reading up and has been told nothing.
  }
  // A file whose sheets are not listed is not kept, so choosing it again reads it.
  if (!listed) {
    xlsfile->SetText(QString());
    return;
  }
  for (const QString& sheet : sheets) sheetlist->Items()->Add(sheet);
}

// Step says which work is due: 0 reads the chosen sheet, 1 stages its rows, 2 has nothing to do
// because the selection is read at the save, and 3 and 4 save. Refusals of the first two are shown
// at the end, while Save shows its own answers.
bool TImportWizard::DoStep() {
  std::optional<TImportAnswer> refusal;
  switch (Step) {
    case 0: {
      const int index = sheetlist->ItemIndex();
      // With no sheet selected the index is negative; the empty name makes ChooseSheet answer that
      // the sheet is missing.
      refusal = import_.ChooseSheet(xlsfile->Text(), index < 0 ? QString() : sheetlist->Items()->Get(index));
      break;
    }
    case 1:
      // Stage empties and refills the table this query reads, so the preview is closed first.
      // After a refusal or a failure it stays closed, which does no harm to the page shown, since
      // the wizard remains on the mapping.
      staged->Close();
      try {
        refusal = import_.Stage();
      } catch (const Exception& e) {
        // Cells that do not read come back as an ordinary answer; what arrives here is another
        // failure, such as an error of the database.
        InformCause(e, QString(), MasterDataMessage(TMasterDataMessage::ImportStagingFailed));
        return false;
      }
      if (!refusal) staged->Open();
      break;
    case 2: break;
    default: return Save();
  }
  if (refusal) ShowAnswer(*refusal);
  return !refusal;
}

// Moves the preview's query to each selected bookmark and collects the sheet row found there,
// which is also the row's rowid in the staging table. Without a selection the list stays empty,
// and TSheetImport::Save takes that as all staged rows.
bool TImportWizard::Save() {
  std::vector<qint64> rows;
  const TBookmark current = staged->GetBookmark();
  for (const TBookmark& selected : DBGrid2->GridSelectedBookmarks()) {
    staged->GotoBookmark(selected);
    rows.push_back(staged->FieldByName(QStringLiteral("xlsrow"))->AsLargeInt());
  }
  // Puts the cursor back where the user left it; the bookmark is null when there was no current
  // record.
  if (!current.IsNull()) staged->GotoBookmark(current);
  try {
    const TImportAnswer answer = import_.Save(rows, Destination());
    ShowAnswer(answer);
    // Other answers, a second save among them, count as refusals and keep the wizard where it is.
    return answer.message == TMasterDataMessage::ImportSaved;
  } catch (const Exception& e) {
    InformCause(e, QString(), MasterDataMessage(TMasterDataMessage::ImportWriteFailed));
    return false;
  }
}

void TImportWizard::btnnextClick() {
  if (!DoStep()) return;
  // Step 4 means saved and has no page of its own. From 3 a successful save leads to 4 with the
  // last page still shown; pressing "完成" again calls Save once more, which answers that the rows
  // are already saved, so Step stays at 4.
  Step = std::min(Step + 1, 4);
  ShowPage(std::min(Step, 3));
  btnnext->SetCaption(Step >= 3 ? QStringLiteral("完成") : QStringLiteral("下一页"));
  btnprior->SetEnabled(true);
}

void TImportWizard::btnpriorClick() {
  // Going back from the preview to the mapping, the mapping starts again at its first row.
  if (Step == 2) dm->xlsxx->First();
  // Steps 3 and 4 share the last page. Without this a press after the save would go from 4 to 3
  // and show the same page again; now it leads to the preview, Step 2.
  if (Step == 4) Step = 3;
  if (Step > 0) {
    --Step;
    ShowPage(Step);
    btnnext->SetCaption(QStringLiteral("下一页"));
  }
  btnprior->SetEnabled(Step > 0);
}

void TImportWizard::ShowPage(int index) {
  for (int i = 0; i < static_cast<int>(Pages.size()); ++i) Pages[i]->SetVisible(i == index);
}

void TImportWizard::ShowAnswer(const TImportAnswer& answer) { dm->ShowMessageText(mkInformation, answer.Text()); }

// The texts follow the field order of TImportWizardTexts. The first two tips are one sentence
// broken over two lines, so they have to stay together.
Tfrm_hpzlimport::Tfrm_hpzlimport(TComponent* owner)
    : TImportWizard(owner, TImportKind::Goods,
                    {QStringLiteral("货品资料导入向导"),
                     QStringLiteral("表格中不能有标题栏及货品资料表体以外的其它信息。"),
                     QStringLiteral("货品资料所在工作表"),
                     QStringLiteral("在选择好需导入的记录后，请保存至对应的类别或临时类别后再进行记录整理。"),
                     QStringLiteral("选择一货品类别保存记录"),
                     {QStringLiteral("也可先在货品类别设置中建立一虚拟类别专用于存放导入记录，如“未整理”或“xls导入”等，然后再"),
                      QStringLiteral("打开记录分类别编辑保存。"),
                      QStringLiteral("可以先选择表格中的记录，用CTRL多选分货品类别导入记录，提高导入准确率，减少工作量。")}}) {
  SetName(QStringLiteral("frm_hpzlimport"));
  hplb = PlaceControl<TdcDBComboBox>(this, LastPage(), QStringLiteral("hplb"), 16, 100, 200, 21);
  // With this style a category can be picked but not typed.
  hplb->SetStyle(csDropDownList);
  // Read again at each opening, so a category stored while the wizard is open can be chosen.
  hplb->OnDropDown = [this](TObject*) {
    TStringList items;
    for (const QString& name : CodeListNames(QStringLiteral("zd_hplb"))) items.Add(name);
    hplb->SetItems(&items);
  };
  DoCreate();
}

// The text is empty until a category is picked; CheckDestination refuses the save in that case.
TImportDestination Tfrm_hpzlimport::Destination() { return {.category = hplb->Text()}; }

Tfrm_zgimport::Tfrm_zgimport(TComponent* owner)
    : TImportWizard(owner, TImportKind::Staff,
                    {QStringLiteral("员工记录导入向导"),
                     QStringLiteral("表格中不能有标题栏及员工记录表体以外的其它信息。"),
                     QStringLiteral("员工记录所在工作表"),
                     QStringLiteral("在选择好需导入的记录后，请保存至对应的部门或临时部门后再进行记录整理。"),
                     QStringLiteral("选择员工部门位置保存记录"),
                     {QStringLiteral("也可先在部门设置中建立一虚拟部门专用于存放导入记录，如“未整理”或“xls导入”等，然后再"),
                      QStringLiteral("打开记录分部门编辑保存。"),
                      QStringLiteral("可以先选择表格中的记录，用CTRL多选分部门导入记录，提高导入部门准确率，减少工作量。")}}) {
  SetName(QStringLiteral("frm_zgimport"));
  bmmc = PlaceControl<TEdit>(this, LastPage(), QStringLiteral("bmmc"), 16, 100, 200, 21);
  // Read-only so that the name cannot part from departmentCode_: both are set together from the
  // chosen node.
  bmmc->SetReadOnly(true);
  btnbm = PlaceButton(this, LastPage(), QStringLiteral("btnbm"), 220, 99, 28, 23, QStringLiteral("..."),
                      [this] { btnbmClick(); });
  // Beside the edit, over the tips while it is open.
  bmpanel = PlaceControl<TPanel>(this, LastPage(), QStringLiteral("bmpanel"), 252, 80, 180, 210, QString());
  bmpanel->SetVisible(false);
  btnbmclose = PlaceButton(this, bmpanel, QStringLiteral("btnbmclose"), 156, 2, 22, 20, QStringLiteral("×"),
                           [this] { HideChooser(); });
  bmtree = PlaceControl<TTreeView>(this, bmpanel, QStringLiteral("bmtree"), 2, 24, 176, 184);
  bmtree->SetReadOnly(true);
  bmtree->OnDblClick = [this](TObject*) { bmtreeDblClick(); };
  // Leaving the tree closes the chooser, as with a drop-down list. This relies on btnbmClick
  // giving the tree the focus.
  bmtree->OnExit = [this](TObject*) { HideChooser(); };
  DoCreate();
}

// Shows the panel before setting the focus, since a hidden control cannot take it. The tree is
// built anew at each opening, with departments_ holding its node data, so that vector must not
// change while the tree is in use.
void Tfrm_zgimport::btnbmClick() {
  bmpanel->SetVisible(true);
  bmpanel->BringToFront();
  BuildDepartmentTree(bmtree, CurrentSession.host, departments_);
  bmtree->SetFocus();
}

void Tfrm_zgimport::bmtreeDblClick() {
  const TDepartmentNode* department = DepartmentOfNode(bmtree->Selected());
  // A selection with no department behind it keeps the earlier choice and leaves the chooser open.
  if (!department) return;
  bmmc->SetText(department->name);
  // The name and the code are taken from the same node, because the import stores both in each
  // staff record.
  departmentCode_ = department->code;
  HideChooser();
}

void Tfrm_zgimport::HideChooser() { bmpanel->SetVisible(false); }

TImportDestination Tfrm_zgimport::Destination() {
  return {.departmentCode = departmentCode_, .departmentName = bmmc->Text()};
}
