// State of the grid's column drag: a left press on the title of a scrolling
// column becomes a drag once the pointer moved far enough; an image of the
// title (or of the whole group with its header) follows the pointer, arrows
// mark the drop boundary, and the release moves the column or the group.
// Internal to the grid.
#pragma once

#include "platform/ui/graphics/bitmap.h"
#include "platform/ui/graphics/geometry.h"

#include <memory>

struct TdcColumnDragState {
  // What the press took: a column, a whole group (its header half), or one
  // column that stays inside its group (its own title under a header).
  enum class Kind { Column, Group, WithinGroup };

  bool pressed = false;   // a title press that may become a drag
  bool started = false;   // the pointer moved far enough: the press is no title click
  TPoint press;
  TPoint pointer;
  int direction = 0;      // +1 moving right, -1 moving left
  Kind kind = Kind::Column;
  int first = -1;         // the dragged grid columns
  int last = -1;
  int grabOffset = 0;     // press x minus the image's left
  int target = -1;        // the drop target the arrows show
  std::unique_ptr<TBitmap> image;
};
