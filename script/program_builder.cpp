// Building items and statements from the intermediate program. Each build
// function is headed by the intermediate element it reads.
#include "script/program_builder.h"

#include "script/classes.h"
#include "script/designator.h"
#include "script/expression.h"
#include "script/items.h"
#include "script/scope.h"
#include "script/stack_guard.h"
#include "script/statements.h"
#include "script/type_rules.h"
#include "script/xml_document.h"

#include "platform/rtl/class_registry.h"

#include <QtCore/QHash>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

QString Pos(const TscXMLItem& e) { return e.Prop(QStringLiteral("pos")); }
QString TextOf(const TscXMLItem& e) { return e.Prop(QStringLiteral("text")); }
// Element names are compared without regard to case.
bool Is(const TscXMLItem& e, const char* name) { return e.Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// Being noreturn, it lets callers use a pointer right after the check that failed on null, without
// an else branch.
[[noreturn]] void Fail(const QString& message, const QString& position) { throw TscBuildError(message, position); }

// The result of looking up a type name: the name is the one the found item carries, not the alias
// or the spelling used in the source.
struct TypeRef {
  TscTypeCode code;
  QString name;
};

// Turns the element tree into scope items and statement objects. BuildBlock is the way in;
// BuildStatement picks the branch for an element, and expressions and designators call each other
// for operands, arguments and indexes. What spans several elements is kept in the fields: type
// aliases, the loops and switches being built, the open with variables and the current unit. A
// mistake in the program ends the build with a TscBuildError thrown by Fail.
class ProgramBuilder {
public:
  ProgramBuilder(TscScript& root, bool declarationsRequired) : root_(root), declarationsRequired_(declarationsRequired) {}

  // program = {uses | types | var | const | procedure | function | statement}
  // Every routine of a level is declared before any statement is built, so
  // code may call a routine declared further down.
  void BuildBlock(TscXMLItem& block, TscScript& scope, TscStatement& into) {
    // Aliases come first because routine declarations resolve their parameter and result types
    // right after this, and those may be written with an alias.
    for (int i = 0; i < block.Count(); ++i)
      if (Is(*block.Items(i), "types")) ReadAliases(*block.Items(i));
    DeclareRoutines(block, scope);
    BuildStatements(block, scope, into);
  }

private:
  // types = {alias type="name"}
  void ReadAliases(const TscXMLItem& types) {
    // Keys are stored in lower case to match the lookup in ResolveType; a later alias of the same
    // name replaces the earlier one.
    for (int i = 0; i < types.Count(); ++i)
      aliases_.insert(types.Items(i)->Name.toLower(), types.Items(i)->Prop(QStringLiteral("type")));
  }

  // Follows one alias step and then looks the name up in the scope. With an alias Count for
  // Integer, "count" is looked up as Integer, and the result carries the name of the item found.
  // The target of an alias must therefore itself be a type or class the scope knows.
  TypeRef ResolveType(const TscXMLItem& typeElement, const TscScript& scope) const {
    const QString written = TextOf(typeElement);
    const QString name = aliases_.value(written.toLower(), written);
    const TscCustomVariable* item = scope.Find(name);
    // A null item fails both casts, so an unknown name and a name that is no type end in the same
    // error, and item is valid below. The message shows the name as written, not the alias target.
    if (!dynamic_cast<const TscTypeVariable*>(item) && !dynamic_cast<const TscClassVariable*>(item))
      Fail(MessageWithName(scmsg::UnknownType, written), Pos(typeElement));
    return {item->TypeCode, item->Name};
  }

  // Looks in the given scope alone, so a routine may reuse a name from the scope around it.
  void CheckNew(const TscXMLItem& ident, const TscScript& scope) const {
    if (scope.FindLocal(TextOf(ident))) Fail(MessageWithName(scmsg::Redeclared, TextOf(ident)), Pos(ident));
  }

  Variant ConstantValue(TscXMLItem& expr, TscScript& scope) { return Evaluate(*BuildExpression(expr, scope)); }

  // Runs an expression while the program is still being built, as array bounds, constants and
  // parameter defaults need. Verify comes first, so the value is asked of a checked expression.
  static Variant Evaluate(TscExpression& expression) {
    expression.Verify();
    // The flag is shared through TscScript, not held per expression. It has to be cleared on both
    // ways out, or an evaluation that throws would leave it set for whatever runs next.
    bool& evaluating = TscScript::EvaluatingConstants();
    evaluating = true;
    try {
      const Variant value = expression.GetValue();
      evaluating = false;
      return value;
    } catch (...) {
      evaluating = false;
      throw;
    }
  }

  // array = "dim" {"dim"}; dim = count-expr | low-expr high-expr
  std::vector<std::pair<int, int>> ArrayBounds(TscXMLItem& array, TscScript& scope) {
    std::vector<std::pair<int, int>> bounds;
    qint64 elements = 1;
    for (int i = 0; i < array.Count(); ++i) {
      TscXMLItem& dim = *array.Items(i);
      if (dim.Count() == 1) bounds.emplace_back(0, ConstantValue(*dim.Items(0), scope).AsInteger() - 1);
      else if (dim.Count() >= 2)
        bounds.emplace_back(ConstantValue(*dim.Items(0), scope).AsInteger(), ConstantValue(*dim.Items(1), scope).AsInteger());
      // The size is worked out in 64 bits, since high - low + 1 can exceed an int. A high bound
      // below the low one counts as 0 elements rather than a negative number.
      if (!bounds.empty()) elements *= std::max<qint64>(0, qint64{bounds.back().second} - bounds.back().first + 1);
      // Checked after each dimension, which keeps the running product small enough that the next
      // multiplication cannot overflow.
      if (elements > kMaxScriptElements) Fail(QStringLiteral("Array too large"), Pos(dim));
    }
    return bounds;
  }

  // var = ident {ident} [array] type [init]  |  type ident [array] [init] {ident [array] [init]}
  // With the type after the names every name takes the declaration's array
  // bounds and initialiser; with the type first each name has its own.
  // Parameters are answered to the caller, an initialiser giving their
  // default; variables go into the scope, and their initialiser runs when
  // execution reaches the declaration.
  std::vector<std::unique_ptr<TscCustomVariable>> BuildVar(TscXMLItem& var, TscScript& scope, bool asParams,
                                                           TscStatement* into = nullptr) {
    // Find gives the position of the type element, negative when there is none; position 0 means
    // the type stands before the names. A declaration without a type makes Variants.
    const int typeAt = var.Find(QStringLiteral("type"));
    const bool typeFirst = typeAt == 0;
    const TypeRef type =
        typeAt >= 0 ? ResolveType(*var.Items(typeAt), scope) : TypeRef{tcVariant, QStringLiteral("Variant")};
    std::vector<std::unique_ptr<TscCustomVariable>> made;
    for (int i = 0; i < var.Count(); ++i) {
      TscXMLItem& ident = *var.Items(i);
      if (!Is(ident, "ident")) continue;
      TscXMLItem* array = nullptr;
      TscXMLItem* init = nullptr;
      // Looks ahead from the name for its array and initialiser. With the type first the search
      // stops at the next name, so in "int a = 1, b" the 1 belongs to a; otherwise it runs to the
      // end, and in "a, b: Integer = 1" both names get it.
      for (int k = i + 1; k < var.Count() && !(typeFirst && Is(*var.Items(k), "ident")); ++k) {
        if (Is(*var.Items(k), "array")) array = var.Items(k);
        else if (Is(*var.Items(k), "init") && var.Items(k)->Count() > 0) init = var.Items(k);
      }
      CheckNew(ident, scope);
      const QString name = TextOf(ident);
      std::unique_ptr<TscCustomVariable> item;
      // An array parameter is marked tcArray and its bounds are not evaluated; an array variable
      // keeps the element type code and gets its bounds now.
      if (asParams) item = std::make_unique<TscParamItem>(name, array ? tcArray : type.code, type.name);
      else if (array) item = std::make_unique<TscArrayVariable>(name, type.name, type.code, ArrayBounds(*array, scope));
      else if (type.code == tcString || type.code == tcChar)
        item = std::make_unique<TscStringVariable>(name, type.code, type.name);
      else item = std::make_unique<TscVariable>(name, type.code, type.name);
      // Plain variables start with the initial value of their type; arrays and parameters are left
      // as their constructors made them.
      if (!array && !asParams) item->Value = InitialValueOf(type.code);
      item->SourcePos = Pos(ident);
      if (asParams) {
        if (init) {
          // The cast is sound because asParams made this item a TscParamItem above. The default is
          // evaluated once, at build time.
          auto* param = static_cast<TscParamItem*>(item.get());
          param->DefaultValue = ConstantValue(*init->Items(0), scope);
          param->Optional = true;
        }
        made.push_back(std::move(item));
        continue;
      }
      // The scope takes the raw pointer from here. The variable is added before its initialiser is
      // built, because the designator and the expression are resolved against that scope.
      TscCustomVariable* variable = item.release();
      scope.Add(variable);
      // The initialiser becomes an ordinary assignment, so it gets the same type check as a
      // written one. When several names share one initialiser, its expression is built again for
      // each of them.
      if (init && into)
        into->Add(Assignment(scope, Pos(var), std::make_unique<TscDesignator>(variable, &scope), Pos(ident),
                             *init->Items(0), QString()));
    }
    return made;
  }

  // const = ident expr
  void BuildConst(TscXMLItem& constant, TscScript& scope) {
    TscXMLItem* ident = constant.Count() > 0 ? constant.Items(0) : nullptr;
    if (!ident || constant.Count() < 2) return;
    CheckNew(*ident, scope);
    // Evaluated before the item is added, so a constant cannot refer to itself. The expression is
    // kept in a variable because its type code and type name become those of the constant.
    std::unique_ptr<TscExpression> expression = BuildExpression(*constant.Items(1), scope);
    const Variant value = Evaluate(*expression);
    auto* item = new TscVariable(TextOf(*ident), expression->TypeCode, expression->TypeName);
    item->Value = value;
    // Set after the value; BuildCall and Assignment refuse targets that are read-only.
    item->ReadOnly = true;
    item->SourcePos = Pos(*ident);
    scope.Add(item);
  }

  // Routines may also stand among the statements of a compound statement.
  void DeclareRoutines(TscXMLItem& block, TscScript& scope) {
    for (int i = 0; i < block.Count(); ++i) {
      TscXMLItem& e = *block.Items(i);
      if (Is(e, "compoundstmt")) DeclareRoutines(e, scope);
      else if (Is(e, "procedure") || Is(e, "function")) DeclareRoutine(e, scope);
    }
  }

  // procedure | function = name [parameters] [type] {declaration} {statement}
  // A function without a type returns a Variant; one of type void is a procedure.
  void DeclareRoutine(TscXMLItem& routine, TscScript& scope) {
    TscXMLItem& name = *NameOf(routine);
    CheckNew(name, scope);
    TypeRef result{tcVariant, QStringLiteral("Variant")};
    bool isFunction = Is(routine, "function");
    for (int i = 0; i < routine.Count(); ++i) {
      const TscXMLItem& e = *routine.Items(i);
      if (!Is(e, "type")) continue;
      // void is handled before ResolveType, which would look it up as a type name.
      if (TextOf(e).compare(u"void", Qt::CaseInsensitive) == 0) isFunction = false;
      else result = ResolveType(e, scope);
    }
    // A procedure's item still needs a type code; isFunction is what marks it as having no result.
    if (!isFunction) result = {tcInteger, QString()};
    auto* proc = new TscProcVariable(TextOf(name), result.code, result.name, isFunction, &scope);
    proc->SourcePos = Pos(name);
    // Added before its parameters are built; they go into the routine's own local scope, not into
    // this one.
    scope.Add(proc);
    for (int i = 0; i < routine.Count(); ++i)
      if (Is(*routine.Items(i), "parameters")) BuildParameters(*routine.Items(i), *proc);
  }

  static TscXMLItem* NameOf(TscXMLItem& routine) {
    // Falls back to the first child when there is no name element.
    const int named = routine.Find(QStringLiteral("name"));
    return routine.Items(named >= 0 ? named : 0);
  }

  void BuildRoutineBody(TscXMLItem& routine, TscScript& scope) {
    // A routine's body stands in no loop, wherever it is declared.
    const Enclosing outside = enclosing_;
    enclosing_ = {};
    auto* proc = dynamic_cast<TscProcVariable*>(scope.FindLocal(TextOf(*NameOf(routine))));
    // The whole routine element is passed as a block. Its name, parameters and type children match
    // no branch of BuildStatement and are passed over, while nested routines and declarations land
    // in the local scope.
    if (proc) BuildBlock(routine, *proc->LocalScope(), proc->LocalScope()->MainStatement());
    enclosing_ = outside;
  }

  // parameters = {[varparams] var}
  void BuildParameters(TscXMLItem& parameters, TscProcVariable& proc) {
    // Holds for one var group: varparams or varparam sets it, and it is cleared after the group.
    // In "var a, b: Integer; c: Integer" a and b are by reference and c is not.
    bool byRef = false;
    for (int i = 0; i < parameters.Count(); ++i) {
      TscXMLItem& e = *parameters.Items(i);
      if (Is(e, "varparams")) {
        byRef = true;
        continue;
      }
      if (!Is(e, "var")) continue;
      if (e.Find(QStringLiteral("varparam")) >= 0) byRef = true;  // int &x, &x
      for (auto& param : BuildVar(e, *proc.LocalScope(), true)) {
        static_cast<TscParamItem*>(param.get())->ByRef = byRef;
        // The routine owns the parameter and the local scope merely refers to it. The raw pointer
        // has to be taken before the move, which leaves param empty.
        proc.LocalScope()->AddUnowned(param.get());
        proc.AddParam(std::move(param));
      }
      byRef = false;
    }
  }

  void BuildStatements(TscXMLItem& list, TscScript& scope, TscStatement& into) {
    for (int i = 0; i < list.Count(); ++i) BuildStatement(*list.Items(i), scope, into);
  }

  // Declarations among statements add to the scope (a variable's initialiser
  // joins the list); statements join the list and record their line.
  void BuildStatement(TscXMLItem& e, TscScript& scope, TscStatement& into) {
    CheckNesting(e);
    if (Is(e, "compoundstmt")) {
      // A compound statement opens no scope of its own: its statements and variables join the
      // surrounding list and scope.
      BuildStatements(e, scope, into);
    } else if (Is(e, "var")) {
      BuildVar(e, scope, false, &into);
    } else if (Is(e, "const")) {
      BuildConst(e, scope);
    } else if (Is(e, "procedure") || Is(e, "function")) {
      BuildRoutineBody(e, scope);
    } else if (Is(e, "uses")) {
      // A unit's statements are added where its uses element stands, ahead of those that follow
      // it.
      BuildUnit(e, scope, into);
    } else if (IsStatement(e)) {
      // Lines are recorded at the root scope even for statements inside routines, so one object
      // knows the code lines of the main program and its units. Elements without a position are
      // left out.
      if (!Pos(e).isEmpty()) root_.AddCodeLine(unit_, Pos(e));
      std::unique_ptr<TscStatement> statement = BuildRunnable(e, scope);
      // The unit is set here for the outer statement; assignments nested in a return or made from
      // an initialiser get theirs in Assignment.
      statement->SetUnitName(unit_);
      into.Add(std::move(statement));
    }
  }

  // uses unit="name" = program: the unit's declarations join the scope and
  // its statements run here; its statements and errors carry its name.
  void BuildUnit(TscXMLItem& uses, TscScript& scope, TscStatement& into) {
    const QString outer = unit_;
    unit_ = uses.Prop(QStringLiteral("unit"));
    try {
      // Each child is built as a block of its own, so its aliases and routines are read before its
      // statements, just as for the main program.
      for (int u = 0; u < uses.Count(); ++u) BuildBlock(*uses.Items(u), scope, into);
    } catch (TscBuildError& e) {
      // The innermost unit fills in the name first. If A uses B and B has the error, B's handler
      // sets the unit, and A's handler finds it set and leaves it.
      if (e.Unit.isEmpty()) e.Unit = unit_;
      unit_ = outer;
      throw;
    }
    unit_ = outer;
  }

  // Has to stay in step with BuildRunnable, which treats a name it has no branch for as a with. A
  // new statement needs an entry here and a branch there.
  static bool IsStatement(const TscXMLItem& e) {
    static const QStringList names = {
        QStringLiteral("assignstmt"), QStringLiteral("callstmt"),   QStringLiteral("delete"),
        QStringLiteral("ifstmt"),     QStringLiteral("casestmt"),   QStringLiteral("whilestmt"),
        QStringLiteral("repeatstmt"), QStringLiteral("forstmt"),    QStringLiteral("vbforstmt"),
        QStringLiteral("cppforstmt"), QStringLiteral("trystmt"),    QStringLiteral("break"),
        QStringLiteral("continue"),   QStringLiteral("exit"),       QStringLiteral("return"),
        QStringLiteral("with"),
    };
    return names.contains(e.Name, Qt::CaseInsensitive);
  }

  std::unique_ptr<TscStatement> BuildRunnable(TscXMLItem& e, TscScript& scope) {
    const QString pos = Pos(e);
    if (Is(e, "assignstmt")) return BuildAssignment(e, scope);
    if (Is(e, "callstmt")) return BuildCall(e, scope);
    // The designator is built with Free as its last member, so a delete is simply a call
    // statement.
    if (Is(e, "delete")) return std::make_unique<TscCallStmt>(&scope, pos, BuildDesignator(*e.Items(0), scope, Purpose::Release));
    if (Is(e, "ifstmt")) {
      auto statement = std::make_unique<TscIfStmt>(&scope, pos, BuildCondition(e, scope));
      // The then branch goes into the statement itself and the else branch into its ElseList;
      // either may be absent.
      if (e.Find(QStringLiteral("thenstmt")) >= 0) BuildStatements(*e.FindItem(QStringLiteral("thenstmt")), scope, *statement);
      if (e.Find(QStringLiteral("elsestmt")) >= 0)
        BuildStatements(*e.FindItem(QStringLiteral("elsestmt")), scope, statement->ElseList());
      return statement;
    }
    if (Is(e, "casestmt")) return BuildCase(e, scope);
    if (IsLoop(e)) {
      // Alive until BuildLoop returns, so the body and the loop's own expressions are built with
      // the count raised.
      const Enclosed inLoop(&enclosing_.loops);
      return BuildLoop(e, scope);
    }
    if (Is(e, "trystmt")) return BuildTry(e, scope);
    if (Is(e, "break") || Is(e, "continue")) return BuildLoopExit(e, scope);
    if (Is(e, "exit")) return std::make_unique<TscFlagStmt>(&scope, pos, TscFlagStmt::Flag::Exit);
    if (Is(e, "return")) return BuildReturn(e, scope);
    return BuildWith(e, scope);
  }

  static bool IsLoop(const TscXMLItem& e) {
    return Is(e, "whilestmt") || Is(e, "repeatstmt") || Is(e, "forstmt") || Is(e, "vbforstmt") || Is(e, "cppforstmt");
  }

  // Splits the loops by form. While and repeat have one condition and a body in mixed order; the
  // for forms go by the position of their children.
  std::unique_ptr<TscStatement> BuildLoop(TscXMLItem& e, TscScript& scope) {
    const QString pos = Pos(e);
    if (Is(e, "whilestmt")) {
      auto statement = std::make_unique<TscWhileStmt>(&scope, pos, BuildCondition(e, scope));
      BuildOthers(e, scope, *statement);
      return statement;
    }
    if (Is(e, "repeatstmt")) {
      // The presence of an inverse element is passed on as a flag; BuildOthers leaves that element
      // out of the body.
      auto statement = std::make_unique<TscRepeatStmt>(&scope, pos, BuildCondition(e, scope), e.Find(QStringLiteral("inverse")) >= 0);
      BuildOthers(e, scope, *statement);
      return statement;
    }
    if (Is(e, "forstmt")) return BuildFor(e, scope);
    if (Is(e, "vbforstmt")) return BuildVbFor(e, scope);
    return BuildCppFor(e, scope);
  }

  // break and continue stand in a loop; break also in a C-like switch,
  // which it ends. Outside them the flag would end statements no loop
  // clears it for.
  std::unique_ptr<TscStatement> BuildLoopExit(TscXMLItem& e, TscScript& scope) {
    const bool isBreak = Is(e, "break");
    // A switch outside a loop allows break but not continue. A case that is not C-like does not
    // raise the switch count, so a break inside it needs a loop around it.
    if (enclosing_.loops == 0 && !(isBreak && enclosing_.switches > 0)) Fail(scmsg::OutsideLoop, Pos(e));
    return std::make_unique<TscFlagStmt>(&scope, Pos(e), isBreak ? TscFlagStmt::Flag::Break : TscFlagStmt::Flag::Continue);
  }

  // return = [expr]: Result := expr, then exit.
  std::unique_ptr<TscStatement> BuildReturn(TscXMLItem& e, TscScript& scope) {
    auto list = std::make_unique<TscStatement>(&scope, Pos(e));
    // A return without an expression is just the exit flag.
    if (e.Count() == 1) {
      TscXMLItem& value = *e.Items(0);
      // Looked up in the current scope alone, so a nested routine cannot set the Result of the
      // routine around it; a scope without one gives an error at the value.
      TscCustomVariable* result = scope.FindLocal(QStringLiteral("Result"));
      if (!result) Fail(MessageWithName(scmsg::Undeclared, QStringLiteral("Result")), Pos(value));
      list->Add(Assignment(scope, Pos(e), std::make_unique<TscDesignator>(result, &scope), Pos(e), value, QString()));
    }
    // Comes after the assignment, since the flag ends the routine and the value has to be stored
    // by then.
    list->Add(std::make_unique<TscFlagStmt>(&scope, Pos(e), TscFlagStmt::Flag::Exit));
    return list;
  }

  // callstmt = dsgn ["+" | "-"]: a call, or x++ and x--.
  std::unique_ptr<TscStatement> BuildCall(TscXMLItem& e, TscScript& scope) {
    std::unique_ptr<TscDesignator> designator = BuildDesignator(*e.Items(0), scope);
    // For "x++" the second child holds "+"; for a plain call there is none and the modifier stays
    // empty. The read-only check applies to the modified form alone.
    const QString modifier = e.Count() > 1 ? TextOf(*e.Items(1)) : QString();
    if (!modifier.isEmpty() && designator->ReadOnly) Fail(scmsg::CannotAssign, Pos(*e.Items(0)));
    return std::make_unique<TscCallStmt>(&scope, Pos(e), std::move(designator), modifier);
  }

  // with = dsgn {dsgn} statement. Each designator fills a hidden variable
  // right before the body; the body's names are tried as its members first.
  std::unique_ptr<TscStatement> BuildWith(TscXMLItem& e, TscScript& scope) {
    auto list = std::make_unique<TscStatement>(&scope, Pos(e));
    // Remembers the depth of the list, so the resize at the end drops exactly the variables this
    // with has pushed, and an outer with keeps its own.
    const std::size_t outer = withList_.size();
    for (int i = 0; i < e.Count(); ++i) {
      TscXMLItem& child = *e.Items(i);
      if (Is(child, "dsgn")) {
        std::unique_ptr<TscDesignator> designator = BuildDesignator(child, scope);
        if (designator->TypeCode != tcClass && designator->TypeCode != tcVariant)
          Fail(scmsg::ClassTypeRequired, Pos(child));
        // The number in the name is the scope's item count at this moment. With 4 items the
        // variable is __with4; adding it raises the count, so the next one gets another name.
        auto* hidden = new TscVariable(QStringLiteral("__with%1").arg(scope.Count()), designator->TypeCode,
                                       designator->TypeName);
        scope.Add(hidden);
        // Pushed after its own designator is built. In "with a, b" the name b is therefore tried
        // as a member of a, but a is not tried as a member of itself.
        withList_.push_back(hidden);
        list->Add(std::make_unique<TscWithStmt>(&scope, Pos(child), std::move(designator), hidden));
      } else {
        BuildStatement(child, scope, *list);
      }
    }
    withList_.resize(outer);
    return list;
  }

  // The innermost with variable of this scope that has the member; for a
  // Variant one, any name the scope chain does not know.
  TscCustomVariable* WithVariableFor(const QString& name, const TscScript& scope) const {
    // Goes from the innermost with outwards. Answers nullptr when the name should be resolved as
    // an ordinary variable.
    for (auto entry = withList_.rbegin(); entry != withList_.rend(); ++entry) {
      TscCustomVariable* hidden = *entry;
      // A routine declared inside a with body has its own scope, which does not hold the hidden
      // variable, so the with is skipped there.
      if (scope.FindLocal(hidden->Name) != hidden) continue;
      // The members of a Variant are unknown at build time, so a name the scope knows wins and
      // ends the search, even if an outer with could match. For a class the order is reversed: its
      // member hides a variable of the same name.
      if (hidden->TypeCode == tcVariant) {
        if (scope.Find(name)) return nullptr;
        return hidden;
      }
      const TscClassVariable* owner = hidden->TypeCode == tcClass ? scope.FindClass(hidden->TypeName) : nullptr;
      if (owner && owner->Find(name)) return hidden;
    }
    return nullptr;
  }

  // The statements of a loop: every child that is no expression.
  void BuildOthers(TscXMLItem& e, TscScript& scope, TscStatement& into) {
    for (int i = 0; i < e.Count(); ++i)
      if (!Is(*e.Items(i), "expr") && !Is(*e.Items(i), "inverse"))
        BuildStatement(*e.Items(i), scope, into);
  }

  // Takes the first expr child; while, repeat, if and case elements must contain one.
  std::unique_ptr<TscExpression> BuildCondition(TscXMLItem& e, TscScript& scope) {
    return BuildExpression(*e.FindItem(QStringLiteral("expr")), scope);
  }

  // assignstmt = dsgn [modificator] expr; the modificator ("+", "-", "*",
  // "/") makes x += e and the like.
  std::unique_ptr<TscStatement> BuildAssignment(TscXMLItem& e, TscScript& scope) {
    TscXMLItem& dsgn = *e.Items(0);
    // For "x += 2" the children are the target, the modificator and the value, so the value is at
    // 2; for "x = 2" it is at 1.
    const bool modified = e.Count() > 2 && Is(*e.Items(1), "modificator");
    TscXMLItem* value = e.Count() > 1 ? e.Items(modified ? 2 : 1) : nullptr;
    if (!value) Fail(scmsg::IncompatibleTypes, Pos(e));
    // The target is built before the value, as an argument of this call. Where declarations are
    // not required, that is what creates a new variable on its first assignment.
    return Assignment(scope, Pos(e), BuildDesignator(dsgn, scope), Pos(dsgn), *value,
                      modified ? TextOf(*e.Items(1)) : QString());
  }

  // The common end of written assignments, variable initialisers and returned values, so the
  // checks on the target and on the types are the same for the three.
  std::unique_ptr<TscStatement> Assignment(TscScript& scope, const QString& pos, std::unique_ptr<TscDesignator> target,
                                           const QString& targetPos, TscXMLItem& valueElement, QString op) {
    if (target->ReadOnly || target->IsRoutine()) Fail(scmsg::CannotAssign, targetPos);
    std::unique_ptr<TscExpression> value = BuildExpression(valueElement, scope);
    CheckTypes(*target, *value, Pos(valueElement), &scope);
    // Without a written operator, the expression may answer one for this target, which turns a
    // plain assignment into the matching compound kind; "+" gives Kind::Plus. An operator from the
    // source is used as it is. The call comes before both objects are moved into the statement.
    if (op.isEmpty()) op = value->Optimize(*target);
    using Kind = TscAssignmentStmt::Kind;
    const Kind kind = op == u"+" ? Kind::Plus : op == u"-" ? Kind::Minus : op == u"*" ? Kind::Mul : op == u"/" ? Kind::Div : Kind::Plain;
    auto statement = std::make_unique<TscAssignmentStmt>(&scope, pos, std::move(target), std::move(value), kind);
    statement->SetUnitName(unit_);
    return statement;
  }

  // Used for assignments, loop bounds and arguments alike; the error names the target's type first
  // and the value's type second.
  void CheckTypes(const TscCustomVariable& target, const TscCustomVariable& value, const QString& pos,
                  const TscScript* scope) {
    if (!AssignmentCompatible(target, value, scope))
      Fail(scmsg::IncompatibleTypes + QStringLiteral(": '") + TypeText(target.TypeCode, target.TypeName) +
               QStringLiteral("', '") + TypeText(value.TypeCode, value.TypeName) + u'\'',
           pos);
  }

  // casestmt = [switch] expr {caseselector} [statement]; "switch" marks the
  // C-like form, which a break ends.
  std::unique_ptr<TscStatement> BuildCase(TscXMLItem& e, TscScript& scope) {
    const bool cLike = e.Find(QStringLiteral("switch")) >= 0;
    // Without the switch element the guard is given nullptr and counts nothing.
    const Enclosed inSwitch(cLike ? &enclosing_.switches : nullptr);
    auto statement = std::make_unique<TscCaseStmt>(&scope, Pos(e), BuildCondition(e, scope), cLike);
    for (int i = 0; i < e.Count(); ++i) {
      TscXMLItem& child = *e.Items(i);
      if (Is(child, "expr") || Is(child, "switch")) continue;
      if (Is(child, "caseselector")) {
        // The set holds the values of this branch; the selector's other children are its
        // statements.
        auto selector = std::make_unique<TscCaseSelector>(&scope, BuildSet(*child.FindItem(QStringLiteral("set")), scope));
        for (int s = 0; s < child.Count(); ++s)
          if (!Is(*child.Items(s), "set"))
            BuildStatement(*child.Items(s), scope, *selector);
        statement->AddSelector(std::move(selector));
      } else {
        // Statements outside a caseselector form the else part, wherever they stand among the
        // children.
        BuildStatement(child, scope, statement->ElseList());
      }
    }
    return statement;
  }

  // The loop variable: a plain numeric variable.
  TscCustomVariable* LoopVariable(const TscXMLItem& ident, TscScript& scope) {
    // Where declarations are not required this may create the variable; it is then a Variant,
    // which the test below accepts.
    TscCustomVariable* control = FindVariable(ident, scope);
    // The cast also rejects null, and being tested first it guards the accesses after it.
    if (!dynamic_cast<TscVariable*>(control) || control->ReadOnly ||
        !(control->TypeCode == tcInteger || control->TypeCode == tcVariant || control->TypeCode == tcEnum ||
          control->TypeCode == tcFloat))
      Fail(scmsg::ForVariableNotNumeric, Pos(ident));
    return control;
  }

  std::unique_ptr<TscExpression> LoopBound(TscXMLItem& e, const TscCustomVariable& control, TscScript& scope) {
    std::unique_ptr<TscExpression> bound = BuildExpression(e, scope);
    // A bound has to be assignable to the loop variable, as if it were stored there.
    CheckTypes(control, *bound, Pos(e), &scope);
    return bound;
  }

  // forstmt = ident expr [downto] expr [statement]
  std::unique_ptr<TscStatement> BuildFor(TscXMLItem& e, TscScript& scope) {
    TscCustomVariable* control = LoopVariable(*e.Items(0), scope);
    const bool down = e.Find(QStringLiteral("downto")) >= 0;
    // The downto element shifts the second bound by one. For "i := 10 downto 1" the children are
    // i, 10, downto and 1, so the bound is at 3 and the body starts at 4; upwards it is at 2 and
    // the body starts at 3.
    const int end = down ? 3 : 2;
    // Makes sure the second bound exists before Items is asked for it.
    if (e.Count() <= end) Fail(scmsg::IncompatibleTypes, Pos(e));
    auto statement = std::make_unique<TscForStmt>(&scope, Pos(e), control, LoopBound(*e.Items(1), *control, scope),
                                                  LoopBound(*e.Items(end), *control, scope), down);
    for (int i = end + 1; i < e.Count(); ++i) BuildStatement(*e.Items(i), scope, *statement);
    return statement;
  }

  // vbforstmt = ident expr expr [expr] [statement]: the third expression is the step.
  std::unique_ptr<TscStatement> BuildVbFor(TscXMLItem& e, TscScript& scope) {
    TscCustomVariable* control = LoopVariable(*e.Items(0), scope);
    if (e.Count() < 3) Fail(scmsg::IncompatibleTypes, Pos(e));
    // A fourth child counts as the step if it is an expression; otherwise it already belongs to
    // the body. Without a step the statement is given nullptr.
    const bool stepped = e.Count() > 3 && Is(*e.Items(3), "expr");
    auto statement = std::make_unique<TscVbForStmt>(
        &scope, Pos(e), control, LoopBound(*e.Items(1), *control, scope), LoopBound(*e.Items(2), *control, scope),
        stepped ? LoopBound(*e.Items(3), *control, scope) : nullptr);
    for (int i = stepped ? 4 : 3; i < e.Count(); ++i) BuildStatement(*e.Items(i), scope, *statement);
    return statement;
  }

  // cppforstmt = {statement} expr statement {statement}: start, condition,
  // step, body. The start is built first: it may declare the loop variable.
  std::unique_ptr<TscStatement> BuildCppFor(TscXMLItem& e, TscScript& scope) {
    // The first expr child divides the parts. With two start statements it is at 2, the step is at
    // 3 and the body begins at 4. The check below makes sure that both a condition and a step are
    // there.
    const int conditionAt = e.Find(QStringLiteral("expr"));
    if (conditionAt < 0 || conditionAt + 1 >= e.Count()) Fail(scmsg::IncompatibleTypes, Pos(e));
    auto statement = std::make_unique<TscCppForStmt>(&scope, Pos(e));
    for (int i = 0; i < conditionAt; ++i) BuildStatement(*e.Items(i), scope, statement->StartList());
    statement->SetCondition(BuildExpression(*e.Items(conditionAt), scope));
    BuildStatement(*e.Items(conditionAt + 1), scope, statement->StepList());
    for (int i = conditionAt + 2; i < e.Count(); ++i) BuildStatement(*e.Items(i), scope, *statement);
    return statement;
  }

  // trystmt = {statement} (finallystmt | exceptstmt)
  std::unique_ptr<TscStatement> BuildTry(TscXMLItem& e, TscScript& scope) {
    // The flag tells an except handler from a finally one; the statements of either go into the
    // same Handler list.
    auto statement = std::make_unique<TscTryStmt>(&scope, Pos(e), e.Find(QStringLiteral("exceptstmt")) >= 0);
    for (int i = 0; i < e.Count(); ++i) {
      TscXMLItem& child = *e.Items(i);
      if (Is(child, "finallystmt") || Is(child, "exceptstmt")) BuildStatements(child, scope, statement->Handler());
      else BuildStatement(child, scope, *statement);
    }
    return statement;
  }

  // Statements and expressions are built recursively, one step per level.
  static void CheckNesting(const TscXMLItem& e) {
    // Called for statements and for nested expressions, so very deep input ends in a build error
    // with a position instead of exhausting the stack.
    if (!StackHasRoom()) Fail(QStringLiteral("Nesting too deep"), Pos(e));
  }

  // A name no scope knows: an error, or a new Variant variable where the
  // language does not require declarations.
  TscCustomVariable* FindVariable(const TscXMLItem& node, TscScript& scope) {
    const QString name = TextOf(node);
    if (TscCustomVariable* item = scope.Find(name)) return item;
    if (declarationsRequired_) Fail(MessageWithName(scmsg::Undeclared, name), Pos(node));
    auto* item = new TscVariable(name, tcVariant, QStringLiteral("Variant"));
    scope.Add(item);
    return item;
  }

  // Where the "expr" children of a designator go.
  enum class Into { Call, Index, Member };
  // A plain designator; the object a "new" creates; the object a "delete" frees.
  enum class Purpose { Plain, Create, Release };

  // dsgn = [addr] node {expr} {(node "[" expr {expr}) | node {expr}}
  std::unique_ptr<TscDesignator> BuildDesignator(TscXMLItem& dsgn, TscScript& scope, Purpose purpose = Purpose::Plain) {
    if (dsgn.Count() > 0 && Is(*dsgn.Items(0), "addr")) return BuildAddress(dsgn, scope);
    std::unique_ptr<TscDesignator> designator;
    Into into = Into::Call;
    const TscXMLItem* pendingIndex = nullptr;  // an indexed property still without its "["
    for (int i = 0; i < dsgn.Count(); ++i) {
      TscXMLItem& e = *dsgn.Items(i);
      if (Is(e, "node")) {
        const QString text = TextOf(e);
        if (pendingIndex && text != u"[") Fail(scmsg::IndexRequired, Pos(*pendingIndex));
        // The previous member gets no more arguments once another node starts. A pending property
        // is excepted, as its index is still to come after this "[".
        if (!pendingIndex && designator && designator->MemberCount() > 0 && into == Into::Member)
          FinishMember(*designator);
        if (!designator) {
          TscCustomVariable* with = WithVariableFor(text, scope);
          designator = std::make_unique<TscDesignator>(with ? with : FindVariable(e, scope), &scope);
          designator->SourcePos = Pos(e);
          // A name found through a with starts at the hidden variable and is added as its first
          // member, so expressions after it are arguments of that member.
          if (with) pendingIndex = AddMember(*designator, e, scope);
          into = with ? Into::Member : Into::Call;
          // The class name comes first and Create is added as its member, so the expressions that
          // follow are checked as constructor arguments.
          if (purpose == Purpose::Create) {
            if (!dynamic_cast<TscClassVariable*>(designator->Item())) Fail(scmsg::ClassTypeRequired, Pos(e));
            AddNamedMember(*designator, QStringLiteral("Create"), e, scope);
            into = Into::Member;
          }
        } else if (text == u"[") {
          into = OpenIndex(*designator, e, scope, pendingIndex);
          pendingIndex = nullptr;
        } else {
          pendingIndex = AddMember(*designator, e, scope);
          into = Into::Member;
        }
        continue;
      }
      if (!Is(e, "expr") || !designator) continue;
      std::unique_ptr<TscExpression> argument = BuildExpression(e, scope);
      if (into == Into::Index) {
        designator->AddIndex(std::move(argument));
      } else if (into == Into::Member) {
        // A late-bound member has no helper, so its arguments are added unchecked. For a known one
        // the count so far is the index of the parameter this argument fills.
        if (const TscCustomHelper* helper = designator->LastMember())
          CheckArgument(*helper, designator->LastMemberArgumentCount(), *argument, Pos(e), &scope);
        designator->AddMemberArgument(std::move(argument));
      } else if (dynamic_cast<TscClassVariable*>(designator->Item()) && designator->ArgumentCount() == 0) {
        designator->SetTypecast(std::move(argument));
      } else {
        // Arguments need a routine; an ordinary variable followed by one ends here.
        if (!designator->IsRoutine()) Fail(scmsg::TooManyParameters, Pos(e));
        CheckArgument(*designator->Item(), designator->ArgumentCount(), *argument, Pos(e), &scope);
        designator->AddArgument(std::move(argument));
      }
    }
    // The chain ended with an indexed property that got no "[".
    if (pendingIndex) Fail(scmsg::IndexRequired, Pos(*pendingIndex));
    if (designator->MemberCount() > 0 && into == Into::Member) FinishMember(*designator);
    if (purpose == Purpose::Release) {
      if (designator->TypeCode != tcClass && designator->TypeCode != tcVariant)
        Fail(scmsg::ClassTypeRequired, designator->SourcePos);
      // Added after the last member has been checked, so Free applies to what the complete chain
      // yields.
      AddNamedMember(*designator, QStringLiteral("Free"), dsgn, scope);
    }
    // Parameters with a default may be left out; RequiredCount gives the number that must be
    // there.
    if (designator->IsRoutine() && designator->ArgumentCount() < designator->Item()->RequiredCount())
      Fail(scmsg::NotEnoughParameters, designator->SourcePos);
    return designator;
  }

  // addr = "@" name: the routine's name as a text (events take it).
  std::unique_ptr<TscDesignator> BuildAddress(TscXMLItem& dsgn, TscScript& scope) {
    if (dsgn.Count() != 2 || !Is(*dsgn.Items(1), "node")) Fail(scmsg::VariableRequired, Pos(*dsgn.Items(0)));
    // The name is kept as the value of a read-only string variable that is handed to the scope,
    // and the designator refers to that variable. The name is taken as written and not looked up
    // here.
    auto* name = new TscStringVariable(QString(), tcString, QStringLiteral("String"));
    name->Value = TextOf(*dsgn.Items(1));
    name->ReadOnly = true;
    scope.Add(name);
    auto designator = std::make_unique<TscDesignator>(name, &scope);
    designator->SourcePos = Pos(*dsgn.Items(1));
    return designator;
  }

  // "[" after a designator: the index of an indexed property that waits for
  // it, of a late-bound member, of the class's default property, or of an
  // array or a string.
  Into OpenIndex(TscDesignator& designator, const TscXMLItem& node, const TscScript& scope, const TscXMLItem* pending) {
    // The member the index belongs to is already in the chain, so the expressions simply become
    // its arguments.
    if (pending || (designator.MemberCount() > 0 && !designator.LastMember())) return Into::Member;
    const TscTypeCode code = designator.TypeCode;
    if (code == tcClass) {
      const TscClassVariable* owner = scope.FindClass(designator.TypeName);
      TscCustomHelper* property = owner ? owner->DefaultProperty() : nullptr;
      if (!property) Fail(QString(scmsg::NoDefaultProperty).replace(QStringLiteral("%s"), designator.TypeName), Pos(node));
      // The default property is added as if it had been written out, and the designator takes its
      // type, so a member after the "]" is looked up in the right class.
      designator.AddMember(property->Name, property);
      designator.TypeCode = property->TypeCode;
      designator.TypeName = property->TypeName;
      return Into::Member;
    }
    if (code != tcArray && code != tcString && code != tcChar && code != tcVariant)
      Fail(scmsg::ArrayTypeRequired, Pos(node));
    // An index directly on the variable goes through AddIndex; one on the result of a member needs
    // a link of its own in the chain.
    if (designator.MemberCount() == 0) return Into::Index;
    designator.AddIndexLink();
    const bool text = code == tcString || code == tcChar;
    // An element of a text is a Char. The element type of another indexed result is not known
    // here, so it becomes a Variant and members after it are resolved at run time.
    designator.TypeCode = text ? tcChar : tcVariant;
    designator.TypeName = text ? QStringLiteral("Char") : QString();
    return Into::Member;
  }

  // A member of a registered class is checked now; one of a Variant is
  // looked up when it runs. Answers the node when the member is an indexed
  // property, which must be followed by "[".
  const TscXMLItem* AddMember(TscDesignator& designator, const TscXMLItem& node, const TscScript& scope) {
    return AddNamedMember(designator, TextOf(node), node, scope);
  }

  const TscXMLItem* AddNamedMember(TscDesignator& designator, const QString& name, const TscXMLItem& node,
                                   const TscScript& scope) {
    if (designator.TypeCode == tcString || designator.TypeCode == tcChar) Fail(scmsg::StringsHaveNoMembers, Pos(node));
    if (designator.TypeCode == tcVariant) {
      // The null helper marks the member as late-bound; OpenIndex, CheckArgument's caller and
      // FinishMember each test for it.
      designator.AddMember(name, nullptr);
      return nullptr;
    }
    const TscClassVariable* owner = designator.TypeCode == tcClass ? scope.FindClass(designator.TypeName) : nullptr;
    if (!owner) Fail(scmsg::ClassTypeRequired, Pos(node));
    TscCustomHelper* member = owner->Find(name);
    if (!member) Fail(MessageWithName(scmsg::Undeclared, name), Pos(node));
    designator.AddMember(name, member);
    // The designator takes on the member's type, which is what the next member or index in the
    // chain is checked against.
    designator.TypeCode = member->TypeCode;
    designator.TypeName = member->TypeName;
    return member->IndexedProperty() ? &node : nullptr;
  }

  // A member's arguments are complete: enough for its required parameters.
  void FinishMember(const TscDesignator& designator) {
    const TscCustomHelper* helper = designator.LastMember();
    // Checks the lower limit alone; too many arguments are caught one by one in CheckArgument.
    if (helper && designator.LastMemberArgumentCount() < helper->RequiredCount())
      Fail(scmsg::NotEnoughParameters, designator.SourcePos);
  }

  // The index is the zero-based position of the argument. A routine with 2 parameters accepts 0
  // and 1, and a third argument arrives with index 2 and fails.
  void CheckArgument(const TscCustomVariable& routine, int index, const TscExpression& argument, const QString& pos,
                     const TscScript* scope) {
    if (index >= routine.Count()) Fail(scmsg::TooManyParameters, pos);
    const auto* param = static_cast<const TscParamItem*>(routine.Params(index));
    // A by-reference parameter needs something that can be written back to, so a read-only
    // argument is refused before the types are compared.
    if (param->ByRef && argument.ReadOnly) Fail(scmsg::VariableRequired, pos);
    CheckTypes(*param, argument, pos, scope);
  }

  // set = expr {[range] expr}
  std::unique_ptr<TscSetExpression> BuildSet(TscXMLItem& set, TscScript& scope) {
    auto result = std::make_unique<TscSetExpression>();
    result->SourcePos = Pos(set);
    for (int i = 0; i < set.Count(); ++i) {
      TscXMLItem& e = *set.Items(i);
      // A null element stands for the range sign between its neighbours: "1, 3..5" becomes 1, 3,
      // null, 5.
      if (Is(e, "range")) result->AddElement(nullptr);
      else if (Is(e, "expr")) result->AddElement(BuildExpression(e, scope));
    }
    return result;
  }

  // expr = operands and operators in source order
  std::unique_ptr<TscExpression> BuildExpression(TscXMLItem& expr, TscScript& scope) {
    auto expression = std::make_unique<TscExpression>(&scope);
    AddToExpression(expr, *expression, scope);
    // Runs once, after the operands and operators are in. It answers the position of an error, or
    // an empty text when the expression is sound.
    const QString errorPos = expression->Finalize();
    if (!errorPos.isEmpty()) Fail(scmsg::IncompatibleTypes, errorPos);
    return expression;
  }

  // Adds the children of one element to an expression that may already hold others, which lets a
  // nested expr join its parent instead of becoming an object of its own.
  void AddToExpression(TscXMLItem& expr, TscExpression& expression, TscScript& scope) {
    CheckNesting(expr);
    for (int i = 0; i < expr.Count(); ++i) {
      TscXMLItem& e = *expr.Items(i);
      expression.SourcePos = Pos(e);
      // As nested parentheses share one expression, the limit covers them together; arguments and
      // indexes are built as expressions of their own and count separately.
      if (expression.NodeCount() >= TscExpression::MaxNodes) Fail(QStringLiteral("Expression too complex"), Pos(e));
      if (Is(e, "number") || Is(e, "string")) {
        expression.AddConst(ParseConstant(TextOf(e)));
      } else if (Is(e, "op")) {
        expression.AddOperator(TextOf(e));
      } else if (Is(e, "dsgn")) {
        expression.AddDesignator(BuildDesignator(e, scope));
      } else if (Is(e, "set")) {
        expression.AddSet(BuildSet(e, scope));
      } else if (Is(e, "new") && e.Count() > 0) {
        expression.AddDesignator(BuildDesignator(*e.Items(0), scope, Purpose::Create));
      } else if (Is(e, "expr")) {
        // A nested expr is flattened into parentheses: 2 * (3 + 4) is added as 2, *, (, 3, +, 4,
        // ). The closing one must follow the recursive call to keep the grouping.
        expression.AddOperator(QStringLiteral("("));
        AddToExpression(e, expression, scope);
        expression.AddOperator(QStringLiteral(")"));
      }
    }
  }

  // Counts the statements being built stand in, while they are built.
  struct Enclosing {
    int loops = 0;
    int switches = 0;
  };
  // Raises a count for as long as it lives, so the count is lowered again on an early return or
  // when a build error passes through.
  class Enclosed {
  public:
    explicit Enclosed(int* depth) : depth_(depth) {
      if (depth_) ++*depth_;
    }
    ~Enclosed() {
      if (depth_) --*depth_;
    }
    // A copy would lower the same count a second time.
    Enclosed(const Enclosed&) = delete;
    Enclosed& operator=(const Enclosed&) = delete;

  private:
    int* depth_;  // nullptr: the statement counts for nothing
  };

  // The outermost scope, which records the code lines whichever scope a statement is built in.
  TscScript& root_;
  bool declarationsRequired_;
  Enclosing enclosing_;
  // One map for the whole build, shared by the main program, its routines and its units; keys are
  // in lower case.
  QHash<QString, QString> aliases_;
  std::vector<TscCustomVariable*> withList_;  // hidden variables, innermost last
  QString unit_;  // of the elements being built; "" for the main program
};

// The statements of the scope and of every routine declared in it.
void VerifyCompiled(TscScript& scope) {
  // Goes down through routines within routines by way of their local scopes. A unit's routines are
  // covered too, since they were declared into the scope that uses the unit.
  scope.MainStatement().Verify();
  for (int i = 0; i < scope.Count(); ++i)
    if (const auto* routine = dynamic_cast<const TscProcVariable*>(scope.Items(i))) VerifyCompiled(*routine->LocalScope());
}

}  // namespace

// The finished program is checked once as a whole: a hole in a grammar
// shows as a compile error, never as a fault while the program runs.
void BuildScript(TscXMLItem& program, TscScript& scope, bool declarationsRequired) {
  // The scope serves as root and as the scope of the main program. The builder ends with this
  // statement, so its aliases and with list do not outlast the build.
  ProgramBuilder(scope, declarationsRequired).BuildBlock(program, scope, scope.MainStatement());
  // Has to wait for the complete build, since a statement may call a routine whose body is built
  // after it.
  VerifyCompiled(scope);
}
