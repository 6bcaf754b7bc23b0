// TscScript: a program and a symbol scope at once. As a program it holds the
// source lines, the language name, the compiled main statement list and the
// last compile's error; as a scope it owns an ordered list of named items and
// may have a parent scope, along which names are looked up. GlobalScript is
// the root of every chain.
//
// Invariants:
// 1. A scope owns its items, except a procedure's parameters, which its
//    local scope lists but the procedure owns.
// 2. An earlier item hides a later one of the same name; names compare
//    without regard to case.
// 3. The break, continue and exit flags belong to the scope whose statements
//    run; a failed run leaves none of them set, nor does a finished one.
// 4. A run is stopped only between statements: every statement and every
//    turn of a loop (an empty body too) reports its line, and the report
//    checks the stop request and the run's budget.
#pragma once

#include "script/classes.h"
#include "script/items.h"

#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TClassInfo;
class TscStatement;

class TscScript : public TComponent {
public:
  explicit TscScript(TComponent* owner = nullptr);
  ~TscScript() override;

  QStringList Lines;
  QString SyntaxType = QStringLiteral("PascalScript");
  TscScript* ParentScope = nullptr;
  const void* AddedBy = nullptr;  // copied into every item registered

  std::function<QString(TscScript* sender, const QString& unitName)> OnGetUnit;
  std::function<void(TscScript* sender, const QString& unitName, const QString& sourcePos)> OnRunLine;

  // Compiles Lines; false with ErrorText at ErrorPosition on a faulty program,
  // which leaves the scope as it was before the compile.
  bool Compile();
  void Execute();
  const QString& ErrorText() const { return errorText_; }
  const QString& ErrorPosition() const { return errorPosition_; }
  const QString& ErrorUnit() const { return errorUnit_; }

  // Calls a procedure of this very scope; Null when there is none. The
  // arguments, an array, go into its parameters in order.
  Variant CallFunction(const QString& name, const Variant& arguments);
  // As CallFunction, then copies the parameters back into the arguments.
  Variant CallFunctionVarParams(const QString& name, Variant& arguments);

  // The item list.
  void Add(TscCustomVariable* item);  // takes ownership
  void AddUnowned(TscCustomVariable* item);
  void Remove(TscCustomVariable* item);  // without freeing
  int Count() const { return static_cast<int>(items_.size()); }
  TscCustomVariable* Items(int index) const { return items_[static_cast<std::size_t>(index)].item; }
  void Clear();
  void RemoveItems(const void* addedBy);

  TscCustomVariable* FindLocal(const QString& name) const;
  TscCustomVariable* Find(const QString& name) const;

  // Registration; each does nothing when the name is already visible, except
  // AddEnum and AddEnumSet, which refuse a visible name too.
  void AddType(const QString& name, TscTypeCode code);
  void AddConst(const QString& name, const QString& typeName, const Variant& value);
  void AddVariable(const QString& name, const QString& typeName, const Variant& value);
  bool AddEnum(const QString& typeName, const QString& members);
  bool AddEnumSet(const QString& typeName, const QString& members);
  // As AddEnum, with each member's value given (a host's ordinals or bits).
  bool AddEnumValues(const QString& typeName, const std::vector<std::pair<QString, int>>& members);
  // A class of the class registry for scripts; nullptr when its name is
  // visible already (then the caller adds no members).
  TscClassVariable* AddClass(const TClassInfo* info);
  TscClassVariable* FindClass(const QString& name) const;
  // A constant holding the object's handle, of the object's class.
  void AddObject(const QString& name, TObject* object);
  TscMethodHelper* AddMethod(const QString& declaration, TscMethodCallback callback,
                             const QString& category = QString(), const QString& description = QString());

  // Run flags of the statements running in this scope.
  bool BreakFlag = false;
  bool ContinueFlag = false;
  bool ExitFlag = false;
  bool Running() const { return running_; }
  // Tells the nearest OnRunLine up the chain; which one is fixed when the
  // statements start to run, so a statement costs no search. Then checks
  // whether the run must stop (invariant 4).
  void RunLine(const QString& unitName, const QString& sourcePos) {
    if (lineHook_) lineHook_->OnRunLine(this, unitName, sourcePos);
    if (--stepsToStopCheck_ <= 0) CheckStop();
  }

  // Stopping a run. A host asks for a stop from its line hook, from an
  // event it handles while the script runs, or from another thread; the
  // running script then raises EScriptStopped ("Script stopped") at its
  // next statement or loop turn, which no try statement of the script
  // catches (finally parts run). The request holds until the outermost run
  // ends: a request made while no script runs is forgotten when the next
  // one starts. A budget (milliseconds, 0 for none) bounds each outermost
  // run (Execute, CallFunction, an event handler) the same way, with
  // "Script ran out of time".
  static void RequestStop();
  static void SetRunBudget(int milliseconds);
  bool Stopped() const { return BreakFlag || ContinueFlag || ExitFlag; }
  TscScript* RunningLocalScope = nullptr;

  // Per unit ("" for the main program), the lines on which statements
  // start, each once, as "unit=3,5," (for hosts that place breakpoints).
  void AddCodeLine(const QString& unitName, const QString& position);
  const QStringList& StatementLines() const { return statementLines_; }

  TscStatement& MainStatement() { return *main_; }
  // Runs the main statement list as Execute does.
  void RunMain() { RunMain(LineHookScope()); }
  // The same with the scope whose OnRunLine hears the statements already
  // found (a procedure's call finds it once for all it needs it for).
  void RunMain(TscScript* lineHook);
  // The nearest scope up the chain with an OnRunLine; nullptr for none.
  TscScript* LineHookScope();
  // The one the statements running now report to.
  TscScript* LineHook() const { return lineHook_; }

  // Told of every scope whose items are about to go (cleared or freed),
  // so that what holds its procedures lets them go first.
  using ClearingHook = void (*)(const TscScript* scope);
  static ClearingHook& OnClearing();

  // The depth of nested script calls across all scopes.
  static int& CallDepth() { return callDepth_; }
  // Set while the compiler computes constants: script routines may not run
  // then (a compile must end whatever the routine does).
  static bool& EvaluatingConstants() { return evaluatingConstants_; }

private:
  struct Entry {
    TscCustomVariable* item;
    bool owned;
  };
  bool AddEnumItems(const QString& typeName, const QString& members, bool bits);
  [[noreturn]] static void RaiseStopped(const QString& message);
  static void CheckStop();
  static inline int stepsToStopCheck_ = 1;
  static inline int callDepth_ = 0;
  static inline bool evaluatingConstants_ = false;
  void TruncateItems(int count);

  std::vector<Entry> items_;
  std::unique_ptr<TscStatement> main_;
  QStringList statementLines_;
  bool running_ = false;
  TscScript* lineHook_ = nullptr;
  QString errorText_;
  QString errorPosition_;
  QString errorUnit_;
};

// A run ended by a host's stop request or by its budget.
class EScriptStopped : public Exception {
public:
  using Exception::Exception;
};

// The process-wide root scope with the built-in types and constants, made
// on first use; nullptr once FreeGlobalScript ran, until CreateGlobalScript.
TscScript* GlobalScript();
void CreateGlobalScript();
void FreeGlobalScript();
