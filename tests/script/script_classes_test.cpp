/*
 * Tests how scripts reach C++ classes: through registered class information, through call-backs a
 * host adds to a class, and late-bound through a Variant or an automation object. Scopes are
 * chained from script to host to the global scope, so scripts see the host's classes and objects
 * as plain names. Members are checked at compile time where the class is known and at run time
 * otherwise, and the tests cover the errors of both. The call-backs write into maps of the
 * fixture, which lets a test see what a script did from the C++ side.
 */
#include "script/classes.h"
#include "script/scope.h"

#include "script/languages/pascal_script.h"

#include "platform/rtl/automation.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/qstring_printer.h"

#include <QtCore/QHash>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Level, Label and Partner reach scripts through the class registration below; the other members
// scripts use, such as Raise or Cells, exist only as call-backs added in SetUp.
class TScriptGadget : public TComponent {
public:
  using TComponent::TComponent;
  int Level() const { return level_; }
  void SetLevel(int level) { level_ = level; }
  QString Label() const { return label_; }
  void SetLabel(const QString& label) { label_ = label; }
  TScriptGadget* Partner() const { return partner_; }
  void SetPartner(TScriptGadget* partner) { partner_ = partner; }

private:
  int level_ = 0;
  QString label_;
  // A plain reference, not owned: gadgets belong to the component passed to their constructor.
  TScriptGadget* partner_ = nullptr;
};

// Adds nothing to its base. It gives scripts a derived class for the "is" test and for the
// assignment the compiler must refuse.
class TScriptBigGadget : public TScriptGadget {
public:
  using TScriptGadget::TScriptGadget;
};

// No component: nothing tells of its freeing but its destruction.
class TScriptNote : public TObject {
public:
  QString Text() const { return text_; }
  void SetText(const QString& text) { text_ = text; }

private:
  QString text_;
};

// The flag exists only so that its initialiser runs before main; by the time a fixture asks for
// ClassInfoOf, the classes are registered.
const bool script_classes_test_registered = [] {
  // The second template argument names the parent class, so a class is registered after its parent
  // when both are made here: TScriptGadget comes before TScriptBigGadget.
  RegisterClassInfo<TScriptGadget, TComponent>("TScriptGadget")
      .Property("Level", &TScriptGadget::Level, &TScriptGadget::SetLevel)
      .Property("Label", &TScriptGadget::Label, &TScriptGadget::SetLabel)
      .Property("Partner", &TScriptGadget::Partner, &TScriptGadget::SetPartner);
  RegisterClassInfo<TScriptBigGadget, TScriptGadget>("TScriptBigGadget");
  RegisterClassInfo<TScriptNote, TObject>("TScriptNote").Property("Text", &TScriptNote::Text, &TScriptNote::SetText);
  return true;
}();

class ScriptClasses : public ::testing::Test {
protected:
  void SetUp() override {
    // The language must be registered before the first Compile, since the programs here are
    // Pascal.
    RegisterPascalScript();
    // Sets up the lookup chain: a name not found in script is looked for in host, then in the
    // global scope.
    host.ParentScope = GlobalScript();
    script.ParentScope = &host;
    TscClassVariable* gadget = host.AddClass(ClassInfoOf<TScriptGadget>());
    // The object argument has no name because a constructor call has no instance yet. The new
    // gadget belongs to the fixture's owner, so scripts need not free it, and tests find it as
    // owner.Components(1), after first.
    gadget->AddConstructor(QStringLiteral("constructor Create(Level: Integer)"), [this](TObject*, std::vector<Variant>& args) {
      auto* made = new TScriptGadget(&owner);
      made->SetLevel(args[0].AsInteger());
      return Variant(static_cast<TObject*>(made));
    });
    // The cast from TObject is unchecked. It relies on the engine comparing the object's class
    // before it runs the call-back, which a later test confirms with an object of another class.
    gadget->AddMethod(QStringLiteral("function Raise(By: Integer): Integer"), [](TObject* self, std::vector<Variant>& args) {
      auto* g = static_cast<TScriptGadget*>(self);
      g->SetLevel(g->Level() + args[0].AsInteger());
      return Variant(g->Level());
    });
    // Without a writer the property is read-only, and assigning to it is refused when the script
    // compiles.
    gadget->AddProperty(QStringLiteral("Doubled"), QStringLiteral("Integer"),
                        [](TObject* self) { return Variant(static_cast<TScriptGadget*>(self)->Level() * 2); });
    // The reader answers 1 or 0 although the declared type is Boolean, so that a test can check
    // that the engine converts the result to the declared type.
    gadget->AddProperty(
        QStringLiteral("Raised"), QStringLiteral("Boolean"),
        [](TObject* self) { return Variant(static_cast<TScriptGadget*>(self)->Level() > 0 ? 1 : 0); },
        [](TObject* self, const Variant& value) { static_cast<TScriptGadget*>(self)->SetLevel(value.AsBoolean() ? 1 : 0); });
    // Slots[i] and the default Cells[row, name] keep their values in a map of the test.
    gadget->AddIndexProperty(
        QStringLiteral("Slots"), QStringLiteral("Integer"), QStringLiteral("Integer"),
        [this](TObject*, std::vector<Variant>& args) { return Variant(slotValues.value(args[0].AsInteger())); });
    gadget->AddDefaultProperty(
        QStringLiteral("Cells"), QStringLiteral("Integer, String"), QStringLiteral("String"),
        [this](TObject*, std::vector<Variant>& args) { return Variant(cells.value(CellKey(args))); },
        [this](TObject*, std::vector<Variant>& args) {
          // When writing, the new value follows the indexes: First[2, 'x'] := 'two' arrives as 2,
          // 'x', 'two'. CellKey reads only the first two, so reading and writing build the same
          // key.
          cells.insert(CellKey(args), args[2].AsString());
          return Variant();
        });
    // B carries its default in the declaration. The call-back reads args[1] without checking the
    // size, so the engine has to fill it in: Sum(1) arrives as 1 and 10.
    gadget->AddMethod(QStringLiteral("function Sum(A: Integer; B: Integer = 10): Integer"),
                      [](TObject*, std::vector<Variant>& args) { return Variant(args[0].AsInteger() + args[1].AsInteger()); });
    // Assigning nil arrives as a null handler. It is stored as "(none)" so that a removed handler
    // differs from an object whose event was never assigned, which the map answers with an empty
    // string.
    gadget->AddEvent(QStringLiteral("OnChange"), [this](TObject* self, TscProcVariable* handler) {
      bound[self] = handler ? handler->Name : QStringLiteral("(none)");
    });
    // Scripts can name only classes that were added to a scope. These two serve the type checks;
    // TComponent is also the class of Stranger.
    host.AddClass(ClassInfoOf<TScriptBigGadget>());
    host.AddClass(ClassInfoOf<TComponent>());
    host.AddObject(QStringLiteral("Stranger"), &stranger);
    // Created before any script runs, so it is component 0 of owner. The start level 7 appears in
    // the sums the tests expect.
    first = new TScriptGadget(&owner);
    first->SetLevel(7);
    host.AddObject(QStringLiteral("First"), first);
  }

  void Compile(const QString& source) {
    // Replaces the source of the same script, so a test may compile several programs in turn.
    // ASSERT leaves only this helper, not the test that called it.
    script.Lines = source.split(u'\n');
    ASSERT_TRUE(script.Compile()) << script.ErrorText().toStdString() << " at " << script.ErrorPosition().toStdString();
  }

  // Joins row and name into one key for the map: 2 and 'x' become "2/x".
  static QString CellKey(const std::vector<Variant>& args) {
    return QStringLiteral("%1/%2").arg(args[0].AsInteger()).arg(args[1].AsString());
  }

  // Declared before the scripts and so destroyed after them: the gadgets it owns outlive the
  // scopes that refer to them.
  TComponent owner;
  // A bare TComponent, for cases where a script uses an object that is not a gadget.
  TComponent stranger;
  QHash<int, int> slotValues;
  QHash<QString, QString> cells;
  // The name of the handler last assigned to OnChange, by object.
  QHash<TObject*, QString> bound;
  TScriptGadget* first = nullptr;
  TscScript host;
  TscScript script;
};

}  // namespace

TEST_F(ScriptClasses, ScriptsReachPropertiesMethodsAndConstructors) {
  // Create(3) and Raise(2) give 5, and the partner's level adds 7, so r is 12. First is changed in
  // place, which the check on its label shows from the C++ side.
  Compile(QStringLiteral("var g: TScriptGadget; r: Integer; s: string; isBig: Boolean;\n"
                         "begin\n"
                         "  First.Label := 'hello';\n"
                         "  g := TScriptGadget.Create(3);\n"
                         "  g.Partner := First;\n"
                         "  r := g.Raise(2) + g.Partner.Level;\n"
                         "  s := First.Label + '!';\n"
                         "  isBig := g is TScriptBigGadget\n"
                         "end."));
  script.Execute();
  EXPECT_EQ(first->Label(), QStringLiteral("hello"));
  EXPECT_EQ(script.FindLocal(QStringLiteral("r"))->Value.AsInteger(), 12);
  EXPECT_EQ(VarToStr(script.FindLocal(QStringLiteral("s"))->Value), QStringLiteral("hello!"));
  EXPECT_FALSE(script.FindLocal(QStringLiteral("isBig"))->Value.AsBoolean());
  // The object made in the host and the one made by the script; both belong to owner.
  EXPECT_EQ(owner.ComponentCount(), 2);
}

TEST_F(ScriptClasses, MembersAreCheckedWhenTheClassIsKnown) {
  // Each program must fail to compile with exactly this message; none of them runs. In the
  // messages about types, the expected type comes first and the one found second.
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"begin First.Nothing := 1 end.", "Undeclared identifier: 'Nothing'"},
      {"var i: Integer; begin i.Level := 1 end.", "Class type required"},
      {"var b: TScriptBigGadget; begin b := First end.", "Incompatible types: 'Class TScriptBigGadget', 'Class TScriptGadget'"},
      {"var i: Integer; begin i := First.Slots end.", "Index required"},
      {"var i: Integer; begin i := First.Slots.Count end.", "Index required"},
      {"begin First.Slots[1] := 2 end.", "Left side cannot be assigned to"},
      {"begin First.Doubled := 2 end.", "Left side cannot be assigned to"},
      {"var i: Integer; begin i := First.Sum end.", "Not enough actual parameters"},
      {"var i: Integer; begin i := First.Sum(1, 2, 3) end.", "Too many actual parameters"},
      {"var i: Integer; begin i := First.Sum('x') end.", "Incompatible types: 'Integer', 'String'"},
      {"var i: Integer; begin i := Stranger[1] end.", "Class TComponent does not have a default property"},
      {"begin First.OnChange := @First.Level end.", "Variable required"},
  };
  // The checks are EXPECT and print the source, so one failing row does not hide the rows after
  // it.
  for (const auto& c : cases) {
    script.Lines = QString::fromUtf8(c.source).split(u'\n');
    EXPECT_FALSE(script.Compile()) << c.source;
    EXPECT_EQ(script.ErrorText(), QString::fromUtf8(c.message)) << c.source;
  }
}

TEST_F(ScriptClasses, RegisteredIndexedAndDefaultPropertiesReachTheirCallBacks) {
  // Slots has no writer, so the test puts its value into the map directly.
  slotValues.insert(3, 30);
  // Slots[3] is 30 and Doubled is 14 at level 7, so a is 44. The short form First[2, 'x'] and the
  // named Cells share one store, and v.Cells reads it once more through a Variant, bound at run
  // time. Raised is read before False is written to it, which sets the level to 0 for the final
  // read.
  Compile(QStringLiteral("var v: Variant; a, b, c: Integer; s, t: string; r: Boolean;\n"
                         "begin\n"
                         "  First[2, 'x'] := 'two';\n"
                         "  First.Cells[4, 'y'] := 'four';\n"
                         "  s := First[2, 'x'] + First.Cells[4, 'y'];\n"
                         "  a := First.Slots[3] + First.Doubled;\n"
                         "  b := First.Sum(1) + First.Sum(1, 2);\n"
                         "  v := First;\n"
                         "  t := v.Cells[2, 'x'];\n"
                         "  r := First.Raised;\n"
                         "  First.Raised := False;\n"
                         "  c := TScriptGadget(v).Level\n"
                         "end."));
  script.Execute();
  const auto value = [&](const char* name) { return script.FindLocal(QString::fromLatin1(name))->Value; };
  EXPECT_EQ(cells.value(QStringLiteral("2/x")), QStringLiteral("two"));
  EXPECT_EQ(cells.value(QStringLiteral("4/y")), QStringLiteral("four"));
  EXPECT_EQ(VarToStr(value("s")), QStringLiteral("twofour"));
  EXPECT_EQ(value("a").AsInteger(), 44);
  EXPECT_EQ(value("b").AsInteger(), 14);  // the default of B fills in
  EXPECT_EQ(VarToStr(value("t")), QStringLiteral("two"));
  EXPECT_EQ(value("r").Type(), varBoolean);  // the call-back's 1 reads as True
  EXPECT_TRUE(value("r").AsBoolean());
  EXPECT_EQ(value("c").AsInteger(), 0);  // False stored through the writer
}

TEST_F(ScriptClasses, ACharacterOfAStringPropertyIsReadAndWrittenBackThroughTheProperty) {
  first->SetLabel(QStringLiteral("hello"));
  // Indexes count from 1. The property has no character access of its own, so writing one
  // character means reading the label, changing it and setting it again. The write at 9 is past
  // the end of "hello" and must leave the label as it was.
  Compile(QStringLiteral("var c: Char; begin First.Label[1] := 'J'; c := First.Label[5]; First.Label[9] := 'x' end."));
  try {
    script.Execute();
    // Reached only if Execute raised nothing.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("String index out of range (9)"));
  }
  EXPECT_EQ(first->Label(), QStringLiteral("Jello"));
  EXPECT_EQ(VarToStr(script.FindLocal(QStringLiteral("c"))->Value), QStringLiteral("o"));
}

TEST_F(ScriptClasses, EventsTakeAProcedureByAddressOrNameAndNilRemovesIt) {
  // @Changed names the procedure at compile time, while the text 'Changed' is looked up when the
  // statement runs. The last assignment on g removes its handler, whereas First keeps the one it
  // got.
  Compile(QStringLiteral("procedure Changed(Sender: TScriptGadget); begin end;\n"
                         "var g: TScriptGadget;\n"
                         "begin\n"
                         "  g := TScriptGadget.Create(1);\n"
                         "  First.OnChange := @Changed;\n"
                         "  g.OnChange := 'Changed';\n"
                         "  g.OnChange := nil\n"
                         "end."));
  script.Execute();
  EXPECT_EQ(bound.value(first), QStringLiteral("Changed"));
  EXPECT_EQ(bound.value(owner.Components(1)), QStringLiteral("(none)"));

  // x exists but is a variable. Because the name is given as text, the program compiles and the
  // error comes from Execute.
  Compile(QStringLiteral("var x: Integer; begin First.OnChange := 'x' end."));
  try {
    script.Execute();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Event handler must be a procedure"));
  }
}

TEST_F(ScriptClasses, AMemberUsedOnAnObjectOfAnotherClassIsAnError) {
  // A typecast does not check; the member does, before the call-back runs.
  Compile(QStringLiteral("var i: Integer; begin i := TScriptGadget(Stranger).Raise(1) end."));
  // Stranger is a plain TComponent, so the call-back's cast to TScriptGadget would be invalid if
  // it were reached.
  try {
    script.Execute();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("TComponent is not an object of class TScriptGadget"));
  }
}

// Knows the members Visible, Cells, Books (answering itself) and Add; logs
// every call as "name kind args".
class TFakeAutomation : public TAutomationObject, public std::enable_shared_from_this<TFakeAutomation> {
public:
  // Returns 0 for success or an error code, which the engine turns into an exception naming the
  // member. The log entry is written before the name is checked, so refused calls are logged too.
  std::uint32_t Invoke(const QString& member, TInvokeKind kind, std::vector<Variant>& args, Variant& result) override {
    QStringList texts;
    for (const Variant& arg : args) texts << VarToStr(arg);
    log << QStringLiteral("%1 %2 %3").arg(member).arg(kind).arg(texts.join(u','));
    if (!QStringList{QStringLiteral("Visible"), QStringLiteral("Cells"), QStringLiteral("Books"), QStringLiteral("Add")}
             .contains(member, Qt::CaseInsensitive))
      return 0x80020006u;
    // The object hands out a share of itself, so it has to be held by a shared_ptr already when a
    // script calls it.
    if (member == u"Books") result = Variant(std::static_pointer_cast<TAutomationObject>(shared_from_this()));
    else if (member == u"Cells") result = args.size() * 10;
    return 0;
  }
  QStringList log;
};

TEST_F(ScriptClasses, AutomationObjectsAreReachedByNameWhenTheScriptRuns) {
  const auto server = std::make_shared<TFakeAutomation>();
  // Declared as a Variant, so the compiler accepts any member name, Quit included, and the server
  // decides at run time.
  host.AddVariable(QStringLiteral("Server"), QStringLiteral("Variant"), Variant(std::shared_ptr<TAutomationObject>(server)));
  Compile(QStringLiteral("var r: Integer;\n"
                         "begin\n"
                         "  Server.Visible := True;\n"
                         "  Server.Books.Add(1, 'x');\n"
                         "  r := Server.Cells(1, 2);\n"
                         "  Server.Cells[3] := 'y';\n"
                         "  Server.Quit\n"
                         "end."));
  try {
    script.Execute();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("OLE error 80020006: Quit"));
  }
  // Kinds: 0 a call without a result, 1 a call or read with one, 2 a property write.
  EXPECT_EQ(server->log, (QStringList{QStringLiteral("Visible 2 True"), QStringLiteral("Books 1 "),
                                      QStringLiteral("Add 0 1,x"), QStringLiteral("Cells 1 1,2"),
                                      QStringLiteral("Cells 2 3,y"), QStringLiteral("Quit 0 ")}));
  EXPECT_EQ(script.FindLocal(QStringLiteral("r"))->Value.AsInteger(), 20);
}

TEST_F(ScriptClasses, AFreedObjectGivesAnErrorNotACrash) {
  auto* note = new TScriptNote;
  host.AddClass(ClassInfoOf<TScriptNote>());
  host.AddObject(QStringLiteral("Note"), note);
  // First.Level sets 1 and v.Level then sets 2 on the same object, so the 2 checked below can only
  // come from the late-bound write.
  Compile(QStringLiteral("var v: Variant; begin v := First; First.Level := 1; v.Level := 2; Note.Text := 'kept' end."));
  script.Execute();
  EXPECT_EQ(first->Level(), 2);  // reached through a Variant, bound when it runs
  EXPECT_EQ(note->Text(), QStringLiteral("kept"));
  // A component and an object that is none, freed while the script holds them.
  delete first;
  delete note;
  for (const char* source : {"begin First.Level := 1 end.", "begin Note.Text := 'gone' end."}) {
    // Compiling still works, as the host scope keeps the names and classes; only the access at run
    // time finds the object gone.
    Compile(QString::fromLatin1(source));
    try {
      script.Execute();
      // Records the failure without leaving the loop, so the second object is tested as well.
      ADD_FAILURE() << source;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("The object has been freed")) << source;
    }
  }
}

TEST_F(ScriptClasses, AHostEventKeepsTheLocalsOfARunningProcedure) {
  // The host calls back into the script while the script's procedure runs.
  host.AddMethod(QStringLiteral("procedure Fire"), [this](std::vector<Variant>&) {
    script.CallFunction(QStringLiteral("Handle"), VarArrayOf({Variant(99)}));
    return Variant();
  });
  // The main block is empty, because the test calls Handle directly. The depth check lets only the
  // first call fire, which ends the recursion after two levels.
  Compile(QStringLiteral("var seen, depth: Integer;\n"
                         "procedure Handle(n: Integer);\n"
                         "begin depth := depth + 1; if depth = 1 then Fire; seen := n end;\n"
                         "begin end."));
  // The outer call has n = 5 and the nested one sets seen to 99. On return the outer call assigns
  // its own n, so seen must be 5; if both shared one set of locals, it would stay 99.
  script.CallFunction(QStringLiteral("Handle"), VarArrayOf({Variant(5)}));
  EXPECT_EQ(script.FindLocal(QStringLiteral("seen"))->Value.AsInteger(), 5);
}

TEST_F(ScriptClasses, WithResolvesNamesToTheInnermostObjectThatHasThem) {
  // In "with g, First" the later object is the inner one, so Level and Raise act on First. Level
  // is read as 4 before Raise answers 5, which makes r 9. In the second block r is no member of
  // the object, so the name still reaches the script's variable and ends at 109.
  Compile(QStringLiteral("var g: TScriptGadget; v: Variant; r: Integer;\n"
                         "begin\n"
                         "  g := TScriptGadget.Create(1);\n"
                         "  with g, First do begin Level := 4; r := Level + Raise(1) end;\n"
                         "  v := g;\n"
                         "  with v do begin Raise(10); r := r + 100 end\n"
                         "end."));
  script.Execute();
  EXPECT_EQ(first->Level(), 5);
  EXPECT_EQ(script.FindLocal(QStringLiteral("r"))->Value.AsInteger(), 109);
  auto* made = static_cast<TScriptGadget*>(owner.Components(1));
  EXPECT_EQ(made->Level(), 11);  // untouched by the first with, raised by the late-bound one
}
