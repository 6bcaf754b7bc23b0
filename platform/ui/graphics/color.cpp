// Colour values, the classic system palette and colour names.
#include "platform/ui/graphics/color.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_utils.h"

#include <QtGui/QColor>

#include <array>
#include <iterator>

namespace {

// The classic desktop scheme (grey 3D faces, navy selection), 0x00BBGGRR.
constexpr std::array<TColor, 31> kClassicPalette = {
    RGB(212, 208, 200),  // scroll bar
    RGB(58, 110, 165),   // background
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(10, 36, 106),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // 3D dark shadow
    RGB(212, 208, 200),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
    RGB(181, 181, 181),  // (unused index 25)
    RGB(0, 0, 128),      // hot-tracked item
    RGB(166, 202, 240),  // gradient of the active caption
    RGB(192, 192, 192),  // gradient of the inactive caption
    RGB(10, 36, 106),    // menu highlight
    RGB(212, 208, 200),  // menu bar
};

// Both name lookups scan this table from the top. clLtGray and clDkGray have no entry: their
// values equal clSilver and clGray, so those names are reported, and the two aliases are not
// recognised as input.
constexpr TColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

}  // namespace

// An index outside the palette gives 0, the same value as black, so callers cannot tell the two
// apart.
TColor GetSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(kClassicPalette.size())) return 0;
  return kClassicPalette[static_cast<std::size_t>(index)];
}

TColor ColorToRGB(TColor color) {
  // System colours have the top bit set and are therefore negative. The low byte is the palette
  // index: clBtnFace is 0x8000000F, index 15, which gives 0x00C8D0D4. clNone and clDefault are
  // positive and pass through unresolved.
  return color < 0 ? GetSysColor(color & 0xFF) : color;
}

QColor ColorToQColor(TColor color) {
  // Must come before the channels are split: the low 24 bits of clNone are all ones and would give
  // opaque white. clDefault has no such case and comes out as opaque black.
  if (color == clNone) return QColor(0, 0, 0, 0);
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// The result is always a plain RGB value, so clNone does not survive a round trip through QColor:
// its transparent form comes back as clBlack.
TColor QColorToColor(const QColor& color) {
  return RGB(color.red(), color.green(), color.blue());
}

// Matches the stored value, not the resolved colour: 0x00C8D0D4 finds no name although clBtnFace
// resolves to it. ident is left untouched when nothing matches.
bool ColorToIdent(TColor color, QString& ident) {
  for (const TColorName& entry : kColorNames) {
    if (entry.value == color) {
      ident = QString::fromLatin1(entry.name);
      return true;
    }
  }
  return false;
}

bool IdentToColor(const QString& ident, TColor& color) {
  for (const TColorName& entry : kColorNames) {
    // The whole string has to match apart from case; surrounding spaces are not trimmed. color is
    // written only on success.
    if (ident.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
      color = entry.value;
      return true;
    }
  }
  return false;
}

QString ColorToString(TColor color) {
  QString ident;
  if (ColorToIdent(color, ident)) return ident;
  // Eight digits keep the high byte visible, so RGB(18, 52, 86) becomes "$00563412", with blue
  // first and red last.
  return QLatin1Char('$') + IntToHex(color, 8);
}

TColor StringToColor(const QString& text) {
  TColor color = 0;
  if (IdentToColor(text, color)) return color;
  // Reached only when the text is no known name, so the conversion error for bad input comes from
  // StrToInt.
  return StrToInt(text);
}

const TTypeInfo* TColorTypeInfo() {
  // The static local registers the type once, on the first call; later calls return the same
  // pointer.
  static const TTypeInfo* const type = RegisterAliasType(QStringLiteral("TColor"), tkInteger);
  return type;
}

int ColorNameCount() { return static_cast<int>(std::size(kColorNames)); }

const TColorName& ColorNameAt(int index) {
  // Rejects a bad index before the array is read; the highest valid one is the count minus one.
  // The returned reference points into the static table and stays valid.
  CheckListIndex(index, ColorNameCount() - 1);
  return kColorNames[index];
}
