// The builder on intermediate programs of the forms the other languages'
// grammars write (loops with a step, C-like loops, return, increments, new
// and delete), and on PascalScript where the source shows the behaviour.
#include "script/classes.h"
#include "script/program_builder.h"
#include "script/scope.h"
#include "script/xml_document.h"

#include "script/languages/pascal_script.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

namespace {

// A component class of the test's own, so that scripts can create instances whose number is
// visible through their owner.
class TBuilderThing : public TComponent {
public:
  using TComponent::TComponent;
};

// The variable exists only for its initialiser, which registers the class during static
// initialisation, before SetUp asks for its class information.
const bool program_builder_test_registered = [] {
  RegisterClassInfo<TBuilderThing, TComponent>("TBuilderThing");
  return true;
}();

// Short element texts: D(name) a designator, N(text) a number.
QString D(const char* name) { return QStringLiteral("<dsgn><node text=\"%1\"/></dsgn>").arg(QLatin1String(name)); }
// An expression is a flat run of operands and operators in source order, not a tree; grouping them
// by precedence is left to the builder.
QString E(const QString& inner) { return QStringLiteral("<expr>") + inner + QStringLiteral("</expr>"); }
QString N(const char* number) { return QStringLiteral("<number text=\"%1\"/>").arg(QLatin1String(number)); }
// Escaping is needed because an operator such as < would otherwise break the XML it is placed in.
QString Op(const char* op) { return QStringLiteral("<op text=\"%1\"/>").arg(ScriptXmlEscape(QString::fromLatin1(op))); }
// With a modificator the assignment is compound: Assign("r", D("i"), "+") stands for r += i.
// Without one the element is left out and the assignment is plain.
QString Assign(const char* name, const QString& value, const char* modificator = nullptr) {
  const QString modifier = modificator ? QStringLiteral("<modificator text=\"%1\"/>").arg(QLatin1String(modificator)) : QString();
  return QStringLiteral("<assignstmt>") + D(name) + modifier + E(value) + QStringLiteral("</assignstmt>");
}
QString Var(const char* name, const char* type) {
  return QStringLiteral("<var><ident text=\"%1\"/><type text=\"%2\"/></var>").arg(QLatin1String(name), QLatin1String(type));
}

// Builds XML fragments directly with BuildScript, bypassing the parser, so that element forms
// PascalScript does not write can be tested. Names resolve from script to host to the global
// script; TBuilderThing is known through host.
class ScriptBuilder : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterPascalScript();
    host.ParentScope = GlobalScript();
    script.ParentScope = &host;
    TscClassVariable* thing = host.AddClass(ClassInfoOf<TBuilderThing>());
    // Each object made by a script belongs to the fixture's owner, so owner.ComponentCount() tells
    // how many are still alive.
    thing->AddConstructor(QStringLiteral("constructor Create"), [this](TObject*, std::vector<Variant>&) {
      return Variant(static_cast<TObject*>(new TBuilderThing(&owner)));
    });
    thing->AddMethod(QStringLiteral("procedure Free"), [](TObject* self, std::vector<Variant>&) {
      delete self;
      return Variant();
    });
  }

  // Builds the program's elements; "" when it built, else the message.
  QString Build(const QString& elements) {
    // Several tests build many programs in a loop on the same script; clearing it keeps
    // declarations such as r from meeting those of the previous case.
    script.Clear();
    TscXMLDocument il;
    il.LoadFromText(QStringLiteral("<?xml version=\"1.0\"?><program>") + elements + QStringLiteral("</program>"));
    try {
      BuildScript(*il.Root(), script, false);
    } catch (const TscBuildError& e) {
      // Only build errors become text. Any other exception, such as one from loading malformed
      // XML, leaves this function and fails the test.
      return e.Message();
    }
    return QString();
  }

  // Every program given to this method must declare r, since the result is read from that variable
  // of the script itself. A build error comes back as text with a prefix, so it shows up in the
  // failed comparison and nothing is executed.
  QString Run(const QString& elements) {
    const QString error = Build(elements);
    if (!error.isEmpty()) return QStringLiteral("error: ") + error;
    script.Execute();
    return VarToStr(script.FindLocal(QStringLiteral("r"))->Value);
  }

  // Members are destroyed in reverse order: script goes first, then the host it points to as its
  // parent, and owner last. Keep this order when adding members.
  TComponent owner;
  TscScript host;
  TscScript script;
};

}  // namespace

TEST_F(ScriptBuilder, LoopsOfTheOtherLanguages) {
  // Adds each value of i to r. With a step of 0.5 from 1 to 2 that is 1 + 1.5 + 2 = 4.5, which
  // also shows that the end value is included.
  const QString body = Assign("r", D("i"), "+");
  // Appends i as a decimal digit, so the result records the order of the passes: counting down
  // from 3 gives 3, then 32, then 321. A plain sum could not tell the direction.
  const QString stepDown = Assign("r", D("r") + Op("*") + N("10") + Op("+") + D("i"));
  // No case declares i, so the builder has to accept the loop variable without a declaration. In
  // the C-like loop, continue must still run the increment, or i would stay at 3 for ever; the sum
  // is 0 + 1 + 2 + 4 = 7.
  const struct {
    QString program;
    const char* r;
  } cases[] = {
      // A Basic-like loop with a fractional step, then one counting down.
      {Var("r", "Double") + "<vbforstmt><ident text=\"i\"/>" + E(N("1")) + E(N("2")) + E(N("0.5")) + body + "</vbforstmt>",
       "4.5"},
      {Var("r", "Integer") + "<vbforstmt><ident text=\"i\"/>" + E(N("3")) + E(N("1")) + E(Op("unminus") + N("1")) +
           stepDown + "</vbforstmt>",
       "321"},
      // for (i = 0; i < 5; i++) r += i, with a continue at 3.
      {Var("r", "Integer") + "<cppforstmt>" + Assign("i", N("0")) + E(D("i") + Op("<") + N("5")) +
           "<callstmt>" + D("i") + "<modifier text=\"+\"/></callstmt><compoundstmt><ifstmt>" + E(D("i") + Op("=") + N("3")) +
           "<thenstmt><continue/></thenstmt></ifstmt>" + body + "</compoundstmt></cppforstmt>",
       "7"},
      {Var("r", "Integer") + Assign("r", N("5")) + "<callstmt>" + D("r") + "<modifier text=\"-\"/></callstmt>", "4"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.program), QString::fromLatin1(c.r)) << c.program.toStdString();
}

TEST_F(ScriptBuilder, InitialisersBelongToEveryNameOrEachNameByWhereTheTypeStands) {
  // Gives each variable its own decimal digit, a in the hundreds, b in the tens and c in the
  // units, so one number shows all three values.
  const QString sum = Var("r", "Integer") + Assign("r", D("a") + Op("*") + N("100") + Op("+") + D("b") + Op("*") + N("10") +
                                                      Op("+") + D("c"));
  const QString init1 = "<init>" + E(N("1")) + "</init>";
  const QString init3 = "<init>" + E(N("3")) + "</init>";
  // var a, b, c: Integer = 1   and   int a = 1, b, c = 3
  EXPECT_EQ(Run("<var><ident text=\"a\"/><ident text=\"b\"/><ident text=\"c\"/><type text=\"Integer\"/>" + init1 +
                "</var>" + sum),
            QStringLiteral("111"));
  // With the type in front, an initialiser belongs only to the name just before it. b has none and
  // must read as zero, hence 103.
  EXPECT_EQ(Run("<var><type text=\"Integer\"/><ident text=\"a\"/>" + init1 + "<ident text=\"b\"/><ident text=\"c\"/>" +
                init3 + "</var>" + sum),
            QStringLiteral("103"));
}

TEST_F(ScriptBuilder, ReturnVoidAndUntypedFunctions) {
  // function Triple(n) { return n * 3; Result := 0 }  (untyped: a Variant)
  const QString triple = "<function><name text=\"Triple\"/><parameters><var><ident text=\"n\"/></var></parameters>"
                         "<return>" + E(D("n") + Op("*") + N("3")) + "</return>" + Assign("Result", N("0")) + "</function>";
  // void Bump() { r = r + 100; return; }
  const QString bump = "<function><type text=\"void\"/><name text=\"Bump\"/><return/>" + Assign("r", N("1")) + "</function>";
  EXPECT_EQ(Run(Var("r", "Integer") + triple + bump +
                "<compoundstmt>" + Assign("r", "<dsgn><node text=\"Triple\"/>" + E(N("2")) + "</dsgn>") +
                "<callstmt>" + D("Bump") + "</callstmt></compoundstmt>"),
            QStringLiteral("6"));
  // The type void makes the routine a procedure, although its element is called function.
  EXPECT_FALSE(dynamic_cast<TscProcVariable*>(script.FindLocal(QStringLiteral("Bump")))->IsFunction());
}

TEST_F(ScriptBuilder, NewAndDeleteCreateAndFreeObjects) {
  // The value of r only shows that the program built and ran. The component count below is what
  // proves the delete, since an object left alive would still be counted in owner.
  EXPECT_EQ(Run(Var("t", "TBuilderThing") + Var("r", "Integer") +
                Assign("t", "<new>" + D("TBuilderThing") + "</new>") + Assign("r", N("1")) +
                "<delete>" + D("t") + "</delete>"),
            QStringLiteral("1"));
  EXPECT_EQ(owner.ComponentCount(), 0);  // made, then freed by the script
}

TEST_F(ScriptBuilder, MisusedStatementsAreCompileErrors) {
  // These go through Build, not Run, because the refusal has to come before execution. The third
  // case names a variable where new needs a class, the fourth increments a constant, and the last
  // has numeric bounds but a string as loop variable.
  const struct {
    QString program;
    const char* message;
  } cases[] = {
      {Var("i", "Integer") + "<with>" + D("i") + Assign("i", N("1")) + "</with>", "Class type required"},
      {Var("i", "Integer") + "<delete>" + D("i") + "</delete>", "Class type required"},
      {Var("i", "Integer") + Assign("i", "<new>" + D("i") + "</new>"), "Class type required"},
      {"<callstmt>" + D("True") + "<modifier text=\"+\"/></callstmt>", "Left side cannot be assigned to"},
      {Var("s", "String") + "<vbforstmt><ident text=\"s\"/>" + E(N("1")) + E(N("2")) + "</vbforstmt>",
       "For loop variable must be numeric variable"},
  };
  for (const auto& c : cases) EXPECT_EQ(Build(c.program), QString::fromLatin1(c.message)) << c.program.toStdString();
}

TEST_F(ScriptBuilder, PascalRoutinesSeeLaterOnesAndLocalInitialisersRunOnEveryCall) {
  // Uses real source and Compile, so parser and builder work together. A calls B, which is
  // declared after it and has no forward declaration.
  script.Lines = QStringLiteral("var r: Integer;\n"
                                "procedure A; begin B end;\n"
                                "procedure B; var k: Integer = 1; begin k := k + 1; r := r + k end;\n"
                                "begin A; A end.")
                     .split(u'\n');
  // ASSERT stops the test here, as executing a script that failed to compile would say nothing.
  ASSERT_TRUE(script.Compile()) << script.ErrorText().toStdString();
  script.Execute();
  // Each call of B sets k to 1, raises it to 2 and adds it to r, so two calls give 4. Had k kept
  // its value between calls, the second would add 3 and the result would be 5.
  EXPECT_EQ(script.FindLocal(QStringLiteral("r"))->Value.AsInteger(), 4);
}

// Whatever hole a grammar leaves, the built program is refused before any
// of it runs (a constant is computed while building, so it is checked first).
TEST_F(ScriptBuilder, ProgramsWithAPartMissingAreCompileErrors) {
  const QString r = Var("r", "Integer");
  // The holes differ in kind: an operator with nothing after it, a binary operator with nothing
  // before it, two operands with no operator between them, and a range without its lower bound.
  // They also sit in different places, including a condition, a constant, a routine body that is
  // never called and a call's argument, because each of these has to be checked.
  const struct {
    QString program;
    const char* message;
  } cases[] = {
      {r + Assign("r", N("1") + Op("+") + N("1") + Op("+")), "Expression expected"},
      {r + Assign("r", Op("*") + N("2")), "Expression expected"},
      {r + Assign("r", N("1") + N("2")), "Expression expected"},
      {r + "<ifstmt>" + E(D("r") + Op("<")) + "<thenstmt/></ifstmt>", "Expression expected"},
      {"<whilestmt>" + E(Op("not")) + "</whilestmt>", "Expression expected"},
      {"<const><ident text=\"c\"/>" + E(N("1") + Op("-")) + "</const>", "Expression expected"},
      {r + "<procedure><name text=\"P\"/>" + Assign("r", N("2") + Op("div")) + "</procedure>", "Expression expected"},
      {r + "<casestmt>" + E(N("1")) + "<caseselector><set><range/>" + E(N("1")) + "</set>" + Assign("r", N("1")) +
           "</caseselector></casestmt>",
       "Expression expected"},
      {r + "<function><name text=\"F\"/><parameters><var><ident text=\"n\"/></var></parameters></function>" +
           Assign("r", "<dsgn><node text=\"F\"/>" + E(N("1") + Op("=")) + "</dsgn>"),
       "Expression expected"},
  };
  for (const auto& c : cases) EXPECT_EQ(Build(c.program), QString::fromLatin1(c.message)) << c.program.toStdString();
}
