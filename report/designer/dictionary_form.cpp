/*
 * Edits a report's data dictionary: its variables, grouped in categories, and the aliases of its
 * data sets, fields and band sources. Showing the form copies the three lists from the report, the
 * handlers change copies and trees side by side, and closing with OK writes the copies back, so
 * Cancel leaves the report's lists alone. A tree node carries its kind as its image index and its
 * list key in its text, so node and list have to change together. editedNode_ and aliasNode_
 * remember whose text the edit boxes hold; that text must be stored before another node takes
 * over.
 */
#include "report/designer/dictionary_form.h"

#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/data/data_set.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/page_control.h"
#include "platform/ui/controls/speed_button.h"
#include "platform/ui/controls/tree_view.h"
#include "report/designer/dialog_layout.h"
#include "report/data/report_dataset.h"
#include "report/designer/expression_hook.h"
#include "report/designer/variables_text_form.h"
#include "report/engine/component_paths.h"
#include "report/engine/control_helpers.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "platform/ui/graphics/bitmap.h"
#include "report/windows/combo_edit.h"
#include "report/windows/glyphs.h"

#include <memory>

namespace {

constexpr int kNone = 55076;
constexpr int kSystemVariables = 55075;
constexpr int kMaxNumberedName = 1000;
constexpr int kMaxCategoryLength = 255;
// The system variables by table row; row 1 stands for an expression and has no name.
const QStringList kSystemNames = {QStringLiteral("PAGE#"),        QString(),
                                  QStringLiteral("DATE"),         QStringLiteral("TIME"),
                                  QStringLiteral("LINE#"),        QStringLiteral("LINETHROUGH#"),
                                  QStringLiteral("COLUMN#"),      QStringLiteral("CURRENT#"),
                                  QStringLiteral("TOTALPAGES")};
// Caption ids run parallel to kSystemNames: row 2, DATE, has the id 55110 + 2 = 55112. A change of
// order in one has to be made in the other.
constexpr int kFirstSystemText = 55110;

// Names are matched without regard to case and the first match counts, so Total and TOTAL are one
// entry. Returns -1 when there is none.
int IndexOfEntry(const TbrNamedValues& list, const QString& name) {
  for (int i = 0; i < list.size(); ++i)
    if (list[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Appends when the name is missing, so a write under a stale name would bring a deleted entry
// back. That is why the deleting methods clear the nodes they remember.
void SetEntry(TbrNamedValues& list, const QString& name, const QString& value) {
  const int index = IndexOfEntry(list, name);
  if (index >= 0) list[index].second = value;
  else list.append({name, value});
}

void RemoveEntry(TbrNamedValues& list, const QString& name) {
  const int index = IndexOfEntry(list, name);
  if (index >= 0) list.removeAt(index);
}

// The list is flat: an entry with a leading space opens a category, and the entries after it
// belong to it until the next such entry. With ' Sales', 'Total', ' Stock', 'Count', Total is in
// Sales and Count in Stock.
bool IsHeader(const QString& name) { return name.startsWith(u' '); }

// The kind is stored as the image index, so changing a node's image also changes how the handlers
// treat it. No node counts as a placeholder, which spares callers a null check before they ask for
// the kind.
TbrDictNodeKind KindOf(const TTreeNode* node) {
  return node ? static_cast<TbrDictNodeKind>(node->ImageIndex()) : dnPlaceholder;
}

// The node's name: its text without the alias shown after it.
QString NameOf(const TTreeNode* node) {
  const int brace = node->Text().indexOf(QStringLiteral(" {"));
  return brace < 0 ? node->Text() : node->Text().left(brace);
}

// Takes the text between the first opening and the last closing brace, so 'Orders {Sales {EU}}'
// gives 'Sales {EU}'. Text without braces comes back whole: an item with no alias offers its own
// name for editing.
QString AliasOf(const TTreeNode* node) {
  const QString& text = node->Text();
  const int open = text.indexOf(u'{');
  const int close = text.lastIndexOf(u'}');
  return open < 0 || close < open ? text : text.mid(open + 1, close - open - 1);
}

QString NodeText(const QString& name, const QString& alias) {
  return alias.isEmpty() ? name : name + QStringLiteral(" {") + alias + u'}';
}

TTreeNode* AddNode(TTreeView* tree, TTreeNode* parent, const QString& text, TbrDictNodeKind kind) {
  TTreeNode* node = tree->Items()->AddChild(parent, text);
  node->SetImageIndex(kind);
  node->SetSelectedIndex(kind);
  return node;
}

// "Base" followed by the first number not yet taken; the last number when all are.
QString NumberedName(const TbrNamedValues& list, const QString& prefix, const QString& base) {
  // The prefix takes part in the search but not in the result: with ' Category1' in the list,
  // prefix ' ' and base 'Category' give 'Category2', and the caller adds the space itself.
  for (int n = 1; n <= kMaxNumberedName; ++n)
    if (IndexOfEntry(list, prefix + base + QString::number(n)) < 0) return base + QString::number(n);
  return base + QString::number(kMaxNumberedName);
}

TSpeedButton* SmallButton(TComponent* owner, TWinControl* parent, const char* name, int left, int top,
                          const QString& caption) {
  auto* button = PlaceControl<TSpeedButton>(owner, parent, name, left, top, 28, 24);
  button->SetCaption(caption);
  return button;
}

}  // namespace

TbrDictForm::TbrDictForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brDictForm", 53340, 440, 346);
  PageControl1 = PlaceControl<TPageControl>(this, this, "PageControl1", 8, 8, 424, 298);
  TabSheet1 = new TTabSheet(this);
  TabSheet1->SetPageControl(PageControl1);
  TabSheet1->SetCaption(LoadLocalizedString(53341));
  TabSheet2 = new TTabSheet(this);
  TabSheet2->SetPageControl(PageControl1);
  TabSheet2->SetCaption(LoadLocalizedString(53342));
  TabSheet3 = new TTabSheet(this);
  TabSheet3->SetPageControl(PageControl1);
  TabSheet3->SetCaption(LoadLocalizedString(53343));
  PlaceVariablesTab();
  PlaceAliasTab(TabSheet2,
                {FieldsTree, AllTablesLB, Label3, AddTableBtn, AddAllTablesBtn, RemoveTableBtn, RemoveAllTablesBtn,
                 GroupBox1, Label4, Edit1},
                53353);
  CB1 = PlaceCaptioned<TCheckBox>(this, GroupBox1, "CB1", 53356, 8, 50, 390, 17);
  CB1->OnClick = [this](TObject*) { CB1Click(); };
  FieldsTree->OnExpanding = [this](TObject*, TTreeNode* node, bool&) { FieldsTreeExpanding(node); };
  PlaceAliasTab(TabSheet3,
                {BandsTree, AllBandsLB, Label5, AddBandBtn, AddAllBandsBtn, RemoveBandBtn, RemoveAllBandsBtn, GroupBox2,
                 Label6, Edit2},
                53358);
  PageControl1->SetActivePageIndex(0);

  OkBtn = PlaceCaptioned<TButton>(this, this, "OkBtn", brstr::Ok, 276, 314, 75, 25);
  OkBtn->SetModalResult(mrOk);
  CancelBtn = PlaceCaptioned<TButton>(this, this, "CancelBtn", brstr::Cancel, 357, 314, 75, 25);
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);
  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  DoCreate();
}

void TbrDictForm::PlaceVariablesTab() {
  Label1 = PlaceCaptioned<TLabel>(this, TabSheet1, "Label1", 53344, 8, 8, 120, 14);
  VarTree = PlaceControl<TTreeView>(this, TabSheet1, "VarTree", 8, 52, 190, 212);
  Label1->SetFocusControl(VarTree);
  NewCategoryBtn = SmallButton(this, TabSheet1, "NewCategoryBtn", 8, 24, QStringLiteral("+□"));
  NewVarBtn = SmallButton(this, TabSheet1, "NewVarBtn", 38, 24, QStringLiteral("+x"));
  EditBtn = SmallButton(this, TabSheet1, "EditBtn", 68, 24, QStringLiteral("✎"));
  DelBtn = SmallButton(this, TabSheet1, "DelBtn", 98, 24, QStringLiteral("✕"));
  EditListBtn = SmallButton(this, TabSheet1, "EditListBtn", 128, 24, QStringLiteral("≡"));
  const std::pair<TSpeedButton*, int> hints[] = {
      {NewCategoryBtn, 53347}, {NewVarBtn, 53348}, {EditBtn, 53349}, {DelBtn, 53350}, {EditListBtn, 53351}};
  for (const auto& [button, hint] : hints) {
    button->SetHint(LoadLocalizedString(hint));
    button->SetShowHint(true);
  }
  Label2 = PlaceCaptioned<TLabel>(this, TabSheet1, "Label2", 53345, 208, 8, 120, 14);
  ValCombo = PlaceControl<TComboBox>(this, TabSheet1, "ValCombo", 208, 26, 200, 21);
  ValCombo->SetStyle(csDropDownList);
  ValList = PlaceControl<TListBox>(this, TabSheet1, "ValList", 208, 52, 200, 150);
  ExprCB = PlaceCaptioned<TCheckBox>(this, TabSheet1, "ExprCB", 53346, 208, 212, 200, 17);
  ExprEdit = PlaceControl<TbrComboEdit>(this, TabSheet1, "ExprEdit", 208, 236, 200, 21);
  ExprEdit->SetGlyph(EllipsisGlyph().get());

  VarTree->OnChange = [this](TObject*, TTreeNode* node) { VarTreeChange(node); };
  VarTree->OnEdited = [this](TObject*, TTreeNode* node, QString& text) {
    if (!RenameNode(node, text)) text = node->Text();
  };
  VarTree->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { TreeKeyDown(key, shift); };
  NewCategoryBtn->OnClick = [this](TObject*) { NewCategory(); };
  NewVarBtn->OnClick = [this](TObject*) { NewVariable(); };
  DelBtn->OnClick = [this](TObject*) { DeleteNode(); };
  EditBtn->OnClick = [this](TObject*) { EditSelectedName(); };
  EditListBtn->OnClick = [this](TObject*) { EditList(); };
  ValCombo->OnChange = [this](TObject*) { ValComboChange(); };
  ValList->OnClick = [this](TObject*) { ValListClick(); };
  ExprCB->OnClick = [this](TObject*) { ExprCBClick(); };
  // The node is remembered on entry because the selection may have moved on by the time the text
  // is stored.
  ExprEdit->OnEnter = [this](TObject*) { editedNode_ = VarTree->Selected(); };
  ExprEdit->OnExit = [this](TObject*) { ExprEditExit(); };
  ExprEdit->OnButtonClick = [this](TObject*) {
    QString expression = ExprEdit->Text();
    if (EditExpression(expression)) ExprEdit->SetText(expression);
  };
}

void TbrDictForm::PlaceAliasTab(TTabSheet* sheet, const AliasTab& tab, int listCaption) {
  const QByteArray prefix = sheet == TabSheet2 ? "Tables" : "Bands";
  tab.listLabel = PlaceCaptioned<TLabel>(this, sheet, (prefix + "Label").constData(), listCaption, 8, 4, 170, 14);
  tab.list = PlaceControl<TListBox>(this, sheet, (prefix + "LB").constData(), 8, 20, 176, 140);
  tab.list->SetMultiSelect(true);
  tab.list->SetSorted(true);
  tab.add = SmallButton(this, sheet, (prefix + "AddBtn").constData(), 192, 30, QStringLiteral(">"));
  tab.addAll = SmallButton(this, sheet, (prefix + "AddAllBtn").constData(), 192, 58, QStringLiteral(">>"));
  tab.remove = SmallButton(this, sheet, (prefix + "RemoveBtn").constData(), 192, 96, QStringLiteral("<"));
  tab.removeAll = SmallButton(this, sheet, (prefix + "RemoveAllBtn").constData(), 192, 124, QStringLiteral("<<"));
  tab.tree = PlaceControl<TTreeView>(this, sheet, (prefix + "Tree").constData(), 228, 4, 180, 156);
  tab.group = PlaceCaptioned<TGroupBox>(this, sheet, (prefix + "Group").constData(), 53354, 8, 166, 400, 90);
  tab.aliasLabel = PlaceCaptioned<TLabel>(this, tab.group, (prefix + "AliasLabel").constData(), 53355, 8, 22, 60, 14);
  tab.edit = PlaceControl<TEdit>(this, tab.group, (prefix + "Edit").constData(), 72, 18, 320, 21);
  tab.aliasLabel->SetFocusControl(tab.edit);

  // The handlers capture plain pointers by value; tab itself is a temporary of the constructor's
  // call and is gone when they run.
  TTreeView* tree = tab.tree;
  TListBox* list = tab.list;
  TEdit* edit = tab.edit;
  tab.add->OnClick = [this, tree, list](TObject*) { AddSelected(tree, list); };
  tab.addAll->OnClick = [this, tree, list](TObject*) { AddAll(tree, list); };
  tab.remove->OnClick = [this, tree, list](TObject*) { RemoveSelected(tree, list); };
  tab.removeAll->OnClick = [this, tree, list](TObject*) { RemoveAll(tree, list); };
  list->OnDblClick = [this, tree, list](TObject*) { AddSelected(tree, list); };
  tree->OnChange = [this, tree, edit](TObject*, TTreeNode* node) {
    // The order matters: CommitAlias writes to aliasNode_, so it has to run while that still names
    // the node being left.
    CommitAlias(tree, edit);
    aliasNode_ = node;
    edit->SetText(KindOf(node) == dnRoot || !node ? QString() : AliasOf(node));
    // Filling the box is no edit. Without this reset, merely passing over a node could store its
    // own name as its alias.
    edit->SetModified(false);
    if (tree == FieldsTree) FieldsTreeChange(node);
  };
  edit->OnExit = [this, tree, edit](TObject*) { CommitAlias(tree, edit); };
  // Enter moves between the tree and the alias; Space excludes a field or includes it again.
  tree->OnKeyDown = [this, edit](TObject*, Word& key, TShiftState) {
    if (key == VK_RETURN && edit->CanFocus()) {
      edit->SetFocus();
      key = 0;
    } else if (key == VK_SPACE && edit == Edit1) {
      CB1->SetChecked(!CB1->Checked());
      CB1Click();
      key = 0;
    }
  };
  edit->OnKeyDown = [tree](TObject*, Word& key, TShiftState) {
    if (key != VK_RETURN || !tree->CanFocus()) return;
    tree->SetFocus();
    key = 0;
  };
}

// --- Showing and closing ---

void TbrDictForm::FormShow(TObject*) {
  if (!Report) Report = dynamic_cast<TbrReport*>(RunState().CurrentReport);
  if (!Report) return;
  variables_ = Report->Dictionary.Variables;
  aliases_ = Report->Dictionary.Aliases;
  bandAliases_ = Report->Dictionary.BandSourceAliases;
  aliasNode_ = editedNode_ = nullptr;
  FillVariablesTree();

  TComponent* owner = Report->ComponentOwner();
  QStringList dataSets;
  for (const QString& name : GetComponentNames<TDataSet>(owner))
    if (FindReportComponent(name) && Report->DataDictionary().IsDatasetAllowed(name)) dataSets << name;
  FillAliasTab(FieldsTree, AllTablesLB, dataSets, aliases_, 53352, dnDataSet);
  FillAliasTab(BandsTree, AllBandsLB, GetComponentNames<TbrDataset>(owner), bandAliases_, 53357, dnBandSource);

  ValCombo->Items()->Clear();
  QStringList listed = Report->DataDictionary().GetDataSetList();
  listed.sort(Qt::CaseInsensitive);
  for (const QString& name : listed) ValCombo->Items()->Add(name);
  // Added last, after the sorted data sets: IsSystemEntry recognizes it by that position alone.
  ValCombo->Items()->Add(LoadLocalizedString(kSystemVariables));
  ValCombo->SetItemIndex(0);
  FillValList();
  ExprEdit->SetEnabled(ExprCB->Checked());
  SelectFirstNode();
}

void TbrDictForm::FormClose() {
  if (ModalResult() != mrOk || !Report) return;
  // The form may close while a box still holds unsaved text, so pending edits go into the copies
  // before the copies go to the report.
  if (ExprEdit->Enabled()) ExprEditExit();
  CommitAlias(FieldsTree, Edit1);
  CommitAlias(BandsTree, Edit2);
  Report->Dictionary.Variables = variables_;
  Report->Dictionary.Aliases = aliases_;
  Report->Dictionary.BandSourceAliases = bandAliases_;
}

// --- Variables ---

void TbrDictForm::FillVariablesTree() {
  // Building the tree must not count as the user moving through it, so VarTreeChange ignores
  // selection changes made here.
  suppress_ = true;
  VarTree->Items()->Clear();
  TTreeNode* category = nullptr;
  // An entry standing before the first header has no category to go under; it gets no node but
  // stays in variables_.
  for (const auto& [name, value] : variables_) {
    if (IsHeader(name)) category = AddNode(VarTree, nullptr, name.mid(1).left(kMaxCategoryLength), dnCategory);
    else if (category) AddNode(VarTree, category, name, dnVariable);
  }
  if (VarTree->Items()->Count() == 0) AddPlaceholder();
  else VarTree->SetShowRoot(true);
  VarTree->FullExpand();
  suppress_ = false;
}

// The placeholder is what an empty tree shows. Its kind fails the checks for category or variable,
// so renaming and deleting pass over it, and NewCategory takes it away again.
void TbrDictForm::AddPlaceholder() {
  AddNode(VarTree, nullptr, LoadLocalizedString(kNone), dnPlaceholder);
  VarTree->SetShowRoot(false);
  ExprCB->SetEnabled(false);
}

void TbrDictForm::SelectFirstNode() {
  TTreeNode* first = VarTree->Items()->GetFirstNode();
  VarTree->SetSelected(first);
  VarTreeChange(first);
}

void TbrDictForm::VarTreeChange(TTreeNode* node) {
  if (suppress_) return;
  // Text typed for the node being left is stored first, because ShowValue below replaces it.
  ExprEditExit();
  const TbrDictNodeKind kind = KindOf(node);
  if (kind != dnCategory && kind != dnVariable) return;
  ExprCB->SetEnabled(kind == dnVariable);
  if (kind != dnVariable) SetExprChecked(false);
  const int index = kind == dnVariable ? IndexOfEntry(variables_, node->Text()) : -1;
  ShowValue(index >= 0 ? variables_[index].second : QString());
}

void TbrDictForm::NewCategory() {
  if (KindOf(VarTree->Items()->GetFirstNode()) == dnPlaceholder) {
    VarTree->Items()->Clear();
    VarTree->SetShowRoot(true);
    ExprCB->SetEnabled(true);
  }
  const QString name = NumberedName(variables_, QStringLiteral(" "), QStringLiteral("Category"));
  variables_.append({u' ' + name, QString()});
  TTreeNode* node = AddNode(VarTree, nullptr, name, dnCategory);
  VarTree->SetSelected(node);
  node->EditText();
}

void TbrDictForm::NewVariable() {
  TTreeNode* selected = VarTree->Selected();
  const TbrDictNodeKind kind = KindOf(selected);
  if (kind != dnCategory && kind != dnVariable) return;
  TTreeNode* category = kind == dnCategory ? selected : selected->Parent();
  const QString name = NumberedName(variables_, QString(), QStringLiteral("Variable"));
  // New variables go to the end of their category: with ' A', 'x', ' B' and A selected, header is
  // 0 and next stops at 2, so the entry is inserted before ' B'. Appending it would put it into B.
  const int header = IndexOfEntry(variables_, u' ' + category->Text());
  int next = header + 1;
  while (next < variables_.size() && !IsHeader(variables_[next].first)) ++next;
  // Inserted before a later category it gets the value 0, as the engine's insert gives.
  if (next < variables_.size()) variables_.insert(next, {name, QStringLiteral("0")});
  else variables_.append({name, QString()});
  TTreeNode* node = AddNode(VarTree, category, name, dnVariable);
  category->Expand(false);
  VarTree->SetSelected(node);
  node->EditText();
}

// The key is built as in the list, with a leading space for a category. A name taken by another
// entry is refused, while a change of case alone, total to Total, passes. Variables need no change
// when their category is renamed, since position ties them to it.
bool TbrDictForm::RenameNode(TTreeNode* node, const QString& text) {
  const TbrDictNodeKind kind = KindOf(node);
  if (kind != dnCategory && kind != dnVariable) return false;
  const QString prefix = kind == dnCategory ? QStringLiteral(" ") : QString();
  const QString oldKey = prefix + node->Text();
  const QString newKey = prefix + text;
  if (oldKey.compare(newKey, Qt::CaseInsensitive) != 0 && IndexOfEntry(variables_, newKey) >= 0) return false;
  const int index = IndexOfEntry(variables_, oldKey);
  if (index >= 0) variables_[index].first = newKey;
  node->SetText(text);
  return true;
}

void TbrDictForm::EditSelectedName() {
  TTreeNode* node = VarTree->Selected();
  if (KindOf(node) == dnCategory || KindOf(node) == dnVariable) node->EditText();
}

void TbrDictForm::DeleteNode() {
  TTreeNode* node = VarTree->Selected();
  const TbrDictNodeKind kind = KindOf(node);
  if (kind == dnCategory) {
    const int header = IndexOfEntry(variables_, u' ' + node->Text());
    // A category goes with its variables: the range runs from its header to the next header or the
    // end of the list.
    int end = header + 1;
    while (end < variables_.size() && !IsHeader(variables_[end].first)) ++end;
    if (header >= 0) variables_.remove(header, end - header);
  } else if (kind == dnVariable) {
    RemoveEntry(variables_, node->Text());
  } else {
    return;
  }
  // Cleared before the node goes: a later ExprEditExit would otherwise use a destroyed node, and
  // SetEntry could put the removed variable back.
  editedNode_ = nullptr;
  node->Delete();
  if (VarTree->Items()->Count() == 0) {
    AddPlaceholder();
    VarTree->SetSelected(VarTree->Items()->GetFirstNode());
  }
}

void TbrDictForm::TreeKeyDown(Word& key, TShiftState shift) {
  if (key == VK_INSERT) {
    const bool usable = KindOf(VarTree->Selected()) == dnCategory || KindOf(VarTree->Selected()) == dnVariable;
    if (shift.testFlag(ssCtrl) || !usable) NewCategory();
    else NewVariable();
  } else if (key == VK_RETURN) {
    EditSelectedName();
  } else if (key == VK_DELETE) {
    DeleteNode();
  } else if (key == VK_ESCAPE) {
    CancelBtn->Click();
  } else {
    return;
  }
  key = 0;
}

bool TbrDictForm::IsSystemEntry() const { return ValCombo->ItemIndex() == ValCombo->Items()->Count() - 1; }

void TbrDictForm::FillValList() {
  ValList->Items()->Clear();
  ValList->Items()->Add(LoadLocalizedString(kNone));
  if (IsSystemEntry()) {
    // Row 0 of the list is the none entry. Row 1 of the table is skipped, so PAGE# sits in list
    // row 1 while the later names keep their table row, DATE in row 2. ShowValue and ValListClick
    // rely on this.
    for (int row = 0; row < kSystemNames.size(); ++row)
      if (row != 1) ValList->Items()->Add(LoadLocalizedString(kFirstSystemText + row));
  } else if (ValCombo->ItemIndex() >= 0) {
    for (const QString& field : Report->DataDictionary().GetFieldList(ValCombo->Text())) ValList->Items()->Add(field);
  }
}

void TbrDictForm::ValComboChange() { FillValList(); }

// A field reference, then a system variable, then an expression.
void TbrDictForm::ShowValue(const QString& value) {
  const TbrDataDictionary& dictionary = Report->DataDictionary();
  // Splits at the last point, so Orders."Total" gives data set Orders and, once the quotes are
  // off, field Total; the data set name may itself contain a point. Nothing is decided until the
  // field is found in the list: with no data set named 1, a value of 1.5 falls through to the
  // expression.
  const int point = value.lastIndexOf(u'.');
  if (point >= 0) {
    const QString dataSet = value.left(point);
    QString field = value.mid(point + 1);
    // The bound leaves out the last combo entry, the system variables, which name no data set.
    for (int i = 0; i + 1 < ValCombo->Items()->Count(); ++i) {
      if (dictionary.RealDataSetName(ValCombo->Items()->Get(i)).compare(dataSet, Qt::CaseInsensitive) != 0) continue;
      if (ValCombo->ItemIndex() != i) {
        ValCombo->SetItemIndex(i);
        FillValList();
      }
      if (field.startsWith(u'"')) field = field.mid(1, field.size() - 2);
      for (int row = 1; row < ValList->Items()->Count(); ++row)
        if (dictionary.RealFieldName(ValList->Items()->Get(row)) == field) {
          ValList->SetItemIndex(row);
          SetExprChecked(false);
          return;
        }
    }
  }
  // Blank values are ruled out first, as they could match the nameless row of the table.
  const int system = value.trimmed().isEmpty() ? -1 : kSystemNames.indexOf(value.toUpper());
  if (system >= 0) {
    ValCombo->SetItemIndex(ValCombo->Items()->Count() - 1);
    FillValList();
    ValList->SetItemIndex(system == 0 ? 1 : system);
    SetExprChecked(false);
    return;
  }
  ValList->SetItemIndex(0);
  ExprEdit->SetText(value);
  SetExprChecked(!value.isEmpty());
}

void TbrDictForm::SetExprChecked(bool checked) {
  // ExprCBClick runs under suppress_, so it adjusts the controls but does not empty the selected
  // variable. The old flag is restored rather than cleared, as the call may come inside another
  // suppressed stretch.
  const bool saved = suppress_;
  suppress_ = true;
  ExprCB->SetChecked(checked);
  ExprCBClick();
  suppress_ = saved;
}

void TbrDictForm::SetSelectedValue(const QString& value) {
  TTreeNode* node = VarTree->Selected();
  if (KindOf(node) == dnVariable) SetEntry(variables_, node->Text(), value);
}

void TbrDictForm::ValListClick() {
  // Leaves expression mode with the list untouched. Without the suppression inside this call,
  // ExprCBClick would reset the row before it is read below.
  SetExprChecked(false);
  const int row = ValList->ItemIndex();
  if (row <= 0) {
    SetSelectedValue(QString());
  } else if (IsSystemEntry()) {
    SetSelectedValue(kSystemNames[row == 1 ? 0 : row]);
  } else {
    // The names shown are turned into the real ones and stored in the form that ShowValue splits
    // again, as in Orders."Total".
    const TbrDataDictionary& dictionary = Report->DataDictionary();
    SetSelectedValue(dictionary.RealDataSetName(ValCombo->Text()) + QStringLiteral(".\"") +
                     dictionary.RealFieldName(ValList->Items()->Get(row)) + u'"');
  }
}

void TbrDictForm::ExprCBClick() {
  const bool checked = ExprCB->Checked();
  TControl* const controls[] = {ExprEdit};
  SetControlsEnabled(controls, checked);
  if (checked) {
    editedNode_ = VarTree->Selected();
    // A focused tree keeps the focus, so moving through the variables with the arrow keys is not
    // broken off by one that holds an expression.
    if (!VarTree->Focused() && ExprEdit->CanFocus()) ExprEdit->SetFocus();
    ValList->SetItemIndex(0);
    return;
  }
  ExprEdit->SetText(QString());
  if (suppress_) return;
  ValList->SetItemIndex(0);
  SetSelectedValue(QString());
}

// Writes through editedNode_ rather than the selection. VarTreeChange and FormClose call it too,
// so it has to bear being run twice, and it does nothing while the edit is disabled, when its text
// belongs to no variable.
void TbrDictForm::ExprEditExit() {
  if (KindOf(editedNode_) == dnVariable && ExprEdit->Enabled())
    SetEntry(variables_, editedNode_->Text(), ExprEdit->Text());
}

void TbrDictForm::EditList() {
  std::unique_ptr<TbrVaredForm> form(new TbrVaredForm(nullptr));
  form->Variables = &variables_;
  if (form->ShowModal() == mrOk) FillVariablesTree();
  SelectFirstNode();
}

// --- Field and band data-source aliases ---

TbrNamedValues& TbrDictForm::CopyOf(const TTreeView* tree) { return tree == FieldsTree ? aliases_ : bandAliases_; }

// Names with an entry in the copy become nodes, the rest go to the list at the left. Entries whose
// name is not among the given ones stay in the copy without a node, so a data set that is not
// there now keeps its alias.
void TbrDictForm::FillAliasTab(TTreeView* tree, TListBox* list, const QStringList& names, const TbrNamedValues& copy,
                               int rootText, TbrDictNodeKind kind) {
  tree->Items()->Clear();
  list->Items()->Clear();
  TTreeNode* root = AddNode(tree, nullptr, LoadLocalizedString(rootText), dnRoot);
  QStringList sorted = names;
  sorted.sort(Qt::CaseInsensitive);
  for (const QString& name : sorted) {
    const int index = IndexOfEntry(copy, name);
    if (index < 0) {
      list->Items()->Add(name);
      continue;
    }
    TTreeNode* node = AddNode(tree, root, NodeText(name, copy[index].second), kind);
    if (kind == dnDataSet) AddNode(tree, node, LoadLocalizedString(kNone), dnPlaceholder);
  }
  root->Expand(false);
  tree->SetSelected(root);
}

// The fields replace the placeholder when a data set is first opened.
void TbrDictForm::FieldsTreeExpanding(TTreeNode* node) {
  // A field as last child means the data set was loaded before. A node with no children passes the
  // test as well, since KindOf answers dnPlaceholder for null, so a failed read can be tried
  // again.
  if (KindOf(node) != dnDataSet || KindOf(node->GetLastChild()) != dnPlaceholder) return;
  node->DeleteChildren();
  const QString dataSet = NameOf(node);
  TStringList fields;
  try {
    GetDataSetFieldNames(dynamic_cast<TDataSet*>(FindReportComponent(dataSet)), fields);
  } catch (const std::exception&) {
    // A data set that cannot list its fields ends up with none, and the error does not leave the
    // handler.
    fields.Clear();
  }
  QStringList names;
  for (int i = 0; i < fields.Count(); ++i) names << fields[i];
  names.sort(Qt::CaseInsensitive);
  for (const QString& field : names) {
    // A field has three states: no entry means it is shown under its own name, an empty alias
    // means it is excluded, and another alias is shown in braces. Keys carry no quotes here, as in
    // Orders.Total.
    const int index = IndexOfEntry(aliases_, dataSet + u'.' + field);
    if (index < 0) AddNode(FieldsTree, node, field, dnField);
    else if (aliases_[index].second.isEmpty()) AddNode(FieldsTree, node, field, dnExcludedField);
    else AddNode(FieldsTree, node, NodeText(field, aliases_[index].second), dnField);
  }
}

void TbrDictForm::FieldsTreeChange(TTreeNode* node) {
  // The check box follows the node here; the flag keeps CB1Click from taking that for the user's
  // choice.
  const bool saved = suppress_;
  suppress_ = true;
  CB1->SetChecked(KindOf(node) == dnExcludedField);
  suppress_ = saved;
}

void TbrDictForm::CommitAlias(TTreeView* tree, TEdit* edit) {
  TTreeNode* node = aliasNode_;
  // aliasNode_ serves both alias tabs, so the tree check keeps one tab's box from writing into the
  // other's node.
  if (!node || node->TreeView() != tree || !edit->Modified()) return;
  edit->SetModified(false);
  const TbrDictNodeKind kind = KindOf(node);
  const QString alias = edit->Text();
  if (kind == dnDataSet || kind == dnBandSource) {
    // For a data set an empty alias just drops the braces. The entry stays, and it is the entry
    // that puts the data set in the tree when the form is shown again.
    node->SetText(NodeText(NameOf(node), alias));
    SetEntry(CopyOf(tree), NameOf(node), alias);
  } else if (kind == dnField || kind == dnExcludedField) {
    // An empty alias hides the field.
    node->SetText(NodeText(NameOf(node), alias));
    node->SetImageIndex(alias.isEmpty() ? dnExcludedField : dnField);
    SetEntry(aliases_, NameOf(node->Parent()) + u'.' + NameOf(node), alias);
    if (tree->Selected() == node) FieldsTreeChange(node);
  }
}

void TbrDictForm::CB1Click() {
  TTreeNode* node = FieldsTree->Selected();
  const TbrDictNodeKind kind = KindOf(node);
  if (suppress_ || (kind != dnField && kind != dnExcludedField)) return;
  const QString key = NameOf(node->Parent()) + u'.' + NameOf(node);
  // Including a field removes its entry altogether, so an alias it had before is gone and it
  // returns under its own name.
  if (CB1->Checked()) SetEntry(aliases_, key, QString());
  else RemoveEntry(aliases_, key);
  node->SetImageIndex(CB1->Checked() ? dnExcludedField : dnField);
  node->SetText(NameOf(node));
  Edit1->SetText(NameOf(node));
}

void TbrDictForm::AddSelected(TTreeView* tree, TListBox* list) {
  TTreeNode* root = tree->Items()->GetFirstNode();
  const TbrDictNodeKind kind = tree == FieldsTree ? dnDataSet : dnBandSource;
  int last = -1;
  // Runs from the end because deleting row i shifts the rows after it. last ends as the topmost
  // row removed: with rows 1 and 3 of five chosen it is 1, and the selection lands on what moved
  // up there.
  for (int i = list->Items()->Count() - 1; i >= 0; --i) {
    if (!list->Selected(i)) continue;
    const QString name = list->Items()->Get(i);
    TTreeNode* node = AddNode(tree, root, name, kind);
    if (kind == dnDataSet) AddNode(tree, node, LoadLocalizedString(kNone), dnPlaceholder);
    SetEntry(CopyOf(tree), name, QString());
    list->Items()->Delete(i);
    last = i;
  }
  root->Expand(false);
  tree->SetSelected(root);
  if (last >= 0 && list->Items()->Count() > 0) list->SetItemIndex(std::min(last, list->Items()->Count() - 1));
}

void TbrDictForm::AddAll(TTreeView* tree, TListBox* list) {
  for (int i = 0; i < list->Items()->Count(); ++i) list->SetSelected(i, true);
  AddSelected(tree, list);
}

void TbrDictForm::RemoveSelected(TTreeView* tree, TListBox* list) {
  TTreeNode* node = tree->Selected();
  const TbrDictNodeKind kind = KindOf(node);
  if (kind != dnDataSet && kind != dnBandSource) return;
  const QString name = NameOf(node);
  TbrNamedValues& copy = CopyOf(tree);
  // The point at the end limits the match to this data set's fields: removing Orders takes
  // Orders.Total but not Orders2.Total.
  const QString fieldPrefix = name + u'.';
  copy.removeIf([&](const auto& entry) { return entry.first.startsWith(fieldPrefix, Qt::CaseInsensitive); });
  RemoveEntry(copy, name);
  list->Items()->Add(name);
  // The node is about to be destroyed, so a later CommitAlias must not reach for it.
  if (aliasNode_ == node) aliasNode_ = nullptr;
  node->Delete();
}

void TbrDictForm::RemoveAll(TTreeView* tree, TListBox* list) {
  TTreeNode* root = tree->Items()->GetFirstNode();
  // The names are collected before the nodes go. The copy is then cleared as a whole, including
  // entries that have no node.
  for (int i = 0; i < root->Count(); ++i) list->Items()->Add(NameOf(root->Item(i)));
  CopyOf(tree).clear();
  aliasNode_ = nullptr;
  root->DeleteChildren();
}
