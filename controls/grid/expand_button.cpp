// The grid's expand button (see expand_button.h). Expanding, with the
// parent grid P, its default row height R and the row pitch R (+ 1 with
// horizontal lines):
//  1. The child is shrunk to its rows (AutoShrink) and placed under the
//     button, inside P.
//  2. When it would reach past P's bottom, P's rows move up by as many
//     pitches as needed, never more than the rows above the current one:
//     P's row offset takes that count and the button moves up with its row.
//  3. The record's row grows by the child's height - 1.
// Collapsing hides the child, gives the row its height back and returns the
// row offset to 0, the current row following the record.
#include "controls/grid/expand_button.h"

#include "controls/grid/custom_db_grid.h"
#include "controls/grid/db_grid.h"
#include "controls/grid/grid_data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/controls/control_property_types.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

#include <QtCore/QScopeGuard>
#include <algorithm>

namespace {

constexpr int kMarkSize = 7;

// "DCEXPAND" (a plus with arms 5 pixels long) and "DCCOLLAPSE" (a bar of 5),
// black on white, white transparent.
std::unique_ptr<TImageList> MakeMarks() {
  auto marks = std::make_unique<TImageList>(kMarkSize, kMarkSize);
  for (const bool plus : {true, false}) {
    TBitmap glyph(kMarkSize, kMarkSize);
    TCanvas* canvas = glyph.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, kMarkSize, kMarkSize));
    canvas->Pen()->SetColor(clBlack);
    canvas->MoveTo(1, 3);
    canvas->LineTo(6, 3);
    if (plus) {
      canvas->MoveTo(3, 1);
      canvas->LineTo(3, 6);
    }
    marks->AddMasked(&glyph, clWhite);
  }
  return marks;
}

void Fire(const TNotifyEvent& event, TObject* sender) {
  if (event) event(sender);
}

}  // namespace

void TdcExpandGridIndents::Assign(TPersistent* source) {
  if (const auto* other = dynamic_cast<TdcExpandGridIndents*>(source)) {
    x_ = other->x_;
    y_ = other->y_;
    return;
  }
  TPersistent::Assign(source);
}

TdcExpandButton::TdcExpandButton(TComponent* owner)
    : TdcDBCustomCheckBox(owner), gridIndents_(std::make_unique<TdcExpandGridIndents>()), marks_(MakeMarks()) {
  SetShowText(false);
}

TdcExpandButton::~TdcExpandButton() = default;

void TdcExpandButton::SetGrid(TWinControl* value) {
  if (value == grid_) return;
  if (grid_) grid_->RemoveFreeNotification(this);
  grid_ = value;
  if (!grid_) return;
  grid_->FreeNotification(this);
  grid_->SetVisible(false);
  if (grid_->InheritsFrom(QStringLiteral("TdcDBGrid"))) grid_->SetCtl3D(false);
}

void TdcExpandButton::Notification(TComponent* component, TOperation operation) {
  TdcDBCustomCheckBox::Notification(component, operation);
  if (operation == opRemove && component == grid_) grid_ = nullptr;
}

void TdcExpandButton::SetAutoHideExpand(bool value) {
  autoHideExpand_ = value;
  Invalidate();
}

void TdcExpandButton::SetShowAsButton(bool value) {
  showAsButton_ = value;
  Invalidate();
}

void TdcExpandButton::SetButtonAlignment(TAlignment value) {
  buttonAlignment_ = value;
  Invalidate();
}

TdcCustomDBGrid* TdcExpandButton::ParentGrid() const { return dynamic_cast<TdcCustomDBGrid*>(Parent()); }

// --- Look ---

QString TdcExpandButton::GetCaptionText() const {
  const TField* field = Field();
  return field && field->DataSet()->Active() ? field->DisplayText() : QString();
}

// The copies a grid paints in its other rows show collapsed.
TCheckBoxState TdcExpandButton::GetDisplayState() const { return cbUnchecked; }

TImageList* TdcExpandButton::GetImages() const { return Images() ? Images() : marks_.get(); }

bool TdcExpandButton::HideCheckMark() const {
  bool hidden = false;
  const TField* field = Field();
  if (autoHideExpand_) {
    const bool hasValue =
        field && field->DataSet()->Active() && !field->IsNull() && field->Text() != QStringLiteral("0");
    if (!hasValue) hidden = ((ControlState() & csPaintCopy) && ParentGrid()) || (grid_ && !grid_->Visible());
  }
  if (OnCheckVisibleButton && field) {
    bool show = !hidden;
    OnCheckVisibleButton(const_cast<TdcExpandButton*>(this), field->DataSet(), show);
    hidden = !show;
  }
  return hidden;
}

int TdcExpandButton::CheckPosition() const {
  switch (buttonAlignment_) {
    case taLeftJustify: return 1;
    case taCenter: return 2;
    default: return 0;
  }
}

unsigned TdcExpandButton::TextFormatFlags() const { return DT_NOPREFIX; }

void TdcExpandButton::PaintImageFrame(TCanvas* canvas, const TRect& mark, bool pushed) {
  if (showAsButton_) {
    TRect face = Rect(mark.Left - 2, mark.Top - 2, mark.Right + 2, mark.Bottom + 2);
    DrawFrameControl(canvas, face, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0u) | (Enabled() ? 0u : DFCS_INACTIVE));
  }
  canvas->Brush()->SetColor(clWhite);
  canvas->Pen()->SetColor(clBlack);
  canvas->Rectangle(mark.Left - 1, mark.Top - 1, mark.Right + 1, mark.Bottom + 1);
}

// --- Toggling ---

// Inside a grid only a release on the mark (grown by 3) toggles, and an
// open button only while it has the focus.
bool TdcExpandButton::PressesAt(const TPoint& point) const {
  if (!ParentGrid()) return TdcDBCustomCheckBox::PressesAt(point);
  TRect mark = GetCheckRect();
  mark = Rect(mark.Left - 3, mark.Top - 3, mark.Right + 3, mark.Bottom + 3);
  return PtInRect(mark, point) && (Focused() || !Checked());
}

// Alt+Down is the drop-down key of a cell's control: it opens the child.
void TdcExpandButton::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_DOWN && shift == TShiftState(ssAlt)) {
    key = 0;
    SetExpanded(true);
    return;
  }
  TdcDBCustomCheckBox::KeyDown(key, shift);
}

void TdcExpandButton::SetExpanded(bool value) {
  if (value == Checked()) return;
  if (value)
    if (auto* dbGrid = dynamic_cast<TdcDBGrid*>(Parent())) dbGrid->PositionCellControl();
  Toggle();
}

void TdcExpandButton::Toggle() {
  if (inToggle_) return;
  inToggle_ = true;
  auto* dbGrid = dynamic_cast<TdcDBGrid*>(Parent());
  if (dbGrid) dbGrid->SetKeepCellControl(true);
  const auto done = qScopeGuard([this, dbGrid] {
    inToggle_ = false;
    if (dbGrid) dbGrid->SetKeepCellControl(false);
  });
  const bool wasChecked = Checked();
  if (wasChecked)
    DoBeforeCollapse();
  else
    DoBeforeExpand();
  if (Checked() == wasChecked) {
    if (!wasChecked && dbGrid) dbGrid->RestoreRowHeightPercent();
    TdcCustomCheckBox::Toggle();  // the state moves on and Click does the work
  }
  if (Checked())
    DoAfterExpand();
  else
    DoAfterCollapse();
}

void TdcExpandButton::DoBeforeExpand() { Fire(OnBeforeExpand, this); }
void TdcExpandButton::DoBeforeCollapse() { Fire(OnBeforeCollapse, this); }
void TdcExpandButton::DoAfterExpand() { Fire(OnAfterExpand, this); }
void TdcExpandButton::DoAfterCollapse() { Fire(OnAfterCollapse, this); }

// A record change collapses the child.
void TdcExpandButton::DataChanged() {
  const TDataSource* source = DataSource();
  if (source && source->State() == dsBrowse && State() != cbUnchecked && !inClick_) Toggle();
  Invalidate();
}

void TdcExpandButton::Click() {
  TdcCustomDBGrid* grid = ParentGrid();
  if (!inClick_ && grid_ && grid) {
    inClick_ = true;
    const auto done = qScopeGuard([this] { inClick_ = false; });
    if (Checked())
      Expand(grid);
    else
      Collapse(grid);
  }
  TdcDBCustomCheckBox::Click();
}

// --- Expanding and collapsing ---

void TdcExpandButton::Expand(TdcCustomDBGrid* grid) {
  const int rowHeight = grid->DefaultRowHeight();
  const int pitch = rowHeight + (grid->HasHorzLines() ? 1 : 0);
  if (childHeight_ == 0) childHeight_ = grid_->Height();
  grid_->SetParent(grid);
  if (auto* child = dynamic_cast<TdcCustomDBGrid*>(grid_); child && autoShrink_) {
    child->SetHeight(childHeight_);
    child->UpdateRowCount();
    child->ShrinkHeightToRows();
  }
  const TRect cell = grid->CellRect(grid->Col(), grid->Row());
  const int overflow = grid_->Height() - (grid->ClientHeight() - cell.Bottom) - 1;
  const int dataRow = grid->Row() - grid->TitleRows();
  const int rows = overflow < 1 ? 0 : std::min(overflow / pitch + 1, dataRow);
  SetTop(Top() - rows * pitch);
  grid_->SetCtl3D(false);
  grid_->SetBounds(Left() + 11 + gridIndents_->X(), Top() + Height() + gridIndents_->Y(), grid_->Width(),
                   grid_->Height());
  grid_->SetVisible(true);
  grid->SetRowOffset(rows);
  expandedRow_ = grid->GridRowOfRecord(grid->DataLink()->ActiveRecord());
  grid->SetRowHeights(expandedRow_, grid->RowHeights(expandedRow_) + grid_->Height() - 1);
  grid->MoveToRowKeepingLeft(expandedRow_);
  if (grid_->CanFocus()) grid_->SetFocus();
}

void TdcExpandButton::Collapse(TdcCustomDBGrid* grid) {
  auto* child = dynamic_cast<TdcCustomDBGrid*>(grid_);
  while (CollapseExpandButtonOf(child)) continue;  // the child's own open buttons first
  grid_->SetVisible(false);
  if (grid->CanFocus() && !(ComponentState() & csDestroying)) grid->SetFocus();
  if (expandedRow_ >= 0 && expandedRow_ < grid->RowCount())
    grid->SetRowHeights(expandedRow_, grid->DefaultRowHeight());
  expandedRow_ = -1;
  // The offset goes first, so that the row found is the one the record
  // shows on once the rows are back.
  grid->SetRowOffset(0);
  if (grid->DataLink()->DataSet())
    grid->MoveToRowKeepingLeft(grid->GridRowOfRecord(grid->DataLink()->ActiveRecord()));
  grid->Invalidate();
}

TdcExpandButton* OpenExpandButtonHolding(TWinControl* control) {
  for (TWinControl* at = control ? control->Parent() : nullptr; at; at = at->Parent()) {
    const auto* grid = dynamic_cast<TdcDBGrid*>(at);
    TdcExpandButton* button = grid ? grid->GetActiveExpandButton() : nullptr;
    if (button && button->GetExpanded() && button->Grid() && button->Grid()->ContainsControl(control)) return button;
  }
  return nullptr;
}

bool CollapseExpandButtonOf(TdcCustomDBGrid* grid) {
  if (!grid) return false;
  for (int i = 0; i < grid->ControlCount(); ++i) {
    auto* button = dynamic_cast<TdcExpandButton*>(grid->Controls(i));
    if (!button) continue;
    if (button->Busy()) return false;
    if (!button->GetExpanded()) continue;
    button->SetExpanded(false);
    return !button->GetExpanded();
  }
  return false;
}

namespace {

const bool expand_button_registered = [] {
  using B = TdcExpandButton;
  RegisterClassInfo<TdcExpandGridIndents, TPersistent>(QStringLiteral("TdcExpandGridIndents"))
      .Property(QStringLiteral("X"), &TdcExpandGridIndents::X, &TdcExpandGridIndents::SetX, 0)
      .Property(QStringLiteral("Y"), &TdcExpandGridIndents::Y, &TdcExpandGridIndents::SetY, 0);
  const TTypeInfo* alignment = AlignmentType();
  RegisterClassInfo<B, TdcDBCustomCheckBox>(QStringLiteral("TdcExpandButton"))
      .Property(QStringLiteral("Grid"), &B::Grid, &B::SetGrid)
      .Property(QStringLiteral("GridIndents"), &B::GridIndents, nullptr)
      .Property(QStringLiteral("AutoShrink"), &B::AutoShrink, &B::SetAutoShrink, true)
      .Property(QStringLiteral("AutoHideExpand"), &B::AutoHideExpand, &B::SetAutoHideExpand, false)
      .Property(QStringLiteral("ShowAsButton"), &B::ShowAsButton, &B::SetShowAsButton, false)
      .Property(QStringLiteral("ButtonAlignment"), alignment, &B::ButtonAlignment, &B::SetButtonAlignment,
                taLeftJustify)
      .Property(QStringLiteral("TextAlignment"), alignment, &B::TextAlignment, &B::SetTextAlignment, taLeftJustify)
      .Property(QStringLiteral("ShowText"), &B::ShowText, &B::SetShowText, false)
      .Property(QStringLiteral("ShowFocusRect"), &B::ShowFocusRect, &B::SetShowFocusRect, true);
  return true;
}();

}  // namespace
