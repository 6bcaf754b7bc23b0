/*
 * Builds four modal dialogs in code and fills them from the current report's dictionary or the
 * function catalogue. In the field, variable and function dialogs a choice in the left control
 * refills the right list, and a double-click there closes the form with OK. The field, variable
 * and argument dialogs put their result together in OnHide, so it is ready once ShowModal returns;
 * the function dialog is asked through FunctionName instead. The last data set and category are
 * function-local statics shared by all instances.
 */
#include "report/designer/choosers.h"

#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/memo.h"
#include "platform/ui/controls/tree_view.h"
#include "report/designer/dialog_layout.h"
#include "report/designer/expression_builder.h"
#include "report/engine/control_helpers.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/function_library.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "report/windows/speed_button.h"

#include <QtCore/QStringList>
#include <utility>

namespace {

// The choices remembered for the whole run.
QString& LastDataSetName() {
  // Returned by reference, so assigning to the call's result changes what the next chooser starts
  // with.
  static QString name;
  return name;
}

QString& LastVariableCategory() {
  static QString name;
  return name;
}

// The system variables the choosers offer, with their display texts.
struct SystemVariable {
  const char* name;
  int text;
};
// The order here is the order of the rows in VarLB: TakeChoice turns a row number back into a
// name, so row 1 gives DATE. Only the name goes into the expression, not the localized text.
constexpr SystemVariable kSystemVariables[] = {
    {"PAGE#", 55110}, {"DATE", 55112},   {"TIME", 55113},     {"LINE#", 55114},
    {"LINETHROUGH#", 55115}, {"COLUMN#", 55116}, {"CURRENT#", 55117}, {"TOTALPAGES", 55118},
};

TbrDataDictionary* CurrentDictionary() {
  // The cast gives null both without a current report and with one that is no TbrReport; the
  // choosers then list no data sets or dictionary variables.
  auto* report = dynamic_cast<TbrReport*>(RunState().CurrentReport);
  return report ? &report->DataDictionary() : nullptr;
}

void FillList(TListBox* list, const QStringList& entries) {
  list->Items()->Clear();
  for (const QString& entry : entries) list->Items()->Add(entry);
}

// Selects the entry equal to the text, else the first.
void SelectEntry(TListBox* list, const QString& text) {
  const int at = list->Items()->IndexOf(text);
  // A remembered name may be missing from this list; then row 0 is taken, or -1 when there are no
  // rows at all.
  list->SetItemIndex(at >= 0 ? at : (list->Items()->Count() > 0 ? 0 : -1));
}

QString SelectedEntry(const TListBox* list) {
  return list->ItemIndex() >= 0 ? list->Items()->Get(list->ItemIndex()) : QString();
}

// Two lists side by side, the first choosing what the second shows; a
// double-click on the second closes with OK.
std::pair<TListBox*, TListBox*> PlaceListPair(TForm* form, const char* leftName, const char* rightName) {
  auto* left = PlaceControl<TListBox>(form, form, leftName, 8, 8, 170, 260);
  auto* right = PlaceControl<TListBox>(form, form, rightName, 186, 8, 200, 260);
  right->OnDblClick = [form](TObject*) { form->SetModalResult(mrOk); };
  return {left, right};
}

}  // namespace

void AddDialogButtons(TForm* form) {
  TButton* ok = nullptr;
  TButton* cancel = nullptr;
  // Placed from the client size, so the form must be sized before this call: 394 by 310 gives 224,
  // 278.
  AddOkCancelButtons(form, ok, cancel, form->ClientWidth() - 170, form->ClientHeight() - 32);
}

// --- Fields ---

TbrFieldsForm::TbrFieldsForm(TComponent* owner) : TForm(owner) {
  SetCaption(LoadLocalizedString(53450));
  SetBorderStyle(bsDialog);
  SetClientWidth(394);
  SetClientHeight(310);
  std::tie(DatasetsLB, FieldsLB) = PlaceListPair(this, "DatasetsLB", "FieldsLB");
  DatasetsLB->OnClick = [this](TObject*) { DataSetSelected(); };
  AddDialogButtons(this);
  FillDataSets();
  OnHide = [this](TObject*) { TakeChoice(); };
}

void TbrFieldsForm::FillDataSets() {
  TbrDataDictionary* dictionary = CurrentDictionary();
  FillList(DatasetsLB, dictionary ? dictionary->GetDataSetList() : QStringList());
  SelectEntry(DatasetsLB, LastDataSetName());
  // FieldsLB depends on the selected data set, so it is refilled explicitly after the selection is
  // made in code.
  DataSetSelected();
}

void TbrFieldsForm::DataSetSelected() {
  TbrDataDictionary* dictionary = CurrentDictionary();
  const QString dataSet = SelectedEntry(DatasetsLB);
  FillList(FieldsLB, dictionary && !dataSet.isEmpty() ? dictionary->GetFieldList(dataSet) : QStringList());
}

void TbrFieldsForm::TakeChoice() {
  // Runs on every hide, whichever button closed the form, so the caller must check the modal
  // result before using ChosenField. With no data sets listed, the remembered name is kept.
  if (DatasetsLB->Items()->Count() > 0) LastDataSetName() = SelectedEntry(DatasetsLB);
  const QString field = SelectedEntry(FieldsLB);
  // Data set Customers and field City give Customers."City".
  ChosenField = field.isEmpty() ? QString() : LastDataSetName() + QStringLiteral(".\"") + field + u'"';
}

// --- Variables ---

TbrVarForm::TbrVarForm(TComponent* owner) : TForm(owner) {
  SetCaption(LoadLocalizedString(53440));
  SetBorderStyle(bsDialog);
  SetClientWidth(394);
  SetClientHeight(310);
  std::tie(CategoryLB, VarLB) = PlaceListPair(this, "CategoryLB", "VarLB");
  CategoryLB->OnClick = [this](TObject*) { CategorySelected(); };
  AddDialogButtons(this);
  FillCategories();
  OnHide = [this](TObject*) { TakeChoice(); };
}

void TbrVarForm::FillCategories() {
  TbrDataDictionary* dictionary = CurrentDictionary();
  QStringList categories = dictionary ? dictionary->GetCategoryList() : QStringList();
  // The system category must stay last, because SystemCategorySelected knows it by its position.
  // It is offered even without a dictionary.
  categories << LoadLocalizedString(55075);
  FillList(CategoryLB, categories);
  SelectEntry(CategoryLB, LastVariableCategory());
  CategorySelected();
}

bool TbrVarForm::SystemCategorySelected() const {
  // Compares positions, not texts, so a dictionary category with the same display name is not
  // mistaken for it.
  return CategoryLB->ItemIndex() == CategoryLB->Items()->Count() - 1;
}

void TbrVarForm::CategorySelected() {
  QStringList variables;
  if (SystemCategorySelected()) {
    for (const SystemVariable& variable : kSystemVariables) variables << LoadLocalizedString(variable.text);
  } else if (TbrDataDictionary* dictionary = CurrentDictionary()) {
    variables = dictionary->GetVariablesList(SelectedEntry(CategoryLB));
  }
  FillList(VarLB, variables);
}

void TbrVarForm::TakeChoice() {
  LastVariableCategory() = SelectedEntry(CategoryLB);
  // The category is already remembered here, so Cancel keeps it but leaves ChosenVariable
  // untouched.
  if (ModalResult() != mrOk) return;
  // With OK and no row selected, the system category yields its first variable, PAGE#, and a
  // dictionary category an empty text.
  if (SystemCategorySelected())
    ChosenVariable = QString::fromLatin1(kSystemVariables[std::max(0, VarLB->ItemIndex())].name);
  else
    ChosenVariable = SelectedEntry(VarLB);
}

// --- Functions ---

TbrFuncForm::TbrFuncForm(TComponent* owner) : TForm(owner) {
  SetCaption(LoadLocalizedString(53720));
  SetBorderStyle(bsDialog);
  SetClientWidth(440);
  SetClientHeight(340);
  Tree1 = PlaceControl<TTreeView>(this, this, "Tree1", 8, 8, 170, 220);
  FuncLB = PlaceControl<TListBox>(this, this, "FuncLB", 186, 8, 246, 220);
  FuncLabel = PlaceControl<TLabel>(this, this, "FuncLabel", 8, 236, 424, 16);
  DescrLabel = PlaceControl<TLabel>(this, this, "DescrLabel", 8, 256, 424, 40);
  DescrLabel->SetWordWrap(true);
  AddDialogButtons(this);
  TTreeNode* root = Tree1->Items()->Add(nullptr, LoadLocalizedString(brstr::AllFunctions));
  for (const QString& category : FunctionCatalogue().GetCategoryList()) Tree1->Items()->AddChild(root, category);
  Tree1->FullExpand();
  Tree1->OnChange = [this](TObject*, TTreeNode*) { CategorySelected(); };
  FuncLB->OnClick = [this](TObject*) { FunctionSelected(); };
  FuncLB->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
  Tree1->SetSelected(root);
  // Fills the list for the root explicitly, so the first display does not depend on SetSelected
  // raising OnChange.
  CategorySelected();
}

void TbrFuncForm::CategorySelected() {
  const TTreeNode* node = Tree1->Selected();
  FillList(FuncLB, FunctionCatalogue().GetFunctionList(node ? node->Text() : QString()));
  // The first function is preselected so that OK has a name to return and both labels match the
  // list at once.
  FuncLB->SetItemIndex(FuncLB->Items()->Count() > 0 ? 0 : -1);
  FunctionSelected();
}

void TbrFuncForm::FunctionSelected() {
  const QString description = FunctionCatalogue().GetFunctionDescription(FunctionName());
  // The description holds syntax and explanation in one text, split at the first slash; later
  // slashes stay in the explanation. Without a slash the whole text counts as syntax and the
  // explanation is cleared, so none is left from the previous function.
  const int slash = description.indexOf(u'/');
  FuncLabel->SetCaption(slash < 0 ? description : description.left(slash));
  DescrLabel->SetCaption(slash < 0 ? QString() : description.mid(slash + 1, 1000));
}

QString TbrFuncForm::FunctionName() const { return SelectedEntry(FuncLB); }

// --- Function arguments ---

TbrFuncArgForm::TbrFuncArgForm(TComponent* owner) : TForm(owner) {
  SetCaption(LoadLocalizedString(53730));
  SetBorderStyle(bsDialog);
  SetClientWidth(420);
  SetClientHeight(220);
  FuncLabel = PlaceControl<TLabel>(this, this, "FuncLabel", 8, 8, 404, 16);
  DescrLabel = PlaceControl<TLabel>(this, this, "DescrLabel", 8, 28, 404, 40);
  DescrLabel->SetWordWrap(true);
  for (int i = 0; i < 3; ++i) {
    const int y = 76 + i * 32;
    argLabels_[i] = PlaceControl<TLabel>(this, this, "", 8, y + 4, 70, 16);
    // The number is put into the literal alone, so a percent sign in the localized text is left as
    // it is. The ampersand makes the digit the shortcut to the row's edit box.
    argLabels_[i]->SetCaption(LoadLocalizedString(53731) + QStringLiteral(" &%1").arg(i + 1));
    ArgEdits[i] = PlaceControl<TEdit>(this, this, "", 80, y, 300, 22);
    argLabels_[i]->SetFocusControl(ArgEdits[i]);
    argButtons_[i] = PlaceControl<TbrSpeedButton>(this, this, "", 384, y, 24, 22);
    argButtons_[i]->SetCaption(QStringLiteral("…"));
    argButtons_[i]->SetHint(LoadLocalizedString(53575));
    argButtons_[i]->SetShowHint(true);
    // The handler runs long after the loop, so it captures this row's edit box by value rather
    // than the index.
    TEdit* edit = ArgEdits[i];
    argButtons_[i]->OnClick = [this, edit](TObject*) {
      TbrExprForm builder(this);
      if (builder.ShowModal() == mrOk) edit->SetText(builder.ExprMemo->GetText());
    };
  }
  AddDialogButtons(this);
  OnShow = [this](TObject*) { EnableArgumentRows(); };
  OnHide = [this](TObject*) {
    // Appends to the preset name: Copy with arguments A and 1 becomes Copy(A, 1). The first
    // argument is written even when empty, so a function without arguments still gets its
    // parentheses. As the text grows on each hide, CallText must be preset again before the form
    // is shown again.
    CallText += u'(' + ArgEdits[0]->GetText();
    for (int i = 1; i < 3; ++i)
      if (!ArgEdits[i]->GetText().isEmpty()) CallText += QStringLiteral(", ") + ArgEdits[i]->GetText();
    CallText += u')';
  };
}

void TbrFuncArgForm::EnableArgumentRows() {
  // The caller must set the FuncLabel caption before showing the form. One comma, as in F(A, B),
  // enables row 2 and leaves row 3 disabled; row 1 is not touched, and commas beyond the second
  // add nothing.
  const int commas = static_cast<int>(FuncLabel->Caption().count(u','));
  for (int i = 1; i < 3; ++i) {
    const bool enabled = commas >= i;
    argLabels_[i]->SetEnabled(enabled);
    ArgEdits[i]->SetEnabled(enabled);
    argButtons_[i]->SetEnabled(enabled);
  }
}
