// What every script library shares: items it registers carry the library as
// their added-by mark, so that the library removes exactly its own items,
// and only while the global scope still exists.
#pragma once

#include "script/classes.h"

#include <QtCore/QString>
#include <vector>

class TClassInfo;
class TObject;
class TscScript;

using TscArgs = std::vector<Variant>;

// What a procedure's call-back answers.
inline Variant NoResult() { return Variant(); }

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

// Registers the class under its registry name into the global scope;
// nullptr when the name is visible already (then no members are added).
TscClassVariable* AddLibraryClass(const TClassInfo* info);
// "constructor Create(AOwner: TComponent)" making an instance of that very
// class (not of the ancestor that declares the constructor) with the owner.
void AddComponentConstructor(TscClassVariable* item);
// Integer constants in order; a name already visible is left as it is.
void AddLibraryConstants(TscScript& scope, const std::vector<std::pair<const char*, int>>& constants);

// The object of a handle argument; nullptr for nil.
TObject* ObjectArgument(const Variant& handle);
