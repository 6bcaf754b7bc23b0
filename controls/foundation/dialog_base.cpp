// The dialog base types and the dialog button factory.
#include "controls/foundation/dialog_base.h"

#include "controls/foundation/intl.h"
#include "platform/rtl/class_registry.h"
#include "platform/ui/core/form.h"
#include "platform/ui/core/screen.h"
#include "platform/ui/graphics/graphics_objects.h"

// Copies the four numbers from another position only; a source of another type, or null, is left
// to the base class.
void TdcFormPosition::Assign(TPersistent* source) {
  const auto* position = dynamic_cast<const TdcFormPosition*>(source);
  if (!position) return TPersistent::Assign(source);
  Left = position->Left;
  Top = position->Top;
  Width = position->Width;
  Height = position->Height;
}

namespace {

// The bitmap look: glyph left of the caption, two glyph states, the family's font.
TButton* MakeBitmapButton(TCustomForm* form, TBitBtnKind kind, int pixelsPerInch) {
  auto* button = new TBitBtn(form);
  button->SetMargin(2);
  button->SetKind(kind);
  button->SetLayout(blGlyphLeft);
  button->SetNumGlyphs(2);
  button->SetSpacing(-1);
  // Multiplies before dividing, as 27 / 96 alone would be 0 in integers. At 96 pixels per inch the
  // height is 27, at 144 it is 40, the fraction being dropped.
  button->SetHeight(pixelsPerInch * 27 / 96);
  TFont* font = button->Font();
  font->SetColor(clWindowText);
  // A negative height sets the character height without the internal leading. Unlike the button's
  // height, it is not scaled by pixelsPerInch.
  font->SetHeight(-11);
  // The dialog font forms are laid out for; Chinese captions take a CJK fallback.
  font->SetName(QStringLiteral("MS Sans Serif"));
  font->SetStyle(GlobalIntl()->DialogFontStyle());
  return button;
}

}  // namespace

// Builds the button in the chosen look first and then applies what both looks share, so the
// captions set below replace any that SetKind() gave a bitmap button.
TButton* CreateDialogButton(TCustomForm* form, TBitBtnKind kind) {
  const int pixelsPerInch = Screen->PixelsPerInch();
  TButton* button = GlobalIntl()->OKCancelBitmapped() ? MakeBitmapButton(form, kind, pixelsPerInch)
                                                      : new TButton(form);
  // Hidden before it gets its parent, so it cannot flash up at a default position before the
  // caller places it.
  button->SetVisible(false);
  button->SetParent(form);
  button->SetWidth(pixelsPerInch * 77 / 96);
  // Only the plain button needs a height here, 24 at 96 pixels per inch and 36 at 144;
  // MakeBitmapButton() has already set its own.
  if (!GlobalIntl()->OKCancelBitmapped()) button->SetHeight(pixelsPerInch * 24 / 96);
  switch (kind) {
    case bkOK:
      button->SetCaption(GlobalIntl()->BtnOKCaption());
      button->SetModalResult(mrOk);
      break;
    case bkCancel:
      button->SetCaption(GlobalIntl()->BtnCancelCaption());
      button->SetModalResult(mrCancel);
      // Lets Escape press this button, giving the same mrCancel result as a click.
      button->SetCancel(true);
      break;
    // Has no modal result, so a click does not end the dialog; the caller attaches the action.
    case bkHelp:
      button->SetCaption(QStringLiteral("Help"));
      break;
    // Other kinds come back sized and hidden, with no caption or result set by this switch.
    default:
      break;
  }
  return button;
}

namespace {

const bool dialog_base_registered = [] {
  RegisterClassInfo<TdcCustomDialog, TComponent>(QStringLiteral("TdcCustomDialog"));
  // The rectangle has public fields without accessors, so small lambdas stand in as getters and
  // setters. The default of 0 matches the field initializers and must change with them.
  RegisterClassInfo<TdcFormPosition, TPersistent>(QStringLiteral("TdcFormPosition"))
      .Property(QStringLiteral("Left"), [](TdcFormPosition* p) { return p->Left; },
                [](TdcFormPosition* p, int v) { p->Left = v; }, 0)
      .Property(QStringLiteral("Top"), [](TdcFormPosition* p) { return p->Top; },
                [](TdcFormPosition* p, int v) { p->Top = v; }, 0)
      .Property(QStringLiteral("Width"), [](TdcFormPosition* p) { return p->Width; },
                [](TdcFormPosition* p, int v) { p->Width = v; }, 0)
      .Property(QStringLiteral("Height"), [](TdcFormPosition* p) { return p->Height; },
                [](TdcFormPosition* p, int v) { p->Height = v; }, 0);
  RegisterClassInfo<TdcDataSource, TDataSource>(QStringLiteral("TdcDataSource"));
  return true;
}();

}  // namespace
