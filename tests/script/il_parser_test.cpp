/*
 * Feeds sources to one parser and checks what comes back. A source that should parse has its tree
 * flattened to text by Outline, so a whole shape can be compared or searched for as a string; one
 * that should not parse is reduced to its message and position. The fixture selects PascalScript
 * before each test, while a #language line in a source can switch the grammar. Registered
 * languages are not part of the fixture and last from one test to the next.
 */
#include "script/il_parser.h"

#include "script/language_registry.h"
#include "script/languages/pascal_script.h"

#include "platform/rtl/exceptions.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// The intermediate program of a source, one line per element: name, text
// and position, indented by depth.
QString Outline(const TscXMLItem& item, int depth = 0) {
  QString line = QString(2 * depth, u' ') + item.Name;
  // The order here fixes the order on the printed line. An absent attribute and an empty one both
  // print nothing, which is why the root shows as just "program".
  for (const char* attribute : {"text", "pos", "unit"}) {
    const QString value = item.Prop(QString::fromLatin1(attribute));
    if (!value.isEmpty()) line += u' ' + value;
  }
  line += u'\n';
  for (int i = 0; i < item.Count(); ++i) line += Outline(*item.Items(i), depth + 1);
  return line;
}

class ScriptILParser : public ::testing::Test {
protected:
  void SetUp() override {
    // Runs before every test in the same process, so registering the same language repeatedly has
    // to be harmless.
    RegisterPascalScript();
    parser.SelectLanguage(QStringLiteral("PascalScript"));
  }

  // EXPECT_TRUE is used because the ASSERT forms return without a value and cannot stand in a
  // function that returns a QString.
  QString Built(const QString& source) {
    EXPECT_TRUE(parser.BuildILProgram(source)) << parser.ErrorMessage().toStdString() << " at "
                                               << parser.ErrorPos().toStdString();
    return Outline(*parser.ILProgram());
  }

  // Hands back copies of both strings, so a caller can parse again without changing the result it
  // already holds.
  std::pair<QString, QString> Failed(const QString& source) {
    EXPECT_FALSE(parser.BuildILProgram(source)) << source.toStdString();
    return {parser.ErrorMessage(), parser.ErrorPos()};
  }

  // GoogleTest builds a new fixture for each test, so a selected language or an OnGetUnit callback
  // does not leak into the next one.
  TscILParser parser;
};

}  // namespace

TEST_F(ScriptILParser, WritesTheIntermediateProgramWithPositions) {
  // Positions are line:column, counted from 1. A group carries the place where its first token
  // starts, a name, number or operator the place just past its end: in the third line i stands in
  // column 3, so assignstmt is 3:3 and its node 3:4. Likewise Integer fills columns 8 to 14 and is
  // reported at 1:15.
  EXPECT_EQ(Built(QStringLiteral("var i: Integer;\nbegin\n  i := 1 + 2;\nend.")),
            QStringLiteral("program\n"
                           "  var 1:5\n"
                           "    ident i 1:6\n"
                           "    type Integer 1:15\n"
                           "  compoundstmt 2:1\n"
                           "    assignstmt 3:3\n"
                           "      dsgn 3:3\n"
                           "        node i 3:4\n"
                           "      expr 3:8\n"
                           "        number 1 3:9\n"
                           "        op + 3:11\n"
                           "        number 2 3:13\n"
                           "  types\n"));
}

TEST_F(ScriptILParser, StatementsAndDeclarationsTakeTheirShapes) {
  const QString outline = Built(QStringLiteral(
      "var a, b: Integer;\r\n"
      "procedure P(var x: Integer; y: string); begin x := <Sales.Total> end;\r\n"
      "begin\r\n"
      "  case a of 1..3, 5: b := 1; 7: b := 2; end;\r\n"
      "  if a >= 1 then break else exit;\r\n"
      "  try P(a, 'x') finally b := -a end\r\n"
      "end."));
  // Each fragment includes indentation and newlines, so it pins nesting as well as content.
  // <Sales.Total> turns into a call of Get with the string as its argument, a by-reference
  // parameter gets a varparams wrapper, and a leading minus is written unminus to tell it from
  // subtraction.
  for (const char* fragment :
       {"  var 1:5\n    ident a 1:6\n    ident b 1:9\n    type Integer 1:18\n",
        "    parameters 2:12\n      varparams 2:13\n      var 2:17\n        ident x 2:18\n        type Integer 2:27\n",
        "          dsgn 2:64\n            node Get 2:64\n            expr 2:64\n              string 'Sales.Total' 2:64\n",
        "        set 4:13\n          expr 4:13\n            number 1 4:14\n          range . 4:15\n          expr 4:16\n",
        "        op >= 5:10\n", "      thenstmt 5:18\n        break 5:18\n      elsestmt 5:29\n        exit 5:29\n",
        "      finallystmt 6:25\n", "            op unminus 6:31\n"})
    EXPECT_TRUE(outline.contains(QString::fromLatin1(fragment))) << fragment << "\nin\n" << outline.toStdString();
}

// The position is the start of the offending token, or the end of the text when it runs out. In
// the first case the semicolon stands in column 12; in the second an empty else branch is accepted
// and the missing dot is noticed at 1:32, just past the final end.
TEST_F(ScriptILParser, SyntaxErrorsNameTheFirstTokenWhereSomethingWasExpected) {
  const struct {
    const char* source;
    const char* message;
    const char* position;
  } cases[] = {
      {"begin x := ; end.", "Expression expected", "1:12"},
      {"begin if x then y := 1 else end", "'.' expected", "1:32"},
      {"begin x := 1 x := 2 end.", "';' expected", "1:14"},
      {"var : Integer; begin end.", "Identifier expected", "1:5"},
      {"begin for i := 1 up 3 do end.", "'TO' or 'DOWNTO' expected", "1:18"},
      {"begin x := 1 end. y", "Unexpected text after the end of the program", "1:19"},
      {"", "'BEGIN' expected", "1:1"},
  };
  for (const auto& c : cases) {
    const auto [message, position] = Failed(QString::fromUtf8(c.source));
    EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.source;
    EXPECT_EQ(position, QString::fromUtf8(c.position)) << c.source;
  }
}

TEST_F(ScriptILParser, HostileTextEndsInAnErrorNotACrash) {
  // The parser has to stop at a nesting limit of its own: 20000 parentheses must exceed it and the
  // 200 further down must not.
  const int depth = 20000;
  const auto [message, position] =
      Failed(QStringLiteral("begin x := ") + QString(depth, u'(') + u'1' + QString(depth, u')') + QStringLiteral(" end."));
  EXPECT_EQ(message, QStringLiteral("Nesting too deep"));
  // For an unclosed string or comment only the presence of a message matters; its wording is left
  // open.
  EXPECT_FALSE(Failed(QStringLiteral("begin x := 'never closed end.")).first.isEmpty());
  EXPECT_FALSE(Failed(QStringLiteral("begin x := 1; { no end")).first.isEmpty());
  // Moderate nesting stays well within the limit.
  Built(QStringLiteral("begin x := ") + QString(200, u'(') + u'1' + QString(200, u')') + QStringLiteral(" end."));
}

TEST_F(ScriptILParser, LanguageLineSelectsTheGrammarOfTheRest) {
  // A minimal grammar: one identifier, written as an element called name, with declarevars set to
  // 0, which shows up below as DeclarationsRequired being false.
  RegisterLanguage(QStringLiteral("Tiny"),
                   QStringLiteral("<?xml version=\"1.0\"?><language><parser><declarevars text=\"0\"/></parser>"
                                  "<program><ident add=\"name\"/></program></language>"));
  // The language line still counts in positions, so hello, which ends in column 5 of the second
  // line, is at 2:6. The name is found despite its different case, and Language() gives it back as
  // the source spelled it.
  EXPECT_TRUE(Built(QStringLiteral("#language tiny\r\nhello")).contains(QStringLiteral("name hello 2:6")));
  EXPECT_EQ(parser.Language(), QStringLiteral("tiny"));
  EXPECT_FALSE(parser.DeclarationsRequired);
  // A walk that fails where the grammar names no message still fails with one.
  EXPECT_EQ(Failed(QStringLiteral("#language tiny\r\n123")).first, QStringLiteral("Syntax error"));
  // An unknown language is thrown as an exception, unlike a syntax error, which makes
  // BuildILProgram return false. FAIL() is reached only if nothing was thrown.
  try {
    parser.BuildILProgram(QStringLiteral("#language Nowhere\r\nx"));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Language 'Nowhere' not found"));
  }
}

TEST_F(ScriptILParser, UnitsAreIncludedOnceInReverseOrder) {
  const QHash<QString, QString> units = {
      {QStringLiteral("a.pas"), QStringLiteral("var fromA: Integer; begin end.")},
      {QStringLiteral("b.pas"), QStringLiteral("uses 'a.pas'; var fromB: Integer; begin end.")},
      {QStringLiteral("bad.pas"), QStringLiteral("begin x := end.")},
  };
  // The callback holds units by reference, so every parse that uses it must happen while this
  // test's table exists. A name not in the table yields an empty source.
  parser.OnGetUnit = [&](const QString& name) { return units.value(name); };
  const QString outline = Built(QStringLiteral("uses 'a.pas', 'b.pas'; begin end."));
  // a.pas is reached twice, directly and through b.pas, yet its declaration may appear only once.
  EXPECT_EQ(outline.count(QStringLiteral("ident fromA")), 1);
  EXPECT_LT(outline.indexOf(QStringLiteral("uses b.pas")), outline.indexOf(QStringLiteral("uses a.pas")));

  // An error inside a unit fails the whole build, and ErrorUnit tells which source the position
  // refers to.
  EXPECT_EQ(Failed(QStringLiteral("uses 'bad.pas'; begin end.")).first, QStringLiteral("Expression expected"));
  EXPECT_EQ(parser.ErrorUnit(), QStringLiteral("bad.pas"));
}

TEST(ScriptLanguageRegistry, FirstRegistrationWinsAndLookupIgnoresCase) {
  RegisterPascalScript();
  const QString grammar = LanguageGrammar(QStringLiteral("pascalscript"));
  // The second registration must be ignored without an error; had it replaced the first, the
  // lookup below would return "other".
  RegisterLanguage(QStringLiteral("PascalScript"), QStringLiteral("other"));
  EXPECT_EQ(LanguageGrammar(QStringLiteral("PASCALSCRIPT")), grammar);
  EXPECT_THROW(LanguageGrammar(QStringLiteral("Nowhere")), Exception);
}
