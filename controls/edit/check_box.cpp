// The family's check box: painting (background, mark, text and focus
// rectangle), toggling by mouse and Space, and the field binding through
// value lists.
#include "controls/edit/check_box.h"

#include "controls/foundation/control_routines.h"
#include "controls/foundation/published_access.h"
#include "platform/data/data_link.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/core/messages.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/edges.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

#include <QtCore/QStringList>
#include <algorithm>

namespace {

// Width and height in pixels of the mark when no image list supplies one. Being odd, it has a
// middle pixel: half is 6, and 6 + 1 + 6 gives 13 again.
constexpr int kMarkSize = 13;

// Compares without regard to case. The list's items are trimmed but the text is not, so "Y " does
// not match the item "Y".
bool InList(const QString& text, const QString& list) {
  const QStringList items = CheckBoxValueItems(list);
  return std::any_of(items.begin(), items.end(),
                     [&](const QString& item) { return item.compare(text, Qt::CaseInsensitive) == 0; });
}

}  // namespace

// "Y; Yes ;1" gives "Y", "Yes" and "1". Empty parts are kept, so the result has at least one item
// even for an empty list, and WriteCheckState can take the first without asking.
QStringList CheckBoxValueItems(const QString& list) {
  QStringList items = list.split(u';');
  for (QString& item : items) item = item.trimmed();
  return items;
}

// --- TdcCustomCheckBox ---

TdcCustomCheckBox::TdcCustomCheckBox(TComponent* owner) : TdcOwnerDrawnButton(owner) {
  SetBounds(Left(), Top(), 97, 17);
  SetTabStop(true);
}

TdcCustomCheckBox::~TdcCustomCheckBox() = default;

// Changes only what is shown: it neither calls Click nor touches a field, which lets DataChanged
// use it for values coming from the data.
void TdcCustomCheckBox::SetState(TCheckBoxState value) {
  if (value == state_) return;
  state_ = value;
  ApplyDynamicCaption();
  Invalidate();
}

// With grayed allowed the cycle is unchecked, grayed, checked, unchecked. A box can be gray
// without that option, for instance over a null field; it then goes to checked and does not return
// to gray by toggling.
void TdcCustomCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
  // Comes after the state change, so that handlers see the new state.
  Click();
}

void TdcCustomCheckBox::SetValueChecked(const QString& value) {
  valueChecked_ = value;
  // The same field text may mean another state under the new list, so the state is read again.
  DataChanged();
}

void TdcCustomCheckBox::SetValueUnchecked(const QString& value) {
  valueUnchecked_ = value;
  DataChanged();
}

// Falls back to the whole value list, not its first item: with "Y;Yes" and no display value the
// caption reads "Y;Yes".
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

QString TdcCustomCheckBox::GetCaptionText() const {
  // Text() follows the control's own state_, but a paint copy shows another record's value, so its
  // caption is worked out from the display state instead.
  if (!dynamicCaption_ || !(ControlState() & csPaintCopy)) return Text();
  switch (GetDisplayState()) {
    case cbChecked: return GetDisplayValueChecked();
    case cbUnchecked: return GetDisplayValueUnchecked();
    case cbGrayed: break;
  }
  return QString();
}

// Overwrites the control's text, so a caption set by hand lasts only until the next state or
// display value change. Gray has no display value and shows an empty caption.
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

void TdcCustomCheckBox::SetTextAlignment(TLeftRight value) {
  textAlignment_ = value;
  Invalidate();
}

void TdcCustomCheckBox::SetShowText(bool value) {
  showText_ = value;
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
  // Halves are rounded down and the rectangle adds one pixel for the middle: the 13-pixel mark
  // gets exactly 13, while a 16-pixel image gets 17.
  const int halfWidth = (imaged ? images->Width() : kMarkSize) / 2;
  const int halfHeight = (imaged ? images->Height() : kMarkSize) / 2;
  const int reference =
      AtLeastForFrame(CheckOffset() + Indents()->ButtonX() + 1 + (ParentIsGrid(this) ? 1 : 0), 3);
  // By default the mark stands at the right. With a client width of 97 and a reference of 3 the
  // centre is 97 - 3 - 6 - 2 = 86 and the mark spans 80 to 93; position 1 puts the centre at 3 + 6
  // = 9, spanning 3 to 16.
  int centre = ClientWidth() - reference - halfWidth - 2;
  if (CheckPosition() == 1) centre = reference + halfWidth;
  if (CheckPosition() == 2) centre = (ClientWidth() - halfWidth) / 2;
  const int middle = Height() / 2 + Indents()->ButtonY();
  return TRect{centre - halfWidth, middle - halfHeight, centre + halfWidth + 1, middle + halfHeight + 1};
}

// The text area beside the mark, sized for measured (the longer display
// value with DynamicCaption, so that switching states does not move it).
TRect TdcCustomCheckBox::TextRect(TCanvas* canvas, const QString& measured) const {
  const TRect mark = GetCheckRect();
  const int offset = AtLeastForFrame(Indents()->TextX(), 3);
  // Only position 1 has the text to the right of the mark; otherwise it runs from the left edge up
  // to the mark.
  TRect area = CheckPosition() == 1 ? TRect{mark.Right + offset + 4, 0, Width(), Height()}
                                    : TRect{offset + 2, 0, mark.Left, Height()};
  const TSize size = canvas->TextExtent(measured);
  int top = centerTextVertically_ ? (ClientHeight() - size.cy) / 2 + Indents()->TextY() : Indents()->TextY() + 1;
  if (IsRowLinesFamilyGrid(Parent())) ++top;
  // The width is cut at the area's edge, so long text does not run into a mark on its right.
  return TRect{area.Left, top, std::min(area.Right, area.Left + size.cx), top + size.cy + 2};
}

// --- Painting ---

// Inside a focused family grid the box takes the grid's highlight colours;
// a copy takes the colours the grid chose for its cell.
bool TdcCustomCheckBox::GridHighlighted() const {
  return !(ControlState() & csPaintCopy) && InheritsFromName(Parent(), QStringLiteral("TdcDBGrid")) &&
         Parent()->Focused();
}

// Paints from back to front: background, mark, caption, then the focus rectangle and frame over
// them.
void TdcCustomCheckBox::Paint() {
  TCanvas* canvas = Canvas();
  copyTextColor_ = PaintCopyTextColor(this, canvas);
  const bool highlighted = GridHighlighted();
  const bool copy = ControlState() & csPaintCopy;
  TBrush* brush = canvas->Brush();
  brush->SetStyle(bsSolid);
  brush->SetColor(highlighted ? clHighlight : BackgroundColor());
  // Kept because PaintCheckMark changes the brush colour, while the caption's focus rectangle
  // still needs the background.
  const TColor background = brush->Color();
  if (FillsBackground() && !PaintsTransparently() && !IsPaintCopyInGrid(this)) canvas->FillRect(ClientRect());
  if (!HideCheckMark()) PaintCheckMark(canvas);
  if (showText_) PaintCaption(canvas, background);
  if (highlighted && !copy) DrawHighlightFocusRect(canvas, ClientRect());
  PaintFrame(canvas);
}

void TdcCustomCheckBox::PaintCaption(TCanvas* canvas, TColor background) {
  const bool highlighted = GridHighlighted();
  const bool inGrid = ParentIsGrid(this);
  const QString caption = GetCaptionText();
  QString measured = caption;
  if (dynamicCaption_) {
    const QString unchecked = GetDisplayValueUnchecked();
    const QString checked = GetDisplayValueChecked();
    // The longer value is chosen by character count, not by pixels; on a tie the checked one is
    // taken. For "Yes" and "No" the area is measured for "Yes" in both states.
    measured = unchecked.size() > checked.size() ? unchecked : checked;
  }
  const TRect textRect = TextRect(canvas, measured);
  const bool copy = ControlState() & csPaintCopy;
  // With a dynamic caption the rectangle appears even around empty text, so a focused gray box
  // still shows its focus.
  if (Focused() && ShowFocusRect() && (!caption.isEmpty() || dynamicCaption_) && !copy) {
    const int measuredWidth = canvas->TextWidth(measured);
    const TRect focusRect{textRect.Left - 2, inGrid ? textRect.Top - 1 : std::max(textRect.Top - 2, 0),
                          std::min(textRect.Right + 2, textRect.Left + measuredWidth + 2),
                          textRect.Bottom + (inGrid ? 1 : 2)};
    DrawButtonFocusRect(canvas, focusRect, background, highlighted);
  }
  TRect drawn = textRect;
  // Left-justified text stays within the measured area; other alignments may reach the control's
  // edge. A right text alignment overrides both and ends two pixels before the client edge.
  drawn.Right = Alignment() == taLeftJustify ? drawn.Right : Width();
  if (textAlignment_ == taRightJustify) drawn.Right = ClientWidth() - 2;
  const unsigned flags = DT_SINGLELINE | TextFormatFlags() | (textAlignment_ == taRightJustify ? DT_RIGHT : DT_LEFT);
  DrawButtonCaption(canvas, drawn, caption, flags, highlighted ? clHighlightText : CaptionColor(), Enabled());
}

void TdcCustomCheckBox::PaintCheckMark(TCanvas* canvas) {
  unsigned flags = DFCS_BUTTONCHECK;
  const bool copy = ControlState() & csPaintCopy;
  // A copy stands for another record, so the control's own state_ would be wrong for it; the
  // pushed look below is left out of copies likewise.
  const TCheckBoxState shown = copy ? GetDisplayState() : state_;
  if (shown == cbChecked) flags |= DFCS_CHECKED;
  // The system draws its gray mark only for the three-state style together with the checked flag.
  if (shown == cbGrayed) flags |= DFCS_BUTTON3STATE | DFCS_CHECKED;
  if (!copy && PushedLook()) flags |= DFCS_PUSHED;
  if (!Enabled()) flags |= DFCS_INACTIVE;
  TRect mark = GetCheckRect();
  TImageList* images = GetImages();
  if (images && images->Count() > 0) {
    PaintImageFrame(canvas, mark, flags & DFCS_PUSHED);
    // The image order is unchecked, checked, grayed. With a list of two images, gray gets index 2,
    // fails the test below and falls through to the plain face.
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

// --- TdcDBCustomCheckBox ---

TdcDBCustomCheckBox::TdcDBCustomCheckBox(TComponent* owner)
    : TDataAwareControl(owner, {[this] { DataChanged(); }, [this] { WriteCheckState(); }}) {}

TdcDBCustomCheckBox::~TdcDBCustomCheckBox() = default;

TCheckBoxState TdcDBCustomCheckBox::ReadCheckState() const {
  const TField* field = Field();
  // A box bound to a field that is not there now shows the null state. An unbound box gets its own
  // state back, so DataChanged leaves it as the user set it.
  if (!field) return DataSource() && !DataField().isEmpty() ? NullAndBlankState() : State();
  if (field->IsNull()) return NullAndBlankState();
  // Boolean fields ignore the value lists, here and when writing.
  if (field->DataType() == ftBoolean) return field->AsBoolean() ? cbChecked : cbUnchecked;
  const QString text = field->Text();
  // The checked list is searched first, so a text standing in both lists counts as checked.
  if (InList(text, ValueChecked())) return cbChecked;
  if (InList(text, ValueUnchecked())) return cbUnchecked;
  return NullAndBlankState();
}

// Gray writes null. For text fields the first item of the list is stored: with "Y;Yes", a field
// holding "Yes" reads as checked but is written back as "Y".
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
  // Cleared only while browsing: during an edit, a data change must not wipe out the mark of what
  // the user has altered.
  if (source && source->State() == dsBrowse) SetModified(false);
}

void TdcDBCustomCheckBox::Toggle() {
  if (DataSource() && !DataField().isEmpty()) {
    // Edit mode is obtained before the state flips, so a refused edit leaves the box as the field
    // has it. The field is tested last, once the edit request has run.
    if (!DataLink()->Edit() || !DataLink()->Editing() || !Field()) return;
    TdcCustomCheckBox::Toggle();
    // Tells the link that a value is waiting; the write callback then brings it into the field
    // through WriteCheckState. Click has already run by now.
    DataLink()->Modified();
    SetModified(true);
    return;
  }
  if (!ReadOnly()) TdcCustomCheckBox::Toggle();
}

void TdcDBCustomCheckBox::DoEnter() {
  TdcCustomCheckBox::DoEnter();
  // Starts afresh on entry, so that the flag speaks of changes made since the focus came.
  if (Field()) SetModified(false);
}

void TdcDBCustomCheckBox::KeyPress(QChar& key) {
  TdcCustomCheckBox::KeyPress(key);
  if (!DataSource()) return;
  if (key == u'\b' || key == u' ') {
    // The result can be ignored here, since Toggle asks for edit mode itself and stops when
    // refused.
    DataLink()->Edit();
  } else if (key == QChar(0x1B)) {
    binding_.Reset();
    SetModified(false);
  }
}

// Leaving writes the record; a refusal keeps the focus here.
void TdcDBCustomCheckBox::CMExit(TMessage& message) {
  // Goes before the inherited handling, so the field is written before the rest of the exit takes
  // place.
  binding_.CommitOnExit(this);
  TdcCustomCheckBox::CMExit(message);
}

namespace {

// A grid binds its cell controls through these, by name.
const bool check_box_registered = [] {
  // Base classes are registered before those that name them as parent, so keep this order. The
  // constant exists only to run the registrations during static initialization.
  RegisterClassInfo<TdcCustomCheckBox, TCustomControl>(QStringLiteral("TdcCustomCheckBox"));
  RegisterDataAwareClass<TdcDBCustomCheckBox, TdcCustomCheckBox>(QStringLiteral("TdcDBCustomCheckBox"));
  RegisterClassInfo<TdcCheckBox, TdcDBCustomCheckBox>(QStringLiteral("TdcCheckBox"));
  return true;
}();

}  // namespace
