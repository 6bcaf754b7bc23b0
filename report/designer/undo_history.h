// TbrUndoHistory: the designer's two bounded histories of object changes on
// report pages. A step belongs to the page it was recorded on and waits until
// that page is shown again; replaying it records its inverse on the other ring.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TbrPage;
class TbrView;

// ZOrder steps hold every object of the page with its place in the list.
enum class TbrUndoKind : std::uint8_t { Insert, Delete, Edit, ZOrder };

// Objects with this flag (the page's own non-printing helpers) never enter a step.
constexpr std::uint16_t UndoExcludedFlag = 0x4000;

class TbrUndoHistory {
public:
  static constexpr int Capacity = 100;

  TbrUndoHistory();
  ~TbrUndoHistory();

  // Before a change (Delete, Edit, ZOrder) or after an insertion (Insert) of
  // the objects on the page of that index. Empties the redo ring.
  void Record(TbrUndoKind kind, int pageIndex, const std::vector<TbrView*>& objects, const TbrPage& page);
  // Replays the newest step when it belongs to the page shown; false when
  // there is none for it. Objects gone since the step was recorded are skipped.
  bool Undo(int pageIndex, TbrPage& page);
  bool Redo(int pageIndex, TbrPage& page);
  // Takes back the step the last Record made when it is an edit whose
  // objects on the page are as it recorded them, and gives back the redo
  // ring that Record emptied: an edit that changed nothing is no step.
  // False when there is no such step (nothing recorded since the last call,
  // an undo or a redo; another kind; a change).
  bool DropUnchangedEdit(int pageIndex, TbrPage& page);
  int UndoCount() const { return static_cast<int>(undo_.size()); }
  int RedoCount() const { return static_cast<int>(redo_.size()); }
  void Clear();

private:
  struct Node {
    std::int32_t id = 0;
    int index = -1;
    std::unique_ptr<TbrView> copy;
  };
  struct Step {
    TbrUndoKind kind = TbrUndoKind::Edit;
    int page = 0;
    std::vector<Node> nodes;
  };
  using Ring = std::vector<Step>;

  static void Push(Ring& ring, TbrUndoKind kind, int pageIndex,
                   const std::vector<std::pair<TbrView*, int>>& pairs);
  static bool Replay(Ring& ring, Ring& target, int pageIndex, TbrPage& page);

  Ring undo_;
  Ring redo_;
  // The redo ring the newest Record emptied, while that step may be taken back.
  std::optional<Ring> redoBeforeNewest_;
};
