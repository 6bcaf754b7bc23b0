// Drag and drop between the program's controls: what is dragged (the drag
// object) and the message a control under the pointer gets while a drag goes
// on (CM_DRAG). TControl::BeginDrag starts a drag; the platform finds the
// target under the pointer across the program's windows, asks it whether it
// accepts (OnDragOver), drops on it (OnDragDrop) and tells the source how it
// ended (OnEndDrag).
#pragma once

#include "platform/rtl/component.h"
#include "platform/ui/core/cursors.h"
#include "platform/ui/graphics/geometry.h"

class TControl;

// What is dragged. A control's OnStartDrag may hand one of its own; the
// platform makes a TDragControlObject otherwise. An object from OnStartDrag
// stays its maker's: the platform never frees it.
class TDragObject : public TObject {
public:
  // The target under the pointer and the pointer's screen point, as the drag
  // last saw them.
  TControl* DragTarget() const { return dragTarget_; }
  TPoint DragPos() const { return dragPos_; }
  // True once the drag ended on a target that took it.
  bool Dropped() const { return dropped_; }

  // The pointer's shape over a target that accepts the drop or refuses it.
  virtual TCursor GetDragCursor(bool accepted, int x, int y);

private:
  friend class TDragSession;
  TControl* dragTarget_ = nullptr;
  TPoint dragPos_;
  bool dropped_ = false;
};

// A drag of a control: accepting targets show the control's DragCursor.
class TDragControlObject : public TDragObject {
public:
  explicit TDragControlObject(TControl* control) : control_(control) {}
  TControl* Control() const { return control_; }
  TCursor GetDragCursor(bool accepted, int x, int y) override;

private:
  TControl* control_;
};

// CM_DRAG: WParam one of these, LParam a TDragRec*.
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };

struct TDragRec {
  TPoint Pos;                    // the pointer, screen coordinates
  TDragObject* Object = nullptr;
  // What OnDragOver and OnDragDrop get as Source: the dragged control when
  // the platform made the drag object, else the object itself.
  TObject* Source = nullptr;
};
