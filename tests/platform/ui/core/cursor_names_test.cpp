/*
 * Checks that cursor and charset numbers convert to identifiers and back. Names are matched
 * without regard to case, and a number that has no identifier turns into decimal text for a cursor
 * but makes the charset lookup return false.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/ident_map.h"
#include "platform/ui/core/cursor_names.h"
#include "platform/ui/graphics/charset_names.h"

#include <gtest/gtest.h>

namespace {

TEST(CursorNamesTest, IdentifiersAndNumbersConvertBothWays) {
  EXPECT_EQ(CursorToString(crHandPoint), "crHandPoint");
  EXPECT_EQ(CursorToString(crSize), "crSizeAll");  // crSize is another name of it
  EXPECT_EQ(CursorToString(50), "50");
  EXPECT_EQ(StringToCursor("CRHOURGLASS"), crHourGlass);
  EXPECT_EQ(StringToCursor("52"), 52);
  // Text that is neither a known identifier nor a number raises.
  EXPECT_THROW(StringToCursor("crNoSuch"), EConvertError);
  EXPECT_EQ(CursorIdents().size(), 22u);
}

TEST(CursorNamesTest, CharsetIdentifiersKeepTheirNumbers) {
  QString ident;
  ASSERT_TRUE(IntToIdent(134, ident, CharsetIdents()));
  EXPECT_EQ(ident, "GB2312_CHARSET");
  int value = 0;
  ASSERT_TRUE(IdentToInt("oem_charset", value, CharsetIdents()));
  EXPECT_EQ(value, 255);
  EXPECT_FALSE(IntToIdent(3, ident, CharsetIdents()));
}

}  // namespace
