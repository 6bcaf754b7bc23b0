// Components the whole program finds by name, as the report engines' dotted
// references ("dm.simplejczl") need: data modules register here when they are
// made and leave when they are freed. Forms are found through the screen.
#pragma once

#include <QtCore/QString>
#include <vector>

class TComponent;

void RegisterGlobalComponent(TComponent* component);
void UnregisterGlobalComponent(TComponent* component);
// By Name, without regard to case; null when none has it.
TComponent* FindGlobalComponent(const QString& name);
const std::vector<TComponent*>& GlobalComponents();
