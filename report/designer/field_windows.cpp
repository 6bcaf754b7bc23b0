/*
 * Runs two windows that list the data sets and fields of a report's dictionary. In both, choosing
 * a data set refills the field list, and the report is looked up again on each fill, so Report may
 * be set after construction. The field list window also keeps the last data set in a static shared
 * by its instances, since closing frees the window, and stores its placement and splitter position
 * when it hides. The dialog fills its lists on show and leaves the chosen data set's component in
 * ChosenDataSet for the caller.
 */
#include "report/designer/field_windows.h"

#include "platform/rtl/registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/check_box.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/controls/group_box.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/controls/list_box.h"
#include "platform/ui/controls/panel.h"
#include "platform/ui/core/cursors.h"
#include "report/designer/designer_contract.h"
#include "report/designer/dialog_layout.h"
#include "report/engine/component_paths.h"
#include "report/engine/control_helpers.h"
#include "report/engine/data_dictionary.h"
#include "report/engine/globals.h"
#include "report/engine/report.h"
#include "report/engine/strings.h"
#include "report/windows/placement.h"

#include <algorithm>

namespace {

const QString kFieldListClass = QStringLiteral("TbrInsFieldsForm");
constexpr int kDefaultListHeight = 120;
constexpr int kDefaultUnrollHeight = 300;
constexpr int kRolledHeight = 30;
constexpr int kSplitterHeight = 4;

// Null when no report is given and the current one is missing or not a TbrReport; callers must
// check.
TbrReport* ReportOrCurrent(TbrReport* report) {
  return report ? report : dynamic_cast<TbrReport*>(RunState().CurrentReport);
}

}  // namespace

QString TbrInsFieldsForm::SettingsSection() { return QStringLiteral("Form\\") + kFieldListClass; }

QString& TbrInsFieldsForm::LastInsDataSet() {
  static QString last;
  return last;
}

TbrInsFieldsForm::TbrInsFieldsForm(TComponent* owner) : TForm(owner) {
  SetName(QStringLiteral("brInsFieldsForm"));
  SetBorderStyle(bsSizeToolWin);
  SetCaption(LoadLocalizedString(53450));
  SetBounds(100, 100, 180, 340);
  DatasetsLB = PlaceControl<TListBox>(this, this, "DatasetsLB", 0, 0, 180, kDefaultListHeight);
  Splitter = PlaceControl<TPanel>(this, this, "Splitter", 0, kDefaultListHeight, 180, kSplitterHeight);
  Splitter->SetBevelOuter(bvNone);
  Splitter->SetCursor(crVSplit);
  FieldsLB = PlaceControl<TListBox>(this, this, "FieldsLB", 0, kDefaultListHeight + kSplitterHeight, 180, 200);
  FieldsLB->SetDragMode(dmAutomatic);

  // The placement comes first, because the unroll height and the list's visibility below are taken
  // from the restored size.
  RestoreFormPlacement(this, kFieldListClass);
  const TRegistryIniFile ini(RegistryRoot());
  listHeight_ = ini.ReadInteger(SettingsSection(), QStringLiteral("SplitterPos"), kDefaultListHeight);
  // A height restored below 30 is too small to unroll to, so 300 is used instead.
  unrollHeight_ = Height() < kRolledHeight ? kDefaultUnrollHeight : Height();
  DatasetsLB->SetVisible(ClientHeight() >= 20);
  PlaceLists();

  DatasetsLB->OnClick = [this](TObject*) { DatasetsLBClick(); };
  Splitter->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int y) {
    dragging_ = true;
    pressY_ = y;
  };
  Splitter->OnMouseMove = [this](TObject*, TShiftState, int, int y) {
    if (!dragging_) return;
    // y counts from the splitter's own top, and the splitter moves with the list. Pressed at 2 and
    // dragged to 7, the list grows by 5 and the pointer is at 2 again, so pressY_ stays fixed.
    listHeight_ = std::max(listHeight_ + y - pressY_, 0);
    PlaceLists();
  };
  Splitter->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { dragging_ = false; };
  // The result is dropped; the call is made to refresh draggedField_ and LastInsDataSet as the
  // drag starts.
  FieldsLB->OnStartDrag = [this](TObject*, TDragObject*&) { DraggedField(); };
  OnResize = [this](TObject*) { PlaceLists(); };
  DoCreate();
}

void TbrInsFieldsForm::PlaceLists() {
  if (!FieldsLB) return;
  const int width = ClientWidth();
  // Only the shown height is limited; listHeight_ keeps the wish for when the window grows again.
  // With 120 wanted and 80 pixels of client height, the list gets 76, the splitter 4 and the
  // fields 0.
  const int height = std::min(listHeight_, std::max(ClientHeight() - kSplitterHeight, 0));
  DatasetsLB->SetBounds(0, 0, width, height);
  Splitter->SetBounds(0, height, width, kSplitterHeight);
  FieldsLB->SetBounds(0, height + kSplitterHeight, width, std::max(ClientHeight() - height - kSplitterHeight, 0));
}

void TbrInsFieldsForm::DoShow() {
  FillLists();
  TForm::DoShow();
}

void TbrInsFieldsForm::FillLists() {
  TbrReport* report = ReportOrCurrent(Report);
  DatasetsLB->Items()->Clear();
  FieldsLB->Items()->Clear();
  dataSetCount_ = 0;
  if (!report) return;
  TbrDataDictionary& dictionary = report->DataDictionary();
  for (const QString& name : dictionary.GetDataSetList()) DatasetsLB->Items()->Add(name);
  // Counted between the two loops, this is the border DatasetsLBClick and DraggedField go by: with
  // three data sets, indexes 0 to 2 are data sets and 3 onwards are variable categories.
  dataSetCount_ = DatasetsLB->Items()->Count();
  if (ListVariables)
    for (const QString& category : dictionary.GetCategoryList()) DatasetsLB->Items()->Add(category);
  if (DatasetsLB->Items()->Count() == 0) return;
  // A remembered name no longer in the list gives -1, which becomes the first entry.
  DatasetsLB->SetItemIndex(std::max(DatasetsLB->Items()->IndexOf(LastInsDataSet()), 0));
  DatasetsLBClick();
}

void TbrInsFieldsForm::DatasetsLBClick() {
  TbrReport* report = ReportOrCurrent(Report);
  const int index = DatasetsLB->ItemIndex();
  FieldsLB->Items()->Clear();
  if (!report || index < 0) return;
  const QString entry = DatasetsLB->Items()->Get(index);
  TbrDataDictionary& dictionary = report->DataDictionary();
  const QStringList fields =
      index < dataSetCount_ ? dictionary.GetFieldList(entry) : dictionary.GetVariablesList(entry);
  for (const QString& field : fields) FieldsLB->Items()->Add(field);
}

void TbrInsFieldsForm::RefreshFieldLists() {
  // Stored before FillLists clears the list, because FillLists selects the entry by this name.
  if (DatasetsLB->Items()->Count() > 0 && DatasetsLB->ItemIndex() >= 0)
    LastInsDataSet() = DatasetsLB->Items()->Get(DatasetsLB->ItemIndex());
  FillLists();
}

QString TbrInsFieldsForm::DraggedField() {
  if (DatasetsLB->Items()->Count() > 0 && DatasetsLB->ItemIndex() >= 0)
    LastInsDataSet() = DatasetsLB->Items()->Get(DatasetsLB->ItemIndex());
  const int field = FieldsLB->ItemIndex();
  if (field >= 0) {
    const QString name = FieldsLB->Items()->Get(field);
    // A field Name of data set Orders gives Orders."Name"; a variable gives its bare name. With no
    // field selected the previous result is returned.
    draggedField_ = DatasetsLB->ItemIndex() >= dataSetCount_ ? name : LastInsDataSet() + QStringLiteral(".\"") + name + u'"';
  }
  return draggedField_;
}

void TbrInsFieldsForm::DoHide() {
  StoreSettings([this] {
    SaveFormPlacement(this, kFieldListClass);
    TRegistryIniFile(RegistryRoot()).WriteInteger(SettingsSection(), QStringLiteral("SplitterPos"), listHeight_);
  });
  // Called for its side effect: the selected data set is remembered before the window goes away.
  DraggedField();
  TForm::DoHide();
  TbrReportDesigner* designer = CurrentDesigner();
  if (designer && designer->Visible() && designer->CanFocus()) designer->SetFocus();
}

void TbrInsFieldsForm::DoClose(TCloseAction& action) {
  TForm::DoClose(action);
  // Set after the inherited call, so that nothing decided there replaces it.
  action = caFree;
}

bool TbrInsFieldsForm::RolledUp() const { return Height() <= kRolledHeight; }

void TbrInsFieldsForm::ToggleRoll() {
  if (RolledUp()) {
    UnrollFieldWindow();
    return;
  }
  // Taken before the client area shrinks to nothing, or unrolling would bring back the rolled
  // height.
  unrollHeight_ = Height();
  SetClientHeight(0);
  DatasetsLB->SetVisible(false);
  if (OnRollChanged) OnRollChanged();
}

void TbrInsFieldsForm::UnrollFieldWindow() {
  SetHeight(unrollHeight_);
  DatasetsLB->SetVisible(true);
  PlaceLists();
  if (OnRollChanged) OnRollChanged();
}

TbrInsertFieldsForm::TbrInsertFieldsForm(TComponent* owner) : TForm(owner) {
  StartDialogWindow(this, "brInsertFieldsForm", 53630, 330, 262);
  Label1 = PlaceCaptioned<TLabel>(this, this, "Label1", 53631, 8, 8, 160, 14);
  DatasetCB = PlaceControl<TComboBox>(this, this, "DatasetCB", 8, 24, 180, 21);
  DatasetCB->SetStyle(csDropDownList);
  DatasetCB->SetSorted(true);
  Label1->SetFocusControl(DatasetCB);
  FieldsL = PlaceControl<TListBox>(this, this, "FieldsL", 8, 52, 180, 202);
  FieldsL->SetMultiSelect(true);
  GroupBox1 = PlaceCaptioned<TGroupBox>(this, this, "GroupBox1", 53632, 196, 20, 126, 66);
  HorzRB = PlaceCaptioned<TRadioButton>(this, GroupBox1, "HorzRB", 53633, 10, 20, 110, 17);
  HorzRB->SetChecked(true);
  VertRB = PlaceCaptioned<TRadioButton>(this, GroupBox1, "VertRB", 53634, 10, 40, 110, 17);
  HeaderCB = PlaceCaptioned<TCheckBox>(this, this, "HeaderCB", 53635, 198, 96, 124, 17);
  HeaderCB->SetChecked(true);
  BandCB = PlaceCaptioned<TCheckBox>(this, this, "BandCB", 53636, 198, 118, 124, 17);
  BandCB->SetChecked(true);
  OkBtn = PlaceCaptioned<TButton>(this, this, "OkBtn", brstr::Ok, 247, 198, 75, 25);
  OkBtn->SetModalResult(mrOk);
  OkBtn->SetDefault(true);
  CancelBtn = PlaceCaptioned<TButton>(this, this, "CancelBtn", brstr::Cancel, 247, 229, 75, 25);
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);
  DatasetCB->OnChange = [this](TObject*) { DatasetCBChange(); };
  OnShow = [this](TObject* sender) { FormShow(sender); };
  DoCreate();
}

void TbrInsertFieldsForm::FormShow(TObject*) {
  // Cleared first, so the early returns below leave no data set from an earlier showing.
  ChosenDataSet = nullptr;
  DatasetCB->Items()->Clear();
  FieldsL->Items()->Clear();
  TbrReport* report = ReportOrCurrent(Report);
  if (!report) return;
  for (const QString& name : report->DataDictionary().GetDataSetList()) DatasetCB->Items()->Add(name);
  if (DatasetCB->Items()->Count() == 0) return;
  // The combo is sorted, so this is the first name in sort order, not the dictionary's first.
  DatasetCB->SetItemIndex(0);
  DatasetCBChange();
}

void TbrInsertFieldsForm::DatasetCBChange() {
  TbrReport* report = ReportOrCurrent(Report);
  FieldsL->Items()->Clear();
  ChosenDataSet = nullptr;
  if (!report || DatasetCB->ItemIndex() < 0) return;
  const QString entry = DatasetCB->Items()->Get(DatasetCB->ItemIndex());
  // The entry is the dictionary's name, which is turned into the real one before the component is
  // looked up. A failed lookup leaves null, yet the fields are still listed.
  ChosenDataSet = FindReportComponent(report->DataDictionary().RealDataSetName(entry));
  for (const QString& field : report->DataDictionary().GetFieldList(entry)) FieldsL->Items()->Add(field);
}
