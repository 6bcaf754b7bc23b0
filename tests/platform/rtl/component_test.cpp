// Components: owners freeing what they own, naming rules, insert/remove and
// free notifications, component state, and the persistent assignment protocol.
#include "platform/rtl/component.h"

#include "platform/rtl/handler_code.h"
#include "platform/rtl/exceptions.h"

#include "tests/support/qstring_printer.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Records what happens to it in a log shared by the test.
class TRecorder : public TComponent {
public:
  // The owner is passed to TComponent first, so the owner's insert broadcast runs before `log_` is
  // bound or the name is set; siblings therefore log a nameless newcomer.
  TRecorder(TComponent* owner, const QString& name, QStringList& log)
      : TComponent(owner), log_(log) {
    SetName(name);
  }
  // Marks its entry when it, or the sibling it watches, was not yet marked destroying.
  ~TRecorder() override {
    // The check runs here because `TRecorder`'s destructor body executes before TComponent's,
    // while both the name and the state are still readable. `sibling` is dereferenced, so the
    // watched component has to be freed later than this one.
    const bool marked = IsDestroying() && (!sibling || sibling->IsDestroying());
    log_ << QStringLiteral("free %1%2").arg(Name(), marked ? "" : " (unmarked)");
  }

  void Notification(TComponent* component, TOperation operation) override {
    // The entry is written before the call is passed on, so a component's line precedes those of
    // the components it owns. An empty name is logged as "?".
    log_ << QStringLiteral("%1: %2 %3")
                .arg(Name(), operation == opInsert ? "insert" : "remove",
                     component->Name().isEmpty() ? QStringLiteral("?") : component->Name());
    // The base version carries the notification down to owned components; without this call a
    // nested component such as Edit under Panel would log nothing.
    TComponent::Notification(component, operation);
  }

  // Not owned, and read only in the destructor. Null means that only this component's own mark is
  // checked.
  const TComponent* sibling = nullptr;

private:
  // The log has to outlive every recorder, since destructors write to it. The tests declare it
  // before the owners so that it is destroyed after them.
  QStringList& log_;
};

TEST(ComponentTest, OwnerFreesOwnedLastInsertedFirstAfterMarkingThemDestroying) {
  QStringList log;
  // A plain TComponent, so the owner adds no line of its own to the log.
  auto owner = std::make_unique<TComponent>();
  auto* a = new TRecorder(owner.get(), "A", log);
  auto* b = new TRecorder(owner.get(), "B", log);
  new TRecorder(b, "B1", log);
  (new TRecorder(owner.get(), "C", log))->sibling = a;
  // Only direct children count: B1 belongs to B and is not among the three.
  ASSERT_EQ(owner->ComponentCount(), 3);
  log.clear();

  // C goes first and reads A's state, which works because A, inserted first, is freed last. An
  // "(unmarked)" suffix in the log would mean that the marking had not reached A before the
  // freeing began.
  owner.reset();
  // B's own destructor runs before TComponent's frees what B owns.
  EXPECT_EQ(log, QStringList({"free C", "free B", "free B1", "free A"}));
}

TEST(ComponentTest, DeletingAnOwnedComponentTakesItOutOfItsOwner) {
  QStringList log;
  auto owner = std::make_unique<TComponent>();
  auto* a = new TRecorder(owner.get(), "A", log);
  auto* b = new TRecorder(owner.get(), "B", log);
  auto* c = new TRecorder(owner.get(), "C", log);
  log.clear();
  delete b;
  // `delete` marks before destructors run; the siblings still hear of B.
  EXPECT_EQ(log, QStringList({"free B", "C: remove B", "A: remove B"}));
  // The gap closes: the list A, B, C becomes A, C, so C's index drops from 2 to 1.
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(owner->Components(1), c);
  EXPECT_EQ(c->ComponentIndex(), 1);
  // Lookup ignores case, so "b" would still find B if its entry had stayed in the list.
  EXPECT_EQ(owner->FindComponent("b"), nullptr);

  FreeAndNil(a);
  EXPECT_EQ(a, nullptr);
  log.clear();
  owner.reset();  // frees C only: no double free of A or B
  EXPECT_EQ(log, QStringList({"free C"}));
}

TEST(ComponentTest, ComponentIndexMovesWithinTheOwnerAndBadIndexesRaise) {
  TComponent owner;
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  auto* c = new TComponent(&owner);
  // Moving C to the front turns A, B, C into C, A, B.
  c->SetComponentIndex(0);
  EXPECT_EQ(owner.Components(0), c);
  EXPECT_EQ(owner.Components(1), a);
  // An index past the end is clamped to the last place instead of raising, giving C, B, A with B
  // in the middle.
  a->SetComponentIndex(99);
  EXPECT_EQ(owner.Components(2), a);
  EXPECT_EQ(b->ComponentIndex(), 1);
  // A component without an owner has no place in a list, hence -1.
  EXPECT_EQ(owner.ComponentIndex(), -1);
  try {
    // With three components the valid indexes are 0 to 2, so the count itself is the first bad
    // one; the message quotes the index asked for.
    owner.Components(3);
    FAIL() << "expected EListError";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (3)");
  }
  EXPECT_THROW(owner.Components(-1), EListError);
}

TEST(ComponentTest, NamesAreIdentifiersUniqueAmongSiblingsRegardlessOfCase) {
  TComponent owner;
  TComponent other;
  auto* edit = new TComponent(&owner);
  edit->SetName("edtQty");
  auto* label = new TComponent(&owner);
  label->SetName("lblQty");

  try {
    label->SetName("EDTQTY");
    FAIL() << "expected EComponentError";
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named EDTQTY already exists");
  }
  // The refused rename leaves the former name in place.
  EXPECT_EQ(label->Name(), "lblQty");

  edit->SetName("EdtQty");  // the same name in another case is a rename of itself
  EXPECT_EQ(owner.FindComponent("EDTQTY"), edit);
  (new TComponent(&other))->SetName("edtQty");  // other owners are other scopes
  new TComponent(&owner);  // unnamed components never clash
  new TComponent(&owner);

  // One breach each: a leading digit, a space, a hyphen, letters outside ASCII, a dot and a lone
  // blank.
  for (const QString bad : {"1abc", "a b", "a-b", "名称", "a.b", " "}) {
    try {
      edit->SetName(bad);
      // Unlike `FAIL`, this records the failure without leaving the test, so the remaining names
      // are still tried.
      ADD_FAILURE() << bad.toStdString() << " accepted";
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid component name").arg(bad));
    }
  }
  // The empty string is accepted and makes the component unnamed again.
  for (const QString good : {"_a", "a1", "A_b_2", ""}) {
    edit->SetName(good);
    EXPECT_EQ(edit->Name(), good);
  }
}

TEST(ComponentTest, InsertComponentMovesBetweenOwnersAndChecksNames) {
  TComponent first;
  TComponent second;
  auto* moved = new TComponent(&first);
  moved->SetName("btnOk");
  auto* clash = new TComponent(&second);
  clash->SetName("BTNOK");

  // The name is checked against the new owner's components before the old owner lets go; otherwise
  // a refused move would leave the component with no owner.
  EXPECT_THROW(second.InsertComponent(moved), EComponentError);
  EXPECT_EQ(moved->Owner(), &first);

  clash->SetName("btnCancel");
  // No prior removal is needed: inserting takes the component out of `first`, so it is never
  // listed by two owners that would both free it.
  second.InsertComponent(moved);
  EXPECT_EQ(moved->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(second.FindComponent("btnok"), moved);

  // `second` already owns `moved`, so accepting this would close a ring in which each frees the
  // other.
  EXPECT_THROW(moved->InsertComponent(&second), EComponentError);  // an owner inside its own tree
  EXPECT_THROW(moved->InsertComponent(moved), EComponentError);

  second.RemoveComponent(moved);
  first.RemoveComponent(clash);  // not first's: ignored
  EXPECT_EQ(clash->Owner(), &second);
  // Removal gives up ownership without freeing, so the component now has to be freed by the test.
  std::unique_ptr<TComponent> orphan(moved);
  EXPECT_EQ(orphan->Owner(), nullptr);
  EXPECT_EQ(second.ComponentCount(), 1);
}

TEST(ComponentTest, InsertAndRemoveAreBroadcastThroughTheOwnedTree) {
  QStringList log;
  TRecorder form(nullptr, "Form", log);
  auto* panel = new TRecorder(&form, "Panel", log);
  new TRecorder(panel, "Edit", log);
  log.clear();

  auto* button = new TRecorder(&form, "", log);
  // The new component's own override is not running yet while TComponent is constructed.
  EXPECT_EQ(log, QStringList({"Form: insert ?", "Panel: insert ?", "Edit: insert ?"}));

  // Named only now, so that the insert lines show "?" while the remove lines can identify the
  // button.
  button->SetName("Button");
  log.clear();
  delete button;
  EXPECT_EQ(log, QStringList({"free Button", "Form: remove Button", "Panel: remove Button",
                              "Edit: remove Button"}));
}

TEST(ComponentTest, FreeNotificationReachesWatchersInOtherOwnersBothWays) {
  QStringList log;
  auto dataModule = std::make_unique<TRecorder>(nullptr, "DataModule", log);
  auto form = std::make_unique<TRecorder>(nullptr, "Form", log);
  auto* source = new TRecorder(dataModule.get(), "Source", log);
  auto* grid = new TRecorder(form.get(), "Grid", log);
  auto* label = new TRecorder(form.get(), "Label", log);
  // Grid lives under another owner, so DataModule's broadcast cannot reach it; it has to be
  // registered as a watcher.
  source->FreeNotification(grid);
  source->FreeNotification(label);
  source->RemoveFreeNotification(label);
  log.clear();

  delete source;
  EXPECT_TRUE(log.contains("Grid: remove Source"));
  EXPECT_FALSE(log.contains("Label: remove Source"));
  EXPECT_TRUE(log.contains("DataModule: remove Source"));
  // The watcher is told directly, not through its owner, so Form hears nothing although Grid does.
  EXPECT_FALSE(log.contains("Form: remove Source"));

  // The link is mutual: the watched side hears of the watcher's end, and a
  // watcher already gone is never called again.
  auto* query = new TRecorder(dataModule.get(), "Query", log);
  query->FreeNotification(grid);
  log.clear();
  // Grid is the watcher here and Query the watched one, the reverse of the deletion of Source
  // above.
  delete grid;
  EXPECT_TRUE(log.contains("Query: remove Grid"));
  log.clear();
  delete query;
  // The filter matches lines written by Grid as well as lines about it; either would mean that
  // Query still held a link to the freed component.
  EXPECT_EQ(log.filter("Grid").size(), 0);
}

TEST(ComponentTest, OwnerBroadcastsTheEndOfAWatchedComponentToSiblingsStillAlive) {
  QStringList log;
  auto form = std::make_unique<TRecorder>(nullptr, "Form", log);
  new TRecorder(form.get(), "Grid", log);
  auto* source = new TRecorder(form.get(), "Source", log);
  new TRecorder(form.get(), "Label", log);
  source->FreeNotification(form->FindComponent("Grid"));  // same owner: the owner's broadcast serves
  log.clear();

  form.reset();
  // Form's own override is gone by then: its TComponent part does the broadcast.
  const QStringList expected = {"free Form", "free Label", "Source: remove Source",
                                "Grid: remove Source", "free Source", "free Grid"};
  // Label is freed silently because nobody watches it. Source is watched, so its end is broadcast
  // from last to first before its destructor runs: Source hears of itself, then Grid does, and
  // Label is already gone.
  EXPECT_EQ(log, expected);
}

TEST(ComponentTest, StateFollowsDesigningLoadingAndUpdating) {
  TComponent form;
  auto* panel = new TComponent(&form);
  form.SetDesigning(true);
  EXPECT_TRUE(panel->IsDesigning());
  auto* late = new TComponent(&form);
  EXPECT_TRUE(late->IsDesigning());  // joins a designed owner as designed
  // The second argument keeps the change from spreading to owned components, so Panel stays in
  // design state.
  form.SetDesigning(false, false);
  EXPECT_FALSE(form.IsDesigning());
  EXPECT_TRUE(panel->IsDesigning());

  panel->Loading();
  panel->Updating();
  // The flags add up: `csDesigning` is left from above, and `Loaded` and `Updated` below each
  // clear just their own.
  EXPECT_EQ(panel->ComponentState(), TComponentState(csLoading | csDesigning | csUpdating));
  panel->Loaded();
  panel->Updated();
  EXPECT_EQ(panel->ComponentState(), TComponentState(csDesigning));
}

TEST(ComponentTest, NamePathAndDefaultAssignment) {
  TComponent form;
  form.SetName("frmStock");
  // Declared after `form`, the button is destroyed first and takes itself out of its owner. In the
  // opposite order `form` would try to delete an object on the stack.
  TComponent button(&form);
  button.SetName("btnSave");
  EXPECT_EQ(button.GetNamePath(), "btnSave");
  EXPECT_EQ(button.GetOwner(), &form);

  try {
    // With no conversion between the two, the default raises; the message names the source's class
    // first, then the target's, and "nil" stands in for a missing source.
    form.Assign(&button);
    FAIL() << "expected EConvertError";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TComponent to a TComponent");
  }
  try {
    form.Assign(nullptr);
    FAIL() << "expected EConvertError";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a nil to a TComponent");
  }
}

// --- Handlers ---

TEST(SameHandlerCode, ComparesTheCodeNotTheCapturedState) {
  int a = 0;
  int b = 0;
  // Each call returns a closure from the same lambda expression, so the type is the same and only
  // the captured pointer differs.
  const auto make = [](int* counter) { return TNotifyEvent([counter](TObject*) { ++*counter; }); };
  EXPECT_TRUE(SameHandlerCode(make(&a), make(&b)));
  // Same effect, but a separate lambda expression has its own type and so counts as other code.
  EXPECT_FALSE(SameHandlerCode(make(&a), [&a](TObject*) { ++a; }));
  EXPECT_TRUE(SameHandlerCode(nullptr, nullptr));
  EXPECT_FALSE(SameHandlerCode(make(&a), nullptr));
  // As plain function pointers both handlers have one type, so the type alone cannot tell them
  // apart; the pointers themselves must be compared.
  void (*first)(TObject*) = [](TObject*) {};
  void (*second)(TObject*) = [](TObject*) {};
  EXPECT_TRUE(SameHandlerCode(first, first));
  EXPECT_FALSE(SameHandlerCode(first, second));
}

}  // namespace
