// The password change dialog of the logged-in user (CurrentSession.yhname):
// old password, new password twice.
#pragma once

#include "platform/ui/core/form.h"

class TEdit;
class TLabel;
class TSpeedButton;

class Tfrm_yhmm : public TForm {
public:
  explicit Tfrm_yhmm(TComponent* owner);

  TLabel* Label1;
  TEdit* Edit1;  // old password, compared trimmed as the login reads it
  TLabel* Label2;
  TEdit* Edit2;  // new password
  TLabel* Label3;
  TEdit* Edit3;  // confirmation
  TSpeedButton* SpeedButton1;  // 确定
  TSpeedButton* SpeedButton2;  // 取消

  void SpeedButton1Click(TObject* sender);
  void SpeedButton2Click(TObject* sender);
  // Enter moves Edit1 -> Edit2 -> Edit3 and runs 确定 from Edit3.
  void Edit1KeyPress(TObject* sender, QChar& key);
  void Edit2KeyPress(TObject* sender, QChar& key);
  void Edit3KeyPress(TObject* sender, QChar& key);
};
