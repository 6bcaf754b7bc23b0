// The goods list: the category tree with the selected category's defaults
// on the left, the goods of that category (the data module's goods query
// hpzl) in a family grid coloured by stock level on the right, and the
// buttons that add, edit, delete, import, export and print goods.
#pragma once

#include "app/forms/base_forms.h"
#include "platform/ui/grids/grid_types.h"

class TButton;
class TDataSource;
class TField;
class TGroupBox;
class TLabel;
class TPanel;
class TTreeView;
class TdcDBGrid;

class Tfrm_hpzl : public TG_form {
public:
  explicit Tfrm_hpzl(TComponent* owner);

  TPanel* Panel1;  // left pane
  TTreeView* tvw;  // root "货品全部类别", one node per category
  TLabel* mrdw;    // the selected category's default unit,
  TLabel* mrsx;    // upper limit
  TLabel* mrxx;    // and lower limit; empty for the root
  TGroupBox* GroupBox1;  // "货品信息"
  TDataSource* DataSource1;  // on hpzl
  TdcDBGrid* DBGrid1;
  TButton* btnadd;     // "新建"
  TButton* btnedit;    // "编辑"
  TButton* btndelete;  // "删除"
  TButton* btnimport;  // "导入"
  TButton* btnexport;  // "导出"
  TButton* btnprint;   // "打印"

  void FormShow();
  void FormClose(TCloseAction& action);
  void tvwClick();
  void btnaddClick();
  void btneditClick();  // also a double click on the grid
  void btndeleteClick();
  void btnimportClick();
  void btnexportClick();
  void btnprintClick();
  void DBGrid1DrawDataCell(const TRect& rect, TField* field, TGridDrawState state);

private:
  void ShowGoodsItem(bool addMode);
};
