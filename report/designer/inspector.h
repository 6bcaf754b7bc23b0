// TbrInspForm: the designer's object inspector, a tool window listing the
// properties of the selected objects (or of the page) as rows of name and
// value. It knows no report object: the designer fills the rows, receives
// each committed text through OnPropertyChanged, applies it and fills the
// rows again. The inspector keeps the rows, shows them, converts between a
// row's text and its value (inspector_values.h) and reports edits.
#pragma once

#include "platform/rtl/variant.h"
#include "platform/ui/core/form.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TComboBox;
class TEdit;
class TListBox;
class TScrollBox;
class TStrings;
class TbrSpeedButton;
class TInspPanel;

// One row: the value text shown and edited, the property's kind bits, its
// dialog editor and, for enumerations, its names and codes.
struct TProp {
  QString Name;
  QString ValueText;
  std::uint16_t TypeBits = 0;
  std::function<void()> EditorHandler;
  QStringList ValueNames;
  Variant ValueCodes;
};

class TbrInspForm : public TForm {
public:
  explicit TbrInspForm(TComponent* owner);
  ~TbrInspForm() override;

  // --- Rows, as the designer fills them ---
  void ClearPropertyRows();
  // The value is formatted into the row's text (it may raise EConvertError).
  void AppendProperty(const QString& name, const Variant& value, std::function<void()> editor, const Variant& codes,
                      const QStringList& names, std::uint16_t typeBits);
  // After the rows were replaced: the row of the same name is current again
  // (row 0 when it is gone) and the object combo shows InspectedObjectName.
  void RebuildRows();
  int RowCount() const { return static_cast<int>(rows_.size()); }
  QString RowText(int index) const { return rows_.at(index).ValueText; }
  QString RowName(int index) const { return rows_.at(index).Name; }
  // The name the grid shows: the translation the string table gives the
  // property while the engine's localized-property-names option is on.
  QString RowDisplayName(int index) const;
  // The row's text parsed by its kind; Null for a row of no convertible kind.
  Variant RowValue(int index) const;
  int CurrentRow() const { return current_; }
  // Null when there is no current row.
  const TProp* CurrentProperty() const;
  void SelectRow(int index);
  // The selected row's value edit takes the focus (a click on a row).
  void FocusValue();
  // Shows the window, unrolled.
  void ShowInspector();
  // Rolls the window up to its title bar, or back down to its height at creation.
  void ToggleRoll();
  bool RolledUp() const;

  // "Page" + N for the page, the object's name for one object, empty for several.
  QString InspectedObjectName;
  // The class of the page or object inspected; empty for several objects.
  QString InspectedClassName;
  // The object combo's text.
  QString ObjectComboText() const;
  bool PropertiesHidden = false;
  int SplitPosition() const { return splitPosition_; }
  // Positions of 5 or less are refused.
  void SetSplitPosition(int value);
  int RowHeight() const { return rowHeight_; }

  // --- The user's edits ---
  // The value edit: its text, typed (marked modified).
  TEdit* ValueEdit() const { return edit_; }
  // Stores the text in the current row and reports it. A text that reads as
  // no value of the row's kind, or that the designer cannot hold (a
  // conversion error), is refused with a box naming the property and the
  // text; the row keeps its value.
  void CommitRowText(const QString& text);
  // By the row's kind: runs the editor, picks a colour, toggles a Boolean or
  // steps an enumeration to its next value, and commits.
  void RowDoubleClick();
  // The drop-down list of the row's values ("False", "True"; colour names;
  // enumeration names); picking one commits it.
  TListBox* ValueList() const { return valueList_; }
  void OpenValueList();
  void ChooseListValue(int index);
  void RunRowEditor();

  std::function<void(int row)> OnPropertyChanged;
  std::function<void(TStrings* items)> OnFillObjectList;
  std::function<void(const QString& name)> OnObjectChosen;
  std::function<void()> OnRollChanged;

private:
  friend class TInspPanel;
  // False when the text was refused; the row is current again either way.
  bool ReportRowText(int row, const QString& text);
  void RefuseRowText(const QString& name, std::uint16_t bits, const QString& text);
  void EditKeyDown(Word& key);
  void PlaceRowControls();
  void FitGridWidth();
  void Unroll();
  void ObjectComboDropDown();
  QStringList ValueListEntries(const TProp& row) const;

  // Property name to display name, read from the string table at creation.
  void LoadLocalizedPropertyNames();

  std::vector<TProp> rows_;
  QHash<QString, QString> localizedNames_;
  int current_ = -1;
  int rowHeight_ = 16;
  int splitPosition_ = 75;
  int unrollHeight_ = 0;
  QString currentName_;
  bool committing_ = false;
  TComboBox* objectCombo_ = nullptr;
  TScrollBox* box_ = nullptr;
  TInspPanel* panel_ = nullptr;
  TEdit* edit_ = nullptr;
  TbrSpeedButton* editButton_ = nullptr;
  TbrSpeedButton* comboButton_ = nullptr;
  TListBox* valueList_ = nullptr;
};
