// The report centre: the application's report templates, each opened in the
// report designer so that users can change the layout of their printouts.
#pragma once

#include "app/forms/base_forms.h"

class TButton;
class TLabel;
class TPanel;
class TdcDBGrid;

class Tfrm_repcenter : public TG_form {
public:
  explicit Tfrm_repcenter(TComponent* owner);

  TPanel* Panel1;    // banner
  TPanel* Panel2;    // holds the list
  TdcDBGrid* repsel;  // on the data module's DS_rep
  TButton* fsedit;   // 修改报表
  TButton* exit;     //  退   出

  void FormShow();
  void fseditClick();
};

// The template file of a report-list path ("rep\入库单据明细表.brf"), beside
// the program.
QString ReportListFile(const QString& reppath);
