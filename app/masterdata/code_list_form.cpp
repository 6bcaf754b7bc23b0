// The code-list editor window: a tool bar over an editable grid on the data
// module's simplejczl. The rows' work (append, Enter, save, delete) is in
// code_lists and list_rows; this file places the controls and wires them.
#include "app/masterdata/code_list_form.h"

#include "app/data_module/data_module.h"
#include "app/forms/form_building.h"
#include "app/images/app_images.h"
#include "app/masterdata/code_lists.h"
#include "app/masterdata/list_rows.h"
#include "app/masterdata/masterdata_messages.h"
#include "app/reports/report_printing.h"
#include "app/reports/report_templates.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/core/application.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/db_grid_columns.h"
#include "report/engine/globals.h"
#include "report/expression/variables.h"

#include <functional>
#include <utility>

namespace {

// Builds the window that edits a code list through one shared dataset, dm->simplejczl, with the
// form's Tag telling which list it is. ShowCodeListEditor opens the list, sets the Tag and shows
// the form; FormShow, the delete and the print each look the list up again from the Tag, so it
// must be set before showing and stay the same while the window is up. Rows reach the grid through
// DataSource1. On the way out FormCloseQuery posts the current row first, and only if that
// succeeds does FormClose close the dataset.
TToolButton* AddToolButton(Tfrm_jczlmodal* form, const QString& name, const QString& caption, int image,
                           std::function<void()> onClick) {
  auto* button = new TToolButton(form);
  button->SetName(name);
  button->SetParent(form->ToolBar1);
  button->SetCaption(caption);
  button->SetImageIndex(image);
  // OnClick passes the sender, which these handlers do not need; the callback is moved into the
  // closure and lives as long as the button's handler.
  button->OnClick = [onClick = std::move(onClick)](TObject*) { onClick(); };
  return button;
}

}  // namespace

Tfrm_jczlmodal::Tfrm_jczlmodal(TComponent* owner) : TG_form(owner) {
  SetName(QStringLiteral("frm_jczlmodal"));
  SetPosition(poScreenCenter);
  SetClientWidth(640);
  SetClientHeight(360);

  ToolBar1 = new TToolBar(this);
  ToolBar1->SetName(QStringLiteral("ToolBar1"));
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetFlat(true);
  ToolBar1->SetShowCaptions(true);
  ToolBar1->SetButtonWidth(43);
  ToolBar1->SetButtonHeight(36);
  ToolBar1->SetHeight(40);
  ToolBar1->SetImages(dm->allpic);
  btnadd = AddToolButton(this, QStringLiteral("btnadd"), QStringLiteral(" 增加 "), imgAdd, [this] { btnaddClick(); });
  btndelete =
      AddToolButton(this, QStringLiteral("btndelete"), QStringLiteral("删除"), imgDelete, [this] { btndeleteClick(); });
  btnsave = AddToolButton(this, QStringLiteral("btnsave"), QStringLiteral("保存"), imgSave, [this] { btnsaveClick(); });
  // Built by hand because a separator has no caption, picture or click handler for AddToolButton
  // to set.
  ToolButton4 = new TToolButton(this);
  ToolButton4->SetName(QStringLiteral("ToolButton4"));
  ToolButton4->SetParent(ToolBar1);
  ToolButton4->SetStyle(tbsSeparator);
  btnprint =
      AddToolButton(this, QStringLiteral("btnprint"), QStringLiteral("打印"), imgPrint, [this] { btnprintClick(); });
  btnexit = AddToolButton(this, QStringLiteral("btnexit"), QStringLiteral("退出"), imgExit, [this] { Close(); });

  DataSource1 = new TDataSource(this);
  DataSource1->SetName(QStringLiteral("DataSource1"));
  DataSource1->SetDataSet(dm->simplejczl);
  // The zero bounds do not matter: alClient gives the grid whatever space the tool bar leaves.
  DBGrid1 = PlaceControl<TDBGrid>(this, this, QStringLiteral("DBGrid1"), 0, 0, 0, 0);
  DBGrid1->SetAlign(alClient);
  DBGrid1->SetColor(clCream);
  DBGrid1->SetFixedColor(clAqua);
  // dgCancelOnExit drops an appended row that was left without any entry when the user moves off
  // it, instead of trying to post a blank code.
  DBGrid1->SetOptions(TDBGridOption::dgEditing | TDBGridOption::dgTitles | TDBGridOption::dgIndicator |
                      TDBGridOption::dgColumnResize | TDBGridOption::dgColLines | TDBGridOption::dgRowLines |
                      TDBGridOption::dgTabs | TDBGridOption::dgCancelOnExit);
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { DBGrid1KeyDown(key, shift); };
  // Hands the grid the same handler as the tool button, so a deletion started there asks the same
  // question and reports the same refusals.
  UseWindowDeleteInGrid(DBGrid1, [this] { btndeleteClick(); });

  // The columns wait for OnShow because the Tag is still unset while the constructor runs.
  OnShow = [this](TObject*) { FormShow(); };
  OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  DoCreate();
}

void Tfrm_jczlmodal::FormShow() {
  const TCodeList list = CodeListOfTag(static_cast<int>(Tag()));
  SetCaption(list.caption);
  // FormShow runs at every showing; without the clearing a second one would add all the columns
  // again.
  DBGrid1->Columns()->Clear();
  for (const TCodeListColumn& listColumn : list.columns) {
    TColumn* column = DBGrid1->Columns()->Add();
    column->SetFieldName(listColumn.field);
    column->Title()->SetCaption(listColumn.title);
    column->SetWidth(listColumn.width);
  }
}

// 退出 and the close box alike: a row refused on the way out would lose the
// row's other edits with it, so the window stays, as it does for a cell
// text that does not read.
void Tfrm_jczlmodal::FormCloseQuery(bool& canClose) { canClose = PostCodeRow(dm->simplejczl); }

void Tfrm_jczlmodal::FormClose(TCloseAction&) {
  // By now FormCloseQuery has posted the current row, so closing the dataset loses no edit.
  if (dm->simplejczl->Active()) dm->simplejczl->Close();
}

void Tfrm_jczlmodal::btnaddClick() {
  AppendCodeRow(dm->simplejczl);
  // Focusing a control that cannot take the focus raises an exception, hence the test.
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
  // Opens the cell editor at once, so the user can type the new entry without another key or
  // click.
  DBGrid1->SetEditorMode(true);
}

void Tfrm_jczlmodal::btndeleteClick() {
  if (dm->ShowMessageText(mkConfirm, MasterDataMessage(TMasterDataMessage::DeleteCodeQuestion)) != 1) return;
  // An empty result means the row is gone; a text is the reason it was kept, and is shown to the
  // user.
  const std::optional<QString> refusal =
      DeleteCurrentRow(dm->simplejczl, CodeListOfTag(static_cast<int>(Tag())).record);
  if (refusal) dm->ShowMessageText(mkInformation, *refusal);
}

void Tfrm_jczlmodal::btnsaveClick() { SaveCodeList(dm->simplejczl); }

// The template is built afresh for each print, so that printing twice
// never adds the extra columns twice.
void Tfrm_jczlmodal::btnprintClick() {
  // An empty list has nothing to print, so no report is built.
  if (dm->simplejczl->IsEmpty()) return;
  const int tag = static_cast<int>(Tag());
  TPrintJob job;
  job.Adapter(QStringLiteral("brDBDataSet1"), DataSource1);
  BuildCodeListTemplate(job.Report(), tag);
  // The report variables outlive the job, so the caption is set afresh for each print, before
  // Show; otherwise a report could carry the caption of the list printed before.
  ReportVariables().SetVariable(QStringLiteral("jczlm"), Variant(CodeListOfTag(tag).caption));
  job.Show();
}

void Tfrm_jczlmodal::DBGrid1KeyDown(Word& key, TShiftState) {
  // The key is not set to zero, so the grid still gives Enter its own handling after CodeListEnter
  // has run.
  if (key == VK_RETURN) CodeListEnter(dm->simplejczl);
}

void ShowCodeListEditor(int tag) {
  // Opened before the form exists, so if opening raises an exception no window appears; the
  // dataset is closed again in FormClose.
  OpenCodeList(tag);
  Tfrm_jczlmodal form(Application);
  // Has to come before ShowModal, since FormShow takes the caption and columns from the Tag.
  form.SetTag(tag);
  form.ShowModal();
}
