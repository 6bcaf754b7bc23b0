// The combo buttons' glyph cache is the platform's; kept so that the family's
// sources may go on including it from here.
#pragma once

#include "platform/ui/graphics/glyph_cache.h"
