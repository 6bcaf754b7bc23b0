// The family's check box: painting (background, mark, text and focus
// rectangle), toggling by mouse and Space, and the field binding through
// value lists.
#include "controls/edit/check_box.h"

#include "controls/foundation/edit_frame.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/core/keys.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

#include <QtCore/QStringList>
#include <algorithm>

namespace {

constexpr int kMarkSize = 13;

bool InList(const QString& text, const QString& list) {
  const QStringList items = CheckBoxValueItems(list);
  return std::any_of(items.begin(), items.end(),
                     [&](const QString& item) { return item.compare(text, Qt::CaseInsensitive) == 0; });
}

}  // namespace

QStringList CheckBoxValueItems(const QString& list) {
  QStringList items = list.split(u';');
  for (QString& item : items) item = item.trimmed();
  return items;
}

// --- TdcCustomCheckBox ---

TdcCustomCheckBox::TdcCustomCheckBox(TComponent* owner)
    : TCustomControl(owner),
      indents_(std::make_unique<TdcWinButtonIndents>([this] { Invalidate(); })),
      frame_(std::make_unique<TdcEditFrame>(this)) {
  SetBounds(Left(), Top(), 97, 17);
  SetTabStop(true);
}

TdcCustomCheckBox::~TdcCustomCheckBox() = default;

void TdcCustomCheckBox::SetState(TCheckBoxState value) {
  if (value == state_) return;
  state_ = value;
  ApplyDynamicCaption();
  Invalidate();
}

void TdcCustomCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
  Click();
}

void TdcCustomCheckBox::SetValueChecked(const QString& value) {
  valueChecked_ = value;
  DataChanged();
}

void TdcCustomCheckBox::SetValueUnchecked(const QString& value) {
  valueUnchecked_ = value;
  DataChanged();
}

QString TdcCustomCheckBox::GetDisplayValueChecked() const {
  return displayValueChecked_.isEmpty() ? valueChecked_ : displayValueChecked_;
}

QString TdcCustomCheckBox::GetDisplayValueUnchecked() const {
  return displayValueUnchecked_.isEmpty() ? valueUnchecked_ : displayValueUnchecked_;
}

void TdcCustomCheckBox::SetDisplayValueChecked(const QString& value) {
  displayValueChecked_ = value;
  ApplyDynamicCaption();
  Invalidate();
}

void TdcCustomCheckBox::SetDisplayValueUnchecked(const QString& value) {
  displayValueUnchecked_ = value;
  ApplyDynamicCaption();
  Invalidate();
}

void TdcCustomCheckBox::SetDynamicCaption(bool value) {
  dynamicCaption_ = value;
  ApplyDynamicCaption();
  Invalidate();
}

void TdcCustomCheckBox::ApplyDynamicCaption() {
  if (!dynamicCaption_) return;
  if (state_ == cbGrayed)
    SetText(QString());
  else
    SetText(state_ == cbChecked ? GetDisplayValueChecked() : GetDisplayValueUnchecked());
}

void TdcCustomCheckBox::SetNullAndBlankState(TCheckBoxState value) {
  nullAndBlankState_ = value;
  DataChanged();
}

void TdcCustomCheckBox::SetAlignment(TLeftRight value) {
  alignment_ = value;
  Invalidate();
}

void TdcCustomCheckBox::SetTextAlignment(TLeftRight value) {
  textAlignment_ = value;
  Invalidate();
}

void TdcCustomCheckBox::SetImages(TImageList* value) {
  ReferToImageList(this, images_, value);
  Invalidate();
}

void TdcCustomCheckBox::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}

void TdcCustomCheckBox::SetShowText(bool value) {
  showText_ = value;
  Invalidate();
}

void TdcCustomCheckBox::SetShowFocusRect(bool value) {
  showFocusRect_ = value;
  Invalidate();
}

void TdcCustomCheckBox::SetCenterTextVertically(bool value) {
  centerTextVertically_ = value;
  Invalidate();
}

// --- Geometry ---

TRect TdcCustomCheckBox::GetCheckRect() const {
  const TImageList* images = GetImages();
  const bool imaged = images && images->Count() > 0;
  const int halfWidth = (imaged ? images->Width() : kMarkSize) / 2;
  const int halfHeight = (imaged ? images->Height() : kMarkSize) / 2;
  const int reference = CheckOffset() + indents_->ButtonX() + 1;
  int centre = ClientWidth() - reference - halfWidth - 2;
  if (CheckPosition() == 1) centre = reference + halfWidth;
  if (CheckPosition() == 2) centre = (ClientWidth() - halfWidth) / 2;
  const int middle = Height() / 2 + indents_->ButtonY();
  return TRect{centre - halfWidth, middle - halfHeight, centre + halfWidth + 1, middle + halfHeight + 1};
}

// The text area beside the mark, sized for measured (the longer display
// value with DynamicCaption, so that switching states does not move it).
TRect TdcCustomCheckBox::TextRect(TCanvas* canvas, const QString& measured) const {
  const TRect mark = GetCheckRect();
  const int offset = indents_->TextX();
  TRect area = CheckPosition() == 1 ? TRect{mark.Right + offset + 4, 0, Width(), Height()}
                                            : TRect{offset + 2, 0, mark.Left, Height()};
  const TSize size = canvas->TextExtent(measured);
  const int top = centerTextVertically_ ? (ClientHeight() - size.cy) / 2 + indents_->TextY() : indents_->TextY() + 1;
  return TRect{area.Left, top, std::min(area.Right, area.Left + size.cx), top + size.cy + 2};
}

// --- Painting ---

void TdcCustomCheckBox::Paint() {
  TCanvas* canvas = Canvas();
  const bool focused = Focused();
  TBrush* brush = canvas->Brush();
  brush->SetStyle(bsSolid);
  brush->SetColor(frame_->Enabled() && !frame_->Transparent() && !focused && frame_->NonFocusColor() != clNone
                      ? frame_->NonFocusColor()
                      : Color());
  if (FillsBackground()) canvas->FillRect(ClientRect());
  const TColor background = brush->Color();
  if (!HideCheckMark()) PaintCheckMark(canvas);
  if (showText_) {
    const QString caption = GetCaptionText();
    QString measured = caption;
    if (dynamicCaption_) {
      const QString unchecked = GetDisplayValueUnchecked();
      const QString checked = GetDisplayValueChecked();
      measured = unchecked.size() > checked.size() ? unchecked : checked;
    }
    const TRect textRect = TextRect(canvas, measured);
    if (focused && showFocusRect_ && (!caption.isEmpty() || dynamicCaption_)) {
      const int measuredWidth = canvas->TextWidth(measured);
      DrawButtonFocusRect(canvas,
                          TRect{textRect.Left - 2, std::max(textRect.Top - 2, 0),
                                std::min(textRect.Right + 2, textRect.Left + measuredWidth + 2), textRect.Bottom + 2},
                          background);
    }
    TColor color = Font()->Color();
    if (frame_->Enabled() && !focused && frame_->NonFocusFontColor() != clNone) color = frame_->NonFocusFontColor();
    TRect drawn = textRect;
    drawn.Right = alignment_ == taLeftJustify ? drawn.Right : Width();
    if (textAlignment_ == taRightJustify) drawn.Right = ClientWidth() - 2;
    const unsigned flags = DT_SINGLELINE | TextFormatFlags() | (textAlignment_ == taRightJustify ? DT_RIGHT : DT_LEFT);
    DrawButtonCaption(canvas, drawn, caption, flags, color, Enabled());
  }
  if (frame_->Enabled()) frame_->PaintWindowFrame(focused, false, canvas);
}

void TdcCustomCheckBox::PaintCheckMark(TCanvas* canvas) {
  unsigned flags = DFCS_BUTTONCHECK;
  const TCheckBoxState shown = (ControlState() & csPaintCopy) ? GetDisplayState() : state_;
  if (shown == cbChecked) flags |= DFCS_CHECKED;
  if (shown == cbGrayed) flags |= DFCS_BUTTON3STATE | DFCS_CHECKED;
  const bool focused = Focused();
  if ((mouseDown_ && focused) || (spaceDown_ && focused && GetKeyState(VK_SPACE) < 0)) flags |= DFCS_PUSHED;
  if (!Enabled()) flags |= DFCS_INACTIVE;
  TRect mark = GetCheckRect();
  TImageList* images = GetImages();
  if (images && images->Count() > 0) {
    PaintImageFrame(canvas, mark, flags & DFCS_PUSHED);
    const int index = shown == cbChecked ? 1 : shown == cbGrayed ? 2 : 0;
    if (index < images->Count()) {
      images->Draw(canvas, mark.Left, mark.Top, index, Enabled());
      return;
    }
  }
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(mark);
  // A list that lacks the state's image leaves the face empty.
  if (!images) DrawFrameControl(canvas, mark, DFC_BUTTON, flags);
}

// --- Input ---

void TdcCustomCheckBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    if (CanFocus()) SetFocus();
    mouseDown_ = true;
    Invalidate();
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TdcCustomCheckBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  const bool wasDown = mouseDown_;
  if (button == mbLeft) mouseDown_ = false;
  TCustomControl::MouseUp(button, shift, x, y);
  if (button == mbLeft && wasDown && TogglesAt(TPoint{x, y})) Toggle();
  Invalidate();
}

void TdcCustomCheckBox::KeyDown(Word& key, TShiftState shift) {
  if (key == VK_SPACE) {
    spaceDown_ = true;
    Invalidate();
  }
  TCustomControl::KeyDown(key, shift);
}

void TdcCustomCheckBox::KeyUp(Word& key, TShiftState shift) {
  if (key == VK_SPACE && spaceDown_) {
    spaceDown_ = false;
    Toggle();
  }
  TCustomControl::KeyUp(key, shift);
}

void TdcCustomCheckBox::DoEnter() {
  spaceDown_ = false;
  TCustomControl::DoEnter();
  Invalidate();
}

void TdcCustomCheckBox::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}

void TdcCustomCheckBox::CMTextChanged(TMessage& message) {
  TCustomControl::CMTextChanged(message);
  Invalidate();
}

void TdcCustomCheckBox::CMEnabledChanged(TMessage& message) {
  TCustomControl::CMEnabledChanged(message);
  Invalidate();
}

// --- TdcDBCustomCheckBox ---

TdcDBCustomCheckBox::TdcDBCustomCheckBox(TComponent* owner)
    : TdcCustomCheckBox(owner), dataLink_(std::make_unique<TFieldDataLink>()) {
  dataLink_->SetControl(this);
  dataLink_->OnDataChange = [this](TObject*) { DataChanged(); };
  dataLink_->OnUpdateData = [this](TObject*) { WriteCheckState(); };
}

TdcDBCustomCheckBox::~TdcDBCustomCheckBox() {
  dataLink_->OnDataChange = nullptr;
  dataLink_->OnUpdateData = nullptr;
  dataLink_->SetDataSource(nullptr);
}

TDataSource* TdcDBCustomCheckBox::DataSource() const { return dataLink_->DataSource(); }

void TdcDBCustomCheckBox::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  if (DataSource()) DataSource()->RemoveFreeNotification(this);
  dataLink_->SetDataSource(value);
  if (value) value->FreeNotification(this);
  DataChanged();
}

QString TdcDBCustomCheckBox::DataField() const { return dataLink_->FieldName(); }

void TdcDBCustomCheckBox::SetDataField(const QString& value) {
  if (value == DataField()) return;
  dataLink_->SetFieldName(value);
  DataChanged();
}

TField* TdcDBCustomCheckBox::Field() const { return dataLink_->Field(); }
bool TdcDBCustomCheckBox::ReadOnly() const { return dataLink_->ReadOnly(); }
void TdcDBCustomCheckBox::SetReadOnly(bool value) { dataLink_->SetReadOnly(value); }

void TdcDBCustomCheckBox::Notification(TComponent* component, TOperation operation) {
  TdcCustomCheckBox::Notification(component, operation);
  if (operation == opRemove && dataLink_ && component == DataSource()) SetDataSource(nullptr);
}

TCheckBoxState TdcDBCustomCheckBox::ReadCheckState() const {
  const TField* field = Field();
  if (!field) return DataSource() && !DataField().isEmpty() ? NullAndBlankState() : State();
  if (field->IsNull()) return NullAndBlankState();
  if (field->DataType() == ftBoolean) return field->AsBoolean() ? cbChecked : cbUnchecked;
  const QString text = field->Text();
  if (InList(text, ValueChecked())) return cbChecked;
  if (InList(text, ValueUnchecked())) return cbUnchecked;
  return NullAndBlankState();
}

void TdcDBCustomCheckBox::WriteCheckState() {
  TField* field = Field();
  if (!field) return;
  if (State() == cbGrayed)
    field->Clear();
  else if (field->DataType() == ftBoolean)
    field->SetAsBoolean(Checked());
  else
    field->SetText(CheckBoxValueItems(Checked() ? ValueChecked() : ValueUnchecked()).first());
}

void TdcDBCustomCheckBox::DataChanged() {
  SetState(ReadCheckState());
  const TDataSource* source = DataSource();
  if (source && source->State() == dsBrowse) SetModified(false);
}

void TdcDBCustomCheckBox::Toggle() {
  if (DataSource() && !DataField().isEmpty()) {
    if (!dataLink_->Edit() || !dataLink_->Editing() || !Field()) return;
    TdcCustomCheckBox::Toggle();
    dataLink_->Modified();
    SetModified(true);
    return;
  }
  if (!ReadOnly()) TdcCustomCheckBox::Toggle();
}

void TdcDBCustomCheckBox::KeyPress(QChar& key) {
  TdcCustomCheckBox::KeyPress(key);
  if (!DataSource()) return;
  if (key == u'\b' || key == u' ') {
    dataLink_->Edit();
  } else if (key == QChar(0x1B)) {
    dataLink_->Reset();
    SetModified(false);
  }
}

// Leaving writes the record; a refusal keeps the focus here.
void TdcDBCustomCheckBox::CMExit(TMessage& message) {
  try {
    if (DataSource()) dataLink_->UpdateRecord();
  } catch (...) {
    SetFocus();
    throw;
  }
  TdcCustomCheckBox::CMExit(message);
}

namespace {

// A grid binds its cell controls through these, by name.
const bool registered = [] {
  RegisterClassInfo<TdcCustomCheckBox, TCustomControl>(QStringLiteral("TdcCustomCheckBox"));
  RegisterClassInfo<TdcDBCustomCheckBox, TdcCustomCheckBox>(QStringLiteral("TdcDBCustomCheckBox"))
      .Property(QStringLiteral("DataField"), &TdcDBCustomCheckBox::DataField, &TdcDBCustomCheckBox::SetDataField)
      .Property(QStringLiteral("DataSource"), &TdcDBCustomCheckBox::DataSource,
                &TdcDBCustomCheckBox::SetDataSource);
  RegisterClassInfo<TdcCheckBox, TdcDBCustomCheckBox>(QStringLiteral("TdcCheckBox"));
  return true;
}();

}  // namespace
