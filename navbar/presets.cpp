// The eleven presets of the side bar, built from three recipes (A: stacked
// headers on a coloured bar, B: stacked headers on a flat silver bar, C: open
// bodies with rounded caption bands), and the header look each preset gives
// a header added later.
#include "navbar/side_bar_private.h"

#include "platform/ui/graphics/graphics_objects.h"

namespace {

// Turns a preset into property values on the bar, its settings and its headers. ApplyPreset runs
// one recipe over everything and then overrides what that preset does differently, so the
// overrides have to follow the recipe. ApplyPresetHeaderLook picks the header helpers again for a
// single header, with the same arguments; a colour, top or alpha changed in one switch must be
// changed in the other, or headers added later will differ from the rest. Opening the update
// bracket is left to the callers.
constexpr TColor kSlateBlue = 0xAB8A76;

// Touches colour, style and grayscale only; alpha blend and gradient colours keep the values they
// had.
void SetSolidBackground(TnbBackground* background, TColor color) {
  background->SetColor(color);
  background->SetStyle(btSolid);
  background->SetGrayscale(false);
}

// Resets the whole font, not just the colour. The empty style also removes the bold that RecipeC
// leaves on the header fonts when another preset follows.
void SetFont(TFont* font, TColor color) {
  font->SetName(QStringLiteral("MS Sans Serif"));
  font->SetColor(color);
  font->SetSize(8);
  font->SetStyle(TFontStyles());
}

// Sets every attribute, so an earlier preset leaves no trace: psExplorerBar2000 widens the header
// pen to 2, and the next RecipeC brings it back to 1.
void SetPen(TPen* pen, TColor color, int width) {
  pen->SetColor(color);
  pen->SetMode(pmCopy);
  pen->SetStyle(psSolid);
  pen->SetWidth(width);
}

void SetFonts(TnbBarSettings* settings) {
  for (TFont* font : {settings->Font(), settings->HighlightFont(), settings->ButtonFont(),
                      settings->ButtonHighlightFont()})
    SetFont(font, clWindowText);
}

// Lays down the baseline of the settings, all four fonts included. It must run before a recipe
// sets its own fonts, as it would put them back to clWindowText.
void SetCommonSettings(TnbBarSettings* s, TAlignment alignment, TnbButtonView view,
                       TnbCaptionStyle captionStyle, int height, int picLabDistance) {
  s->SetAlignment(alignment);
  s->SetButtonStyle(bsLarge);
  s->SetButtonView(view);
  s->SetCaptionStyle(captionStyle);
  s->SetColor(clBtnFace);
  s->SetDistance(0);
  s->SetGlyphTop(10);
  s->SetHeight(height);
  s->SetLargeWidth(60);
  s->SetLargeHeight(60);
  s->SetSmallHeight(30);
  s->SetPicLabDistance(picLabDistance);
  SetFonts(s);
}

// The option set is replaced, not extended, so options the user had switched on for the header are
// dropped. Callers pass a top of 10 or 2, well within 16 bits.
void StackedHeaderLook(TnbHeader* header, TColor color, int firstButtonTop) {
  SetSolidBackground(header->Background(), color);
  header->SetFirstButtonTop(static_cast<std::uint16_t>(firstButtonTop));
  header->SetMargin(4);
  header->SetOptions(TnbHeaderOptions(hoButtonDown));
  header->SetSpacing(2);
  header->SetTransparent(false);
  header->Glyph()->SetVisible(false);
}

// Differs from the stacked look in adding hoActivateOnSelect and in its fixed colour and top.
void SilverHeaderLook(TnbHeader* header) {
  SetSolidBackground(header->Background(), clSilver);
  header->SetFirstButtonTop(10);
  header->SetMargin(4);
  header->SetOptions(TnbHeaderOptions(hoActivateOnSelect) | hoButtonDown);
  header->SetSpacing(2);
  header->SetTransparent(false);
  header->Glyph()->SetVisible(false);
}

void OpenHeaderLook(TnbHeader* header, TColor color, int firstButtonTop, bool captionBorder) {
  SetSolidBackground(header->Background(), color);
  // Has to follow SetSolidBackground, which has just set btSolid; its colour and grayscale values
  // are kept.
  header->Background()->SetStyle(btTransparent);
  header->SetFirstButtonTop(static_cast<std::uint16_t>(firstButtonTop));
  header->SetMargin(4);
  TnbHeaderOptions options = TnbHeaderOptions(hoButtonDown) | hoDrawBorder | hoRoundedHeader | hoShowStatusButton;
  if (captionBorder) options |= hoDrawCaptionBorder;
  header->SetOptions(options);
  header->SetSpacing(2);
  header->SetTransparent(false);
  header->Glyph()->SetVisible(true);
}

// Replaces the colour OpenHeaderLook stored with white, so it must run after it. The alpha is cut
// to 8 bits: callers pass 50, 70 or 150, while 300 would become 44.
void TransparentHeaderBody(TnbHeader* header, int alphaBlend) {
  header->Background()->SetAlphaBlend(static_cast<std::uint8_t>(alphaBlend));
  header->Background()->SetStyle(btTransparent);
  header->Background()->SetColor(clWhite);
}

// The border style and width are the same for every preset. Their setters recreate the window on a
// change, so going from one preset to another normally avoids that.
void SetBarFrame(TnbSideBar* bar, TBevelCut inner, bool flat) {
  bar->SetBevelInner(inner);
  bar->SetBevelOuter(bvLowered);
  bar->SetBevelWidth(1);
  bar->SetBorderStyle(bsNone);
  bar->SetBorderWidth(0);
  bar->SetCommonStyle(true);
  bar->SetFlat(flat);
}

void RecipeA(TnbSideBar* bar, TColor background, TColor buttonFont, int firstButtonTop) {
  SetSolidBackground(bar->Background(), background);
  SetBarFrame(bar, bvLowered, false);
  bar->SetScrollBoxSize(15);
  bar->SetScrollView(ssNormal);
  // OnChangeViewStyle may refuse the new style; the rest of the recipe is applied even so.
  bar->SetViewStyle(vsOutlook);
  // Only this option is cleared, the others stay as the user set them. psOutlookExpress switches
  // it on again afterwards.
  bar->SetOptions(bar->Options() & ~TnbBarOptions(boActivateToolBoxScroller));
  TnbBarSettings* s = bar->Settings();
  SetCommonSettings(s, taCenter, bvNormal, csButtonStyle, 22, 1);
  // SetCommonSettings has just reset the button fonts, so their colour comes after it.
  s->ButtonFont()->SetColor(buttonFont);
  s->ButtonHighlightFont()->SetColor(buttonFont);
  for (int i = 0; i < bar->GetHeaderCount(); ++i)
    StackedHeaderLook(bar->HeaderByIndex(i), background, firstButtonTop);
}

void RecipeB(TnbSideBar* bar) {
  SetSolidBackground(bar->Background(), clSilver);
  SetBarFrame(bar, bvNone, true);
  bar->SetScrollBoxSize(15);
  bar->SetScrollView(ssNormal);
  bar->SetViewStyle(vsOutlook);
  bar->SetOptions(bar->Options() & ~TnbBarOptions(boActivateToolBoxScroller));
  SetCommonSettings(bar->Settings(), taCenter, bvNormal, csButtonStyle, 22, 1);
  for (int i = 0; i < bar->GetHeaderCount(); ++i) SilverHeaderLook(bar->HeaderByIndex(i));
}

// Unlike the other two recipes it leaves the scroll view and scroll box size as they are.
// whiteFonts affects the header fonts only; the button fonts keep clWindowText.
void RecipeC(TnbSideBar* bar, TColor background, TColor headerPen, int firstButtonTop,
                    bool whiteFonts, bool captionBorder) {
  SetSolidBackground(bar->Background(), background);
  SetBarFrame(bar, bvNone, true);
  bar->SetViewStyle(vsExplorerBar);
  bar->SetOptions(bar->Options() & ~TnbBarOptions(boExplorerBorder));
  TnbBorder* border = bar->Border();
  border->SetLeft(5);
  border->SetTop(5);
  border->SetRight(5);
  border->SetBottom(5);
  border->SetSeparator(5);
  TnbBarSettings* s = bar->Settings();
  SetCommonSettings(s, taLeftJustify, bvExplorer, csCustomDraw, 25, 3);
  s->SetExplorerAddOn(15);
  SetSolidBackground(s->ButtonUp(), clBtnFace);
  SetPen(s->HeaderPen(), headerPen, 1);
  SetPen(s->CaptionPen(), clBtnFace, 1);
  s->StatusButton()->SetArrowColor(clBlack);
  s->StatusButton()->SetTransparent(true);
  s->StatusButton()->SetBorderColor(clBtnFace);
  if (whiteFonts) {
    SetFont(s->Font(), clWhite);
    SetFont(s->HighlightFont(), clWhite);
  }
  // Bold comes last because both SetFonts and the white branch above clear the font style.
  s->Font()->SetStyle(TFontStyles(fsBold));
  s->HighlightFont()->SetStyle(TFontStyles(fsBold));
  for (int i = 0; i < bar->GetHeaderCount(); ++i)
    OpenHeaderLook(bar->HeaderByIndex(i), background, firstButtonTop, captionBorder);
}

// Meant to run after RecipeA, whose values it replaces: centred becomes left, large buttons small,
// small height 30 becomes 25 and header height 22 becomes 19.
void ToolBoxSettings(TnbSideBar* bar) {
  TnbBarSettings* s = bar->Settings();
  s->SetAlignment(taLeftJustify);
  s->SetButtonStyle(bsSmall);
  s->SetButtonView(bvToolBox);
  s->SetSmallHeight(25);
  s->SetHeight(19);
  bar->SetScrollView(ssToolBox);
}

void EveryHeaderBody(TnbSideBar* bar, int alphaBlend) {
  for (int i = 0; i < bar->GetHeaderCount(); ++i) TransparentHeaderBody(bar->HeaderByIndex(i), alphaBlend);
}

// The style is btSolid, so color is what the style selects; the gradient ends are stored beside it
// and are the same for each caller.
void GradientButtonBackground(TnbButtonBackground* background, TColor color) {
  background->SetAlphaBlend(255);
  background->SetGrayscale(false);
  background->SetStyle(btSolid);
  background->SetColor(color);
  background->Gradient()->SetBeginColor(0x9F4406);
  background->Gradient()->SetEndColor(0xCC5E2E);
  background->Gradient()->SetDrawStyle(gtLeftToRight);
}

}  // namespace

void TnbSideBar::ApplyPreset(TnbPreSet value) {
  TnbBarSettings* s = d_->settings.get();
  switch (value) {
    case psOutlook: RecipeA(this, clGray, clWhite, 10); break;
    case psFlatOutlook:
    case psOutlookExpress:
      RecipeA(this, clGray, clWhite, 10);
      // RecipeA has set a lowered inner bevel and a bar that is not flat; both flat variants undo
      // that.
      SetBevelInner(bvNone);
      SetFlat(true);
      if (value == psOutlookExpress) {
        SetScrollView(ssExpress);
        s->SetButtonView(bvToolBox);
        SetOptions(Options() | boActivateToolBoxScroller);
      }
      break;
    case psOffice: RecipeB(this); break;
    case psOfficeXP:
    case psOffice2000:
      RecipeB(this);
      s->SetButtonView(value == psOfficeXP ? bvWindowsXP : bvWindows2000);
      // Brings back the navy border after psExplorerBar2000, which makes it white. The reset
      // itself does not notify.
      s->XPColors()->ResetXPColors();
      break;
    case psToolBox:
      RecipeA(this, clSilver, clGray, 2);
      ToolBoxSettings(this);
      break;
    case psFlatToolBox:
      RecipeA(this, clSilver, clGray, 2);
      SetBevelInner(bvNone);
      SetFlat(true);
      ToolBoxSettings(this);
      break;
    case psExplorerBar:
      RecipeC(this, kSlateBlue, clBtnFace, 10, false, true);
      // RecipeC has chosen large buttons and bvExplorer, so both are overridden here.
      s->SetButtonStyle(bsSmall);
      s->SetButtonView(bvNormal);
      EveryHeaderBody(this, 70);
      break;
    case psExplorerBarXP: {
      RecipeC(this, clWhite, clGray, 10, true, false);
      d_->background->SetAlphaBlend(255);
      // Overrides the btSolid of the recipe. The next preset goes back to btSolid through
      // SetSolidBackground, which leaves the gradient ends stored.
      d_->background->SetStyle(btGradient);
      d_->background->Gradient()->SetBeginColor(0xE99F7B);
      d_->background->Gradient()->SetEndColor(0xD67764);
      s->SetButtonStyle(bsSmall);
      s->SetButtonView(bvExplorer);
      s->SetPicLabDistance(3);
      s->StatusButton()->SetArrowColor(0xFFF9D7);
      s->StatusButton()->SetBorderColor(0xEA9361);
      s->StatusButton()->SetTransparent(true);
      GradientButtonBackground(s->ButtonUp(), 0xCC5E2E);
      for (TnbButtonBackground* background : {s->ButtonDown(), s->ButtonFocused(), s->ButtonDisabled()})
        GradientButtonBackground(background, 0x9F4406);
      EveryHeaderBody(this, 50);
      break;
    }
    case psExplorerBar2000:
      RecipeC(this, clNavy, clWhite, 10, true, false);
      s->SetButtonStyle(bsSmall);
      s->SetButtonView(bvWindows2000);
      s->XPColors()->SetBorderColor(clWhite);
      s->ButtonFont()->SetColor(clWhite);
      s->ButtonHighlightFont()->SetColor(clWhite);
      s->HeaderPen()->SetColor(clWhite);
      s->HeaderPen()->SetWidth(2);
      EveryHeaderBody(this, 150);
      break;
  }
}

// Goes by the stored preset alone, so changes made by hand to other headers are not carried over
// to this one. A null header is ignored.
void TnbSideBar::ApplyPresetHeaderLook(TnbHeader* header) {
  if (!header) return;
  switch (d_->preset) {
    case psOutlook:
    case psFlatOutlook:
    case psOutlookExpress: StackedHeaderLook(header, clGray, 10); break;
    case psOffice:
    case psOfficeXP:
    case psOffice2000: SilverHeaderLook(header); break;
    case psToolBox:
    case psFlatToolBox: StackedHeaderLook(header, clSilver, 2); break;
    case psExplorerBar:
      OpenHeaderLook(header, kSlateBlue, 10, true);
      TransparentHeaderBody(header, 70);
      break;
    case psExplorerBarXP:
      OpenHeaderLook(header, clWhite, 10, false);
      TransparentHeaderBody(header, 50);
      break;
    case psExplorerBar2000:
      OpenHeaderLook(header, clNavy, 10, false);
      TransparentHeaderBody(header, 150);
      break;
  }
}
