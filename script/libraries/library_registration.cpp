#include "script/libraries/library_registration.h"

#include "script/scope.h"

TscAddedByScope::TscAddedByScope(TscScript& scope, const void* library) : scope_(scope), previous_(scope.AddedBy) {
  scope.AddedBy = library;
}

TscAddedByScope::~TscAddedByScope() { scope_.AddedBy = previous_; }

void RemoveLibraryItems(const void* library) {
  if (TscScript* global = GlobalScript()) global->RemoveItems(library);
}
