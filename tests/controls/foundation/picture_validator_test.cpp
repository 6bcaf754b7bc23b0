// The picture-mask language: matching, case conversion, auto-fill of
// literals, syntax errors.
#include "controls/foundation/picture_validator.h"

#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// Checks the picture-mask validator mainly through a table: each row holds a picture, a typed
// text, the auto-fill switch, the expected result and the text expected afterwards. One
// parameterised test runs every row, since the validator both judges the text and rewrites it in
// place. Separate tests cover what the table cannot show: the nesting limit, the status and option
// values, and the two yes-or-no checks, which treat incomplete and empty texts differently from
// Picture.
struct PictureCase {
  const char* picture;
  const char* input;
  bool autoFill;
  TdcPictureResult result;
  const char* text;  // the text after the check
};

// GoogleTest finds this function through the namespace of PictureCase and uses it to name a
// failing row. Without it the row would be printed as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << "picture \"" << c.picture << "\" input \"" << c.input << "\" fill " << c.autoFill;
}

class PictureMaskTable : public ::testing::TestWithParam<PictureCase> {};

// The fill switch goes to both the constructor and the call, so the two agree. The text is
// compared even for rejected input, where the rows expect it to come back unchanged.
TEST_P(PictureMaskTable, ChecksAndRewritesTheText) {
  const PictureCase& c = GetParam();
  TdcPictureValidator validator(QString::fromUtf8(c.picture), c.autoFill);
  QString text = QString::fromUtf8(c.input);
  EXPECT_EQ(validator.Picture(text, c.autoFill), c.result);
  EXPECT_EQ(text, QString::fromUtf8(c.text));
}

// Complete at exactly 14 characters: the rows below try 13, which is incomplete, 14, and 15, which
// is an error.
const char* const kPhone = "(###) ###-####";

// Filling only appends after the typed part: "123" against "###-####" becomes "123-", but "1234"
// is an error because no hyphen is inserted before the 4. Alternatives are tried in order: with
// "##,#" the text "1" is too short for the first and fits the second, while with "#,##" the text
// "12" settles on the first, which leaves the 2 over. Repetition counts are accepted up to 65535,
// and 65536 is a syntax error.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureMaskTable,
    ::testing::Values(
        // Literals are filled in after the typed part; a lone blank becomes the
        // first literal so that a first digit can follow it.
        PictureCase{kPhone, "(123", true, picIncomplete, "(123) "},
        PictureCase{kPhone, "1", true, picError, "1"},
        PictureCase{kPhone, " ", true, picIncomplete, "("},
        PictureCase{kPhone, "(123) 456-7890", true, picComplete, "(123) 456-7890"},
        PictureCase{kPhone, "(123) 456-789", false, picIncomplete, "(123) 456-789"},
        PictureCase{kPhone, "(123) 456-78901", false, picError, "(123) 456-78901"},
        PictureCase{"###-####", "123", true, picIncomplete, "123-"},
        PictureCase{"###-####", "1234", true, picError, "1234"},
        // Case conversion.
        PictureCase{"&&", "ab", false, picComplete, "AB"},
        PictureCase{"~~", "AB", false, picComplete, "ab"},
        PictureCase{"!!", "x1", false, picComplete, "X1"},
        PictureCase{"??", "a1", false, picError, "a1"},
        PictureCase{"?", "中", false, picComplete, "中"},
        PictureCase{"&", "中", false, picComplete, "中"},
        PictureCase{"@@", "#!", false, picComplete, "#!"},
        // Optional parts and repetitions.
        PictureCase{"#[#]", "1", false, picComplete, "1"},
        PictureCase{"#[#]", "12", false, picComplete, "12"},
        PictureCase{"#[#]", "123", false, picError, "123"},
        PictureCase{"*3#", "12", false, picIncomplete, "12"},
        PictureCase{"*3#", "123", false, picComplete, "123"},
        PictureCase{"*3#", "1234", false, picError, "1234"},
        PictureCase{"*#", "12", false, picComplete, "12"},
        PictureCase{"*#", "12345678", false, picComplete, "12345678"},
        PictureCase{"*#", "12a", false, picError, "12a"},
        PictureCase{"#*[-#]", "1-2-3", false, picComplete, "1-2-3"},
        PictureCase{"*2{#-}", "1-2", false, picIncomplete, "1-2"},
        // Alternatives.
        PictureCase{"{Yes,No}", "No", false, picComplete, "No"},
        PictureCase{"{Yes,No}", "Yes", false, picComplete, "Yes"},
        PictureCase{"{Yes,No}", "Y", false, picIncomplete, "Y"},
        PictureCase{"{Yes,No}", "y", true, picComplete, "Yes"},
        PictureCase{"{Yes,No}", "X", false, picError, "X"},
        PictureCase{"##,#", "12", false, picComplete, "12"},
        PictureCase{"##,#", "1", false, picComplete, "1"},
        PictureCase{"#,##", "12", false, picError, "12"},  // the first alternative that fits wins
        // Literals: other case and a trailing blank stand for the literal.
        PictureCase{"#X#", "1x", false, picIncomplete, "1X"},
        PictureCase{"#X#", "1 ", false, picIncomplete, "1X"},
        PictureCase{"#X#", "1 2", false, picError, "1 2"},
        PictureCase{"#;*", "5*", false, picComplete, "5*"},
        PictureCase{"#;*", "5x", false, picError, "5x"},
        PictureCase{"#;*", "5", true, picComplete, "5*"},
        // Syntax errors answer picSyntax for every text, an empty text picEmpty.
        PictureCase{"#;", "1", false, picSyntax, "1"},
        PictureCase{"#*", "1", false, picSyntax, "1"},
        PictureCase{"[#", "1", false, picSyntax, "1"},
        PictureCase{"{#", "", false, picSyntax, ""},
        PictureCase{"", "1", false, picSyntax, "1"},
        // Repetition counts past 65535 and nesting past 32 levels are malformed.
        PictureCase{"*2999999999#", "1", false, picSyntax, "1"},
        PictureCase{"*65536#", "1", false, picSyntax, "1"},
        PictureCase{"*65535[#]", "12", false, picComplete, "12"},
        PictureCase{"#", "", false, picEmpty, ""}));

// Hostile pictures answer picSyntax at once instead of recursing per level.
TEST(PictureMaskValidator, NestingPastTheLimitIsMalformed) {
  const int deep = 100000;
  // Covers repetition without a count, with a count, optional parts, and groups mixed with
  // repetition. The last entry has 33 levels, one more than allowed, so it pins the limit itself
  // and not just extreme depth.
  const QString malformed[] = {
      QStringLiteral("*").repeated(deep) + "#",
      QStringLiteral("*9").repeated(deep) + "#",
      QStringLiteral("[").repeated(deep) + "#" + QStringLiteral("]").repeated(deep),
      QStringLiteral("{*").repeated(deep) + "#" + QStringLiteral("}").repeated(deep),
      QStringLiteral("*").repeated(33) + "#",
  };
  for (const QString& picture : malformed) {
    TdcPictureValidator validator(picture, true);
    QString text = QStringLiteral("1");
    // Prints only the first 20 characters, because most of these pictures are over 100000
    // characters long.
    EXPECT_EQ(validator.Status(), 1) << picture.left(20).toStdString();
    EXPECT_EQ(validator.Picture(text, true), picSyntax);
    // A malformed picture leaves the text alone even though auto-fill is on.
    EXPECT_EQ(text, "1");
  }
  // Exactly 32 levels still work, for repetitions here and for groups below. Together with the
  // 33-level entry above this fixes the boundary from both sides.
  QString text = QStringLiteral("12");
  EXPECT_EQ(TdcPictureValidator(QStringLiteral("*").repeated(32) + "#", false).Picture(text, false), picComplete);
  text = QStringLiteral("1");
  const QString groups = QStringLiteral("{").repeated(32) + "#" + QStringLiteral("}").repeated(32);
  EXPECT_EQ(TdcPictureValidator(groups, false).Picture(text, false), picComplete);
}

// Status is 0 for a usable picture and 1 for a malformed one, and an empty picture counts as
// malformed. Auto-fill accounts for the difference of 1 between the two option values.
TEST(PictureMaskValidator, StatusAndOptions) {
  EXPECT_EQ(TdcPictureValidator(QStringLiteral("###"), false).Status(), 0);
  EXPECT_EQ(TdcPictureValidator(QStringLiteral("[#"), false).Status(), 1);
  EXPECT_EQ(TdcPictureValidator(QString(), false).Status(), 1);
  EXPECT_EQ(TdcPictureValidator(QStringLiteral("#"), true).Options(), 5);
  EXPECT_EQ(TdcPictureValidator(QStringLiteral("#"), false).Options(), 4);
}

// Unlike Picture, IsValid gives a plain yes or no: an incomplete "123-45" fails, an empty text
// passes. "1234567" fails although auto-fill is on, because the hyphen is missing in the middle.
TEST(PictureMaskValidator, IsValidNeedsTheWholePicture) {
  TdcPictureValidator validator(QStringLiteral("###-####"), true);
  EXPECT_TRUE(validator.IsValid(QStringLiteral("123-4567")));
  EXPECT_TRUE(validator.IsValid(QString()));
  EXPECT_FALSE(validator.IsValid(QStringLiteral("123-45")));
  EXPECT_FALSE(validator.IsValid(QStringLiteral("1234567")));

  QString text = QStringLiteral("123");
  // IsValidInput judges text still being typed, so an incomplete "123" is accepted. Passing false
  // lets it append the hyphen, while true, used next, leaves the text as typed.
  EXPECT_TRUE(validator.IsValidInput(text, false));
  EXPECT_EQ(text, QStringLiteral("123-"));
  text = QStringLiteral("123");
  EXPECT_TRUE(validator.IsValidInput(text, true));
  EXPECT_EQ(text, QStringLiteral("123"));
  text = QStringLiteral("12a");
  EXPECT_FALSE(validator.IsValidInput(text, false));

  // With no picture there is nothing to check, so both methods accept any text, although Status
  // reports 1 and Picture answers picSyntax for the same empty picture.
  TdcPictureValidator none(QString(), false);
  EXPECT_TRUE(none.IsValid(QStringLiteral("anything")));
  text = QStringLiteral("anything");
  EXPECT_TRUE(none.IsValidInput(text, false));
}

}  // namespace
