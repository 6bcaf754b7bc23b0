// The graphics library: colour constants, font, pen and brush kinds, and
// fonts, pens, brushes, canvases and pictures for scripts.
#pragma once

class TscGraphicsLibrary {
public:
  TscGraphicsLibrary();
  ~TscGraphicsLibrary();
  TscGraphicsLibrary(const TscGraphicsLibrary&) = delete;
  TscGraphicsLibrary& operator=(const TscGraphicsLibrary&) = delete;
};
