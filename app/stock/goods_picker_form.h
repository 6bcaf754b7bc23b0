// The goods picker: goods by category or by pinyin prefix in the data
// module's goods query, coloured by stock level; OK hands back the goods
// item the grid stands on. Opened on a code several goods items share, it
// lists those items first, so that the user says which one is meant.
#pragma once

#include "app/forms/base_forms.h"
#include "app/stock/goods_lookup.h"
#include "platform/ui/grids/grid_types.h"

#include <QtCore/QString>
#include <optional>

class TButton;
class TColumn;
class TDBGrid;
class TDataSource;
class TEdit;
class TPanel;
class TSpeedButton;
class TTreeView;

class Tfrm_hpsel : public TG_form {
public:
  explicit Tfrm_hpsel(TComponent* owner);

  TPanel* Panel1;  // banner
  TTreeView* tvw;
  TDataSource* DataSource1;  // on the data module's hpzl
  TDBGrid* DBGrid1;
  TEdit* pysmtxt;
  TSpeedButton* SpeedButton1;  // 更新
  TButton* btnok;
  TButton* btnexit;

  // The goods item picked; read after OK.
  TGoodsItem SelectedGoods;
  // Set before showing: the code whose goods items are listed at first.
  struct TSharedCode {
    TGoodsCode code;
    QString text;
  };
  std::optional<TSharedCode> SharedCode;

  void FormShow();
  void FormClose(TCloseAction& action);
  void tvwClick();
  void pysmtxtChange();
  void DBGrid1DrawColumnCell(const TRect& rect, int dataCol, TColumn* column, TGridDrawState state);
  void btnokClick();  // 确定 and a double click on the grid
  void btnexitClick();
  void SpeedButton1Click();
};

// Shows the picker modally (on the goods items of a shared code when one is
// given); the goods item picked, none after Cancel.
std::optional<TGoodsItem> PickGoods(std::optional<Tfrm_hpsel::TSharedCode> sharedCode = std::nullopt);
