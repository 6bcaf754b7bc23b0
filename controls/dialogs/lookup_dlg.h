// TdcLookupDlg: the modal form of the lookup and search dialogs. A grid
// shows the data set; the incremental-search edit above it moves the data
// set as the user types; a sort-order combo, OK and Cancel, two user buttons
// and a status line with the record position show as the settings ask.
// ExecuteLookupDialog builds, shows and frees it.
//
// Rules the form keeps:
// 1. The search field follows the sort order the combo shows, or, without
//    one, the grid's first column.
// 2. The grid is at least as wide as the buttons below it need: its last
//    column takes the missing width.
// 3. Closing runs a search still waiting for its timer, so that OK takes
//    the record the typed text names.
#pragma once

#include "controls/dialogs/key_combo.h"
#include "controls/foundation/dialog_base.h"
#include "controls/grid/db_grid_types.h"
#include "controls/lookup/lookup_combo.h"
#include "platform/data/alignment.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/controls/edit.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

class TButton;
class TDataSet;
class TLabel;
class TPanel;
class TStatusBar;
class TdcDBGrid;
class TdcIncrementalSearch;
class TdcLookupDlg;

enum TdcDBLookupDlgOption : unsigned {
  opShowOKCancel = 1u << 0,
  opShowSearchBy = 1u << 1,           // the sort-order combo
  opGroupControls = 1u << 2,          // search edit and sort combo side by side
  opFixFirstColumn = 1u << 3,
  opShowStatusBar = 1u << 4,          // table name and record position
  opDisableReorderColumns = 1u << 5,  // the order fields stay where they are
};
Q_DECLARE_FLAGS(TdcDBLookupDlgOptions, TdcDBLookupDlgOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcDBLookupDlgOptions)

// Sender is the form, LookupTable its data set.
using TdcUserButtonEvent = std::function<void(TObject* Sender, TDataSet* LookupTable)>;
using TdcOnInitDialogEvent = std::function<void(TdcLookupDlg* Dialog)>;

// What a component opening the form hands to it.
class TdcLookupDlgSettings {
public:
  explicit TdcLookupDlgSettings(const QString& caption) : caption_(caption) {}

  TdcDBLookupDlgOptions Options() const { return options_; }
  void SetOptions(TdcDBLookupDlgOptions value) { options_ = value; }
  TdcDBGridOptions GridOptions() const { return gridOptions_; }
  void SetGridOptions(TdcDBGridOptions value) { gridOptions_ = value; }
  TColor GridColor() const { return gridColor_; }
  void SetGridColor(TColor value) { gridColor_ = value; }
  TAlignment GridTitleAlignment() const { return gridTitleAlignment_; }
  void SetGridTitleAlignment(TAlignment value) { gridTitleAlignment_ = value; }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& value) { caption_ = value; }
  // Grid size limits in pixels; 0: from the screen.
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int value) { maxWidth_ = value; }
  int MaxHeight() const { return maxHeight_; }
  void SetMaxHeight(int value) { maxHeight_ = value; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase value) { charCase_ = value; }
  bool UseTFields() const { return useTFields_; }
  void SetUseTFields(bool value) { useTFields_ = value; }
  bool PictureMaskFromField() const { return pictureMaskFromField_; }
  void SetPictureMaskFromField(bool value) { pictureMaskFromField_ = value; }
  // A non-empty caption shows the button.
  QString UserButton1Caption() const { return userButton1Caption_; }
  void SetUserButton1Caption(const QString& value) { userButton1Caption_ = value; }
  QString UserButton2Caption() const { return userButton2Caption_; }
  void SetUserButton2Caption(const QString& value) { userButton2Caption_ = value; }

  TdcUserButtonEvent OnUserButton1Click;
  TdcUserButtonEvent OnUserButton2Click;
  // Before the first showing; when the dialog may close.
  TdcOnInitDialogEvent OnInitDialog;
  TdcOnInitDialogEvent OnCloseDialog;
  // After the user picked another sort order; Sender is the form.
  TNotifyEvent OnSortChange;
  // Handed to the form's search edit.
  TdcPerformSearchEvent OnPerformCustomSearch;

private:
  TdcDBLookupDlgOptions options_ = TdcDBLookupDlgOptions(opShowOKCancel) | opShowSearchBy;
  TdcDBGridOptions gridOptions_ = TdcDBGridOptions(dgTitles) | dgIndicator | dgColumnResize | dgColLines |
                                  dgRowLines | dgTabs | dgRowSelect | dgAlwaysShowSelection |
                                  dgConfirmDelete | dgPerfectRowFit;
  TColor gridColor_ = clWhite;
  TAlignment gridTitleAlignment_ = taLeftJustify;
  QString caption_;
  int maxWidth_ = 0;
  int maxHeight_ = 209;
  TEditCharCase charCase_ = ecNormal;
  bool useTFields_ = true;
  bool pictureMaskFromField_ = false;
  QString userButton1Caption_;
  QString userButton2Caption_;
};

// The sort-order combo of the form: Down opens its list.
class TdcTempKeyCombo : public TdcKeyCombo {
public:
  using TdcKeyCombo::TdcKeyCombo;

protected:
  void KeyDown(Word& key, TShiftState shift) override;
};

class TdcLookupDlg : public TForm {
public:
  explicit TdcLookupDlg(TComponent* owner);
  ~TdcLookupDlg() override;

  TLabel* SearchCharacterLabel = nullptr;
  TLabel* SortByLabel = nullptr;
  TdcDBGrid* dcDBGrid1 = nullptr;
  TdcIncrementalSearch* dcIncrementalSearch1 = nullptr;
  TStatusBar* StatusHeader = nullptr;
  TPanel* UserButtonPanel = nullptr;
  TButton* UserButton1 = nullptr;
  TButton* UserButton2 = nullptr;
  TdcDataSource* DataSource1 = nullptr;
  TButton* OKBtn = nullptr;
  TButton* CancelBtn = nullptr;
  TdcTempKeyCombo* dcKeyCombo1 = nullptr;

  // Set before showing.
  TComponent* Component = nullptr;  // the component that opened the form
  TDataSet* DataSet = nullptr;
  TdcDBLookupDlgOptions Options;
  int MaxWidth = 0;
  int MaxHeight = 360;
  QString InitialText;
  bool PictureMaskFromField = false;
  TdcUserButtonEvent OnUserButton1Click;
  TdcUserButtonEvent OnUserButton2Click;
  TdcOnInitDialogEvent OnInitDialog;
  TdcOnInitDialogEvent OnCloseDialog;
  TNotifyEvent OnSortChange;

  // Places the controls around the grid (rule 2); widthOnly only widens the
  // grid's last column.
  void ArrangeControls(bool widthOnly);
  void ApplySearchOrder();
  void SyncSearchField();
  // The table name and "Rec # n of m" when the status line shows.
  void UpdateStatus();

protected:
  void DoShow() override;
  void Activate() override;

private:
  // True for data sets whose order the sort combo can show and set.
  bool DataSetHasOrder() const;
  // The fields of the data set's current order, searched by the first.
  QStringList OrderFields() const;
  void ApplyTexts();
  // Limits MaxWidth and MaxHeight to the screen.
  void LimitToScreen();
  // The place that centres the largest grid on the work area.
  int CenteredTop() const;
  int CenteredLeft() const;
  int NeededGridWidth() const;
  int MinimumWidth() const;
  bool HasUserButton() const;
  void PlaceSearchControls(int& bottom);
  void PlaceButtons(int bottom);
  void FormKeyDown(Word& key);
  void FormKeyUp(Word& key);
  void FormCloseQuery(bool& canClose);
  void dcDBGrid1DblClick();
  void dcDBGrid1MouseDown(int X, int Y);
  void dcKeyCombo1Change();

  std::optional<int> rememberedLeft_;
  bool activated_ = false;
  bool showing_ = false;
  bool memoCell_ = false;
};

// Shows the form modally over dataSet with the component's settings and
// grid columns (empty: every visible field); true when it closed with OK.
// The form is freed whatever happens.
bool ExecuteLookupDialog(TComponent* component, const TdcLookupDlgSettings& settings, TStrings* selected,
                         const QString& initialText, TDataSet* dataSet);
// One line per visible field: name, TAB, display width, TAB, label, TAB, "F".
void BuildDefaultSelected(TStrings* lines, TDataSet* dataSet);

// Publishes the lists a component opening the form keeps for its grid,
// which the grid reads by name (field_lists.h).
template <class C>
void PublishLookupDlgLists(TClassBuilder<C>& builder) {
  builder
      .Property(QStringLiteral("ControlType"), &C::ControlType,
                [](C* c, TStrings* lines) { c->ControlType()->Assign(lines); })
      .Property(QStringLiteral("PictureMasks"), &C::PictureMasks,
                [](C* c, TStrings* lines) { c->PictureMasks()->Assign(lines); })
      .Property(QStringLiteral("ControlInfoInDataset"), &C::ControlInfoInDataset, &C::SetControlInfoInDataset, true)
      .Property(QStringLiteral("PictureMaskFromDataset"), &C::PictureMaskFromDataset, &C::SetPictureMaskFromDataset,
                true);
}
