// The side bar's margins, image-list holders, glyph, status-button colours
// and the colours of the framed button views.
#include "navbar/look_objects.h"

#include "platform/rtl/component.h"
#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/image_list.h"

// Holds the values behind the bar's look and reports changes to them through one hook, which does
// nothing while no handler is set. An Assign copies fields from a source of its own class and then
// notifies once, however many fields changed; a source of another class goes to the base class.
// Image lists are kept as plain pointers, so the classes holding them ask a notify target to watch
// each list set and drop the pointer in ForgetList. The glyph alone also draws, into a bitmap the
// caller supplies.
void TnbLookObject::Changed() {
  if (onChangeParameter_) onChangeParameter_(this);
}

// --- TnbBorder ---

void TnbBorder::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbBorder*>(source);
  if (!other) return TnbLookObject::Assign(source);
  left_ = other->left_;
  top_ = other->top_;
  right_ = other->right_;
  bottom_ = other->bottom_;
  separator_ = other->separator_;
  Changed();
}

void TnbBorder::Set(std::uint16_t& field, std::uint16_t value) {
  field = value;
  Changed();
}

void TnbBorder::SetLeft(std::uint16_t value) { Set(left_, value); }
void TnbBorder::SetTop(std::uint16_t value) { Set(top_, value); }
void TnbBorder::SetRight(std::uint16_t value) { Set(right_, value); }
void TnbBorder::SetBottom(std::uint16_t value) { Set(bottom_, value); }
void TnbBorder::SetSeparator(std::uint16_t value) { Set(separator_, value); }

// --- Image lists ---

void TnbImageLists::SetList(TImageList*& slot, TImageList* value) {
  // The slot does not own the list, so the notify target is asked to report the list's removal;
  // ForgetList then clears the slot. Without a target nobody watches the list. A null value just
  // empties the slot.
  slot = value;
  if (value && notifyTarget_) notifyTarget_->FreeNotification(value);
  Changed();
}

void TnbButtonImages::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbButtonImages*>(source);
  if (!other) return TnbImageLists::Assign(source);
  normal_ = other->normal_;
  hot_ = other->hot_;
  small_ = other->small_;
  hotSmall_ = other->hotSmall_;
  disabled_ = other->disabled_;
  disabledSmall_ = other->disabledSmall_;
  // The copied pointers now live in this object too, so its own target has to watch them.
  if (notifyTarget_)
    for (TImageList* list : {normal_, hot_, small_, hotSmall_, disabled_, disabledSmall_})
      if (list) notifyTarget_->FreeNotification(list);
  Changed();
}

// Clears the pointers without calling Changed, so a caller that needs a repaint must ask for it.
// One list may sit in several slots, hence no stop at the first match.
void TnbButtonImages::ForgetList(const TComponent* list) {
  for (TImageList** slot : {&normal_, &hot_, &small_, &hotSmall_, &disabled_, &disabledSmall_})
    if (*slot && static_cast<const TComponent*>(*slot) == list) *slot = nullptr;
}

void TnbHeaderImages::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbHeaderImages*>(source);
  if (!other) return TnbImageLists::Assign(source);
  notifyTarget_ = other->notifyTarget_;
  normal_ = other->normal_;
  hot_ = other->hot_;
  Changed();
}

void TnbHeaderImages::ForgetList(const TComponent* list) {
  if (normal_ && static_cast<const TComponent*>(normal_) == list) normal_ = nullptr;
  if (hot_ && static_cast<const TComponent*>(hot_) == list) hot_ = nullptr;
}

// --- TnbGlyph ---

TnbGlyph::TnbGlyph() : bitmap_(std::make_unique<TBitmap>()) {}
TnbGlyph::~TnbGlyph() = default;

void TnbGlyph::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbGlyph*>(source);
  if (!other) return TnbLookObject::Assign(source);
  position_ = other->position_;
  bitmap_->Assign(other->bitmap_.get());
  transparent_ = other->transparent_;
  visible_ = other->visible_;
  Changed();
}

void TnbGlyph::SetBitmap(TBitmap* value) {
  // Null empties the picture but keeps the TBitmap object, so bitmap_ stays non-null and DrawGlyph
  // stops at its Empty test.
  if (value)
    bitmap_->Assign(value);
  else
    bitmap_->SetSize(0, 0);
  Changed();
}

void TnbGlyph::DrawGlyph(TBitmap* bitmap, const TRect& rect) {
  // drawing_ turns away a nested call made while a draw is under way.
  if (!visible_ || drawing_ || rect.Width() <= 0 || bitmap_->Empty()) return;
  drawing_ = true;
  TCanvas* canvas = bitmap->Canvas();
  canvas->IntersectClipRect(rect);
  const int w = bitmap_->Width();
  const int h = bitmap_->Height();
  TPoint at = rect.TopLeft();
  switch (position_) {
    case gpTopLeft: break;
    case gpTopRight: at.X = rect.Right - w; break;
    case gpBottomLeft: at.Y = rect.Bottom - h; break;
    case gpBottomRight: at = {rect.Right - w, rect.Bottom - h}; break;
    // A 40 wide picture in a 100 wide rect starts 30 from the left. In a 20 wide rect it starts at
    // -10, and the clip cuts off both sides.
    case gpCenter: at = {rect.Left + (rect.Width() - w) / 2, rect.Top + (rect.Height() - h) / 2}; break;
  }
  bitmap_->SetTransparentMode(tmAuto);
  bitmap_->SetTransparent(transparent_);
  canvas->Draw(at.X, at.Y, bitmap_.get());
  // Drops the whole clip region, so later drawing on this canvas is not limited to rect.
  canvas->SelectClipRgn(nullptr);
  drawing_ = false;
}

// --- TnbStatusButton ---

void TnbStatusButton::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbStatusButton*>(source);
  if (!other) return TnbLookObject::Assign(source);
  for (int i = 0; i < 3; ++i) colors_[i] = other->colors_[i];
  transparent_ = other->transparent_;
  Changed();
}

TColor TnbStatusButton::GetColor(int index) const {
  return index >= 0 && index < 3 ? colors_[index] : clBtnFace;
}

void TnbStatusButton::SetColor(int index, TColor value) {
  if (index < 0 || index >= 3) return;
  colors_[index] = value;
  Changed();
}

// --- TnbXPColors ---

void TnbXPColors::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TnbXPColors*>(source);
  if (!other) return TnbLookObject::Assign(source);
  borderColor_ = other->borderColor_;
  background_ = other->background_;
  useShadow_ = other->useShadow_;
  shadowColor_ = other->shadowColor_;
  Changed();
}

// Writes the fields directly, because the setters would notify. The values must stay equal to the
// field initialisers in the class.
void TnbXPColors::ResetXPColors() {
  borderColor_ = clNavy;
  background_ = 0xD8ACB0;
  pressedBackground_ = 0xC7879F;
  shadowColor_ = clBlack;
  useShadow_ = true;
}
