// The locate dialog: the component TdcLocateDialog keeps the last search
// (field, value, match type, case rule) and shows the form TdcLocateDlg, in
// which each press of First or Next runs the locate engine on the data set
// of its data source.
#pragma once

#include "controls/foundation/dialog_base.h"
#include "controls/lookup/locate_engine.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/keys.h"

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <functional>
#include <memory>

// Splits the dialog into a lasting component and a short-lived form. Callers set up
// TdcLocateDialog and call Execute, which creates a TdcLocateDlg, hands it the settings and the
// data set, and takes the user's last choices back into the component. The form reads options
// through its LocateDialog pointer as it runs, and the component's events receive the form, so
// handlers can reach its public controls.
class TButton;
class TCheckBox;
class TComboBox;
class TDataLink;
class TEdit;
class TGroupBox;
class TPanel;
class TRadioButton;
class TdcLocateDlg;

// fsSortByFieldNo lists the fields in the order the data set holds them.
enum TdcFieldSortType { fsSortByFieldNo, fsSortByFieldName };
enum TdcDefaultButtonType { dbFindFirst, dbFindNext };
enum TdcFieldSelection { fsAllFields, fsVisibleFields };
// Each option is its own bit so that they combine: ldoCaseSensitiveBelow with
// ldoPreserveSearchText gives 0x5. A new option needs the next free bit, 0x8.
enum TdcLocateDlgOption { ldoCaseSensitiveBelow = 0x1, ldoCloseOnMatch = 0x2, ldoPreserveSearchText = 0x4 };
Q_DECLARE_FLAGS(TdcLocateDlgOptions, TdcLocateDlgOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TdcLocateDlgOptions)

using TdcOnInitLocateDlgEvent = std::function<void(TdcLocateDlg* Dialog)>;
using TdcLocateSelectFieldEvent = std::function<void(TdcLocateDlg* Dialog, const QString& SearchField)>;

class TdcLocateDialog : public TdcCustomDialog {
public:
  explicit TdcLocateDialog(TComponent* owner = nullptr);
  ~TdcLocateDialog() override;

  QString Caption() const { return caption_; }
  void SetCaption(const QString& value) { caption_ = value; }
  // The data link alone holds the data source; no second pointer is kept here.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  // A field name, not a display label. Set before Execute, it preselects that field if the data
  // set has it; Execute then overwrites it with the field last chosen.
  QString SearchField() const { return searchField_; }
  void SetSearchField(const QString& value) { searchField_ = value; }
  TdcLocateMatchType MatchType() const { return matchType_; }
  void SetMatchType(TdcLocateMatchType value) { matchType_ = value; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value) { caseSensitive_ = value; }
  TdcFieldSortType SortFields() const { return sortFields_; }
  void SetSortFields(TdcFieldSortType value) { sortFields_ = value; }
  TdcDefaultButtonType DefaultButton() const { return defaultButton_; }
  void SetDefaultButton(TdcDefaultButtonType value) { defaultButton_ = value; }
  TdcFieldSelection FieldSelection() const { return fieldSelection_; }
  void SetFieldSelection(TdcFieldSelection value) { fieldSelection_ = value; }
  // Kept with the component; the messages show whatever its value.
  bool ShowMessages() const { return showMessages_; }
  void SetShowMessages(bool value) { showMessages_ = value; }
  bool UseLocateMethod() const { return useLocateMethod_; }
  void SetUseLocateMethod(bool value) { useLocateMethod_ = value; }
  TdcLocateDlgOptions Options() const { return options_; }
  void SetOptions(TdcLocateDlgOptions value) { options_ = value; }
  // The value of the last run, put back at the next Execute.
  QString LastSearchValue() const { return lastSearchValue_; }
  // The form while it shows; null otherwise.
  TdcLocateDlg* Form() const { return form_; }

  // Needs a data source with an active data set; otherwise it shows an error and returns false
  // without creating the form.
  bool Execute() override;
  TDataSet* GetPrimaryDataSet() override;
  virtual void FireInitDialog(TdcLocateDlg* dialog);

  // Called from FormShow through FireInitDialog, after the texts and layout are applied.
  TdcOnInitLocateDlgEvent OnInitDialog;
  TdcLocateSelectFieldEvent OnSelectField;

private:
  // Lets FormShow record the form in form_, which has no public setter.
  friend class TdcLocateDlg;
  std::unique_ptr<TDataLink> dataLink_;
  QString caption_;
  QString searchField_;
  TdcLocateMatchType matchType_ = mtPartialMatchStart;
  bool caseSensitive_ = false;
  TdcFieldSortType sortFields_ = fsSortByFieldName;
  TdcDefaultButtonType defaultButton_ = dbFindNext;
  TdcFieldSelection fieldSelection_ = fsAllFields;
  bool showMessages_ = true;
  bool useLocateMethod_ = false;
  TdcLocateDlgOptions options_ = ldoCloseOnMatch;
  QString lastSearchValue_;
  TdcLocateDlg* form_ = nullptr;
};

class TdcLocateDlg : public TForm {
public:
  explicit TdcLocateDlg(TComponent* owner);

  // Raw pointers filled in by the constructor, which creates each control with the form as its
  // owner.
  TGroupBox* FieldValueGroup;
  TEdit* SearchValue;
  TGroupBox* SearchTypeGroup;
  TCheckBox* CaseSensitiveCheckBox;
  TPanel* Panel1;
  TRadioButton* ExactMatchBtn;
  TRadioButton* PartialMatchStartBtn;
  TRadioButton* PartialMatchAnyBtn;
  TGroupBox* FieldsGroup;
  TComboBox* FieldNameComboBox;
  TButton* FirstButton;
  TButton* NextButton;
  // Declared as a plain button; FormShow tests for TBitBtn before it touches the glyph.
  TButton* CancelBtn;

  // Must be set before a search runs, since it is used without a null check.
  TDataSet* DataSet = nullptr;
  // May stay null: the form then searches without Locate, stays open after a match and clears the
  // search text when the field changes.
  TdcLocateDialog* LocateDialog = nullptr;

  void FindFirst();
  void FindNextBtnClick();
  TdcLocateMatchType SelectedMatchType() const;
  void SelectMatchType(TdcLocateMatchType matchType);

private:
  void FormShow();
  void ApplyLocateTexts();
  void RunSearch(bool fromFirst);
  void FieldNameComboBoxChange();
  void FieldNameComboBoxKeyDown(Word& key);
};
