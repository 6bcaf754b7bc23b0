// TbrStretcheable: an object a band can ask how tall it is, print in pieces
// across pages and continue on the next one.
#pragma once

#include "report/objects/view.h"

#include <cstdint>

class TbrStretcheable : public TbrView {
public:
  // Height the object needs for its current content.
  virtual int MeasureHeight() = 0;
  // Height of the smallest piece that can be printed (one line).
  virtual int MinimumHeight() = 0;
  // Height left over below the last whole line.
  virtual int RemainingHeight() = 0;

  // 0 normal; 1 measured for this print; 2 printed split across pages.
  std::uint8_t DrawMode = 0;
};
