// The lookup combo: its value model (key, display text, found flag), the
// binding to one field, the pop-up grid's drop-down and close-up, and the
// typing search. The lookup table is positioned with the data set's own
// Locate, the search runs on the locate engine.
#include "controls/lookup/lookup_combo.h"

#include "controls/edit/combo_button.h"
#include "controls/edit/drop_down_window.h"
#include "controls/lookup/locate_engine.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/timer.h"
#include "platform/ui/graphics/bitmap.h"

#include <QtCore/QPoint>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace {

constexpr int kDefaultSearchDelay = 200;
constexpr int kButtonWidth = 17;

// Sets a flag for a scope, so that an exception clears it too.
class FlagScope {
public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  bool& flag_;
};

// Three 2 x 2 black dots on white (white is transparent), on the arrow's 10 x 8.
void LoadEllipsisGlyph(TBitmap* glyph) {
  QImage image(10, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int dot = 0; dot < 3; ++dot)
    for (int x = 1 + 3 * dot; x < 3 + 3 * dot; ++x)
      for (int y = 5; y < 7; ++y) image.setPixel(x, y, qRgb(0, 0, 0));
  glyph->SetImage(image);
}

}  // namespace

// --- TdcPopupGrid ---

TdcPopupGrid::TdcPopupGrid(TComponent* owner) : TdcCustomDBGrid(owner) {
  SetOptions((Options() | dgTitles | dgColLines | dgRowLines) & ~TdcDBGridOptions(dgIndicator | dgEditing));
  SetVisible(false);
}

void TdcPopupGrid::CreateParams(TCreateParams& params) {
  TdcCustomDBGrid::CreateParams(params);
  params.Style |= WS_BORDER;
  params.ExStyle = WS_EX_TOOLWINDOW;
}

// --- TdcDBCustomLookupCombo ---

TdcDBCustomLookupCombo::TdcDBCustomLookupCombo(TComponent* owner)
    : TdcCustomMaskEdit(owner), dataLink_(std::make_unique<TFieldDataLink>()),
      lookupSource_(std::make_unique<TDataSource>()) {
  dataLink_->SetControl(this);
  dataLink_->OnDataChange = [this](TObject*) { DataChange(); };
  grid_ = new TdcPopupGrid(this);
  grid_->SetUseTFields(false);
  grid_->SetDataSource(lookupSource_.get());
  button_ = new TdcComboButton(this);
  button_->SetParent(this);
  TBitmap arrow;
  LoadDropDownGlyph(&arrow);
  button_->SetGlyph(&arrow);
  button_->OnClick = [this](TObject*) { IsDroppedDown() ? CloseUp(true) : DropDown(); };
  searchTimer_ = new TTimer(this);
  searchTimer_->SetEnabled(false);
  searchTimer_->OnTimer = [this](TObject*) { PerformSearch(); };
}

TdcDBCustomLookupCombo::~TdcDBCustomLookupCombo() = default;

TDataSource* TdcDBCustomLookupCombo::DataSource() const { return dataLink_->DataSource(); }

void TdcDBCustomLookupCombo::SetDataSource(TDataSource* value) {
  if (value && value->DataSet() && value->DataSet() == LookupTable())
    throw EInvalidOperation(QStringLiteral("Unable to use duplicate DataSource and LookupSource"));
  dataLink_->SetDataSource(value);
}

QString TdcDBCustomLookupCombo::DataField() const { return dataLink_->FieldName(); }

void TdcDBCustomLookupCombo::SetDataField(const QString& value) { dataLink_->SetFieldName(value); }

TField* TdcDBCustomLookupCombo::Field() const { return dataLink_->Field(); }

TDataSet* TdcDBCustomLookupCombo::LookupTable() const { return lookupSource_->DataSet(); }

void TdcDBCustomLookupCombo::SetLookupTable(TDataSet* value) { lookupSource_->SetDataSet(value); }

void TdcDBCustomLookupCombo::SetLookupField(const QString& value) {
  lookupField_ = value;
  DataChange();
}

TStrings* TdcDBCustomLookupCombo::Selected() const { return grid_->Selected(); }

void TdcDBCustomLookupCombo::SetSelected(TStrings* value) { grid_->SetSelected(value); }

TField* TdcDBCustomLookupCombo::KeyField() const {
  TDataSet* table = LookupTable();
  return table ? table->FindField(lookupField_.section(u';', 0, 0)) : nullptr;
}

TField* TdcDBCustomLookupCombo::DisplayField() const {
  TDataSet* table = LookupTable();
  if (table && Selected()->Count() > 0)
    if (TField* field = table->FindField(Selected()->Get(0).section(u'\t', 0, 0))) return field;
  return KeyField();
}

void TdcDBCustomLookupCombo::ShowText(const QString& text) {
  FlagScope scope(settingText_);
  SetText(text);
}

void TdcDBCustomLookupCombo::SetLookupValue(const QString& value) {
  lookupValue_ = value;
  TDataSet* table = LookupTable();
  TField* key = KeyField();
  found_ = value.isEmpty() ||
           (table && table->Active() && key && table->Locate(key->FieldName(), value, TLocateOptions()));
  // A value the lookup table lacks shows nothing.
  displayValue_ = found_ && !value.isEmpty() ? DisplayField()->AsString() : QString();
  ShowText(displayValue_);
}

void TdcDBCustomLookupCombo::DataChange() {
  if (writing_) return;
  if (Field()) SetLookupValue(Field()->AsString());
}

void TdcDBCustomLookupCombo::WriteKey() {
  TField* field = Field();
  if (!field || writing_ || field->AsString() == lookupValue_) return;
  FlagScope scope(writing_);
  if (!dataLink_->Edit()) return;
  if (lookupValue_.isEmpty())
    field->Clear();
  else
    field->SetAsString(lookupValue_);
}

void TdcDBCustomLookupCombo::AcceptCurrentRecord() {
  lookupValue_ = KeyField()->AsString();
  displayValue_ = DisplayField()->AsString();
  found_ = true;
  ShowText(displayValue_);
  SelectAll();
  WriteKey();
}

void TdcDBCustomLookupCombo::Clear() {
  lookupValue_.clear();
  displayValue_.clear();
  found_ = true;
  ShowText(QString());
  WriteKey();
}

bool TdcDBCustomLookupCombo::IsDroppedDown() const { return grid_->Visible(); }

void TdcDBCustomLookupCombo::DropDown() {
  TDataSet* table = LookupTable();
  if (IsDroppedDown() || !table || !table->Active() || !KeyField()) return;
  savedValue_ = lookupValue_;
  if (OnDropDown) OnDropDown(this);
  if (found_ && !lookupValue_.isEmpty()) table->Locate(KeyField()->FieldName(), lookupValue_, TLocateOptions());
  // The list shrinks to the records there are, and then needs no vertical scroll bar.
  const int wanted = std::max(1, dropDownCount_);
  const int rows = std::clamp(table->RecordCount(), 1, wanted);
  grid_->SetShowVertScrollBar(table->RecordCount() > wanted);
  const int titles = grid_->Options().testFlag(dgTitles) ? 1 : 0;
  const int lines = grid_->Options().testFlag(dgRowLines) ? 1 : 0;
  const int height = (titles * grid_->TitleLines() + rows) * (grid_->DefaultRowHeight() + lines) + 3 * titles + 2;
  const QPoint below = Handle()->mapToGlobal(QPoint(0, Height()));
  if (!outsideClicks_) {
    outsideClicks_ = std::make_unique<TdcOutsideClickFilter>(this, [this](const QPoint& global) {
      return IsDroppedDown() && !WindowContains(grid_, global) && !WindowContains(this, global);
    });
  }
  outsideClicks_->Install();
  ShowDropDownWindow(grid_, Rect(below.x(), below.y(), below.x() + Width(),
                                  below.y() + height));
}

void TdcDBCustomLookupCombo::CloseUp(bool accept) {
  if (!IsDroppedDown()) return;
  outsideClicks_->Remove();
  grid_->SetVisible(false);
  if (accept)
    AcceptCurrentRecord();
  else
    SetLookupValue(savedValue_);
  if (OnCloseUp) OnCloseUp(this, lookupValue_ != savedValue_);
}

void TdcDBCustomLookupCombo::SetButtonStyle(TdcComboButtonStyle value) {
  if (value == buttonStyle_) return;
  buttonStyle_ = value;
  if (value == cbsCustom) return;
  TBitmap glyph;
  if (value == cbsEllipsis)
    LoadEllipsisGlyph(&glyph);
  else
    LoadDropDownGlyph(&glyph);
  button_->SetGlyph(&glyph);
}

void TdcDBCustomLookupCombo::PerformSearch() {
  searchTimer_->SetEnabled(false);
  const QString typed = Text();
  TDataSet* table = LookupTable();
  TField* display = DisplayField();
  if (typed.isEmpty() || !table || !table->Active() || !display) return;
  found_ = LocateFirstFieldValue(table, typed, display->FieldName(), mtPartialMatchStart, false);
  if (!found_) return;
  lookupValue_ = KeyField()->AsString();
  displayValue_ = display->AsString();
  if (!showMatchText_) return;
  ShowText(displayValue_);
  SetSelStart(typed.size());
  SetSelLength(displayValue_.size() - typed.size());
}

void TdcDBCustomLookupCombo::Change() {
  TdcCustomMaskEdit::Change();
  if (settingText_) return;
  searchTimer_->SetEnabled(false);
  searchTimer_->SetInterval(searchDelay_ > 0 ? searchDelay_ : kDefaultSearchDelay);
  searchTimer_->SetEnabled(true);
}

void TdcDBCustomLookupCombo::DoExit() {
  CloseUp(true);
  if (searchTimer_->Enabled()) PerformSearch();
  // The bound field takes the key of the last record found.
  WriteKey();
  TdcCustomMaskEdit::DoExit();
}

void TdcDBCustomLookupCombo::KeyDown(Word& key, TShiftState shift) {
  TDataSet* table = LookupTable();
  if (IsDroppedDown()) {
    switch (key) {
      case VK_DOWN: table->Next(); key = 0; return;
      case VK_UP: table->Prior(); key = 0; return;
      case VK_RETURN: CloseUp(true); key = 0; return;
      case VK_ESCAPE: CloseUp(false); key = 0; return;
      default: break;
    }
  } else if (key == VK_F4 || (key == VK_DOWN && shift.testFlag(ssAlt))) {
    DropDown();
    key = 0;
    return;
  }
  if ((key == VK_DELETE || key == VK_BACK) && style_ == csDropDownList) {
    if (allowClearKey_) Clear();
    key = 0;
    return;
  }
  TdcCustomMaskEdit::KeyDown(key, shift);
}

void TdcDBCustomLookupCombo::KeyPress(QChar& key) {
  // A drop-down list is changed only by choosing a record.
  if (style_ == csDropDownList && key == QChar(VK_BACK)) key = QChar();
  TdcCustomMaskEdit::KeyPress(key);
}

void TdcDBCustomLookupCombo::WMCancelMode(TMessage& message) {
  TdcCustomMaskEdit::WMCancelMode(message);
  CloseUp(true);
}

void TdcDBCustomLookupCombo::WMSize(TMessage& message) {
  TdcCustomMaskEdit::WMSize(message);
  PlaceButton();
}

void TdcDBCustomLookupCombo::PlaceButton() {
  button_->SetBounds(ClientWidth() - kButtonWidth, 0, kButtonWidth, ClientHeight());
}
