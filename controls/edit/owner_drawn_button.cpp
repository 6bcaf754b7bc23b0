// Shared drawing of the owner-drawn check box and radio button.
#include "controls/edit/owner_drawn_button.h"

#include "platform/ui/graphics/canvas.h"
#include "platform/ui/graphics/graphics_objects.h"
#include "platform/ui/graphics/image_list.h"

void TdcWinButtonIndents::Set(int& field, int value) {
  field = value;
  if (changed_) changed_();
}

void TdcWinButtonIndents::Assign(TPersistent* source) {
  const auto* other = dynamic_cast<const TdcWinButtonIndents*>(source);
  if (!other) return TPersistent::Assign(source);
  buttonX_ = other->buttonX_;
  buttonY_ = other->buttonY_;
  textX_ = other->textX_;
  textY_ = other->textY_;
  if (changed_) changed_();
}

void DrawButtonCaption(TCanvas* canvas, TRect rect, const QString& text, unsigned flags, TColor color,
                       bool enabled) {
  TBrush* brush = canvas->Brush();
  brush->SetStyle(bsClear);
  TFont* font = canvas->Font();
  if (enabled) {
    font->SetColor(color);
    canvas->DrawText(text, rect, flags);
  } else {
    TRect shadow = rect;
    OffsetRect(shadow, 1, 1);
    font->SetColor(clBtnHighlight);
    canvas->DrawText(text, shadow, flags);
    font->SetColor(clGrayText);
    canvas->DrawText(text, rect, flags);
  }
  brush->SetStyle(bsSolid);
}

void DrawButtonFocusRect(TCanvas* canvas, const TRect& rect, TColor background) {
  TBrush* brush = canvas->Brush();
  brush->SetStyle(bsSolid);
  brush->SetColor(background);
  canvas->FrameRect(rect);
  canvas->Font()->SetColor(clBlack);
  brush->SetColor(clWhite);
  canvas->DrawFocusRect(rect);
}

void ReferToImageList(TComponent* owner, TImageList*& reference, TImageList* list) {
  if (reference) reference->RemoveFreeNotification(owner);
  reference = list;
  if (reference) reference->FreeNotification(owner);
}
