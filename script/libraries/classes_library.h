// The classes library: objects, persistent objects, components and string
// lists for scripts, with the file-mode and seek-origin constants.
#pragma once

class TscClassesLibrary {
public:
  TscClassesLibrary();
  ~TscClassesLibrary();
  TscClassesLibrary(const TscClassesLibrary&) = delete;
  TscClassesLibrary& operator=(const TscClassesLibrary&) = delete;
};
