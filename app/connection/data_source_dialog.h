// The data-source dialog: shows the default database file and the one in
// use, lets the user pick another .qvd file (or go back to the default),
// connects the data module to it and remembers the choice in the settings:
// a choice that cannot be stored there is named and not taken, the program
// going back to the file it had, so that the next start opens what it works
// on; at the start-up, with no file to go back to, it serves the run. A file
// refused at any step leaves the program on the file it had.
#pragma once

#include "platform/ui/core/form.h"

class TButton;
class TEdit;
class TLabel;
class TOpenDialog;
class TRadioButton;
class TSpeedButton;
class TStatusBar;

// Set when the dialog connects; cleared as ShowConnectionDialog shows it.
extern bool DataSourceConnected;

class Tfrm_ljsz : public TForm {
public:
  explicit Tfrm_ljsz(TComponent* owner);

  TLabel* Label1;
  TEdit* edit2;  // the default file, read-only
  TLabel* Label2;
  TEdit* Edit1;  // the file to use
  TSpeedButton* SpeedButton1;  // browse
  TRadioButton* bdrdb;  // 本地数据源优先
  TRadioButton* ydrdb;  // 其它数据源优先
  TButton* btnok;
  TButton* btncancel;
  TStatusBar* StatusBar1;
  TOpenDialog* OpenDialog1;

  void FormCreate(TObject* sender);
  void btnokClick(TObject* sender);
  void btncancelClick(TObject* sender);
  void SpeedButton1Click(TObject* sender);

private:
  void SetStatus(const QString& text);
};

// Shows Tfrm_ljsz modally (owner: the application) and answers whether it
// connected (DataSourceConnected).
bool ShowConnectionDialog();
