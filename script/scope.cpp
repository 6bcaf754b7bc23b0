/*
 * Keeps a scope's ordered item list, compiles source text into a main statement tree plus further
 * items, and runs that tree. Registration calls append items, which lookups then find by name from
 * this scope outwards to its parents. Compile must succeed before Execute has statements to run; a
 * failure takes back the items it added. Runs of all scopes share one nesting count, stop request
 * and clock, so nested calls count against the outermost run. The root scope at the end of the
 * parent chain is made on demand.
 */
#include "script/scope.h"

#include "script/classes.h"
#include "script/il_parser.h"
#include "script/object_handles.h"
#include "script/program_builder.h"
#include "script/statements.h"
#include "script/type_rules.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/exceptions.h"

#include <QtCore/QElapsedTimer>
#include <algorithm>

TscScript::TscScript(TComponent* owner) : TComponent(owner), main_(std::make_unique<TscStatement>(this)) {}

// Runs while the members are still whole, so the OnClearing hook can still walk the items.
TscScript::~TscScript() { Clear(); }

void TscScript::Add(TscCustomVariable* item) {
  item->AddedBy = AddedBy;
  items_.push_back({item, true});
}

// Leaves the item's AddedBy as it is and never deletes it; its real owner must outlive the entry
// or call Remove first.
void TscScript::AddUnowned(TscCustomVariable* item) { items_.push_back({item, false}); }

void TscScript::Remove(TscCustomVariable* item) {
  const auto found = std::find_if(items_.begin(), items_.end(), [&](const Entry& e) { return e.item == item; });
  if (found != items_.end()) items_.erase(found);
}

void TscScript::TruncateItems(int count) {
  while (static_cast<int>(items_.size()) > count) {
    // Copied and popped before the delete, so the list never holds a pointer to a freed item, even
    // while the item's destructor runs.
    const Entry entry = items_.back();
    items_.pop_back();
    if (entry.owned) delete entry.item;
  }
}

TscScript::ClearingHook& TscScript::OnClearing() {
  static ClearingHook hook = nullptr;
  return hook;
}

void TscScript::Clear() {
  // The hook comes first because it needs the items alive; the statements go next, so none is left
  // that could refer to a freed item.
  if (OnClearing()) OnClearing()(this);
  main_ = std::make_unique<TscStatement>(this);
  statementLines_.clear();
  // Items go from the last to the first: a procedure removes its parameters
  // from its own local scope, never from this list.
  TruncateItems(0);
}

void TscScript::RemoveItems(const void* addedBy) {
  // Walks backwards so that an erase shifts only entries already visited. With null, it removes
  // the owned items registered while AddedBy was unset.
  for (auto i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
    const Entry entry = items_[static_cast<std::size_t>(i)];
    if (entry.item->AddedBy != addedBy) continue;
    items_.erase(items_.begin() + i);
    if (entry.owned) delete entry.item;
  }
}

TscCustomVariable* TscScript::FindLocal(const QString& name) const {
  // Compared in place: every lookup that misses walks the global scope's
  // hundreds of library items, and lower-cased copies made start-up slow.
  for (const Entry& entry : items_)
    if (entry.item->Name.compare(name, Qt::CaseInsensitive) == 0) return entry.item;
  return nullptr;
}

TscCustomVariable* TscScript::Find(const QString& name) const {
  // The nearest scope wins: a local item hides a parent's item of the same name, whatever kind
  // either is.
  for (const TscScript* scope = this; scope; scope = scope->ParentScope)
    if (TscCustomVariable* item = scope->FindLocal(name)) return item;
  return nullptr;
}

// The check covers the parents too, so a type the root scope already has is not repeated in a
// child.
void TscScript::AddType(const QString& name, TscTypeCode code) {
  if (!Find(name)) Add(new TscTypeVariable(name, code, QString()));
}

// A name visible here or in a parent makes this a silent no-op: the value is dropped and the
// existing item keeps its own.
void TscScript::AddConst(const QString& name, const QString& typeName, const Variant& value) {
  if (Find(name)) return;
  auto* item = new TscVariable(name, TypeCodeOf(typeName, this), typeName);
  item->Value = value;
  item->ReadOnly = true;
  Add(item);
}

void TscScript::AddVariable(const QString& name, const QString& typeName, const Variant& value) {
  if (Find(name)) return;
  auto* item = new TscVariable(name, TypeCodeOf(typeName, this), typeName);
  item->Value = value;
  Add(item);
}

bool TscScript::AddEnumItems(const QString& typeName, const QString& members, bool bits) {
  std::vector<std::pair<QString, int>> values;
  for (const QString& name : members.split(u',')) {
    // The index is the count of members so far. "a, b, c" gives 0, 1, 2 as ordinals and 1, 2, 4 as
    // bits.
    const int i = static_cast<int>(values.size());
    values.emplace_back(name.trimmed(), bits ? (1 << std::min(i, 30)) : i);
  }
  return AddEnumValues(typeName, values);
}

bool TscScript::AddEnumValues(const QString& typeName, const std::vector<std::pair<QString, int>>& members) {
  // Every name is checked before anything is added, so a clash on the last member leaves no
  // half-registered enum behind.
  if (Find(typeName) || std::any_of(members.begin(), members.end(), [&](const auto& m) { return Find(m.first); }))
    return false;
  Add(new TscTypeVariable(typeName, tcEnum, typeName));
  for (const auto& [name, value] : members) {
    auto* member = new TscVariable(name, tcEnum, typeName);
    member->Value = value;
    member->ReadOnly = true;
    Add(member);
  }
  return true;
}

bool TscScript::AddEnum(const QString& typeName, const QString& members) {
  return AddEnumItems(typeName, members, false);
}

bool TscScript::AddEnumSet(const QString& typeName, const QString& members) {
  return AddEnumItems(typeName, members, true);
}

TscClassVariable* TscScript::AddClass(const TClassInfo* info) {
  if (!info || Find(info->Name())) return nullptr;
  auto* item = new TscClassVariable(info, this);
  Add(item);
  return item;
}

// Null also when the name belongs to an item that is not a class, even if a class of that name
// sits further up the chain.
TscClassVariable* TscScript::FindClass(const QString& name) const { return dynamic_cast<TscClassVariable*>(Find(name)); }

void TscScript::AddObject(const QString& name, TObject* object) {
  AddConst(name, object ? object->ClassName() : QStringLiteral("Variant"), ScriptHandleOf(object));
}

// The callback is wrapped to the helper's signature, which passes an object that a plain routine
// ignores. No lookup is made first: an item already in this list under the same name stays the one
// found.
TscMethodHelper* TscScript::AddMethod(const QString& declaration, TscMethodCallback callback, const QString& category,
                                      const QString& description) {
  auto call = [callback = std::move(callback)](TObject*, std::vector<Variant>& args) { return callback(args); };
  auto* method = new TscMethodHelper(declaration, std::move(call), this, TscMethodHelper::Kind::Routine);
  method->Category = category;
  method->Description = description.isEmpty() ? method->Name : description;
  Add(method);
  return method;
}

bool TscScript::Compile() {
  errorText_.clear();
  errorPosition_.clear();
  errorUnit_.clear();
  // Marks where this compile's items begin, so a failure can cut the list back to here. Items from
  // earlier compiles are not removed; a host wanting a fresh scope calls Clear first.
  const int itemsBefore = Count();
  main_ = std::make_unique<TscStatement>(this);
  statementLines_.clear();
  TscILParser parser;
  parser.OnGetUnit = OnGetUnit ? std::function<QString(const QString&)>([this](const QString& unit) {
    return OnGetUnit(this, unit);
  })
                               : std::function<QString(const QString&)>();
  parser.SelectLanguage(SyntaxType);
  QString text;
  for (const QString& line : Lines) text += line + QStringLiteral("\r\n");
  if (parser.BuildILProgram(text)) {
    try {
      BuildScript(*parser.ILProgram(), *this, parser.DeclarationsRequired);
    } catch (const TscBuildError& e) {
      // This handler must precede the one for Exception, its base class, or the position and unit
      // would be lost.
      errorText_ = e.Message();
      errorPosition_ = e.Position;
      errorUnit_ = e.Unit;
    } catch (const Exception& e) {
      // A constant that cannot be computed (a division by zero, a text
      // where a number belongs) fails the compile like any other fault.
      errorText_ = e.Message();
    }
  } else {
    errorText_ = parser.ErrorMessage();
    errorPosition_ = parser.ErrorPos();
    errorUnit_ = parser.ErrorUnit();
  }
  if (errorText_.isEmpty()) return true;
  // A failed compile leaves nothing of itself behind.
  main_ = std::make_unique<TscStatement>(this);
  // The previous program is not restored: after a failure the main statement list is empty, and
  // only the items return to their former state.
  statementLines_.clear();
  TruncateItems(itemsBefore);
  return false;
}

void TscScript::AddCodeLine(const QString& unitName, const QString& position) {
  // The "=" ends the name, so unit "A" does not match the entry of unit "AB".
  const QString prefix = unitName + u'=';
  auto entry = std::find_if(statementLines_.begin(), statementLines_.end(),
                            [&](const QString& line) { return line.startsWith(prefix); });
  if (entry == statementLines_.end()) entry = statementLines_.insert(statementLines_.end(), prefix);
  const QString line = position.section(u':', 0, 0);
  if (!entry->mid(prefix.size()).split(u',').contains(line)) *entry += line + u',';
}

namespace {

// The outermost run and the stop state every scope shares: scripts run on
// one thread, one nested chain of runs at a time.
struct RunControl {
  // Runs now in progress, over all scopes; zero means the next one is outermost.
  int nesting = 0;
  bool stopRequested = false;
  int budgetMilliseconds = 0;
  QElapsedTimer clock;  // started by the outermost run
};

RunControl& Control() {
  static RunControl control;
  return control;
}

// Reading the clock costs more than a statement; a budget is checked
// every so many statements.
constexpr int kStatementsBetweenStopChecks = 1024;

}  // namespace

void TscScript::RequestStop() {
  Control().stopRequested = true;
  // Makes the next RunLine check at once instead of after the rest of its 1024 steps.
  stepsToStopCheck_ = 0;
}

// Negative values become 0, no limit. CheckStop reads the budget afresh, so a change during a run
// applies to it, measured from the outermost run's start.
void TscScript::SetRunBudget(int milliseconds) { Control().budgetMilliseconds = std::max(milliseconds, 0); }

void TscScript::RaiseStopped(const QString& message) { throw EScriptStopped(message); }

void TscScript::CheckStop() {
  const RunControl& control = Control();
  // Refilled before raising, so finally parts can run 1023 lines unchecked. The request stays set,
  // so the 1024th raises again. For the same reason a run can pass its budget by up to 1023 lines.
  stepsToStopCheck_ = kStatementsBetweenStopChecks;
  if (control.stopRequested) RaiseStopped(QStringLiteral("Script stopped"));
  if (control.budgetMilliseconds > 0 && control.clock.hasExpired(control.budgetMilliseconds))
    RaiseStopped(QStringLiteral("Script ran out of time"));
}

TscScript* TscScript::LineHookScope() {
  // The search starts at this scope, so its own OnRunLine takes precedence over a parent's.
  TscScript* scope = this;
  while (scope && !scope->OnRunLine) scope = scope->ParentScope;
  return scope;
}

void TscScript::RunMain(TscScript* lineHook) {
  lineHook_ = lineHook;
  RunControl& control = Control();
  // Only the outermost run resets the request and the clock; a nested one doing so would cancel a
  // pending stop and renew the budget.
  if (control.nesting++ == 0) {
    control.stopRequested = false;
    control.clock.start();
    stepsToStopCheck_ = kStatementsBetweenStopChecks;
  }
  const auto end = [&] {
    --control.nesting;
    ExitFlag = BreakFlag = ContinueFlag = false;
    running_ = false;
  };
  ExitFlag = BreakFlag = ContinueFlag = false;
  running_ = true;
  try {
    main_->Execute();
  } catch (...) {
    // The count must drop on failure too, or no later run would count as outermost and an old stop
    // request would never be cleared.
    end();
    throw;
  }
  end();
}

void TscScript::Execute() { RunMain(); }

Variant TscScript::CallFunction(const QString& name, const Variant& arguments) {
  // The parameters are written back into this copy, leaving the caller's arguments unchanged.
  Variant copy = arguments;
  return CallFunctionVarParams(name, copy);
}

Variant TscScript::CallFunctionVarParams(const QString& name, Variant& arguments) {
  // Parent scopes are not searched. A missing procedure, or an item that is not one, gives Null
  // with the arguments untouched.
  auto* proc = dynamic_cast<TscProcVariable*>(FindLocal(name));
  if (!proc) return Variant::Null();
  TscCustomVariable::Arguments values;
  if (VarIsArray(arguments))
    for (const Variant& value : arguments.AsArray()) values.append(value);
  const Variant result = proc->Invoke(values, true);
  // Reached only when the call returns; if it raises, the arguments keep their old values.
  for (int i = 0; i < values.size(); ++i) arguments[i] = values[i];
  return result;
}

namespace {

TscScript* NewGlobalScope() {
  auto* scope = new TscScript;
  const std::pair<const char*, TscTypeCode> types[] = {
      {"Byte", tcInteger},     {"Word", tcInteger},      {"Integer", tcInteger}, {"Longint", tcInteger},
      {"Cardinal", tcInteger}, {"TColor", tcInteger},    {"Boolean", tcBoolean}, {"Real", tcFloat},
      {"Single", tcFloat},     {"Double", tcFloat},      {"Extended", tcFloat},  {"Currency", tcFloat},
      {"TDate", tcFloat},      {"TTime", tcFloat},       {"TDateTime", tcFloat}, {"Char", tcChar},
      {"String", tcString},    {"Variant", tcVariant},   {"Pointer", tcVariant}, {"Array", tcArray},
      {"Constructor", tcConstructor},
  };
  // Types go in before the constants, whose type names are resolved against this same scope.
  for (const auto& [name, code] : types) scope->AddType(QString::fromLatin1(name), code);
  scope->AddConst(QStringLiteral("True"), QStringLiteral("Boolean"), true);
  scope->AddConst(QStringLiteral("False"), QStringLiteral("Boolean"), false);
  scope->AddConst(QStringLiteral("nil"), QStringLiteral("Variant"), 0);
  scope->AddConst(QStringLiteral("Null"), QStringLiteral("Variant"), Variant::Null());
  return scope;
}

// Freed only by FreeGlobalScript: at process exit it is left to the system,
// so no item outlives the registries it points into.
struct GlobalScope {
  TscScript* scope = nullptr;
  bool shutDown = false;
};

GlobalScope& Global() {
  static GlobalScope global;
  return global;
}

}  // namespace

TscScript* GlobalScript() {
  GlobalScope& global = Global();
  // Once shut down, a late caller gets nullptr rather than a new scope that nobody would free.
  if (!global.scope && !global.shutDown) global.scope = NewGlobalScope();
  return global.scope;
}

void CreateGlobalScript() {
  // Lifts the shutdown mark; a root scope that still exists is kept, items and all.
  Global().shutDown = false;
  GlobalScript();
}

void FreeGlobalScript() {
  GlobalScope& global = Global();
  global.shutDown = true;
  delete global.scope;
  global.scope = nullptr;
}
