/*
 * Holds what the whole engine shares: the run state, the parser, the variable and constant sets,
 * two small bitmaps and the colour table. The first access to the parser, a set or a bitmap builds
 * all of them together and fills the constants from the tables below. The run state is a separate
 * object, so resetting it leaves the others as they are.
 */
#include "report/engine/globals.h"

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/canvas.h"
#include "report/engine/strings.h"
#include "report/expression/parser.h"
#include "report/expression/variables.h"

namespace {

// In the colour rows the low byte is red: clRed is 0xFF and clBlue 0xFF0000.
struct NamedConstant {
  const char* name;
  std::int64_t value;
};

// The colour names are also the inspector's; the system colours follow from 0x80000000.
constexpr NamedConstant kColours[] = {
    {"clWhite", 0xFFFFFF}, {"clBlack", 0}, {"clMaroon", 0x80}, {"clGreen", 0x8000},
    {"clOlive", 0x8080}, {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000},
    {"clGray", 0x808080}, {"clSilver", 0xC0C0C0}, {"clRed", 0xFF}, {"clLime", 0xFF00},
    {"clYellow", 0xFFFF}, {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clTransparent", 0x1FFFFFFF},
};

// The position gives the value: clScrollBar is 0x80000000, clWindow at index 5 is 0x80000005. A
// name inserted in the middle would shift all that follow.
constexpr const char* kSystemColours[] = {
    "clScrollBar", "clBackground", "clActiveCaption", "clInactiveCaption", "clMenu",
    "clWindow", "clWindowFrame", "clMenuText", "clWindowText", "clCaptionText",
    "clActiveBorder", "clInactiveBorder", "clAppWorkSpace", "clHighlight", "clHighlightText",
    "clBtnFace", "clBtnShadow", "clGrayText", "clBtnText", "clInactiveCaptionText",
    "clBtnHighlight", "cl3DDkShadow", "cl3DLight", "clInfoText", "clInfoBk",
};

// The fs, brft and brta values are bits that can be added: brftLeft with brftTop is 12, brtaCenter
// with brtaMiddle is 10. The ba and ps values are plain numbers that exclude one another.
constexpr NamedConstant kSmallConstants[] = {
    {"mrNone", 0}, {"mrOk", 1}, {"mrCancel", 2}, {"mrYes", 6}, {"mrNo", 7},
    {"fsBold", 2}, {"fsItalic", 1}, {"fsUnderline", 4}, {"fsStrikeOut", 8},
    {"brftNone", 0}, {"brftRight", 1}, {"brftBottom", 2}, {"brftLeft", 4}, {"brftTop", 8},
    {"brtaLeft", 0}, {"brtaRight", 1}, {"brtaCenter", 2}, {"brtaVertical", 4},
    {"brtaMiddle", 8}, {"brtaDown", 16},
    {"baNone", 0}, {"baLeft", 1}, {"baRight", 2}, {"baCenter", 3}, {"baWidth", 4},
    {"baBottom", 5}, {"baTop", 6}, {"baRest", 7},
    {"psSolid", 0}, {"psDash", 1}, {"psDot", 2}, {"psDashDot", 3}, {"psDashDotDot", 4},
    {"psDouble", 5},
    {"mb_Ok", 0}, {"mb_OkCancel", 1}, {"mb_YesNo", 4}, {"mb_YesNoCancel", 3},
    {"mb_IconError", 16}, {"mb_IconQuestion", 32}, {"mb_IconInformation", 64},
    {"mb_IconWarning", 48},
};

std::vector<TbrNamedColor> MakeColorTable() {
  std::vector<TbrNamedColor> table;
  for (const auto& c : kColours) table.push_back({QString::fromLatin1(c.name), static_cast<TColor>(c.value)});
  // Counted in 64 bits because 0x80000000 is above the largest signed 32-bit number.
  std::int64_t system = 0x80000000LL;
  for (const char* name : kSystemColours) table.push_back({QString::fromLatin1(name), static_cast<TColor>(system++)});
  return table;
}

void FillConstants(TbrVariables& constants) {
  // As an int a system colour is negative: 0x80000005 becomes -2147483643.
  for (const TbrNamedColor& c : ColorTable()) constants.SetVariable(c.name, Variant(static_cast<int>(c.value)));
  for (const auto& c : kSmallConstants)
    constants.SetVariable(QString::fromLatin1(c.name), Variant(static_cast<int>(c.value)));
  constants.SetVariable(QStringLiteral("CRLF"), Variant(QStringLiteral("\r\n")));
  constants.SetVariable(QStringLiteral("Null"), Variant::Null());
}

struct TbrGlobals {
  TbrGlobals() : measuringBitmap(8, 8), gridPattern(8, 8) {
    reportVariables.SetSorted(true);
    reportConstants.SetSorted(true);
    FillConstants(reportConstants);
    // Even sums of x and y are white, odd ones silver. As 8 is even, copies laid side by side
    // continue the pattern without a seam.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) gridPattern.Canvas()->SetPixels(x, y, (x + y) % 2 == 0 ? clWhite : clSilver);
  }

  TbrParser parser;
  TbrVariables reportVariables;
  TbrVariables reportConstants;
  TBitmap measuringBitmap;
  TBitmap gridPattern;
};

TbrGlobals& Globals() {
  static TbrGlobals globals;
  return globals;
}

}  // namespace

const std::vector<TbrNamedColor>& ColorTable() {
  static const std::vector<TbrNamedColor> table = MakeColorTable();
  return table;
}

TbrRunState& RunState() {
  static TbrRunState state;
  return state;
}

// Assigns defaults in place, so references from RunState stay valid. The pointers become null, but
// the objects they named are not deleted.
void ResetRunState() { RunState() = TbrRunState(); }

TbrParser& ExpressionParser() { return Globals().parser; }
TbrVariables& ReportVariables() { return Globals().reportVariables; }
TbrVariables& ReportConstants() { return Globals().reportConstants; }
TCanvas* MeasuringCanvas() { return Globals().measuringBitmap.Canvas(); }
TBitmap* GridPatternBitmap() { return &Globals().gridPattern; }

namespace {
// Kept outside the run state, so ResetRunState does not change it.
bool bandTitles = false;
}  // namespace

bool BandTitles() { return bandTitles; }
void SetBandTitles(bool value) { bandTitles = value; }

QString BandTypeName(int type) {
  // The names have consecutive text numbers, so a type outside the range would load some unrelated
  // text.
  if (type < 0 || type > 22) return QString();
  return LoadLocalizedString(brstr::FirstBandTypeName + type);
}

TFontCharset DefaultCharset() {
  // The character set is stored as a localized text; toInt gives 0 when it is not a number.
  return static_cast<TFontCharset>(LoadLocalizedString(brstr::DefaultCharset).toInt());
}
