/*
 * Ties script items to the library that adds them, and turns script handles into platform objects.
 * TscAddedByScope puts a library's mark on the scope and restores the previous one when it ends,
 * so such scopes can nest. RemoveLibraryItems later takes out the items by that same mark.
 */
#include "script/libraries/library_registration.h"

#include "script/object_handles.h"
#include "script/scope.h"

#include "platform/rtl/class_registry.h"
#include "platform/rtl/component.h"
#include "platform/rtl/exceptions.h"

TscAddedByScope::TscAddedByScope(TscScript& scope, const void* library) : scope_(scope), previous_(scope.AddedBy) {
  scope.AddedBy = library;
}

TscAddedByScope::~TscAddedByScope() { scope_.AddedBy = previous_; }

void RemoveLibraryItems(const void* library) {
  if (TscScript* global = GlobalScript()) global->RemoveItems(library);
}

TscClassVariable* AddLibraryClass(const TClassInfo* info) { return GlobalScript()->AddClass(info); }

void AddComponentConstructor(TscClassVariable* item) {
  if (!item) return;
  const TClassInfo* info = item->Info();
  // The lambda keeps the info pointer, so the class info must outlive the item. An owner that is
  // nil or no TComponent arrives as nullptr.
  item->AddConstructor(QStringLiteral("constructor Create(AOwner: TComponent)"), [info](TObject*, TscArgs& args) {
    auto* owner = dynamic_cast<TComponent*>(ObjectArgument(args[0]));
    return Variant(static_cast<TObject*>(info->Create(owner)));
  });
}

void AddLibraryConstants(TscScript& scope, const std::vector<std::pair<const char*, int>>& constants) {
  for (const auto& [name, value] : constants) scope.AddConst(QString::fromLatin1(name), QStringLiteral("Integer"), value);
}

TObject* ObjectArgument(const Variant& handle) {
  // Null and Empty are tested first, so AsInteger is asked only of a variant that holds a value.
  if (VarIsNull(handle) || VarIsEmpty(handle) || handle.AsInteger() == 0) return nullptr;
  return ScriptObjectOf(handle);
}
