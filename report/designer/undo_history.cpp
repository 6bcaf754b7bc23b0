/*
 * Keeps undo and redo steps for objects on report pages in two rings. Record pushes a step on the
 * undo ring and sets the emptied redo ring aside; Undo and Redo both run Replay, which takes the
 * newest step off one ring, pushes its inverse on the other and then changes the page. Steps name
 * objects by ID and list index, not by pointer, so they outlive the objects they were made from.
 */
#include "report/designer/undo_history.h"

#include "report/engine/object_factory.h"
#include "report/engine/page.h"
#include "report/objects/view.h"

#include <algorithm>
#include <utility>

namespace {

// A new object of the same class holding the same record and ID.
std::unique_ptr<TbrView> CopyOf(TbrView& object) {
  std::unique_ptr<TbrView> copy = CreateObjectOfType(object.TypeCode, object.AddInClass);
  copy->Assign(object);
  // Steps find objects by ID, so a restored object needs its old ID or older steps would miss it.
  copy->ID = object.ID;
  return copy;
}

// The live object a node means: the one at its index when that still has its
// ID, else the one with its ID wherever it went; -1 when it is gone.
int LiveIndex(const TbrPage& page, std::int32_t id, int index) {
  // The range test comes first because the page may have shrunk since the index was noted.
  if (index >= 0 && index < page.Count() && page.Object(index)->ID == id) return index;
  return page.FindObjectByID(id);
}

TbrUndoKind Inverse(TbrUndoKind kind) {
  switch (kind) {
    case TbrUndoKind::Insert: return TbrUndoKind::Delete;
    case TbrUndoKind::Delete: return TbrUndoKind::Insert;
    case TbrUndoKind::Edit:
    // These kinds undo themselves: Replay stores the present state under the same kind before it
    // restores the old one.
    case TbrUndoKind::ZOrder: break;
  }
  return kind;
}

}  // namespace

TbrUndoHistory::TbrUndoHistory() = default;
TbrUndoHistory::~TbrUndoHistory() = default;

void TbrUndoHistory::Record(TbrUndoKind kind, int pageIndex, const std::vector<TbrView*>& objects,
                            const TbrPage& page) {
  Ring emptied = std::exchange(redo_, {});
  redoBeforeNewest_.reset();
  std::vector<std::pair<TbrView*, int>> pairs;
  for (TbrView* object : objects)
    if (!(object->Flags & UndoExcludedFlag)) pairs.emplace_back(object, page.FindObjectByID(object->ID));
  if (pairs.empty()) return;
  Push(undo_, kind, pageIndex, pairs);
  // Set after the Push, so a call whose objects were all excluded still empties redo and leaves
  // nothing to take back.
  redoBeforeNewest_ = std::move(emptied);
}

bool TbrUndoHistory::Undo(int pageIndex, TbrPage& page) {
  redoBeforeNewest_.reset();
  return Replay(undo_, redo_, pageIndex, page);
}

bool TbrUndoHistory::Redo(int pageIndex, TbrPage& page) {
  redoBeforeNewest_.reset();
  return Replay(redo_, undo_, pageIndex, page);
}

bool TbrUndoHistory::DropUnchangedEdit(int pageIndex, TbrPage& page) {
  // Any outcome uses up the saved ring, so a second call returns false until the next Record.
  std::optional<Ring> redo = std::exchange(redoBeforeNewest_, std::nullopt);
  if (!redo || undo_.empty()) return false;
  const Step& step = undo_.back();
  if (step.kind != TbrUndoKind::Edit || step.page != pageIndex) return false;
  for (const Node& node : step.nodes) {
    const int index = LiveIndex(page, node.id, node.index);
    if (index < 0) return false;
    TbrView& live = *page.Object(index);
    if (live.Name != node.copy->Name || live.TemplateRecord() != node.copy->TemplateRecord()) return false;
  }
  undo_.pop_back();
  redo_ = std::move(*redo);
  return true;
}

void TbrUndoHistory::Clear() {
  undo_.clear();
  redo_.clear();
  redoBeforeNewest_.reset();
}

void TbrUndoHistory::Push(Ring& ring, TbrUndoKind kind, int pageIndex,
                          const std::vector<std::pair<TbrView*, int>>& pairs) {
  if (static_cast<int>(ring.size()) == Capacity) ring.erase(ring.begin());
  Step step{kind, pageIndex, {}};
  for (const auto& [object, index] : pairs) {
    Node node{object->ID, index, nullptr};
    if (kind == TbrUndoKind::Delete || kind == TbrUndoKind::Edit) node.copy = CopyOf(*object);
    step.nodes.push_back(std::move(node));
  }
  ring.push_back(std::move(step));
}

bool TbrUndoHistory::Replay(Ring& ring, Ring& target, int pageIndex, TbrPage& page) {
  if (ring.empty() || ring.back().page != pageIndex) return false;
  Step step = std::move(ring.back());
  ring.pop_back();

  // The objects the step touches now, found by ID: missing ones are skipped.
  std::vector<std::pair<TbrView*, int>> inverse;
  for (const Node& node : step.nodes) {
    if (step.kind == TbrUndoKind::Delete) {
      // The object is off the page, so its stored copy supplies the ID; the Insert step pushed
      // from it holds no copy.
      inverse.emplace_back(node.copy.get(), node.index);
      continue;
    }
    const int index = LiveIndex(page, node.id, node.index);
    if (index >= 0) inverse.emplace_back(page.Object(index), index);
  }
  // Must run before the page changes, since Push copies live objects as they are now.
  if (!inverse.empty()) Push(target, Inverse(step.kind), pageIndex, inverse);

  // Objects go back to their places from the bottom of the list up.
  if (step.kind == TbrUndoKind::ZOrder)
    std::stable_sort(step.nodes.begin(), step.nodes.end(), [](const Node& a, const Node& b) { return a.index < b.index; });
  for (Node& node : step.nodes) {
    // Looked up again for each node because earlier deletions and moves shift the indexes.
    const int index = LiveIndex(page, node.id, node.index);
    switch (step.kind) {
      case TbrUndoKind::Insert:
        if (index >= 0) page.Delete(index);
        break;
      case TbrUndoKind::Delete:
        // Nodes go in as recorded, so their indexes must ascend for each object to land in its old
        // place.
        page.Insert(node.index, std::move(node.copy));
        break;
      case TbrUndoKind::Edit:
        if (index >= 0) page.Object(index)->Assign(*node.copy);
        break;
      // Ascending places stay fixed once filled: C, A, B recorded as A, B, C becomes A, C, B, then
      // A, B, C.
      case TbrUndoKind::ZOrder:
        if (index >= 0) page.Move(index, node.index);
        break;
    }
  }
  return true;
}
