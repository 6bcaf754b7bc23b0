// Text alignment by the names callers use; fields carry it for the
// controls that show them.
#pragma once

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
