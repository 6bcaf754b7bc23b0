// The identifiers of the standard cursors, as inspectors and stored forms show them.
#pragma once

#include "platform/rtl/ident_map.h"
#include "platform/ui/core/cursors.h"

#include <QtCore/QString>
#include <span>

// crDefault, crNone, crArrow ... crSizeAll, in the platform's order.
std::span<const TIdentMapEntry> CursorIdents();
// The identifier, or the number as decimal text for a cursor without one.
QString CursorToString(TCursor cursor);
// An identifier (without regard to case) or a number; EConvertError otherwise.
TCursor StringToCursor(const QString& text);
