// The record-view dialog: the current record of a data source as a form of
// labels and editors, one per field, in a column or in rows, with a
// navigator on top and OK and Cancel below; modal or beside the program.
//
// Invariants the code relies on:
//  1. One view per dialog is open at a time (form_).
//  2. A control borrowed from another form for a field goes back to its
//     parent and bounds whenever the view's form goes: closed, freed by its
//     owner, or left by an exception. The view's form never frees it.
//  3. A borrowed control or its parent that is freed meanwhile is forgotten
//     (the parent is replaced by the dialog's owner).
#pragma once

#include "controls/dialogs/db_navigator.h"
#include "controls/foundation/dialog_base.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/core/form.h"
#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"

#include <QtCore/QFlags>
#include <functional>
#include <memory>
#include <vector>

class TButton;
class TControl;
class TDataLink;
class TField;
class TFont;
class TLabel;
class TMainMenu;
class TPanel;
class TScrollBox;
class TStrings;
class TdcButtonEffects;
class TdcController;
class TdcDBCustomEdit;
class TdcEditFrame;
class TdcRecordViewDialog;

enum TdcRecordViewStyle { rvsVertical, rvsHorizontal };

enum TdcRecordViewOption : unsigned {
  rvoHideReadOnly = 1u << 0,
  rvoHideCalculated = 1u << 1,
  rvoHideNavigator = 1u << 2,
  rvoUseCustomControls = 1u << 3,
  rvoShortenEditBox = 1u << 4,
  rvoModalForm = 1u << 5,
  rvoStayOnTopForm = 1u << 6,
  rvoConsistentEditWidth = 1u << 7,
  rvoEnterToTab = 1u << 8,
  rvoConfirmCancel = 1u << 9,
  rvoCloseIsCancel = 1u << 10,
  rvoMaximizeMemoWidth = 1u << 11,
  rvoSetControlMinWidth = 1u << 12,
  rvoUseDateTimePicker = 1u << 13,
  rvoLabelsBeneathControl = 1u << 14,
};
Q_DECLARE_FLAGS(TdcRecordViewOptions, TdcRecordViewOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcRecordViewOptions)
// The options of a new dialog.
inline constexpr TdcRecordViewOptions kDefaultRecordViewOptions =
    rvoUseCustomControls | rvoShortenEditBox | rvoModalForm | rvoConfirmCancel | rvoCloseIsCancel |
    rvoMaximizeMemoWidth | rvoUseDateTimePicker;

enum TdcRecordViewControlOption : unsigned {
  rvcTransparentLabels = 1u << 0,
  rvcTransparentButtons = 1u << 1,
  rvcFlatButtons = 1u << 2,
};
Q_DECLARE_FLAGS(TdcRecordViewControlOptions, TdcRecordViewControlOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcRecordViewControlOptions)

enum TdcOKCancelOption : unsigned {
  rvokShowOKCancel = 1u << 0,
  rvokAutoPostRec = 1u << 1,
  rvokAutoCancelRec = 1u << 2,
};
Q_DECLARE_FLAGS(TdcOKCancelOptions, TdcOKCancelOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcOKCancelOptions)
inline constexpr TdcOKCancelOptions kDefaultOKCancelOptions = rvokShowOKCancel | rvokAutoPostRec | rvokAutoCancelRec;

class TdcMargin : public TPersistent {
public:
  int LeftOffset = 5;
  int RightOffset = 5;
  int TopOffset = 5;
  int BottomOffset = 5;
  void Assign(TPersistent* source) override;
};

class TdcVertEditSpacing : public TPersistent {
public:
  int BetweenLabelEdit = 5;
  int BetweenRow = 2;
  void Assign(TPersistent* source) override;
};

class TdcHorzEditSpacing : public TPersistent {
public:
  int BetweenLabelEdit = 1;
  int BetweenEditsInRow = 5;
  int BetweenRow = 2;
  int LabelIndent = 1;
  void Assign(TPersistent* source) override;
};

class TdcEditSpacing : public TPersistent {
public:
  TdcEditSpacing();
  ~TdcEditSpacing() override;
  TdcVertEditSpacing* VerticalView() const { return vertical_.get(); }
  TdcHorzEditSpacing* HorizontalView() const { return horizontal_.get(); }
  void Assign(TPersistent* source) override;

private:
  std::unique_ptr<TdcVertEditSpacing> vertical_;
  std::unique_ptr<TdcHorzEditSpacing> horizontal_;
};

// How the view's form is being closed.
enum class TdcRecordViewCloseBy { Window, OKButton, CancelButton };

class TdcRecordViewForm : public TForm {
public:
  TdcRecordViewForm(TComponent* owner, TdcRecordViewDialog* dialog);
  ~TdcRecordViewForm() override;

  TdcRecordViewDialog* Dialog() const { return dialog_; }
  TPanel* NavigatorPanel = nullptr;
  TdcDBNavigator* Navigator = nullptr;
  TPanel* RecordPanel = nullptr;
  TScrollBox* ScrollBox = nullptr;
  TPanel* UserPanel = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;

  void FormActivate();
  void FormDeactivate();

protected:
  void KeyDown(Word& key, TShiftState shift) override;

private:
  friend class TdcRecordViewDialog;
  // Gives Escape to the active control first; true when it took the key.
  bool ActiveControlTakesEscape(TShiftState shift);

  TdcRecordViewDialog* dialog_;
  bool givingEscape_ = false;
};

using TdcRecordViewFormEvent = std::function<void(TdcRecordViewForm* Form)>;
using TdcBeforeCreateControlEvent =
    std::function<void(TdcRecordViewForm* Form, TField* curField, bool& Accept)>;
using TdcAfterCreateControlEvent =
    std::function<void(TdcRecordViewForm* Form, TField* curField, TControl* Control)>;
using TdcSetControlEffectsEvent = std::function<void(TdcRecordViewForm* Form, TField* curField, TControl* Control,
                                                     TdcEditFrame* Frame, TdcButtonEffects* ButtonEffects)>;
using TdcCancelWarningEvent = std::function<void(TForm* Form, bool& CanClose)>;

class TdcRecordViewDialog : public TdcCustomDialog {
public:
  explicit TdcRecordViewDialog(TComponent* owner);
  ~TdcRecordViewDialog() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  TdcRecordViewStyle Style() const { return style_; }
  void SetStyle(TdcRecordViewStyle value) { style_ = value; }
  TdcRecordViewOptions Options() const { return options_; }
  void SetOptions(TdcRecordViewOptions value) { options_ = value; }
  TdcRecordViewControlOptions ControlOptions() const { return controlOptions_; }
  void SetControlOptions(TdcRecordViewControlOptions value) { controlOptions_ = value; }
  TdcOKCancelOptions OKCancelOptions() const { return okCancelOptions_; }
  void SetOKCancelOptions(TdcOKCancelOptions value) { okCancelOptions_ = value; }
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value) { caption_ = value; }
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* value);
  TFont* LabelFont() const { return labelFont_.get(); }
  void SetLabelFont(TFont* value);
  TColor ReadOnlyColor() const { return readOnlyColor_; }
  void SetReadOnlyColor(TColor value) { readOnlyColor_ = value; }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle value) { borderStyle_ = value; }
  TdcFormPosition* FormPosition() const { return formPosition_.get(); }
  TdcMargin* Margin() const { return margin_.get(); }
  TdcEditSpacing* EditSpacing() const { return editSpacing_.get(); }
  // Field TAB width TAB title [TAB "T" for read-only] per line.
  TStrings* Selected() const;
  void SetSelected(TStrings* value);
  TStrings* ControlType() const;
  void SetControlType(TStrings* value);
  bool ControlInfoInDataset() const { return controlInfoInDataset_; }
  void SetControlInfoInDataset(bool value) { controlInfoInDataset_ = value; }
  TStrings* PictureMasks() const;
  void SetPictureMasks(TStrings* value);
  bool PictureMaskFromDataSet() const { return pictureMaskFromDataSet_; }
  void SetPictureMaskFromDataSet(bool value) { pictureMaskFromDataSet_ = value; }
  TdcEditFrame* EditFrame() const { return editFrame_.get(); }
  TdcController* Controller() const { return controller_; }
  void SetController(TdcController* value);
  int LinesPerMemoControl() const { return linesPerMemoControl_; }
  void SetLinesPerMemoControl(int value) { linesPerMemoControl_ = value; }
  // The view's form shows this menu when it has items.
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* value);
  // A navigator of the program's to show instead of a new one; assigning hides it.
  TdcDBNavigator* Navigator() const { return navigator_; }
  void SetNavigator(TdcDBNavigator* value);
  bool NavigatorFlat() const { return navigatorFlat_; }
  void SetNavigatorFlat(bool value) { navigatorFlat_ = value; }
  TdcNavButtonSet NavigatorButtons() const { return navigatorButtons_; }
  void SetNavigatorButtons(TdcNavButtonSet value) { navigatorButtons_ = value; }
  // Read from stored forms; changes nothing.
  void SetNavigatorVisibleButtons(TdcNavButtonSet) {}

  // Shows every field even when Selected has lines.
  bool IgnoreSelected = false;
  // Multi-line editors take the whole room in the vertical style too.
  bool ForceMaximizeMemoWidth = false;

  // The open view, null when none.
  TdcRecordViewForm* Form() const { return form_; }

  // Modal: true when closed with OK. Modeless: true once shown. False
  // without an active data set, or when a view is open (it comes forward).
  bool Execute() override;
  TDataSet* GetPrimaryDataSet() override;

  virtual bool IsSingleLineEditor(const TControl* control) const;
  virtual void ControlCreated(TdcRecordViewForm* form, TField* field, TControl* control);
  virtual void OKButtonClick();
  virtual void CancelButtonClick();

  void Notification(TComponent* component, TOperation operation) override;

  TdcBeforeCreateControlEvent OnBeforeCreateControl;
  TdcAfterCreateControlEvent OnAfterCreateControl;
  TdcSetControlEffectsEvent OnSetControlEffects;
  TdcRecordViewFormEvent OnInitDialog;
  TdcRecordViewFormEvent OnCloseDialog;
  TdcRecordViewFormEvent OnResizeDialog;
  TdcCancelWarningEvent OnCancelWarning;

protected:
  virtual void DoBeforeCreateControl(TdcRecordViewForm* form, TField* field, bool& accept);
  virtual void DoSetControlEffects(TdcRecordViewForm* form, TField* field, TControl* control,
                                   TdcEditFrame* frame, TdcButtonEffects* effects);
  virtual void DoInitDialog(TdcRecordViewForm* form);
  virtual void DoCloseDialog(TdcRecordViewForm* form);
  virtual void DoCancelWarning(TForm* form, bool& canClose);

private:
  friend class TdcRecordViewForm;
  friend class TdcRecordViewBuilder;
  // A control borrowed for a field, with what it had before.
  struct BorrowedControl {
    TWinControl* control;
    TWinControl* parent;
    TRect bounds;
    bool visible;
    TdcButtonEffects* effects;
    bool flat;
    bool transparent;
  };
  struct FieldLine;
  // An editor in creation order with its label (a freed one is null).
  struct ShownField {
    TField* field;
    TControl* editor;
    TLabel* label;
    bool startsRow;  // horizontal style: a passed-over Selected line before it ends the row
    bool maximized;  // a multi-line editor taking the whole room
  };

  TdcRecordViewForm* BuildForm();
  void PlaceNavigator(TdcRecordViewForm* form);
  void PlaceOKCancel(TdcRecordViewForm* form);
  void PlaceOKCancelButtons(TdcRecordViewForm* form);
  std::vector<FieldLine> ChosenFields(TDataSet* dataSet) const;
  // A ControlType line makes the field a check box with these values.
  bool CheckBoxValues(const TField* field, QString& checked, QString& unchecked) const;
  // The editor of one field: a check box, a borrowed control or a built-in one.
  TControl* MakeEditor(TdcRecordViewForm* form, TField* field, const FieldLine& line, TLabel* label);
  TWinControl* BorrowControl(TdcRecordViewForm* form, TField* field);
  void ApplyPictureMask(TdcDBCustomEdit* edit, const TField* field);
  void Layout(TdcRecordViewForm* form);
  void LayoutVertically(TdcRecordViewForm* form);
  void LayoutHorizontally(TdcRecordViewForm* form, int room);
  int EditorWidth(ShownField& shown, int fieldWidth, int labelWidth, int room) const;
  int WidestEditor() const;
  // Sets the form's height and the vertical scroll range for contents y pixels high.
  void FitFormHeight(TdcRecordViewForm* form, int y);
  bool VerticalBarShows(const TdcRecordViewForm* form) const;
  // The width of a vertical scroll bar, the height of a horizontal one.
  static int ScrollBarThumb();
  void FitHorizontalRange(TdcRecordViewForm* form, int range, int contentWidth);
  bool AnyEditorModified() const;
  void FormCloseQuery(bool& canClose);
  void FormClose(TCloseAction& action);
  void FormResize();
  // Puts borrowed controls, a borrowed navigator and the menu back (invariant 2).
  void ReturnBorrowed();
  void FormGone(TdcRecordViewForm* form);

  std::unique_ptr<TDataLink> dataLink_;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TFont> labelFont_;
  std::unique_ptr<TdcFormPosition> formPosition_;
  std::unique_ptr<TdcMargin> margin_;
  std::unique_ptr<TdcEditSpacing> editSpacing_;
  std::unique_ptr<TStrings> selected_;
  std::unique_ptr<TStrings> controlType_;
  std::unique_ptr<TStrings> pictureMasks_;
  std::unique_ptr<TdcEditFrame> editFrame_;
  TdcController* controller_ = nullptr;
  TdcDBNavigator* navigator_ = nullptr;
  TMainMenu* menu_ = nullptr;
  TWinControl* navigatorParent_ = nullptr;
  TdcRecordViewStyle style_ = rvsVertical;
  TdcRecordViewOptions options_ = kDefaultRecordViewOptions;
  TdcRecordViewControlOptions controlOptions_;
  TdcOKCancelOptions okCancelOptions_ = kDefaultOKCancelOptions;
  QString caption_;
  TColor readOnlyColor_ = clInactiveCaptionText;
  TFormBorderStyle borderStyle_ = bsSizeable;
  bool controlInfoInDataset_ = true;
  bool pictureMaskFromDataSet_ = true;
  bool navigatorFlat_ = true;
  TdcNavButtonSet navigatorButtons_ = kDefaultNavButtons;
  int linesPerMemoControl_ = 2;

  // Run-time state of the open view.
  TdcRecordViewForm* form_ = nullptr;
  std::vector<ShownField> shown_;
  std::vector<BorrowedControl> borrowed_;
  TdcRecordViewCloseBy closeBy_ = TdcRecordViewCloseBy::Window;
  int editorsLeft_ = 0;
  int widestField_ = 0;
  int fullHeight_ = 0;
};
