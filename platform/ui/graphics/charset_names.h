// The identifiers of font character sets, as inspectors and stored forms show them.
#pragma once

#include "platform/rtl/ident_map.h"

#include <QtCore/QString>
#include <span>

// ANSI_CHARSET ... OEM_CHARSET, in the platform's order.
std::span<const TIdentMapEntry> CharsetIdents();
