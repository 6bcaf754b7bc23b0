// What every script library shares: items it registers carry the library as
// their added-by mark, so that the library removes exactly its own items,
// and only while the global scope still exists.
#pragma once

class TscScript;

// Marks everything registered into the scope during its lifetime.
class TscAddedByScope {
public:
  TscAddedByScope(TscScript& scope, const void* library);
  ~TscAddedByScope();
  TscAddedByScope(const TscAddedByScope&) = delete;
  TscAddedByScope& operator=(const TscAddedByScope&) = delete;

private:
  TscScript& scope_;
  const void* previous_;
};

// Removes the library's items from the global scope, if there is one.
void RemoveLibraryItems(const void* library);
