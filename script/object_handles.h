// Scripts hold objects by handle, never by address: a handle names an entry
// of one table, and an object freed while a script still holds its handle
// leaves a dead entry, so the script gets a clear error instead of touching
// freed memory.
#pragma once

#include "platform/rtl/variant.h"

class TObject;

// The handle of an object (0 for none); the same object keeps one handle.
int ScriptHandleOf(TObject* object);
// The live object of a handle; raises Exception for a freed one and for nil.
TObject* ScriptObjectOf(const Variant& handle);
