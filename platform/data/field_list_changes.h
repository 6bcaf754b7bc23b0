// The changes to the data sets' fields, counted across all data sets
// (invariant 13 in data_set.cpp). Whoever keeps a field found by name, or
// the absence of one, beyond one call compares FieldListChanges first and
// finds the name again once it grew: a re-query (Close, new SQL, Open)
// frees a data set's default fields and makes new ones, in the new order
// and of the new type, and a renamed field answers only to its new name.
#pragma once

#include <cstdint>

std::int64_t FieldListChanges();
// The data layer's own: a field was made by Open, joined or left a data
// set, was renamed, or was freed.
void NoteFieldListChange();
