// The reminders dialog: steps through the reminder table newest first,
// adds, saves and deletes reminders, and switches the home page's reminder
// line on or off. Works on the data module's `reminder` query and `sysinfo`
// table.
#pragma once

#include "app/forms/base_forms.h"

class TCheckBox;
class TImage;
class TLabel;
class TMemo;
class TSpeedButton;

class Tfrm_daytips : public TG_form {
public:
  explicit Tfrm_daytips(TComponent* owner);

  TImage* Image1;  // background
  TLabel* Label2;  // the organisation name, written top to bottom
  TLabel* xh;      // row number / row count
  TMemo* Memo1;
  TCheckBox* CheckBox1;
  TSpeedButton* SpeedButton1;  // 上一条
  TSpeedButton* SpeedButton2;  // 下一条
  TSpeedButton* SpeedButton5;  // 新建提醒
  TSpeedButton* SpeedButton6;  // 保存提醒
  TSpeedButton* SpeedButton3;  // 删除提醒
  TSpeedButton* SpeedButton4;  // 退出

  void FormCreate();
  void FormClose(TCloseAction& action);
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton5Click();
  void SpeedButton6Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void CheckBox1Click();

private:
  void ShowCurrentReminder();
  void UpdatePosition();
};
