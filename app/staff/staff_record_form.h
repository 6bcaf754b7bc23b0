// The staff record dialog: the current row of the data module's staff list
// zgxx, which the departments window has put into insert state (add mode)
// or edit state (edit mode) before showing it. OK checks and saves the row,
// the dialog staying open with it when the save fails; Cancel, or closing
// the window, drops its pending changes. The photo is a JPEG kept as it was
// read, from zgpic or a chosen file.
#pragma once

#include "app/forms/base_forms.h"
#include "app/staff/departments.h"

#include <QtCore/QByteArray>
#include <vector>

class TButton;
class TDBEdit;
class TDBMemo;
class TDataSource;
class TImage;
class TMenuItem;
class TPanel;
class TPageControl;
class TPopupMenu;
class TSpeedButton;
class TTabSheet;
class TTreeView;
class TdcCheckBox;
class TdcDBComboBox;
class TdcDBDateTimePicker;

class Tfrm_zgedit : public Tmymodalform {
public:
  Tfrm_zgedit(TComponent* owner, bool addMode);

  TDataSource* DataSource1;  // on zgxx
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // 基本资料
  TTabSheet* TabSheet2;  // 个人简历
  TDBEdit* zg_no;
  TDBEdit* zg_xm;
  TdcDBComboBox* zg_xb;
  TdcDBDateTimePicker* zg_birth;
  TdcDBComboBox* zg_xl;
  TdcDBComboBox* zg_zw;
  TDBEdit* zg_idcard;
  TdcDBDateTimePicker* zg_lysj;
  TDBEdit* bm_no;
  TDBEdit* bm_mc;
  TSpeedButton* SpeedButton1;  // opens the department chooser
  TDBEdit* zg_nowadd;
  TDBEdit* zg_tel;
  TdcCheckBox* sflz;
  TdcDBDateTimePicker* lzsj;
  TPanel* Panel3;  // the photo's frame, "(无照片)"
  TImage* Image1;
  TDBMemo* resume;
  TPanel* Panel4;  // the department chooser
  TTreeView* tvw;
  TButton* btnclose;
  TButton* btnprint;
  TPopupMenu* PopupMenu1;  // the print menu
  TMenuItem* N1;           // 员工卡
  TMenuItem* N2;           // 员工基本档案

  bool AddMode() const { return addMode_; }

  void FormShow();
  void FormClose(TCloseAction& action);
  void sflzClick();
  void zg_zwDropDown();
  void Image1DblClick();
  void Image1MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void SpeedButton1Click();
  void tvwDblClick();
  void HideChooser();
  void btnokClick();
  void btncancelClick();
  void btnprintClick();
  void N1Click();
  void N2Click();

private:
  // Shows the JPEG (nothing for empty bytes); false, showing nothing, when
  // the bytes are no picture.
  bool ShowPhoto(const QByteArray& jpeg);

  bool addMode_;
  QByteArray photo_;  // the JPEG bytes shown, written to zgpic by OK
  std::vector<TDepartmentNode> departments_;
};

// The dialog on the prepared row; true when it saved the row.
bool ShowStaffRecord(bool addMode);
