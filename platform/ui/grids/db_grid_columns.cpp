// TColumn, TColumnTitle and TDBGridColumns: column settings with defaults
// taken from the field and the grid; every change rebuilds the grid's layout.
#include "platform/ui/grids/db_grid_columns.h"

#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/fields.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/control_types.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/grids/db_grid.h"
#include "platform/ui/grids/grid_data_link.h"
#include "platform/ui/grids/grid_property_types.h"
#include "platform/ui/grids/grid_texts.h"

#include <QtGui/QFontMetrics>
#include <algorithm>

namespace {

// Measures the text's advance with the font alone, so no canvas or window handle is needed.
int TextWidthIn(const TFont* font, const QString& text) {
  return QFontMetrics(font->ToQFont()).horizontalAdvance(text);
}

}  // namespace

// ---------------------------------------------------------------------------
// TColumnTitle

TColumnTitle::TColumnTitle(TColumn* column) : column_(column), font_(std::make_unique<TFont>()) {
  // The grid's title font is copied before OnChange is connected. In the other order this copy
  // could reach FontChanged, which would mark the font as explicitly set and stop it following the
  // grid.
  if (TCustomDBGrid* grid = column_->Grid()) font_->Assign(grid->TitleFont());
  font_->OnChange = [this](TObject*) { FontChanged(); };
}

TColumnTitle::~TColumnTitle() = default;

// Without an explicit value the title is left-justified whatever the field says, unlike
// TColumn::Alignment, which asks the field.
TAlignment TColumnTitle::Alignment() const { return alignmentSet_ ? alignment_ : taLeftJustify; }

void TColumnTitle::SetAlignment(TAlignment value) {
  alignment_ = value;
  alignmentSet_ = true;
  Changed();
}

// The flag decides, not the text, so a caption explicitly set to an empty string stays empty.
// Without one, the field's display label is used while the field can be found, and the bare field
// name otherwise, for example while the data set is closed.
QString TColumnTitle::Caption() const {
  if (captionSet_) return caption_;
  if (const TField* field = column_->Field()) return field->DisplayLabel();
  return column_->FieldName();
}

void TColumnTitle::SetCaption(const QString& value) {
  caption_ = value;
  captionSet_ = true;
  Changed();
}

TColor TColumnTitle::Color() const {
  if (colorSet_) return color_;
  const TCustomDBGrid* grid = column_->Grid();
  return grid ? grid->FixedColor() : clBtnFace;
}

void TColumnTitle::SetColor(TColor value) {
  color_ = value;
  colorSet_ = true;
  Changed();
}

TFont* TColumnTitle::Font() const { return font_.get(); }

// No flag is set here: the copy reports through the font's OnChange, and FontChanged then marks
// the font as explicit and requests the layout.
void TColumnTitle::SetFont(TFont* value) { font_->Assign(value); }

// Also reached when a caller edits the object returned by Font() in place, so such an edit counts
// as an explicit font too. The guard lets RefreshDefaultFonts copy the grid's font without that
// effect.
void TColumnTitle::FontChanged() {
  if (refreshingFont_) return;
  fontSet_ = true;
  Changed();
}

void TColumnTitle::RestoreDefaults() {
  // The flags must be cleared before RefreshDefaultFonts, which skips a title whose fontSet_ is
  // still true.
  captionSet_ = alignmentSet_ = colorSet_ = fontSet_ = false;
  column_->RefreshDefaultFonts();
  Changed();
}

void TColumnTitle::Assign(TPersistent* source) {
  const auto* other = dynamic_cast<TColumnTitle*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  caption_ = other->caption_;
  captionSet_ = other->captionSet_;
  alignment_ = other->alignment_;
  alignmentSet_ = other->alignmentSet_;
  color_ = other->color_;
  colorSet_ = other->colorSet_;
  // An explicit font is copied through Assign, whose OnChange sets fontSet_ on this side. A
  // default font is not copied: this title takes the font of its own grid, which may differ from
  // the source's grid.
  if (other->fontSet_) {
    font_->Assign(other->font_.get());
  } else {
    fontSet_ = false;
    column_->RefreshDefaultFonts();
  }
  Changed();
}

void TColumnTitle::Changed() { column_->Changed(); }

// ---------------------------------------------------------------------------
// TColumn

TColumn::TColumn(TDBGridColumns* collection)
    : collection_(collection), font_(std::make_unique<TFont>()) {
  if (TCustomDBGrid* grid = Grid()) font_->Assign(grid->Font());
  font_->OnChange = [this](TObject*) { FontChanged(); };
  // Created last because the title's constructor calls back into this column for Grid(), which
  // reads collection_.
  title_ = std::make_unique<TColumnTitle>(this);
}

TColumn::~TColumn() = default;

TCustomDBGrid* TColumn::Grid() const { return collection_ ? collection_->Grid() : nullptr; }

int TColumn::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

// Move clamps the target but does not notify, hence the Changed call here. With four columns,
// SetIndex(99) puts the column at index 3 and SetIndex(-1) at index 0.
void TColumn::SetIndex(int value) {
  if (!collection_) return;
  collection_->Move(Index(), value);
  Changed();
}

void TColumn::SetFieldName(const QString& value) {
  if (value == fieldName_) return;
  fieldName_ = value;
  Changed();
}

// Looks the field up by name on each call and keeps no pointer, so a closed, replaced or reopened
// data set leaves nothing stale in the column. Null when there is no grid, name, data source,
// active data set or matching field; the default getters all handle that case.
TField* TColumn::Field() const {
  const TCustomDBGrid* grid = Grid();
  if (!grid || fieldName_.isEmpty() || !grid->DataSource()) return nullptr;
  const TDataSet* dataSet = grid->DataSource()->DataSet();
  return dataSet && dataSet->Active() ? dataSet->FindField(fieldName_) : nullptr;
}

void TColumn::SetField(TField* value) { SetFieldName(value ? value->FieldName() : QString()); }

TAlignment TColumn::Alignment() const {
  if (alignmentSet_) return alignment_;
  const TField* field = Field();
  return field ? field->Alignment() : taLeftJustify;
}

// There is no early return for an equal value: setting the alignment the field already supplies
// must still set the flag, so that later field changes no longer affect the column.
void TColumn::SetAlignment(TAlignment value) {
  alignment_ = value;
  alignmentSet_ = true;
  Changed();
}

void TColumn::SetButtonStyle(TColumnButtonStyle value) {
  if (value == buttonStyle_) return;
  buttonStyle_ = value;
  Changed();
}

TColor TColumn::Color() const {
  if (colorSet_) return color_;
  const TCustomDBGrid* grid = Grid();
  return grid ? grid->Color() : clWindow;
}

void TColumn::SetColor(TColor value) {
  color_ = value;
  colorSet_ = true;
  Changed();
}

TFont* TColumn::Font() const { return font_.get(); }

void TColumn::SetFont(TFont* value) { font_->Assign(value); }

void TColumn::FontChanged() {
  if (refreshingFont_) return;
  fontSet_ = true;
  Changed();
}

// Copies the grid's fonts into the column and title fonts that were not set explicitly. The
// refreshing flags make FontChanged return early; without them the copy would mark the fonts as
// explicit and request a layout for each one.
void TColumn::RefreshDefaultFonts() {
  const TCustomDBGrid* grid = Grid();
  if (!grid) return;
  if (!fontSet_) {
    refreshingFont_ = true;
    font_->Assign(grid->Font());
    refreshingFont_ = false;
  }
  if (!title_->fontSet_) {
    title_->refreshingFont_ = true;
    title_->font_->Assign(grid->TitleFont());
    title_->refreshingFont_ = false;
  }
}

// The list is created on first access, which is why a const getter has to cast. Code that just
// wants to know whether a list exists should test pickList_, as Assign does, to avoid creating
// one.
TStrings* TColumn::PickList() const {
  if (!pickList_) const_cast<TColumn*>(this)->pickList_ = std::make_unique<TStringList>();
  return pickList_.get();
}

void TColumn::SetPickList(TStrings* value) {
  if (value)
    PickList()->Assign(value);
  else if (pickList_)
    pickList_->Clear();
}

// An explicit value replaces both defaults, in either direction. Without one, a read-only field or
// a read-only grid is enough to make the column read-only.
bool TColumn::ReadOnly() const {
  if (readOnlySet_) return readOnly_;
  const TField* field = Field();
  const TCustomDBGrid* grid = Grid();
  return (field && field->ReadOnly()) || (grid && grid->ReadOnly());
}

void TColumn::SetReadOnly(bool value) {
  readOnly_ = value;
  readOnlySet_ = true;
  Changed();
}

void TColumn::SetTitle(TColumnTitle* value) { title_->Assign(value); }

void TColumn::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  Changed();
}

int TColumn::Width() const { return widthSet_ ? width_ : DefaultWidth(); }

void TColumn::SetWidth(int value) {
  // The flag is tested as well as the value: setting a width equal to the current default must
  // still be stored, because from then on the column keeps it when the field or font changes.
  if (widthSet_ && value == width_) return;
  width_ = value;
  widthSet_ = true;
  Changed();
}

int TColumn::DefaultWidth() const {
  const TCustomDBGrid* grid = Grid();
  if (!grid) return 64;
  const TField* field = Field();
  if (!field) return grid->DefaultColWidth();
  // Room for DisplayWidth digits plus 4 pixels, widened to the caption when titles are shown. With
  // 10 characters, a 7-pixel "0" and a 90-pixel caption: 10 * 7 + 4 = 74, then max(74, 90 + 4) =
  // 94. Digits are measured in the column's font and the caption in the title's.
  int width = field->DisplayWidth() * TextWidthIn(font_.get(), QStringLiteral("0")) + 4;
  if (grid->Options() & TDBGridOption::dgTitles)
    width = std::max(width, TextWidthIn(title_->Font(), title_->Caption()) + 4);
  return width;
}

// The field name is kept, so the column stays bound. Resetting pickList_ destroys the list, so
// pointers obtained earlier from PickList() become invalid. The layout request comes from the
// title's RestoreDefaults at the end, which also refreshes the title font once its flag is
// cleared.
void TColumn::RestoreDefaults() {
  alignmentSet_ = colorSet_ = fontSet_ = readOnlySet_ = widthSet_ = false;
  buttonStyle_ = TColumnButtonStyle::cbsAuto;
  dropDownRows_ = 7;
  visible_ = true;
  pickList_.reset();
  RefreshDefaultFonts();
  title_->RestoreDefaults();
}

void TColumn::Assign(TPersistent* source) {
  const auto* other = dynamic_cast<TColumn*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  // Values and their flags are copied directly instead of through the setters, which would turn
  // the source's defaults into explicit values and request a layout for each property. The title's
  // Assign at the end sends the notification.
  fieldName_ = other->fieldName_;
  alignment_ = other->alignment_;
  alignmentSet_ = other->alignmentSet_;
  buttonStyle_ = other->buttonStyle_;
  color_ = other->color_;
  colorSet_ = other->colorSet_;
  dropDownRows_ = other->dropDownRows_;
  readOnly_ = other->readOnly_;
  readOnlySet_ = other->readOnlySet_;
  width_ = other->width_;
  widthSet_ = other->widthSet_;
  visible_ = other->visible_;
  if (other->pickList_) PickList()->Assign(other->pickList_.get());
  if (other->fontSet_) {
    font_->Assign(other->font_.get());
  } else {
    fontSet_ = false;
    RefreshDefaultFonts();
  }
  title_->Assign(other->title_.get());
}

void TColumn::Changed() {
  if (collection_) collection_->Changed();
}

// ---------------------------------------------------------------------------
// TDBGridColumns

TDBGridColumns::TDBGridColumns(TCustomDBGrid* grid) : grid_(grid) {}

TDBGridColumns::~TDBGridColumns() = default;

TPersistent* TDBGridColumns::GetOwner() const { return grid_; }

TColumn* TDBGridColumns::Items(int index) const {
  if (index < 0 || index >= Count()) throw EInvalidGridOperation(GridText(gtInvalidColumnIndex));
  return items_[static_cast<std::size_t>(index)].get();
}

int TDBGridColumns::IndexOf(const TColumn* column) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].get() == column) return i;
  return -1;
}

TColumn* TDBGridColumns::Add() {
  // Generated columns and added ones do not mix: the first added column discards the generated
  // set, which destroys those TColumn objects. The new column is not marked as default, so State()
  // already reports csCustomized when Changed starts the layout.
  if (State() == TDBGridColumnsState::csDefault) items_.clear();
  items_.push_back(std::make_unique<TColumn>(this));
  TColumn* column = items_.back().get();
  Changed();
  return column;
}

// Writes the members directly and does not call Changed, so the caller has to see to the layout.
// The index is clamped, so one past the end appends.
TColumn* TDBGridColumns::InsertDefault(int index, const QString& fieldName) {
  auto column = std::make_unique<TColumn>(this);
  column->fieldName_ = fieldName;
  column->defaultColumn_ = true;
  TColumn* result = column.get();
  items_.insert(items_.begin() + std::clamp(index, 0, Count()), std::move(column));
  return result;
}

void TDBGridColumns::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

void TDBGridColumns::Delete(int index) {
  // Throws before anything is erased, so a bad index leaves the list as it was.
  Items(index);  // range check
  items_.erase(items_.begin() + index);
  Changed();
}

// The target is the column's final index, counted after its removal. Moving 0 to 2 in A B C D
// first leaves B C D, then gives B C A D. A bad source index is ignored, while a bad target is
// clamped. The caller must call Changed.
void TDBGridColumns::Move(int fromIndex, int toIndex) {
  if (fromIndex == toIndex || fromIndex < 0 || fromIndex >= Count()) return;
  toIndex = std::clamp(toIndex, 0, Count() - 1);
  auto column = std::move(items_[static_cast<std::size_t>(fromIndex)]);
  items_.erase(items_.begin() + fromIndex);
  items_.insert(items_.begin() + toIndex, std::move(column));
}

// The first column stands for the whole list, which works because Add clears generated columns
// before appending. An empty list counts as default.
TDBGridColumnsState TDBGridColumns::State() const {
  return !items_.empty() && !items_.front()->defaultColumn_ ? TDBGridColumnsState::csCustomized
                                                           : TDBGridColumnsState::csDefault;
}

void TDBGridColumns::SetState(TDBGridColumnsState value) {
  if (value == State()) return;
  if (value == TDBGridColumnsState::csDefault)
    Clear();
  else
    RebuildColumns();
}

// Replaces the list with one column for each visible field, in field order. They are not marked as
// default, so the result counts as customized as soon as one field is visible. Without a data set
// the existing columns are left alone.
void TDBGridColumns::RebuildColumns() {
  const TDataSet* dataSet = grid_ && grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
  if (!dataSet) return;
  BeginUpdate();
  items_.clear();
  for (TField* field : *dataSet->Fields())
    if (field->Visible()) {
      items_.push_back(std::make_unique<TColumn>(this));
      items_.back()->fieldName_ = field->FieldName();
    }
  EndUpdate();
}

void TDBGridColumns::RestoreDefaults() {
  // Each column's RestoreDefaults calls Changed; the lock merges these into one layout after the
  // loop.
  BeginUpdate();
  for (const auto& column : items_) column->RestoreDefaults();
  EndUpdate();
}

void TDBGridColumns::BeginUpdate() { ++updateCount_; }

// Calls nest: two BeginUpdate calls need two EndUpdate calls, and the second one (1 to 0) triggers
// the layout, even if nothing changed in between. A surplus call is ignored, so the count cannot
// go negative.
void TDBGridColumns::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

// The single point where column and title changes reach the grid. Nothing is queued while the grid
// is loading; changes made then do not start a layout from here.
void TDBGridColumns::Changed() {
  if (updateCount_ == 0 && grid_ && !grid_->IsLoading()) grid_->LayoutChanged();
}

void TDBGridColumns::Assign(TPersistent* source) {
  const auto* other = dynamic_cast<TDBGridColumns*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  BeginUpdate();
  items_.clear();
  for (const auto& column : other->items_) {
    // Each column is created anew with this collection as its parent, so its Grid() and default
    // fonts come from this grid, not the source's.
    items_.push_back(std::make_unique<TColumn>(this));
    items_.back()->Assign(column.get());
  }
  EndUpdate();
}

namespace {

// The initializer of this constant performs the registration during static initialization; the
// value itself carries no information. The defaults given for DropDownRows (7) and Visible (true)
// match those in TColumn::RestoreDefaults and must be changed together with them.
const bool db_grid_columns_registered = [] {
  RegisterClassInfo<TColumnTitle, TPersistent>(QStringLiteral("TColumnTitle"))
      .Property(QStringLiteral("Alignment"), AlignmentType(), &TColumnTitle::Alignment, &TColumnTitle::SetAlignment)
      .Property(QStringLiteral("Caption"), &TColumnTitle::Caption, &TColumnTitle::SetCaption)
      .Property(QStringLiteral("Color"), ColorType(), &TColumnTitle::Color, &TColumnTitle::SetColor)
      .Property(QStringLiteral("Font"), &TColumnTitle::Font, &TColumnTitle::SetFont);
  RegisterClassInfo<TColumn, TPersistent>(QStringLiteral("TColumn"))
      .Property(QStringLiteral("Alignment"), AlignmentType(), &TColumn::Alignment, &TColumn::SetAlignment)
      .Property(QStringLiteral("ButtonStyle"), ColumnButtonStyleType(), &TColumn::ButtonStyle,
                &TColumn::SetButtonStyle)
      .Property(QStringLiteral("Color"), ColorType(), &TColumn::Color, &TColumn::SetColor)
      .Property(QStringLiteral("DropDownRows"), &TColumn::DropDownRows, &TColumn::SetDropDownRows, 7)
      .Property(QStringLiteral("FieldName"), &TColumn::FieldName, &TColumn::SetFieldName)
      .Property(QStringLiteral("Font"), &TColumn::Font, &TColumn::SetFont)
      .Property(QStringLiteral("PickList"), &TColumn::PickList, &TColumn::SetPickList)
      .Property(QStringLiteral("ReadOnly"), &TColumn::ReadOnly, &TColumn::SetReadOnly)
      .Property(QStringLiteral("Title"), &TColumn::Title, &TColumn::SetTitle)
      .Property(QStringLiteral("Visible"), &TColumn::Visible, &TColumn::SetVisible, true)
      .Property(QStringLiteral("Width"), &TColumn::Width, &TColumn::SetWidth);
  RegisterClassInfo<TDBGridColumns, TPersistent>(QStringLiteral("TDBGridColumns"));
  return true;
}();

}  // namespace
