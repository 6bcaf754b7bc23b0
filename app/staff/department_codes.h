// Department codes: one two-digit piece per level, "01" to "99", at most six
// levels, so a code has 2 to 12 characters; a department's code begins with
// its parent's code. A new department's piece is the largest piece used
// under the same parent plus one (pieces of deleted departments are not
// used again).
#pragma once

#include "app/masterdata/masterdata_messages.h"

#include <QtCore/QString>
#include <optional>

inline constexpr int kDepartmentLevels = 6;
inline constexpr int kDepartmentPieceMax = 99;

// Code length / 2 (the root, with an empty code, is level 0).
int DepartmentLevel(const QString& code);

// The code of a new department under parentCode, given the largest piece
// its existing children use (none: "01"), or the refusal: DepartmentTooDeep
// under a level-6 parent, DepartmentFull when the largest piece is 99.
struct TNewDepartmentCode {
  QString code{};
  std::optional<TMasterDataMessage> refusal{};
};
TNewDepartmentCode NextDepartmentCode(const QString& parentCode, std::optional<int> largestChildPiece);

// The same rule read from zd_bm: the code for a new department beside the
// selected one (its parent's next code) or under it.
TNewDepartmentCode NewSiblingDepartmentCode(const QString& selectedCode);
TNewDepartmentCode NewChildDepartmentCode(const QString& selectedCode);
