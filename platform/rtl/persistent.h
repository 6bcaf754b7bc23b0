// TPersistent: objects that can copy their state from another (Assign) and
// name themselves in a path of owners (GetNamePath), as streaming needs.
#pragma once

#include "platform/rtl/object.h"

class TPersistent : public TObject {
public:
  // Copies source's state into this object. The default asks the source to
  // AssignTo this object; a class that knows nothing of either side raises
  // EConvertError "Cannot assign a <source> to a <this>".
  virtual void Assign(TPersistent* source);
  // "Owner.Path.ClassName" by default; components answer their Name.
  virtual QString GetNamePath() const;
  // The object that owns this one for naming and streaming; null by default.
  virtual TPersistent* GetOwner() const;

protected:
  virtual void AssignTo(TPersistent* dest);
  // Raises the EConvertError of a failed assignment of source to this object.
  [[noreturn]] void AssignError(const TPersistent* source) const;
};
