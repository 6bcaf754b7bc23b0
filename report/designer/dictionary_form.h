// TbrDictForm ("数据字典"): edits a report's data dictionary on three tabs:
// the variables by category (each valued by a field, a system variable or an
// expression), the field aliases (which data sets and fields the choosers
// offer, under which names, and which fields they hide) and the aliases of
// band data sources. It works on private copies of the three lists: OK
// replaces the dictionary's lists with them, Cancel drops them.
//
// Invariants:
//  1. A node's kind is its ImageIndex (TbrDictNodeKind); a node's name is its
//     text up to " {", the alias shown after it.
//  2. While suppress_ is raised no value is written back into a copy.
#pragma once

#include "platform/ui/core/form.h"
#include "platform/ui/core/keys.h"
#include "report/stream/dictionary_section.h"

#include <QtCore/QString>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TListBox;
class TPageControl;
class TSpeedButton;
class TTabSheet;
class TTreeNode;
class TTreeView;
class TbrComboEdit;
class TbrReport;

enum TbrDictNodeKind {
  dnPlaceholder = -1,
  dnCategory,
  dnVariable,
  dnDataSet,
  dnField,
  dnExcludedField,
  dnBandSource,
  dnRoot
};

class TbrDictForm : public TForm {
public:
  explicit TbrDictForm(TComponent* owner);

  // Set by the designer before showing; the current report when left null.
  TbrReport* Report = nullptr;

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TTabSheet* TabSheet2;
  TTabSheet* TabSheet3;
  // Variables.
  TLabel* Label1;
  TTreeView* VarTree;
  TSpeedButton* NewCategoryBtn;
  TSpeedButton* NewVarBtn;
  TSpeedButton* EditBtn;
  TSpeedButton* DelBtn;
  TSpeedButton* EditListBtn;
  TLabel* Label2;
  TComboBox* ValCombo;
  TListBox* ValList;
  TCheckBox* ExprCB;
  TbrComboEdit* ExprEdit;
  // Field aliases.
  TTreeView* FieldsTree;
  TLabel* Label3;
  TListBox* AllTablesLB;
  TSpeedButton* AddTableBtn;
  TSpeedButton* AddAllTablesBtn;
  TSpeedButton* RemoveTableBtn;
  TSpeedButton* RemoveAllTablesBtn;
  TGroupBox* GroupBox1;
  TLabel* Label4;
  TEdit* Edit1;
  TCheckBox* CB1;
  // Band data-source aliases.
  TTreeView* BandsTree;
  TLabel* Label5;
  TListBox* AllBandsLB;
  TSpeedButton* AddBandBtn;
  TSpeedButton* AddAllBandsBtn;
  TSpeedButton* RemoveBandBtn;
  TSpeedButton* RemoveAllBandsBtn;
  TGroupBox* GroupBox2;
  TLabel* Label6;
  TEdit* Edit2;
  TButton* OkBtn;
  TButton* CancelBtn;

  // The copies, as they stand.
  const TbrNamedValues& Variables() const { return variables_; }
  const TbrNamedValues& Aliases() const { return aliases_; }
  const TbrNamedValues& BandAliases() const { return bandAliases_; }

  void FormShow(TObject* sender);
  // With mrOk: the copies replace the dictionary's lists.
  void FormClose();

  // --- Variables ---
  void NewCategory();
  void NewVariable();
  // The in-place edit of a node ended with text; false when refused (the name exists).
  bool RenameNode(TTreeNode* node, const QString& text);
  void DeleteNode();
  // Starts the in-place edit of the selected category or variable.
  void EditSelectedName();
  void VarTreeChange(TTreeNode* node);
  void ValComboChange();
  void ValListClick();
  void ExprCBClick();
  // The expression edit left: its text becomes the selected variable's value.
  void ExprEditExit();
  void EditList();

  // --- Field and band data-source aliases ---
  void FieldsTreeChange(TTreeNode* node);
  void FieldsTreeExpanding(TTreeNode* node);
  // The alias edit left while modified: the node and its entry take the alias.
  void CommitAlias(TTreeView* tree, TEdit* edit);
  void CB1Click();
  // ">", ">>", "<", "<<" of a tab.
  void AddSelected(TTreeView* tree, TListBox* list);
  void AddAll(TTreeView* tree, TListBox* list);
  void RemoveSelected(TTreeView* tree, TListBox* list);
  void RemoveAll(TTreeView* tree, TListBox* list);

private:
  void FillVariablesTree();
  void AddPlaceholder();
  void SelectFirstNode();
  void FillValList();
  // The combo's last entry: the system variables.
  bool IsSystemEntry() const;
  void ShowValue(const QString& value);
  void SetSelectedValue(const QString& value);
  void SetExprChecked(bool checked);
  void FillAliasTab(TTreeView* tree, TListBox* list, const QStringList& names, const TbrNamedValues& copy,
                    int rootText, TbrDictNodeKind kind);
  TbrNamedValues& CopyOf(const TTreeView* tree);
  void TreeKeyDown(Word& key, TShiftState shift);
  void PlaceVariablesTab();
  struct AliasTab {
    TTreeView*& tree;
    TListBox*& list;
    TLabel*& listLabel;
    TSpeedButton*& add;
    TSpeedButton*& addAll;
    TSpeedButton*& remove;
    TSpeedButton*& removeAll;
    TGroupBox*& group;
    TLabel*& aliasLabel;
    TEdit*& edit;
  };
  void PlaceAliasTab(TTabSheet* sheet, const AliasTab& tab, int listCaption);

  TbrNamedValues variables_;
  TbrNamedValues aliases_;
  TbrNamedValues bandAliases_;
  TTreeNode* editedNode_ = nullptr;  // the variable the expression edit belongs to
  TTreeNode* aliasNode_ = nullptr;   // the node the alias edit shows
  bool suppress_ = false;
};
