// Building windows in code: a control owned by its form, named as the
// form's handlers and tests name it, and placed on its parent.
#pragma once

#include "platform/rtl/component.h"
#include "platform/ui/core/win_control.h"

#include <QtCore/QString>

// A control owned by `owner`, named `name`, on `parent` at the given bounds;
// a caption that is not null becomes its caption (text).
template <class T>
T* PlaceControl(TComponent* owner, TWinControl* parent, const QString& name, int left, int top,
                int width, int height, const QString& caption = QString()) {
  auto* control = new T(owner);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  if (!caption.isNull()) control->SetCaption(caption);
  return control;
}
