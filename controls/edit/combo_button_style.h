// The face of the button that combo-like editors of the family embed.
#pragma once

enum TdcComboButtonStyle { cbsEllipsis, cbsDownArrow, cbsCustom };
