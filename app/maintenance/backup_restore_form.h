// The backup and restore dialog: backs the open database up into a folder
// under the day's name (a compacted copy, the database staying open) and
// restores it from a chosen backup file, closing the data module's
// connection for the file work; a restore is refused while another program
// has the database open (database_claim.h).
#pragma once

#include "app/forms/base_forms.h"

class TButton;
class TEdit;
class TLabel;
class TPageControl;
class TStatusBar;
class TTabSheet;

class Tfrm_bfhf : public TG_form {
public:
  explicit Tfrm_bfhf(TComponent* owner);

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // 备份
  TLabel* Label1;
  TEdit* bfpath;         // the backup folder
  TButton* btnpath;      // folder picker
  TTabSheet* TabSheet2;  // 恢复
  TLabel* Label2;
  TEdit* hffile;      // the backup file to restore
  TButton* btnfile;   // file dialog
  TButton* btnstart;  // 开 始: acts on the page shown
  TButton* btnexit;
  TStatusBar* StatusBar1;

  void btnpathClick();
  void btnfileClick();
  void btnstartClick();

private:
  void Backup();
  void Restore();
  void ShowStatus(const QString& text);
};

// Shows the dialog modally and frees it.
void ShowBackupRestoreDialog();
