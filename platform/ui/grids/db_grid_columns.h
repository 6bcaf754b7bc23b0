// The columns of the platform's data grid: TColumn (the field it shows, its
// width, colours, fonts, alignment, read-only flag, button style and pick
// list), its TColumnTitle, and the TDBGridColumns list. Every property not
// set explicitly follows its default (the field, the grid), as before.
#pragma once

#include "platform/data/alignment.h"
#include "platform/rtl/persistent.h"
#include "platform/ui/graphics/color.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

class TColumn;
class TCustomDBGrid;
class TDBGridColumns;
class TField;
class TFont;
class TStrings;

// How the editor of a column offers help: cbsAuto shows a drop-down when the
// column has a pick list, cbsEllipsis a button firing OnEditButtonClick.
enum class TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

// csDefault: the grid makes one column per visible field itself;
// csCustomized: the program defined the columns.
enum class TDBGridColumnsState { csDefault, csCustomized };

class TColumnTitle : public TPersistent {
public:
  explicit TColumnTitle(TColumn* column);
  ~TColumnTitle() override;
  TColumnTitle(const TColumnTitle&) = delete;
  TColumnTitle& operator=(const TColumnTitle&) = delete;

  TColumn* Column() const { return column_; }
  TAlignment Alignment() const;  // default: left
  void SetAlignment(TAlignment value);
  QString Caption() const;  // default: the field's DisplayLabel, else FieldName
  void SetCaption(const QString& value);
  TColor Color() const;  // default: the grid's FixedColor
  void SetColor(TColor value);
  // Default: a copy of the grid's TitleFont, following it until changed.
  TFont* Font() const;
  void SetFont(TFont* value);
  // Forgets every explicit value.
  void RestoreDefaults();
  void Assign(TPersistent* source) override;

private:
  friend class TColumn;
  void Changed();
  void FontChanged();

  TColumn* column_;
  std::unique_ptr<TFont> font_;
  QString caption_;
  TAlignment alignment_ = taLeftJustify;
  TColor color_ = clBtnFace;
  bool captionSet_ = false;
  bool alignmentSet_ = false;
  bool colorSet_ = false;
  bool fontSet_ = false;
  bool refreshingFont_ = false;
};

class TColumn : public TPersistent {
public:
  explicit TColumn(TDBGridColumns* collection);
  ~TColumn() override;
  TColumn(const TColumn&) = delete;
  TColumn& operator=(const TColumn&) = delete;

  TDBGridColumns* Collection() const { return collection_; }
  TCustomDBGrid* Grid() const;
  // Position in the column list; setting it moves the column.
  int Index() const;
  void SetIndex(int value);

  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& value);
  // The field of FieldName in the grid's data set, null when none.
  TField* Field() const;
  void SetField(TField* value);

  TAlignment Alignment() const;  // default: the field's
  void SetAlignment(TAlignment value);
  TColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
  void SetButtonStyle(TColumnButtonStyle value);
  TColor Color() const;  // default: the grid's Color
  void SetColor(TColor value);
  int DropDownRows() const { return dropDownRows_; }
  void SetDropDownRows(int value) { dropDownRows_ = value; }
  TFont* Font() const;  // default: a copy of the grid's Font, following it
  void SetFont(TFont* value);
  TStrings* PickList() const;
  void SetPickList(TStrings* value);  // copies
  bool ReadOnly() const;  // default: the field's ReadOnly
  void SetReadOnly(bool value);
  TColumnTitle* Title() const { return title_.get(); }
  void SetTitle(TColumnTitle* value);  // copies
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool Showing() const { return visible_; }
  int Width() const;  // default: DefaultWidth
  void SetWidth(int value);
  // The field's display width in characters of the column's font plus 4,
  // widened to the title with titles shown; the grid's DefaultColWidth
  // without a field.
  int DefaultWidth() const;

  // True for the columns the grid made itself (state csDefault).
  bool IsDefaultColumn() const { return defaultColumn_; }
  void RestoreDefaults();
  void Assign(TPersistent* source) override;

private:
  friend class TDBGridColumns;
  friend class TColumnTitle;
  friend class TCustomDBGrid;
  void Changed();
  void FontChanged();
  // The grid's font (or title font) changed: default fonts follow.
  void RefreshDefaultFonts();

  TDBGridColumns* collection_;
  std::unique_ptr<TColumnTitle> title_;
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TStrings> pickList_;
  QString fieldName_;
  TAlignment alignment_ = taLeftJustify;
  TColumnButtonStyle buttonStyle_ = TColumnButtonStyle::cbsAuto;
  TColor color_ = clWindow;
  int dropDownRows_ = 7;
  int width_ = 64;
  bool visible_ = true;
  bool readOnly_ = false;
  bool alignmentSet_ = false;
  bool colorSet_ = false;
  bool fontSet_ = false;
  bool readOnlySet_ = false;
  bool widthSet_ = false;
  bool defaultColumn_ = false;
  bool refreshingFont_ = false;
};

class TDBGridColumns : public TPersistent {
public:
  explicit TDBGridColumns(TCustomDBGrid* grid);
  ~TDBGridColumns() override;
  TDBGridColumns(const TDBGridColumns&) = delete;
  TDBGridColumns& operator=(const TDBGridColumns&) = delete;

  TCustomDBGrid* Grid() const { return grid_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // EInvalidGridOperation out of range.
  TColumn* Items(int index) const;
  TColumn* operator[](int index) const { return Items(index); }
  // A new column at the end; the grid's own columns go first (the list
  // becomes customized).
  TColumn* Add();
  void Clear();
  void Delete(int index);
  int IndexOf(const TColumn* column) const;

  TDBGridColumnsState State() const;
  // csDefault drops the program's columns (the grid makes its own again);
  // csCustomized keeps the present columns as the program's.
  void SetState(TDBGridColumnsState value);
  // Every column's explicit values forgotten.
  void RestoreDefaults();
  // One column per visible field of the data set, as the program's.
  void RebuildColumns();

  // Nested; the grid rebuilds its layout once when the outermost ends.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  void Assign(TPersistent* source) override;
  TPersistent* GetOwner() const override;

private:
  friend class TColumn;
  friend class TCustomDBGrid;
  TColumn* InsertDefault(int index, const QString& fieldName);
  void Move(int fromIndex, int toIndex);
  void Changed();

  TCustomDBGrid* grid_;
  std::vector<std::unique_ptr<TColumn>> items_;
  int updateCount_ = 0;
};
