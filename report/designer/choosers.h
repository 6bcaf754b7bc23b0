// The designer's choosers, each a small modal dialog that returns one piece
// of an expression: a database field of the report's data dictionary
// (TbrFieldsForm), a variable or system variable (TbrVarForm), a function of
// the catalogue (TbrFuncForm), and a function call with its arguments
// (TbrFuncArgForm). They read the dictionary and the catalogue and change
// neither. The field and variable choosers remember the last data set and
// category for the whole run, also after Cancel.
#pragma once

#include "platform/ui/core/form.h"

#include <QtCore/QString>
#include <array>

class TButton;
class TEdit;
class TLabel;
class TListBox;
class TTreeView;
class TbrSpeedButton;

// OK and Cancel at the bottom right of the chooser or builder.
void AddDialogButtons(TForm* form);

class TbrFieldsForm : public TForm {
public:
  explicit TbrFieldsForm(TComponent* owner);
  TListBox* DatasetsLB = nullptr;
  TListBox* FieldsLB = nullptr;
  // DataSet."Field", or empty when no field was chosen.
  QString ChosenField;
  // Fills FieldsLB with the fields of the selected data set.
  void DataSetSelected();

private:
  void FillDataSets();
  void TakeChoice();
};

class TbrVarForm : public TForm {
public:
  explicit TbrVarForm(TComponent* owner);
  TListBox* CategoryLB = nullptr;
  TListBox* VarLB = nullptr;
  QString ChosenVariable;
  void CategorySelected();

private:
  void FillCategories();
  void TakeChoice();
  bool SystemCategorySelected() const;
};

class TbrFuncForm : public TForm {
public:
  explicit TbrFuncForm(TComponent* owner);
  TTreeView* Tree1 = nullptr;
  TListBox* FuncLB = nullptr;
  TLabel* FuncLabel = nullptr;   // the syntax
  TLabel* DescrLabel = nullptr;  // the explanation
  void CategorySelected();
  void FunctionSelected();
  // The selected function's name; empty when none.
  QString FunctionName() const;
};

class TbrFuncArgForm : public TForm {
public:
  explicit TbrFuncArgForm(TComponent* owner);
  TLabel* FuncLabel = nullptr;
  TLabel* DescrLabel = nullptr;
  // Preset with the function name; on OK the whole call.
  QString CallText;
  std::array<TEdit*, 3> ArgEdits{};
  // The argument rows the syntax's commas ask for are enabled.
  void EnableArgumentRows();

private:
  std::array<TLabel*, 3> argLabels_{};
  std::array<TbrSpeedButton*, 3> argButtons_{};
};
