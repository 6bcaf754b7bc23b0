// The string-table entries of the designer's dialogs and object editors,
// kept apart from the engine's own entries; the engine's loader reads both.
#pragma once

#include <span>

struct TbrStringEntry {
  int id;
  const char16_t* text;
};

std::span<const TbrStringEntry> DesignerDialogStrings();
