// Helpers the engine's and the designer's dialogs share for their controls.
#pragma once

#include "platform/ui/graphics/geometry.h"
#include "report/engine/strings.h"

#include <QtCore/QString>
#include <span>

class TComponent;
class TControl;
class TWinControl;

// A new control of the engine's windows, owned by owner, on parent at the bounds.
template <class T>
T* PlaceControl(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
  auto* control = new T(owner);
  control->SetName(QString::fromLatin1(name));
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// The same, captioned with the string table's text of captionId.
template <class T>
T* PlaceCaptioned(TComponent* owner, TWinControl* parent, const char* name, int captionId, int left, int top,
                  int width, int height) {
  auto* control = PlaceControl<T>(owner, parent, name, left, top, width, height);
  control->SetCaption(LoadLocalizedString(captionId));
  return control;
}

// Enables or disables each control, greying labels' text and the
// background of windowed controls so that the state shows.
void SetControlsEnabled(std::span<TControl* const> controls, bool enabled);
// The topmost visible child under point (container coordinates), searching
// into containers that hold controls; null when nothing is hit.
TControl* FindControlAtPoint(TWinControl* container, TPoint point);
