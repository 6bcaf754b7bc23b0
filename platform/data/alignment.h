// Text alignment as the original runtime named it; fields carry it for the
// controls that show them.
#pragma once

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
