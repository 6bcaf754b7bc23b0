// The postal and area code lookup. The typed text reaches the database as a
// parameter of the LIKE pattern, never as statement text.
#include "app/home/postal_code_form.h"

#include "app/data_module/data_module.h"
#include "app/forms/form_building.h"
#include "platform/data/ado_query.h"
#include "platform/data/data_source.h"
#include "platform/data/parameters.h"
#include "platform/data/sql_quoting.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/db_grid_columns.h"

namespace {

// Looks up rows of the yzbm query by one chosen column and shows them in a read-only grid. The one
// table of columns fills the list and the grid and also supplies the field name for the search, so
// the list's index leads straight to the column. Opening the window opens the query, okClick gives
// it a new statement, and closing the window closes it.
struct TPostalColumn {
  const char* field;
  const char* title;
};
// List entries and grid columns share this order.
const TPostalColumn kColumns[] = {
    {"province", "省份"}, {"dc", "地区"}, {"yzbm", "邮政编码"}, {"dhqh", "电话区号"}};

}  // namespace

Tfrm_yzbm::Tfrm_yzbm(TComponent* owner) : TG_form(owner) {
  SetCaption(QStringLiteral("邮政及区号"));
  SetClientWidth(460);
  SetClientHeight(340);

  sel = PlaceControl<TComboBox>(this, this, "sel", 8, 10, 100, 20);
  sel->SetStyle(csDropDownList);
  for (const TPostalColumn& column : kColumns) sel->Items()->Add(QString::fromUtf8(column.title));
  sel->SetItemIndex(0);
  edit1 = PlaceControl<TEdit>(this, this, "edit1", 116, 10, 240, 20, QString());
  ok = PlaceControl<TButton>(this, this, "ok", 368, 8, 80, 24, QStringLiteral("查询"));
  ok->OnClick = [this](TObject*) { okClick(); };

  DataSource1 = new TDataSource(this);
  DataSource1->SetDataSet(dm->yzbm);
  DBGrid1 = PlaceControl<TDBGrid>(this, this, "DBGrid1", 8, 40, 444, 292);
  DBGrid1->SetReadOnly(true);
  for (const TPostalColumn& postal : kColumns) {
    TColumn* column = DBGrid1->Columns()->Add();
    column->SetFieldName(QString::fromLatin1(postal.field));
    column->Title()->SetCaption(QString::fromUtf8(postal.title));
    column->SetWidth(100);
  }
  DBGrid1->SetDataSource(DataSource1);

  // The handlers have to be in place before DoCreate, which sets off OnCreate and with it the
  // opening of the query.
  OnKeyPress = [this](TObject*, QChar& key) { Edit1KeyPress(key); };
  OnCreate = [this](TObject*) { FormCreate(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  DoCreate();
}

void Tfrm_yzbm::FormCreate() {
  if (!dm->yzbm->Active()) dm->yzbm->Open();
}

void Tfrm_yzbm::FormClose(TCloseAction&) { dm->yzbm->Close(); }

void Tfrm_yzbm::okClick() {
  const QString text = edit1->Text().trimmed();
  if (text.isEmpty()) return;
  // With nothing selected the index is -1, which falls back to the first column, province.
  const int entry = std::max(sel->ItemIndex(), 0);
  // Only a field name from the fixed table is put into the statement. In the SQL the escape
  // character is a single backslash, the one LikeLiteral's result has to use.
  SetQuerySql(dm->yzbm, QStringLiteral("select * from yzbm where %1 like :ptext escape '\\'")
                            .arg(QLatin1String(kColumns[entry].field)));
  // The parameter exists only once the statement naming it is set. Percent signs on both sides
  // find the text anywhere in the column: 1000 under the third entry searches yzbm for %1000%.
  dm->yzbm->Parameters()->ParamByName(QStringLiteral("ptext"))->SetValue(u'%' + LikeLiteral(text) + u'%');
  dm->yzbm->Open();
  if (dm->yzbm->IsEmpty()) dm->ShowMessageText(mkInformation, QStringLiteral("无相关记录"));
}

// The form sees keys first (Enter would move the focus): Enter in the edit searches.
void Tfrm_yzbm::Edit1KeyPress(QChar& key) {
  if (key != QChar(u'\r') || ActiveControl() != edit1) return;
  // Cleared before the search, so that Enter goes no further.
  key = QChar();
  okClick();
}
