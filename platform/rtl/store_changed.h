// The setter idiom of properties: store a new value and tell whether it
// differed, so that the setter notifies only on a real change.
#pragma once

template <class V>
bool StoreChanged(V& field, const V& value) {
  if (field == value) return false;
  field = value;
  return true;
}
