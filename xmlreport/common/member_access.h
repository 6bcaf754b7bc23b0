// Member-pointer accessors for the class registry: many published properties
// of the engine's objects are plain fields.
#pragma once

template <class T, class V>
auto Get(V T::*member) {
  return [member](T* object) { return object->*member; };
}
template <class T, class V>
auto Set(V T::*member) {
  return [member](T* object, V value) { object->*member = value; };
}
