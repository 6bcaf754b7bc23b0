// The designer's field windows: the dockable field list from which fields
// are dragged onto the page (TbrInsFieldsForm, "插入数据字段") and the dialog
// that chooses a data set and several of its fields to lay out at once
// (TbrInsertFieldsForm, "插入字段").
#pragma once

#include "platform/ui/core/form.h"

#include <QtCore/QString>
#include <functional>

class TButton;
class TCheckBox;
class TComboBox;
class TComponent;
class TGroupBox;
class TLabel;
class TListBox;
class TPanel;
class TRadioButton;
class TbrReport;

class TbrInsFieldsForm : public TForm {
public:
  explicit TbrInsFieldsForm(TComponent* owner);

  // The report whose dictionary the lists show; the current report when null.
  TbrReport* Report = nullptr;
  // Variable categories follow the data sets when set; nothing sets it by default.
  bool ListVariables = false;
  TListBox* DatasetsLB;
  TPanel* Splitter;
  TListBox* FieldsLB;
  // The designer re-stacks its tool windows after a roll.
  std::function<void()> OnRollChanged;

  // The field the current selection gives, as the workspace builds a text
  // object from it: a variable's name, or data set + "." + "field". A drag
  // out of FieldsLB (dmAutomatic) computes it as it starts.
  QString DraggedField();
  // Fills the lists again, keeping the data set selected now.
  void RefreshFieldLists();
  void UnrollFieldWindow();
  // The title bar's double-click: rolls the window up, or down again.
  void ToggleRoll();
  void DatasetsLBClick();
  bool RolledUp() const;

  // The data set last chosen, kept for the program run.
  static QString& LastInsDataSet();
  // "Form\TbrInsFieldsForm" below RegistryRoot: the window's placement, its
  // list height and whether it was open when the designer last closed.
  static QString SettingsSection();

protected:
  void DoShow() override;
  void DoHide() override;
  // Closing the window frees it.
  void DoClose(TCloseAction& action) override;

private:
  void FillLists();
  void PlaceLists();

  QString draggedField_;
  int unrollHeight_ = 300;
  int dataSetCount_ = 0;  // the data-set entries before the categories
  int listHeight_ = 120;
  bool dragging_ = false;
  int pressY_ = 0;
};

class TbrInsertFieldsForm : public TForm {
public:
  explicit TbrInsertFieldsForm(TComponent* owner);

  TbrReport* Report = nullptr;
  TLabel* Label1;
  TComboBox* DatasetCB;
  TListBox* FieldsL;
  TGroupBox* GroupBox1;
  TRadioButton* HorzRB;
  TRadioButton* VertRB;
  TCheckBox* HeaderCB;
  TCheckBox* BandCB;
  TButton* OkBtn;
  TButton* CancelBtn;
  // The data set of the chosen entry; null when none is found.
  TComponent* ChosenDataSet = nullptr;

  void FormShow(TObject* sender);
  void DatasetCBChange();
};
