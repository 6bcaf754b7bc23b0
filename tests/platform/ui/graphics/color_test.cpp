// Colour values: the classic system palette, conversions and names.
#include "platform/ui/graphics/color.h"

#include "platform/rtl/exceptions.h"

#include <QtGui/QColor>
#include <gtest/gtest.h>

namespace {

// Checks colour values without drawing anything. A colour is a number with red in the lowest byte,
// then green and blue, while system colours are marked by the top bit and must be looked up before
// use. The tests cover that lookup, the exchange with QColor, and the texts and name table.
TEST(ColorTest, SystemColorsResolveToTheClassicPalette) {
  struct Case {
    TColor color;
    TColor rgb;
  };
  // 0x6A240A splits into red 10, green 36 and blue 106. The last two entries are not system
  // colours and come back unchanged.
  const Case cases[] = {
      {clBtnFace, RGB(212, 208, 200)},  {clWindow, clWhite},
      {clWindowText, clBlack},          {clHighlight, 0x6A240A},
      {clHighlightText, clWhite},       {clBtnShadow, clGray},
      {clBtnHighlight, clWhite},        {cl3DDkShadow, RGB(64, 64, 64)},
      {clInfoBk, RGB(255, 255, 225)},   {clGrayText, clGray},
      {clRed, clRed},                   {clNone, clNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
  EXPECT_EQ(static_cast<std::uint32_t>(clBtnFace), 0x8000000Fu);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ColorToRGB(clBtnFace));
}

TEST(ColorTest, ChannelsAndQtColours) {
  const TColor c = RGB(1, 2, 3);
  EXPECT_EQ(c, 0x030201);
  EXPECT_EQ(GetRValue(c), 1);
  EXPECT_EQ(GetGValue(c), 2);
  EXPECT_EQ(GetBValue(c), 3);
  EXPECT_EQ(ColorToQColor(clHighlight), QColor(10, 36, 106));
  EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
  // The alpha of 50 is dropped, as the number keeps only the three channels.
  EXPECT_EQ(QColorToColor(QColor(10, 36, 106, 50)), 0x6A240A);
}

TEST(ColorTest, NamesRoundTrip) {
  struct Case {
    TColor color;
    const char* text;
  };
  // A colour without a name is written as $ and eight hex digits.
  const Case cases[] = {
      {clRed, "clRed"},       {clBtnFace, "clBtnFace"},   {clMoneyGreen, "clMoneyGreen"},
      {clNone, "clNone"},     {clDefault, "clDefault"},   {0x123456, "$00123456"},
      {0x00ABCDEF, "$00ABCDEF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToString(c.color), QString::fromLatin1(c.text));
    EXPECT_EQ(StringToColor(QString::fromLatin1(c.text)), c.color);
  }
  EXPECT_EQ(StringToColor(QStringLiteral("CLRED")), clRed);
  // Plain decimal works too: 255 is 0x0000FF, full red.
  EXPECT_EQ(StringToColor(QStringLiteral("255")), clRed);
  EXPECT_THROW(StringToColor(QStringLiteral("reddish")), EConvertError);
}

TEST(ColorTest, TheNameTableKeepsThePlatformOrder) {
  EXPECT_STREQ(ColorNameAt(0).name, "clBlack");
  EXPECT_STREQ(ColorNameAt(15).name, "clWhite");
  EXPECT_STREQ(ColorNameAt(ColorNameCount() - 1).name, "clDefault");
  // Valid indexes end at the count minus one.
  EXPECT_THROW(ColorNameAt(ColorNameCount()), EListError);
}

}  // namespace
