// The system library: conversions, formatting, dates, strings, arithmetic,
// random numbers and variant arrays for every script, registered into the
// global scope with the variant type constants. The registration object
// removes exactly its own items when it is freed, if the global scope is
// still there.
#pragma once

class TscSystemLibrary {
public:
  TscSystemLibrary();
  ~TscSystemLibrary();
  TscSystemLibrary(const TscSystemLibrary&) = delete;
  TscSystemLibrary& operator=(const TscSystemLibrary&) = delete;
};
