// The spreadsheet import wizards: four pages shown one at a time (the file
// and its sheet; the mapping of sheet columns to the system's columns; the
// preview of the staged rows, several selectable with Ctrl and Shift; the
// destination and the save) and a bottom bar with "上一页", "下一页" and
// "关  闭". The work of each step is the data side's (TSheetImport). On
// the last page the goods wizard Tfrm_hpzlimport adds its category list,
// the staff wizard Tfrm_zgimport its department edit and chooser.
#pragma once

#include "app/forms/base_forms.h"
#include "app/import/sheet_import.h"
#include "app/staff/departments.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <vector>

class TADOQuery;
class TButton;
class TDBGrid;
class TDataSource;
class TEdit;
class TLabel;
class TListBox;
class TPanel;
class TTreeView;
class TdcDBComboBox;
class TdcDBGrid;

// The texts in which the wizards differ.
struct TImportWizardTexts {
  QString caption;
  QString fileHint;       // under the first page's title
  QString sheetTitle;     // over the list of sheets
  QString saveHint;       // under the last page's title
  QString destinationTitle;
  QStringList tips;       // the three lines of the box "提示"
};

class TImportWizard : public TG_form {
public:
  TPanel* Panel1;  // bottom bar
  TButton* btnprior;  // "上一页"
  TButton* btnnext;   // "下一页", "完成" on the last page
  TButton* btnclose;  // "关  闭"
  std::array<TPanel*, 4> Pages;
  // Page 1
  TEdit* xlsfile;  // read-only; set by the browse button
  TButton* btnbrowse;
  TListBox* sheetlist;
  // Page 2
  TDataSource* DS_xlsxx;
  TDBGrid* DBGrid1;  // the mapping
  // Page 3
  TADOQuery* staged;
  TDataSource* DS_staged;
  TdcDBGrid* DBGrid2;  // the preview
  int Step = 0;        // 0 to 4

  void FormShow();
  void btnbrowseClick();
  void xlsfileChange();
  void btnnextClick();  // also a double click on a sheet
  void btnpriorClick();

protected:
  TImportWizard(TComponent* owner, TImportKind kind, const TImportWizardTexts& texts);
  // Where the saved rows go, as the last page's controls give it.
  virtual TImportDestination Destination() = 0;
  TPanel* LastPage() const { return Pages[3]; }

private:
  // The step's work; false when it was refused (the message is shown).
  bool DoStep();
  bool Save();
  void ShowPage(int index);
  void ShowAnswer(const TImportAnswer& answer);

  TSheetImport import_;
};

class Tfrm_hpzlimport : public TImportWizard {
public:
  explicit Tfrm_hpzlimport(TComponent* owner);

  TdcDBComboBox* hplb;  // the category; items read at each drop-down

protected:
  TImportDestination Destination() override;
};

class Tfrm_zgimport : public TImportWizard {
public:
  explicit Tfrm_zgimport(TComponent* owner);

  TEdit* bmmc;     // the department's name; read-only
  TButton* btnbm;  // opens the chooser
  TPanel* bmpanel;   // the department chooser, hidden at first
  TTreeView* bmtree;
  TButton* btnbmclose;

  void btnbmClick();
  // A department node (not the root): its name and code are taken and the
  // chooser closes.
  void bmtreeDblClick();
  void HideChooser();

protected:
  TImportDestination Destination() override;

private:
  std::vector<TDepartmentNode> departments_;  // the tree's node data
  QString departmentCode_;
};
