// TdcFilterDlg: the window of the filter dialog. The searchable fields on the
// left ("All" or only the "Searched" ones), the criterion of the selected
// field on the right (a value page and a range page), OK and Cancel. The
// window edits a copy of the component's criteria; OK hands it back, Cancel
// drops it.
//
// Rules the window keeps:
// 1. Leaving a field writes its criterion back first; a value piece or a
//    bound its type cannot read is refused, its page shown and its text
//    selected, and the selection stays.
// 2. An emptied value (or both bounds emptied) removes the criterion.
#pragma once

#include "controls/dialogs/filter_criteria.h"
#include "platform/ui/core/form.h"

#include <QtCore/QList>
#include <QtCore/QString>

class TButton;
class TCheckBox;
class TCustomEdit;
class TEdit;
class TLabel;
class TListBox;
class TPageControl;
class TPanel;
class TRadioGroup;
class TTabSheet;
class TdcDBComboBox;
class TdcDBCustomEdit;
class TdcDBDateTimePicker;
class TdcDBEdit;
class TdcFilterDialog;

class TdcFilterDlg : public TForm {
public:
  TdcFilterDlg(TComponent* owner, TdcFilterDialog* dialog);

  TLabel* FieldsLbl;
  TPageControl* FieldTabSet;  // "&All" and "&Searched"
  TTabSheet* AllFieldsTab;
  TTabSheet* SearchedFieldsTab;
  TListBox* FieldsListBox;
  TRadioGroup* FieldOrder;
  TPanel* FieldCriteriaPanel;
  TLabel* FieldCriteria;
  TPageControl* SelectNotebook;
  TButton* ViewButton;
  TButton* ClearSearchButton;
  TTabSheet* TabSheet1;  // by value
  TTabSheet* TabSheet2;  // by range
  TLabel* FieldValueLbl;
  TdcDBEdit* FilterValueEdit;
  // Takes the edit's place while OnSelectField proposes values, except for
  // a match anywhere.
  TdcDBComboBox* FilterValueCombo;
  TButton* FilterValueClearButton;
  TRadioGroup* MatchTypeGroup;
  TCheckBox* CaseSensitive;
  TCheckBox* Nonmatching;
  TLabel* StartingRangeLbl;
  TEdit* MinValueEdit;
  TdcDBDateTimePicker* MinDateEdit;
  TButton* MinValueClearButton;
  TLabel* EndingRangeLbl;
  TEdit* MaxValueEdit;
  TdcDBDateTimePicker* MaxDateEdit;
  TButton* MaxValueClearButton;
  TButton* OKButton;
  TButton* CancelButton;

  const QList<TdcFieldInfo>& Criteria() const { return criteria_; }
  // Set whenever a criterion is added, altered or removed.
  bool CriteriaChanged() const { return changed_; }
  // Writes the shown criterion back (rule 1), then with load shows the
  // selected field's; false when the shown one was refused.
  bool SaveAndLoadCriterion(bool load);
  // Delete in the "Searched" list drops the field's criterion; Page Up/Down
  // and Up/Down anywhere move the field selection.
  void FormKeyDown(Word& key, TShiftState shift);

private:
  void ApplyOptions();
  // Anchors the controls so that a sizeable window grows the field list and
  // the criterion pages.
  void AnchorForSizing();
  // Raises OnSelectField for the shown field: its picture mask and proposed values.
  void SelectFieldValues();
  // The combo when it has proposals and the match is not anywhere, else the edit.
  void ChooseValueEditor();
  TdcDBCustomEdit* ValueEditor() const;
  bool ValueComboMaps() const;
  // The value the shown editor stands for (the stored piece of a mapping combo).
  QString ValueText() const;
  void SetValueText(const QString& value);
  void EnableMatchControls();
  void FormShow();
  void FillFieldList(bool all);
  // Shows the selected field's criterion after writing back the shown one.
  void ShowSelectedField();
  void FieldTabSetChanging(bool& allowChange);
  void ChooseCriterionPage();
  void CriterionTextChanged();
  void ClearSearchButtonClick();
  void ViewButtonClick();
  void ApplyIntlTexts();
  void UpdateCriterion(TdcFilterMatchType matchType, const QString& value, const QString& min, const QString& max);
  void RefuseText(TTabSheet* page, TWinControl* control);
  bool UsesDatePickers() const;
  QString RangeText(bool minimum) const;
  TdcFieldInfo* CriterionOf(const QString& label);
  const TdcDBFieldInfo* EntryOf(const QString& label) const;
  TdcFilterMatchType RadioMatchType() const;

  TdcFilterDialog* dialog_;
  QList<TdcFieldInfo> criteria_;
  QString shownLabel_;  // empty: no field shown
  bool changed_ = false;
};
